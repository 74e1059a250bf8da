#pragma once
// Item tooltips: a short stack of marked-up texts (name on top, description
// below, sometimes a second block) for an item, a PvP item, a PvP unlock, an
// item shown with another quantity, a pair of items, an item sold in stacks
// and an item element. A window attaches one with FrameSetTooltip; the texts
// follow UiMsgItemChanged while the tooltip lives.

#include <cstdint>

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

enum : unsigned {
    GM_TIP_ITEM_KIND_INVENTORY  = 0,  // ItemTipProc
    GM_TIP_ITEM_KIND_PVP_ITEM   = 1,  // ItemTipPvpItemProc
    GM_TIP_ITEM_KIND_PVP_UNLOCK = 2,  // ItemTipPvpUnlockProc
    GM_TIP_ITEM_KINDS
};

// Children: names on top, descriptions below them.
enum : unsigned {
    GM_TIP_ITEM_CHILD_DESC        = 0,
    GM_TIP_ITEM_CHILD_NAME        = 1,
    GM_TIP_ITEM_CHILD_SECOND_DESC = 2,  // a pair's second item; a stack tip's stack line
    GM_TIP_ITEM_CHILD_SECOND_NAME = 3,
};

constexpr uint32_t GM_TIP_ITEM_NAME_OPTIONS = 255;  // the item's full name
// Tip style of the owner: item tips compose with the owner's level.
constexpr uint32_t GM_TIP_ITEM_STYLE_OWNER_LEVEL = 0x1000;
constexpr float    GM_TIP_ITEM_WIDTH_MAX         = 400;

// {item id, PvP item index or PvP unlock index; name options}.
struct GmTipItemParam {
    uint32_t value;
    uint32_t options;
};
STATIC_ASSERT(sizeof(GmTipItemParam) == 8);

// ItemTipCountProc: stackCount is the quantity shown. ItemTipStackProc: the
// size of the stacks the item is sold in (nonzero).
struct GmTipItemStackParam {
    uint32_t itemId;
    uint32_t stackCount;
    uint32_t options;
};
STATIC_ASSERT(sizeof(GmTipItemStackParam) == 12);

struct GmTipItemPairParam {
    uint32_t itemId[2];
    uint32_t options;
};
STATIC_ASSERT(sizeof(GmTipItemPairParam) == 12);

int ItemTipProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ItemTipPvpItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ItemTipPvpUnlockProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ItemTipCountProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ItemTipPairProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ItemTipStackProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The create param is the element number itself (< ITEM_ELEMENTS), not copied.
int ItemTipElementProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The item image's entry points: the tip of a kind, and an inventory item
// shown with a stack count of the caller's.
FrameProc GmTipItemGetProc (unsigned tipKind);
inline constexpr FrameProc GmTipItemStackProc = ItemTipCountProc;
