// Font converters, FontConvert and the glyph geometry.

#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/tests/fnttest.h"

#include <cstring>

using fnttest::IdentityRamp;

namespace {

// Runs one converter over a band of rows into a 4-byte destination, so the
// identity ramp shows the index each pixel took.
std::vector<uint32_t> Convert (unsigned bytesPerPixel, unsigned effects, const std::vector<uint8_t> & band,
                               Coord2u dims) {
    const FntConverter * conv = FntConverterFind(bytesPerPixel, effects);
    EXPECT_NE(conv, nullptr) << bytesPerPixel << " " << effects;
    std::vector<uint32_t> ramp = IdentityRamp();
    std::vector<uint8_t>  dest(dims.x * dims.y * bytesPerPixel);
    if (conv)
        conv->Convert(dest.data(), dims.x, band.data(), dims, ramp.data());
    std::vector<uint32_t> out(dims.x * dims.y);
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], &dest[i * bytesPerPixel], bytesPerPixel);
    return out;
}

constexpr uint32_t L (unsigned level, unsigned v) { return 256 * level + v; }

// The halo rules pixel by pixel, from the plain definition.
std::vector<uint32_t> HaloReference (const std::vector<uint8_t> & band, Coord2u dims, int radius) {
    std::vector<uint32_t> out;
    for (int y = 0; y < int(dims.y); ++y) {
        for (int x = 0; x < int(dims.x); ++x) {
            unsigned sum = 0;
            for (int j = y - radius; j <= y + radius; ++j) {
                for (int i = x - radius; i <= x + radius; ++i) {
                    if (i >= 0 && j >= 0 && i < int(dims.x) && j < int(dims.y))
                        sum += band[j * dims.x + i];
                }
            }
            unsigned v = band[y * dims.x + x];
            if (radius == 1)
                out.push_back(sum >= 512 ? L(16, v) : sum > 1 ? L(sum / 32 + 1, v) : v);
            else
                out.push_back(sum / 12 >= 256 ? L(16, v) : sum / 12 ? L(sum / 12 / 16 + 1, v) : v);
        }
    }
    return out;
}

} // namespace

TEST(FntConvReg, SixteenConvertersFillSixtyFourSlots) {
    const GrConverterTable & table = GrConverterTableGet(GR_CONVERTER_FONT);
    EXPECT_EQ(GrConverterCount(table), 16u);
    EXPECT_EQ(table.SlotCount(), 64u);
    unsigned duplicates = 0;
    for (GrConverterReg * reg = table.Head(); reg; reg = table.Next(reg)) {
        const FntConverter * found = FntConverterFind(reg->Key(0), reg->Key(1));
        ASSERT_NE(found, nullptr);
        if (found != reg) {
            // The copy registered later: the first of the two is found.
            ++duplicates;
            EXPECT_EQ(reg->Key(0), 4u);
            bool earlier = false;
            for (GrConverterReg * r = table.Head(); r != reg; r = table.Next(r))
                earlier |= r == found;
            EXPECT_TRUE(earlier);
        }
    }
    EXPECT_EQ(duplicates, 3u);
    const unsigned missing[][2] = { { 1, 0x01 }, { 4, 0x01 }, { 1, 0x08 }, { 4, 0x20 }, { 4, 0x40 }, { 3, 0 }, { 2, 0x18 } };
    for (const auto & m : missing)
        EXPECT_EQ(FntConverterFind(m[0], m[1]), nullptr) << m[0] << " " << m[1];
}

TEST(FntConv, PixelRulesOfTheConverters) {
    // 4 x 3 band.
    const std::vector<uint8_t> band = {
        0,   200, 50, 0,
        160, 0,   0,  0,
        0,   10,  0,  255,
    };
    const Coord2u dims = { 4, 3 };
    struct Case {
        unsigned              bytes;
        unsigned              effects;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        { 4, 0, { 0, 200, 50, 0, 160, 0, 0, 0, 0, 10, 0, 255 } },
        { 1, 0, { 0, 200, 50, 0, 160, 0, 0, 0, 0, 10, 0, 255 } },
        { 2, 0x01, { 0, 200, 200, 50, 160, 160, 0, 0, 0, 10, 10, 255 } },
        { 2, 0x04, { 255, 55, 205, 255, 95, 255, 255, 255, 255, 245, 255, 0 } },
        // Shadow: the upper-left neighbour n darkens with level n / 16 + 1.
        { 4, 0x10, { 0, 200, 50, 0, 160, 0, L(13, 0), L(4, 0), 0, L(11, 10), 0, 255 } },
        { 1, 0x10, { 0, 200, 50, 0, 160, 0, L(13, 0), L(4, 0), 0, L(11, 10), 0, 255 } },  // low bytes
        // Raised: the lower-right neighbour.
        { 2, 0x20, { 0, 200, 50, 0, L(1, 160), 0, L(16, 0), 0, 0, 10, 0, 255 } },
    };
    for (const Case & c : cases) {
        std::vector<uint32_t> expected = c.expected;
        if (c.bytes == 1) {
            for (uint32_t & e : expected)
                e &= 0xFF;
        }
        EXPECT_EQ(Convert(c.bytes, c.effects, band, dims), expected) << c.bytes << " " << c.effects;
    }
}

TEST(FntConv, HalosSumTheNeighbourhood) {
    // An isolated full pixel in a 5 x 5 band: itself and its eight neighbours
    // take level 255 / 32 + 1 = 8; the ring beyond stays plain.
    std::vector<uint8_t> band(25, 0);
    band[12] = 255;
    std::vector<uint32_t> out = Convert(2, 0x08, band, { 5, 5 });
    for (unsigned y = 0; y < 5; ++y) {
        for (unsigned x = 0; x < 5; ++x) {
            bool     near     = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            uint32_t expected = x == 2 && y == 2 ? L(8, 255) : near ? L(8, 0) : 0;
            EXPECT_EQ(out[y * 5 + x], expected) << x << "," << y;
        }
    }
    // A sum of 1 is not a halo; 512 and more is level 16.
    band.assign(25, 0);
    band[0] = 1;
    EXPECT_EQ(Convert(2, 0x08, band, { 5, 5 })[1], 0u);
    band.assign(25, 255);
    EXPECT_EQ(Convert(2, 0x08, band, { 5, 5 })[0], L(16, 255));  // corner: 4 x 255 = 1020

    // The wide halo: sum / 12 over 5 x 5, cut at the edges.
    out = Convert(2, 0x40, band, { 5, 5 });
    EXPECT_EQ(out[12], L(16, 255));                      // 6375 / 12 = 531
    EXPECT_EQ(out[0], L(2295 / 12 / 16 + 1, 255));       // 9 pixels
    band.assign(25, 0);
    band[12] = 24;                                        // 24 / 12 = 2 everywhere in reach
    out = Convert(2, 0x40, band, { 5, 5 });
    EXPECT_EQ(out[0], L(1, 0));
    band[12] = 11;                                        // 11 / 12 = 0: plain
    EXPECT_EQ(Convert(2, 0x40, band, { 5, 5 })[0], 0u);

    // Sparse strokes over bands of every shape against the plain rules.
    const Coord2u shapes[] = { { 1, 1 }, { 1, 9 }, { 9, 1 }, { 2, 3 }, { 13, 7 }, { 256, 4 }, { 4, 64 } };
    uint32_t seed = 7;
    for (Coord2u dims : shapes) {
        band.resize(dims.x * dims.y);
        for (uint8_t & v : band) {
            seed = seed * 1103515245 + 12345;
            v = (seed >> 16) % 3 ? 0 : uint8_t(seed >> 24);
        }
        EXPECT_EQ(Convert(2, 0x08, band, dims), HaloReference(band, dims, 1)) << dims.x << " x " << dims.y;
        EXPECT_EQ(Convert(2, 0x40, band, dims), HaloReference(band, dims, 2)) << dims.x << " x " << dims.y;
    }
}

TEST(FntConv, FontConvertWritesEveryLevelAtItsPosition) {
    // A 64-wide page of three levels, a 16 x 8 band of three levels at (8, 16).
    const unsigned PAGE = 64;
    std::vector<uint16_t> page[3];
    uint8_t *             pageLevels[3];
    std::vector<uint8_t>  band[3];
    const uint8_t *       bandLevels[3];
    for (unsigned i = 0; i < 3; ++i) {
        page[i].assign((PAGE >> i) * (PAGE >> i), 0xEEEE);
        pageLevels[i] = reinterpret_cast<uint8_t *>(page[i].data());
        band[i].assign((16 >> i) * (8 >> i), uint8_t(10 + i));
        bandLevels[i] = band[i].data();
    }
    std::vector<uint32_t> ramp = IdentityRamp();
    fnttest::LogCapture log;
    FontConvert(pageLevels, { 8, 16 }, PAGE, bandLevels, { 16, 8 }, 3, 0x82, ramp.data(), 2);
    EXPECT_TRUE(log.Lines().empty());  // 0x82 masks to 0: the plain converter
    for (unsigned i = 0; i < 3; ++i) {
        unsigned pitch = PAGE >> i, x0 = 8 >> i, y0 = 16 >> i, w = 16 >> i, h = 8 >> i;
        unsigned written = 0;
        for (unsigned y = 0; y < pitch; ++y) {
            for (unsigned x = 0; x < pitch; ++x) {
                bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                ASSERT_EQ(page[i][y * pitch + x], inside ? 10 + i : 0xEEEE) << i << ": " << x << "," << y;
                written += inside;
            }
        }
        EXPECT_EQ(written, w * h);
    }
}

TEST(FntConv, MissingConverterFallsBackToPlainWithAWarning) {
    std::vector<uint8_t>  band(4 * 4);
    for (unsigned i = 0; i < band.size(); ++i)
        band[i] = uint8_t(i * 16);
    const uint8_t *       bandLevels[1] = { band.data() };
    std::vector<uint32_t> page(4 * 4, 0xDEADBEEF);
    uint8_t *             pageLevels[1] = { reinterpret_cast<uint8_t *>(page.data()) };
    std::vector<uint32_t> ramp = IdentityRamp();
    fnttest::LogCapture log;
    FontConvert(pageLevels, { 0, 0 }, 4, bandLevels, { 4, 4 }, 1, 0x18, ramp.data(), 4);
    EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{ L"2 FontConvert(): No converter available for effects 0x18" }));
    for (unsigned i = 0; i < page.size(); ++i)
        EXPECT_EQ(page[i], i * 16) << i;
}

TEST(FntConvDeathTest, PageNarrowerThanTheBandAsserts) {
    std::vector<uint8_t>  band(16 * 4), page(8 * 4);
    const uint8_t *       bandLevels[1] = { band.data() };
    uint8_t *             pageLevels[1] = { page.data() };
    std::vector<uint32_t> ramp = IdentityRamp();
    EXPECT_ASSERT(FontConvert(pageLevels, { 0, 0 }, 8, bandLevels, { 16, 4 }, 1, 0, ramp.data(), 1),
                  "destWidth >= bandDims.x");
    EXPECT_ASSERT(FontConvert(pageLevels, { 0, 0 }, 16, bandLevels, { 16, 4 }, 1, 0, ramp.data(), 3), "conv");
}

TEST(FntGeo, TwoBandsOnOnePage) {
    FntBand       band;
    const FntRectF clip = { -1e6f, -1e6f, 1e6f, 1e6f };
    // 300 x 20 texels, 20 world units high at (10, 5, 0.5): one unit per texel.
    FntBandInit(&band, 20.0f, MathVec2{ 10, 5 }, clip, { 300, 20 });
    TArray<FntVertex> vertices;
    TArray<uint16_t>  indices;
    TArray<uint32_t>  pageTable;
    FntGeoBuild(20.0f, MathVec3{ 10, 5, 0.5f }, clip, { 300, 20 }, band, 2, &vertices, &indices, &pageTable);
    ASSERT_EQ(vertices.Count(), 8u);
    ASSERT_EQ(indices.Count(), 12u);
    ASSERT_EQ(pageTable.Count(), 2u);
    const uint16_t order[12] = { 0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7 };
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], order[i]) << i;
    EXPECT_EQ(pageTable[0], 0u);
    EXPECT_EQ(pageTable[1], 8u);

    // Band 0: columns -1 to 255 (256 wide), page 256 x 64.
    const FntVertex & a = vertices[0];
    EXPECT_EQ(a.x, 10.0f);
    EXPECT_EQ(a.y, 25.0f);
    EXPECT_EQ(a.z, 0.5f);
    EXPECT_EQ(a.u, 0.0f);
    EXPECT_EQ(a.v, 0.0f);
    EXPECT_EQ(vertices[1].x, 10.0f + 255);
    EXPECT_EQ(vertices[1].u, 1.0f);
    EXPECT_EQ(vertices[2].y, 5.0f);
    EXPECT_EQ(vertices[2].v, 20.0f / 64);
    // Band 1 starts where band 0 ends and sits 32 rows down its page.
    EXPECT_EQ(vertices[4].x, vertices[1].x);
    EXPECT_EQ(vertices[6].x, vertices[3].x);
    EXPECT_EQ(vertices[4].v, 0.5f);
    EXPECT_EQ(vertices[5].u, 47.0f / 256);  // columns 254 to 300
    EXPECT_EQ(vertices[5].x, vertices[4].x + 46);
}

TEST(FntGeo, ABandOnASecondPageRestartsItsIndices) {
    FntBand        band;
    const FntRectF clip = { 0, 0, 1e6f, 1e6f };
    // Rows 201 -> bands 256 high, one per page; clipped on the left at x 0.
    FntBandInit(&band, 100.0f, MathVec2{ -2, 0 }, clip, { 300, 200 });
    unsigned bands = 0;
    Coord2u  dims;
    while (FntBandGetDims(band, bands, &dims, nullptr, nullptr))
        ++bands;
    ASSERT_EQ(bands, 2u);
    TArray<FntVertex> vertices;
    TArray<uint16_t>  indices;
    TArray<uint32_t>  pageTable;
    FntGeoBuild(100.0f, MathVec3{ -2, 0, 0 }, clip, { 300, 200 }, band, bands, &vertices, &indices, &pageTable);
    const uint16_t order[12] = { 0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3 };
    ASSERT_EQ(indices.Count(), 12u);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], order[i]) << i;
    ASSERT_EQ(pageTable.Count(), 3u);
    EXPECT_EQ(pageTable[1], 4u);
    EXPECT_EQ(pageTable[2], 8u);
    // The quads start at the clip's left edge and meet exactly.
    EXPECT_EQ(vertices[0].x, 0.0f);
    EXPECT_EQ(vertices[4].x, vertices[1].x);
    EXPECT_EQ(vertices[0].v, 0.0f);
    EXPECT_EQ(vertices[4].v, 0.0f);
}
