#pragma once
// The sky's built-in programs and material blobs (data/skyprog.txt and
// data/skykmat.txt, assembled at build time).

#include "engine/map/mapbuiltin.h"

// Pixel programs: first dome with one and two layers, second dome with one
// and two layers. Vertex programs: second dome, first dome.
enum : unsigned { SKY_PS_DOME_ONE, SKY_PS_DOME_TWO, SKY_PS_SECOND_ONE, SKY_PS_SECOND_TWO, SKY_PIXEL_PROGRAMS };
enum : unsigned { SKY_VS_SECOND, SKY_VS_DOME, SKY_VERTEX_PROGRAMS };
// Blobs in the same order as the pixel programs.
enum : unsigned { SKY_BLOBS = 4 };

constexpr unsigned SKY_PROGRAM_CONSTANT_COUNT = 8;
extern const char * const SKY_PROGRAM_CONSTANTS[SKY_PROGRAM_CONSTANT_COUNT];

MapBuiltinCode SkyPixelProgram (unsigned index);
MapBuiltinCode SkyVertexProgram (unsigned index);
MapBuiltinBlob SkyBlob (unsigned index);
