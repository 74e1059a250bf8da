#pragma once
// The game UI context: what the game screen keeps for the session across
// its windows' lives. One at a time; created with the UI context.

constexpr unsigned GM_DECK_AGENTS = 8;  // the controlled character, then seven heroes

struct GmContext {
    float    mapZoom;
    unsigned deckSelectedSkill[GM_DECK_AGENTS];  // SKILLS = none
};

void        GmContextCreate ();
void        GmContextDestroy ();
// A new account starts from a fresh context.
void        GmContextReset ();
GmContext * GmContextGet ();
