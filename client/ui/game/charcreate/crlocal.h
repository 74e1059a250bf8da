#pragma once
// What the files of character creation share.

#include <cstdint>

// The preview and create requests on the game connection (nothing without
// one), each record packed field by field, little-endian.
void CrSendProfession (uint32_t chapter, uint32_t profession);  // 94, 12 bytes
void CrSendDye (uint32_t equipSlot, uint32_t color);            // 130, 12 bytes
void CrSendCreate (const wchar_t name[], uint32_t appearance);  // 137, 52 bytes

constexpr unsigned CR_SOUND_CLICK = 175328;
// The UI click sound.
void CrPlayClick ();
