// Placeholder until the game screen's item helpers are built.

#include "client/ui/game/gmitem.h"

#include "client/char/charcli.h"
#include "client/item/itcli.h"

unsigned GmItemGetAgentInventory (unsigned agent) {
    return agent && agent == CharCliAgentGetControlled() ? ItemCliGetOwnInventoryId() : 0;
}
