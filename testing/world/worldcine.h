#pragma once
// The marked spot of the local world's map: a map marker every player sees,
// and a short cinematic (a script of the client's own format) that plays for
// a player whose agent steps onto it. The world starts it with the script,
// its begin and its scene, and ends it once the scene has run.

#include "testing/world/worldroom.h"

#include <cstdint>
#include <vector>

// Where the spot lies, and how near an agent comes to stand on it.
constexpr float WORLD_CINE_SPOT_X      = -800.0f;
constexpr float WORLD_CINE_SPOT_Y      = -300.0f;
constexpr float WORLD_CINE_SPOT_RADIUS = 60.0f;
// The scene's length; the world ends the cinematic this long after its start.
constexpr uint32_t WORLD_CINE_SCENE_MS = 3000;

// The spot's map marker, for a client entering the map.
WorldRoomOut WorldCineMarkerOut ();
// The player's agent stands at (x, y) at the world's time now: the messages
// of its cinematic for its client (a start when it has just stepped onto the
// spot, the end once the scene has run), none otherwise.
std::vector<WorldRoomOut> WorldCineStep (uint32_t player, float x, float y, uint32_t now);
// Each cinematic from now on binds count characters before it begins, a
// batch a step (a hostile world's flood).
void WorldCineSetBindings (unsigned count);
// The player left the map: a cinematic it was shown is over.
void WorldCineForget (uint32_t player);
