#pragma once
// The item tooltip, one procedure per tip kind. Stand-in until the item
// tooltip is built: it shows the item's name.

#include <cstdint>

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

enum : unsigned {
    GM_TIP_ITEM_KIND_INVENTORY  = 0,  // GmTipItemParam {item id, name options}
    GM_TIP_ITEM_KIND_PVP_ITEM   = 1,  // GmTipItemParam {PvP item index, name options}
    GM_TIP_ITEM_KIND_PVP_UNLOCK = 2,  // GmTipItemParam {PvP unlock index, name options}
    GM_TIP_ITEM_KINDS
};

constexpr uint32_t GM_TIP_ITEM_NAME_OPTIONS = 255;  // the item's cached name

struct GmTipItemParam {
    uint32_t value;
    uint32_t options;
};
STATIC_ASSERT(sizeof(GmTipItemParam) == 8);

struct GmTipItemStackParam {
    uint32_t itemId;
    uint32_t stackCount;
    uint32_t options;
};
STATIC_ASSERT(sizeof(GmTipItemStackParam) == 12);

FrameProc GmTipItemGetProc (unsigned tipKind);
// An inventory item shown with a stack count of the caller's.
int GmTipItemStackProc (const FrameMsgHdr & hdr, void * msg, void * reply);
