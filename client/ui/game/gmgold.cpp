#include "client/ui/game/gmgold.h"

#include "client/item/itcli.h"

#include <algorithm>

namespace {

// Up to what the source holds and what fits under the target's limit; the
// server's amounts may already exceed it.
unsigned GmGoldMaxMove (unsigned source, unsigned target, unsigned targetMax) {
    return target >= targetMax ? 0 : std::min(source, targetMax - target);
}

} // namespace

unsigned GmGoldMaxDeposit () {
    return GmGoldMaxMove(ItemCliGetGold(), ItemCliGetGoldStorage(), GM_GOLD_STORED_MAX);
}

unsigned GmGoldMaxWithdraw () {
    return GmGoldMaxMove(ItemCliGetGoldStorage(), ItemCliGetGold(), GM_GOLD_CARRIED_MAX);
}
