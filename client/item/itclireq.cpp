// Requests to the game server. Each checks its arguments (assertions: they
// are the windows' own errors), resolves bag slots to bag ids through the
// own inventory and sends one message; the item state changes only when the
// server answers.

#include "client/item/itcli_local.h"

#include "client/const/constitem.h"

namespace {

struct ItReqItem {
    uint32_t msgId;
    uint32_t item;
};

struct ItReqPair {
    uint32_t msgId;
    uint32_t a;
    uint32_t b;
};

struct ItReqNone {
    uint32_t msgId;
};

struct ItReqMove {
    uint32_t msgId;
    uint32_t item;
    uint32_t bagId;
    uint32_t slot;
};

struct ItReqMoveQuantity {
    uint32_t msgId;
    uint32_t item;
    uint32_t quantity;
    uint32_t bagId;
    uint32_t slot;
};

struct ItReqBookPageToBag {
    uint32_t msgId;
    uint32_t item;
    uint32_t page;
    uint32_t bagId;
    uint32_t slot;
};

struct ItReqTriple {
    uint32_t msgId;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct ItReqDye {
    uint32_t msgId;
    uint32_t item;
    uint32_t count;
    uint32_t dyeItems[ITEM_DYE_MIX_MAX];
};

struct ItReqPvpItem {
    uint32_t msgId;
    uint32_t inventory;
    uint32_t pvpItem;
    uint32_t unlockCount;
    uint16_t unlockIds[ITEM_UPGRADE_SLOTS_MAX];
    uint32_t color;
    uint32_t equipSlot;
    uint32_t flag;
};

// The tables as the argument checks name them.
struct ItReqItemTable {
    const ItCItem * Get (unsigned itemId) const { return ItItemFind(itemId); }
};
struct ItReqInventoryTable {
    const ItemCliInventory * Get (unsigned inventoryId) const { return ItInvFind(inventoryId); }
};
struct ItReqTables {
    ItReqItemTable      itemTable;
    ItReqInventoryTable inventoryTable;
};
constexpr ItReqTables ITEM_REQ_TABLES = {};

ItemCliInventory * ItOwn () {
    ItemCliInventory * inventory = ItemCliGetContext()->ownInventory;
    ASSERT(inventory);
    return inventory;
}

// The bag of a bag slot of the own inventory; -1 picks the first carried bag
// with a free slot. Null when there is none.
ItCBag * ItResolveBag (int bagSlot) {
    ItemCliInventory * inventory = ItOwn();
    if (bagSlot == -1) {
        for (unsigned slot = ITEM_BAG_SLOT_BASIC_FIRST; slot <= ITEM_BAG_SLOT_BASIC_LAST; ++slot) {
            ItCBag * bag = inventory->m_bag[slot];
            if (bag && bag->itemCount < bag->items.Count())
                return bag;
        }
        return nullptr;
    }
    ASSERT(bagSlot >= 0);
    ASSERT(bagSlot < (int) ITEM_BAG_SLOTS);
    return inventory->m_bag[bagSlot];
}

} // namespace

void ItemCliRequestBookItem (unsigned itemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(itemId));
    ItSend(ItReqItem{ 99, itemId });
}

void ItemCliRequestBookPageItem (unsigned sourceItemId, unsigned targetItemId, unsigned page) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(sourceItemId));
    ASSERT(context->itemTable.Get(targetItemId));
    ItSend(ItReqTriple{ 100, sourceItemId, targetItemId, page });
}

void ItemCliRequestBookPageToBag (unsigned itemId, unsigned page, int bagSlot, unsigned slot) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(itemId));
    ASSERT(page < 18);
    ItemCliInventory * inventory = ItOwn();
    uint32_t           bagId     = 0;
    if (bagSlot != -1 && bagSlot != (int) ITEM_BAG_SLOTS) {
        ASSERT(bagSlot >= 0 && bagSlot < (int) ITEM_BAG_SLOTS);
        ItCBag * bag = inventory->m_bag[bagSlot];
        if (!bag)
            return;
        bagId = bag->bagId;
    }
    ItSend(ItReqBookPageToBag{ 101, itemId, page, bagId, slot });
}

void ItemCliRequestDestroy (unsigned itemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(itemId));
    ItSend(ItReqItem{ 103, itemId });
}

void ItemCliRequestDye (unsigned dstItemId, unsigned dyeItemCount, const unsigned dyeItemId[]) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(dstItemId));
    ASSERT(dyeItemCount > 0);
    ASSERT(dyeItemCount <= ITEM_DYE_MIX_MAX);
    ItReqDye record = { 104, dstItemId, dyeItemCount, {} };
    for (unsigned index = 0; index < dyeItemCount; ++index) {
        ASSERT(context->itemTable.Get(dyeItemId[index]));
        record.dyeItems[index] = dyeItemId[index];
    }
    ItSend(record);
}

void ItemCliRequestEquipBag (unsigned itemId, unsigned bagSlot) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ASSERT(item->GetType() == ITEM_TYPE_BAG);
    ASSERT(!item->GetBag());
    ItSend(ItReqPair{ 105, itemId, bagSlot + 1 });
}

void ItemCliRequestUseOnItem (unsigned srcItemId, unsigned dstItemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(srcItemId));
    ASSERT(context->itemTable.Get(dstItemId));
    ItSend(ItReqPair{ 106, srcItemId, dstItemId });
}

void ItemCliRequestUseTome (unsigned itemId, unsigned value) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(itemId));
    ItSend(ItReqPair{ 107, itemId, value });
}

void ItemCliRequestUse (unsigned itemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->itemTable.Get(itemId));
    ItSend(ItReqItem{ 110, itemId });
}

bool ItemCliRequestMove (unsigned itemId, int bagSlot, unsigned slot) {
    ItCBag *  bag  = ItResolveBag(bagSlot);
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    if (!bag || (item->parentBag == bag && item->slot == slot))
        return false;
    ItSend(ItReqMove{ 112, itemId, bag->bagId, slot });
    return true;
}

void ItemCliRequestAcceptAuxItems (unsigned bagSlot) {
    if (bagSlot != ITEM_BAG_SLOT_AUX)
        return;
    ItemCliInventory * inventory = ItemCliGetContext()->ownInventory;
    if (inventory && inventory->m_bag[ITEM_BAG_SLOT_AUX])
        ItSend(ItReqItem{ 113, inventory->m_bag[ITEM_BAG_SLOT_AUX]->bagId });
}

void ItemCliRequestBagSetting (int bagSlot, int value) {
    if (bagSlot < 0 || value < 0)
        return;
    ASSERT(bagSlot < (int) ITEM_BAG_SLOTS);
    if (ItOwn()->m_bag[bagSlot])
        ItSend(ItReqPair{ 114, (uint32_t) bagSlot, (uint32_t) value });
}

bool ItemCliRequestMoveQuantity (unsigned itemId, unsigned quantity, int bagSlot, unsigned slot) {
    ItCBag *  bag  = ItResolveBag(bagSlot);
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    if (!bag || (item->parentBag == bag && item->slot == slot) || item->quantity < quantity)
        return false;
    ItSend(ItReqMoveQuantity{ 115, itemId, quantity, bag->bagId, slot });
    return true;
}

void ItemCliRequestApplyToItem (unsigned sourceItemId, unsigned targetInventoryId, unsigned targetItemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(targetInventoryId);
    ASSERT(sourceItemId);
    ASSERT(targetItemId);
    ASSERT(context->inventoryTable.Get(targetInventoryId));
    ASSERT(context->itemTable.Get(sourceItemId));
    ASSERT(context->itemTable.Get(targetItemId));
    ItSend(ItReqTriple{ 117, targetInventoryId, sourceItemId, targetItemId });
}

void ItemCliRequestActionAccept () {
    ItSend(ItReqNone{ 118 });
}

void ItemCliRequestPromptCancel () {
    ItSend(ItReqNone{ 119 });
}

void ItemCliRequestActionCancel () {
    ItSend(ItReqNone{ 120 });
}

void ItemCliRequestActionChoose (unsigned choice) {
    ItSend(ItReqItem{ 121, choice });
}

void ItemCliRequestGoldTransfer (unsigned goldCarried, unsigned goldStorage) {
    ItSend(ItReqPair{ 122, goldCarried, goldStorage });
}

void ItemCliRequestUnequipBag (unsigned itemId, int bagSlot, unsigned slot) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ASSERT(item->GetType() == ITEM_TYPE_BAG);
    ASSERT(item->GetBag());
    ItemCliInventory * inventory = ItOwn();
    ItCBag *           bag       = nullptr;
    if (bagSlot >= 0) {
        ASSERT(bagSlot < (int) ITEM_BAG_SLOTS);
        bag = inventory->m_bag[bagSlot];
    }
    ItSend(ItReqTriple{ 123, itemId, bag ? bag->bagId : 0, slot + 1 });
}

void ItemCliRequestItemAction (unsigned itemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(itemId);
    ASSERT(context->itemTable.Get(itemId));
    ItSend(ItReqItem{ 124, itemId });
}

void ItemCliRequestUpgrade (unsigned target, unsigned upgradeItemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(upgradeItemId);
    ASSERT(context->itemTable.Get(upgradeItemId));
    ItSend(ItReqPair{ 125, target, upgradeItemId });
}

void ItemCliRequestUpgradeTarget (unsigned targetInventoryId, unsigned targetItemId) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(targetInventoryId);
    ASSERT(context->inventoryTable.Get(targetInventoryId));
    ASSERT(targetItemId);
    ASSERT(context->itemTable.Get(targetItemId));
    ItSend(ItReqPair{ 126, targetInventoryId, targetItemId });
}

void ItemCliRequestUpgradeOpen () {
    ItSend(ItReqNone{ 127 });
}

void ItemCliRequestUpgradeClose () {
    ItSend(ItReqNone{ 128 });
}

void ItemCliRequestColor (unsigned equipSlot, unsigned color) {
    ASSERT(equipSlot < ITEM_EQUIP_SLOTS);
    ASSERT(color < ITEM_COLORS);
    ItSend(ItReqPair{ 130, equipSlot, color });
}

void ItemCliRequestEquipSpec (unsigned inventoryId) {
    ItemCliInventory * inventory = ItInvFind(inventoryId);
    ASSERT(inventory);
    if (!inventory->m_equipSpec)
        inventory->m_equipSpec = new ItemCliEquipSpec();
    inventory->m_equipSpec->valid = 0;
    ItSend(ItReqItem{ 131, inventoryId });
}

void ItemCliRequestPvpItem (unsigned inventoryId, unsigned pvpItemIndex, unsigned unlockCount,
                            const unsigned unlockId[], unsigned color, unsigned equipSlot, unsigned flag) {
    const ItReqTables * context = &ITEM_REQ_TABLES;
    ASSERT(context->inventoryTable.Get(inventoryId));
    ASSERT(unlockCount <= ITEM_UPGRADE_SLOTS);
    ASSERT(pvpItemIndex < ITEM_PVP_ITEM_COUNT);
    ASSERT(equipSlot <= ITEM_EQUIP_SLOTS);
    ItReqPvpItem record = { 132, inventoryId, pvpItemIndex, unlockCount, {}, color, equipSlot, flag };
    for (unsigned index = 0; index < unlockCount; ++index) {
        ASSERT(unlockId[index] < ITEM_PVP_UNLOCK_COUNT);
        record.unlockIds[index] = (uint16_t) unlockId[index];
    }
    ASSERT(unlockCount < ITEM_UPGRADE_SLOTS_MAX);
    ItSend(record);
}
