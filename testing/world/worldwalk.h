#pragma once
// The world's own walks over the map's path maps: the content tool keeps the
// path chunk that the map's bloat built (the props' outlines cut out of the
// ground), and the world walks its agents over it as its clients' path maps
// have them walk, so that no track of the world's goes through a wall.
// Without the chunk every walk is a straight line. One caller at a time.

#include "base/rtl/math.h"
#include "base/rtl/file.h"

#include <vector>

// False, with a line in the log, when the content has no path chunk that
// imports.
bool                  WorldWalkLoad (HArchive content);
// The corners of a walk from one point to another and its end: the goal, or
// where a wall cuts the straight line toward it when no route reaches it.
std::vector<MathVec2> WorldWalkRoute (const MathVec2 & from, const MathVec2 & to);
// The points of a walk along a displacement that slides along the walls it
// meets; none when it cannot start from there.
std::vector<MathVec2> WorldWalkAlong (const MathVec2 & from, const MathVec2 & along);
// On the map's path map, or within its grace of a wall.
bool                  WorldWalkOnMap (const MathVec2 & at);
