// Level arithmetic of image chains: how many levels, how many bytes each, and
// where each level lies in the block.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/math.h"

namespace {

uint64_t RoundToMultiple (uint64_t value, unsigned multiple) {
    ASSERT(multiple);
    IMG_ASSERT_TEXT(ImgIsPow2(multiple), "MathIsPow2(multiple)");
    return (value + multiple - 1) & ~uint64_t(multiple - 1);
}

unsigned LevelSide (unsigned side, unsigned level) {
    side = level < 32 ? side >> level : 0;
    return side ? side : 1;
}

uint64_t RoundTo4 (uint64_t bytes) {
    return (bytes + 3) & ~uint64_t(3);
}

} // namespace

unsigned ImgCalcLevelCount (Coord2u dims) {
    ASSERT(dims.x);
    ASSERT(dims.y);
    unsigned side = dims.x > dims.y ? dims.x : dims.y;
    unsigned high = MathHighBitPos(side);
    unsigned count = high + 1;
    // From 1.5 times a power of two on, halving ends on two levels of one texel.
    if (!ImgIsPow2(side) && high && ((side >> (high - 1)) & 1))
        ++count;
    return count;
}

unsigned ImgCalcLevelSize (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned level) {
    uint64_t width = RoundToMultiple(LevelSide(dims.x, level), blockSize.x);
    uint64_t height = RoundToMultiple(LevelSide(dims.y, level), blockSize.y);
    // The low 32 bits are the size; a level whose size does not fit in them
    // would be allocated small and written whole, so callers never ask.
    uint64_t rowBits = width * bitCount;
    IMG_ASSERT_TEXT(rowBits <= UINT64_MAX / height && rowBits * height / 8 <= UINT32_MAX,
                    "level size fits in 32 bits");
    return static_cast<unsigned>(rowBits * height / 8);
}

unsigned ImgCalcFormatLevelSize (int format, Coord2u dims, unsigned level) {
    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    return ImgCalcLevelSize(ImgFmtGetBitCount(format), blockSize, dims, level);
}

void ImgCalcLayout (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels,
                    unsigned levelSlots, bool withPalette, size_t * tableBytes,
                    size_t * paletteBytes, size_t * dataBytes) {
    ASSERT(levelSlots > levels);
    *tableBytes = levelSlots * IMG_LEVEL_SLOT_BYTES;
    *paletteBytes = withPalette ? IMG_PALETTE_BYTES : 0;
    uint64_t data = 0;
    for (unsigned level = levels; level-- > 0;)
        data += RoundTo4(ImgCalcLevelSize(bitCount, blockSize, dims, level));
    IMG_ASSERT_TEXT(data <= SIZE_MAX, "chain size fits in size_t");
    *dataBytes = size_t(data);
}

void ImgSetLevelPointers (void * block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                          unsigned levels, unsigned levelSlots, size_t firstOffset) {
    uint8_t ** slots = ImgLevels(block);
    uint8_t * next = static_cast<uint8_t *>(block) + firstOffset;
    for (unsigned level = levels; level-- > 0;) {
        slots[level] = next;
        next += size_t(RoundTo4(ImgCalcLevelSize(bitCount, blockSize, dims, level)));
    }
    for (unsigned slot = levels; slot < levelSlots; ++slot)
        slots[slot] = nullptr;
}
