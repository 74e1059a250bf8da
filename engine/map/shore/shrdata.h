#pragma once
// The map's shore lines and what is built from them without a device: the
// Shore block's import, the strip of one chain within one cell, the wave
// of the strips' two copies, their colour and the window of cells kept
// around the viewer.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

constexpr uint32_t SHORE_SIGNATURE = 0x53484f52;
constexpr uint32_t SHORE_VERSION   = 3;
constexpr float    SHORE_CELL      = 3072.0f;
constexpr unsigned SHORE_GRID_DIMS = 11;

struct ShoreChain {
    float             waveFrequency;
    float             x0, y0, x1, y1;  // the points' bounds
    float             level;
    uint32_t          loop;
    float             opacity;
    uint32_t          texWidth  = 0;   // 0 until first asked
    uint32_t          texHeight = 0;
    wchar_t *         m_texture = nullptr;
    TArray<MathVec2>  points{ 8 };

    ~ShoreChain ();
};

// Appends the chains of a Shore block; deps are the chunk's names one after
// another, ended by an empty one. False (logged) for a block that is cut short, has
// another signature or version, an opacity outside [0, 1], a chain of fewer
// than two points or a texture index beyond the names; the chains read so
// far are left in chains for the caller to free.
bool ShoreImportChains (unsigned bytes, const void * data, const wchar_t deps[], TArray<ShoreChain *> * chains);

// The strip vertex: position, Argb colour, uv (vertex format 0x109).
struct ShoreVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};

// The strip of the chain's segments that start within the cell rect, for a
// texture of that size; nothing when none does.
void ShoreBuildStrip (const MathRect & cell, const ShoreChain & chain, uint32_t texWidth, uint32_t texHeight,
                      TArray<ShoreVertex> * vertices, TArray<uint16_t> * indexes);

// One copy's wave at phase p (0 to 1): its alpha byte and v offset.
void ShoreWave (float phase, unsigned * alpha, float * vOffset);
// The phases of a cell's model and clone at a time for a wave period (0:
// no wave).
void ShorePhases (float time, float period, float * modelPhase, float * clonePhase);

// The strips' colour bytes (blue, green, red) from the light: colour 1
// weighed by the light direction's z, colour 2 always added; each byte
// clamped to [0, 255].
void ShoreLightColor (const MathVec3 & direction, const uint8_t color1[3], float scale1, const uint8_t color2[3],
                      float scale2, uint8_t out[3]);

struct ShoreCellRect {
    int32_t x0, y0, x1, y1;
    bool operator== (const ShoreCellRect & other) const = default;
};

// The viewer point clamped to the map rect.
MathVec2      ShoreClampEye (const MathRect & map, const MathVec2 & eye);
// The cell of a clamped point, columns from the map's x0, rows from its y0.
void          ShoreViewerCell (const MathRect & map, const MathVec2 & eye, int32_t * cx, int32_t * cy);
// The cells built around a viewer cell: five each way, within the map.
ShoreCellRect ShoreActiveRect (int32_t cx, int32_t cy, int32_t columns, int32_t rows);
