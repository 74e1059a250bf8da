// The mercenary requests: a hero of the pool takes a mercenary slot with the
// own character's look, or leaves it.

#include "client/char/chclireq.h"

#include "client/char/chclihero.h"
#include "client/char/charmsgsend.h"
#include "client/mission/mscli.h"
#include "client/present/cps.h"

namespace {

// The hero leaves the party first where heroes can.
void CharReqMercenarySend (unsigned hero, uint32_t slot) {
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST)
        CharMsgSend29(hero);
    CharMsgSend84(hero, slot);
}

} // namespace

void CharCliMercenaryClear (unsigned hero) {
    HeroDisable(hero);
    HeroUpdateData(hero, 0);
    CharReqMercenarySend(hero, 0);
}

void CharCliMercenarySet (unsigned hero, unsigned index) {
    CpsSummary summary;
    CpsGetSummary(nullptr, &summary);
    HeroUpdateData(hero, summary.appearance);
    CharReqMercenarySend(hero, index + 1);
}
