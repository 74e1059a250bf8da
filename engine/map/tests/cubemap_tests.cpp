#include "engine/map/mapcubemap.h"

#include "engine/gr/tests/grtest.h"
#include "engine/map/tests/maptest.h"
#include "testing/world/worldput.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A DDS cube map of 4 x 4 ARGB 8888 faces, one level, face f filled with
// colours[f]; written field by field as the format lays it out.
Bytes DdsCube (const uint32_t colours[6]) {
    Bytes out = { 'D', 'D', 'S', ' ' };
    const uint32_t header[31] = {
        124, 0x100F, 4, 4, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        32, 0x41, 0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000,  // pixel format
        0x1008, 0xFE00, 0, 0, 0,                                           // caps: a whole cube
    };
    for (uint32_t word : header)
        WorldPutU32(&out, word);
    for (unsigned face = 0; face < 6; ++face)
        for (unsigned texel = 0; texel < 16; ++texel)
            WorldPutU32(&out, colours[face]);
    return out;
}

struct CubeTestSample {
    float    x, y, z;
    uint32_t flags;
    Bytes    image;
};

Bytes CubeBlock (const std::vector<CubeTestSample> & samples, uint32_t signature = CUBEMAP_SIGNATURE,
             uint32_t version = CUBEMAP_VERSION) {
    Bytes out;
    WorldPutU32(&out, signature);
    WorldPutU32(&out, version);
    out.push_back(0);
    out.push_back((uint8_t) samples.size());
    out.push_back((uint8_t) (samples.size() >> 8));
    for (const CubeTestSample & s : samples) {
        WorldPutU32(&out, (uint32_t) s.image.size());
        WorldPutF32(&out, s.x);
        WorldPutF32(&out, s.y);
        WorldPutF32(&out, s.z);
        WorldPutU32(&out, s.flags);
        out.insert(out.end(), s.image.begin(), s.image.end());
    }
    out.push_back(255);
    return out;
}

uint32_t CubeTexel (HGrTexture cube, unsigned face) {
    uint32_t pixels[16] = {};
    DdiTextureCubeBlt(TestTextureId(cube), face, (uint8_t *) pixels, GR_FORMAT_ARGB_8888, 16, 0);
    return pixels[5];
}

class CubeMapTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
    }
    CubeMapSet * Import (const Bytes & block) {
        return CubeMapImport((unsigned) block.size(), block.data(), nullptr);
    }
};

const uint32_t CUBE_RED[6]  = { 0xffff0000, 0xffff0001, 0xffff0002, 0xffff0003, 0xffff0004, 0xffff0005 };
const uint32_t CUBE_BLUE[6] = { 0xff0000ff, 0xff0000fe, 0xff0000fd, 0xff0000fc, 0xff0000fb, 0xff0000fa };

} // namespace

// The cube our tests write, kept for ImageMagick to read after the test.
TEST_F(CubeMapTest, OurCubeFileIsACubeForAnotherReader) {
    const Bytes cube = DdsCube(CUBE_RED);
    std::filesystem::create_directories(QV_MAP_CUBE_DIR);
    std::ofstream out(std::filesystem::path(QV_MAP_CUBE_DIR) / "cube.dds", std::ios::binary);
    out.write((const char *) cube.data(), (std::streamsize) cube.size());
    ASSERT_TRUE(out.good());
}

TEST_F(CubeMapTest, AnEmptySetAnswersOneGreyCube) {
    CubeMapSet * set   = CubeMapCreate();
    const unsigned before = GrTextureCubeGetCount();
    HGrTexture   grey  = CubeMapGetNearest(set, 1, 2, 3);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey, CubeMapGetNearest(set, -500, 0, 0));
    EXPECT_EQ(before + 1, GrTextureCubeGetCount());
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_EQ(CUBEMAP_DEFAULT_COLOR, CubeTexel(grey, face)) << face;
    EXPECT_EQ(nullptr, CubeMapGetTexture(set, 1));
    CubeMapDestroy(set);
    EXPECT_EQ(before, GrTextureCubeGetCount());
}

TEST_F(CubeMapTest, TheNearestSampleWinsAndTheEarlierOfEqualOnes) {
    CubeMapSet * set = Import(CubeBlock({ { 10, 0, 0, 1, DdsCube(CUBE_RED) }, { -10, 0, 0, 0, DdsCube(CUBE_BLUE) },
                                      { 0, 50, 0, 0, DdsCube(CUBE_BLUE) } }));
    ASSERT_TRUE(set);
    ASSERT_EQ(3u, set->samples.Count());
    HGrTexture red = CubeMapGetNearest(set, 0, 0, 0);  // equally near the first two
    EXPECT_EQ(set->samples[0].texture, red);
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_EQ(CUBE_RED[face], CubeTexel(red, face)) << face;
    EXPECT_EQ(set->samples[1].texture, CubeMapGetNearest(set, -1, 0, 0));
    EXPECT_EQ(set->samples[2].texture, CubeMapGetNearest(set, 0, 40, 0));
    EXPECT_EQ(CUBE_BLUE[3], CubeTexel(set->samples[2].texture, 3));

    for (unsigned selector : { 0u, 2u })
        EXPECT_EQ(nullptr, CubeMapGetTexture(set, selector)) << selector;
    HGrTexture first = CubeMapGetTexture(set, 1);
    EXPECT_EQ(TestTextureId(red), TestTextureId(first));
    HandleClose(first);
    EXPECT_EQ(nullptr, CubeMapGetTexture(nullptr, 1));
    CubeMapDestroy(set);

    // A first sample without flag bit 0 is not handed out.
    set = Import(CubeBlock({ { 0, 0, 0, 2, DdsCube(CUBE_RED) } }));
    ASSERT_TRUE(set);
    EXPECT_EQ(nullptr, CubeMapGetTexture(set, 1));
    CubeMapDestroy(set);
}

TEST_F(CubeMapTest, AnImageThatDoesNotDecodeGetsAWhiteCube) {
    Bytes flat = DdsCube(CUBE_RED);
    flat[113] = 0;  // caps 2: not a cube
    Bytes wide = DdsCube(CUBE_RED);
    wide[16]  = 8;  // 8 wide, 4 high: not square
    MapTestLog   log;
    CubeMapSet * set = Import(CubeBlock({ { 0, 0, 0, 1, {} }, { 1, 0, 0, 1, flat }, { 2, 0, 0, 1, wide },
                                      { 3, 0, 0, 1, DdsCube(CUBE_BLUE) } }));
    ASSERT_TRUE(set);
    ASSERT_EQ(4u, set->samples.Count());
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(0xffffffffu, CubeTexel(set->samples[i].texture, 0)) << i;
    EXPECT_EQ(CUBE_BLUE[0], CubeTexel(set->samples[3].texture, 0));
    const std::vector<std::wstring> lines = log.Take();
    EXPECT_EQ(3u, lines.size());
    for (const std::wstring & line : lines)
        EXPECT_EQ(L"Failed to load cubeMap sample cube texture data.", line);
    CubeMapDestroy(set);
}

TEST_F(CubeMapTest, ABlockThatDoesNotReadIsRefused) {
    const Bytes good = CubeBlock({ { 0, 0, 0, 1, DdsCube(CUBE_RED) } });
    struct {
        const char * what;
        Bytes        block;
    } const cases[] = {
        { "signature", CubeBlock({}, 0x45425544) },
        { "version", CubeBlock({}, CUBEMAP_SIGNATURE, 1) },
        { "short header", Bytes(good.begin(), good.begin() + 6) },
        { "wrong tag", [&] { Bytes b = good; b[8] = 3; return b; }() },
        { "sample head cut", Bytes(good.begin(), good.begin() + 20) },
        { "image cut", Bytes(good.begin(), good.end() - 2) },
        { "no end", Bytes(good.begin(), good.end() - 1) },
    };
    const unsigned before = GrTextureCubeGetCount();
    for (const auto & c : cases)
        EXPECT_EQ(nullptr, Import(c.block)) << c.what;
    EXPECT_EQ(before, GrTextureCubeGetCount());
    CubeMapSet * empty = Import(CubeBlock({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, empty->samples.Count());
    CubeMapDestroy(empty);
}
