#pragma once
// Heroes: the account's hero pool as the game server reports it (level,
// professions, enabled state and, for a hero that wears a character's look,
// the equipment and name to show) and the heroes activated as agents in the
// current map with their inventory, AI mode, commanded point and state.

#include "engine/map/map.h"

#include <cstdint>

constexpr unsigned HEROES            = 38;  // hero ids 1 to 37
constexpr unsigned HERO_UNUSED       = 0;
constexpr unsigned CHAR_AI_MODES     = 3;
constexpr unsigned CHAR_AI_MODE_AGGRESSIVE = 0;
constexpr unsigned HERO_LOOK_ENTRIES = 5;
constexpr unsigned HERO_NAME_CHARS   = 20;  // with the terminator

constexpr uint32_t HERO_FLAG_DISABLED = 0x1;

struct CharHeroData {
    uint32_t hero;
    uint32_t agent;  // while activated, else 0
    uint32_t level;
    uint32_t primary;
    uint32_t secondary;
    uint32_t value1;
    uint32_t state;
    uint32_t value2;
    uint32_t flags;
    // Not 0: the equipment, colours and name below are shown in place of the
    // hero's own.
    uint32_t customLook;
    uint32_t equipment[HERO_LOOK_ENTRIES];  // model file id | dye << 16
    uint32_t equipmentColor[HERO_LOOK_ENTRIES];
    wchar_t  name[HERO_NAME_CHARS];
};

struct CharHero {
    uint32_t hero;
    uint32_t agent;
    uint32_t inventoryId;
    uint32_t aiMode;
    MapPoint commandPoint;  // {+inf, +inf, 0, 0} until a point is commanded
    uint32_t stateAgent;
};

enum : unsigned {
    UI_MSG_HERO_ACTIVATED      = 0x10000038,  // record: CharHero
    UI_MSG_HERO_DATA_ADDED     = 0x10000039,  // record: CharHeroData
    UI_MSG_HERO_AI_MODE_CHANGED = 0x1000003A,  // record: CharHero
    UI_MSG_HERO_DEACTIVATED    = 0x1000003B,  // record: a copy of the removed CharHero
    UI_MSG_HERO_DISABLED       = 0x1000003C,  // record: CharHeroData
    UI_MSG_HERO_ENABLED        = 0x1000003D,  // record: CharHeroData
    UI_MSG_HERO_POOL_CHANGED   = 0x1000003E,  // record: CharHeroData
    UI_MSG_HERO_STATE_CHANGED  = 0x1000003F,  // record: CharHero
    UI_MSG_HERO_MOVE_POINT     = 0x1000009E,  // UiMsgHeroMovePoint
};

struct UiMsgHeroMovePoint {
    uint32_t agent;
    MapPoint commandPoint;
};

// The *index-th record and *index + 1, null at the end. Records stay valid
// until the next server message.
const CharHero *     HeroEnumActive (unsigned * index);
const CharHeroData * HeroEnumData (unsigned * index);
unsigned             HeroGetActiveCount ();
unsigned             HeroGetDataCount ();
const CharHeroData * HeroFindData (uint32_t hero);
const CharHero *     HeroFindActive (uint32_t agent);
// Flag bit 0; 0 for a hero not in the pool.
uint32_t HeroIsDisabled (uint32_t hero);

// The level of an activated hero's agent (the agent level event); other
// agents are ignored.
void HeroSetLevel (uint32_t agent, uint32_t level);
// Disables a hero of the pool and announces it; logs a hero not in the pool.
void HeroDisable (uint32_t hero);
// The mercenary requests: customLook 0 clears the shown equipment (the name
// stays); another value dresses the hero in the own character's visible
// equipment and costume and gives it the own character's name.
void HeroUpdateData (uint32_t hero, uint32_t customLook);
