#include "client/ui/game/gmitem.h"

#include "client/char/charcli.h"
#include "client/char/chclihero.h"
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
