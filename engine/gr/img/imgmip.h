#pragma once
// Mip-level generation: each missing level of a chain is made from the one
// before by halving width and height (each not below 1). Every format that
// can be shrunk has one registered shrinker; block formats are decoded,
// averaged and encoded again block by block.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"

// The shrinker of one format. New dims are those of the destination level;
// the source level is twice as large along the halved side(s). A pitch of 0
// means tightly packed rows of the level's own width.
class ImgShrinkReg : public GrConverterReg {
public:
    // Both sides halve: 2x2 source pixels make one.
    virtual void ShrinkBoth (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                             unsigned sourcePitch) const = 0;
    // Only the width halves.
    virtual void ShrinkX (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                          unsigned sourcePitch) const = 0;
    // Only the height halves; the width is 1.
    virtual void ShrinkY (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                          unsigned sourcePitch) const = 0;

protected:
    explicit ImgShrinkReg (int format);
};

// Makes levels levelsProvided .. levelsRequested - 1 of the chain, each from
// the one before. levels[0 .. levelsRequested - 1] point to storage of each
// level's size; dims is level 0's and must halve evenly down to the last
// level; pitches may be null. Paletted formats, R 32F, VU 88 and DXTN cannot
// be shrunk.
void ImgMipGenerate (uint8_t * const levels[], int format, Coord2u dims, const unsigned pitches[],
                     unsigned levelsProvided, unsigned levelsRequested);
