#pragma once
// A hostile world's names and texts: once a player on the map says a line,
// the world sends that player one set of messages whose names hold units
// below 10 (which no literal of a coded text may carry) or whose coded texts
// do not decode, then a line of its own that ends the set. One set a run,
// chosen by the configuration's [Hostile] Texts.

#include "testing/world/worldroom.h"

#include <string>
#include <vector>

enum class WorldTexts {
    NONE,
    PLAYERS,  // players added with and without an agent, who then chat
    CHAT,     // a chat line's sender and tag, a sender in plain text
    SPEECH,   // the villager's speech under a plain-text name
    GUILD,    // the own guild: its name and tag, a member, an invitation, events
};

// The set a configuration value names; false for none of them.
bool WorldTextsParse (const std::wstring & value, WorldTexts * texts);
// The set sent from now on.
void WorldTextsSet (WorldTexts texts);

// The line that ends every set: what the world's own sender says.
constexpr wchar_t WORLD_TEXTS_END_SENDER[] = L"World";
constexpr wchar_t WORLD_TEXTS_END_LINE[]   = L"That was all";

// The player on the map has said a line: the set, the first time only.
void WorldTextsOnChat (CMsgTestPeer & peer);
