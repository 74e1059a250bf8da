// Image kernel benchmark: the block encoder's error on synthetic images (RMSE
// per channel after a round trip, beside another encoder's range fit), and the
// speed of block encoding, block decoding and bicubic scaling.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgscale.h"
#include "engine/gr/img/tests/imgbenchimages.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// libsquish 1.15, colour range fit (kColourRangeFit) with its default
// uniform metric, on the same images; measured on the build host with the
// Debian package at development time. RGB RMSE for DXT1 (opaque) and DXT5,
// alpha RMSE for DXT5, in the order of benchimages::Make.
struct PeerFigures {
    const char * image;
    double       dxt1Rgb;
    double       dxt5Rgb;
    double       dxt5Alpha;
};

const PeerFigures s_peer[] = {
    { "gradient",   1.484,  1.484, 0.000 },
    { "waves",      3.924,  3.924, 0.603 },
    { "noise",     60.867, 60.874, 8.701 },
    { "discs",      3.100,  3.147, 0.138 },
    { "rectangles", 20.223, 20.224, 0.000 },
};

struct Errors {
    double rgb;
    double alpha;
};

Errors RoundTrip (const benchimages::Image & image, int format, bool opaque) {
    const DxtFormatCodec & codec = g_dxtFormatCodec[format - GR_FORMAT_DXT1];
    double rgb = 0.0, alpha = 0.0;
    for (unsigned by = 0; by < benchimages::SIZE / 4; ++by) {
        for (unsigned bx = 0; bx < benchimages::SIZE / 4; ++bx) {
            uint32_t source[16], work[16], block[4], decoded[16];
            benchimages::ReadBlock(image, bx, by, source);
            for (unsigned i = 0; i < 16; ++i) {
                if (opaque)
                    source[i] |= 0xFF000000;
                work[i] = source[i];
            }
            unsigned count;
            DxtEncodeBlock(block, &count, work, codec.alphaEnc, codec.colorEnc);
            DxtDecodeBlock(decoded, block, codec.alphaEnc, codec.colorEnc);
            for (unsigned i = 0; i < 16; ++i) {
                for (unsigned shift = 0; shift < 24; shift += 8) {
                    double d = double((decoded[i] >> shift) & 0xFF) - double((source[i] >> shift) & 0xFF);
                    rgb += d * d;
                }
                double d = double(decoded[i] >> 24) - double(source[i] >> 24);
                alpha += d * d;
            }
        }
    }
    double pixels = double(benchimages::SIZE) * benchimages::SIZE;
    return { std::sqrt(rgb / (3 * pixels)), std::sqrt(alpha / pixels) };
}

// The fastest of the runs of one second: the machine is shared, and other
// work only ever slows a run down.
template <class F>
double MegapixelsPerSecond (F run, double pixelsPerRun) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), last = start;
    double fastest = 1e30;
    do {
        run();
        Clock::time_point now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        fastest = seconds < fastest ? seconds : fastest;
        last = now;
    } while (last - start < std::chrono::seconds(1));
    return pixelsPerRun / fastest / 1e6;
}

constexpr unsigned BLOCKS_ACROSS = benchimages::SIZE / 4;
constexpr unsigned BLOCKS = BLOCKS_ACROSS * BLOCKS_ACROSS;
constexpr double   PIXELS = double(benchimages::SIZE) * benchimages::SIZE;

const DxtFormatCodec & Codec (int format) { return g_dxtFormatCodec[format - GR_FORMAT_DXT1]; }

double EncodeRate (const benchimages::Image & image, int format, std::vector<uint32_t> & encoded) {
    encoded.resize(BLOCKS * 4);
    return MegapixelsPerSecond([&] {
        for (unsigned b = 0; b < BLOCKS; ++b) {
            uint32_t work[16];
            unsigned count;
            benchimages::ReadBlock(image, b % BLOCKS_ACROSS, b / BLOCKS_ACROSS, work);
            DxtEncodeBlock(&encoded[b * 4], &count, work, Codec(format).alphaEnc, Codec(format).colorEnc);
        }
    }, PIXELS);
}

double DecodeRate (const std::vector<uint32_t> & encoded, int format) {
    volatile uint32_t sink = 0;
    return MegapixelsPerSecond([&] {
        uint32_t pixels[16];
        for (unsigned b = 0; b < BLOCKS; ++b) {
            DxtDecodeBlock(pixels, &encoded[b * 4], Codec(format).alphaEnc, Codec(format).colorEnc);
            sink = sink + pixels[b & 15];
        }
    }, PIXELS);
}

// Counted in destination pixels.
double ScaleRate (const std::vector<uint32_t> & source, Coord2u from, Coord2u to) {
    std::vector<uint32_t> dest(size_t(to.x) * to.y);
    return MegapixelsPerSecond([&] { ImgScale(dest.data(), to, source.data(), from, 0.5f); },
                               double(to.x) * to.y);
}

} // namespace

int main () {
    std::vector<benchimages::Image> images = benchimages::Make();

    printf("Round-trip RMSE per channel (0-255), ours | libsquish range fit\n");
    printf("%-12s %17s   %17s   %17s\n", "image", "DXT1 rgb", "DXT5 rgb", "DXT5 alpha");
    for (size_t i = 0; i < images.size(); ++i) {
        Errors dxt1 = RoundTrip(images[i], GR_FORMAT_DXT1, true);
        Errors dxt5 = RoundTrip(images[i], GR_FORMAT_DXT5, false);
        if (i < sizeof(s_peer) / sizeof(s_peer[0])) {
            printf("%-12s %7.3f | %7.3f   %7.3f | %7.3f   %7.3f | %7.3f\n", images[i].name, dxt1.rgb,
                   s_peer[i].dxt1Rgb, dxt5.rgb, s_peer[i].dxt5Rgb, dxt5.alpha, s_peer[i].dxt5Alpha);
        }
        else {
            printf("%-12s %7.3f |       -   %7.3f |       -   %7.3f |       -\n", images[i].name, dxt1.rgb, dxt5.rgb,
                   dxt5.alpha);
        }
    }

    printf("\nMegapixels per second (%ux%u images)\n", benchimages::SIZE, benchimages::SIZE);
    for (const char * name : { "photo", "discs", "noise" }) {
        const benchimages::Image * image = nullptr;
        for (const benchimages::Image & candidate : images) {
            if (std::strcmp(candidate.name, name) == 0)
                image = &candidate;
        }
        for (int format : { GR_FORMAT_DXT1, GR_FORMAT_DXT5 }) {
            std::vector<uint32_t> encoded;
            double encode = EncodeRate(*image, format, encoded);
            double decode = DecodeRate(encoded, format);
            printf("%ls on %-8s encode %8.2f   decode %8.2f\n", ImgFmtGetName(format), name, encode, decode);
        }
    }

    // Bicubic scaling of a 512x512 photograph, counted in destination pixels.
    const Coord2u         from = { 512, 512 };
    std::vector<uint32_t> photo = benchimages::MakePhoto(from.x);
    printf("\nImgScale, megapixels written per second\n");
    printf("512x512 -> 1024x1024 %8.2f\n", ScaleRate(photo, from, { 1024, 1024 }));
    printf("512x512 -> 384x384   %8.2f\n", ScaleRate(photo, from, { 384, 384 }));
    printf("512x512 -> 256x256   %8.2f\n", ScaleRate(photo, from, { 256, 256 }));
    return 0;
}
