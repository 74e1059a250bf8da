#pragma once
// The terrain data format shared by the import and the bloat: signature,
// tags, field sizes and the step runner.

#include <cstdint>

#include "engine/map/services/msprogress.h"
#include "engine/terrain/trntypes.h"

constexpr uint32_t TRN_DATA_SIGNATURE = 0x87821134;
constexpr uint32_t TRN_DATA_VERSION   = 17;

enum : unsigned {
    TRN_TAG_HEADER     = 0,
    TRN_TAG_HEIGHTS    = 1,
    TRN_TAG_TILE_IDS   = 2,
    TRN_TAG_VARIANTS   = 3,  // also the shiny ground, after the shadows
    TRN_TAG_TILE_TYPES = 4,
    TRN_TAG_TILE_FLAGS = 5,
    TRN_TAG_SHADOWS    = 7,
    TRN_TAG_INTENSITY  = 9,
    TRN_TAG_END        = 255,
};

constexpr unsigned TRN_HEADER_BYTES       = 26;
constexpr unsigned TRN_STRIP_HEADER_BYTES = 9;
constexpr unsigned TRN_SHINY_BYTES        = 17;
constexpr unsigned TRN_DATA_STEPS         = 11;
constexpr uint64_t TRN_MAX_VERTICES       = 0x1000000;

// Each step runs inside a progress task of its cost; the first failure ends the run.
template <class Context>
bool TrnRunSteps (bool (* const steps[TRN_DATA_STEPS])(Context *), const float costs[TRN_DATA_STEPS],
                  Context * context, MapProgress * progress) {
    for (unsigned i = 0; i < TRN_DATA_STEPS; ++i) {
        MapProgressPush(progress, costs[i]);
        bool ok = steps[i](context);
        MapProgressPop(progress);
        if (!ok)
            return false;
    }
    return true;
}

// A multiple of 32 from 32 to 4096 on each axis, at most 0x1000000 vertices.
inline bool TrnDimsValid (uint64_t x, uint64_t y) {
    return x >= TRN_CHUNK_SIZE && y >= TRN_CHUNK_SIZE && x <= TRN_MAX_DIMS && y <= TRN_MAX_DIMS
        && x % TRN_CHUNK_SIZE == 0 && y % TRN_CHUNK_SIZE == 0 && x * y <= TRN_MAX_VERTICES;
}
