#pragma once
// The colour pick: a grid of colour swatches, radio buttons that each draw a
// tinted copy of one white picture, of which the player chooses one. The
// chosen or hovered swatch springs to full size, the others rest at 85 %.
// Picking a swatch notifies the parent GM_CTL_COLOR_PICK_NOTIFY_PICKED with
// the swatch's index as value.

#include "engine/frame/frame.h"

#include <cstdint>

// The create param.
struct GmCtlColorPickCreate {
    const uint32_t * colors;        // count packed colours
    uint32_t         guildPalette;  // nonzero: guild colour values; zero: item dye values
    uint32_t         noColorFirst;  // nonzero: swatch 0 shows only its frame
    uint32_t         count;
    uint32_t         rows;
    int32_t          selection;     // -1: none
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(GmCtlColorPickCreate) == 24, "six 32-bit values");
#endif

// The payload of GM_CTL_COLOR_PICK_MSG_SET_COLORS: as many colours as the
// control has swatches.
struct GmCtlColorPickColors {
    const uint32_t * colors;
    int32_t          selection;  // -1: none
};

enum : unsigned {
    GM_CTL_COLOR_PICK_MSG_GET_SELECTION = FRAME_MSG_EX,      // reply: int32_t, -1 when none
    GM_CTL_COLOR_PICK_MSG_SELECT        = FRAME_MSG_EX + 1,  // value: index below the count; clicks it
    GM_CTL_COLOR_PICK_MSG_SET_COLORS    = FRAME_MSG_EX + 2,  // const GmCtlColorPickColors *
};

constexpr unsigned GM_CTL_COLOR_PICK_NOTIFY_PICKED = FRAME_NOTIFY_EX;

int GmCtlColorPickProc (const FrameMsgHdr & hdr, void * msg, void * reply);
