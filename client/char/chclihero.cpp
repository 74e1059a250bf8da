// Heroes: the pool, filled once per map by the server and never shrinking, and
// the activated heroes. A pool entry's agent is set exactly while an activated
// record for it exists, so the windows can tell an activated hero from its
// pool entry alone.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"

#include <algorithm>
#include <limits>

namespace {

constexpr MapPoint HERO_POINT_NONE = { std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::infinity(), 0, 0 };

CharHeroState & HeroState () {
    return CharCliContextGet()->hero;
}

unsigned HeroPoolLowerBound (const TArray<CharHeroData> & pool, uint32_t hero) {
    const CharHeroData * at = std::lower_bound(pool.begin(), pool.end(), hero,
                                               [] (const CharHeroData & data, uint32_t value) {
                                                   return data.hero < value;
                                               });
    return (unsigned) (at - pool.begin());
}

// The pool entry of an activated hero: there is one by the pool's invariant.
CharHeroData * HeroPoolOf (const CharHero & active) {
    CharHeroData * charHeroData = HeroPoolFind(active.hero);
    ASSERT(charHeroData);
    return charHeroData;
}

void HeroSetFlag (uint32_t hero, bool disabled, unsigned msgId, const char operation[]) {
    CharHeroData * data = HeroPoolFind(hero);
    if (!data) {
        LogPrintf(LOG_ERROR, "%s (hero %d): Hero not in hero pool", operation, (int) hero);
        return;
    }
    data->flags = disabled ? data->flags | HERO_FLAG_DISABLED : data->flags & ~HERO_FLAG_DISABLED;
    CharCliBroadcast(msgId, data);
}

void HeroRemove (uint32_t agent) {
    TArray<CharHero> & active = HeroState().active;
    unsigned           index  = CharCliAgentLowerBound(active, agent);
    ASSERT(index < active.Count() && active[index].agent == agent);
    HeroPoolOf(active[index])->agent = 0;
    CharHero removed = active[index];
    active.DeleteOrdered(index);
    CharCliBroadcast(UI_MSG_HERO_DEACTIVATED, &removed);
}

} // namespace

CharHeroData * HeroPoolFind (uint32_t hero) {
    TArray<CharHeroData> & pool  = HeroState().pool;
    unsigned               index = HeroPoolLowerBound(pool, hero);
    return index < pool.Count() && pool[index].hero == hero ? &pool[index] : nullptr;
}

const CharHero * HeroEnumActive (unsigned * index) {
    ASSERT(index);
    const TArray<CharHero> & active = HeroState().active;
    return *index < active.Count() ? &active[(*index)++] : nullptr;
}

const CharHeroData * HeroEnumData (unsigned * index) {
    ASSERT(index);
    const TArray<CharHeroData> & pool = HeroState().pool;
    return *index < pool.Count() ? &pool[(*index)++] : nullptr;
}

unsigned HeroGetActiveCount () {
    return HeroState().active.Count();
}

unsigned HeroGetDataCount () {
    return HeroState().pool.Count();
}

const CharHeroData * HeroFindData (uint32_t hero) {
    return HeroPoolFind(hero);
}

const CharHero * HeroFindActive (uint32_t agent) {
    return CharCliAgentFind(HeroState().active, agent);
}

uint32_t HeroIsDisabled (uint32_t hero) {
    const CharHeroData * data = HeroPoolFind(hero);
    return data ? data->flags & HERO_FLAG_DISABLED : 0;
}

void HeroSetLevel (uint32_t agent, uint32_t level) {
    const CharHero * active = CharCliAgentFind(HeroState().active, agent);
    if (active)
        HeroPoolOf(*active)->level = level;
}

void HeroDisable (uint32_t hero) {
    HeroSetFlag(hero, true, UI_MSG_HERO_DISABLED, "HeroDisable");
}

void HeroRemoveAgent (uint32_t agent) {
    if (CharCliAgentFind(HeroState().active, agent))
        HeroRemove(agent);
}

// Message 97 serves heroes and pets alike.
int CharCliRecv97 (unsigned agent, unsigned aiMode) {
    if (CharHero * active = CharCliAgentFind(HeroState().active, agent)) {
        active->aiMode = aiMode;
        CharCliBroadcast(UI_MSG_HERO_AI_MODE_CHANGED, active);
    }
    PetSetAiMode(agent, aiMode);
    return 1;
}

int CharCliRecv98 (unsigned agent, unsigned stateAgent) {
    if (CharHero * active = CharCliAgentFind(HeroState().active, agent)) {
        active->stateAgent = stateAgent;
        CharCliBroadcast(UI_MSG_HERO_STATE_CHANGED, active);
    }
    PetSetStateAgent(agent, stateAgent);
    return 1;
}

int CharCliRecv101 (unsigned agent, const MapPoint & point) {
    CharHero * active = CharCliAgentFind(HeroState().active, agent);
    if (!active) {
        LogPrintf(LOG_ERROR, "CommandMoveToPoint (agent %d, point %f, %f): Hero not activated", (int) agent,
                  (double) point.x, (double) point.y);
        return 1;
    }
    active->commandPoint = { point.x, point.y, point.plane, 0 };
    UiMsgHeroMovePoint msg = { agent, active->commandPoint };
    CharCliBroadcast(UI_MSG_HERO_MOVE_POINT, &msg);
    return 1;
}

// A hero the pool does not hold cannot be shown; the activation is dropped.
int CharCliRecv113 (unsigned hero, unsigned agent, unsigned inventoryId, unsigned aiMode) {
    TArray<CharHero> & active = HeroState().active;
    unsigned           index  = CharCliAgentLowerBound(active, agent);
    if (index < active.Count() && active[index].agent == agent) {
        LogPrintf(LOG_ERROR, "HeroActivate (hero %d, agent %d, inventoryId %d, aiMode %d): Hero already activated",
                  (int) hero, (int) agent, (int) inventoryId, (int) aiMode);
        return 1;
    }
    CharHeroData * data = HeroPoolFind(hero);
    if (!data) {
        LogPrintf(LOG_ERROR, "HeroActivate (hero %d, agent %d, inventoryId %d, aiMode %d): Hero not in hero pool",
                  (int) hero, (int) agent, (int) inventoryId, (int) aiMode);
        return 1;
    }
    data->agent = agent;
    active.Insert(index, CharHero{ hero, agent, inventoryId, aiMode, HERO_POINT_NONE, 0 });
    CharCliBroadcast(UI_MSG_HERO_ACTIVATED, &active[index]);
    return 1;
}

// Messages 114 (no look words, no name) and 115.
int CharCliRecv115 (unsigned hero, unsigned level, unsigned primary, unsigned secondary, uint32_t value1,
                    uint32_t state, unsigned value2, unsigned disabled, const uint32_t look[11], const wchar_t name[]) {
    // The hero tables are indexed by the id.
    if (hero == HERO_UNUSED || hero >= HEROES) {
        LogPrintf(LOG_ERROR, "HeroDataAdd (hero %d, level %d): Hero id out of range", (int) hero, (int) level);
        return 1;
    }
    TArray<CharHeroData> & pool  = HeroState().pool;
    unsigned               index = HeroPoolLowerBound(pool, hero);
    if (index < pool.Count() && pool[index].hero == hero) {
        LogPrintf(LOG_ERROR, "HeroDataAdd (hero %d, level %d): Hero already added", (int) hero, (int) level);
        return 1;
    }
    CharHeroData data = { hero, 0, level, primary, secondary, value1, state, value2, 0, look[0], {}, {}, {} };
    data.flags        = disabled ? HERO_FLAG_DISABLED : 0;
    for (unsigned i = 0; i < HERO_LOOK_ENTRIES; ++i) {
        data.equipment[i]      = look[1 + i];
        data.equipmentColor[i] = look[1 + HERO_LOOK_ENTRIES + i];
    }
    if (data.customLook && name)
        StrCopy(data.name, name, HERO_NAME_CHARS);
    pool.Insert(index, data);
    CharCliBroadcast(UI_MSG_HERO_DATA_ADDED, &pool[index]);
    return 1;
}

int CharCliRecv116 (unsigned agent) {
    if (!CharCliAgentFind(HeroState().active, agent)) {
        LogPrintf(LOG_ERROR, "HeroDeactivate (agent %d): Hero not activated", (int) agent);
        return 1;
    }
    HeroRemove(agent);
    return 1;
}

int CharCliRecv117 (unsigned hero) {
    HeroDisable(hero);
    return 1;
}

int CharCliRecv118 (unsigned hero) {
    HeroSetFlag(hero, false, UI_MSG_HERO_ENABLED, "HeroEnable");
    return 1;
}

int CharCliRecv120 (unsigned hero, unsigned value) {
    CharHeroData * data = HeroPoolFind(hero);
    if (!data) {
        LogPrintf(LOG_ERROR, "HeroSetState (hero %d, state %d): Hero not in hero pool", (int) hero, (int) value);
        return 1;
    }
    data->state = value;
    CharCliBroadcast(UI_MSG_HERO_POOL_CHANGED, data);
    return 1;
}
