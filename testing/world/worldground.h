#pragma once
// The ground's tile textures of the local world's map, in the form a
// terrain reads: a "KTTX" file of one 256 x 256 DXT3 level, opaque, in
// squares of two colours (RGB 565); the client builds the rest on its first
// load.

#include <cstdint>
#include <vector>

// The grass and the earth that content/map.txt names for its ground.
constexpr uint16_t WORLD_GROUND_GRASS[2] = { 0x5468, 0x4386 };
constexpr uint16_t WORLD_GROUND_EARTH[2] = { 0xA44A, 0x8348 };

std::vector<uint8_t> WorldGroundTexture (const uint16_t colors[2]);
