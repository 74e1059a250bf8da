// Composite components: the file slots of each sex, the tint flags of item
// and body records, and stand-in textures swapped out once downloaded.

#include "client/present/cpscomponent.h"

#include "client/present/cpslocal.h"
#include "engine/gr/tests/grtextest.h"
#include "testing/cpsdatatest.h"

namespace {

constexpr uint32_t CPS_TEST_ITEM = 15u << CPS_RECORD_CLASS_SHIFT;

class CpsComponentTest : public GrTexTest {
protected:
    void TearDown () override {
        m_component.Clear();
        CpsCacheClear();
        CpsTestDataFile::Unload();
        GrTexTest::TearDown();
    }

    void Load (const CpsTestDataFile & file) {
        const std::vector<uint8_t> bytes = file.Bytes();
        ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
    }
    // A solid image whose colour names the file.
    void WriteImage (uint32_t fileId, Coord2u dims) {
        ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, dims, 1, 0xff000000 | fileId);
        WriteArchiveFile(fileId, TestEncode(L"dds", chain, GR_FORMAT_ARGB_8888, dims, 1));
        MemFree(chain);
    }
    uint32_t TextureColor (unsigned index) {
        HGrTexture texture = m_component.GetTexture(index);
        if (!texture)
            return 0;
        IGrTextureComplete(IGrTextureFromHandle(texture));
        return TestTexels(texture, 0)[0] & 0xffffff;
    }

    CCpsComponent m_component;
};

TEST_F(CpsComponentTest, EachSexTakesItsOwnGeometryAndTextureSlots) {
    CpsTestDataFile file(1);
    const uint16_t  id = file.AddRecord(0x3ff, { 10, 11, 12, 13, 14, 20, 21, 22, 23, 24 });
    Load(file);
    for (uint32_t fileId : { 11, 12, 13, 14, 21, 22, 23, 24 })
        WriteImage(fileId, { 4, 4 });

    for (unsigned sex : { 0u, 1u }) {
        SCOPED_TRACE(sex);
        EXPECT_FALSE(m_component.Set(id, sex, 0));
        bool overlay = true;
        EXPECT_EQ(m_component.GetGeometry(&overlay), sex ? 20u : 10u);
        EXPECT_FALSE(overlay);
        for (unsigned i = 0; i < CPS_COMPONENT_TEXTURES; ++i)
            EXPECT_EQ(TextureColor(i), (sex ? 21u : 11u) + i) << i;
        EXPECT_EQ(m_component.GetFlags(), CPS_COMPONENT_TINT_A | CPS_COMPONENT_TINT_B) << "a body part";
    }
    m_component.Clear();
    EXPECT_EQ(m_component.GetId(), 0u);
    EXPECT_FALSE(m_component.GetTexture(0));
}

TEST_F(CpsComponentTest, ItemsTakeTintsByTheirMasks) {
    const struct {
        uint32_t              word;
        std::vector<uint32_t> files;
        unsigned              resolution;
        uint32_t              flags;
    } cases[] = {
        { CPS_TEST_ITEM | 0x1, { 30 }, 0, 0 },
        { CPS_TEST_ITEM | 0x5, { 30, 32 }, 0, CPS_COMPONENT_TINT_A },
        { CPS_TEST_ITEM | 0x11, { 30, 34 }, 0, CPS_COMPONENT_TINT_B },
        { CPS_TEST_ITEM | CPS_RECORD_TINT_B_ALWAYS | 0x1, { 30 }, 0, CPS_COMPONENT_TINT_B },
        { CPS_TEST_ITEM | 0x80, { 32 }, 0, 0 },  // sex 1's mask: not this sex's
        { CPS_TEST_ITEM | CPS_RECORD_OVERLAY | 0x1, { 30 }, 1, CPS_COMPONENT_OVERLAY | CPS_COMPONENT_HALF_RES },
    };
    CpsTestDataFile file(1);
    for (const auto & c : cases)
        file.AddRecord(c.word, c.files);
    Load(file);
    for (unsigned i = 0; i < arrsize(cases); ++i) {
        m_component.Set(i + 1, 0, cases[i].resolution);
        EXPECT_EQ(m_component.GetFlags() & ~CPS_COMPONENT_WAIT_MASK, cases[i].flags) << i;
    }
}

TEST_F(CpsComponentTest, AStandInWaitsUntilItsFileArrives) {
    CpsTestDataFile file(1);
    const uint16_t  id = file.AddRecord(CPS_TEST_ITEM | 0x3, { 40, 500 });
    Load(file);
    WriteImage(501, { 8, 8 });

    EXPECT_TRUE(m_component.Set(id, 0, 0));
    EXPECT_EQ(m_component.GetFlags() & CPS_COMPONENT_WAIT_MASK, 1u << CPS_COMPONENT_WAIT_SHIFT);
    EXPECT_EQ(TestData2d(m_component.GetTexture(0))->m_dims.x, 16u);
    EXPECT_EQ(TextureColor(0), 501u);
    EXPECT_TRUE(m_component.LoadPending()) << "500 still missing";

    WriteImage(500, { 16, 16 });
    EXPECT_FALSE(m_component.LoadPending());
    EXPECT_EQ(TextureColor(0), 500u);
    EXPECT_EQ(m_component.GetFlags() & CPS_COMPONENT_WAIT_MASK, 0u);
}

TEST_F(CpsComponentTest, TintsOutliveSetAndClearDropsThem) {
    CpsTestDataFile file(1);
    const uint16_t  id = file.AddRecord(0);
    Load(file);
    const ColorTint tint = { 0.1f, 0.9f, 0.2f, 0.8f, 1.0f };
    m_component.SetTints(tint);
    m_component.Set(id, 0, 0);
    ASSERT_TRUE(m_component.GetTintA() && m_component.GetTintB());
    EXPECT_EQ(m_component.GetTintB()->hue, 0.2f);
    m_component.Clear();
    EXPECT_FALSE(m_component.GetTintA() || m_component.GetTintB());
}

} // namespace
