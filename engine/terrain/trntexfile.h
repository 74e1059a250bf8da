#pragma once
// The terrain texture file: a 256 x 256 DXT3 texture with its mips, then a
// tagged-chunk container of type 7 holding the low-resolution tile cut into
// its 16 blend cells (chunk 1) and the texture's mean colour (chunk 2), then
// a 12-byte trailer that finds the container.

#include <cstdint>

#include "base/services/riff.h"
#include "engine/gr/img/img.h"

constexpr unsigned TRN_TEX_RIFF_TYPE      = 7;
constexpr uint32_t TRN_TEX_CHUNK_IMAGE    = 1;
constexpr uint32_t TRN_TEX_CHUNK_COLOR    = 2;
constexpr unsigned HTILE_TEXEL_CX         = 256;
constexpr unsigned HTILE_TEXEL_CY         = 256;
constexpr unsigned LTILE_TEXEL_CX         = 128;
constexpr unsigned LTILE_TEXEL_CY         = 128;
constexpr unsigned LTILE_LEVELS           = 4;
// The trailer's tag: "KTTX" with its first letter in the high byte.
constexpr uint32_t TRN_TEX_TRAILER_TAG    = 0x4B545458;
constexpr unsigned TRN_TEX_TRAILER_BYTES  = 12;

// The blend cells: cell c serves the cell corners whose bits are set in c
// (bit 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right). Each is cut
// from the quadrants of the texture's 64 x 64 level: O0 top-left, O1
// top-right, O2 bottom-left, O3 bottom-right, R0..R3 the same turned by 180
// degrees; a second quadrant is blended over the first.
constexpr unsigned TRN_CELLS = 16;
enum : uint8_t {
    TRN_QUAD_O0, TRN_QUAD_O1, TRN_QUAD_O2, TRN_QUAD_O3, TRN_QUAD_R0, TRN_QUAD_R1, TRN_QUAD_R2, TRN_QUAD_R3,
    TRN_QUAD_NONE,
};
struct TrnCellQuads {
    uint8_t first;
    uint8_t second;
};
extern const TrnCellQuads g_trnCellQuads[TRN_CELLS];

// chain: a 256 x 256 DXT3 texture with its full mip chain.
void TrnTexFileWriteImage (HRiff riff, ImgLevelChain chain);
void TrnTexFileWriteColor (HRiff riff, ImgLevelChain chain);
