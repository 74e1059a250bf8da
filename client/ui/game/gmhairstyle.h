#pragma once
// The hair style window's rules on packed appearance words.

#include <cstdint>

// The hair colour pickers show some hair styles as another one whose hair
// shows its colour better: a style of the table for the appearance's
// profession and sex is replaced in slot 2.
void     HairStyleColorIconStyle (uint32_t * appearance);
// A chosen value against the highest allowed: one past it wraps to 0, any
// larger value (-1 among them) is the highest.
uint32_t HairStyleLimit (uint32_t value, uint32_t max);
