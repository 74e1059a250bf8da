#include "client/ui/game/gmitem.h"

#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chclireq.h"
#include "client/item/itcli.h"

namespace {

constexpr uint32_t GM_EQUIP_MASK_WEAPON = 0x3;    // slots 0 and 1
constexpr uint32_t GM_EQUIP_MASK_ARMOR  = 0x1fc;  // slots 2 to 8

} // namespace

unsigned GmItemGetAgentInventory (unsigned agent) {
    if (!agent)
        return 0;
    if (agent == CharCliAgentGetControlled())
        return ItemCliHasOwnInventory() ? ItemCliGetOwnInventoryId() : 0;
    const CharHero * hero = HeroFindActive(agent);
    return hero ? hero->inventoryId : 0;
}

unsigned GmItemGetInventoryAgent (unsigned inventory) {
    if (!inventory)
        return 0;
    if (ItemCliHasOwnInventory() && inventory == ItemCliGetOwnInventoryId())
        return CharCliAgentGetControlled();
    unsigned index = 0;
    while (const CharHero * hero = HeroEnumActive(&index)) {
        if (hero->inventoryId == inventory)
            return hero->agent;
    }
    return 0;
}

bool GmItemEquipMaskHasArmor (uint32_t mask) {
    return (mask & GM_EQUIP_MASK_ARMOR) != 0;
}

bool GmItemEquipMaskHasWeapon (uint32_t mask) {
    return (mask & GM_EQUIP_MASK_WEAPON) != 0;
}

void GmItemMoveToBag (const GmItemMove & move) {
    if (!ItemCliValidate(move.item))
        return;
    ItemCliRequestMoveQuantity(move.item, move.quantity, (int) move.bagSlot, move.slot);
}

// The server takes the controlled character's equipment without naming the
// agent; a hero's names it.
void GmItemEquipOnAgent (uint32_t item, uint32_t agent) {
    if (!agent || !ItemCliValidate(item))
        return;
    if (agent == CharCliAgentGetControlled())
        CharCliItemRequest46(item);
    else
        CharCliItemRequest47(agent, item);
}

// The bag is named by its id; an empty bag slot or an empty equip slot
// asks for nothing.
void GmItemRequestForAgent (uint32_t agent, unsigned equipSlot, unsigned bagSlot, unsigned slot) {
    const unsigned inventory = GmItemGetAgentInventory(agent);
    if (!inventory || equipSlot >= ITEM_EQUIP_SLOTS || bagSlot >= ITEM_BAG_SLOTS)
        return;
    if (!ItemCliInventoryGetEquipped(inventory, equipSlot, nullptr))
        return;
    const unsigned bagId = ItemCliGetBagId((int) bagSlot);
    if (!bagId)
        return;
    if (agent == CharCliAgentGetControlled())
        CharCliItemRequest77(equipSlot, bagId, slot);
    else
        CharCliItemRequest78(agent, equipSlot, bagId, slot);
}
