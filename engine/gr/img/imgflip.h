#pragma once
// Mirroring every level of a chain in place: horizontally, vertically or both
// (a rotation by 180 degrees). Block levels are flipped by moving blocks and
// permuting their index fields, without decoding.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"

// The memory layout a flip routine moves: bits per pixel (8, 16, 24, 32) for
// formats without blocks, else one of these block layouts.
enum : unsigned {
    IMG_FLIP_DXT1 = 0,  // colour part alone
    IMG_FLIP_DXT3 = 1,  // explicit alpha part, colour part (DXT2, DXT3)
    IMG_FLIP_DXT5 = 2,  // interpolated alpha part, colour part (DXT4, DXT5, DXTL)
    IMG_FLIP_DXTA = 3,  // interpolated alpha part alone
};

// A flip routine. bits is the level's first row; pitch is bytes per row of
// pixels, or per row of blocks for block layouts.
class ImgFlipConverter : public GrConverterReg {
public:
    virtual void Flip (uint8_t * bits, const Coord2u & dims, unsigned pitch) const = 0;

protected:
    ImgFlipConverter (unsigned flipKind, unsigned flipX, unsigned flipY);
};

// The routine registered under {flipKind, flipX, flipY}, or null.
const ImgFlipConverter * ImgFlipConverterFind (unsigned flipKind, unsigned flipX, unsigned flipY);

// Flips levels levels of the chain whose level 0 is dimsX x dimsY; flipX
// mirrors left to right, flipY top to bottom. Levels that the block routines
// cannot take are decoded into ARGB 8888, flipped and encoded again, which
// may change them by more than the mirroring. DXTN cannot be flipped.
void ImgFlip (uint8_t * const bits[], int format, unsigned dimsX, unsigned dimsY, unsigned levels, unsigned flipX,
              unsigned flipY);
