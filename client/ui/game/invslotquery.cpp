// The slot's decisions that depend on the items alone: which drags it
// takes, the upgrade's rarity and sound, the dragging cursor and the image
// flags.

#include "client/ui/game/invslot.h"

#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/ui/game/gmdye.h"
#include "client/ui/game/gmitem.h"

namespace {

constexpr unsigned INV_ITEM_TYPE_DYE       = 10;
constexpr unsigned INV_ITEM_TYPE_TOOL      = 29;

// Item data flags the slot reads.
constexpr uint32_t INV_ITEM_UNDYEABLE          = 0x200;
constexpr uint32_t INV_ITEM_NO_SALVAGE_MODS    = 0x1100;
constexpr uint32_t INV_ITEM_UPGRADE_COMMON     = 0x10000;
constexpr uint32_t INV_ITEM_UPGRADE_UNCOMMON   = 0x100000;
constexpr uint32_t INV_ITEM_SALVAGE_ANY        = 0x420000;
constexpr uint32_t INV_ITEM_SALVAGE_RARE       = 0x800000;
constexpr uint32_t INV_ITEM_UPGRADE_RARE       = 0x4000000;
constexpr uint32_t INV_ITEM_SALVAGE_VALUABLE   = 0x4110000;
constexpr uint32_t INV_ITEM_TAKES_RARE_UPGRADE = 0x8000000;
constexpr uint32_t INV_ITEM_NO_SALVAGE         = 0x10000000;

constexpr unsigned INV_KIT_MODEL_EXPERT   = 3;
constexpr unsigned INV_KIT_MODEL_PERFECT  = 6;

// Upgrade sounds: the plain one, then {common, uncommon} by target type.
constexpr uint32_t INV_SOUND_UPGRADE = 144762;
struct InvUpgradeSoundRow {
    unsigned types[2];
    uint32_t common;
    uint32_t uncommon;
};
const InvUpgradeSoundRow s_upgradeSounds[] = {
    { { 2, 2 }, 144763, 144764 },   { { 5, 5 }, 144765, 144766 },   { { 15, 15 }, 144767, 144768 },
    { { 26, 26 }, 144769, 144770 }, { { 27, 32 }, 144771, 144772 }, { { 35, 36 }, 144770, 144770 },
};

uint32_t InvItemFlags (uint32_t item) {
    return ItemCliGetData(item).flags;
}

bool InvIsBag (uint32_t item) {
    return item && ItemCliGetData(item).type == ITEM_TYPE_BAG;
}

// A salvage kit over the slot's item.
uint32_t InvAnswerSalvage (uint32_t slotItem, uint32_t kit) {
    const ItemData & data = ItemCliGetData(slotItem);
    const unsigned   type = data.type;
    if ((data.flags & INV_ITEM_NO_SALVAGE) || type == INV_ITEM_TYPE_TOOL || type == 9 || type == 31 || type == 18 ||
        type == ITEM_TYPE_BAG || ItemCliGetUpgradeTargetType(slotItem) != ITEM_TYPES)
        return INV_ACCEPT_NONE;
    const unsigned model = ItemCliGetModelIndex(kit);
    const bool salvageable = ItemCliGetFormula(slotItem) != ITEM_FORMULA_NONE && model != INV_KIT_MODEL_PERFECT &&
                             !(data.flags & INV_ITEM_NO_SALVAGE_MODS);
    if (!salvageable && ((data.flags & INV_ITEM_SALVAGE_RARE) || !(data.flags & INV_ITEM_SALVAGE_VALUABLE)))
        return INV_ACCEPT_NONE;
    if (model == INV_KIT_MODEL_EXPERT)
        return INV_ACCEPT_SALVAGE_12;
    if (!salvageable || (data.flags & (INV_ITEM_SALVAGE_VALUABLE | INV_ITEM_SALVAGE_ANY)))
        return INV_ACCEPT_SALVAGE_11;
    return INV_ACCEPT_SALVAGE_12;
}

// A move of item here; the equipment bag takes only equippable items.
uint32_t InvAnswerMove (const InvSlotQuery & query, uint32_t * dropItem) {
    if (InvIsBag(query.slotItem) && InvBagItemSlot(query.slotItem, nullptr) == INV_BAG_SLOT_EQUIPMENT &&
        !ItemCliIsEquippable(query.dragItem))
        return INV_ACCEPT_NONE;
    *dropItem = query.dragItem;
    return INV_ACCEPT_MOVE;
}

} // namespace

bool GmDyeCanDyeItem (uint32_t itemId) {
    if (!itemId || !ItemCliValidate(itemId))
        return false;
    const ItemData & data = ItemCliGetData(itemId);
    if ((data.flags & INV_ITEM_UNDYEABLE) || data.type == INV_ITEM_TYPE_DYE)
        return false;
    const uint32_t controlled = CharCliAgentGetControlled();
    return controlled && GmItemGetInventoryAgent(ItemCliGetItemOwnerAgent(itemId)) == controlled;
}

bool InvIsOwnInventory (uint32_t inventory) {
    return ItemCliHasOwnInventory() && inventory == ItemCliGetOwnInventoryId();
}

uint32_t InvOwnBagItem (unsigned bagSlot) {
    return ItemCliHasOwnInventory() ? ItemCliGetBagItem((int) bagSlot) : 0;
}

unsigned InvOwnBagSize (unsigned bagSlot) {
    return ItemCliHasOwnInventory() ? ItemCliGetBagSize((int) bagSlot) : 0;
}

void InvOwnBagItems (unsigned bagSlot, TArray<uint32_t> * items) {
    if (ItemCliHasOwnInventory())
        ItemCliEnumBag((int) bagSlot, items);
    else
        items->SetCount(0);
}

unsigned InvBagItemSlot (uint32_t bagItem, unsigned * itemCount) {
    for (unsigned bagSlot = 0; bagSlot < ITEM_BAG_SLOTS; ++bagSlot) {
        if (bagItem && InvOwnBagItem(bagSlot) == bagItem) {
            if (itemCount)
                *itemCount = ItemCliGetBagItemCount((int) bagSlot);
            return bagSlot;
        }
    }
    if (itemCount)
        *itemCount = 0;
    return ITEM_BAG_SLOTS;
}

bool InvSlotCanEquip (uint32_t item, uint32_t equipMask, uint32_t flags) {
    return !(flags & INV_SLOT_FLAG_LOCKED) && ItemCliIsEquippable(item) && (ItemCliGetEquipSlotMask(item) & equipMask);
}

uint32_t InvSlotAnswerDrag (const InvSlotQuery & query, uint32_t * dropItem) {
    uint32_t unused;
    dropItem  = dropItem ? dropItem : &unused;
    *dropItem = 0;
    // Items may be gone since the drag began: a vanished one is no item.
    const uint32_t slotItem = query.slotItem && ItemCliValidate(query.slotItem) ? query.slotItem : 0;
    const uint32_t item     = query.dragItem;
    if (query.dragType == INV_DRAG_BOOK_PAGE)
        return slotItem ? INV_ACCEPT_NONE : INV_ACCEPT_MOVE;
    if (!item || !ItemCliValidate(item))
        return INV_ACCEPT_NONE;
    const InvSlotQuery known = { slotItem, query.flags, query.equipMask, query.dragType, item };
    // A bag dragged out of this slot hovers over its own place.
    const bool inUse = (query.flags & INV_SLOT_FLAG_DRAGGING) && InvIsBag(slotItem) &&
                       InvBagItemSlot(slotItem, nullptr) != ITEM_BAG_SLOTS;
    const bool other = slotItem && slotItem != item;
    switch (query.dragType) {
        case INV_DRAG_ITEM:
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            if (InvSlotCanEquip(item, query.equipMask, query.flags))
                return INV_ACCEPT_EQUIP;
            if ((query.flags & INV_SLOT_FLAG_ITEMS) && item != slotItem &&
                !(slotItem && (query.flags & INV_SLOT_FLAG_NO_EQUIPPED) && ItemCliGetEquipSlot(item) != ITEM_EQUIP_SLOTS))
                return InvAnswerMove(known, dropItem);
            return INV_ACCEPT_NONE;
        case INV_DRAG_BAG: {
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            unsigned held = 0;
            InvBagItemSlot(item, &held);
            const bool takes = held ? (query.flags & INV_SLOT_FLAG_FULL_BAGS) : (query.flags & INV_SLOT_FLAG_EMPTY_BAGS);
            return item != slotItem && takes ? InvAnswerMove(known, dropItem) : INV_ACCEPT_NONE;
        }
        case INV_DRAG_UPGRADE:
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            if (other && ItemCliIsUpgradeApplicable(slotItem, item) &&
                (!(InvItemFlags(item) & INV_ITEM_UPGRADE_RARE) || (InvItemFlags(slotItem) & INV_ITEM_TAKES_RARE_UPGRADE)))
                return INV_ACCEPT_UPGRADE;
            return INV_ACCEPT_NONE;
        case INV_DRAG_DYE:
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            return GmDyeCanDyeItem(slotItem) ? INV_ACCEPT_DYE : INV_ACCEPT_NONE;
        case INV_DRAG_KIT:
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            return other ? INV_ACCEPT_KIT : INV_ACCEPT_NONE;
        case INV_DRAG_SALVAGE_KIT:
            if (inUse)
                return INV_ACCEPT_BAG_IN_USE;
            return other ? InvAnswerSalvage(slotItem, item) : INV_ACCEPT_NONE;
    }
    return INV_ACCEPT_NONE;
}

uint32_t InvUpgradeRarity (uint32_t componentFlags) {
    if (componentFlags & INV_ITEM_UPGRADE_COMMON)
        return 0;
    if (componentFlags & INV_ITEM_UPGRADE_UNCOMMON)
        return 1;
    return (componentFlags & INV_ITEM_UPGRADE_RARE) ? 2 : 3;
}

uint32_t InvUpgradeSound (unsigned targetType, uint32_t componentFlags) {
    for (const InvUpgradeSoundRow & row : s_upgradeSounds) {
        if (targetType != row.types[0] && targetType != row.types[1])
            continue;
        if (componentFlags & INV_ITEM_UPGRADE_COMMON)
            return row.common;
        if (componentFlags & INV_ITEM_UPGRADE_UNCOMMON)
            return row.uncommon;
        break;
    }
    return INV_SOUND_UPGRADE;
}

InvDragCursor InvSlotDragCursor (uint32_t dragType, uint32_t answer) {
    constexpr uint32_t refused = 89820;
    switch (dragType) {
        case INV_DRAG_ITEM:
        case INV_DRAG_BAG:
            return answer ? InvDragCursor{ 9075, 0, false } : InvDragCursor{ 8957, refused, false };
        case INV_DRAG_SALVAGE_KIT:
            if (answer == INV_ACCEPT_SALVAGE_11)
                return { 265534, 0, false };
            return { 111825, answer ? 0 : refused, false };
    }
    return { 9085, answer ? 0 : refused, true };
}

uint32_t InvSlotImageFlags (uint32_t flags, uint32_t background, uint32_t itemId, bool dropHover, bool highlight) {
    uint32_t image = 0;
    if (flags & INV_SLOT_FLAG_COUNT)
        image |= 0x20;
    if (flags & INV_SLOT_FLAG_EQUIP_SET)
        image |= 0x40;
    if (flags & INV_SLOT_FLAG_MARK_B)
        image |= 0x80;
    if (dropHover || (flags & INV_SLOT_FLAG_HIGHLIGHTED))
        image |= 0x800;
    if ((flags & INV_SLOT_FLAG_DRAGGING) || highlight)
        image |= 0x1000;
    if (flags & INV_SLOT_FLAG_WEAPON)
        image |= 0x100;
    if (image & 0x1000)
        return image;
    if (flags & INV_SLOT_FLAG_GREYED)
        image += 6;
    else if (background == INV_SLOT_BACKGROUND_OPEN || background == INV_SLOT_BACKGROUND_EQUIPPED)
        image += 3;
    else if (!itemId && background != INV_SLOT_BACKGROUND_NONE)
        image += 1;
    return image;
}
