#pragma once
// The unlock-item page of the vendor window: upgrade components of one item
// type, grouped by profession, the selected one in detail with its price,
// and Unlock. Also its item-type buttons, groups and entries.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_UITEM_CHILD_SUMMARY    = 0,
    VN_UITEM_CHILD_UNLOCK     = 1,
    VN_UITEM_CHILD_EXIT       = 2,
    VN_UITEM_CHILD_MSG_BOX    = 3,
    VN_UITEM_CHILD_DETAIL     = 4,
    VN_UITEM_CHILD_VIEW       = 5,  // its page: the groups, item code = group code
    VN_UITEM_CHILD_POINTS     = 6,
    VN_UITEM_CHILD_PRICE      = 7,
    VN_UITEM_CHILD_INTRO      = 8,
    VN_UITEM_CHILD_TYPE_FIRST = 9,  // 9 to 20: the item-type buttons
    VN_UITEM_CHILD_TYPE_LAST  = 20,
};

// ---- Item-type button ---------------------------------------------------------------

enum : unsigned {
    VN_ITEM_TYPE_BTN_MSG_GET_TYPE = FRAME_MSG_EX + 11,  // reply: uint32_t
    VN_ITEM_TYPE_BTN_MSG_SET_TYPE = FRAME_MSG_EX + 12,  // value: an item type with an icon
};

// The first cell of the type's pair on the icon sheet; ITEM_TYPES for a type
// without one.
unsigned VnItemTypeIconIndex (unsigned itemType);

int VnItemTypeButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- Groups and entries -----------------------------------------------------------------

// The group of components that target an item type, and of those for no
// profession.
constexpr FrameChildCode VN_UITEM_GROUP_TARGETED = 0;

enum : FrameChildCode {
    VN_UITEM_GROUP_CHILD_HEADER = 0,
    VN_UITEM_GROUP_CHILD_LIST   = 1,  // item code = item id
};

enum : unsigned {
    VN_UITEM_GROUP_MSG_CLEAR    = FRAME_MSG_EX,      // the outer list's deselection
    VN_UITEM_GROUP_MSG_ADD      = FRAME_MSG_EX + 2,  // const VnItemInfo *
    VN_UITEM_GROUP_MSG_SELECTED = FRAME_MSG_EX + 4,  // reply: uint32_t item id, 0 none
};

enum : unsigned {
    VN_UITEM_GROUP_NOTIFY_TAKE     = FRAME_NOTIFY_EX + 2,  // an entry was double-clicked
    VN_UITEM_GROUP_NOTIFY_CLEARED  = FRAME_NOTIFY_EX + 3,
    VN_UITEM_GROUP_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 4,  // value: item id
};

constexpr FrameChildCode VN_UITEM_ENTRY_CHILD_TAG = 4;

// Create parameter: the profession as a value, VN_PROFESSION_NONE for none.
int VnUnlockItemGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnUnlockItemEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The unlock price of a component (its vendor modifier), 0 once unlocked
// and for an item the client has no details of.
uint32_t VnUnlockItemPrice (uint32_t itemId);
bool     VnUnlockItemKnown (uint32_t itemId);

// The unlock kind of a component (VN_UNLOCK_KIND_*): by the item type its
// upgrade targets; none for another item or a target the page cannot price.
uint32_t VnUnlockItemKind (uint32_t itemId);
