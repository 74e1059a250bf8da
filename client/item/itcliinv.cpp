// Inventories, bags and equipment: the operations that keep bags, items and
// equip sets consistent, their broadcasts, and the inventory getters.
// Server input that would break the bag invariants (an unknown bag, an
// occupied or missing slot, an item that lies elsewhere) is logged and
// dropped by the callers' checks here.

#include "client/item/itcli_local.h"

#include "base/rtl/log.h"

#include <cstring>

namespace {

uint32_t ItInvId (const ItemCliInventory * inventory) {
    return inventory ? inventory->inventoryId : 0;
}

bool ItIsCarriedSlot (unsigned bagSlot) {
    return bagSlot <= ITEM_BAG_SLOT_BASIC_LAST;
}

bool ItBagTypeListsItems (unsigned bagType) {
    return bagType == ITEM_BAG_TYPE_CARRIED || bagType == ITEM_BAG_TYPE_AUX || bagType == ITEM_BAG_TYPE_STORAGE
           || bagType == ITEM_BAG_TYPE_SLOT5;
}

unsigned ItEquipVisibility (const ItemCliInventory * inventory, const ItCItem * item, unsigned slot) {
    if (!item->IsInInventory())
        return 0;
    if ((slot == 0 || slot == 1) && inventory->bundleItem)
        return 0;
    if (slot == 1 && inventory->m_bagEquip) {
        const ItCItem * main = inventory->m_bagEquip->GetItem(0);
        if (main && (main->data.flags & ITEM_FLAG_TWO_HANDED))
            return 0;
    }
    return 1;
}

void ItBroadcastEquipped (ItemCliInventory * inventory, ItCItem * item, unsigned slot, unsigned visibility) {
    uint32_t payload[4] = { ItInvId(inventory), item->itemId, slot, visibility };
    ItBroadcast(UI_MSG_ITEM_EQUIPPED, payload);
}

void ItBroadcastWeaponVisibility (ItemCliInventory * inventory, unsigned slot) {
    if (ItCBag * equip = inventory->m_bagEquip)
        if (ItCItem * item = equip->GetItem(slot))
            ItBroadcastEquipped(inventory, item, slot, ItEquipVisibility(inventory, item, slot));
    if (slot == 0 && inventory->bundleItem && inventory->bundleItem->data.type == ITEM_TYPE_BUNDLE)
        ItBroadcastEquipped(inventory, inventory->bundleItem, 0, 1);
}

void ItUpdateCurrentSet (ItemCliInventory * inventory) {
    ItCBag * equip = inventory->m_bagEquip;
    ItEquipSetSet(inventory, inventory->currentSet, equip->GetItem(0), equip->GetItem(1));
}

// Empties a bag's slots; its items keep no link to it.
void ItBagUnlinkItems (ItCBag * bag) {
    for (ItCItem *& item : bag->items)
        if (item) {
            item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
            item->parentBag = nullptr;
            item->slot      = 0;
            item             = nullptr;
        }
    bag->itemCount = 0;
}

// The bag leaves its inventory; its items and its bag item lose their place.
void ItBagDetach (ItemCliInventory * inventory, ItCBag * bag, bool broadcast) {
    if (ItCItem * bagItem = bag->bagItem) {
        if (bagItem->bag == bag) {
            bagItem->bag = nullptr;
            if (!bagItem->parentBag)
                bagItem->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
        }
    }
    for (ItCItem * item : bag->items)
        if (item) {
            item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
            if (item->equipSetMask)
                ItItemDropFromSets(inventory, item);
        }
    if (inventory->m_bagEquip == bag)
        inventory->m_bagEquip = nullptr;
    else if (bag->bagSlot < ITEM_BAG_SLOTS && inventory->m_bag[bag->bagSlot] == bag)
        inventory->m_bag[bag->bagSlot] = nullptr;
    if (bag->bagType == ITEM_BAG_TYPE_STORAGE && inventory->storageBagCount)
        --inventory->storageBagCount;
    if (broadcast && bag->bagType == ITEM_BAG_TYPE_CARRIED) {
        for (ItCItem * item : bag->items)
            if (item) {
                uint32_t payload[4] = { inventory->inventoryId, item->itemId, bag->bagSlot, item->slot };
                ItBroadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, payload);
            }
        uint32_t payload[2] = { inventory->inventoryId, bag->bagSlot };
        ItBroadcast(UI_MSG_BAG_CHANGED, payload);
    }
    ItBagUnlinkItems(bag);
    bag->inventory = nullptr;
}

ItemCliInventory * ItOwnInventory () {
    ItemCliInventory * inventory = ItemCliGetContext()->ownInventory;
    ASSERT(inventory);
    return inventory;
}

ItCBag * ItOwnBag (int bagSlot) {
    ASSERT(bagSlot >= 0);
    ASSERT(bagSlot < (int) ITEM_BAG_SLOTS);
    return ItOwnInventory()->m_bag[bagSlot];
}

} // namespace

// ---------------------------------------------------------------------------
// Inventories
// ---------------------------------------------------------------------------

ItemCliInventory * ItInvFind (unsigned inventoryId) {
    TArray<ItemCliInventory *> & table = ItemCliGetContext()->inventoryTable;
    return inventoryId < table.Count() ? table[inventoryId] : nullptr;
}

bool ItInvCreate (unsigned inventoryId, bool notOwn) {
    ItemCliContext * context = ItemCliGetContext();
    if (ItInvFind(inventoryId)) {
        LogPrintf(LOG_ERROR, "Inventory %u exists\n", inventoryId);
        return false;
    }
    TArray<ItemCliInventory *> & table = context->inventoryTable;
    if (table.Count() <= inventoryId) {
        unsigned old = table.Count();
        table.SetCount(inventoryId + 1);
        table.ZeroRange(old, inventoryId + 1 - old);
    }
    ItemCliInventory * inventory = new ItemCliInventory();
    inventory->inventoryId       = inventoryId;
    inventory->notOwn            = notOwn;
    table[inventoryId]           = inventory;
    if (!notOwn)
        context->ownInventory = inventory;
    return true;
}

void ItInvDestroy (ItemCliInventory * inventory) {
    ItemCliContext * context = ItemCliGetContext();
    if (context->ownInventory == inventory)
        context->ownInventory = nullptr;
    for (ItCItem * (&pair)[2] : inventory->equipSets)
        for (ItCItem *& item : pair)
            if (item) {
                item->equipSetMask = 0;
                item = nullptr;
            }
    // Every bag that names the inventory goes with it, the equipment bag too.
    for (ItCBag * bag : context->bags.bags)
        if (bag && bag->inventory == inventory)
            ItBagDelete(bag);
    inventory->bundleItem = nullptr;
    delete inventory->m_equipSpec;
    context->inventoryTable[inventory->inventoryId] = nullptr;
    delete inventory;
}

// ---------------------------------------------------------------------------
// Bag table
// ---------------------------------------------------------------------------

ItCBag * ItBagFind (unsigned bagId) {
    for (ItCBag * bag : ItemCliGetContext()->bags.bags)
        if (bag && bag->bagId == bagId)
            return bag;
    return nullptr;
}

void ItBagDelete (ItCBag * bag) {
    if (bag->inventory)
        ItBagDetach(bag->inventory, bag, false);
    ItBagUnlinkItems(bag);
    if (bag->bagItem && bag->bagItem->bag == bag)
        bag->bagItem->bag = nullptr;
    ItemCliBagTable & table = ItemCliGetContext()->bags;
    table.bags[bag->localIndex] = nullptr;
    table.freeIndexes.Add(bag->localIndex);
    delete bag;
}

void ItBagTableClear (ItemCliContext * context) {
    for (ItCBag * bag : context->bags.bags)
        if (bag)
            ItBagDelete(bag);
    context->bags.bags.Destroy();
    context->bags.freeIndexes.Destroy();
}

bool ItBagCreate (ItemCliInventory * inventory, unsigned bagType, unsigned bagSlot, unsigned bagId,
                  unsigned slotCount, unsigned bagItemId) {
    if (bagType < ITEM_BAG_TYPE_CARRIED || bagType > ITEM_BAG_TYPE_SLOT5) {
        LogPrintf(LOG_ERROR, "Bag %u of unknown type %u\n", bagId, bagType);
        return false;
    }
    unsigned slot = bagType == ITEM_BAG_TYPE_CARRIED || bagType == ITEM_BAG_TYPE_STORAGE ? bagSlot
                    : bagType == ITEM_BAG_TYPE_AUX                                       ? ITEM_BAG_SLOT_AUX
                    : bagType == ITEM_BAG_TYPE_SLOT5                                     ? 5
                                                                                         : ITEM_BAG_SLOTS;
    // A bag that replaces one of the same id may take its place.
    ItCBag * occupant = bagType == ITEM_BAG_TYPE_EQUIP ? inventory->m_bagEquip
                        : slot < ITEM_BAG_SLOTS        ? inventory->m_bag[slot]
                                                       : nullptr;
    if (occupant && occupant->bagId != bagId) {
        LogPrintf(LOG_ERROR, "Bag %u: place of inventory %u taken\n", bagId, inventory->inventoryId);
        return false;
    }
    ItCItem * bagItem = bagItemId ? ItItemFind(bagItemId) : nullptr;
    if (bagItem && bagItem->bag && bagItem->bag->bagId != bagId) {
        LogPrintf(LOG_ERROR, "Bag item %u opens another bag\n", bagItemId);
        return false;
    }
    if (ItCBag * old = ItBagFind(bagId))
        ItBagDelete(old);
    ItemCliBagTable & table = ItemCliGetContext()->bags;
    ItCBag * bag = new ItCBag();
    if (table.freeIndexes.Count()) {
        bag->localIndex = table.freeIndexes.Pop();
        table.bags[bag->localIndex] = bag;
    } else {
        bag->localIndex = table.bags.Add(bag);
    }
    bag->bagType = bagType;
    bag->bagSlot = slot;
    bag->bagId   = bagId;
    bag->items.SetCount(slotCount);
    bag->items.ZeroRange(0, slotCount);
    if (bagItem) {
        bag->bagItem = bagItem;
        bagItem->internalFlags |= ITEM_FLAG_INTERNAL_INVENTORY;
        bagItem->bag = bag;
    }
    if (bagType == ITEM_BAG_TYPE_EQUIP)
        inventory->m_bagEquip = bag;
    else if (slot < ITEM_BAG_SLOTS)
        inventory->m_bag[slot] = bag;
    if (bagType == ITEM_BAG_TYPE_STORAGE)
        ++inventory->storageBagCount;
    bag->inventory = inventory;
    if (bagType == ITEM_BAG_TYPE_CARRIED) {
        uint32_t payload[3] = { inventory->inventoryId, slot, bagItem ? bagItem->itemId : 0 };
        ItBroadcast(UI_MSG_BAG_ADDED, payload);
    }
    return true;
}

bool ItBagPlaceItem (ItemCliInventory * inventory, unsigned bagSlot, unsigned bagId, unsigned slotCount,
                     unsigned bagItemId) {
    ItCItem * item = ItItemFind(bagItemId);
    if (!item || bagSlot >= ITEM_BAG_SLOTS) {
        LogPrintf(LOG_ERROR, "Bag item %u or bag slot %u unknown\n", bagItemId, bagSlot);
        return false;
    }
    if (item->parentBag)
        ItItemTakeOut(item);
    if (item->bag && item->bag->inventory)
        ItBagDetach(item->bag->inventory, item->bag, false);
    if (ItCBag * replaced = inventory->m_bag[bagSlot])
        ItBagDetach(inventory, replaced, false);
    return ItBagCreate(inventory, ITEM_BAG_TYPE_CARRIED, bagSlot, bagId, slotCount, bagItemId);
}

// ---------------------------------------------------------------------------
// Items in bags
// ---------------------------------------------------------------------------

bool ItItemPut (ItCItem * item, ItCBag * bag, unsigned slot) {
    if (!bag || !bag->inventory || slot >= bag->items.Count() || bag->items[slot] || item->parentBag) {
        LogPrintf(LOG_ERROR, "Item %u cannot go to slot %u\n", item->itemId, slot);
        return false;
    }
    ItemCliInventory * inventory = bag->inventory;
    bag->items[slot] = item;
    ++bag->itemCount;
    item->internalFlags |= ITEM_FLAG_INTERNAL_INVENTORY;
    item->parentBag = bag;
    item->slot      = (uint8_t) slot;
    if (bag->bagType == ITEM_BAG_TYPE_EQUIP) {
        ItBroadcastEquipped(inventory, item, slot, ItEquipVisibility(inventory, item, slot));
        if (slot < 2) {
            ItBroadcastWeaponVisibility(inventory, 1 - slot);
            ItUpdateCurrentSet(inventory);
        }
    } else if (ItBagTypeListsItems(bag->bagType)) {
        uint32_t payload[4] = { inventory->inventoryId, item->itemId, bag->bagSlot, slot };
        ItBroadcast(UI_MSG_ITEM_ADDED_TO_BAG, payload);
    }
    return true;
}

void ItItemTakeOut (ItCItem * item) {
    ItCBag * bag  = item->parentBag;
    unsigned slot = item->slot;
    ASSERT(bag);
    ASSERT(bag->GetItem(slot) == item);
    bag->items[slot] = nullptr;
    --bag->itemCount;
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
    item->parentBag = nullptr;
    item->slot      = 0;
    ItemCliInventory * inventory = bag->inventory;
    if (!inventory)
        return;
    uint32_t removed[4] = { inventory->inventoryId, item->itemId, bag->bagSlot, slot };
    if (bag->bagType == ITEM_BAG_TYPE_EQUIP) {
        uint32_t payload[3] = { inventory->inventoryId, item->itemId, slot };
        ItBroadcast(UI_MSG_ITEM_UNEQUIPPED, payload);
        if (slot < 2)
            ItBroadcastWeaponVisibility(inventory, 1 - slot);
        ItBroadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, removed);
        if (slot < 2)
            ItUpdateCurrentSet(inventory);
    } else if (ItBagTypeListsItems(bag->bagType)) {
        ItBroadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, removed);
    }
}

void ItItemDropFromSets (ItemCliInventory * inventory, ItCItem * item) {
    unsigned kind = ItemTypeGetEquipSlot(item->data.type);
    if (kind > 1)
        return;
    unsigned mask = item->equipSetMask;
    if (mask & ~ITEM_EQUIP_SET_MASK) {
        LogPrintf(LOG_ERROR, "Item %u equip-set mask %#x\n", item->itemId, mask);
        return;
    }
    for (unsigned set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set)
        if (mask & 1u << set) {
            if (kind == 1)
                ItEquipSetSet(inventory, set, inventory->equipSets[set][0], nullptr);
            else
                ItEquipSetSet(inventory, set, nullptr, inventory->equipSets[set][1]);
        }
}

void ItItemRemove (ItemCliInventory * inventory, ItCItem * item) {
    if (item->parentBag)
        ItItemTakeOut(item);
    if (item->equipSetMask)
        ItItemDropFromSets(inventory, item);
}

bool ItItemMove (ItemCliInventory * inventory, ItCItem * item, ItCBag * bag, unsigned slot) {
    if (!bag || slot >= bag->items.Count() || (bag->items[slot] && bag->items[slot] != item)) {
        LogPrintf(LOG_ERROR, "Item %u cannot move to slot %u\n", item->itemId, slot);
        return false;
    }
    if (item->parentBag)
        ItItemTakeOut(item);
    if (!ItItemPut(item, bag, slot))
        return false;
    if (bag->bagType == ITEM_BAG_TYPE_STORAGE && item->equipSetMask)
        ItItemDropFromSets(inventory, item);
    return true;
}

bool ItItemSwap (ItemCliInventory * inventory, ItCItem * first, ItCItem * second) {
    if (!first->IsInInventory() || !second->IsInInventory() || !first->parentBag || !second->parentBag
        || first == second) {
        LogPrintf(LOG_ERROR, "Items %u and %u cannot swap\n", first->itemId, second->itemId);
        return false;
    }
    ItCBag * bag1  = first->parentBag;
    ItCBag * bag2  = second->parentBag;
    unsigned slot1 = first->slot;
    unsigned slot2 = second->slot;
    if (bag1->bagType == ITEM_BAG_TYPE_STORAGE && second->equipSetMask)
        ItItemDropFromSets(inventory, second);
    if (bag2->bagType == ITEM_BAG_TYPE_STORAGE && first->equipSetMask)
        ItItemDropFromSets(inventory, first);
    ItItemTakeOut(first);
    ItItemTakeOut(second);
    ItItemPut(first, bag2, slot2);
    ItItemPut(second, bag1, slot1);
    return true;
}

bool ItBagItemTakeBack (ItemCliInventory * inventory, ItCItem * item, ItCBag * target, unsigned slot) {
    ItCBag * bag = item->bag;
    if (!bag || bag->inventory != inventory || !ItIsCarriedSlot(bag->bagSlot) || !target
        || slot >= target->items.Count() || target->items[slot] || target == bag) {
        LogPrintf(LOG_ERROR, "Bag item %u cannot go back to a bag\n", item->itemId);
        return false;
    }
    ItBagDetach(inventory, bag, true);
    item->bag = nullptr;
    return ItItemPut(item, target, slot);
}

bool ItBagRemove (ItemCliInventory * inventory, ItCBag * bag) {
    if (bag->inventory != inventory) {
        LogPrintf(LOG_ERROR, "Bag %u is not in inventory %u\n", bag->bagId, inventory->inventoryId);
        return false;
    }
    ItBagDetach(inventory, bag, true);
    return true;
}

void ItBagCompact (ItemCliInventory * inventory, ItCBag * bag) {
    unsigned to = 0;
    for (unsigned from = 0; from < bag->items.Count(); ++from)
        if (ItCItem * item = bag->items[from]) {
            bag->items[from] = nullptr;
            bag->items[to]   = item;
            item->slot       = (uint8_t) to++;
        }
    if (bag->bagType == ITEM_BAG_TYPE_CARRIED) {
        uint32_t payload[2] = { inventory->inventoryId, bag->bagSlot };
        ItBroadcast(UI_MSG_BAG_REMOVED, payload);
    }
}

void ItBagResize (ItemCliInventory * inventory, ItCBag * bag, unsigned count) {
    unsigned old = bag->items.Count();
    // Items in dropped slots lose their place rather than point at freed slots.
    for (unsigned slot = count; slot < old; ++slot)
        if (ItCItem * item = bag->items[slot]) {
            item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
            item->parentBag = nullptr;
            item->slot      = 0;
            --bag->itemCount;
        }
    bag->items.SetCount(count);
    if (count > old)
        bag->items.ZeroRange(old, count - old);
    uint32_t payload[3] = { inventory->inventoryId, bag->bagSlot, count };
    ItBroadcast(UI_MSG_BAG_RESIZED, payload);
}

bool ItBagSlotsSwap (ItemCliInventory * inventory, unsigned slot1, unsigned slot2) {
    if (!ItIsCarriedSlot(slot1) || !ItIsCarriedSlot(slot2)) {
        LogPrintf(LOG_ERROR, "Bag slots %u and %u are not carried\n", slot1, slot2);
        return false;
    }
    if (slot1 == slot2)
        return true;
    ItCBag * bag1 = inventory->m_bag[slot1];
    ItCBag * bag2 = inventory->m_bag[slot2];
    inventory->m_bag[slot1] = bag2;
    inventory->m_bag[slot2] = bag1;
    if (bag1)
        bag1->bagSlot = slot2;
    if (bag2)
        bag2->bagSlot = slot1;
    uint32_t payload[3] = { inventory->inventoryId, slot1, slot2 };
    ItBroadcast(UI_MSG_BAG_SLOTS_SWAPPED, payload);
    return true;
}

void ItSetBundle (ItemCliInventory * inventory, ItCItem * item) {
    inventory->bundleItem = item;
    ItBroadcastWeaponVisibility(inventory, 0);
    ItBroadcastWeaponVisibility(inventory, 1);
}

// ---------------------------------------------------------------------------
// Equip sets, gold and the PvP equipment list
// ---------------------------------------------------------------------------

bool ItEquipSetSet (ItemCliInventory * inventory, unsigned set, ItCItem * main, ItCItem * off) {
    if (inventory->notOwn)
        return true;
    if (set >= ITEM_PLAYER_EQUIP_SETS) {
        LogPrintf(LOG_ERROR, "Equip set %u\n", set);
        return false;
    }
    ItCItem * wanted[2] = { main, off };
    for (unsigned position = 0; position < 2; ++position) {
        ItCItem *& current = inventory->equipSets[set][position];
        if (current == wanted[position])
            continue;
        if (current) {
            current->equipSetMask &= (uint8_t) ~(1u << set);
            uint32_t payload[3] = { inventory->inventoryId, current->itemId, current->equipSetMask };
            ItBroadcast(UI_MSG_ITEM_EQUIP_SETS_CHANGED, payload);
        }
        current = wanted[position];
        if (current) {
            current->equipSetMask |= (uint8_t) (1u << set);
            uint32_t payload[3] = { inventory->inventoryId, current->itemId, current->equipSetMask };
            ItBroadcast(UI_MSG_ITEM_EQUIP_SETS_CHANGED, payload);
        }
    }
    uint32_t payload[2] = { inventory->inventoryId, set };
    ItBroadcast(UI_MSG_EQUIP_SET_CHANGED, payload);
    return true;
}

bool ItEquipSetSelect (ItemCliInventory * inventory, unsigned set) {
    if (inventory->notOwn)
        return true;
    if (set >= ITEM_PLAYER_EQUIP_SETS) {
        LogPrintf(LOG_ERROR, "Equip set %u\n", set);
        return false;
    }
    if (set != inventory->currentSet) {
        inventory->currentSet = set;
        uint32_t payload[2]   = { inventory->inventoryId, set };
        ItBroadcast(UI_MSG_EQUIP_SET_SELECTED, payload);
    }
    return true;
}

void ItGoldChange (ItemCliInventory * inventory, bool storage, uint32_t amount, bool add) {
    uint32_t & gold = storage ? inventory->goldStorage : inventory->gold;
    gold = add ? gold + amount : gold - amount;
    uint32_t payload[2] = { inventory->inventoryId, gold };
    ItBroadcast(storage ? UI_MSG_STORAGE_GOLD_CHANGED : UI_MSG_INVENTORY_GOLD_CHANGED, payload);
}

void ItEquipSpecSet (ItemCliInventory * inventory, unsigned count, const uint32_t words[]) {
    ItemCliEquipSpec * equip = inventory->m_equipSpec;
    if (!equip)
        return;
    memset(equip, 0, sizeof(*equip));
    for (unsigned i = 0; i < count && i < ITEM_EQUIP_SPEC_ENTRIES; ++i) {
        const uint32_t *        in    = words + i * 7;
        ItemCliEquipSpecEntry & entry = equip->entries[equip->count++];
        entry.equipSlot   = in[0];
        entry.pvpItem     = in[1];
        entry.unlockCount = in[2] <= ITEM_UPGRADE_SLOTS ? in[2] : ITEM_UPGRADE_SLOTS;
        for (unsigned u = 0; u < ITEM_UPGRADE_SLOTS; ++u)
            entry.unlockIds[u] = in[3 + u];
        entry.color = in[6];
    }
    equip->valid = 1;
    uint32_t payload = inventory->inventoryId;
    ItBroadcast(UI_MSG_EQUIP_SPEC_CHANGED, &payload);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

bool ItemCliHasOwnInventory () {
    return ItemCliGetContext()->ownInventory != nullptr;
}

unsigned ItemCliGetOwnInventoryId () {
    return ItOwnInventory()->inventoryId;
}

unsigned ItemCliGetGold () {
    return ItOwnInventory()->gold;
}

unsigned ItemCliGetGoldStorage () {
    return ItOwnInventory()->goldStorage;
}

unsigned ItemCliGetStorageBagCount () {
    return ItOwnInventory()->storageBagCount;
}

unsigned ItemCliGetCurrentEquipSet () {
    return ItOwnInventory()->currentSet;
}

void ItemCliGetEquipSetItems (unsigned set, unsigned items[2]) {
    ASSERT(set < ITEM_PLAYER_EQUIP_SETS);
    ItCItem * const * pair = ItOwnInventory()->equipSets[set];
    items[0] = pair[0] ? pair[0]->itemId : 0;
    items[1] = pair[1] && !(pair[0] && (pair[0]->data.flags & ITEM_FLAG_TWO_HANDED)) ? pair[1]->itemId : 0;
}

unsigned ItemCliInventoryGetEquipped (unsigned inventoryId, unsigned equipSlot, unsigned * visibility) {
    ASSERT(equipSlot < ITEM_EQUIP_SLOTS);
    ItemCliInventory * inventory = ItInvFind(inventoryId);
    ItCItem *          item      = inventory && inventory->m_bagEquip ? inventory->m_bagEquip->GetItem(equipSlot)
                                                                      : nullptr;
    if (visibility)
        *visibility = item ? ItEquipVisibility(inventory, item, equipSlot) : 0;
    return item ? item->itemId : 0;
}

unsigned ItemCliGetEquipSlot (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    return item->parentBag && item->parentBag->bagType == ITEM_BAG_TYPE_EQUIP ? item->slot : ITEM_EQUIP_SLOTS;
}

unsigned ItemCliGetItemBagSlot (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    return item->parentBag ? item->parentBag->bagSlot : ITEM_BAG_SLOTS;
}

unsigned ItemCliGetItemOwnerAgent (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ItCBag * bag = item->parentBag ? item->parentBag : item->bag;
    return bag && bag->inventory ? bag->inventory->inventoryId : 0;
}

unsigned ItemCliGetBagId (int bagSlot) {
    if (bagSlot == -1)
        return 0;
    ItCBag * bag = ItOwnBag(bagSlot);
    return bag ? bag->bagId : 0;
}

unsigned ItemCliGetBagItem (int bagSlot) {
    ItCBag * bag = ItOwnBag(bagSlot);
    return bag && bag->bagItem ? bag->bagItem->itemId : 0;
}

unsigned ItemCliGetBagItemCount (int bagSlot) {
    ItCBag * bag = ItOwnBag(bagSlot);
    return bag ? bag->itemCount : 0;
}

unsigned ItemCliGetBagSize (int bagSlot) {
    ItCBag * bag = ItOwnBag(bagSlot);
    return bag ? bag->items.Count() : 0;
}

bool ItemCliIsBasicBagSlot (int bagSlot) {
    return bagSlot >= (int) ITEM_BAG_SLOT_BASIC_FIRST && bagSlot <= (int) ITEM_BAG_SLOT_BASIC_LAST;
}

void ItemCliEnumBag (int bagSlot, TArray<uint32_t> * items) {
    ItCBag * bag = ItOwnBag(bagSlot);
    items->SetCount(bag ? bag->items.Count() : 0);
    for (unsigned i = 0; i < items->Count(); ++i)
        (*items)[i] = bag->items[i] ? bag->items[i]->itemId : 0;
}

unsigned ItemCliFindInBags (unsigned value, unsigned previousItemId) {
    ItemCliInventory * inventory = ItOwnInventory();
    unsigned           bagSlot   = 0;
    unsigned           slot      = 0;
    if (previousItemId) {
        ItCItem * previous = ItItemFind(previousItemId);
        ItCBag *  bag      = previous ? previous->parentBag : nullptr;
        if (!bag || bag->inventory != inventory || !ItIsCarriedSlot(bag->bagSlot))
            return 0;
        bagSlot = bag->bagSlot;
        slot    = previous->slot + 1u;
    }
    for (; bagSlot <= ITEM_BAG_SLOT_BASIC_LAST; ++bagSlot, slot = 0) {
        ItCBag * bag = inventory->m_bag[bagSlot];
        if (!bag)
            continue;
        for (; slot < bag->items.Count(); ++slot)
            if (bag->items[slot] && bag->items[slot]->value == value)
                return bag->items[slot]->itemId;
    }
    return 0;
}

void ItemCliEnumInventoryItems (unsigned inventoryId, unsigned max, uint32_t ids[], unsigned * count) {
    *count                       = 0;
    ItemCliInventory * inventory = ItInvFind(inventoryId);
    if (!inventory)
        return;
    auto addBag = [&](const ItCBag * bag) {
        if (bag)
            for (const ItCItem * item : bag->items)
                if (item && *count < max)
                    ids[(*count)++] = item->itemId;
    };
    for (unsigned bagSlot = 0; bagSlot <= ITEM_BAG_SLOT_BASIC_LAST; ++bagSlot)
        addBag(inventory->m_bag[bagSlot]);
    addBag(inventory->m_bagEquip);
}

bool ItemCliHasEquipSpec (unsigned inventoryId) {
    ItemCliInventory * inventory = ItInvFind(inventoryId);
    return inventory && inventory->m_equipSpec && inventory->m_equipSpec->valid;
}

bool ItemCliGetEquipSpec (unsigned inventoryId, ItemCliEquipSpec * equip) {
    memset(equip, 0, sizeof(*equip));
    if (!ItemCliHasEquipSpec(inventoryId))
        return false;
    *equip = *ItInvFind(inventoryId)->m_equipSpec;
    return true;
}

void ItItemDetachAll (ItCItem * item) {
    if (ItCBag * bag = item->parentBag) {
        if (bag->GetItem(item->slot) == item) {
            bag->items[item->slot] = nullptr;
            --bag->itemCount;
        }
        item->parentBag = nullptr;
    }
    if (ItCBag * bag = item->bag) {
        if (bag->bagItem == item)
            bag->bagItem = nullptr;
        item->bag = nullptr;
    }
    for (ItemCliInventory * inventory : ItemCliGetContext()->inventoryTable) {
        if (!inventory)
            continue;
        if (inventory->bundleItem == item)
            inventory->bundleItem = nullptr;
        for (ItCItem * (&pair)[2] : inventory->equipSets)
            for (ItCItem *& entry : pair)
                if (entry == item)
                    entry = nullptr;
    }
}
