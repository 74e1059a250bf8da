#pragma once
// The map windows' answers of the views' stand-in.

#include <cstdint>


// What the stand-in's views answer for the map windows: the enumeration
// filter a view matches exactly (0 matches none).
void AvStandInSetEnumFilter (unsigned agent, uint32_t filter);
