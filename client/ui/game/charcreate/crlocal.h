#pragma once
// What the files of character creation share.

#include <cstdint>

// The preview and create requests on the game connection (nothing without
// one), each record packed field by field, little-endian.
void CrSendProfession (uint32_t chapter, uint32_t profession);  // 94, 12 bytes
void CrSendDye (uint32_t equipSlot, uint32_t color);            // 130, 12 bytes
void CrSendCreate (const wchar_t name[], uint32_t appearance);  // 137, 52 bytes
// The PvP item (valid index) made again in a colour in the creation
// character's inventory, without upgrades; a dye while it has none.
void CrSendPvpItem (uint32_t pvpItem, uint32_t color, uint32_t equipSlot);

constexpr unsigned CR_SOUND_CLICK = 175328;
// The UI click sound.
void CrPlayClick ();

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"

// The creation frame's children by child code: the rows of its layout
// (0-14), then its dialogs.
enum : FrameChildCode {
    CR_CHILD_APPEARANCE   = 0,
    CR_CHILD_BODY_SCALE   = 1,
    CR_CHILD_CAMERA_HELP  = 2,
    CR_CHILD_CHAPTER      = 3,
    CR_CHILD_DOLL         = 4,
    CR_CHILD_ITEM_COLOR   = 5,
    CR_CHILD_NAME         = 6,
    CR_CHILD_PROFESSION   = 7,
    CR_CHILD_SEX          = 8,
    CR_CHILD_STATE        = 9,
    CR_CHILD_CANCEL       = 10,
    CR_CHILD_CREATE       = 11,
    CR_CHILD_NEXT         = 12,
    CR_CHILD_PREV         = 13,
    CR_CHILD_TITLE        = 14,
    CR_CHILD_ROWS         = 15,
    CR_CHILD_WAIT         = 16,
    CR_CHILD_CREATE_ERROR = 17,
    CR_CHILD_PLAY_ERROR   = 18,
};

// The record of the created broadcast (UI_MSG_CHAR_CREATE_PARAMS of the
// mission client); the server's data, checked before use.
struct CrCreatedMsg {
    uint32_t        id[4];
    const wchar_t * name;
    uint32_t        value;
    uint32_t        summaryBytes;
    const uint8_t * summary;
};

// The state bar, child "State" (create param: the context).
int CrStateProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The camera help, child "CameraHelp".
int CrCameraHelpProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The order byte of a new character named name: the stored order (one unit
// per character) with byte inserted after the account's characters whose
// names do not sort after name. out holds PREF_STRING_CHARS units.
void CrInsertOrderByte (const wchar_t stored[], const wchar_t name[], uint8_t byte, wchar_t out[]);
