#pragma once
// What the help guide's files share.

#include "client/ui/game/gmhelpguide.h"

#include <cstdint>

constexpr unsigned HELP_GUIDE_TEXT_MISSION = 70139;  // map name (coded 10), kind (coded 11)

// The text naming what kind of place a map is, as an outpost (missionMap 0)
// or as a game map (1); text 3, logged, for a map type that has none there.
unsigned HelpGuideMissionKindTextId (uint32_t missionId, uint32_t missionMap);
