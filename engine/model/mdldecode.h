#pragma once
// The value coders of downloaded (compressed) model files. Every decoder
// reads untrusted bytes: it checks its bounds and reports bad data as a
// failure instead of asserting.

#include <cstdint>

// Decodes count delta-delta coded u32 values at *out, advancing both
// cursors; 1, or 0 when the bytes run out or the values go backwards.
int ExpandUnsignedDeltaDeltaVLEToDword (uint32_t ** out, const uint8_t ** in, const uint8_t * end, unsigned count);

// Decodes one signed delta coded word against base; 1 or 0.
int ExpandSignedDeltaVLEToWord (const uint8_t ** in, const uint8_t * end, uint16_t * out, uint16_t base);

// A packed unit vector {u16 x, u16 y with the sign of z in bit 15}; false
// when the decoded vector is too far from unit length.
bool ModelDecodeUnitVector (const uint8_t packed[4], float out[3]);

// count rotation keys of three signed delta coded angle words each, as unit
// quaternions (x, y, z, w) with continuous signs; false on bad data.
bool ModelDecodeRotations (const uint8_t ** in, const uint8_t * end, unsigned count, float (*quats)[4]);

// The texture coordinates of a geoset: the run table of integer parts, then
// count pairs of u16 fractions, as count (u, v) pairs. False when the bytes
// or the runs run out.
bool ModelDecodeTexCoords (const uint8_t ** in, const uint8_t * end, unsigned count, float (*uv)[2]);
