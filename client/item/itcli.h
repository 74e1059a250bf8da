#pragma once
// The item client: the client's copy of every item, bag, inventory, equip
// set and market page of one client instance (property slot 16). The game
// server's messages change it and each change is broadcast to the windows;
// the windows read it through the getters below and ask the server for
// changes through the requests.

#include "base/rtl/array.h"

#include <cstdint>

constexpr unsigned ITEM_TYPES              = 46;  // 46 = none
constexpr unsigned ITEM_TYPE_BAG           = 3;
constexpr unsigned ITEM_TYPE_BUNDLE        = 6;
constexpr unsigned ITEM_TYPE_UPGRADE       = 8;
constexpr unsigned ITEM_TYPE_BOOK          = 43;
constexpr unsigned ITEM_EQUIP_SLOTS        = 9;  // 9 = none
constexpr unsigned EQUIP_MASK_ALL          = 0x1FF;
constexpr unsigned ITEM_BAG_SLOTS          = 21;  // 21 = none
constexpr unsigned ITEM_BAG_SLOT_BASIC_FIRST = 0;
constexpr unsigned ITEM_BAG_SLOT_BASIC_LAST  = 4;
constexpr unsigned ITEM_BAG_SLOT_AUX       = 6;
constexpr unsigned ITEM_PLAYER_EQUIP_SETS  = 4;
constexpr unsigned ITEM_EQUIP_SET_MASK     = 0xF;
constexpr unsigned ITEM_FORMULA_NONE       = 1498;
constexpr unsigned ITEM_PROFESSION_NONE    = 11;
constexpr unsigned ITEM_MODELS             = 10;
constexpr unsigned ITEM_DAMAGE_TYPE_NONE   = 14;
constexpr unsigned ITEM_DYE_MIX_MAX        = 4;
constexpr unsigned ITEM_UPGRADE_SLOTS      = 3;
constexpr unsigned ITEM_UPGRADE_SLOTS_MAX  = 4;
constexpr unsigned ITEM_EQUIP_SPEC_ENTRIES = 7;
constexpr unsigned ITEM_MARKET_PAGES       = 6;
constexpr uint32_t ITEM_CODE_TERMINATOR    = 0xC0000000;
// Server-chosen book indexes grow the book texts; beyond this they are dropped.
constexpr unsigned ITEM_BOOK_INDEX_LIMIT   = 4096;
constexpr unsigned QV_AGENTDEF_ITEM        = 4;
// Server-chosen item ids grow the item table; ids beyond this are dropped.
constexpr unsigned ITEM_ID_LIMIT           = 1u << 20;

// Item data flags the client tests.
enum : uint32_t {
    ITEM_FLAG_COMPOSITE    = 0x4,
    ITEM_FLAG_SPECIAL_VALUE = 0x40,
    ITEM_FLAG_NOT_PLAIN    = 0x80,
    ITEM_FLAG_GROUND_OWNED = 0x2000,
    ITEM_FLAG_STACKABLE    = 0x80000,
    ITEM_FLAG_TWO_HANDED   = 0x200000,
    ITEM_FLAG_PVP          = 0x10000000,
    ITEM_FLAG_DYE_MIX      = 0x20000000,
};

// Modifier ids the item client reads.
enum : unsigned {
    ITEM_MOD_DAMAGE_TYPE = 587,
    ITEM_MOD_DYE         = 590,
    ITEM_MOD_ELEMENT     = 592,
    ITEM_MOD_DYE_VALUE   = 598,
    ITEM_MOD_UPGRADE_TYPE = 603,
    ITEM_MOD_MODEL       = 606,
    ITEM_MOD_VENDOR      = 614,
    ITEM_MOD_PVP_ITEM    = 630,
    ITEM_MOD_BOOK        = 647,
    ITEM_MOD_BOOK_VALUE  = 648,
};

// UI broadcasts.
enum : unsigned {
    UI_MSG_BAG_ADDED             = 0x100000e1,
    UI_MSG_BAG_REMOVED           = 0x100000e2,
    UI_MSG_BAG_SLOTS_SWAPPED     = 0x100000e3,
    UI_MSG_BAG_CHANGED           = 0x100000e4,
    UI_MSG_BAG_RESIZED           = 0x100000e5,
    UI_MSG_EQUIP_SET_SELECTED    = 0x100000e7,
    UI_MSG_EQUIP_SET_VALUE       = 0x100000e8,
    UI_MSG_EQUIP_SET_CHANGED     = 0x100000e9,
    UI_MSG_INVENTORY_GOLD_CHANGED = 0x100000ea,
    UI_MSG_STORAGE_GOLD_CHANGED  = 0x100000eb,
    UI_MSG_ITEM_ADDED_TO_BAG     = 0x100000ec,
    UI_MSG_ITEM_EQUIPPED         = 0x100000ed,
    UI_MSG_ITEM_EQUIP_SETS_CHANGED = 0x100000ee,
    UI_MSG_ITEM_REMOVED_FROM_BAG = 0x100000ef,
    UI_MSG_ITEM_UNEQUIPPED       = 0x100000f0,
    UI_MSG_ITEM_LIST_NEXT        = 0x100000f1,
    UI_MSG_OPEN_BOOK             = 0x100000f2,
    UI_MSG_MARKET_PAGE_CHANGED   = 0x100000f3,
    UI_MSG_CHAR_CREATE_ITEM1     = 0x100000f5,
    UI_MSG_CHAR_CREATE_ITEM2     = 0x100000f6,
    UI_MSG_CHAR_CREATE_ITEM3     = 0x100000f7,
    UI_MSG_EQUIP_SPEC_CHANGED    = 0x100000f8,
    UI_MSG_CHAR_CREATE_ITEM4     = 0x100000f9,
    UI_MSG_ITEM_ACTION_PROMPT    = 0x100000fb,
    UI_MSG_SALVAGE_CLOSE         = 0x100000fc,
    UI_MSG_ITEM_EVENT_FD         = 0x100000fd,
    UI_MSG_ITEM_REQUEST_CANCEL   = 0x100000fe,
    UI_MSG_ITEM_LIST_CANCEL      = 0x100000ff,
    UI_MSG_ITEM_USE_TOME         = 0x10000101,
    UI_MSG_ITEM_CHANGED          = 0x10000104,
    UI_MSG_ITEM_ICONS_CHANGED    = 0x10000105,
    UI_MSG_ITEM_ACTION_TARGET    = 0x10000106,
    UI_MSG_OPEN_INV_UPGRADE      = 0x10000107,
    UI_MSG_CLOSE_INV_UPGRADE     = 0x10000108,
    UI_MSG_ITEM_EVENT_109        = 0x10000109,
    UI_MSG_ITEM_EVENT_10A        = 0x1000010a,
};

struct ItemData {
    uint32_t fileId;
    uint8_t  type;
    uint8_t  dyeTint;
    uint16_t dye;
    uint32_t price;
    uint32_t flags;
};

struct ItemCliEquipSpecEntry {
    uint32_t equipSlot;
    uint32_t pvpItem;
    uint32_t unlockCount;
    uint32_t unlockIds[ITEM_UPGRADE_SLOTS];
    uint32_t color;
};

struct ItemCliEquipSpec {
    uint32_t              count;
    ItemCliEquipSpecEntry entries[ITEM_EQUIP_SPEC_ENTRIES];
    uint32_t              valid;
};

struct ItemCliMarketEntry {
    uint32_t itemId;
    uint32_t values[2];
    uint32_t time;
};

// Item type table.
unsigned ItemTypeGetEquipSlot (unsigned type);
unsigned ItemTypeGetEquipSlotMask (unsigned type);
unsigned ItemTypeGetTextId (unsigned type);
bool     ItemTypeMatchesUpgradeGroup (unsigned arg, unsigned type);

// Item getters. A missing item, or a record without details where the item
// must be detailed, is a caller's error (assertion); ItemCliValidate probes.
bool             ItemCliValidate (unsigned itemId);
const ItemData & ItemCliGetData (unsigned itemId);
// Null for an item the client does not hold (or without an item client).
const ItemData * ItemCliFindData (unsigned itemId);
unsigned ItemCliGetQuantity (unsigned itemId);
unsigned ItemCliGetFormula (unsigned itemId);
unsigned ItemCliGetFormulaArg (unsigned itemId);
unsigned ItemCliGetProfession (unsigned itemId);
unsigned ItemCliGetEquipSetMask (unsigned itemId);
unsigned ItemCliGetSlot (unsigned itemId);
bool     ItemCliIsInInventory (unsigned itemId);
bool     ItemCliIsDetailed (unsigned itemId);
bool     ItemCliHasInscription (unsigned itemId);
bool     ItemCliIsPlainItem (unsigned itemId);
bool     ItemCliGetValue (unsigned itemId, unsigned * value);
bool     ItemCliGetSpecialValue (unsigned itemId, unsigned * value);
bool     ItemCliIsEquippable (unsigned itemId);
unsigned ItemCliGetEquipSlotMask (unsigned itemId);
unsigned ItemCliGetTypeEquipSlot (unsigned type);
unsigned ItemCliGetDamageType (unsigned itemId);
unsigned ItemCliGetDyeColors (unsigned itemId, unsigned * components);
unsigned ItemCliGetElement (unsigned itemId);
unsigned ItemCliGetUpgradeTargetType (unsigned itemId);
unsigned ItemCliGetModelIndex (unsigned itemId);
unsigned ItemCliGetBook (unsigned itemId);
unsigned ItemCliGetBookValue (unsigned itemId);
unsigned ItemCliGetDyeValue (unsigned itemId);
unsigned ItemCliGetVendorValue (unsigned itemId);
unsigned ItemCliGetPvpItemIndex (unsigned itemId);
bool     ItemCliIsUpgradeApplicable (unsigned baseItemId, unsigned componentItemId);
unsigned ItemCliGetQuotedPrice (unsigned itemId);
// The item code (with its terminator) and its word count.
const uint32_t * ItemCliGetCode (unsigned itemId, unsigned * count);

// State.
void ItemCliReset ();
// The four coded texts of a book page of the item's book; false (texts
// cleared) when the server sent none.
bool ItemCliGetBookPage (unsigned itemId, unsigned page, wchar_t texts[4][8]);
// Assigns a ground item for ms milliseconds with the view state the server chose.
void ItemCliAssign (unsigned ms, unsigned viewState, unsigned itemId);
void ItemCliUnassign (unsigned itemId);
void ItemCliEnableIconRefresh ();
bool ItemCliHasOwnInventory ();

// Inventory getters: the own inventory unless an id is given.
unsigned ItemCliGetOwnInventoryId ();
unsigned ItemCliGetGold ();
unsigned ItemCliGetGoldStorage ();
unsigned ItemCliGetStorageBagCount ();
unsigned ItemCliGetCurrentEquipSet ();
void     ItemCliGetEquipSetItems (unsigned set, unsigned items[2]);
unsigned ItemCliInventoryGetEquipped (unsigned inventoryId, unsigned equipSlot, unsigned * visibility);
unsigned ItemCliGetEquipSlot (unsigned itemId);
unsigned ItemCliGetItemBagSlot (unsigned itemId);
unsigned ItemCliGetItemOwnerAgent (unsigned itemId);
unsigned ItemCliGetBagId (int bagSlot);
unsigned ItemCliGetBagItem (int bagSlot);
unsigned ItemCliGetBagItemCount (int bagSlot);
unsigned ItemCliGetBagSize (int bagSlot);
bool     ItemCliIsBasicBagSlot (int bagSlot);
void     ItemCliEnumBag (int bagSlot, TArray<uint32_t> * items);
unsigned ItemCliFindInBags (unsigned value, unsigned previousItemId);
void     ItemCliEnumInventoryItems (unsigned inventoryId, unsigned max, uint32_t ids[], unsigned * count);
bool     ItemCliHasEquipSpec (unsigned inventoryId);
bool     ItemCliGetEquipSpec (unsigned inventoryId, ItemCliEquipSpec * equip);

// Market pages: the entries of a page and its value; false when the page
// was never committed.
bool ItemCliGetMarketPage (unsigned page, const TArray<ItemCliMarketEntry> ** entries, unsigned * value);

// File table: makes an item's files available (downloads each file once).
void ItemCliFileTableRequest (unsigned itemId, unsigned count, const uint32_t fileIds[]);
void ItemCliFileTableRequestComposite (unsigned compositeFileId);

// Requests to the game server. The client changes nothing itself: the
// server answers with its messages.
void ItemCliRequestBookItem (unsigned itemId);
void ItemCliRequestBookPageItem (unsigned sourceItemId, unsigned targetItemId, unsigned page);
void ItemCliRequestBookPageToBag (unsigned itemId, unsigned page, int bagSlot, unsigned slot);
void ItemCliRequestDestroy (unsigned itemId);
void ItemCliRequestDye (unsigned dstItemId, unsigned dyeItemCount, const unsigned dyeItemId[]);
void ItemCliRequestEquipBag (unsigned itemId, unsigned bagSlot);
void ItemCliRequestUseOnItem (unsigned srcItemId, unsigned dstItemId);
void ItemCliRequestUseTome (unsigned itemId, unsigned value);
void ItemCliRequestUse (unsigned itemId);
bool ItemCliRequestMove (unsigned itemId, int bagSlot, unsigned slot);
void ItemCliRequestAcceptAuxItems (unsigned bagSlot);
void ItemCliRequestBagSetting (int bagSlot, int value);
bool ItemCliRequestMoveQuantity (unsigned itemId, unsigned quantity, int bagSlot, unsigned slot);
void ItemCliRequestApplyToItem (unsigned sourceItemId, unsigned targetInventoryId, unsigned targetItemId);
void ItemCliRequestActionAccept ();
void ItemCliRequestPromptCancel ();
void ItemCliRequestActionCancel ();
void ItemCliRequestActionChoose (unsigned choice);
void ItemCliRequestGoldTransfer (unsigned goldCarried, unsigned goldStorage);
void ItemCliRequestUnequipBag (unsigned itemId, int bagSlot, unsigned slot);
void ItemCliRequestItemAction (unsigned itemId);
void ItemCliRequestUpgrade (unsigned target, unsigned upgradeItemId);
void ItemCliRequestUpgradeTarget (unsigned targetInventoryId, unsigned targetItemId);
void ItemCliRequestUpgradeOpen ();
void ItemCliRequestUpgradeClose ();
// The salvage and upgrade windows' names for five of the requests above.
inline void ItemCliRequestCancelSalvage () { ItemCliRequestActionAccept(); }
inline void ItemCliRequestSalvageMaterials () { ItemCliRequestActionCancel(); }
inline void ItemCliRequestSalvageUpgrade (unsigned index) { ItemCliRequestActionChoose(index); }
inline void ItemCliRequestCancelUpgrade () { ItemCliRequestUpgradeOpen(); }
inline void ItemCliRequestApplyUpgrade () { ItemCliRequestUpgradeClose(); }
void ItemCliRequestColor (unsigned equipSlot, unsigned color);
void ItemCliRequestEquipSpec (unsigned inventoryId);
void ItemCliRequestPvpItem (unsigned inventoryId, unsigned pvpItemIndex, unsigned unlockCount,
                            const unsigned unlockId[], unsigned color, unsigned equipSlot, unsigned flag);
