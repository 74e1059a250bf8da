#include "engine/gr/tests/grtextest.h"

#include <cstring>

namespace {

// A 4 x 4 P 8 TGA whose texel (x, y) is entry x + 4y; entry 5 has alpha.
Bytes PalettedTga (uint32_t entry5) {
    uint32_t *    palette;
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_P_8, { 4, 4 }, 1, &palette);
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = 0xff000000 | i * 0x010203;
    palette[5] = entry5;
    for (unsigned i = 0; i < 16; ++i)
        ImgLevels(chain)[0][i] = (uint8_t) i;
    ImgFileData data(0x10000);
    EXPECT_TRUE(GrImageEncode(&data, L"p.tga", chain, palette, GR_FORMAT_P_8, { 4, 4 }, 1));
    MemFree(chain);
    return Bytes(data.Ptr(), data.Ptr() + data.Count());
}

uint32_t Le32 (const ImgFileData & data, unsigned offset) {
    uint32_t value;
    memcpy(&value, data.Ptr() + offset, 4);
    return value;
}

} // namespace

TEST(GrImage, DecodeFindsTheKindAndReportsNothingForUnknownData) {
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT1, { 8, 4 }, 4, 0xff00ff00);
    Bytes kttx  = TestEncode(L"t.kttx", chain, GR_FORMAT_DXT1, { 8, 4 }, 0);
    MemFree(chain);
    ASSERT_EQ(0, memcmp(kttx.data(), "KTTX", 4));
    ImgLevelChain bits;
    int           format;
    Coord2u       dims;
    unsigned      levels;
    ASSERT_TRUE(GrImageDecode((unsigned) kttx.size(), kttx.data(), &bits, nullptr, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_DXT1, format);
    EXPECT_EQ(8u, dims.x);
    EXPECT_EQ(4u, dims.y);
    EXPECT_EQ(4u, levels);
    EXPECT_TRUE(ImgValidate(bits, format, dims, levels, false));
    MemFree(bits);

    const char junk[] = "not an image of any kind, long enough to be probed by every reader.............";
    format = 7;
    bits   = (ImgLevelChain) junk;
    EXPECT_FALSE(GrImageDecode(sizeof(junk), junk, &bits, nullptr, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMATS, format);
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(0u, dims.x);
    EXPECT_EQ(0u, levels);
    EXPECT_FALSE(GrImageDecode(0, junk, nullptr, nullptr, &format, nullptr, nullptr));
    uint32_t * palette;
    EXPECT_ASSERT(GrImageDecode(sizeof(junk), junk, nullptr, &palette, nullptr, nullptr, nullptr), "bits || !palette");
}

TEST(GrImage, PalettedImagesBecomeDirectColourUnlessAPaletteIsAsked) {
    Bytes opaque      = PalettedTga(0xff102030);
    Bytes translucent = PalettedTga(0x80102030);
    ImgLevelChain bits;
    int           format;
    ASSERT_TRUE(GrImageDecode((unsigned) opaque.size(), opaque.data(), &bits, nullptr, &format, nullptr, nullptr));
    EXPECT_EQ(GR_FORMAT_RGB_888, format);
    EXPECT_EQ(0x30u, ImgLevels(bits)[0][5 * 3]);  // blue first
    EXPECT_EQ(0x10u, ImgLevels(bits)[0][5 * 3 + 2]);
    MemFree(bits);

    ASSERT_TRUE(GrImageDecode((unsigned) translucent.size(), translucent.data(), &bits, nullptr, &format, nullptr, nullptr));
    EXPECT_EQ(GR_FORMAT_ARGB_8888, format);
    EXPECT_EQ(0x80102030u, ((uint32_t *) ImgLevels(bits)[0])[5]);
    MemFree(bits);
    // The format alone still reads the palette to tell.
    ASSERT_TRUE(GrImageDecode((unsigned) translucent.size(), translucent.data(), nullptr, nullptr, &format, nullptr, nullptr));
    EXPECT_EQ(GR_FORMAT_ARGB_8888, format);

    uint32_t * palette;
    ASSERT_TRUE(GrImageDecode((unsigned) translucent.size(), translucent.data(), &bits, &palette, &format, nullptr, nullptr));
    EXPECT_EQ(GR_FORMAT_P_8, format);
    ASSERT_TRUE(palette);
    EXPECT_EQ(0x80102030u, palette[5]);
    EXPECT_EQ(5u, ImgLevels(bits)[0][5]);
    MemFree(bits);
}

TEST(GrImage, TheExtensionChoosesTheWriter) {
    ImgLevelChain xrgb = TestSolidChain(GR_FORMAT_XRGB_8888, { 16, 16 }, 1, 0xff336699);
    uint32_t *    palette;
    ImgLevelChain p8 = ImgAlloc(GR_FORMAT_P_8, { 16, 16 }, 1, &palette);
    memset(ImgLevels(p8)[0], 7, 256);
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = 0xff000000 | i;
    const struct {
        const wchar_t * name;
        bool            paletted;
        bool            written;
        const char *    signature;  // the first bytes, or null
    } cases[] = {
        { L"jpg", false, true, "\xff\xd8" },
        { L"JPG", false, true, "\xff\xd8" },
        { L"C:\\shots.dir\\Shot.Jpg", false, true, "\xff\xd8" },
        { L".tga", true, true, nullptr },
        { L"shot.dds", false, true, "DDS " },
        { L"icon.rle", true, true, "BM" },
        { L"shot.png", false, false, nullptr },
        { L"c:\\a.dds\\noextension", false, false, nullptr },
    };
    for (const auto & c : cases) {
        ImgFileData data(0x10000);
        bool        written = c.paletted ? GrImageEncode(&data, c.name, p8, palette, GR_FORMAT_P_8, { 16, 16 }, 1)
                                         : GrImageEncode(&data, c.name, xrgb, nullptr, GR_FORMAT_XRGB_8888, { 16, 16 }, 1);
        EXPECT_EQ(c.written, written) << testing::PrintToString(std::wstring(c.name));
        if (c.signature) {
            EXPECT_EQ(0, memcmp(data.Ptr(), c.signature, strlen(c.signature))) << data.Count();
        }
        if (!written)
            continue;
        int format;
        if (c.signature && c.signature[0] == '\xff')
            continue;  // no JPEG reader
        EXPECT_TRUE(GrImageDecode(data.Count(), data.Ptr(), nullptr, nullptr, &format, nullptr, nullptr));
    }
    // The run-length BMP is compressed (BI_RLE8), the plain one not.
    ImgFileData rle(0x10000), bmp(0x10000);
    ASSERT_TRUE(GrImageEncode(&rle, L"rle", p8, palette, GR_FORMAT_P_8, { 16, 16 }, 1));
    ASSERT_TRUE(GrImageEncode(&bmp, L"bmp", p8, palette, GR_FORMAT_P_8, { 16, 16 }, 1));
    EXPECT_EQ(1u, Le32(rle, 30));
    EXPECT_EQ(0u, Le32(bmp, 30));
    EXPECT_LT(rle.Count(), bmp.Count());
    ImgFileData data(0x10000);
    EXPECT_ASSERT(GrImageEncode(&data, L"x.bmp", p8, nullptr, GR_FORMAT_P_8, { 16, 16 }, 1),
                  "palette || !(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    MemFree(xrgb);
    MemFree(p8);
}

TEST(GrImage, SaveAndLoadGoThroughTheFileApi) {
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 4, 0x80ff0000);
    std::wstring  path  = (std::filesystem::path(TestDataDir()) / "saved.dds").wstring();
    ASSERT_TRUE(GrImageSave(path.c_str(), chain, nullptr, GR_FORMAT_ARGB_8888, { 8, 8 }, 2));
    MemFree(chain);
    ImgLevelChain bits;
    uint32_t *    palette;
    int           format;
    Coord2u       dims;
    unsigned      levels;
    ASSERT_TRUE(GrImageLoad(path.c_str(), &bits, &palette, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_ARGB_8888, format);
    EXPECT_EQ(2u, levels);
    EXPECT_EQ(nullptr, palette);
    EXPECT_EQ(0x80ff0000u, ((uint32_t *) ImgLevels(bits)[1])[15]);
    MemFree(bits);
    std::wstring missing = (std::filesystem::path(TestDataDir()) / "missing.dds").wstring();
    EXPECT_FALSE(GrImageLoad(missing.c_str(), &bits, &palette, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMATS, format);
    EXPECT_FALSE(GrImageSave(L"saved.png", bits, nullptr, GR_FORMAT_ARGB_8888, { 8, 8 }, 0));
}

TEST(GrImage, MipsAreBuiltDownToOneTexel) {
    for (int format : { GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565 }) {
        ImgLevelChain chain = ImgAlloc(format, { 256, 64 }, 9, nullptr);
        ImgLevelChain top   = TestSolidChain(format, { 256, 64 }, 1, 0xff0000ff);
        memcpy(ImgLevels(chain)[0], ImgLevels(top)[0], ImgCalcFormatLevelSize(format, { 256, 64 }, 0));
        MemFree(top);
        GrImageBuildMips(chain, nullptr, format, { 256, 64 }, 1, 0, 0.5f);
        EXPECT_EQ(9u, GrImageCalcLevelCount({ 256, 64 }));
        for (unsigned level : { 7u, 8u }) {
            Coord2u dims = GrImageLevelDims({ 256, 64 }, level);
            EXPECT_EQ(level == 7 ? 2u : 1u, dims.x);
            EXPECT_EQ(1u, dims.y);
            uint8_t *       dest  = nullptr;
            uint32_t        texel = 0;
            const uint8_t * from  = ImgLevels(chain)[level];
            dest                  = (uint8_t *) &texel;
            unsigned pitch        = 4;
            ImgBltLevels(&dest, nullptr, GR_FORMAT_ARGB_8888, &pitch, &from, nullptr, format, nullptr, { 1, 1 }, 1, 0,
                         nullptr);
            EXPECT_EQ(0xff0000ffu, texel) << ImgFmtGetName(format) << " level " << level;
        }
        MemFree(chain);
    }
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, { 4, 4 }, 3, nullptr);
    EXPECT_ASSERT(GrImageBuildMips(chain, nullptr, GR_FORMAT_ARGB_8888, { 4, 4 }, 0, 0, 0.5f), "levelsProvided");
    MemFree(chain);
}

TEST(GrImage, ScaleAndRectBlitsConvertBetweenFormats) {
    ImgLevelChain source = TestSolidChain(GR_FORMAT_RGB_565, { 8, 8 }, 1, 0xff00ff00);
    ImgLevelChain dest   = ImgAlloc(GR_FORMAT_ARGB_4444, { 4, 2 }, 1, nullptr);
    GrImageScale(dest, nullptr, GR_FORMAT_ARGB_4444, { 4, 2 }, source, nullptr, GR_FORMAT_RGB_565, { 8, 8 }, 0.5f);
    EXPECT_EQ(0xf0f0u, ((uint16_t *) ImgLevels(dest)[0])[7]);
    MemFree(dest);

    ImgLevelChain big = TestSolidChain(GR_FORMAT_DXT1, { 16, 16 }, 5, 0xffff0000);
    GrImageBltRect(big, nullptr, GR_FORMAT_DXT1, { 4, 8 }, { 16, 16 }, source, nullptr, GR_FORMAT_RGB_565,
                   { 0, 0, 8, 4 }, { 8, 8 }, 0, 0);
    const uint8_t * from = ImgLevels(big)[0];
    uint32_t        texels[256];
    uint8_t *       to    = (uint8_t *) texels;
    unsigned        pitch = 64;
    ImgBltLevels(&to, nullptr, GR_FORMAT_ARGB_8888, &pitch, &from, nullptr, GR_FORMAT_DXT1, nullptr, { 16, 16 }, 1,
                 0, nullptr);
    EXPECT_EQ(0xff00ff00u, texels[8 * 16 + 4]);
    EXPECT_EQ(0xff00ff00u, texels[11 * 16 + 11]);
    EXPECT_EQ(0xffff0000u, texels[12 * 16 + 4]);
    EXPECT_EQ(0xffff0000u, texels[8 * 16 + 12]);
    EXPECT_ASSERT(GrImageBltRect(big, nullptr, GR_FORMAT_DXT1, { 2, 0 }, { 16, 16 }, source, nullptr,
                                 GR_FORMAT_RGB_565, { 0, 0, 4, 4 }, { 8, 8 }, 0, 0),
                  "!((destPos.x | destDims.x) & (destBlock.x - 1))");
    MemFree(big);
    MemFree(source);
}

TEST(GrImage, OnlyKtexDataIsExpanded) {
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT1, { 8, 8 }, 1, 0xff00ff00);
    Bytes ktex  = TestEncode(L"a.ktex", chain, GR_FORMAT_DXT1, { 8, 8 }, 1);
    Bytes kttx  = TestEncode(L"a.kttx", chain, GR_FORMAT_DXT1, { 8, 8 }, 1);
    MemFree(chain);
    ImgFileData out(0x10000);
    EXPECT_EQ(0, GrImageExpandKtex((unsigned) kttx.size(), kttx.data(), nullptr, &out));
    EXPECT_EQ(0, GrImageExpandKtex(3, "KTE", nullptr, &out));
    ASSERT_EQ(1, GrImageExpandKtex((unsigned) ktex.size(), ktex.data(), nullptr, &out));
    unsigned levels;
    ASSERT_TRUE(GrImageDecode(out.Count(), out.Ptr(), nullptr, nullptr, nullptr, nullptr, &levels));
    EXPECT_EQ(4u, levels);
}

TEST(GrImage, OnlyACubeMapDecodesAsACube) {
    const ImgFixture * cube = ImgFixtureFind("cube.dds");
    ASSERT_TRUE(cube);
    ImgLevelChain bits;
    int           format;
    Coord2u       dims;
    unsigned      levels;
    ASSERT_TRUE(GrImageDecodeDds(cube->bytes, cube->data, &bits, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_DXT1, format);
    EXPECT_EQ(64u, dims.x);
    EXPECT_EQ(7u, levels);
    EXPECT_TRUE(ImgValidateCube(bits, format, dims, levels));
    MemFree(bits);

    ImgLevelChain plain = TestSolidChain(GR_FORMAT_DXT1, { 8, 8 }, 1, 0xff00ff00);
    Bytes dds   = TestEncode(L"plain.dds", plain, GR_FORMAT_DXT1, { 8, 8 }, 1);
    MemFree(plain);
    EXPECT_FALSE(GrImageDecodeDds((unsigned) dds.size(), dds.data(), &bits, &format, &dims, &levels));
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(GR_FORMATS, format);
    // The plain decoder takes the cube's first face.
    ASSERT_TRUE(GrImageDecode(cube->bytes, cube->data, nullptr, nullptr, &format, &dims, &levels));
    EXPECT_EQ(64u, dims.y);
}
