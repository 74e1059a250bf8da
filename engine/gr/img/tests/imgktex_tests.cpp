#include "engine/gr/img/tests/imgfiletest.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

uint32_t KtexLe32 (const uint8_t * p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
void PutLe32 (uint8_t * p, uint32_t v) { std::memcpy(p, &v, 4); }

// Level 0 of a one-level file: bytes, flags and the words after the header.
struct Record {
    uint32_t              bytes;
    uint32_t              flags;
    std::vector<uint32_t> words;
};

using File = std::vector<uint8_t>;

Record FirstRecord (const File & file) {
    Record r;
    r.bytes = KtexLe32(file.data() + 12);
    r.flags = KtexLe32(file.data() + 16);
    for (uint32_t at = 8; at + 4 <= r.bytes; at += 4)
        r.words.push_back(KtexLe32(file.data() + 12 + at));
    return r;
}

void SetBlock (CTestImage & image, unsigned level, unsigned block, std::initializer_list<uint32_t> words) {
    std::memcpy(image.Level(level) + block * words.size() * 4, words.begin(), words.size() * 4);
}

File Save (const CTestImage & image, const char tag[4] = KTEX_TAG) {
    ImgFileData file(0x10000);
    EXPECT_TRUE(KtexSave(image.Bits(), nullptr, image.Format(), image.Dims(0), image.Levels(), &file, tag));
    return File(file.Ptr(), file.Ptr() + file.Count());
}

File FileBytes (const ImgFileData & file) { return File(file.Ptr(), file.Ptr() + file.Count()); }

// Probes and loads a file into a chain of its own.
void Load (const File & file, CTestDecoded * out) {
    ASSERT_TRUE(TestDecode(g_testReaders[0], file.data(), file.size(), out));
}

// An image of the format encoded from pixels that mix flat, transparent and
// noisy areas, as the game's textures do.
void Encode (CTestImage & image, unsigned seed) {
    std::mt19937 random(seed);
    for (unsigned level = 0; level < image.Levels(); ++level) {
        Coord2u dims = image.Dims(level);
        std::vector<uint32_t> pixels(dims.x * dims.y);
        for (unsigned y = 0; y < dims.y; ++y) {
            for (unsigned x = 0; x < dims.x; ++x) {
                uint32_t & p = pixels[y * dims.x + x];
                unsigned area = (x / 8 + y / 8) % 4;
                p = area == 0 ? 0x00000000 : area == 1 ? 0xFF3060C0 : area == 2 ? 0x80C03010 : random();
            }
        }
        TestEncodeLevel(image.Level(level), image.Format(), dims, pixels);
    }
}

// "" when equal, else the first differing word and its two values.
std::string FirstDifference (const uint8_t * a, const uint8_t * b, unsigned bytes) {
    for (unsigned at = 0; at + 4 <= bytes; at += 4) {
        if (KtexLe32(a + at) != KtexLe32(b + at)) {
            char text[64];
            snprintf(text, sizeof(text), "word %u: %08x, %08x", at / 4, KtexLe32(a + at), KtexLe32(b + at));
            return text;
        }
    }
    return "";
}

// Texels as they show: the colour of a fully transparent texel does not count.
std::vector<uint32_t> Visible (std::vector<uint32_t> texels) {
    for (uint32_t & t : texels)
        t = t >> 24 ? t : 0;
    return texels;
}

} // namespace

TEST(ImgKtex, RunLengthCodes) {
    // n transparent three-colour DXT1 blocks: one run, class 1, no raw words.
    struct Case {
        unsigned              blocks;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        { 1,  { 0xC0000000 } },              // 1, class 1
        { 2,  { 0x3E000000 } },              // 001111, 1
        { 17, { 0x02000000 } },              // 000000, 1
        { 18, { 0x60000000 } },              // 01, 1
        { 19, { 0x78000000 } },              // 01, 1, then 1, 1
        { 36, { 0x6C000000 } },              // 01, 1, 01, 1
    };
    for (const Case & c : cases) {
        CTestImage image(GR_FORMAT_DXT1, { 4 * c.blocks, 4 });
        for (unsigned b = 0; b < c.blocks; ++b)
            SetBlock(image, 0, b, { 0x801F0010u, 0xFFFFFFFF });
        File file = Save(image);
        Record r = FirstRecord(file);
        EXPECT_EQ(r.flags, KTEX_LEVEL_CLEAR_RUNS) << c.blocks;
        EXPECT_EQ(r.words, c.words) << c.blocks;

        CTestDecoded read;
        Load(file, &read);
        for (unsigned b = 0; b < c.blocks; ++b)
            EXPECT_EQ(KtexLe32(ImgLevels(read.chain)[0] + 8 * b), 0xFFFFFFFE);
        for (uint32_t texel : read.Argb(0))
            EXPECT_EQ(texel >> 24, 0u);
    }
}

TEST(ImgKtex, AlphaPassPaysOffOnlyWhenItsRunsCostLess) {
    // Other, uniform with the best alpha, other: 4 + 2 + 3 + 2 = 11 bits.
    CTestImage three(GR_FORMAT_DXT3, { 12, 4 });
    SetBlock(three, 0, 0, { 0x12345678, 0x9ABCDEF0, 0x0000F800, 0x1B1B1B1B });
    SetBlock(three, 0, 1, { 0x55555555, 0x55555555, 0x0000F800, 0x1B1B1B1B });
    SetBlock(three, 0, 2, { 0x87654321, 0x0FEDCBA9, 0x0000F800, 0x1B1B1B1B });
    Record r = FirstRecord(Save(three));
    EXPECT_EQ(r.flags, KTEX_LEVEL_ALPHA4_RUNS);
    ASSERT_EQ(r.words.size(), 1u + 4 + 6);
    EXPECT_EQ(r.words[0], 0x5BC00000u);  // 0101 | 1 0 | 1 11 | 1 0
    // Raw: the two other first halves, then colour word 0s, then word 1s.
    EXPECT_EQ(r.words[1], 0x12345678u);
    EXPECT_EQ(r.words[4], 0x0FEDCBA9u);
    EXPECT_EQ(r.words[5], 0x0000F800u);
    EXPECT_EQ(r.words[8], 0x1B1B1B1Bu);

    // One uniform block among 4,096 does not pay for the runs of the others.
    CTestImage many(GR_FORMAT_DXT3, { 256, 256 });
    std::mt19937 random(5);
    many.Fill(0, random);
    SetBlock(many, 0, 100, { 0x33333333, 0x33333333, 0x00000000, 0x1B1B1B1B });
    EXPECT_EQ(FirstRecord(Save(many)).flags, 0u);
}

TEST(ImgKtex, LevelWithoutPassesHoldsEveryBlockRaw) {
    CTestImage image(GR_FORMAT_DXT5, { 8, 4 });
    SetBlock(image, 0, 0, { 0x11111111, 0x22222222, 0x33333333, 0x44444444 });
    SetBlock(image, 0, 1, { 0x55555551, 0x66666666, 0x77777777, 0x88888888 });
    File file = Save(image);
    EXPECT_EQ(file.size(), 12u + 8 + 32);
    Record r = FirstRecord(file);
    EXPECT_EQ(r.bytes, 40u);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.words, (std::vector<uint32_t>{ 0x11111111, 0x22222222, 0x55555551, 0x66666666, 0x33333333,
                                               0x77777777, 0x44444444, 0x88888888 }));
    // Header: tag, FourCC, width and height.
    EXPECT_EQ(std::memcmp(file.data(), "KTEXDXT5", 8), 0);
    EXPECT_EQ(KtexLe32(file.data() + 8), 8u | 4u << 16);
}

TEST(ImgKtex, OwnTexturesRoundTripBitExact) {
    for (int format = GR_FORMAT_DXT1; format <= GR_FORMAT_DXTN; ++format) {
        for (Coord2u dims : { Coord2u{ 64, 64 }, Coord2u{ 32, 8 }, Coord2u{ 2, 2 } }) {
            SCOPED_TRACE(testing::Message() << ImgFmtGetName(format) << " " << dims.x << "x" << dims.y);
            // Blocks of noise come back bit for bit.
            CTestImage noise(format, dims, ImgCalcLevelCount(dims));
            std::mt19937 random{ unsigned(format) };
            for (unsigned level = 0; level < noise.Levels(); ++level)
                noise.Fill(level, random);
            CTestDecoded readNoise;
            Load(Save(noise), &readNoise);
            ASSERT_EQ(readNoise.levels, noise.Levels());
            for (unsigned level = 0; level < noise.Levels(); ++level)
                EXPECT_EQ(FirstDifference(ImgLevels(readNoise.chain)[level], noise.Level(level), noise.Bytes(level)), "")
                    << "level " << level;

            // Encoded textures: uniform blocks come back as the canonical block
            // of their texels, and writing what was read gives the same file.
            CTestImage image(format, dims, ImgCalcLevelCount(dims));
            Encode(image, unsigned(format));
            File file = Save(image);
            CTestDecoded read;
            Load(file, &read);
            EXPECT_EQ(read.format, format);
            ASSERT_EQ(read.levels, image.Levels());
            for (unsigned level = 0; level < read.levels; ++level)
                EXPECT_EQ(Visible(read.Argb(level)), Visible(TestDecodeLevel(image.Level(level), format, image.Dims(level))))
                    << "level " << level;
            ImgFileData again(0x10000);
            ASSERT_TRUE(KtexSave(read.chain, nullptr, format, dims, read.levels, &again, KTEX_TAG));
            EXPECT_EQ(FileBytes(again), file);
        }
    }
}

TEST(ImgKtex, SolidColourBlocksComeBackAsTheConstantBlock) {
    CTestImage image(GR_FORMAT_DXT5, { 32, 32 });
    std::vector<uint32_t> pixels(32 * 32, 0xFF4080C0);
    for (unsigned i = 0; i < 32; ++i)
        pixels[i * 33] = 0xFF000000 | i * 0x070301;
    TestEncodeLevel(image.Level(0), GR_FORMAT_DXT5, { 32, 32 }, pixels);
    File file = Save(image);
    EXPECT_TRUE(FirstRecord(file).flags & KTEX_LEVEL_COLOR_RUNS);
    CTestDecoded read;
    Load(file, &read);
    EXPECT_EQ(read.Argb(0), TestDecodeLevel(image.Level(0), GR_FORMAT_DXT5, { 32, 32 }));
}

TEST(ImgKtex, TerrainFileLeavesOutAndMirrorsTheBorderBlocks) {
    // Inner blocks of noise; a border texel mirrors the texel as far inside
    // the outer 8 texels of its 128x128 quarter.
    CTestImage image(GR_FORMAT_DXT3, { 256, 256 });
    std::mt19937 random(11);
    image.Fill(0, random);
    File terrain = Save(image, KTTX_TAG);
    Record r = FirstRecord(terrain);
    EXPECT_EQ(r.flags, KTEX_LEVEL_TERRAIN_BORDERS);
    EXPECT_EQ(r.bytes, 8u + (4096 - 960) * 16);

    CTestDecoded read;
    Load(terrain, &read);
    std::vector<uint32_t> source = TestDecodeLevel(image.Level(0), GR_FORMAT_DXT3, { 256, 256 });
    std::vector<uint32_t> rebuilt = read.Argb(0);
    auto mirror = [](unsigned v) {
        unsigned local = v % 128, base = v - local;
        return local < 8 ? base + 15 - local : local >= 120 ? base + 239 - local : v;
    };
    unsigned mismatches = 0;
    for (unsigned y = 0; y < 256; ++y)
        for (unsigned x = 0; x < 256; ++x)
            mismatches += rebuilt[y * 256 + x] != source[mirror(y) * 256 + mirror(x)];
    EXPECT_EQ(mismatches, 0u);

    // The same image as "KTEX", or at 512x512, is stored whole.
    EXPECT_EQ(FirstRecord(Save(image, KTEX_TAG)).bytes, 8u + 4096 * 16);
    CTestImage large(GR_FORMAT_DXT3, { 512, 512 });
    large.Fill(0, random);
    EXPECT_EQ(FirstRecord(Save(large, KTTX_TAG)).bytes, 8u + 16384 * 16);
}

TEST(ImgKtex, ProbeRejectsWhatItCannotRead) {
    CTestImage image(GR_FORMAT_DXT1, { 16, 16 }, ImgCalcLevelCount(Coord2u{ 16, 16 }));
    Encode(image, 3);
    const File valid = Save(image);
    int format;
    Coord2u dims;
    unsigned levels;
    ASSERT_TRUE(KtexProbe(valid.data(), unsigned(valid.size()), &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_DXT1);
    EXPECT_EQ(levels, 5u);

    struct Case {
        const char * what;
        void (*change)(std::vector<uint8_t> &);
    };
    const Case rejected[] = {
        { "short", [](std::vector<uint8_t> & f) { f.resize(19); } },
        { "tag", [](std::vector<uint8_t> & f) { f[3] = 'Z'; } },
        { "FourCC", [](std::vector<uint8_t> & f) { f[7] = '9'; } },
        { "zero width", [](std::vector<uint8_t> & f) { f[8] = f[9] = 0; } },
        { "record of 8 bytes", [](std::vector<uint8_t> & f) { PutLe32(&f[12], 8); } },
        { "record past the end", [](std::vector<uint8_t> & f) { PutLe32(&f[12], uint32_t(f.size())); } },
        { "flags 0x20", [](std::vector<uint8_t> & f) { PutLe32(&f[16], 0x20); } },
    };
    for (const Case & c : rejected) {
        std::vector<uint8_t> bad = valid;
        c.change(bad);
        EXPECT_FALSE(KtexProbe(bad.data(), unsigned(bad.size()), &format, &dims, &levels)) << c.what;
    }

    // Only level 0, and records beyond the full chain.
    std::vector<uint8_t> first(valid.begin(), valid.begin() + 12 + KtexLe32(&valid[12]));
    ASSERT_TRUE(KtexProbe(first.data(), unsigned(first.size()), &format, &dims, &levels));
    EXPECT_EQ(levels, 1u);
    std::vector<uint8_t> cut = first;
    cut.resize(cut.size() + 4);
    EXPECT_FALSE(KtexProbe(cut.data(), unsigned(cut.size()), &format, &dims, &levels)) << "header cut off";
    std::vector<uint8_t> extra = valid;
    extra.insert(extra.end(), valid.begin() + 12, valid.begin() + 12 + KtexLe32(&valid[12]));
    ASSERT_TRUE(KtexProbe(extra.data(), unsigned(extra.size()), &format, &dims, &levels));
    EXPECT_EQ(levels, 5u);
}

TEST(ImgKtex, SaveRefusesWhatTheFileCannotHold) {
    ImgFileData file(0x10000);
    CTestImage argb(GR_FORMAT_ARGB_8888, { 4, 4 });
    EXPECT_FALSE(KtexSave(argb.Bits(), nullptr, GR_FORMAT_ARGB_8888, { 4, 4 }, 1, &file, KTEX_TAG));
    CTestImage dxt(GR_FORMAT_DXT1, { 4, 4 });
    EXPECT_FALSE(KtexSave(dxt.Bits(), nullptr, GR_FORMAT_DXT1, { 4, 4 }, 0, &file, KTEX_TAG));
    EXPECT_FALSE(KtexSave(dxt.Bits(), nullptr, GR_FORMAT_DXT1, { 65536, 4 }, 1, &file, KTEX_TAG));
}

TEST(ImgKtex, LoaderRejectsRecordsThatTheProbeDidNotSee) {
    CTestImage image(GR_FORMAT_DXT5, { 8, 8 }, ImgCalcLevelCount(Coord2u{ 8, 8 }));
    Encode(image, 9);
    File file = Save(image);
    int format;
    Coord2u dims;
    unsigned levels;
    ASSERT_TRUE(KtexProbe(file.data(), unsigned(file.size()), &format, &dims, &levels));
    CTestImage chain(format, dims, levels);
    // The last record now runs past the end of the data.
    EXPECT_FALSE(KtexLoad(file.data(), unsigned(file.size()) - 4, format, dims, levels, chain.Bits(), nullptr));
    EXPECT_TRUE(KtexLoad(file.data(), unsigned(file.size()), format, dims, levels, chain.Bits(), nullptr));
}

TEST(ImgKtex, ExpandCompletesAOneLevelTexture) {
    CTestImage full(GR_FORMAT_DXT5, { 64, 32 }, ImgCalcLevelCount(Coord2u{ 64, 32 }));
    Encode(full, 21);
    ImgFileData delivered(0x10000);
    ASSERT_TRUE(KtexSave(full.Bits(), nullptr, GR_FORMAT_DXT5, { 64, 32 }, 1, &delivered, KTEX_TAG));

    ImgFileData once(0x10000);
    EXPECT_EQ(KtexExpand(delivered.Count(), delivered.Ptr(), &once, nullptr), 1);
    CTestDecoded read;
    Load(FileBytes(once), &read);
    EXPECT_EQ(read.levels, 7u);
    EXPECT_EQ(Visible(read.Argb(0)), Visible(TestDecodeLevel(full.Level(0), GR_FORMAT_DXT5, { 64, 32 })));

    // Step by step: one step per call, the same file at the end.
    ImgFileData stepped(0x10000);
    KtexExpandState * state = nullptr;
    unsigned calls = 0;
    int result;
    do {
        result = KtexExpand(delivered.Count(), delivered.Ptr(), &stepped, &state);
        ++calls;
    } while (state && calls < 100);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(state, nullptr);
    EXPECT_GE(calls, 1u + 1 + 6 + 6);
    EXPECT_EQ(FileBytes(stepped), FileBytes(once));
}

TEST(ImgKtex, ExpandKeepsEveryLevelAFileHolds) {
    // A valid file of two levels is completed from its second level.
    CTestImage full(GR_FORMAT_DXT1, { 32, 32 }, ImgCalcLevelCount(Coord2u{ 32, 32 }));
    Encode(full, 33);
    ImgFileData delivered(0x10000);
    ASSERT_TRUE(KtexSave(full.Bits(), nullptr, GR_FORMAT_DXT1, { 32, 32 }, 2, &delivered, KTEX_TAG));
    ImgFileData out(0x10000);
    EXPECT_EQ(KtexExpand(delivered.Count(), delivered.Ptr(), &out, nullptr), 1);
    CTestDecoded read;
    Load(FileBytes(out), &read);
    ASSERT_EQ(read.levels, 6u);
    EXPECT_EQ(Visible(read.Argb(1)), Visible(TestDecodeLevel(full.Level(1), GR_FORMAT_DXT1, { 16, 16 })));
}

TEST(ImgKtex, ExpandCompletesATextureOfThirteenLevels) {
    // Only the one provided level goes through a blit at once, so a chain
    // longer than the blit entry points take is still completed.
    const Coord2u dims = { 4096, 4 };
    CTestImage delivered(GR_FORMAT_DXT1, dims);
    Encode(delivered, 41);
    File file = Save(delivered);
    ImgFileData out(0x10000);
    EXPECT_EQ(KtexExpand(unsigned(file.size()), file.data(), &out, nullptr), 1);
    int format;
    Coord2u read;
    unsigned levels = 0;
    ASSERT_TRUE(KtexProbe(out.Ptr(), out.Count(), &format, &read, &levels));
    EXPECT_EQ(levels, 13u);
}

TEST(ImgKtex, ExpandOfDataThatIsNoTextureEndsAtOnce) {
    const uint8_t junk[24] = { 'K', 'T', 'E', 'X', 'D', 'X', 'T', '5', 8, 0, 8, 0, 100 };
    ImgFileData out(0x10000);
    KtexExpandState * state = nullptr;
    EXPECT_EQ(KtexExpand(sizeof(junk), junk, &out, &state), 0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(KtexExpand(sizeof(junk), junk, &out, nullptr), 0);
}
