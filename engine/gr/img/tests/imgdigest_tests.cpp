// Digests of the kernels' output over fixed seeded inputs: every encoded
// block, decoded pixel and scaled pixel. The expected values were recorded
// from the plain scalar kernels; a faster kernel must reproduce them bit for
// bit.

#include "testing/qvtest.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgscale.h"
#include "base/rtl/crc.h"

#include <random>
#include <vector>

namespace {

class Digest {
public:
    template <class T>
    void Add (const T * data, size_t count) { m_crc = CrcCompute(m_crc, data, count * sizeof(T)); }
    uint32_t Value () const { return m_crc; }

private:
    uint32_t m_crc = 0;
};

inline unsigned Clamp255 (int v) { return v < 0 ? 0 : v > 255 ? 255 : unsigned(v); }

// One channel of a block's pixel: a plane through base with steps dx, dy and
// up to noise of random deviation.
struct Plane {
    int base, dx, dy, noise;

    unsigned At (unsigned i, std::mt19937 & random) const {
        int v = base + dx * int(i % 4) + dy * int(i / 4);
        if (noise)
            v += int(random() % unsigned(2 * noise + 1)) - noise;
        return Clamp255(v);
    }
};

Plane RandomPlane (std::mt19937 & random, int maxStep, int noise) {
    return { int(random() % 256), int(random() % unsigned(2 * maxStep + 1)) - maxStep,
             int(random() % unsigned(2 * maxStep + 1)) - maxStep, noise };
}

// The kinds of blocks an encoder meets: noise, a few flat colours, smooth
// photographic shading, one colour, cut-outs and faint texture.
void MakeBlock (uint32_t pixels[16], std::mt19937 & random) {
    unsigned kind = random() % 6;
    unsigned alphaKind = random() % 4;
    Plane alpha = alphaKind == 0 ? Plane{ 255, 0, 0, 0 } : RandomPlane(random, 24, alphaKind == 3 ? 40 : 2);
    switch (kind) {
        case 0:
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = uint32_t(random());
            break;
        case 1: {
            uint32_t colors[4];
            for (uint32_t & c : colors)
                c = uint32_t(random());
            unsigned count = 2 + random() % 3;
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = colors[random() % count];
            break;
        }
        case 3: {
            uint32_t c = uint32_t(random());
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = c;
            break;
        }
        default: {
            int step = kind == 5 ? 2 : 24, noise = kind == 5 ? 2 : 6;
            Plane r = RandomPlane(random, step, noise), g = RandomPlane(random, step, noise),
                  b = RandomPlane(random, step, noise);
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = r.At(i, random) << 16 | g.At(i, random) << 8 | b.At(i, random);
            break;
        }
    }
    if (kind != 0 && kind != 1 && kind != 3) {
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] |= alpha.At(i, random) << 24;
    }
    if (kind == 4) {
        // Cut-out: a random set of pixels fully transparent.
        uint32_t holes = uint32_t(random());
        for (unsigned i = 0; i < 16; ++i) {
            if (holes & (1u << i))
                pixels[i] &= 0x00FFFFFF;
            else if (holes >> 16 & (1u << i))
                pixels[i] |= 0xFF000000;
        }
    }
}

const DxtFormatCodec & Codec (int format) { return g_dxtFormatCodec[format - GR_FORMAT_DXT1]; }

// Blocks of every format encoded, then decoded again.
uint32_t EncodeDigest (int format, unsigned blocks, uint32_t seed) {
    std::mt19937 random(seed);
    Digest digest;
    for (unsigned b = 0; b < blocks; ++b) {
        uint32_t pixels[16], out[4] = {}, decoded[16];
        unsigned count;
        MakeBlock(pixels, random);
        DxtEncodeBlock(out, &count, pixels, Codec(format).alphaEnc, Codec(format).colorEnc);
        digest.Add(out, count);
        DxtDecodeBlock(decoded, out, Codec(format).alphaEnc, Codec(format).colorEnc);
        digest.Add(decoded, 16);
    }
    return digest.Value();
}

// Blocks of random bits decoded, which reaches every endpoint order and code.
uint32_t DecodeDigest (int format, unsigned blocks, uint32_t seed) {
    std::mt19937 random(seed);
    Digest digest;
    for (unsigned b = 0; b < blocks; ++b) {
        uint32_t words[4], pixels[16];
        for (uint32_t & w : words)
            w = uint32_t(random());
        DxtDecodeBlock(pixels, words, Codec(format).alphaEnc, Codec(format).colorEnc);
        digest.Add(pixels, 16);
    }
    return digest.Value();
}

// A registered blit routine from a block format over random blocks, on an
// area that ends inside the last row and column of blocks.
uint32_t BltDecodeDigest (int destFormat, int sourceFormat, uint32_t seed) {
    const ImgBltConverter * converter = ImgBltConverterFind(destFormat, sourceFormat, 0);
    EXPECT_NE(converter, nullptr);
    if (!converter)
        return 0;
    const Coord2u dims = { 61, 42 };
    unsigned      sourcePitch = (dims.x + 3) / 4 * Codec(sourceFormat).blockBytes;
    std::vector<uint8_t> source(sourcePitch * ((dims.y + 3) / 4));
    std::mt19937 random(seed);
    for (uint8_t & byte : source)
        byte = uint8_t(random());
    unsigned destPitch = dims.x * ImgFmtGetBitCount(destFormat) / 8;
    std::vector<uint8_t> dest(destPitch * dims.y);
    converter->Blt(dest.data(), nullptr, nullptr, destPitch, source.data(), nullptr, sourcePitch, dims);
    Digest digest;
    digest.Add(dest.data(), dest.size());
    return digest.Value();
}

// Smooth shading, noise, and hard-edged cut-outs with mixed alpha.
std::vector<uint32_t> MakeImage (unsigned kind, Coord2u dims, std::mt19937 & random) {
    std::vector<uint32_t> pixels(dims.x * dims.y);
    for (unsigned y = 0; y < dims.y; ++y) {
        for (unsigned x = 0; x < dims.x; ++x) {
            uint32_t & p = pixels[y * dims.x + x];
            if (kind == 0) {
                unsigned a = 128 + (x * 7 + y * 3) % 128, r = (x * 5) & 255, g = (y * 3 + x) & 255,
                         b = (x * y) & 255;
                p = a << 24 | r << 16 | g << 8 | b;
            }
            else if (kind == 1)
                p = uint32_t(random());
            else {
                uint32_t c = uint32_t(random());
                unsigned a = (x / 3 + y / 2) % 3 == 0 ? 0 : (x + y) % 5 == 0 ? c >> 24 : 255;
                p = a << 24 | (c & 0xFFFFFF);
            }
        }
    }
    return pixels;
}

} // namespace

TEST(ImgDigest, EncodedBlocksOfEveryFormat) {
    struct Case {
        int      format;
        unsigned blocks;
        uint32_t digest;
    };
    const Case cases[] = {
        { GR_FORMAT_DXT1, 2000000, 0x0BF07B0D }, { GR_FORMAT_DXT2, 200000, 0xCC4129EA },
        { GR_FORMAT_DXT3, 200000, 0x6A109DA9 },  { GR_FORMAT_DXT4, 200000, 0x20499EC4 },
        { GR_FORMAT_DXT5, 500000, 0x5403E097 },  { GR_FORMAT_DXTA, 200000, 0x9F59A326 },
        { GR_FORMAT_DXTL, 200000, 0x88F75142 },  { GR_FORMAT_DXTN, 200000, 0x3A02CC23 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(EncodeDigest(c.format, c.blocks, 1000u + unsigned(c.format)), c.digest) << ImgFmtGetName(c.format);
}

TEST(ImgDigest, DecodedRandomBlocksOfEveryFormat) {
    const uint32_t digests[] = { 0xB9A25AB3, 0xE9773F4B, 0x7FBFE096, 0xEE82B29A,
                                 0x1F5DE6BB, 0xB485F9F4, 0xD8F34C59, 0x907359FC };
    for (int format = GR_FORMAT_DXT1; format <= GR_FORMAT_DXTN; ++format) {
        EXPECT_EQ(DecodeDigest(format, 500000, 2000u + unsigned(format)), digests[format - GR_FORMAT_DXT1])
            << ImgFmtGetName(format);
    }
}

TEST(ImgDigest, BlitsFromBlockFormats) {
    struct Case {
        int      dest;
        int      source;
        uint32_t digest;
    };
    const Case cases[] = {
        { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, 0x6A634938 }, { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT2, 0xF2E20CA2 },
        { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT3, 0xB60ADB55 }, { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT4, 0x55A6DA43 },
        { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, 0x7FF252B7 }, { GR_FORMAT_ARGB_8888, GR_FORMAT_DXTA, 0xA6EF0069 },
        { GR_FORMAT_ARGB_8888, GR_FORMAT_DXTL, 0x81059AF5 }, { GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN, 0xC9BEE7E6 },
        { GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0x787CD303 },   { GR_FORMAT_L_8, GR_FORMAT_DXT1, 0x7F121C42 },
        { GR_FORMAT_A_8, GR_FORMAT_DXT1, 0x5B4D14D2 },       { GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1, 0xBAABA888 },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2, 0xBE9D84C6 }, { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3, 0x574277A8 },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4, 0xA770EDF1 }, { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5, 0x3434A86C },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA, 0x64FCA90A }, { GR_FORMAT_RGB_565, GR_FORMAT_DXTL, 0x08D12D9B },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(BltDecodeDigest(c.dest, c.source, 3000u + unsigned(c.dest * 32 + c.source)), c.digest)
            << ImgFmtGetName(c.dest) << " from " << ImgFmtGetName(c.source);
    }
}

// Both paths of ImgScale over many ratios, up and down, each axis on its own.
TEST(ImgDigest, ScaledImages) {
    const Coord2u sources[] = { { 1, 1 }, { 3, 5 }, { 16, 16 }, { 17, 9 }, { 37, 50 }, { 64, 64 }, { 128, 32 } };
    const float   sharpness[] = { 0.0f, 0.5f, 0.75f, 1.0f };
    const uint32_t digests[3] = { 0x906BAEAD, 0x793F758D, 0x4F777ED9 };
    for (unsigned kind = 0; kind < 3; ++kind) {
        std::mt19937 random(4000u + kind);
        Digest digest;
        for (Coord2u from : sources) {
            std::vector<uint32_t> source = MakeImage(kind, from, random);
            // Eighths of the source size from 1/8 to 3x, and sizes one off.
            std::vector<unsigned> widths, heights;
            for (unsigned eighths : { 1u, 3u, 4u, 7u, 8u, 9u, 12u, 16u, 20u, 24u }) {
                widths.push_back(from.x * eighths / 8 ? from.x * eighths / 8 : 1);
                heights.push_back(from.y * eighths / 8 ? from.y * eighths / 8 : 1);
            }
            widths.push_back(from.x + 1);
            heights.push_back(from.y + 3);
            for (size_t i = 0; i < widths.size(); ++i) {
                for (size_t j = 0; j < heights.size(); j += 3) {
                    Coord2u to = { widths[i], heights[(i + j) % heights.size()] };
                    float   s  = sharpness[(i + j) % 4];
                    std::vector<uint32_t> dest(to.x * to.y);
                    ImgScale(dest.data(), to, source.data(), from, s);
                    digest.Add(dest.data(), dest.size());
                }
            }
        }
        // The halving path and a large upscale.
        for (float s : sharpness) {
            std::vector<uint32_t> source = MakeImage(kind, { 128, 64 }, random);
            std::vector<uint32_t> half(64 * 32), up(300 * 160);
            ImgScale(half.data(), { 64, 32 }, source.data(), { 128, 64 }, s);
            ImgScale(up.data(), { 300, 160 }, source.data(), { 128, 64 }, s);
            digest.Add(half.data(), half.size());
            digest.Add(up.data(), up.size());
        }
        EXPECT_EQ(digest.Value(), digests[kind]) << "image kind " << kind;
    }
}
