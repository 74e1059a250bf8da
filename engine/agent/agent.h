#pragma once
// The agents of both worlds.

#include "engine/map/map.h"

// Removes every agent of both worlds. With flush the agent update runs before
// and after, so the owners hear of the removals and the agents are gone on
// return; without it the removals wait for the next delivery.
void AgentClearAll (bool flush);

// The rectangle that agents may move in: the current map's.
void AgentSetWorldRect (const MapRect & rect);

// Stops the warning that the agents' positions drift from the server's.
void AgentDisableSyncWarning ();
