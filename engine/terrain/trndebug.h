#pragma once
// Fences over chunk borders and middle lines, shown while the terrain's
// debug display is on.

#include "engine/terrain/terrain.h"
#include "engine/terrain/trnchunk.h"

constexpr uint32_t TRN_FENCE_BORDER_COLOR = 0x6000FF00;
constexpr uint32_t TRN_FENCE_MIDDLE_COLOR = 0x600F0FFF;

// Called for each drawn chunk: makes the debug model when the display is on
// and there is none, closes it when the display is off.
void TrnChunkUpdateDebug (TrnChunk * chunk, const TerrainRecord * terrain);
