#pragma once
// The agents' two worlds: the sync world as the server describes it and the
// client world as the player sees it.

#include "engine/agent/agmap.h"
#include "engine/map/map.h"

enum : unsigned {
    WORLD_SYNC   = 0,
    WORLD_CLIENT = 1,
    AGENT_WORLDS       = 2,
};

// The map rect widened on every side: every agent's point lies in it.
const MapRect & AgentGetWorldDims ();
AgentGrid &     AgentWorldGrid (unsigned world);
