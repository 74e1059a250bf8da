// The choices each image file reader and writer makes inside its published
// format, and the corrupt files each must refuse.

#include "engine/gr/img/tests/imgfiletest.h"

#include <cstring>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

void PutBe16 (Bytes & b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void PutBe32 (Bytes & b, uint32_t v) {
    PutBe16(b, v >> 16);
    PutBe16(b, v);
}
uint32_t Get16 (const uint8_t * p) { return uint32_t(p[0]) | p[1] << 8; }
uint32_t Get32 (const uint8_t * p) { return Get16(p) | Get16(p + 2) << 16; }

Bytes ToBytes (const ImgFileData & f) { return Bytes(f.Ptr(), f.Ptr() + f.Count()); }

struct Probed {
    bool     ok;
    int      format;
    Coord2u  dims;
    unsigned levels;
};

Probed Probe (const char reader[], const Bytes & file) {
    Probed p = {};
    p.ok = TestReaderFind(reader)->probe(file.data(), unsigned(file.size()), &p.format, &p.dims, &p.levels);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// DDS
// ---------------------------------------------------------------------------

TEST(ImgDds, HeaderOf120BytesPutsTheDataAt124) {
    Bytes file = TestDdsHeader("DXT1", 4, 4, 120);
    for (uint8_t v : { 1, 2, 3, 4, 5, 6, 7, 8 })
        file.push_back(v);
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("DDS"), file.data(), file.size(), &image));
    EXPECT_EQ(image.format, GR_FORMAT_DXT1);
    EXPECT_EQ(Bytes(ImgLevels(image.chain)[0], ImgLevels(image.chain)[0] + 8), Bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(ImgDds, DeclaredLevelsThatDoNotFitAreDropped) {
    CTestImage image(GR_FORMAT_DXT1, { 256, 256 }, 9);
    ImgFileData saved(0x10000);
    ASSERT_TRUE(DdsSave(image.Bits(), nullptr, GR_FORMAT_DXT1, { 256, 256 }, 9, &saved));
    Bytes file = ToBytes(saved);
    ASSERT_EQ(file.size(), 128u + 43704);
    EXPECT_EQ(Get32(&file[28]), 9u);
    EXPECT_EQ(Probe("DDS", file).levels, 9u);
    file.resize(128 + 43696);
    EXPECT_EQ(Probe("DDS", file).levels, 8u);
    file.resize(128 + 32767);
    EXPECT_FALSE(Probe("DDS", file).ok);
}

TEST(ImgDds, KindsOfTexture) {
    unsigned kind;
    int format;
    Coord2u dims;
    unsigned levels;
    Bytes cube = TestDdsHeader("DXT5", 4, 4);
    cube.resize(128 + 6 * 16);
    TestPut32(cube, 112, 0x200 | 0xFC00);
    ASSERT_TRUE(DdsProbe(cube.data(), unsigned(cube.size()), &format, &dims, &levels, &kind));
    EXPECT_EQ(kind, unsigned(DDS_KIND_CUBE));
    CTestImage faces[6] = { { GR_FORMAT_DXT5, { 4, 4 } }, { GR_FORMAT_DXT5, { 4, 4 } }, { GR_FORMAT_DXT5, { 4, 4 } },
                            { GR_FORMAT_DXT5, { 4, 4 } }, { GR_FORMAT_DXT5, { 4, 4 } }, { GR_FORMAT_DXT5, { 4, 4 } } };
    for (unsigned i = 0; i < 6 * 16; ++i)
        cube[128 + i] = uint8_t(i / 16);
    ImgLevelChain chains[6];
    for (unsigned f = 0; f < 6; ++f)
        chains[f] = faces[f].Bits();
    ASSERT_TRUE(DdsLoadFaces(cube.data(), unsigned(cube.size()), format, dims, levels, chains));
    EXPECT_EQ(faces[5].Level(0)[15], 5);
    // All six faces must be there, and named.
    Bytes cut = cube;
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(DdsProbe(cut.data(), unsigned(cut.size()), &format, &dims, &levels, &kind));
    TestPut32(cube, 112, 0x200 | 0x7C00);
    EXPECT_FALSE(DdsProbe(cube.data(), unsigned(cube.size()), &format, &dims, &levels, &kind));
    TestPut32(cube, 112, 0x200000);
    ASSERT_TRUE(DdsProbe(cube.data(), unsigned(cube.size()), &format, &dims, &levels, &kind));
    EXPECT_EQ(kind, unsigned(DDS_KIND_VOLUME));
}

// Each face holds every declared level, so a cut-off cube map cannot be read
// with fewer levels: its later faces would start at the wrong offsets.
TEST(ImgDds, CubeMapFacesKeepTheDeclaredLevels) {
    unsigned kind, levels;
    int format;
    Coord2u dims;
    Bytes cube = TestDdsHeader("DXT1", 8, 8);
    TestPut32(cube, 8, 0x21007);
    TestPut32(cube, 28, 2);
    TestPut32(cube, 112, 0x200 | 0xFC00);
    constexpr unsigned FACE = 32 + 8;
    for (unsigned i = 0; i < 6 * FACE; ++i)
        cube.push_back(uint8_t(i / FACE));
    ASSERT_TRUE(DdsProbe(cube.data(), unsigned(cube.size()), &format, &dims, &levels, &kind));
    EXPECT_EQ(levels, 2u);
    CTestImage faces[6] = { { GR_FORMAT_DXT1, { 8, 8 }, 2 }, { GR_FORMAT_DXT1, { 8, 8 }, 2 },
                            { GR_FORMAT_DXT1, { 8, 8 }, 2 }, { GR_FORMAT_DXT1, { 8, 8 }, 2 },
                            { GR_FORMAT_DXT1, { 8, 8 }, 2 }, { GR_FORMAT_DXT1, { 8, 8 }, 2 } };
    ImgLevelChain chains[6];
    for (unsigned f = 0; f < 6; ++f)
        chains[f] = faces[f].Bits();
    ASSERT_TRUE(DdsLoadFaces(cube.data(), unsigned(cube.size()), format, dims, levels, chains));
    for (unsigned f = 0; f < 6; ++f) {
        EXPECT_EQ(faces[f].Level(0)[0], f);
        EXPECT_EQ(faces[f].Level(1)[7], f);
    }
    cube.pop_back();
    EXPECT_FALSE(DdsProbe(cube.data(), unsigned(cube.size()), &format, &dims, &levels, &kind));
}

TEST(ImgDds, UncompressedHeaders) {
    struct Case {
        int      format;
        unsigned width;
        uint32_t pitch;
        uint32_t pfFlags;
        uint32_t masks[4];  // red, green, blue, alpha
    };
    const Case cases[] = {
        { GR_FORMAT_ARGB_8888, 2, 8, 0x41, { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } },
        { GR_FORMAT_RGB_888,   3, 9, 0x40, { 0x00FF0000, 0x0000FF00, 0x000000FF, 0 } },
        { GR_FORMAT_A_8,       3, 3, 0x2,  { 0, 0, 0, 0xFF } },
        { GR_FORMAT_L_8,       1, 1, 0x20000, { 0xFF, 0, 0, 0 } },
        { GR_FORMAT_VU_88,     1, 2, 0x80000, { 0xFF, 0xFF00, 0, 0 } },
    };
    for (const Case & c : cases) {
        CTestImage image(c.format, { c.width, 2 });
        std::mt19937 random(c.format);
        image.Fill(0, random);
        ImgFileData saved(0x10000);
        ASSERT_TRUE(DdsSave(image.Bits(), nullptr, c.format, { c.width, 2 }, 1, &saved));
        Bytes file = ToBytes(saved);
        EXPECT_EQ(Get32(&file[8]), 0x100Fu);
        EXPECT_EQ(Get32(&file[20]), c.pitch) << ImgFmtGetName(c.format);
        EXPECT_EQ(Get32(&file[80]), c.pfFlags) << ImgFmtGetName(c.format);
        for (unsigned m = 0; m < 4; ++m)
            EXPECT_EQ(Get32(&file[92 + 4 * m]), c.masks[m]) << ImgFmtGetName(c.format) << " mask " << m;
        // Read back in the same format: 24-bit RGB is not XRGB 8888, whose masks are the same.
        CTestDecoded read;
        ASSERT_TRUE(TestDecode(*TestReaderFind("DDS"), file.data(), file.size(), &read));
        EXPECT_EQ(read.format, c.format);
        EXPECT_EQ(std::memcmp(ImgLevels(read.chain)[0], image.Level(0), image.Bytes(0)), 0);
    }
    CTestImage paletted(GR_FORMAT_P_8, { 2, 2 });
    ImgFileData saved(0x10000);
    EXPECT_FALSE(DdsSave(paletted.Bits(), paletted.Palette(), GR_FORMAT_P_8, { 2, 2 }, 1, &saved));
}

// ---------------------------------------------------------------------------
// BMP
// ---------------------------------------------------------------------------

namespace {

// A BMP of a 40-byte header; pixels follow at offset 54 + extra.
Bytes BmpFile (unsigned bitCount, int32_t width, int32_t height, uint32_t compression, const Bytes & extra,
               const Bytes & pixels) {
    Bytes b(54, 0);
    TestPut16(b, 0, 0x4D42);
    TestPut32(b, 10, 54 + uint32_t(extra.size()));
    TestPut32(b, 14, 40);
    TestPut32(b, 18, uint32_t(width));
    TestPut32(b, 22, uint32_t(height));
    TestPut16(b, 26, 1);
    TestPut16(b, 28, bitCount);
    TestPut32(b, 30, compression);
    if (bitCount == 8)
        TestPut32(b, 46, 256);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    TestPut32(b, 2, uint32_t(b.size()));
    return b;
}

Bytes Masks (uint32_t r, uint32_t g, uint32_t b) {
    Bytes m;
    TestPut32(m, 0, r);
    TestPut32(m, 4, g);
    TestPut32(m, 8, b);
    return m;
}

Bytes Rle8File (unsigned width, unsigned height, const Bytes & stream) {
    return BmpFile(8, int32_t(width), int32_t(height), 1, Bytes(1024, 0), stream);
}

Bytes LoadedLevel (const CTestDecoded & image) {
    unsigned bytes = ImgCalcFormatLevelSize(image.format, image.dims, 0);
    return Bytes(ImgLevels(image.chain)[0], ImgLevels(image.chain)[0] + bytes);
}

} // namespace

TEST(ImgBmp, PixelLayoutsRead) {
    // 32 bits per pixel read as RGB 888, the fourth byte dropped; rows bottom-up.
    Bytes file = BmpFile(32, 2, 2, 0, {}, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("BMP"), file.data(), file.size(), &image));
    EXPECT_EQ(image.format, GR_FORMAT_RGB_888);
    EXPECT_EQ(LoadedLevel(image), Bytes({ 9, 10, 11, 13, 14, 15, 1, 2, 3, 5, 6, 7 }));

    Bytes rgb565 = BmpFile(16, 2, 1, 3, Masks(0xF800, 0x07E0, 0x001F), { 0x34, 0x12, 0x78, 0x56 });
    CTestDecoded image565;
    ASSERT_TRUE(TestDecode(*TestReaderFind("BMP"), rgb565.data(), rgb565.size(), &image565));
    EXPECT_EQ(image565.format, GR_FORMAT_RGB_565);
    EXPECT_EQ(LoadedLevel(image565), Bytes({ 0x34, 0x12, 0x78, 0x56 }));
    EXPECT_FALSE(Probe("BMP", BmpFile(16, 2, 1, 3, Masks(0xF000, 0x0F00, 0x00F0), { 0, 0, 0, 0 })).ok);
}

TEST(ImgBmp, CorruptHeadersAreRejected) {
    Bytes valid = BmpFile(24, 2, 2, 0, {}, Bytes(16, 7));
    ASSERT_TRUE(Probe("BMP", valid).ok);
    struct Case {
        const char * what;
        void (*change)(Bytes &);
    };
    const Case cases[] = {
        { "size one more", [](Bytes & b) { TestPut32(b, 2, uint32_t(b.size() + 1)); } },
        { "size one less", [](Bytes & b) { TestPut32(b, 2, uint32_t(b.size() - 1)); } },
        { "top-down", [](Bytes & b) { TestPut32(b, 22, uint32_t(-2)); } },
        { "rows missing", [](Bytes & b) { TestPut32(b, 22, 3); } },
        { "zero width", [](Bytes & b) { TestPut32(b, 18, 0); } },
        { "huge width", [](Bytes & b) { TestPut32(b, 18, 0x40000000); } },
        { "header beyond the data", [](Bytes & b) { TestPut32(b, 14, uint32_t(b.size())); } },
        { "RLE8 of 24 bits", [](Bytes & b) { TestPut32(b, 30, 1); } },
        { "planes", [](Bytes & b) { TestPut16(b, 26, 2); } },
    };
    for (const Case & c : cases) {
        Bytes bad = valid;
        c.change(bad);
        EXPECT_FALSE(Probe("BMP", bad).ok) << c.what;
    }
}

TEST(ImgBmp, Rle8Decoding) {
    struct Case {
        const char * what;
        Coord2u      dims;
        Bytes        stream;
        Bytes        level;  // top row first
    };
    const Case cases[] = {
        { "rows ending at the row end, then end of line", { 2, 2 }, { 2, 5, 0, 0, 2, 6, 0, 0, 0, 1 }, { 6, 6, 5, 5 } },
        { "ends early", { 3, 2 }, { 1, 4 }, { 255, 255, 255, 4, 255, 255 } },
        { "end of line fills with 255", { 3, 2 }, { 1, 4, 0, 0, 3, 9 }, { 9, 9, 9, 4, 255, 255 } },
        { "run cut at the row end, then a run that writes nothing", { 2, 2 }, { 5, 3, 1, 8, 0, 1 },
          { 255, 255, 3, 3 } },
        { "a filled row padded by a run before its end of line", { 3, 2 },
          { 3, 5, 1, 0, 0, 0, 2, 6, 1, 7, 0, 0, 0, 1 }, { 6, 6, 7, 5, 5, 5 } },
        { "delta skips with 0", { 3, 2 }, { 1, 1, 0, 2, 1, 1, 1, 2 }, { 0, 0, 2, 1, 0, 0 } },
        { "two ends of line skip a row", { 1, 3 }, { 1, 1, 0, 0, 0, 0, 1, 2 }, { 2, 255, 1 } },
        { "a row filled by a run then end of line", { 1, 2 }, { 1, 1, 0, 0, 1, 2 }, { 2, 1 } },
        { "odd literal padded", { 3, 1 }, { 0, 3, 1, 2, 3, 0, 0, 1 }, { 1, 2, 3 } },
        { "literal past the row end", { 2, 1 }, { 0, 4, 1, 2, 3, 4 }, { 1, 2 } },
        { "end of bitmap", { 2, 2 }, { 1, 1, 0, 1, 2, 2 }, { 255, 255, 1, 255 } },
    };
    for (const Case & c : cases) {
        Bytes file = Rle8File(c.dims.x, c.dims.y, c.stream);
        CTestDecoded image;
        ASSERT_TRUE(TestDecode(*TestReaderFind("BMP"), file.data(), file.size(), &image)) << c.what;
        EXPECT_EQ(LoadedLevel(image), c.level) << c.what;
    }
}

TEST(ImgBmp, WrittenLayouts) {
    ImgFileData saved(0x10000);
    CTestImage rgb(GR_FORMAT_RGB_888, { 3, 2 });
    for (unsigned i = 0; i < 18; ++i)
        rgb.Level(0)[i] = uint8_t(i + 1);
    ASSERT_TRUE(BmpSave(rgb.Bits(), nullptr, GR_FORMAT_RGB_888, { 3, 2 }, 1, &saved, false));
    Bytes file = ToBytes(saved);
    EXPECT_EQ(Get32(&file[10]), 56u);
    EXPECT_EQ(file.size(), 56u + 24);
    EXPECT_EQ(Bytes(file.begin() + 56, file.end()),
              Bytes({ 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0 }));

    // Noise is not worth compressing; a flat image is runs of 255.
    CTestImage noise(GR_FORMAT_P_8, { 16, 16 });
    std::mt19937 random(4);
    noise.Fill(0, random);
    TestFillPalette(noise.Palette());
    ASSERT_TRUE(BmpSave(noise.Bits(), noise.Palette(), GR_FORMAT_P_8, { 16, 16 }, 1, &saved, true));
    file = ToBytes(saved);
    EXPECT_EQ(Get32(&file[10]), 1080u);
    EXPECT_EQ(Get32(&file[30]), 0u);

    CTestImage flat(GR_FORMAT_P_8, { 300, 2 });
    std::memset(flat.Level(0), 0x21, 600);
    TestFillPalette(flat.Palette());
    ASSERT_TRUE(BmpSave(flat.Bits(), flat.Palette(), GR_FORMAT_P_8, { 300, 2 }, 1, &saved, true));
    file = ToBytes(saved);
    EXPECT_EQ(Get32(&file[10]), 1078u);
    EXPECT_EQ(Get32(&file[30]), 1u);
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()),
              Bytes({ 255, 0x21, 45, 0x21, 0, 0, 255, 0x21, 45, 0x21, 0, 0, 0, 1 }));
    EXPECT_EQ(Get32(&file[54 + 4 * 0x21]), 0x0021DE63u);

    CTestImage argb(GR_FORMAT_ARGB_8888, { 2, 2 });
    EXPECT_FALSE(BmpSave(argb.Bits(), nullptr, GR_FORMAT_ARGB_8888, { 2, 2 }, 1, &saved, false));
}

TEST(ImgBmp, Rle8EncoderLiteralsAndRuns) {
    // One or two literals as (1, index) pairs, three or more as a literal block.
    const uint8_t row[] = { 1, 2, 7, 7, 7, 7, 7, 3, 4, 5 };
    uint8_t out[64];
    unsigned bytes = BmpEncodeRle8(out, out + sizeof(out), row, { 10, 1 });
    EXPECT_EQ(Bytes(out, out + bytes), Bytes({ 1, 1, 1, 2, 5, 7, 0, 3, 3, 4, 5, 0, 0, 0, 0, 1 }));
    // The room ends the writing, not the count.
    EXPECT_EQ(BmpEncodeRle8(out, out + 4, row, { 10, 1 }), bytes);
}

// ---------------------------------------------------------------------------
// PCX and DCX
// ---------------------------------------------------------------------------

namespace {

Bytes PcxFile (unsigned planes, unsigned width, unsigned height, unsigned paletteInfo, const Bytes & data) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    TestPut16(b, 8, width - 1);
    TestPut16(b, 10, height - 1);
    b[65] = uint8_t(planes);
    TestPut16(b, 66, width);
    TestPut16(b, 68, paletteInfo);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

} // namespace

TEST(ImgPcx, RunsStopAtEveryPlaneLine) {
    // Six copies of 5 would run into green; each plane line starts afresh.
    Bytes file = PcxFile(3, 2, 1, 1, { 0xC6, 5, 0xC2, 7, 0xC2, 9 });
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("PCX"), file.data(), file.size(), &image));
    EXPECT_EQ(image.format, GR_FORMAT_RGB_888);
    EXPECT_EQ(LoadedLevel(image), Bytes({ 9, 7, 5, 9, 7, 5 }));
    // Bytes per line padded beyond the width.
    TestPut16(file, 66, 3);
    EXPECT_FALSE(Probe("PCX", file).ok);
}

TEST(ImgPcx, HighBytesAreWrittenAsRuns) {
    CTestImage grey(GR_FORMAT_L_8, { 3, 1 });
    grey.Level(0)[0] = 0xC5;
    grey.Level(0)[1] = 0x10;
    grey.Level(0)[2] = 0x10;
    ImgFileData saved(0x10000);
    ASSERT_TRUE(PcxSave(grey.Bits(), nullptr, GR_FORMAT_L_8, { 3, 1 }, 1, &saved));
    Bytes file = ToBytes(saved);
    ASSERT_EQ(file.size(), 128u + 4 + 769);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 132), Bytes({ 0xC1, 0xC5, 0xC2, 0x10 }));
    EXPECT_EQ(file[132], 12);
    EXPECT_EQ(file[68], 2);
    // The header's 16-colour map holds footer entries 240 to 255.
    EXPECT_EQ(file[16], 240);
    EXPECT_EQ(file[63], 255);
}

TEST(ImgDcx, PagesAreTheLevels) {
    CTestImage chain(GR_FORMAT_P_8, { 256, 256 }, 9);
    TestFillPalette(chain.Palette());
    for (unsigned level = 0; level < 9; ++level)
        std::memset(chain.Level(level), int(level), chain.Bytes(level));
    ImgFileData saved(0x10000);
    ASSERT_TRUE(DcxSave(chain.Bits(), chain.Palette(), GR_FORMAT_P_8, { 256, 256 }, 9, &saved));
    Bytes file = ToBytes(saved);
    EXPECT_EQ(Get32(&file[0]), 0x3ADE68B1u);
    EXPECT_EQ(Get32(&file[4]), 4u + 10 * 4);
    EXPECT_NE(Get32(&file[4 + 8 * 4]), 0u);
    EXPECT_EQ(Get32(&file[4 + 9 * 4]), 0u);
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("DCX"), file.data(), file.size(), &image));
    ASSERT_EQ(image.levels, 9u);
    for (unsigned level = 0; level < 9; ++level)
        EXPECT_EQ(ImgLevels(image.chain)[level][0], level);
    EXPECT_EQ(image.palette[100], chain.Palette()[100]);

    // A second page that is not half the first.
    CTestImage page(GR_FORMAT_L_8, { 4, 4 });
    ImgFileData pcx(0x10000);
    ASSERT_TRUE(PcxSave(page.Bits(), nullptr, GR_FORMAT_L_8, { 4, 4 }, 1, &pcx));
    Bytes wrong = { 0xB1, 0x68, 0xDE, 0x3A };
    TestPut32(wrong, 4, 16);
    TestPut32(wrong, 8, 16 + pcx.Count());
    TestPut32(wrong, 12, 0);
    for (unsigned i = 0; i < 2; ++i)
        wrong.insert(wrong.end(), pcx.Ptr(), pcx.Ptr() + pcx.Count());
    EXPECT_FALSE(Probe("DCX", wrong).ok);
    TestPut32(wrong, 8, 0);
    EXPECT_TRUE(Probe("DCX", Bytes(wrong.begin(), wrong.begin() + 16 + pcx.Count())).ok);
    // An offset table that runs off the data.
    Bytes table = { 0xB1, 0x68, 0xDE, 0x3A };
    for (unsigned i = 0; i < 3; ++i)
        TestPut32(table, table.size(), 100 + i);
    EXPECT_FALSE(Probe("DCX", table).ok);
}

// ---------------------------------------------------------------------------
// PSD
// ---------------------------------------------------------------------------

namespace {

Bytes PsdHeader (unsigned channels, unsigned width, unsigned height, unsigned mode) {
    Bytes b = { '8', 'B', 'P', 'S' };
    PutBe16(b, 1);
    b.insert(b.end(), 6, 0);
    PutBe16(b, channels);
    PutBe32(b, height);
    PutBe32(b, width);
    PutBe16(b, 8);
    PutBe16(b, mode);
    return b;
}

// Empty colour mode data, resources and layers, then the compression.
Bytes PsdFile (unsigned channels, unsigned width, unsigned height, unsigned mode, unsigned compression,
               const Bytes & image) {
    Bytes b = PsdHeader(channels, width, height, mode);
    for (unsigned i = 0; i < 3; ++i)
        PutBe32(b, 0);
    PutBe16(b, compression);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

} // namespace

TEST(ImgPsd, FirstFourChannelsOfAnRgbDocument) {
    // Five channels of one row of two pixels, PackBits: the table counts all five.
    Bytes image;
    for (unsigned k = 0; k < 5; ++k)
        PutBe16(image, 3);
    for (unsigned k = 0; k < 5; ++k) {
        image.push_back(1);
        image.push_back(uint8_t(10 * k + 1));
        image.push_back(uint8_t(10 * k + 2));
    }
    Bytes file = PsdFile(5, 2, 1, 3, 1, image);
    CTestDecoded decoded;
    ASSERT_TRUE(TestDecode(*TestReaderFind("PSD"), file.data(), file.size(), &decoded));
    EXPECT_EQ(decoded.format, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(LoadedLevel(decoded), Bytes({ 21, 11, 1, 31, 22, 12, 2, 32 }));
    EXPECT_FALSE(Probe("PSD", PsdFile(2, 2, 1, 2, 0, Bytes(4, 0))).ok);

    // A row that decodes to fewer pixels than the width.
    Bytes shortRow = image;
    shortRow[10] = 0;
    Bytes bad = PsdFile(5, 2, 1, 3, 1, shortRow);
    CTestDecoded failed;
    EXPECT_FALSE(TestDecode(*TestReaderFind("PSD"), bad.data(), bad.size(), &failed));
}

TEST(ImgPsd, GreyDocumentOfSeveralChannelsReadsTheFirst) {
    // Three raw planes of 2x2 into a one-byte-per-pixel level with guard bytes after it.
    Bytes file = PsdFile(3, 2, 2, 1, 0, { 1, 2, 3, 4, 50, 50, 50, 50, 60, 60, 60, 60 });
    int format;
    Coord2u dims;
    unsigned levels;
    ASSERT_TRUE(PsdProbe(file.data(), unsigned(file.size()), &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_L_8);
    uint8_t level[4 + 16];
    std::memset(level, 0xEE, sizeof(level));
    uint8_t * table[IMG_MIN_LEVEL_SLOTS] = { level };
    ASSERT_TRUE(PsdLoad(file.data(), unsigned(file.size()), format, dims, levels, table, nullptr));
    EXPECT_EQ(Bytes(level, level + 4), Bytes({ 1, 2, 3, 4 }));
    EXPECT_EQ(Bytes(level + 4, level + sizeof(level)), Bytes(16, 0xEE));
    // Planes that the data does not hold.
    file.resize(file.size() - 9);
    EXPECT_FALSE(Probe("PSD", file).ok);
}

TEST(ImgPsd, WrittenLayouts) {
    CTestImage argb(GR_FORMAT_ARGB_8888, { 2, 2 });
    for (unsigned i = 0; i < 16; ++i)
        argb.Level(0)[i] = uint8_t(i);
    ImgFileData saved(0x10000);
    ASSERT_TRUE(PsdSave(argb.Bits(), nullptr, GR_FORMAT_ARGB_8888, { 2, 2 }, 1, &saved));
    Bytes file = ToBytes(saved);
    ASSERT_EQ(file.size(), 56u);
    EXPECT_EQ(Bytes(file.begin() + 40, file.end()),
              Bytes({ 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12, 3, 7, 11, 15 }));

    CTestImage paletted(GR_FORMAT_P_8, { 1, 1 });
    TestFillPalette(paletted.Palette());
    ASSERT_TRUE(PsdSave(paletted.Bits(), paletted.Palette(), GR_FORMAT_P_8, { 1, 1 }, 1, &saved));
    file = ToBytes(saved);
    ASSERT_EQ(file.size(), 40u + 768 + 1);
    EXPECT_EQ(file[30 + 7], 7);         // red of entry 7
    EXPECT_EQ(file[30 + 256 + 7], 248);  // green
    EXPECT_EQ(file[30 + 512 + 7], 21);   // blue
}

// ---------------------------------------------------------------------------
// TGA
// ---------------------------------------------------------------------------

namespace {

Bytes TgaHeader (unsigned type, unsigned width, unsigned height, unsigned depth, unsigned descriptor) {
    Bytes b(18, 0);
    b[2] = uint8_t(type);
    TestPut16(b, 12, width);
    TestPut16(b, 14, height);
    b[16] = uint8_t(depth);
    b[17] = uint8_t(descriptor);
    return b;
}

void AppendFooter (Bytes & b, uint32_t extension, uint32_t developer) {
    size_t at = b.size();
    TestPut32(b, at, extension);
    TestPut32(b, at + 4, developer);
    const char signature[] = "TRUEVISION-XFILE.";
    b.insert(b.end(), signature, signature + sizeof(signature));
}

} // namespace

TEST(ImgTga, OrientationAndWhereThePixelsEnd) {
    // 8 alpha bits and the first stored row on top.
    Bytes top = TgaHeader(2, 1, 2, 32, 0x28);
    top.insert(top.end(), { 1, 2, 3, 4, 5, 6, 7, 8 });
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("TGA"), top.data(), top.size(), &image));
    EXPECT_EQ(image.format, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(LoadedLevel(image), Bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    top[17] = 0x18;  // bottom-up, right to left
    CTestDecoded flipped;
    ASSERT_TRUE(TestDecode(*TestReaderFind("TGA"), top.data(), top.size(), &flipped));
    EXPECT_EQ(LoadedLevel(flipped), Bytes({ 5, 6, 7, 8, 1, 2, 3, 4 }));

    // A run-length stream cut short: the missing pixel reads 0, not the
    // developer area that follows, nor the footer.
    Bytes cut = TgaHeader(10, 2, 1, 24, 0);
    cut.insert(cut.end(), { 0x01, 9, 9, 9 });
    size_t developer = cut.size();
    cut.insert(cut.end(), 6, 0xEE);
    AppendFooter(cut, 0, uint32_t(developer));
    CTestDecoded read;
    ASSERT_TRUE(TestDecode(*TestReaderFind("TGA"), cut.data(), cut.size(), &read));
    EXPECT_EQ(LoadedLevel(read), Bytes({ 9, 9, 9, 0, 0, 0 }));
    Bytes bare(cut.begin(), cut.begin() + ptrdiff_t(developer));
    CTestDecoded readBare;
    ASSERT_TRUE(TestDecode(*TestReaderFind("TGA"), bare.data(), bare.size(), &readBare));
    EXPECT_EQ(LoadedLevel(readBare), Bytes({ 9, 9, 9, 0, 0, 0 }));

    // An area offset inside the pixel data, or outside the file.
    Bytes raw = TgaHeader(2, 2, 1, 24, 0);
    raw.insert(raw.end(), 6, 1);
    Bytes inside = raw;
    AppendFooter(inside, 20, 0);
    EXPECT_FALSE(Probe("TGA", inside).ok);
    Bytes outside = raw;
    AppendFooter(outside, 0, 1000);
    EXPECT_FALSE(Probe("TGA", outside).ok);
    Bytes ok = raw;
    AppendFooter(ok, 0, 0);
    EXPECT_TRUE(Probe("TGA", ok).ok);
}

TEST(ImgTga, RunLengthPackets) {
    // Two equal pixels are a run packet; a single pixel goes into a raw packet.
    const uint8_t pixels[] = { 1, 1, 2, 3, 3 };
    uint8_t out[16];
    size_t bytes = TgaEncodeRle(out, out + sizeof(out), pixels, 1, { 5, 1 });
    EXPECT_EQ(Bytes(out, out + bytes), Bytes({ 0x81, 1, 0x00, 2, 0x81, 3 }));
    // Rows are taken bottom first; a packet ends with its row.
    const uint8_t rows[] = { 4, 4, 5, 5 };
    bytes = TgaEncodeRle(out, out + sizeof(out), rows, 1, { 2, 2 });
    EXPECT_EQ(Bytes(out, out + bytes), Bytes({ 0x81, 5, 0x81, 4 }));
    const uint8_t mixed[] = { 6, 7, 8, 9 };
    bytes = TgaEncodeRle(out, out + sizeof(out), mixed, 1, { 2, 2 });
    EXPECT_EQ(Bytes(out, out + bytes), Bytes({ 0x01, 8, 9, 0x01, 6, 7 }));
}

TEST(ImgTga, WrittenLayouts) {
    ImgFileData saved(0x10000);
    CTestImage noise(GR_FORMAT_RGB_888, { 8, 8 });
    std::mt19937 random(8);
    noise.Fill(0, random);
    ASSERT_TRUE(TgaSave(noise.Bits(), nullptr, GR_FORMAT_RGB_888, { 8, 8 }, 1, &saved));
    Bytes file = ToBytes(saved);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file.size(), 18u + 192 + 26);

    CTestImage paletted(GR_FORMAT_P_8, { 4, 4 });
    TestFillPalette(paletted.Palette());
    std::memset(paletted.Level(0), 3, 16);
    ASSERT_TRUE(TgaSave(paletted.Bits(), paletted.Palette(), GR_FORMAT_P_8, { 4, 4 }, 1, &saved));
    file = ToBytes(saved);
    EXPECT_EQ(file[1], 1);
    EXPECT_EQ(file[2], 1 | 8);
    EXPECT_EQ(file[7], 24);
    EXPECT_EQ(Get16(&file[5]), 256u);
    EXPECT_EQ(file.size(), 18u + 768 + 8 + 26);
    paletted.Palette()[9] &= 0x7FFFFFFF;
    ASSERT_TRUE(TgaSave(paletted.Bits(), paletted.Palette(), GR_FORMAT_P_8, { 4, 4 }, 1, &saved));
    EXPECT_EQ(ToBytes(saved)[7], 32);

    CTestImage xrgb(GR_FORMAT_XRGB_8888, { 2, 2 });
    EXPECT_FALSE(TgaSave(xrgb.Bits(), nullptr, GR_FORMAT_XRGB_8888, { 2, 2 }, 1, &saved));
}

TEST(ImgRaw, LevelZeroAsItLies) {
    CTestImage image(GR_FORMAT_RGB_565, { 3, 2 }, 2);
    for (unsigned i = 0; i < 12; ++i)
        image.Level(0)[i] = uint8_t(i);
    ImgFileData saved(0x10000);
    EXPECT_FALSE(RawSave(image.Bits(), nullptr, GR_FORMAT_RGB_565, { 3, 2 }, 2, &saved));
    ASSERT_TRUE(RawSave(image.Bits(), nullptr, GR_FORMAT_RGB_565, { 3, 2 }, 1, &saved));
    EXPECT_EQ(ToBytes(saved), Bytes(image.Level(0), image.Level(0) + 12));
}
