#include "engine/gr/img/tests/imgblttest.h"

// ImgBlt converts whole blocks of each level straight from the source and
// rebuilds the rest from the level above. Spies stand in for a block format's
// routine and shrinker (DXTN has neither) and record where they are called.

namespace {

struct Converted {
    int      level;
    unsigned blockX, blockY;  // destination block
    unsigned sourceX, sourceY;
    Coord2u  dims;
};

struct Rebuilt {
    int             level;
    unsigned        blockX, blockY;  // destination block at the level
    unsigned        aboveX, aboveY;  // source block at the level above
    CSpyShrink::Op  op;
    Coord2u         nextDims;
};

class ImgBltRect : public ::testing::Test {
protected:
    ImgBltRect (Coord2u dims, unsigned levels)
    : m_blt(GR_FORMAT_DXTN, GR_FORMAT_R_32F, 0), m_shrink(GR_FORMAT_DXTN), m_dims(dims),
      m_dest(GR_FORMAT_DXTN, dims, levels), m_source(GR_FORMAT_R_32F, dims, levels) {
        ImgCalcLevelPitches(GR_FORMAT_DXTN, dims.x, levels, m_destPitches);
        ImgCalcLevelPitches(GR_FORMAT_R_32F, dims.x, levels, m_sourcePitches);
    }

    void Blt (Coord2u destPos, ImgRect sourceRect, unsigned levels) {
        unsigned passes = 0;
        ImgBlt(m_dest.Bits(), nullptr, GR_FORMAT_DXTN, destPos, m_dims, nullptr, m_source.Bits(), nullptr,
               GR_FORMAT_R_32F, sourceRect, m_dims, nullptr, levels, 0, &passes);
        EXPECT_EQ(passes, 1u);
    }

    std::vector<Converted> ConvertedBlocks () const {
        std::vector<Converted> out;
        for (const CSpyBlt::Call & call : m_blt.m_calls) {
            TestLocation d = TestLocate(m_dest, call.dest, call.destPitch, 16);
            TestLocation s = TestLocate(m_source, call.source, call.sourcePitch, 4);
            EXPECT_EQ(d.level, s.level);
            EXPECT_EQ(call.destPitch, m_destPitches[d.level]);
            EXPECT_EQ(call.sourcePitch, m_sourcePitches[s.level]);
            out.push_back({ d.level, d.x, d.y, s.x, s.y, call.dims });
        }
        return out;
    }

    std::vector<Rebuilt> RebuiltBlocks () const {
        std::vector<Rebuilt> out;
        for (const CSpyShrink::Call & call : m_shrink.m_calls) {
            TestLocation d = TestLocate(m_dest, call.dest, call.destPitch, 16);
            TestLocation s = TestLocate(m_dest, call.source, call.sourcePitch, 16);
            EXPECT_EQ(s.level + 1, d.level);
            EXPECT_EQ(call.destPitch, m_destPitches[d.level]);
            EXPECT_EQ(call.sourcePitch, m_destPitches[s.level]);
            out.push_back({ d.level, d.x, d.y, s.x, s.y, call.op, call.nextDims });
        }
        return out;
    }

    CSpyBlt    m_blt;
    CSpyShrink m_shrink;
    Coord2u    m_dims;
    CTestImage m_dest;
    CTestImage m_source;
    unsigned   m_destPitches[MAX_LEVEL_COUNT];
    unsigned   m_sourcePitches[MAX_LEVEL_COUNT];
};

class ImgBltRect16 : public ImgBltRect {
protected:
    ImgBltRect16 () : ImgBltRect({ 16, 16 }, 5) {}
};

class ImgBltRect32 : public ImgBltRect {
protected:
    ImgBltRect32 () : ImgBltRect({ 32, 32 }, 3) {}
};

void ExpectConverted (const std::vector<Converted> & got, const std::vector<Converted> & expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].level, expected[i].level) << i;
        EXPECT_EQ(got[i].blockX, expected[i].blockX) << i;
        EXPECT_EQ(got[i].blockY, expected[i].blockY) << i;
        EXPECT_EQ(got[i].sourceX, expected[i].sourceX) << i;
        EXPECT_EQ(got[i].sourceY, expected[i].sourceY) << i;
        EXPECT_EQ(got[i].dims.x, expected[i].dims.x) << i;
        EXPECT_EQ(got[i].dims.y, expected[i].dims.y) << i;
    }
}

void ExpectRebuilt (const std::vector<Rebuilt> & got, const std::vector<Rebuilt> & expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].level, expected[i].level) << i;
        EXPECT_EQ(got[i].blockX, expected[i].blockX) << i;
        EXPECT_EQ(got[i].blockY, expected[i].blockY) << i;
        EXPECT_EQ(got[i].aboveX, expected[i].aboveX) << i;
        EXPECT_EQ(got[i].aboveY, expected[i].aboveY) << i;
        EXPECT_EQ(got[i].op, expected[i].op) << i;
        EXPECT_EQ(got[i].nextDims.x, expected[i].nextDims.x) << i;
        EXPECT_EQ(got[i].nextDims.y, expected[i].nextDims.y) << i;
    }
}

constexpr CSpyShrink::Op BOTH = CSpyShrink::BOTH;

} // namespace

// At level 1 the area starts half a block in: nothing whole is left, and
// levels 1-4 are rebuilt from the level above.
TEST_F(ImgBltRect16, HalfBlockOffsetRebuildsEveryLowerLevel) {
    Blt({ 4, 0 }, { 0, 0, 8, 16 }, 5);
    ExpectConverted(ConvertedBlocks(), { { 0, 1, 0, 0, 0, { 8, 16 } } });
    ExpectRebuilt(RebuiltBlocks(), {
        { 1, 0, 0, 0, 0, BOTH, { 8, 8 } },
        { 2, 0, 0, 0, 0, BOTH, { 4, 4 } },
        { 3, 0, 0, 0, 0, BOTH, { 2, 2 } },
        { 4, 0, 0, 0, 0, BOTH, { 1, 1 } },
    });
}

TEST_F(ImgBltRect16, WholeBlockOffsetConvertsTwoLevels) {
    Blt({ 8, 0 }, { 0, 0, 8, 16 }, 5);
    ExpectConverted(ConvertedBlocks(), { { 0, 2, 0, 0, 0, { 8, 16 } }, { 1, 1, 0, 0, 0, { 4, 8 } } });
    ExpectRebuilt(RebuiltBlocks(), {
        { 2, 0, 0, 0, 0, BOTH, { 4, 4 } },
        { 3, 0, 0, 0, 0, BOTH, { 2, 2 } },
        { 4, 0, 0, 0, 0, BOTH, { 1, 1 } },
    });
}

TEST_F(ImgBltRect16, OriginsThatDisagreeRebuildFromLevelOne) {
    Blt({ 4, 0 }, { 1, 0, 9, 16 }, 2);
    ExpectConverted(ConvertedBlocks(), { { 0, 1, 0, 1, 0, { 8, 16 } } });
    ExpectRebuilt(RebuiltBlocks(), { { 1, 0, 0, 0, 0, BOTH, { 8, 8 } } });
}

// Level 1 converts its inner blocks from source pixel (2, 2) and rebuilds the
// four strips around them; level 2 is rebuilt whole.
TEST_F(ImgBltRect32, InnerBlocksAndBorderStrips) {
    Blt({ 4, 4 }, { 0, 0, 24, 24 }, 3);
    ExpectConverted(ConvertedBlocks(), { { 0, 1, 1, 0, 0, { 24, 24 } }, { 1, 1, 1, 2, 2, { 8, 8 } } });
    ExpectRebuilt(RebuiltBlocks(), {
        { 1, 0, 0, 0, 0, BOTH, { 16, 4 } },  // top {0, 0, 4, 1}
        { 1, 0, 3, 0, 6, BOTH, { 16, 4 } },  // bottom {0, 3, 4, 4}
        { 1, 0, 1, 0, 2, BOTH, { 4, 8 } },   // left {0, 1, 1, 3}
        { 1, 3, 1, 6, 2, BOTH, { 4, 8 } },   // right {3, 1, 4, 3}
        { 2, 0, 0, 0, 0, BOTH, { 8, 8 } },
    });
}

TEST_F(ImgBltRect16, AreaWithoutAWholeBlockAsserts) {
    EXPECT_ASSERT(Blt({ 16, 0 }, { 0, 0, 8, 16 }, 1), "level");
}

// The same blit into a real DXT1 chain: the converted blocks hold the
// source's encoding, the rest of level 0 is untouched and the rebuilt levels
// are the shrink of the level above.
TEST(ImgBltDxt1Rect, ConvertedAndRebuiltBlocksHoldTheirData) {
    const Coord2u dims = { 16, 16 };
    std::mt19937  random(4);
    CTestImage    dest(GR_FORMAT_DXT1, dims, 5), source(GR_FORMAT_ARGB_8888, dims, 5);
    for (unsigned level = 0; level < 5; ++level) {
        dest.Fill(level, random);
        source.Fill(level, random);
    }
    const std::vector<uint8_t> level0 = dest.Copy(0), level1 = dest.Copy(1);
    ImgBlt(dest.Bits(), nullptr, GR_FORMAT_DXT1, { 8, 0 }, dims, nullptr, source.Bits(), nullptr,
           GR_FORMAT_ARGB_8888, { 0, 0, 8, 16 }, dims, nullptr, 5, 0, nullptr);

    // Level 0: blocks 2-3 of each row from source columns 0-7; level 1:
    // block 1 of rows 0-1 from source level 1 columns 0-3.
    for (unsigned level = 0; level < 2; ++level) {
        Coord2u    area = { 8u >> level, 16u >> level };
        CTestImage expected(GR_FORMAT_DXT1, area);
        unsigned   sourcePitch = 4 * (16 >> level);
        const ImgBltConverter * encode = ImgBltConverterFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, 0);
        encode->Blt(expected.Level(0), nullptr, nullptr, 8 * (area.x / 4), source.Level(level), nullptr, sourcePitch,
                    area);
        const std::vector<uint8_t> & before = level ? level1 : level0;
        unsigned rowBytes = 8 * (16 >> level) / 4, firstBlock = 2 >> level;
        for (unsigned by = 0; by < area.y / 4; ++by) {
            const uint8_t * row = dest.Level(level) + by * rowBytes;
            EXPECT_EQ(std::memcmp(row + 8 * firstBlock, expected.Level(0) + by * 8 * (area.x / 4), area.x * 2), 0)
                << "level " << level << " row " << by;
            EXPECT_EQ(std::memcmp(row, before.data() + by * rowBytes, 8 * firstBlock), 0)
                << "level " << level << " row " << by;
        }
    }
    // Levels 2-4 are the shrink of the level above.
    for (unsigned level = 2; level < 5; ++level) {
        CTestImage chain(GR_FORMAT_DXT1, dest.Dims(level - 1), 2);
        std::memcpy(chain.Level(0), dest.Level(level - 1), dest.Bytes(level - 1));
        ImgMipGenerate(chain.Bits(), GR_FORMAT_DXT1, dest.Dims(level - 1), nullptr, 1, 2);
        EXPECT_EQ(dest.Copy(level), chain.Copy(1)) << "level " << level;
    }
}
