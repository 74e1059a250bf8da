// Speed of the hot paths of texture loading: converting whole levels between
// ARGB 8888 and block formats through the blit entry point, and generating
// mip chains. Each figure is printed beside a peer: the bare block codec for
// the conversions (what the blit routines add on top of it), and the
// bicubic halving of ImgScale for mip generation (the other way to build
// levels).

#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgmip.h"
#include "engine/gr/img/imgscale.h"
#include "engine/gr/img/tests/imgbenchimages.h"
#include "base/rtl/mem.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned SIZE = benchimages::SIZE;

template <class F>
double MegapixelsPerSecond (F run, double pixelsPerRun) {
    using Clock = std::chrono::steady_clock;
    unsigned   runs  = 0;
    Clock::time_point start = Clock::now();
    double     seconds = 0.0;
    do {
        run();
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    return runs * pixelsPerRun / seconds / 1e6;
}

const DxtFormatCodec & Codec (int format) { return g_dxtFormatCodec[format - GR_FORMAT_DXT1]; }

double BareEncode (const benchimages::Image & image, int format) {
    std::vector<uint32_t> blocks(SIZE / 4 * (SIZE / 4) * 4);
    return MegapixelsPerSecond([&] {
        for (unsigned by = 0; by < SIZE / 4; ++by) {
            for (unsigned bx = 0; bx < SIZE / 4; ++bx) {
                uint32_t work[16];
                unsigned count;
                benchimages::ReadBlock(image, bx, by, work);
                DxtEncodeBlock(&blocks[(by * (SIZE / 4) + bx) * 4], &count, work, Codec(format).alphaEnc,
                               Codec(format).colorEnc);
            }
        }
    }, double(SIZE) * SIZE);
}

double BareDecode (const std::vector<uint8_t> & level, int format) {
    volatile uint32_t sink = 0;
    unsigned          bytes = Codec(format).blockBytes;
    return MegapixelsPerSecond([&] {
        uint32_t words[4], pixels[16];
        for (size_t offset = 0; offset < level.size(); offset += bytes) {
            std::memcpy(words, &level[offset], bytes);
            DxtDecodeBlock(pixels, words, Codec(format).alphaEnc, Codec(format).colorEnc);
            sink = sink + pixels[offset & 15];
        }
    }, double(SIZE) * SIZE);
}

void BltLevel (uint8_t * dest, int destFormat, const uint8_t * source, int sourceFormat) {
    uint8_t * const       destBits[1]   = { dest };
    const uint8_t * const sourceBits[1] = { source };
    ImgBltLevels(destBits, nullptr, destFormat, nullptr, sourceBits, nullptr, sourceFormat, nullptr, { SIZE, SIZE }, 1,
                 0, nullptr);
}

} // namespace

int main () {
    std::vector<benchimages::Image> images = benchimages::Make();
    const benchimages::Image & image = images[3];
    const uint8_t * argb = reinterpret_cast<const uint8_t *>(image.pixels.data());

    printf("Megapixels per second on \"%s\" (%ux%u): blit | bare codec\n", image.name, SIZE, SIZE);
    for (int format : { GR_FORMAT_DXT1, GR_FORMAT_DXT5 }) {
        std::vector<uint8_t> level(ImgCalcFormatLevelSize(format, { SIZE, SIZE }, 0));
        double encode = MegapixelsPerSecond([&] { BltLevel(level.data(), format, argb, GR_FORMAT_ARGB_8888); },
                                            double(SIZE) * SIZE);
        printf("ARGB 8888 -> %ls: %8.2f | %8.2f\n", ImgFmtGetName(format), encode, BareEncode(image, format));
        std::vector<uint32_t> decoded(SIZE * SIZE);
        double decode = MegapixelsPerSecond([&] {
            BltLevel(reinterpret_cast<uint8_t *>(decoded.data()), GR_FORMAT_ARGB_8888, level.data(), format);
        }, double(SIZE) * SIZE);
        printf("%ls -> ARGB 8888: %8.2f | %8.2f\n", ImgFmtGetName(format), decode, BareDecode(level, format));
    }

    // Mip chains, counted in pixels of the levels read: ImgMipGenerate on the
    // whole chain | ImgScale halving level by level (ARGB 8888 only).
    printf("\nMip generation, megapixels per second read: ImgMipGenerate | ImgScale halving\n");
    unsigned levels = ImgCalcLevelCount({ SIZE, SIZE });
    double   pixelsRead = 0;
    for (unsigned level = 0; level + 1 < levels; ++level)
        pixelsRead += double(SIZE >> level) * (SIZE >> level);
    for (int format : { GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, GR_FORMAT_DXT5 }) {
        ImgLevelChain chain = ImgAlloc(format, { SIZE, SIZE }, 0, nullptr);
        uint8_t **    bits  = ImgLevels(chain);
        BltLevel(bits[0], format, argb, GR_FORMAT_ARGB_8888);
        double mip = MegapixelsPerSecond([&] {
            ImgMipGenerate(bits, format, { SIZE, SIZE }, nullptr, 1, levels);
        }, pixelsRead);
        if (format == GR_FORMAT_ARGB_8888) {
            double scale = MegapixelsPerSecond([&] {
                for (unsigned level = 0; level + 1 < levels; ++level) {
                    Coord2u from = { SIZE >> level, SIZE >> level };
                    ImgScale(reinterpret_cast<uint32_t *>(bits[level + 1]), { from.x / 2, from.y / 2 },
                             reinterpret_cast<const uint32_t *>(bits[level]), from, 0.5f);
                }
            }, pixelsRead);
            printf("%-10ls %8.2f | %8.2f\n", ImgFmtGetName(format), mip, scale);
        }
        else
            printf("%-10ls %8.2f | -\n", ImgFmtGetName(format), mip);
        MemFree(chain);
    }
    return 0;
}
