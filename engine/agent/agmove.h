#pragma once
// Agents: movement, rotation and facing commands. Stand-in until the agent
// module is built: every call is recorded in the stand-in call log.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/map/map.h"

// speed in [0.01, 1.0].
void AgentMoveToPoint (unsigned agent, const MapPoint & point, float speed, unsigned facing, uint32_t token);
void AgentStopMove (unsigned agent, uint32_t token);
// angle in [-pi, pi] or +-infinity; rate in radians per second.
void AgentRotateTo (unsigned agent, float angle, float rate, uint32_t token);
void AgentStopRotate (unsigned agent, uint32_t token);
// facing 0..15.
void AgentSetFacing (unsigned agent, const MathVec2 & dir, unsigned facing);
void AgentClearTrackHistory (unsigned agent);
void AgentResyncAll ();
