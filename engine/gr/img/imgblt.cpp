// The blit entry points. ImgBlt converts the interior of whole blocks of every
// level straight from the source level, which keeps block formats exact and
// avoids recompressing; what cannot be converted that way (the partial blocks
// along the border, and every level after the two chains' origins stop lying
// on whole blocks of both) is rebuilt by shrinking the destination's level
// above. The origins are tracked per level as whole blocks plus the exact
// fraction of a block that the halving has dropped.

#include "engine/gr/img/imgbltlocal.h"
#include "engine/gr/img/imgmip.h"
#include "base/rtl/mem.h"

ImgBltConverter::ImgBltConverter (int destFormat, int sourceFormat, unsigned bltFlags)
: GrConverterReg(GR_CONVERTER_BLT, unsigned(destFormat), unsigned(sourceFormat), bltFlags) {
}

const ImgBltConverter * ImgBltConverterFind (int destFormat, int sourceFormat, unsigned bltFlags) {
    return static_cast<const ImgBltConverter *>(
        GrConverterFind(GR_CONVERTER_BLT, unsigned(destFormat), unsigned(sourceFormat), bltFlags));
}

void ImgBltFindConverter (int destFormat, int sourceFormat, unsigned bltFlags, bool palettesEqual,
                          const ImgBltConverter ** passOne, const ImgBltConverter ** passTwo) {
    *passTwo = nullptr;
    // A same-format copy between two different palettes would keep indices
    // that mean other colours, so such a conversion goes through colours.
    if (destFormat != sourceFormat || palettesEqual || (bltFlags & GR_BLT_BLEND)) {
        *passOne = ImgBltConverterFind(destFormat, sourceFormat, bltFlags);
        if (*passOne)
            return;
    }
    *passOne = ImgBltConverterFind(GR_FORMAT_ARGB_8888, sourceFormat, 0);
    *passTwo = ImgBltConverterFind(destFormat, GR_FORMAT_ARGB_8888, bltFlags);
    ASSERT(*passOne);
    ASSERT(*passTwo);
}

namespace {

unsigned AlignUp (unsigned value, unsigned multiple) {
    ASSERT(multiple);
    IMG_ASSERT_TEXT(ImgIsPow2(multiple), "MathIsPow2(multiple)");
    return (value + multiple - 1) & ~(multiple - 1);
}

struct BlockGeometry {
    Coord2u  dims;
    unsigned logX;
    unsigned logY;
    unsigned maskX;
    unsigned maskY;
    unsigned bytes;
};

BlockGeometry GetBlockGeometry (int format) {
    BlockGeometry g;
    ImgFmtGetBlockDims(&g.dims, format);
    g.logX  = ImgHighBitPos(g.dims.x);
    g.logY  = ImgHighBitPos(g.dims.y);
    g.maskX = g.dims.x - 1;
    g.maskY = g.dims.y - 1;
    g.bytes = ImgFmtGetBitCount(format) * g.dims.x * g.dims.y / 8;
    return g;
}

// Non-paletted formats take no palette; paletted ones must have one.
const uint32_t * CheckPalette (int format, const uint32_t * palette, bool isDest) {
    if (!(ImgFmtClassify(format) & IMG_FMT_PALETTED))
        return nullptr;
    if (isDest)
        IMG_ASSERT_TEXT(palette, "destPalette");
    else
        IMG_ASSERT_TEXT(palette, "sourcePalette");
    return palette;
}

// The buffers of one call, released when it returns.
struct BltCall {
    const ImgBltConverter * passOne = nullptr;
    const ImgBltConverter * passTwo = nullptr;
    uint8_t *               scratch = nullptr;
    uint8_t *               inverse = nullptr;
    unsigned                destPitches[MAX_LEVEL_COUNT];
    unsigned                sourcePitches[MAX_LEVEL_COUNT];

    ~BltCall () {
        if (inverse)
            ImgPaletteFreeInverse(inverse);
        MemFree(scratch);
    }

    void Convert (uint8_t * dest, const uint32_t * destPalette, unsigned destPitch, const uint8_t * source,
                  const uint32_t * sourcePalette, unsigned sourcePitch, const Coord2u & dims) const {
        if (!passTwo) {
            passOne->Blt(dest, destPalette, inverse, destPitch, source, sourcePalette, sourcePitch, dims);
            return;
        }
        passOne->Blt(scratch, nullptr, nullptr, dims.x * 4, source, sourcePalette, sourcePitch, dims);
        passTwo->Blt(dest, destPalette, inverse, destPitch, scratch, nullptr, dims.x * 4, dims);
    }
};

// A block coordinate and the exact part of a block {num / den} that halving
// has dropped from it.
struct Origin {
    unsigned block;
    unsigned num = 0;
    unsigned den = 1;

    unsigned Start () const { return block + (num ? 1 : 0); }
    unsigned Gap () const { return num ? den - num : 0; }
    void Halve () {
        if (block & 1) {
            num += den;
            den *= 2;
        }
        else if (num)
            den *= 2;
        block /= 2;
    }
};

// Where the side with the smaller blocks starts so that it meets the first
// whole block of the other side.
void MatchStarts (unsigned * destStart, const Origin & dest, unsigned destLog, unsigned * sourceStart,
                  const Origin & source, unsigned sourceLog) {
    unsigned den = source.den * dest.den;
    if (sourceLog < destLog)
        *sourceStart += (((dest.Gap() * source.den) << (destLog - sourceLog)) - source.Gap() * dest.den) / den;
    else if (destLog < sourceLog)
        *destStart += (((source.Gap() * dest.den) << (sourceLog - destLog)) - dest.Gap() * source.den) / den;
}

} // namespace

void ImgCalcLevelPitches (int format, unsigned width, unsigned levels, unsigned pitches[]) {
    Coord2u  block;
    ImgFmtGetBlockDims(&block, format);
    unsigned bitCount = ImgFmtGetBitCount(format);
    for (unsigned level = 0; level < levels; ++level) {
        pitches[level] = AlignUp(width, block.x) * block.y * bitCount / 8;
        width = width / 2 ? width / 2 : 1;
    }
}

void ImgBltGenerateRect (uint8_t * const destBits[], int destFormat, Coord2u destDims, const unsigned destPitches[],
                         Coord2u destBlockDims, unsigned destBlockBytes, const ImgRect & rect, unsigned level) {
    IMG_ASSERT_TEXT(ImgIsPow2(destDims.x), "MathIsPow2(destDims.x)");
    IMG_ASSERT_TEXT(ImgIsPow2(destDims.y), "MathIsPow2(destDims.y)");
    ASSERT(rect.x1 > rect.x0);
    ASSERT(rect.y1 > rect.y0);
    ASSERT(level);

    uint8_t * levels[2] = {
        destBits[level - 1] + 2 * (size_t(rect.y0) * destPitches[level - 1] + size_t(rect.x0) * destBlockBytes),
        destBits[level] + size_t(rect.y0) * destPitches[level] + size_t(rect.x0) * destBlockBytes,
    };
    // The area of level - 1, cut to that level's size.
    Coord2u area = { (rect.x1 - rect.x0) * destBlockDims.x * 2, (rect.y1 - rect.y0) * destBlockDims.y * 2 };
    if (destDims.x < uint64_t(area.x) << (level - 1))
        area.x = destDims.x >> (level - 1) ? destDims.x >> (level - 1) : 1;
    if (destDims.y < uint64_t(area.y) << (level - 1))
        area.y = destDims.y >> (level - 1) ? destDims.y >> (level - 1) : 1;
    const unsigned pitches[2] = { destPitches[level - 1], destPitches[level] };
    ImgMipGenerate(levels, destFormat, area, pitches, 1, 2);
}

void ImgBltLevels (uint8_t * const destBits[], const uint32_t * destPalette, int destFormat,
                   const unsigned destPitches[], const uint8_t * const sourceBits[],
                   const uint32_t * sourcePalette, int sourceFormat, const unsigned sourcePitches[],
                   Coord2u dims, unsigned levels, unsigned bltFlags, unsigned * passCount) {
    destPalette   = CheckPalette(destFormat, destPalette, true);
    sourcePalette = CheckPalette(sourceFormat, sourcePalette, false);
    ASSERT(levels < MAX_LEVEL_COUNT);

    BltCall call;
    if (!destPitches) {
        ImgCalcLevelPitches(destFormat, dims.x, levels, call.destPitches);
        destPitches = call.destPitches;
    }
    if (!sourcePitches) {
        ImgCalcLevelPitches(sourceFormat, dims.x, levels, call.sourcePitches);
        sourcePitches = call.sourcePitches;
    }
    ImgBltFindConverter(destFormat, sourceFormat, bltFlags, destPalette == sourcePalette, &call.passOne,
                        &call.passTwo);
    size_t scratchBytes = size_t(dims.x) * dims.y * 4;
    if (call.passTwo && scratchBytes)
        call.scratch = static_cast<uint8_t *>(MEM_ALLOC(scratchBytes));
    if (destPalette)
        call.inverse = ImgPaletteBuildInverse(destPalette);

    for (unsigned level = 0; level < levels; ++level) {
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        call.Convert(destBits[level], destPalette, destPitches[level], sourceBits[level], sourcePalette,
                     sourcePitches[level], dims);
        dims.x = dims.x / 2 ? dims.x / 2 : 1;
        dims.y = dims.y / 2 ? dims.y / 2 : 1;
    }
    if (passCount)
        *passCount = call.passTwo ? 2 : 1;
}

void ImgBlt (uint8_t * const destBits[], const uint32_t * destPalette, int destFormat, Coord2u destPos,
             Coord2u destDims, const unsigned destPitches[], const uint8_t * const sourceBits[],
             const uint32_t * sourcePalette, int sourceFormat, ImgRect sourceRect, Coord2u sourceDims,
             const unsigned sourcePitches[], unsigned levels, unsigned bltFlags, unsigned * passCount) {
    destPalette   = CheckPalette(destFormat, destPalette, true);
    sourcePalette = CheckPalette(sourceFormat, sourcePalette, false);

    IMG_ASSERT_TEXT(ImgIsPow2(destDims.x), "MathIsPow2(destDims.x)");
    IMG_ASSERT_TEXT(ImgIsPow2(destDims.y), "MathIsPow2(destDims.y)");
    IMG_ASSERT_TEXT(ImgIsPow2(sourceDims.x), "MathIsPow2(sourceDims.x)");
    IMG_ASSERT_TEXT(ImgIsPow2(sourceDims.y), "MathIsPow2(sourceDims.y)");
    ASSERT(destPos.x <= destDims.x);
    ASSERT(destPos.y <= destDims.y);
    ASSERT(sourceRect.x0 <= sourceDims.x);
    ASSERT(sourceRect.y0 <= sourceDims.y);
    ASSERT(sourceRect.x1 >= sourceRect.x0);
    ASSERT(sourceRect.y1 >= sourceRect.y0);
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || !(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA));
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || (ImgFmtClassify(destFormat) & IMG_FMT_COLOR));
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA) || (ImgFmtClassify(destFormat) & IMG_FMT_ALPHA));

    BlockGeometry dg = GetBlockGeometry(destFormat);
    BlockGeometry sg = GetBlockGeometry(sourceFormat);
    unsigned destBlockMaskX = dg.maskX, destBlockMaskY = dg.maskY;
    unsigned sourceBlockMaskX = sg.maskX, sourceBlockMaskY = sg.maskY;
    ASSERT(!(destDims.x & destBlockMaskX));
    ASSERT(!(destDims.y & destBlockMaskY));
    ASSERT(!(sourceDims.x & sourceBlockMaskX));
    ASSERT(!(sourceDims.y & sourceBlockMaskY));

    unsigned w = sourceRect.x1 - sourceRect.x0, h = sourceRect.y1 - sourceRect.y0;
    if (w > destDims.x - destPos.x)
        w = destDims.x - destPos.x;
    if (h > destDims.y - destPos.y)
        h = destDims.y - destPos.y;
    ImgRect destRect = { destPos.x, destPos.y, destPos.x + w, destPos.y + h };

    ASSERT(levels);
    ASSERT(!(destRect.x0 & destBlockMaskX));
    ASSERT(!(destRect.y0 & destBlockMaskY));
    ASSERT(!(destRect.x1 & destBlockMaskX));
    ASSERT(!(destRect.y1 & destBlockMaskY));
    ASSERT(!(sourceRect.x0 & sourceBlockMaskX));
    ASSERT(!(sourceRect.y0 & sourceBlockMaskY));
    ASSERT(!(sourceRect.x1 & sourceBlockMaskX));
    ASSERT(!(sourceRect.y1 & sourceBlockMaskY));

    BltCall call;
    ImgBltFindConverter(destFormat, sourceFormat, bltFlags, destPalette == sourcePalette, &call.passOne,
                        &call.passTwo);
    size_t scratchBytes = size_t(w) * h * 4;
    if (call.passTwo && scratchBytes)
        call.scratch = static_cast<uint8_t *>(MEM_ALLOC(scratchBytes));
    ASSERT(levels < MAX_LEVEL_COUNT);
    if (!destPitches) {
        ImgCalcLevelPitches(destFormat, destDims.x, levels, call.destPitches);
        destPitches = call.destPitches;
    }
    if (!sourcePitches) {
        ImgCalcLevelPitches(sourceFormat, sourceDims.x, levels, call.sourcePitches);
        sourcePitches = call.sourcePitches;
    }
    if (destPalette)
        call.inverse = ImgPaletteBuildInverse(destPalette);

    Origin   x0 = { destRect.x0 / dg.dims.x }, y0 = { destRect.y0 / dg.dims.y };
    Origin   sx0 = { sourceRect.x0 / sg.dims.x }, sy0 = { sourceRect.y0 / sg.dims.y };
    unsigned x1f = destRect.x1 / dg.dims.x, x1c = x1f;
    unsigned y1f = destRect.y1 / dg.dims.y, y1c = y1f;
    unsigned minBlockX = dg.dims.x < sg.dims.x ? dg.dims.x : sg.dims.x;
    unsigned minBlockY = dg.dims.y < sg.dims.y ? dg.dims.y : sg.dims.y;

    unsigned level = 0;
    for (;;) {
        unsigned xs = x0.Start(), ys = y0.Start(), sxs = sx0.Start(), sys = sy0.Start();
        MatchStarts(&xs, x0, dg.logX, &sxs, sx0, sg.logX);
        MatchStarts(&ys, y0, dg.logY, &sys, sy0, sg.logY);
        if (x1f <= xs || y1f <= ys) {
            ASSERT(level);  // no whole block to convert at all
            break;
        }
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        Coord2u dims = { (x1f - xs) * dg.dims.x, (y1f - ys) * dg.dims.y };
        call.Convert(destBits[level] + size_t(ys) * destPitches[level] + size_t(xs) * dg.bytes, destPalette,
                     destPitches[level],
                     sourceBits[level] + size_t(sys) * sourcePitches[level] + size_t(sxs) * sg.bytes,
                     sourcePalette, sourcePitches[level], dims);

        const ImgRect border[4] = {
            { x0.block, y0.block, x1c, ys },   // top
            { x0.block, y1f, x1c, y1c },       // bottom
            { x0.block, ys, xs, y1f },         // left
            { x1f, ys, x1c, y1f },             // right
        };
        const bool present[4] = { y0.block < ys, y1f < y1c, x0.block < xs && ys < y1f, x1f < x1c && ys < y1f };
        for (unsigned i = 0; i < 4; ++i) {
            if (present[i])
                ImgBltGenerateRect(destBits, destFormat, destDims, destPitches, dg.dims, dg.bytes, border[i], level);
        }

        if (++level == levels)
            break;
        x0.Halve();
        y0.Halve();
        sx0.Halve();
        sy0.Halve();
        x1f /= 2;
        y1f /= 2;
        x1c = (x1c + 1) / 2;
        y1c = (y1c + 1) / 2;
        unsigned modX = (1u << level) * minBlockX, modY = (1u << level) * minBlockY;
        bool agree = !((destPos.x - sourceRect.x0) & (modX - 1)) && !((destPos.y - sourceRect.y0) & (modY - 1));
        if (x0.block >= x1f || y0.block >= y1f || !agree)
            break;
    }

    // The remaining levels are rebuilt over the rectangle rounded outwards.
    unsigned gx0 = x0.block, gy0 = y0.block;
    for (; level < levels; ++level) {
        ImgBltGenerateRect(destBits, destFormat, destDims, destPitches, dg.dims, dg.bytes,
                           ImgRect{ gx0, gy0, x1c, y1c }, level);
        gx0 /= 2;
        gy0 /= 2;
        x1c = (x1c + 1) / 2;
        y1c = (y1c + 1) / 2;
    }
    if (passCount)
        *passCount = call.passTwo ? 2 : 1;
}
