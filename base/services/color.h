#pragma once
// Colour helpers over 3-byte pixels and floating-point HSL.

#include <cstdint>

// Each of the three byte channels of count pixels averaged, rounded up.
void ColorAverage (unsigned count, const uint8_t pixels[], uint8_t out[3]);
// All values in [0, 1].
void ColorHslToRgb (float h, float s, float l, float * r, float * g, float * b);
// Hue in [0, 1).
void ColorRgbToHsl (float r, float g, float b, float * h, float * s, float * l);
