#include "engine/terrain/trntexfile.h"

#include "engine/gr/grimage.h"
#include "testing/qvtest.h"

#include <cstring>

namespace {

constexpr Coord2u FULL = { HTILE_TEXEL_CX, HTILE_TEXEL_CY };
constexpr unsigned BLOCK = 16;

using Block = std::vector<uint8_t>;

// A full chain whose level 2 blocks each carry their own number in every
// byte but the colours, and solid opaque alpha-ramp blocks elsewhere.
ImgLevelChain NumberedChain () {
    ImgLevelChain chain = GrImageAlloc(GR_FORMAT_DXT3, FULL, GrImageCalcLevelCount(FULL), nullptr);
    for (unsigned level = 0; level < GrImageCalcLevelCount(FULL); ++level) {
        Coord2u  d      = GrImageLevelDims(FULL, level);
        unsigned blocks = ((d.x + 3) / 4) * ((d.y + 3) / 4);
        for (unsigned i = 0; i < blocks; ++i) {
            uint8_t * b = ImgLevels(chain)[level] + i * BLOCK;
            for (unsigned k = 0; k < BLOCK; ++k)
                b[k] = (uint8_t) (k * 17 + i);
            b[8]  = (uint8_t) i;  // colours differ per block
            b[9]  = 0x12;
            b[10] = 0x34;
            b[11] = (uint8_t) ~i;
        }
    }
    return chain;
}

Block BlockAt (ImgLevelChain chain, unsigned level, unsigned rowBlocks, unsigned row, unsigned col) {
    const uint8_t * b = ImgLevels(chain)[level] + (row * rowBlocks + col) * BLOCK;
    return Block(b, b + BLOCK);
}

Block Turned (const Block & b) {
    Block t = b;
    for (unsigned i = 0; i < 8; ++i)
        t[i] = (uint8_t) (b[7 - i] >> 4 | b[7 - i] << 4);
    for (unsigned i = 0; i < 4; ++i) {
        uint8_t x = b[15 - i];
        uint8_t r = 0;
        for (unsigned f = 0; f < 4; ++f)
            r |= (uint8_t) (((x >> (2 * f)) & 3) << (2 * (3 - f)));
        t[12 + i] = r;
    }
    return t;
}

} // namespace

TEST(TrnTexFile, CellsAreCutFromLevelTwoInCellOrder) {
    ImgLevelChain chain = NumberedChain();
    HRiff         riff  = RiffCreate(TRN_TEX_RIFF_TYPE);
    TrnTexFileWriteImage(riff, chain);
    unsigned     bytes = 0;
    const void * dds   = RiffChunkReadLock(riff, TRN_TEX_CHUNK_IMAGE, &bytes);
    ASSERT_TRUE(dds);
    ImgLevelChain tile   = nullptr;
    int           format = 0;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    ASSERT_TRUE(GrImageDecode(bytes, dds, &tile, nullptr, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_DXT3, format);
    EXPECT_EQ(LTILE_TEXEL_CX, dims.x);
    EXPECT_EQ(LTILE_TEXEL_CY, dims.y);
    EXPECT_EQ(LTILE_LEVELS, levels);

    // Level 0 in cell order: 64 blocks a cell. Cell 12 is O0 as it is, cell 2
    // O1; cell 1 is R3, whose first block is the last of O3 turned.
    auto cellBlock = [&](unsigned cell, unsigned r, unsigned c) {
        const uint8_t * b = ImgLevels(tile)[0] + (cell * 64 + r * 8 + c) * BLOCK;
        return Block(b, b + BLOCK);
    };
    for (unsigned r : { 0u, 3u, 7u })
        for (unsigned c : { 0u, 5u, 7u }) {
            EXPECT_EQ(BlockAt(chain, 2, 16, r, c), cellBlock(12, r, c)) << r << "," << c;
            EXPECT_EQ(BlockAt(chain, 2, 16, r, 8 + c), cellBlock(2, r, c)) << r << "," << c;
            EXPECT_EQ(Turned(BlockAt(chain, 2, 16, 15 - r, 15 - c)), cellBlock(1, r, c)) << r << "," << c;
        }
    // Level 3: one block a cell; cell 12's is O0's single block at level 5.
    const uint8_t * level3 = ImgLevels(tile)[3] + 12 * BLOCK;
    EXPECT_EQ(BlockAt(chain, 5, 4, 0, 0), Block(level3, level3 + BLOCK));
    RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_IMAGE);
    GrImageFree(tile);
    HandleClose(riff);
    GrImageFree(chain);
}

TEST(TrnTexFile, MeanColourIsTheSmallestLevelsFirstTexel) {
    struct Case {
        uint16_t c0, c1;
        unsigned index;
        uint16_t mean;
    };
    // Red and blue: the thirds round through 8 bits and back.
    const Case cases[] = {
        { 0xF800, 0x001F, 0, 0xF800 },
        { 0xF800, 0x001F, 1, 0x001F },
        { 0xF800, 0x001F, 2, 0xA80A },
        { 0xF800, 0x001F, 3, 0x5015 },
        { 0x07E0, 0x0000, 2, 0x0540 },
    };
    ImgLevelChain chain = NumberedChain();
    for (const Case & c : cases) {
        uint8_t * b = ImgLevels(chain)[8];
        b[8]  = (uint8_t) c.c0;
        b[9]  = (uint8_t) (c.c0 >> 8);
        b[10] = (uint8_t) c.c1;
        b[11] = (uint8_t) (c.c1 >> 8);
        b[12] = (uint8_t) (0xFC | c.index);
        HRiff riff = RiffCreate(TRN_TEX_RIFF_TYPE);
        TrnTexFileWriteColor(riff, chain);
        unsigned        bytes = 0;
        const uint8_t * data  = (const uint8_t *) RiffChunkReadLock(riff, TRN_TEX_CHUNK_COLOR, &bytes);
        ASSERT_EQ(2u, bytes);
        EXPECT_EQ(c.mean, data[0] | data[1] << 8) << std::hex << c.c0 << " " << c.index;
        RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_COLOR);
        HandleClose(riff);
    }
    GrImageFree(chain);
}
