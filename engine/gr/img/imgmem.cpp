// Image chains in one heap block: allocation, resizing and validation.
//
// The block stores neither format, dims nor level count. Two facts are read
// back from it: the level count is the number of non-null slots before the
// first null one, and the slot count is the offset of the smallest level
// (less the palette) divided by the slot size. Slots are pointer-sized, so
// the byte offsets differ between the 32-bit and the 64-bit build.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/mem.h"

#include <cstring>

namespace {

constexpr size_t SLOT = IMG_LEVEL_SLOT_BYTES;
constexpr size_t CUBE_TABLE_BYTES = IMG_CUBE_FACES * SLOT;
// A heap block may be this much larger than its layout and still be valid.
constexpr size_t VALIDATE_SLACK = 4096;

#if defined(_M_IX86) || defined(__i386__)
// The 32-bit layout: a 48-byte level table and a 24-byte cube table.
STATIC_ASSERT(SLOT == 4);
STATIC_ASSERT(IMG_MIN_LEVEL_SLOTS * SLOT == 48);
STATIC_ASSERT(CUBE_TABLE_BYTES == 24);
#endif

unsigned ResolveLevels (Coord2u dims, unsigned levels) {
    unsigned full = ImgCalcLevelCount(dims);
    if (!levels || levels > full)
        levels = full;
    ASSERT(levels);
    return levels;
}

unsigned SlotsFor (unsigned levels) {
    unsigned slots = levels + IMG_EXTRA_LEVEL_SLOTS;
    return slots < IMG_MIN_LEVEL_SLOTS ? IMG_MIN_LEVEL_SLOTS : slots;
}

void AssertBlockSize (Coord2u blockSize) {
    IMG_ASSERT_TEXT(ImgIsPow2(blockSize.x), "MathIsPow2(blockSize.x)");
    IMG_ASSERT_TEXT(ImgIsPow2(blockSize.y), "MathIsPow2(blockSize.y)");
}

void AssertNotPaletted (int format) {
    IMG_ASSERT_TEXT(static_cast<unsigned>(format) < static_cast<unsigned>(GR_FORMATS), "format < GR_FORMATS");
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
}

// A face's bytes, rounded so that every face's pointer table stays aligned.
size_t CubeFaceBytes (size_t tableBytes, size_t dataBytes) {
    return (tableBytes + dataBytes + SLOT - 1) & ~(SLOT - 1);
}

// The offset of the smallest level from base; false when the pointer lies
// outside the block, which no slot count could describe.
bool SmallestLevelOffset (const void * block, size_t blockBytes, void * base, unsigned levels, size_t * offset) {
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    uintptr_t from = reinterpret_cast<uintptr_t>(base);
    uintptr_t smallest = reinterpret_cast<uintptr_t>(ImgLevels(base)[levels - 1]);
    if (smallest < from || smallest >= start + blockBytes)
        return false;
    *offset = smallest - from;
    return true;
}

// Every level pointer at its place in the layout and the unused slots null.
bool LevelTableIsValid (void * base, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                        unsigned levels, unsigned levelSlots, size_t firstOffset) {
    uint8_t ** slots = ImgLevels(base);
    const uint8_t * expected = static_cast<uint8_t *>(base) + firstOffset;
    for (unsigned level = levels; level-- > 0;) {
        if (slots[level] != expected)
            return false;
        expected += (ImgCalcLevelSize(bitCount, blockSize, dims, level) + 3) & ~3u;
    }
    for (unsigned slot = levels; slot < levelSlots; ++slot) {
        if (slots[slot])
            return false;
    }
    return true;
}

} // namespace

ImgLevelChain ImgAllocLevels (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels,
                              uint32_t ** palette) {
    AssertBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    unsigned levelSlots = SlotsFor(levels);
    size_t tableBytes, paletteBytes, dataBytes;
    ImgCalcLayout(bitCount, blockSize, dims, levels, levelSlots, palette != nullptr,
                  &tableBytes, &paletteBytes, &dataBytes);
    uint8_t * block = static_cast<uint8_t *>(MEM_ALLOC(tableBytes + paletteBytes + dataBytes));
    ImgSetLevelPointers(block, bitCount, blockSize, dims, levels, levelSlots, tableBytes + paletteBytes);
    if (palette)
        *palette = reinterpret_cast<uint32_t *>(block + tableBytes);
    return block;
}

ImgLevelChain ImgAlloc (int format, Coord2u dims, unsigned levels, uint32_t ** palette) {
    IMG_ASSERT_TEXT(static_cast<unsigned>(format) < static_cast<unsigned>(GR_FORMATS), "format < GR_FORMATS");
    if (palette && !(ImgFmtClassify(format) & IMG_FMT_PALETTED)) {
        *palette = nullptr;
        palette = nullptr;
    }
    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    return ImgAllocLevels(ImgFmtGetBitCount(format), blockSize, dims, levels, palette);
}

ImgLevelChain ImgAllocCubeLevels (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels) {
    AssertBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    unsigned levelSlots = SlotsFor(levels);
    size_t tableBytes, paletteBytes, dataBytes;
    ImgCalcLayout(bitCount, blockSize, dims, levels, levelSlots, false, &tableBytes, &paletteBytes, &dataBytes);
    size_t faceBytes = CubeFaceBytes(tableBytes, dataBytes);
    uint8_t * block = static_cast<uint8_t *>(MEM_ALLOC(CUBE_TABLE_BYTES + IMG_CUBE_FACES * faceBytes));
    ImgLevelChain * faces = ImgCubeFaces(block);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        faces[face] = block + CUBE_TABLE_BYTES + face * faceBytes;
        ImgSetLevelPointers(faces[face], bitCount, blockSize, dims, levels, levelSlots, tableBytes);
    }
    return block;
}

ImgLevelChain ImgAllocCube (int format, Coord2u dims, unsigned levels) {
    AssertNotPaletted(format);
    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    return ImgAllocCubeLevels(ImgFmtGetBitCount(format), blockSize, dims, levels);
}

ImgLevelChain ImgResizeLevels (ImgLevelChain block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                               unsigned levels) {
    AssertBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    uint8_t ** oldSlots = ImgLevels(block);
    unsigned prevLevels = 0;
    while (oldSlots[prevLevels])
        ++prevLevels;
    ASSERT(prevLevels);
    if (levels == prevLevels)
        return block;

    // The smallest levels are shared and lie first, so growing or shrinking the
    // block where it is leaves their bytes where the new pointers expect them.
    size_t slotCount = (oldSlots[prevLevels - 1] - static_cast<uint8_t *>(block)) / SLOT;
    if (slotCount > levels) {
        size_t tableBytes, paletteBytes, dataBytes;
        ImgCalcLayout(bitCount, blockSize, dims, levels, static_cast<unsigned>(slotCount), false,
                      &tableBytes, &paletteBytes, &dataBytes);
        if (MemRealloc(block, tableBytes + dataBytes, MEM_FLAG_IN_PLACE, __FILE__, __LINE__)) {
            ImgSetLevelPointers(block, bitCount, blockSize, dims, levels, static_cast<unsigned>(slotCount), tableBytes);
            return block;
        }
    }

    ImgLevelChain moved = ImgAllocLevels(bitCount, blockSize, dims, levels, nullptr);
    uint8_t ** newSlots = ImgLevels(moved);
    if (levels > prevLevels) {
        unsigned added = levels - prevLevels;
        for (unsigned j = 0; j < prevLevels; ++j)
            memcpy(newSlots[j + added], oldSlots[j], ImgCalcLevelSize(bitCount, blockSize, dims, j + added));
    }
    else {
        unsigned removed = prevLevels - levels;
        for (unsigned i = 0; i < levels; ++i)
            memcpy(newSlots[i], oldSlots[i + removed], ImgCalcLevelSize(bitCount, blockSize, dims, i));
    }
    MemFree(block);
    return moved;
}

ImgLevelChain ImgResizeFormatLevels (ImgLevelChain block, int format, Coord2u dims, unsigned levels) {
    AssertNotPaletted(format);
    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    return ImgResizeLevels(block, ImgFmtGetBitCount(format), blockSize, dims, levels);
}

bool ImgValidate (ImgLevelChain block, int format, Coord2u dims, unsigned levels, bool hasPalette) {
    IMG_ASSERT_TEXT(static_cast<unsigned>(format) < static_cast<unsigned>(GR_FORMATS), "format < GR_FORMATS");
    levels = ResolveLevels(dims, levels);
    if (!block)
        return false;
    size_t blockBytes = MemSize(block);
    if (blockBytes <= (levels + 1) * SLOT)
        return false;

    bool withPalette = hasPalette && (ImgFmtClassify(format) & IMG_FMT_PALETTED);
    size_t paletteBytes = withPalette ? IMG_PALETTE_BYTES : 0;
    size_t smallest;
    if (!SmallestLevelOffset(block, blockBytes, block, levels, &smallest) || smallest < paletteBytes)
        return false;
    size_t levelSlots = (smallest - paletteBytes) / SLOT;

    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    unsigned bitCount = ImgFmtGetBitCount(format);
    size_t tableBytes, dataBytes;
    ImgCalcLayout(bitCount, blockSize, dims, levels, static_cast<unsigned>(levelSlots), withPalette,
                  &tableBytes, &paletteBytes, &dataBytes);
    size_t total = tableBytes + paletteBytes + dataBytes;
    if (blockBytes < total || blockBytes > total + VALIDATE_SLACK)
        return false;
    return LevelTableIsValid(block, bitCount, blockSize, dims, levels, static_cast<unsigned>(levelSlots),
                             tableBytes + paletteBytes);
}

bool ImgValidateCubeLevels (ImgLevelChain block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                            unsigned levels) {
    AssertBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    if (!block)
        return false;
    size_t blockBytes = MemSize(block);
    if (blockBytes <= levels * SLOT + CUBE_TABLE_BYTES + SLOT)
        return false;

    ImgLevelChain * faces = ImgCubeFaces(block);
    uint8_t * firstFace = static_cast<uint8_t *>(block) + CUBE_TABLE_BYTES;
    if (faces[0] != firstFace)
        return false;
    size_t smallest;
    if (!SmallestLevelOffset(block, blockBytes, firstFace, levels, &smallest))
        return false;
    size_t levelSlots = smallest / SLOT;

    size_t tableBytes, paletteBytes, dataBytes;
    ImgCalcLayout(bitCount, blockSize, dims, levels, static_cast<unsigned>(levelSlots), false,
                  &tableBytes, &paletteBytes, &dataBytes);
    size_t faceBytes = CubeFaceBytes(tableBytes, dataBytes);
    size_t total = CUBE_TABLE_BYTES + IMG_CUBE_FACES * faceBytes;
    if (blockBytes < total || blockBytes > total + VALIDATE_SLACK)
        return false;
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        if (faces[face] != firstFace + face * faceBytes)
            return false;
        if (!LevelTableIsValid(faces[face], bitCount, blockSize, dims, levels, static_cast<unsigned>(levelSlots),
                               tableBytes))
            return false;
    }
    return true;
}

bool ImgValidateCube (ImgLevelChain block, int format, Coord2u dims, unsigned levels) {
    AssertNotPaletted(format);
    Coord2u blockSize;
    ImgFmtGetBlockDims(&blockSize, format);
    return ImgValidateCubeLevels(block, ImgFmtGetBitCount(format), blockSize, dims, levels);
}
