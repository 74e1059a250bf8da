#pragma once
// The agents of both worlds. Stand-in until the agent module is built: calls
// are recorded in the stand-in call log.

#include "engine/map/map.h"

// With flush the agent update runs before and after.
void AgentClearAll (bool flush);

// The rectangle that agents may move in: the current map's.
void AgentSetWorldRect (const MapRect & rect);

// Stops the warning that the agents' positions drift from the server's.
void AgentDisableSyncWarning ();
