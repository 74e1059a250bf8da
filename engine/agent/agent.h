#pragma once
// The agents of both worlds. Stand-in until the agent module is built: calls
// are recorded in the stand-in call log.

// With flush the agent update runs before and after.
void AgentClearAll (bool flush);

#include "engine/map/map.h"

// The rectangle that agents may move in: the current map's.
void AgentSetWorldRect (const MapRect & rect);
