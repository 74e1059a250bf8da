// The composite texture cache: shared textures, stand-ins for files still
// downloading made from their half-resolution companions, and the clear.

#include "client/present/cpslocal.h"

#include "engine/gr/tests/grtextest.h"
#include "testing/testlog.h"

namespace {

class CpsCacheTest : public GrTexTest {
protected:
    void TearDown () override {
        CpsCacheClear();
        GrTexTest::TearDown();
    }

    void WriteImage (uint32_t fileId, Coord2u dims, unsigned levels, uint32_t argb) {
        ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, dims, levels, argb);
        WriteArchiveFile(fileId, TestEncode(L"dds", chain, GR_FORMAT_ARGB_8888, dims, levels));
        MemFree(chain);
    }

    // Loaded textures arrive later; their texels once the read finished.
    static std::vector<uint32_t> Texels (HGrTexture texture, unsigned level) {
        IGrTextureComplete(IGrTextureFromHandle(texture));
        return TestTexels(texture, level);
    }
};

TEST_F(CpsCacheTest, AFileStillDownloadingIsStoodInForByItsCompanionAtTwiceItsSize) {
    const unsigned before = GrTextureGetCount();
    WriteImage(501, { 8, 8 }, 4, 0xff204080);
    bool       substitute = false;
    HGrTexture stand      = CpsCacheLoadTexture(500, CPS_CACHE_ALLOW_SUBSTITUTE, &substitute);
    ASSERT_TRUE(stand);
    EXPECT_TRUE(substitute);
    EXPECT_EQ(TestData2d(stand)->m_dims.x, 16u);
    EXPECT_EQ(TestData2d(stand)->m_dims.y, 16u);
    EXPECT_EQ(TestTexels(stand, 0)[0], 0xff204080u);
    EXPECT_EQ(TestTexels(stand, 1)[0], 0xff204080u) << "the companion's own level 0 below";

    // Asked again before the file arrives: the same stand-in.
    HGrTexture again = CpsCacheLoadTexture(500, CPS_CACHE_ALLOW_SUBSTITUTE, &substitute);
    EXPECT_TRUE(substitute);
    EXPECT_EQ(TestData(again), TestData(stand));
    HandleClose(again);

    WriteImage(500, { 16, 16 }, 5, 0xff00ff00);
    HGrTexture full = CpsCacheLoadTexture(500, CPS_CACHE_ALLOW_SUBSTITUTE, &substitute);
    EXPECT_FALSE(substitute);
    EXPECT_NE(TestData(full), TestData(stand));
    EXPECT_EQ(Texels(full, 0)[0], 0xff00ff00u);

    HandleClose(stand);
    HandleClose(full);
    CpsCacheClear();
    EXPECT_EQ(GrTextureGetCount(), before) << "the cache held the last references";
}

TEST_F(CpsCacheTest, HalfResolutionIsCachedApartAndAMissingFileIsLogged) {
    CTestLogLines log;
    WriteImage(601, { 4, 4 }, 1, 0xff0000ff);
    WriteImage(600, { 8, 8 }, 1, 0xffff0000);
    bool       substitute = true;
    HGrTexture half       = CpsCacheLoadTexture(600, CPS_CACHE_HALF_RES, &substitute);
    HGrTexture full       = CpsCacheLoadTexture(600, 0, &substitute);
    EXPECT_FALSE(substitute);
    EXPECT_EQ(Texels(half, 0)[0], 0xff0000ffu) << "the companion file";
    EXPECT_EQ(Texels(full, 0)[0], 0xffff0000u);
    EXPECT_EQ(log.Count(L"missing"), 0u);

    HGrTexture missing = CpsCacheLoadTexture(700, CPS_CACHE_ALLOW_SUBSTITUTE, &substitute);
    EXPECT_TRUE(missing);
    EXPECT_FALSE(substitute) << "no companion to stand in";
    EXPECT_EQ(log.Count(L"Composite texture file 700 missing."), 1u);
    for (HGrTexture texture : { half, full, missing })
        HandleClose(texture);
}

} // namespace
