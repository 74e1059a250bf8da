#pragma once
// Conversion of pixels between level chains of any two pixel formats. The
// entry points never touch a pixel: they look up the blit routine registered
// under (destination format, source format, blit flags) and, when there is
// none, chain two routines through ARGB 8888 in a scratch buffer. Routines
// register themselves before main (imgreg.h), so the table is only read.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"

enum : unsigned {
    GR_BLT_BLEND               = 0x1,  // the source is composed over the destination by its alpha
    GR_BLT_PRESERVE_DEST_ALPHA = 0x2,  // only colour is written
    GR_BLT_PRESERVE_DEST_RGB   = 0x4,  // only alpha is written
};

// x1 and y1 exclusive.
struct ImgRect {
    unsigned x0;
    unsigned y0;
    unsigned x1;
    unsigned y1;
};

// A blit routine. Pitches are bytes from one row of pixels (one row of blocks
// for block formats) to the next; dims is the area in pixels and may end
// inside a block. destPalette and inverse are given only for a paletted
// destination, sourcePalette only for a paletted source.
class ImgBltConverter : public GrConverterReg {
public:
    virtual void Blt (uint8_t * dest, const uint32_t * destPalette, const uint8_t * inverse, unsigned destPitch,
                      const uint8_t * source, const uint32_t * sourcePalette, unsigned sourcePitch,
                      const Coord2u & dims) const = 0;

    unsigned DestFormat () const   { return Key(0); }
    unsigned SourceFormat () const { return Key(1); }
    unsigned BltFlags () const     { return Key(2); }

protected:
    ImgBltConverter (int destFormat, int sourceFormat, unsigned bltFlags);
};

// The routine registered under the triple, or null.
const ImgBltConverter * ImgBltConverterFind (int destFormat, int sourceFormat, unsigned bltFlags);

// The routine(s) for a conversion: passTwo is null when one routine converts
// directly; otherwise passOne decodes into ARGB 8888 without flags and passTwo
// writes the destination with bltFlags. palettesEqual is true for two
// non-paletted formats and for the same palette object.
void ImgBltFindConverter (int destFormat, int sourceFormat, unsigned bltFlags, bool palettesEqual,
                          const ImgBltConverter ** passOne, const ImgBltConverter ** passTwo);

// pitches[0 .. levels - 1] of tightly packed levels of a chain whose level 0
// is width pixels wide.
void ImgCalcLevelPitches (int format, unsigned width, unsigned levels, unsigned pitches[]);

// Converts sourceRect (level-0 pixels) of the source chain into the destination
// chain at destPos, on levels levels (1 to MAX_LEVEL_COUNT - 1). Dims are the
// level-0 sizes, powers of two; positions and rectangle edges lie on block
// boundaries. The rectangle is clipped to the destination. Levels whose area
// no longer starts on a whole block of both chains, and the partial blocks
// along the border, are regenerated from the destination's level above.
// Missing pitch arrays mean tightly packed levels. passCount, when given,
// receives 1 for a direct routine and 2 for two passes.
void ImgBlt (uint8_t * const destBits[], const uint32_t * destPalette, int destFormat, Coord2u destPos,
             Coord2u destDims, const unsigned destPitches[], const uint8_t * const sourceBits[],
             const uint32_t * sourcePalette, int sourceFormat, ImgRect sourceRect, Coord2u sourceDims,
             const unsigned sourcePitches[], unsigned levels, unsigned bltFlags, unsigned * passCount);

// Converts levels whole levels of two chains whose level 0 is dims.
void ImgBltLevels (uint8_t * const destBits[], const uint32_t * destPalette, int destFormat,
                   const unsigned destPitches[], const uint8_t * const sourceBits[],
                   const uint32_t * sourcePalette, int sourceFormat, const unsigned sourcePitches[],
                   Coord2u dims, unsigned levels, unsigned bltFlags, unsigned * passCount);
