// Image flips. A block level is mirrored by moving whole blocks and mirroring
// the texel fields inside each block (colour indices, explicit alpha nibbles,
// interpolated alpha codes); endpoints never change. Levels smaller than a
// block are mirrored inside their one block, over the texels they use.

#include "engine/gr/img/imgflip.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/mem.h"

#include <cstring>

ImgFlipConverter::ImgFlipConverter (unsigned flipKind, unsigned flipX, unsigned flipY)
: GrConverterReg(GR_CONVERTER_FLIP, flipKind, flipX, flipY) {
}

const ImgFlipConverter * ImgFlipConverterFind (unsigned flipKind, unsigned flipX, unsigned flipY) {
    return static_cast<const ImgFlipConverter *>(GrConverterFind(GR_CONVERTER_FLIP, flipKind, flipX, flipY));
}

namespace {

template <unsigned BYTES>
inline void SwapUnits (uint8_t * a, uint8_t * b) {
    uint8_t t[BYTES];
    std::memcpy(t, a, BYTES);
    std::memcpy(a, b, BYTES);
    std::memcpy(b, t, BYTES);
}

template <unsigned BYTES>
void ReverseRow (uint8_t * row, unsigned width) {
    for (unsigned x = 0; x < width / 2; ++x)
        SwapUnits<BYTES>(row + x * BYTES, row + (width - 1 - x) * BYTES);
}

// Only dims.x pixels of each row are touched.
template <unsigned BYTES, bool FLIP_X, bool FLIP_Y>
class FlipPixels final : public ImgFlipConverter {
public:
    FlipPixels () : ImgFlipConverter(BYTES * 8, FLIP_X, FLIP_Y) {}

    void Flip (uint8_t * bits, const Coord2u & dims, unsigned pitch) const override {
        if (!FLIP_Y) {
            for (unsigned y = 0; y < dims.y; ++y)
                ReverseRow<BYTES>(bits + size_t(y) * pitch, dims.x);
            return;
        }
        for (unsigned y = 0; y < dims.y / 2; ++y) {
            uint8_t * a = bits + size_t(y) * pitch;
            uint8_t * b = bits + size_t(dims.y - 1 - y) * pitch;
            for (unsigned x = 0; x < dims.x; ++x)
                SwapUnits<BYTES>(a + x * BYTES, b + (FLIP_X ? dims.x - 1 - x : x) * BYTES);
        }
        if (FLIP_X && (dims.y & 1))
            ReverseRow<BYTES>(bits + size_t(dims.y / 2) * pitch, dims.x);
    }
};

// Texel (x, y) of the n x m area of a block takes the field of its mirror
// image; fields outside the area stay. Fields are bits wide, texel i at
// bit bits * i.
uint64_t MirrorFields (uint64_t fields, unsigned bits, unsigned n, unsigned m, bool flipX, bool flipY) {
    uint64_t mask = (uint64_t(1) << bits) - 1;
    uint64_t out  = fields;
    for (unsigned y = 0; y < m; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            unsigned from = 4 * (flipY ? m - 1 - y : y) + (flipX ? n - 1 - x : x);
            unsigned to   = 4 * y + x;
            out = (out & ~(mask << (bits * to))) | ((fields >> (bits * from)) & mask) << (bits * to);
        }
    }
    return out;
}

// Mirrors the field bytes [offset, offset + bytes) of a block.
void MirrorPart (uint8_t * block, unsigned offset, unsigned bytes, unsigned bits, unsigned n, unsigned m,
                 bool flipX, bool flipY) {
    uint64_t fields = 0;
    std::memcpy(&fields, block + offset, bytes);
    fields = MirrorFields(fields, bits, n, m, flipX, flipY);
    std::memcpy(block + offset, &fields, bytes);
}

constexpr unsigned BlockBytes (unsigned kind) { return kind == IMG_FLIP_DXT1 || kind == IMG_FLIP_DXTA ? 8 : 16; }

void MirrorBlock (uint8_t * block, unsigned kind, unsigned n, unsigned m, bool flipX, bool flipY) {
    switch (kind) {
        case IMG_FLIP_DXT1:
            MirrorPart(block, 4, 4, 2, n, m, flipX, flipY);
            break;
        case IMG_FLIP_DXT3:
            MirrorPart(block, 0, 8, 4, n, m, flipX, flipY);
            MirrorPart(block, 12, 4, 2, n, m, flipX, flipY);
            break;
        case IMG_FLIP_DXT5:
            MirrorPart(block, 2, 6, 3, n, m, flipX, flipY);
            MirrorPart(block, 12, 4, 2, n, m, flipX, flipY);
            break;
        case IMG_FLIP_DXTA:
            MirrorPart(block, 2, 6, 3, n, m, flipX, flipY);
            break;
        default:
            ASSERT_SWITCH(kind);
    }
}

// The vertical routines need whole blocks; the horizontal one takes the
// number of blocks across from the pitch.
template <unsigned KIND, bool FLIP_X, bool FLIP_Y>
class FlipBlocks final : public ImgFlipConverter {
public:
    FlipBlocks () : ImgFlipConverter(KIND, FLIP_X, FLIP_Y) {}

    void Flip (uint8_t * bits, const Coord2u & dims, unsigned pitch) const override {
        constexpr unsigned BYTES = BlockBytes(KIND);
        if (FLIP_Y) {
            ASSERT(!(dims.x % DXT_BLOCK_CX));
            ASSERT(!(dims.y % DXT_BLOCK_CY));
        }
        unsigned across = FLIP_Y ? dims.x / DXT_BLOCK_CX : pitch / BYTES;
        unsigned down   = (dims.y + DXT_BLOCK_CY - 1) / DXT_BLOCK_CY;
        for (unsigned by = 0; by < down; ++by) {
            for (unsigned bx = 0; bx < across; ++bx) {
                unsigned mx = FLIP_X ? across - 1 - bx : bx;
                unsigned my = FLIP_Y ? down - 1 - by : by;
                unsigned here = by * across + bx, there = my * across + mx;
                if (there < here)
                    continue;  // already exchanged
                uint8_t * a = bits + size_t(by) * pitch + bx * BYTES;
                uint8_t * b = bits + size_t(my) * pitch + mx * BYTES;
                if (there != here)
                    SwapUnits<BYTES>(a, b);
                MirrorBlock(a, KIND, 4, 4, FLIP_X, FLIP_Y);
                if (there != here)
                    MirrorBlock(b, KIND, 4, 4, FLIP_X, FLIP_Y);
            }
        }
    }
};

// The horizontal-only routines first, then the others.
FlipPixels<1, true, false>  s_flip8X;
FlipPixels<2, true, false>  s_flip16X;
FlipPixels<3, true, false>  s_flip24X;
FlipPixels<4, true, false>  s_flip32X;
FlipBlocks<IMG_FLIP_DXT1, true, false> s_flipDxt1X;
FlipBlocks<IMG_FLIP_DXT3, true, false> s_flipDxt3X;
FlipBlocks<IMG_FLIP_DXT5, true, false> s_flipDxt5X;
FlipBlocks<IMG_FLIP_DXTA, true, false> s_flipDxtaX;
FlipPixels<1, false, true>  s_flip8Y;
FlipPixels<1, true, true>   s_flip8XY;
FlipPixels<2, false, true>  s_flip16Y;
FlipPixels<2, true, true>   s_flip16XY;
FlipPixels<3, false, true>  s_flip24Y;
FlipPixels<3, true, true>   s_flip24XY;
FlipPixels<4, false, true>  s_flip32Y;
FlipPixels<4, true, true>   s_flip32XY;
FlipBlocks<IMG_FLIP_DXT1, false, true> s_flipDxt1Y;
FlipBlocks<IMG_FLIP_DXT1, true, true>  s_flipDxt1XY;
FlipBlocks<IMG_FLIP_DXT3, false, true> s_flipDxt3Y;
FlipBlocks<IMG_FLIP_DXT3, true, true>  s_flipDxt3XY;
FlipBlocks<IMG_FLIP_DXT5, false, true> s_flipDxt5Y;
FlipBlocks<IMG_FLIP_DXT5, true, true>  s_flipDxt5XY;
FlipBlocks<IMG_FLIP_DXTA, false, true> s_flipDxtaY;
FlipBlocks<IMG_FLIP_DXTA, true, true>  s_flipDxtaXY;

unsigned FlipKind (int format) {
    if (!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED))
        return ImgFmtGetBitCount(format);
    switch (format) {
        case GR_FORMAT_DXT1: return IMG_FLIP_DXT1;
        case GR_FORMAT_DXT2:
        case GR_FORMAT_DXT3: return IMG_FLIP_DXT3;
        case GR_FORMAT_DXT4:
        case GR_FORMAT_DXT5:
        case GR_FORMAT_DXTL: return IMG_FLIP_DXT5;
        case GR_FORMAT_DXTA: return IMG_FLIP_DXTA;
    }
    ASSERT_SWITCH(format);
}

// A level of n x m texels (both below 4) inside its one block.
void FlipSingleBlock (uint8_t * block, unsigned kind, const Coord2u & dims, unsigned flipX, unsigned flipY) {
    ASSERT(dims.x);
    ASSERT(dims.y);
    ASSERT(dims.x < DXT_BLOCK_CX);
    ASSERT(dims.y < DXT_BLOCK_CY);
    if ((!flipX || dims.x == 1) && (!flipY || dims.y == 1))
        return;
    MirrorBlock(block, kind, dims.x, dims.y, flipX, flipY);
}

inline void HalveDims (Coord2u & dims) {
    dims.x = dims.x / 2 ? dims.x / 2 : 1;
    dims.y = dims.y / 2 ? dims.y / 2 : 1;
}

} // namespace

void ImgFlip (uint8_t * const bits[], int format, unsigned dimsX, unsigned dimsY, unsigned levels, unsigned flipX,
              unsigned flipY) {
    if (!flipX && !flipY)
        return;
    Coord2u block;
    ImgFmtGetBlockDims(&block, format);
    unsigned bitCount = ImgFmtGetBitCount(format);
    unsigned flipKind = FlipKind(format);
    const ImgFlipConverter * fullFlip = ImgFlipConverterFind(flipKind, flipX, flipY);
    ASSERT(fullFlip);

    // The block routines that mirror vertically need whole blocks both ways.
    // A level that is narrower than a block or not a whole number of blocks
    // high in the mirrored direction goes to the single-block flip or the
    // buffer, which take any level.
    Coord2u  dims  = { dimsX, dimsY };
    unsigned level = 0;
    for (; level < levels; ++level) {
        bool partialX = dims.x % block.x != 0, partialY = dims.y % block.y != 0;
        if ((flipX && partialX) || (flipY && (partialY || partialX)))
            break;
        unsigned alignedX = (dims.x + block.x - 1) & ~(block.x - 1);
        fullFlip->Flip(bits[level], dims, alignedX * bitCount * block.y / 8);
        HalveDims(dims);
    }
    for (; level < levels && dims.x < DXT_BLOCK_CX && dims.y < DXT_BLOCK_CY; ++level) {
        FlipSingleBlock(bits[level], flipKind, dims, flipX, flipY);
        HalveDims(dims);
    }
    if (level == levels)
        return;

    // One buffer, sized for the largest remaining level, serves them all.
    uint8_t * buffer = static_cast<uint8_t *>(MEM_ALLOC(size_t(dims.x) * dims.y * 4));
    const ImgFlipConverter * bufferedFlip = ImgFlipConverterFind(32, flipX, flipY);
    ASSERT(bufferedFlip);
    for (; level < levels; ++level) {
        uint8_t * const       bufferBits[1] = { buffer };
        const uint8_t * const bufferSource[1] = { buffer };
        const uint8_t * const levelSource[1] = { bits[level] };
        ImgBltLevels(bufferBits, nullptr, GR_FORMAT_ARGB_8888, nullptr, levelSource, nullptr, format, nullptr, dims,
                     1, 0, nullptr);
        bufferedFlip->Flip(buffer, dims, dims.x * 4);
        ImgBltLevels(&bits[level], nullptr, format, nullptr, bufferSource, nullptr, GR_FORMAT_ARGB_8888, nullptr,
                     dims, 1, 0, nullptr);
        HalveDims(dims);
    }
    MemFree(buffer);
}

GR_CONVERTER_ANCHOR(ImgFlip);
