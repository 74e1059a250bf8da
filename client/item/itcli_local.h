#pragma once
// The item client's context in property slot 16 and its records, shared by
// the files of this folder.

#include "client/item/itcli.h"

#include "base/rtl/array.h"

#include <cstdint>

struct ItemCliInventory;

// Internal flags of an item record.
enum : uint32_t {
    ITEM_FLAG_INTERNAL_ASSIGNED  = 0x1,
    ITEM_FLAG_INTERNAL_DETAILED  = 0x2,
    ITEM_FLAG_INTERNAL_INVENTORY = 0x4,
};

enum : uint32_t {
    ITEM_BAG_TYPE_CARRIED = 1,
    ITEM_BAG_TYPE_EQUIP   = 2,
    ITEM_BAG_TYPE_AUX     = 3,
    ITEM_BAG_TYPE_STORAGE = 4,
    ITEM_BAG_TYPE_SLOT5   = 5,
    ITEM_BAG_TYPE_UNSET   = 7,
};

namespace ItemClient {

struct CBag;

struct CItem {
    uint32_t   itemId        = 0;
    uint32_t   agentId       = 0;
    CBag *     bag           = nullptr;
    CBag *     parentBag     = nullptr;
    uint32_t * code          = nullptr;
    uint32_t   codeCount     = 0;
    wchar_t *  inscription   = nullptr;
    ItemData   data          = {};
    uint32_t   value         = 0;
    wchar_t *  description   = nullptr;
    wchar_t *  nameParts     = nullptr;
    wchar_t *  name          = nullptr;
    wchar_t *  singularName  = nullptr;
    uint32_t   internalFlags = 0;
    uint32_t   quotedPrice   = 0;
    uint16_t   formula       = ITEM_FORMULA_NONE;
    uint8_t    formulaArg    = 0;
    uint16_t   quantity      = 0;
    uint8_t    equipSetMask  = 0;
    uint8_t    profession    = ITEM_PROFESSION_NONE;
    uint8_t    slot          = 0;

    CBag * GetBag () const { return bag; }
    bool   IsAssigned () const { return internalFlags & ITEM_FLAG_INTERNAL_ASSIGNED; }
    bool   IsDetailHigh () const { return internalFlags & ITEM_FLAG_INTERNAL_DETAILED; }
    bool   IsInInventory () const { return internalFlags & ITEM_FLAG_INTERNAL_INVENTORY; }
    unsigned GetType () const { return data.type; }
};

struct CBag {
    uint32_t           bagType   = ITEM_BAG_TYPE_UNSET;
    uint32_t           bagSlot   = ITEM_BAG_SLOTS;
    uint32_t           bagId     = 0;
    CItem *            bagItem   = nullptr;
    uint32_t           itemCount = 0;
    ItemCliInventory * inventory = nullptr;
    TArray<CItem *>    items{ 8 };
    uint32_t           localIndex = 0;

    CItem * GetItem (unsigned slot) const { return slot < items.Count() ? items[slot] : nullptr; }
};

} // namespace ItemClient

using ItCItem = ItemClient::CItem;
using ItCBag  = ItemClient::CBag;

struct ItemCliInventory {
    uint32_t           inventoryId = 0;
    ItCBag *           m_bag[ITEM_BAG_SLOTS] = {};
    ItCBag *           m_bagEquip = nullptr;
    ItCItem *          bundleItem = nullptr;
    uint32_t           storageBagCount = 0;
    ItCItem *          equipSets[ITEM_PLAYER_EQUIP_SETS][2] = {};
    uint32_t           currentSet = 0;
    ItemCliEquipSpec * m_equipSpec = nullptr;
    uint32_t           notOwn = 0;
    uint32_t           gold = 0;
    uint32_t           goldStorage = 0;
};

struct ItemCliBagTable {
    TArray<ItCBag *>  bags{ 16 };
    TArray<uint32_t>  freeIndexes{ 16 };
};

struct ItemCliMarketPage {
    TArray<ItemCliMarketEntry> entries{ 16 };
    uint32_t                   value = 0;
};

struct ItemCliMarket {
    TArray<ItemCliMarketEntry> pending{ 16 };
    ItemCliMarketPage *        pages[ITEM_MARKET_PAGES] = {};
};

struct ItemCliFileTable {
    TArray<uint32_t> files{ 64 };  // sorted file ids already asked for
    TArray<uint32_t> scratch{ 16 };
    TArray<uint32_t> pendingItems{ 64 };
    uint32_t         completionRegistered = 0;
    uint32_t         iconRefresh          = 0;
};

class ItemCliTimer;

// The four coded texts of a book page; empty texts are zero.
struct ItemCliBookPage {
    wchar_t texts[4][8];
};

struct ItemCliContext {
    TArray<ItemCliTimer *>       timers{ 8 };
    ItemCliBagTable              bags;
    TArray<TArray<ItemCliBookPage> *> bookText{ 16 };
    ItemCliFileTable             fileTable;
    TArray<ItCItem *>            itemTable{ 64 };
    TArray<ItemCliInventory *>   inventoryTable{ 8 };
    ItemCliInventory *           ownInventory = nullptr;
    ItemCliMarket                market;
};

ItemCliContext * ItemCliGetContext ();

void ItBroadcast (unsigned msgId, void * payload);
// Sends a record laid out by its send description on the game connection.
void ItSend (const void * record, unsigned bytes);
template <class T> void ItSend (const T & record) { ItSend(&record, sizeof(record)); }

// Item records.
ItCItem * ItItemFind (unsigned itemId);
// Null (logged) for an id beyond the table's limit.
ItCItem * ItItemCreate (unsigned itemId);
void      ItItemDestroy (ItCItem * item);
void      ItItemDestroyAll (ItemCliContext * context);
void      ItItemNotifyChanged (ItCItem * item);
void      ItItemApplyGeneral (ItCItem * item, uint32_t fileIdWord, unsigned type, unsigned dyeTint, unsigned dye,
                              unsigned formulaWord, unsigned formulaArg, uint32_t flags, uint32_t price);
void      ItItemApplyDetails (ItCItem * item, uint32_t value, uint32_t quantity, const wchar_t nameParts[],
                              unsigned count, const uint32_t modifiers[]);
// Ground items and assignments.
void      ItItemUnassign (ItCItem * item);
void      ItAgentDefRegister ();
void      ItTimersDestroyAll (ItemCliContext * context);
// False (nothing stored) for a book index beyond the limit.
bool      ItemCliSetBookPage (unsigned book, unsigned page, const wchar_t texts[4][8]);
void      ItBookTextFree (ItemCliContext * context);
// Composes and caches the item's name, singular name and description.
void      ItItemComposeNames (ItCItem * item);
uint32_t  ItemCodeFindArg (const ItCItem * item, unsigned modifierId, uint32_t def);
uint32_t  ItemCodeFindValue (const ItCItem * item, unsigned modifierId, uint32_t def);
bool      ItemUpgradeIsApplicable (const ItCItem * base, const ItCItem * component);

// Inventories and bags.
ItemCliInventory * ItInvFind (unsigned inventoryId);
bool   ItInvCreate (unsigned inventoryId, bool notOwn);
void   ItInvDestroy (ItemCliInventory * inventory);
ItCBag * ItBagFind (unsigned bagId);
void   ItBagDelete (ItCBag * bag);
void   ItBagTableClear (ItemCliContext * context);
bool   ItBagCreate (ItemCliInventory * inventory, unsigned bagType, unsigned bagSlot, unsigned bagId,
                    unsigned slotCount, unsigned bagItemId);
bool   ItBagPlaceItem (ItemCliInventory * inventory, unsigned bagSlot, unsigned bagId, unsigned slotCount,
                       unsigned bagItemId);
bool   ItItemPut (ItCItem * item, ItCBag * bag, unsigned slot);
void   ItItemTakeOut (ItCItem * item);
// Drops every link to the item without broadcasts, before it is freed.
void   ItItemDetachAll (ItCItem * item);
void   ItItemDropFromSets (ItemCliInventory * inventory, ItCItem * item);
void   ItItemRemove (ItemCliInventory * inventory, ItCItem * item);
bool   ItItemMove (ItemCliInventory * inventory, ItCItem * item, ItCBag * bag, unsigned slot);
bool   ItItemSwap (ItemCliInventory * inventory, ItCItem * first, ItCItem * second);
bool   ItBagItemTakeBack (ItemCliInventory * inventory, ItCItem * item, ItCBag * target, unsigned slot);
bool   ItBagRemove (ItemCliInventory * inventory, ItCBag * bag);
void   ItBagCompact (ItemCliInventory * inventory, ItCBag * bag);
void   ItBagResize (ItemCliInventory * inventory, ItCBag * bag, unsigned count);
bool   ItBagSlotsSwap (ItemCliInventory * inventory, unsigned slot1, unsigned slot2);
void   ItSetBundle (ItemCliInventory * inventory, ItCItem * item);
bool   ItEquipSetSet (ItemCliInventory * inventory, unsigned set, ItCItem * main, ItCItem * off);
bool   ItEquipSetSelect (ItemCliInventory * inventory, unsigned set);
void   ItGoldChange (ItemCliInventory * inventory, bool storage, uint32_t amount, bool add);
void   ItEquipSpecSet (ItemCliInventory * inventory, unsigned count, const uint32_t words[]);

// Market and files.
void ItMarketAppend (uint32_t a, uint32_t b, uint32_t c, uint32_t age);
void ItMarketCommit (unsigned page, unsigned value);
void ItMarketRemoveItem (unsigned itemId);
void ItMarketFree (ItemCliMarket * market);
void ItFileTableReset (ItemCliFileTable * table);
