#pragma once
// The game UI context: what the game screen keeps for the session across
// its windows' lives. One at a time; created with the UI context.

#include <cstdint>

constexpr unsigned GM_DECK_AGENTS     = 8;  // the controlled character, then seven heroes
constexpr unsigned GM_HERO_COMMANDERS = 7;
constexpr unsigned GM_BATTLE_TYPE_NONE    = 11;
constexpr unsigned GM_BATTLE_NAME_CHARS   = 33;  // the longest party name, 32, with the terminator
constexpr unsigned GM_BATTLE_NAME_OUTPOSTS = 2;  // battle outposts of mission type 4 and 15

enum : unsigned {
    UI_MSG_HERO_COMMANDER_SLOT = 0x10000184,  // UiMsgHeroCommanderSlot
};

struct UiMsgHeroCommanderSlot {
    uint32_t heroAgent;
    uint32_t slot;
};

// A hero's commander slot: the k-th activated hero takes slot k - 1.
struct GmHeroCommander {
    unsigned slot;
    uint32_t heroAgent;  // 0: the slot is free
};

struct GmContext {
    float           mapZoom;
    unsigned        deckSelectedSkill[GM_DECK_AGENTS];  // SKILLS = none
    GmHeroCommander heroCommanders[GM_HERO_COMMANDERS];
    // The battle guide's last chosen battle type and its party names by
    // outpost type.
    unsigned        battleType;
    wchar_t         battleNames[GM_BATTLE_NAME_OUTPOSTS][GM_BATTLE_NAME_CHARS];
    // The party search window's last shown list (PT_SEARCH_LIST_*).
    unsigned        partySearchTab;
};

void        GmContextCreate ();
void        GmContextDestroy ();
// A new account starts from a fresh context.
void        GmContextReset ();
GmContext * GmContextGet ();

// Gives the activated heroes their commander slots again, announcing each
// hero whose slot changed. Heroes beyond the last slot get none.
void                    GmHeroCommanderRefresh ();
const GmHeroCommander * GmHeroCommanderFind (uint32_t heroAgent);
