#pragma once
// The weekly rotations: each week of the clock shows one value of a list,
// the weeks counted from minute CONST_ROTATION_START_MINUTE (2001-06-04 15:00
// UTC).

#include <cstdint>

constexpr unsigned CONST_ROTATION_START_MINUTE = 222660;

// The current week's value of rotation A (nine values) and B (six).
uint32_t ConstWeeklyRotationA ();
uint32_t ConstWeeklyRotationB ();
