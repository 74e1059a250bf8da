#pragma once
// The guild window: floating dialog 14 of the game view. It shows the guild
// navigation page for a player in a guild, else the incoming invitations,
// once the guild client has the roster; it owns the guild transactions while
// it lives. GuildContext keeps the view state between its instances, from the
// game UI context's creation to its destruction (gmsubcontext.h).

#include "engine/frame/frame.h"

#include <cstdint>

struct GuildContext {
    int32_t  lastPage;           // the navigation page chosen last (0-3)
    uint32_t allianceCollapsed;  // bit n: alliance category n collapsed
    uint32_t memberCollapsed;    // bit n: the members of rank n collapsed
};

// Asserts that the context exists.
GuildContext * GuildContextGet ();

int GuildProc (const FrameMsgHdr & hdr, void * msg, void * reply);
