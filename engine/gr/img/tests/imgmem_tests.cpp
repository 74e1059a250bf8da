#include "testing/qvtest.h"
#include "engine/gr/img/img.h"
#include "base/rtl/mem.h"

#include <cstring>

namespace {

constexpr size_t SLOT = IMG_LEVEL_SLOT_BYTES;

size_t Offset (const void * block, const void * pointer) {
    return static_cast<const uint8_t *>(pointer) - static_cast<const uint8_t *>(block);
}

unsigned CountLevels (ImgLevelChain chain) {
    unsigned levels = 0;
    while (ImgLevels(chain)[levels])
        ++levels;
    return levels;
}

// A distinct byte pattern per level, so moved or overwritten levels show.
void FillLevels (ImgLevelChain chain, int format, Coord2u dims, unsigned levels, unsigned seed) {
    for (unsigned level = 0; level < levels; ++level) {
        unsigned bytes = ImgCalcFormatLevelSize(format, dims, level);
        for (unsigned i = 0; i < bytes; ++i)
            ImgLevels(chain)[level][i] = static_cast<uint8_t>(seed + level * 31 + i);
    }
}

bool LevelHolds (ImgLevelChain chain, unsigned level, int format, Coord2u dims, unsigned dimsLevel,
                 unsigned seed, unsigned seedLevel) {
    unsigned bytes = ImgCalcFormatLevelSize(format, dims, dimsLevel);
    for (unsigned i = 0; i < bytes; ++i) {
        if (ImgLevels(chain)[level][i] != static_cast<uint8_t>(seed + seedLevel * 31 + i))
            return false;
    }
    return true;
}

} // namespace

TEST(ImgCalc, LevelCount) {
    struct Case { Coord2u dims; unsigned levels; };
    const Case cases[] = {
        { { 1, 1 }, 1 },     { { 2, 1 }, 2 },     { { 3, 3 }, 3 },       { { 4, 4 }, 3 },
        { { 5, 5 }, 3 },     { { 6, 6 }, 4 },     { { 7, 1 }, 4 },       { { 256, 256 }, 9 },
        { { 768, 16 }, 11 }, { { 16, 768 }, 11 }, { { 1024, 512 }, 11 }, { { 0x80000000u, 1 }, 32 },
        { { 0xC0000000u, 1 }, 33 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(ImgCalcLevelCount(c.dims), c.levels) << c.dims.x << " x " << c.dims.y;
    EXPECT_ASSERT(ImgCalcLevelCount({ 4, 0 }), "dims.y");
}

TEST(ImgCalc, LevelSize) {
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_DXT1, { 1, 1 }, 0), 8u);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_DXT5, { 1, 1 }, 0), 16u);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_DXT5, { 8, 12 }, 1), 16u * 2);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_ARGB_8888, { 3, 5 }, 1), 8u);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_RGB_888, { 1, 1 }, 0), 3u);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_ARGB_8888, { 64, 64 }, 40), 4u);
    // Formed in 64 bits; a size beyond 32 bits is never wrapped.
    EXPECT_EQ(ImgCalcLevelSize(32, { 1, 1 }, { 0x8000, 0x4000 }, 0), 0x80000000u);
    EXPECT_ASSERT(ImgCalcLevelSize(32, { 1, 1 }, { 0x10000, 0x10000 }, 0), "level size fits in 32 bits");
    EXPECT_ASSERT(ImgCalcLevelSize(4, { 4, 4 }, { 0xFFFFFFFF, 0xFFFFFFFF }, 0), "level size fits in 32 bits");
    EXPECT_ASSERT(ImgCalcLevelSize(32, { 3, 1 }, { 4, 4 }, 0), "MathIsPow2(multiple)");
}

TEST(ImgMem, AllocLaysOutLevelsSmallestFirst) {
    uint32_t * palette = reinterpret_cast<uint32_t *>(1);
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, { 4, 4 }, 0, &palette);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(CountLevels(chain), 3u);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[2]), 12 * SLOT);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[1]), 12 * SLOT + 4);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[0]), 12 * SLOT + 20);
    EXPECT_GE(MemSize(chain), 12 * SLOT + 84);
    for (unsigned slot = 3; slot < 12; ++slot)
        EXPECT_EQ(ImgLevels(chain)[slot], nullptr) << slot;
    EXPECT_TRUE(ImgValidate(chain, GR_FORMAT_ARGB_8888, { 4, 4 }, 0, false));
    MemFree(chain);
}

TEST(ImgMem, PalettedImageKeepsItsPaletteAfterTheTable) {
    uint32_t * palette = nullptr;
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_P_8, { 2, 2 }, 1, &palette);
    EXPECT_EQ(Offset(chain, palette), 12 * SLOT);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[0]), 12 * SLOT + 1024);
    EXPECT_EQ(ImgLevels(chain)[1], nullptr);
    EXPECT_TRUE(ImgValidate(chain, GR_FORMAT_P_8, { 2, 2 }, 1, true));
    // Read as a block without palette, the slot count comes out wrong.
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_P_8, { 2, 2 }, 1, false));
    MemFree(chain);
}

TEST(ImgMem, LevelsAreRoundedToFourBytes) {
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_RGB_888, { 2, 2 }, 0, nullptr);
    EXPECT_EQ(Offset(ImgLevels(chain)[1], ImgLevels(chain)[0]), 4u);
    MemFree(chain);
}

TEST(ImgMem, LevelRequestsAreCutToTheFullChain) {
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, { 8, 8 }, 20, nullptr);
    EXPECT_EQ(CountLevels(chain), 4u);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[3]), 12 * SLOT);
    MemFree(chain);

    chain = ImgAlloc(GR_FORMAT_DXT1, { 2048, 2048 }, 10, nullptr);
    EXPECT_EQ(CountLevels(chain), 10u);
    EXPECT_EQ(Offset(chain, ImgLevels(chain)[9]), 15 * SLOT);
    EXPECT_TRUE(ImgValidate(chain, GR_FORMAT_DXT1, { 2048, 2048 }, 10, false));
    MemFree(chain);
}

TEST(ImgMem, CubeFacesFollowTheFaceTable) {
    ImgLevelChain cube = ImgAllocCube(GR_FORMAT_ARGB_8888, { 1, 1 }, 0);
    // A face is 12 slots and one 4-byte level, kept aligned for its slots.
    size_t faceBytes = (12 * SLOT + 4 + SLOT - 1) / SLOT * SLOT;
    EXPECT_GE(MemSize(cube), 6 * SLOT + 6 * faceBytes);
    for (unsigned face = 0; face < 6; ++face) {
        ImgLevelChain chain = ImgCubeFaces(cube)[face];
        EXPECT_EQ(Offset(cube, chain), 6 * SLOT + face * faceBytes);
        EXPECT_EQ(Offset(chain, ImgLevels(chain)[0]), 12 * SLOT);
        EXPECT_EQ(ImgLevels(chain)[1], nullptr);
    }
    EXPECT_TRUE(ImgValidateCube(cube, GR_FORMAT_ARGB_8888, { 1, 1 }, 0));
    ImgLevels(ImgCubeFaces(cube)[5])[0] += 4;
    EXPECT_FALSE(ImgValidateCube(cube, GR_FORMAT_ARGB_8888, { 1, 1 }, 0));
    MemFree(cube);

    cube = ImgAllocCube(GR_FORMAT_DXT5, { 32, 32 }, 0);
    EXPECT_TRUE(ImgValidateCube(cube, GR_FORMAT_DXT5, { 32, 32 }, 0));
    EXPECT_FALSE(ImgValidateCube(cube, GR_FORMAT_DXT5, { 32, 32 }, 5));
    ImgCubeFaces(cube)[3] = ImgCubeFaces(cube)[2];
    EXPECT_FALSE(ImgValidateCube(cube, GR_FORMAT_DXT5, { 32, 32 }, 0));
    MemFree(cube);
    EXPECT_FALSE(ImgValidateCube(nullptr, GR_FORMAT_DXT5, { 32, 32 }, 0));
    EXPECT_ASSERT(ImgAllocCube(GR_FORMAT_P_8, { 4, 4 }, 0), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
}

TEST(ImgMem, ValidateRejectsMalformedBlocks) {
    const Coord2u dims = { 16, 8 };
    auto fresh = [&] { return ImgAlloc(GR_FORMAT_RGB_565, dims, 0, nullptr); };

    EXPECT_FALSE(ImgValidate(nullptr, GR_FORMAT_RGB_565, dims, 0, false));

    ImgLevelChain chain = fresh();
    EXPECT_TRUE(ImgValidate(chain, GR_FORMAT_RGB_565, dims, 0, false));
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_ARGB_8888, dims, 0, false));
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_RGB_565, dims, 3, false));
    ImgLevels(chain)[1] += 4;
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_RGB_565, dims, 0, false));
    MemFree(chain);

    chain = fresh();
    ImgLevels(chain)[7] = ImgLevels(chain)[0];
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_RGB_565, dims, 0, false));
    MemFree(chain);

    // A smallest level pointing outside the block is malformed, not fatal.
    chain = fresh();
    ImgLevels(chain)[4] = reinterpret_cast<uint8_t *>(chain) - 64;
    EXPECT_FALSE(ImgValidate(chain, GR_FORMAT_RGB_565, dims, 0, false));
    MemFree(chain);

    // A block too small for its table.
    void * tiny = MemAlloc(2 * SLOT, MEM_FLAG_ZERO, __FILE__, __LINE__);
    EXPECT_FALSE(ImgValidate(tiny, GR_FORMAT_RGB_565, { 2, 2 }, 0, false));
    MemFree(tiny);
}

TEST(ImgMem, ResizeAddsAndDropsTopLevelsKeepingTheRest) {
    const int format = GR_FORMAT_DXT1;
    ImgLevelChain chain = ImgAlloc(format, { 64, 64 }, 0, nullptr);
    ASSERT_EQ(CountLevels(chain), 7u);
    FillLevels(chain, format, { 64, 64 }, 7, 5);

    chain = ImgResizeFormatLevels(chain, format, { 128, 128 }, 8);
    ASSERT_EQ(CountLevels(chain), 8u);
    EXPECT_TRUE(ImgValidate(chain, format, { 128, 128 }, 8, false));
    for (unsigned level = 1; level < 8; ++level)
        EXPECT_TRUE(LevelHolds(chain, level, format, { 128, 128 }, level, 5, level - 1)) << level;

    FillLevels(chain, format, { 128, 128 }, 8, 9);
    chain = ImgResizeFormatLevels(chain, format, { 64, 64 }, 7);
    ASSERT_EQ(CountLevels(chain), 7u);
    EXPECT_TRUE(ImgValidate(chain, format, { 64, 64 }, 7, false));
    for (unsigned level = 0; level < 7; ++level)
        EXPECT_TRUE(LevelHolds(chain, level, format, { 64, 64 }, level, 9, level + 1)) << level;

    // More levels than the block has slots: the block must move.
    chain = ImgResizeFormatLevels(chain, format, { 4096, 4096 }, 0);
    ASSERT_EQ(CountLevels(chain), 13u);
    EXPECT_TRUE(ImgValidate(chain, format, { 4096, 4096 }, 0, false));
    for (unsigned level = 6; level < 13; ++level)
        EXPECT_TRUE(LevelHolds(chain, level, format, { 4096, 4096 }, level, 9, level - 5)) << level;

    ImgLevelChain same = ImgResizeFormatLevels(chain, format, { 4096, 4096 }, 13);
    EXPECT_EQ(same, chain);
    MemFree(chain);
}

TEST(ImgMem, ResizeOfBlockWithoutLevelsAsserts) {
    void * empty = MemAlloc(12 * SLOT, MEM_FLAG_ZERO, __FILE__, __LINE__);
    EXPECT_ASSERT(ImgResizeFormatLevels(empty, GR_FORMAT_ARGB_8888, { 4, 4 }, 0), "prevLevels");
    MemFree(empty);
}
