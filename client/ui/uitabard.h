#pragma once
// The tabard control: a guild's cape with emblem and colours, painted flat by
// the composite blitter and turned upright, in the largest centred 1 : 2
// rectangle of its frame. Controls showing the same picture share one
// reference-counted record of a process-wide registry, and with it one
// material; a control holds only the record's tabard id.

#include "engine/frame/frame.h"

#include <cstdint>

enum : uint32_t {
    UI_TABARD_STYLE_OWN_GUILD = 0x1000,  // follows the player's own guild's cape
    UI_TABARD_STYLE_FULL_RES  = 0x2000,  // blitted at full resolution, else half
    UI_TABARD_STYLE_OVERLAY   = 0x4000,  // a second stage with the tabard overlay art
};

enum : unsigned {
    UI_TABARD_MSG_SET = FRAME_MSG_EX,  // const UiTabardRequest *
};

// The create param and the payload of UI_TABARD_MSG_SET.
struct UiTabardRequest {
    uint32_t         teamColorId;  // 0 when the cape alone decides
    const uint32_t * cape;         // GUILD_CAPE_VALUES words, or null
};

int UiTabardFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
