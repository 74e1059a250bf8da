// Placeholder until the game screen's item helpers are built.

#include "client/ui/game/gmitem.h"

#include "client/char/charcli.h"
#include "client/item/itcli.h"

unsigned GmItemGetAgentInventory (unsigned agent) {
    const bool own = agent && agent == CharCliAgentGetControlled() && ItemCliHasOwnInventory();
    return own ? ItemCliGetOwnInventoryId() : 0;
}
