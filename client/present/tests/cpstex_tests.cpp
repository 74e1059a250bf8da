// Composite textures: component textures land in their blit rects, tinted
// only where their masks say, and tabards paint cloth, team or guild colours
// and the emblem at its place, refusing records out of range.

#include "client/present/cpslocal.h"

#include "client/const/constcomposite.h"
#include "client/present/cps.h"
#include "engine/gr/grtex.h"
#include "engine/gr/tests/grtextest.h"

namespace {

constexpr uint32_t CPS_TEST_CLOTH  = 620000;
constexpr uint32_t CPS_TEST_EMBLEM  = 610005;
constexpr uint32_t CPS_TEST_PATTERN = 630000;
constexpr uint32_t CPS_TEST_RED    = 0xffc02020;
constexpr uint32_t CPS_TEST_GREEN  = 0xff20c020;

// A brighter, greyer colour: far from every input colour.
constexpr ColorTint CPS_TEST_TINT = { 0.4f, 1.0f, 0.0f, 0.2f, 1.0f };

class CpsTexTest : public GrTexTest {
protected:
    void TearDown () override {
        CpsCacheClear();
        GrTexTest::TearDown();
    }

    HGrTexture Solid (Coord2u dims, uint32_t argb) {
        return GrTextureCreate(TestSolidChain(GR_FORMAT_DXT5, dims, 1, argb), GR_FORMAT_DXT5, dims, 1,
                               GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_TRANSFER_OWNERSHIP);
    }
    void WriteImage (uint32_t fileId, Coord2u dims, uint32_t argb) {
        ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT5, dims, 1, argb);
        WriteArchiveFile(fileId, TestEncode(L"dds", chain, GR_FORMAT_DXT5, dims, 1));
        MemFree(chain);
    }
    static std::vector<uint32_t> Texels (HGrTexture texture) {
        IGrTextureComplete(IGrTextureFromHandle(texture));
        return TestTexels(texture, 0);
    }
    static Coord2u Dims (HGrTexture texture) { return TestData2d(texture)->m_dims; }
    // The colour a texel of argb takes from the tint, through the texture code.
    uint32_t Tinted (uint32_t argb, const ColorTint & tint) {
        HGrTexture texture = Solid({ 4, 4 }, argb);
        CpsApplyTint(texture, tint);
        const uint32_t color = Texels(texture)[0];
        HandleClose(texture);
        return color;
    }
    static bool Near (uint32_t a, uint32_t b) {
        for (unsigned shift : { 0, 8, 16 })
            if (abs((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > 12)
                return false;
        return true;
    }
};

TEST_F(CpsTexTest, BlitTexturesHaveTheBlitSizeAtEachResolution) {
    for (unsigned resolution : { 0u, 1u }) {
        for (unsigned blitId : { CPS_BLIT_SKIN, CPS_BLIT_SECOND, CPS_BLIT_TABARD }) {
            const ConstCompositeDims & dims    = ConstCompositeGetBlitDims(blitId);
            HGrTexture                 texture = CpsCreateCompositeBlitTexture(blitId, resolution, 0);
            EXPECT_EQ(Dims(texture).x, dims.width >> resolution) << blitId;
            EXPECT_EQ(Dims(texture).y, dims.height >> resolution) << blitId;
            EXPECT_EQ(TestData2d(texture)->m_format, (int) ConstCompositeGetBlitFormat(blitId));
            HandleClose(texture);
        }
    }
}

TEST_F(CpsTexTest, TintedTexturesKeepTheirOwnAlphaWhateverTheMask) {
    constexpr uint32_t HALF_RED = 0x80c02020;
    const CpsBlitPlace place    = { 4, 1, CPS_BLIT_TABARD, 3, 1 };
    const ImgRect      box      = CpsGetBlitBounds(4, 1, CPS_BLIT_TABARD, 3);
    const Coord2u      dims     = { (box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2 };
    HGrTexture         source   = Solid(dims, HALF_RED);
    HGrTexture         mask     = Solid(dims, 0xffffffff);
    const uint32_t     tinted   = (Tinted(HALF_RED, CPS_TEST_TINT) & 0xffffff) | (HALF_RED & 0xff000000);
    const unsigned     row      = (dims.x) * 2;  // a texel inside, away from the edges

    for (HGrTexture withMask : { mask, (HGrTexture) nullptr }) {
        HGrTexture target = CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, 1, 0);
        CpsBlitTinted(target, place, source, 0, CPS_TEST_TINT, withMask);
        const uint32_t texel = Texels(target)[row + box.x0 / 2 + 2];
        EXPECT_TRUE(Near(texel, tinted)) << std::hex << texel << " " << tinted;
        EXPECT_NEAR((int) (texel >> 24), 0x80, 8) << "the mask's alpha stays out";
        // Untinted, the rects take the texture as it is.
        CpsBlitRects(target, place, source, 0);
        EXPECT_TRUE(Near(Texels(target)[row + box.x0 / 2 + 2], HALF_RED));
        HandleClose(target);
    }
    HandleClose(source);
    HandleClose(mask);
}

TEST_F(CpsTexTest, TabardsTakeTheTeamColourOrTheGuildColoursAndTheEmblem) {
    WriteImage(CPS_TEST_CLOTH, { 256, 128 }, CPS_TEST_GREEN);
    WriteImage(CPS_TEST_CLOTH + 1, { 128, 64 }, CPS_TEST_GREEN);
    WriteImage(CPS_TEST_EMBLEM, { 16, 16 }, CPS_TEST_RED);
    WriteImage(CPS_TEST_EMBLEM + 1, { 8, 8 }, CPS_TEST_RED);
    WriteImage(CPS_TEST_PATTERN, { 256, 128 }, 0x80ffffff);
    WriteImage(CPS_TEST_PATTERN + 1, { 128, 64 }, 0x80ffffff);

    // A team colour alone: the cloth in the team's tint.
    HGrTexture team = CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, 0, 0);
    CpsPaintTabard(team, 0, 3, nullptr);
    EXPECT_TRUE(Near(Texels(team)[0], Tinted(CPS_TEST_GREEN, ConstColorGetTeamTint(3))));
    HandleClose(team);

    // A guild cape: the pattern in the secondary colour's tint and the emblem
    // two thirds along.
    const uint32_t cape[7] = { 5, 9, 2, 0, 0, CPS_TEST_EMBLEM - 610000, 0 };
    ColorTint      secondary, emblem;
    ConstColorGuildPackedGetTint(cape[1], &secondary);
    ConstColorGuildPackedGetTint(cape[2], &emblem);
    for (unsigned resolution : { 0u, 1u }) {
        SCOPED_TRACE(resolution);
        HGrTexture target = CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, resolution, 0);
        CpsPaintTabard(target, resolution, 0, cape);
        const std::vector<uint32_t> texels = Texels(target);
        const unsigned              x      = ((2 * 256 / 3) / 4 * 4 - 64) >> resolution;
        EXPECT_TRUE(Near(texels[x - 1], Tinted(CPS_TEST_GREEN, secondary))) << std::hex << texels[x - 1];
        EXPECT_TRUE(Near(texels[x], Tinted(CPS_TEST_RED, emblem))) << std::hex << texels[x];
        HandleClose(target);
    }
}

TEST_F(CpsTexTest, TabardsOutOfRangeAreLoggedAndNotPainted) {
    const uint32_t cases[][7] = {
        { 0, 0, 0, 9, 0, 0, 0 },
        { 0, 0, 0, 0, 32, 0, 0 },
        { 0, 0, 0, 0, 0, 174, 0 },
        { 0, 0, 0, 0, 0, 0, 14 },
    };
    HGrTexture target = CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, 1, 0);
    for (const uint32_t (&cape)[7] : cases) {
        LogCapture log;
        CpsPaintTabard(target, 1, 2, cape);
        EXPECT_EQ(TestErrors(log).size(), 1u);
    }
    EXPECT_EQ(CpsCacheTextureCount(), 0u) << "nothing was loaded";
    EXPECT_ASSERT(CpsPaintTabard(target, 1, 0, nullptr), "teamColorId || tabard");
    HandleClose(target);
}

} // namespace
