#pragma once
// Observer tracking: while the client watches a match, the game server names
// an agent or a map marker to follow. The views follow it, and every 5 s the
// teams of the map instance are ranked by how many of their characters are
// near it, for the observed-parties window.

#include <cstdint>

enum : unsigned {
    UI_MSG_OBSERVED_PARTIES_CHANGED = 0x1000010C,  // UiMsgObservedPartiesChanged
};

struct UiMsgObservedPartiesChanged {
    uint32_t         count;
    const uint32_t * teamTokens;  // best first
};

// Ranks the teams now and announces them; nothing without a focus.
void ObserverRank ();
