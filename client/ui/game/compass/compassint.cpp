// Which command flags the player may give and which the server holds: flag
// 0 commands every hero and henchman, flag k = 1..7 the k-th hero record.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"

#include <limits>

namespace {

constexpr float NO_POINT = std::numeric_limits<float>::infinity();

// Hero k = 1..7 in the order of the character client's records.
const CharHero * FlagHero (unsigned flag) {
    unsigned         iterator = 0;
    const CharHero * hero     = nullptr;
    for (unsigned k = 1; k <= flag; ++k) {
        if (!(hero = CharCliEnumHeroes(&iterator)))
            return nullptr;
    }
    return hero;
}

bool Placed (float x, float y) {
    return x != NO_POINT || y != NO_POINT;
}

} // namespace

bool CompassIsFlagAvailable (unsigned flag) {
    ASSERT(flag < AI_COMMAND_FLAGS);
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST)
        return false;
    if (flag)
        return FlagHero(flag) != nullptr;
    if (CharCliGetHeroCount())
        return true;
    const unsigned party = PartyCliGetPartyId();
    return PartyCliIsLeader() && (PartyCliGetHenchmanCount(party) || PartyCliGetHeroCount(party));
}

bool CompassIsFlagPlaced (unsigned flag) {
    ASSERT(flag < AI_COMMAND_FLAGS);
    if (!flag) {
        CharCliMarkerPos party;
        CharCliGetCompassMarker(&party);
        return Placed(party.x, party.y);
    }
    const CharHero * hero = FlagHero(flag);
    return hero && Placed(hero->commandPoint.x, hero->commandPoint.y);
}

unsigned CompassGetFlagAgent (unsigned flag) {
    const CharHero * hero = flag ? FlagHero(flag) : nullptr;
    return hero ? hero->agent : 0;
}

unsigned CompassGetHeroFlag (unsigned agent) {
    unsigned iterator = 0;
    for (unsigned flag = 1; flag < AI_COMMAND_FLAGS; ++flag) {
        const CharHero * hero = CharCliEnumHeroes(&iterator);
        if (!hero)
            return 0;
        if (hero->agent == agent)
            return flag;
    }
    return 0;
}
