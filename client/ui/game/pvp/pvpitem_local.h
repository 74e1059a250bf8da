#pragma once
// The PvP item window's parts: the page kinds, the pages, the item and
// upgrade lists and their rows.

#include "client/ui/game/pvp/pvpitem.h"

#include "client/item/itcli.h"

#include <cstdint>

// ---- Page kinds -------------------------------------------------------------

constexpr unsigned PVP_PAGE_KIND_NONE   = PVP_PAGE_KINDS;
constexpr unsigned PVP_PAGE_KIND_ARMOR  = 3;  // the first page that is not a weapon page
constexpr unsigned PVP_PAGE_TYPES_MAX   = 5;
constexpr unsigned PVP_PROFESSION_NONE  = ITEM_PROFESSION_NONE;

struct PvpPageKind {
    unsigned tabTextId;
    unsigned equipSlot;
    unsigned typeCount;
    uint8_t  types[PVP_PAGE_TYPES_MAX];
};

// pageKind below PVP_PAGE_KINDS (asserted).
const PvpPageKind & PvpPageKindGet (unsigned pageKind);
bool     PvpPageKindHasType (unsigned pageKind, unsigned type);
// The weapon pages 0 to 2 hold the items of the slots 0 and 1.
inline bool PvpPageKindIsWeapon (unsigned pageKind) { return pageKind < PVP_PAGE_KIND_ARMOR; }
// The weapon page of an item type, PVP_PAGE_KIND_NONE for any other type.
unsigned PvpPageKindOfWeaponType (unsigned type);
// The type a slot stands for when the loadout has no PvP item there.
unsigned PvpSlotDefaultType (unsigned equipSlot);
// The controlled character's primary profession, an active hero's, else 11.
unsigned PvpItemGetAgentProfession (uint32_t agent);
// Rows are listed for the chapters of the account's whole chapter mask and
// usable for those of its base mask; the others show greyed.
bool     PvpChapterIsListed (unsigned chapter);
bool     PvpChapterIsAvailable (unsigned chapter);
// The PvP item index of the item, 0 for none or an index outside the table.
unsigned PvpItemIndexOfItem (unsigned itemId);
// Both flag bits 0x10000000 and 0x10 of the item equipped in the slot.
bool     PvpEquippedIsPvp (unsigned inventory, unsigned equipSlot);

// Frames are placed from their parent's bottom-left corner; the layouts
// here count from the top as the player reads them.
inline void PvpPlaceFromTop (FrameId frame, float parentHeight, MathVec2 topLeft, MathVec2 size) {
    FrameSetRect(frame, { topLeft.x, parentHeight - topLeft.y - size.y }, size);
}

// ---- The page ---------------------------------------------------------------

struct PvpItemSelection {
    uint32_t pvpItem;  // 0: none
    uint32_t unlockIds[ITEM_UPGRADE_SLOTS];
    uint32_t dye;
};

struct PvpItemPageCreate {
    uint32_t agent;
    uint32_t pageKind;
};

enum : unsigned {
    PVP_PAGE_MSG_REFRESH       = 70,
    PVP_PAGE_MSG_GET_SELECTION = 71,  // reply: PvpItemSelection
    PVP_PAGE_MSG_SET_AGENT     = 72,  // value: agent
    PVP_PAGE_MSG_SELECT_DYE    = 73,  // value: swatch
};
enum : unsigned {
    PVP_PAGE_NOTIFY_DYE       = 6,  // value: swatch
    PVP_PAGE_NOTIFY_SELECTION = 7,
};
enum : FrameChildCode {
    PVP_PAGE_CHILD_DYE      = 0,
    PVP_PAGE_CHILD_TITLE    = 2,
    PVP_PAGE_CHILD_UPGRADE3 = 3,
    PVP_PAGE_CHILD_ITEMS    = 4,
    PVP_PAGE_CHILD_UPGRADE1 = 5,
    PVP_PAGE_CHILD_UPGRADE2 = 6,
};

constexpr unsigned PVP_DYE_SWATCHES = 8;
extern const uint32_t PVP_DYE_VALUES[PVP_DYE_SWATCHES];

int PvpItemPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- The lists ----------------------------------------------------------------

struct PvpItemListCreate {
    uint32_t agent;
    uint32_t mask;
    uint32_t isUnlockList;
};

struct PvpItemListFilter {
    uint32_t agent;
    uint32_t pageKind;
    uint32_t itemType;
    uint32_t profession;
    uint32_t equipSlot;
};

enum : unsigned {
    PVP_LIST_MSG_GET_SELECTION = 70,  // reply: int32_t, -1 none
    PVP_LIST_MSG_HAS_ROWS      = 71,  // reply: int32_t
    PVP_LIST_MSG_SELECT        = 72,  // value: code; no notification
    PVP_LIST_MSG_FILTER        = 73,  // const PvpItemListFilter *
    PVP_LIST_MSG_REFRESH       = 74,
};
constexpr unsigned PVP_LIST_NOTIFY_SELECTED = 6;  // value: code

constexpr uint32_t PVP_LIST_MASK_ITEMS    = 0xffffffff;
constexpr uint32_t PVP_LIST_MASK_UPGRADE1 = 0x10000;
constexpr uint32_t PVP_LIST_MASK_UPGRADE2 = 0x100000;
constexpr uint32_t PVP_LIST_MASK_UPGRADE3 = 0x4000000;

int PvpItemListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- The rows -------------------------------------------------------------------

struct PvpItemEntryCreate {
    uint32_t agent;
    uint32_t code;    // PvP item or unlock index; 0: the current item or no upgrade
    uint32_t itemId;  // the item the current-item row shows
    uint32_t equipSlot;
    uint32_t isUnlock;
};

// What the list's order and its selection read of a row.
struct PvpItemEntryState {
    uint32_t code;
    uint32_t unmet;   // item rows: the attribute requirement is not met
    uint32_t locked;  // upgrade rows: the account lacks the unlock
    uint32_t isUnlock;
    uint32_t highlight;
};

enum : unsigned {
    PVP_ENTRY_MSG_GET_CODE     = 70,  // reply: uint32_t
    PVP_ENTRY_MSG_HIGHLIGHT    = 71,  // value 0/1; a locked upgrade ignores it
    PVP_ENTRY_MSG_REFRESH      = 72,
    PVP_ENTRY_MSG_GET_STATE    = 73,  // reply: PvpItemEntryState
};
enum : unsigned {
    PVP_ENTRY_NOTIFY_CLICK     = 6,  // value: code
    PVP_ENTRY_NOTIFY_CLICK_ALT = 7,  // the same with modifier bit 0
    PVP_ENTRY_NOTIFY_DECODED   = 8,  // both texts decoded
    PVP_ENTRY_NOTIFY_AGENT     = 9,  // param: uint32_t * the list fills with its agent
};

int PvpItemListEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
