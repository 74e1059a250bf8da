// Files of a few bytes that claim huge images: dims whose level size wraps
// 32 or even 64 bits, and dims that would decode to gigabytes. Each reader
// refuses them with one log line instead of allocating or writing.

#include "engine/gr/img/tests/imgfiletest.h"
#include "engine/gr/img/imgfilelocal.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

void PutBe32 (Bytes & b, size_t at, uint32_t v) {
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (unsigned i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (24 - 8 * i));
}

Bytes Tga (unsigned type, unsigned width, unsigned height, unsigned depth) {
    Bytes b(18, 0);
    b[2] = uint8_t(type);
    TestPut16(b, 12, width);
    TestPut16(b, 14, height);
    b[16] = uint8_t(depth);
    b[17] = depth == 32 ? 8 : 0;
    return b;
}

// An 8-bit BI_RLE8 file without palette entries, then the stream.
Bytes BmpRle8 (uint32_t width, uint32_t height, const Bytes & stream) {
    Bytes b(54, 0);
    TestPut16(b, 0, 0x4D42);
    TestPut32(b, 10, 54);
    TestPut32(b, 14, 40);
    TestPut32(b, 18, width);
    TestPut32(b, 22, height);
    TestPut16(b, 26, 1);
    TestPut16(b, 28, 8);
    TestPut32(b, 30, 1);
    b.insert(b.end(), stream.begin(), stream.end());
    TestPut32(b, 2, uint32_t(b.size()));
    return b;
}

// A grey PackBits document of one channel with empty sections.
Bytes PsdGreyRle (uint32_t width, uint32_t height) {
    Bytes b = { '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1 };
    PutBe32(b, 14, height);
    PutBe32(b, 18, width);
    b.insert(b.end(), { 0, 8, 0, 1 });
    b.resize(b.size() + 12 + 2 + 2 * height);
    b[26 + 12 + 1] = 1;
    return b;
}

Bytes Pcx24 (unsigned width, unsigned height) {
    Bytes b(128 + 3 * height, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    TestPut16(b, 8, width - 1);
    TestPut16(b, 10, height - 1);
    b[65] = 3;
    TestPut16(b, 66, width);
    TestPut16(b, 68, 1);
    return b;
}

// A DDS header followed by dataBytes of zeros.
Bytes Dds (const char fourCc[4], uint32_t width, uint32_t height, unsigned dataBytes) {
    Bytes b = TestDdsHeader(fourCc, width, height);
    b.resize(128 + dataBytes);
    return b;
}

// One level record of 4 bytes of section.
Bytes Ktex (const char fourCc[4], unsigned width, unsigned height) {
    Bytes b = { 'K', 'T', 'E', 'X' };
    b.insert(b.end(), fourCc, fourCc + 4);
    TestPut16(b, 8, width);
    TestPut16(b, 10, height);
    TestPut32(b, 12, 12);
    TestPut32(b, 16, 0);
    TestPut32(b, 20, 0);
    return b;
}

unsigned DrainLog (LogQueueReader * log) {
    unsigned lines = 0, severity;
    while (LogQueueRead(log, &severity))
        ++lines;
    return lines;
}

} // namespace

TEST(ImgFileHostile, HugeDimsAreRefusedWithOneLogLine) {
    struct Case {
        const char * what;
        const char * reader;
        Bytes        file;
    };
    const Case cases[] = {
        // Level sizes that wrap 32 bits.
        { "32-bit RLE TGA of 32768 x 32768", "TGA", Tga(10, 32768, 32768, 32) },
        { "RLE8 BMP of 65536 x 65536", "BMP", BmpRle8(65536, 65536, { 0, 0, 0, 0, 0, 0, 0, 1 }) },
        { "grey RLE PSD of 2^31 x 2", "PSD", PsdGreyRle(0x80000000u, 2) },
        { "24-bit PCX of 65535 x 21846", "PCX", Pcx24(65535, 21846) },
        { "DXT5 KTEX of 65535 x 65535", "KTEX", Ktex("DXT5", 65535, 65535) },
        // A chain size that wraps 64 bits to 0 bytes.
        { "DXT1 DDS near 2^32 on each side", "DDS", Dds("DXT1", 0xFFFFFFFF, 0xFFFFFFFF, 64) },
        // Sizes that fit but would take gigabytes.
        { "32-bit RLE TGA of 16384 x 16384", "TGA", Tga(10, 16384, 16384, 32) },
        { "RLE8 BMP of 40000 x 40000", "BMP", BmpRle8(40000, 40000, { 0, 1 }) },
        { "DXT1 KTEX of 16384 x 16384", "KTEX", Ktex("DXT1", 16384, 16384) },
    };
    LogQueueReader * log = LogQueueCreate(0);
    for (const Case & c : cases) {
        DrainLog(log);
        int format;
        Coord2u dims;
        unsigned levels;
        EXPECT_FALSE(TestReaderFind(c.reader)->probe(c.file.data(), unsigned(c.file.size()), &format, &dims, &levels))
            << c.what;
        EXPECT_EQ(DrainLog(log), 1u) << c.what;
    }
    LogQueueDestroy(log);
}

TEST(ImgFileHostile, ChainLimitIsTheLargestTexture) {
    int format;
    Coord2u dims;
    unsigned levels;
    Bytes largest = Tga(10, 4096, 4096, 32);
    ASSERT_TRUE(TgaProbe(largest.data(), unsigned(largest.size()), &format, &dims, &levels));
    Bytes wider = Tga(10, 8192, 4096, 32);
    EXPECT_FALSE(TgaProbe(wider.data(), unsigned(wider.size()), &format, &dims, &levels));
    // Narrow pixels allow more of them.
    Bytes grey = Tga(11, 8192, 8192, 8);
    EXPECT_TRUE(TgaProbe(grey.data(), unsigned(grey.size()), &format, &dims, &levels));
    EXPECT_TRUE(ImgFileChainFits("test", GR_FORMAT_ARGB_8888, { 4096, 4096 }, 0));
    EXPECT_FALSE(ImgFileChainFits("test", GR_FORMAT_ARGB_8888, { 4096, 4097 }, 0));
}

TEST(ImgFileHostile, ExpansionRefusesTexturesBeyondTheLimit) {
    ImgFileData out(16);
    Bytes wrapped = Ktex("DXT5", 65535, 65535);
    EXPECT_EQ(KtexExpand(unsigned(wrapped.size()), wrapped.data(), &out, nullptr), 0);
    // Its DXT1 chain fits, but not the ARGB copy that expansion makes of it.
    Bytes wide = Ktex("DXT1", 8192, 8192);
    int format;
    Coord2u dims;
    unsigned levels;
    ASSERT_TRUE(KtexProbe(wide.data(), unsigned(wide.size()), &format, &dims, &levels));
    KtexExpandState * state = nullptr;
    EXPECT_EQ(KtexExpand(unsigned(wide.size()), wide.data(), &out, &state), 0);
    EXPECT_EQ(state, nullptr);
}

TEST(ImgFileHostile, ChainSizesNeverWrap) {
    EXPECT_EQ(DdsCalcChainSize(4, { 4, 4 }, { 0xFFFFFFFF, 0xFFFFFFFF }, 1), UINT64_MAX);
    EXPECT_EQ(DdsCalcChainSize(32, { 1, 1 }, { 0x10000, 0x10000 }, 1), uint64_t(1) << 34);
    EXPECT_EQ(DdsCalcChainSize(32, { 1, 1 }, { 0xFFFFFFFF, 0xFFFFFFFF }, 2), UINT64_MAX);
}
