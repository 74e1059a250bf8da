#include "engine/gr/img/tests/imgblttest.h"
#include "engine/gr/img/imgflip.h"

namespace {

uint8_t ReverseIndices (uint8_t b) {
    return uint8_t((b & 3) << 6 | ((b >> 2) & 3) << 4 | ((b >> 4) & 3) << 2 | b >> 6);
}

uint16_t ReverseNibbles (uint16_t row) {
    return uint16_t((row & 15) << 12 | ((row >> 4) & 15) << 8 | ((row >> 8) & 15) << 4 | row >> 12);
}

unsigned Field (uint64_t fields, unsigned bits, unsigned texel) {
    return unsigned(fields >> (bits * texel)) & ((1u << bits) - 1);
}

uint64_t Load (const uint8_t * p, unsigned bytes) {
    uint64_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

} // namespace

TEST(ImgFlip, NoDirectionDoesNothing) {
    CTestImage image(GR_FORMAT_DXTN, { 4, 4 });
    std::mt19937 random(1);
    image.Fill(0, random);
    auto before = image.Copy(0);
    ImgFlip(image.Bits(), GR_FORMAT_DXTN, 4, 4, 1, 0, 0);
    EXPECT_EQ(image.Copy(0), before);
}

TEST(ImgFlip, PixelLevelsAreMirroredWhole) {
    std::mt19937 random(2);
    CTestImage   image(GR_FORMAT_ARGB_8888, { 8, 4 }, 4);
    std::vector<std::vector<uint8_t>> before;
    for (unsigned level = 0; level < 4; ++level) {
        image.Fill(level, random);
        before.push_back(image.Copy(level));
    }
    ImgFlip(image.Bits(), GR_FORMAT_ARGB_8888, 8, 4, 4, 1, 0);
    for (unsigned level = 0; level < 4; ++level) {
        Coord2u dims = image.Dims(level);
        auto *  old  = reinterpret_cast<const uint32_t *>(before[level].data());
        auto *  now  = reinterpret_cast<const uint32_t *>(image.Level(level));
        for (unsigned y = 0; y < dims.y; ++y) {
            for (unsigned x = 0; x < dims.x; ++x)
                EXPECT_EQ(now[y * dims.x + x], old[y * dims.x + dims.x - 1 - x]) << level << ": " << x << ", " << y;
        }
    }
}

TEST(ImgFlip, RoutinesOfEveryPixelSize) {
    // 3x3 areas of each unit size in rows with 2 bytes to spare, mirrored
    // each way; the spare bytes are never touched.
    std::mt19937 random(5);
    for (unsigned bytes : { 1u, 2u, 3u, 4u }) {
        for (unsigned flips : { 1u, 2u, 3u }) {
            unsigned flipX = flips & 1, flipY = flips >> 1;
            const ImgFlipConverter * flip = ImgFlipConverterFind(8 * bytes, flipX, flipY);
            ASSERT_NE(flip, nullptr);
            unsigned pitch = 3 * bytes + 2;
            std::vector<uint8_t> before(3 * pitch);
            for (uint8_t & b : before)
                b = uint8_t(random());
            std::vector<uint8_t> after = before;
            flip->Flip(after.data(), { 3, 3 }, pitch);
            for (unsigned y = 0; y < 3; ++y) {
                for (unsigned x = 0; x < 3; ++x) {
                    unsigned sx = flipX ? 2 - x : x, sy = flipY ? 2 - y : y;
                    EXPECT_EQ(std::memcmp(&after[y * pitch + x * bytes], &before[sy * pitch + sx * bytes], bytes), 0)
                        << bytes << " bytes, flips " << flips << " at " << x << ", " << y;
                }
                EXPECT_EQ(after[y * pitch + 3 * bytes], before[y * pitch + 3 * bytes]);
                EXPECT_EQ(after[y * pitch + 3 * bytes + 1], before[y * pitch + 3 * bytes + 1]);
            }
        }
    }
    // A rotation of a 2x1 level.
    CTestImage pair(GR_FORMAT_ARGB_8888, { 2, 1 });
    const uint32_t two[2] = { 0x11111111, 0x22222222 };
    std::memcpy(pair.Level(0), two, 8);
    ImgFlip(pair.Bits(), GR_FORMAT_ARGB_8888, 2, 1, 1, 1, 1);
    EXPECT_EQ(Load(pair.Level(0), 8), 0x1111111122222222ull);
}

TEST(ImgFlip, Dxt1ChainFlippedVertically) {
    std::mt19937 random(6);
    CTestImage   image(GR_FORMAT_DXT1, { 16, 16 }, 5);
    std::vector<std::vector<uint8_t>> before;
    for (unsigned level = 0; level < 5; ++level) {
        image.Fill(level, random);
        before.push_back(image.Copy(level));
    }
    ImgFlip(image.Bits(), GR_FORMAT_DXT1, 16, 16, 5, 0, 1);

    // 16x16, 8x8 and 4x4: block rows exchanged, index bytes reversed.
    for (unsigned level = 0; level < 3; ++level) {
        unsigned blocks = 4 >> level;
        for (unsigned by = 0; by < blocks; ++by) {
            for (unsigned bx = 0; bx < blocks; ++bx) {
                const uint8_t * now = image.Level(level) + 8 * (by * blocks + bx);
                const uint8_t * old = before[level].data() + 8 * ((blocks - 1 - by) * blocks + bx);
                EXPECT_EQ(std::memcmp(now, old, 4), 0);
                for (unsigned row = 0; row < 4; ++row)
                    EXPECT_EQ(now[4 + row], old[7 - row]) << "level " << level;
            }
        }
    }
    // 2x2 inside its block: rows 0 and 1 of columns 0 and 1 exchanged.
    uint64_t oldIndices = Load(before[3].data() + 4, 4), newIndices = Load(image.Level(3) + 4, 4);
    for (unsigned texel = 0; texel < 16; ++texel) {
        unsigned x = texel % 4, y = texel / 4;
        unsigned from = x < 2 && y < 2 ? 4 * (1 - y) + x : texel;
        EXPECT_EQ(Field(newIndices, 2, texel), Field(oldIndices, 2, from)) << texel;
    }
    EXPECT_EQ(std::memcmp(image.Level(3), before[3].data(), 4), 0);
    EXPECT_EQ(image.Copy(4), before[4]);
}

TEST(ImgFlip, Dxt5LevelOfTwoByTwoFlippedHorizontally) {
    std::mt19937 random(8);
    CTestImage   image(GR_FORMAT_DXT5, { 2, 2 });
    image.Fill(0, random);
    auto before = image.Copy(0);
    ImgFlip(image.Bits(), GR_FORMAT_DXT5, 2, 2, 1, 1, 0);
    const uint8_t * now = image.Level(0);
    EXPECT_EQ(std::memcmp(now, before.data(), 2), 0);       // alpha endpoints
    EXPECT_EQ(std::memcmp(now + 8, before.data() + 8, 4), 0);  // colour endpoints
    uint64_t oldCodes = Load(before.data() + 2, 6), newCodes = Load(now + 2, 6);
    uint64_t oldIndices = Load(before.data() + 12, 4), newIndices = Load(now + 12, 4);
    for (unsigned texel = 0; texel < 16; ++texel) {
        unsigned x = texel % 4, y = texel / 4;
        unsigned from = x < 2 && y < 2 ? 4 * y + 1 - x : texel;
        EXPECT_EQ(Field(newCodes, 3, texel), Field(oldCodes, 3, from)) << texel;
        EXPECT_EQ(Field(newIndices, 2, texel), Field(oldIndices, 2, from)) << texel;
    }
}

TEST(ImgFlip, Dxt3LevelRotated) {
    std::mt19937 random(10);
    CTestImage   image(GR_FORMAT_DXT3, { 8, 8 });
    image.Fill(0, random);
    auto before = image.Copy(0);
    ImgFlip(image.Bits(), GR_FORMAT_DXT3, 8, 8, 1, 1, 1);
    // Block (0, 0) is old block (1, 1) mirrored inside both ways.
    const uint8_t * old = before.data() + 16 * 3;
    const uint8_t * now = image.Level(0);
    for (unsigned row = 0; row < 4; ++row) {
        uint16_t oldRow = uint16_t(Load(old + 2 * (3 - row), 2));
        EXPECT_EQ(uint16_t(Load(now + 2 * row, 2)), ReverseNibbles(oldRow)) << row;
        EXPECT_EQ(now[12 + row], ReverseIndices(old[12 + 3 - row])) << row;
    }
    EXPECT_EQ(std::memcmp(now + 8, old + 8, 4), 0);
}

TEST(ImgFlip, LevelsThatFitNoBlockRoutineGoThroughARGB) {
    // DXT5 8x2 flipped vertically: every level is decoded, flipped and encoded.
    std::mt19937 random(12);
    CTestImage   image(GR_FORMAT_DXT5, { 8, 2 }, 4), expected(GR_FORMAT_DXT5, { 8, 2 }, 4);
    for (unsigned level = 0; level < 4; ++level) {
        image.Fill(level, random);
        Coord2u dims   = image.Dims(level);
        auto    pixels = TestDecodeLevel(image.Level(level), GR_FORMAT_DXT5, dims);
        std::vector<uint32_t> flipped(pixels.size());
        for (unsigned y = 0; y < dims.y; ++y) {
            for (unsigned x = 0; x < dims.x; ++x)
                flipped[y * dims.x + x] = pixels[(dims.y - 1 - y) * dims.x + x];
        }
        TestEncodeLevel(expected.Level(level), GR_FORMAT_DXT5, dims, flipped);
    }
    ImgFlip(image.Bits(), GR_FORMAT_DXT5, 8, 2, 4, 0, 1);
    for (unsigned level = 0; level < 4; ++level)
        EXPECT_EQ(image.Copy(level), expected.Copy(level)) << level;

    // A narrow chain: 2x8 mirrored vertically is buffered rather than asserted.
    std::vector<uint32_t> stripes(2 * 8);
    for (unsigned i = 0; i < 16; ++i)
        stripes[i] = i / 2 % 3 ? 0xFFFFFFFF : 0xFF000000;
    CTestImage narrow(GR_FORMAT_DXT1, { 2, 8 });
    TestEncodeLevel(narrow.Level(0), GR_FORMAT_DXT1, { 2, 8 }, stripes);
    ImgFlip(narrow.Bits(), GR_FORMAT_DXT1, 2, 8, 1, 0, 1);
    auto mirrored = TestDecodeLevel(narrow.Level(0), GR_FORMAT_DXT1, { 2, 8 });
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(mirrored[i], stripes[(7 - i / 2) * 2 + i % 2]) << i;
}

TEST(ImgFlip, FormatWithoutFlipAsserts) {
    CTestImage image(GR_FORMAT_DXTN, { 4, 4 });
    EXPECT_ASSERT(ImgFlip(image.Bits(), GR_FORMAT_DXTN, 4, 4, 1, 1, 0), "No valid case for switch variable 'format'");
}
