#pragma once
// The player's moves, on the client world's twin of an agent that must exist.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/map/map.h"

// speed in [0.01, 1.0] of the agent's maximum; facing 0..15 turns the agent
// as each segment starts; the token comes back with the notification that
// ends the move.
void AgentMoveToPoint (unsigned agent, const MapPoint & point, float speed, unsigned facing, uint32_t token);
void AgentStopMove (unsigned agent, uint32_t token);
// angle in [-pi, pi], or +-infinity for a turn without end; rate in radians
// per second, > 0.
void AgentRotateTo (unsigned agent, float angle, float rate, uint32_t token);
void AgentStopRotate (unsigned agent, uint32_t token);
// Turns the agent at once: dir changed by the facing code 0..15.
void AgentSetFacing (unsigned agent, const MathVec2 & dir, unsigned facing);
// The agent's moves are no longer predicted: it follows the server again.
void AgentClearTrackHistory (unsigned agent);
// Sets every client twin from its sync twin; no agent stays predicted.
void AgentResyncAll ();
