#pragma once
// The map windows' answers of the views' stand-in.

#include <cstdint>

#include "base/rtl/math.h"

// What the stand-in's views answer for the map windows: a view's position
// and the enumeration filter it matches exactly (0 matches none).
void AvStandInSetPosition (unsigned agent, const MathVec3 & position);
void AvStandInSetEnumFilter (unsigned agent, uint32_t filter);
