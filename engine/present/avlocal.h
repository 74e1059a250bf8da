#pragma once
// Shared by the views' stand-in files: the item drops and the map windows' answers.

#include <cstdint>

#include "base/rtl/math.h"

// The item leaves its dropper's hands.
void AvStandInDropItem (unsigned agent, unsigned dropper);

// What the stand-in's views answer for the map windows: a view's position
// and the enumeration filter it matches exactly (0 matches none).
void AvStandInSetPosition (unsigned agent, const MathVec3 & position);
void AvStandInSetEnumFilter (unsigned agent, uint32_t filter);
