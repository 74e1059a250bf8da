#pragma once
// The water's built-in programs and material blob (data/waterprog.txt and
// data/waterkmat.txt, assembled at build time).

#include "engine/map/mapbuiltin.h"

// Pixel programs: the surface, technique 4's specular pass; the vertex
// programs of the same passes.
enum : unsigned { WATER_PROGRAM_SURFACE, WATER_PROGRAM_SPECULAR, WATER_PROGRAMS };

// The vertex programs' constants; the pixel programs carry their own.
constexpr unsigned WATER_PROGRAM_CONSTANT_COUNT = 25;
extern const char * const WATER_PROGRAM_CONSTANTS[WATER_PROGRAM_CONSTANT_COUNT];

MapBuiltinCode WaterPixelProgram (unsigned index);
MapBuiltinCode WaterVertexProgram (unsigned index);
// Techniques 3 and 4 without pixel programs: perturbation, reflection
// target, fresnel and base texture.
MapBuiltinBlob WaterBlob ();
