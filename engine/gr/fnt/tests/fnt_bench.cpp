// Speed of the per-frame text path: FontConvert through the plain, halo
// (0x08) and wide halo (0x40) converters into a 16-bit page, in megapixels
// per second over every level of a 256 x 32 band, beside a bare ramp lookup
// loop (what a converter costs on top of reading and storing); and
// colour-ramp builds per second beside the 4,352 conversions of the
// callback that one build makes.

#include "engine/gr/fnt/fnt.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

template <class F>
double PerSecond (F run, double unitsPerRun) {
    using Clock = std::chrono::steady_clock;
    unsigned          runs  = 0;
    Clock::time_point start = Clock::now();
    double            seconds;
    do {
        run();
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    return runs * unitsPerRun / seconds;
}

} // namespace

int main () {
    // A band of text-like coverage: strokes of full, edge and empty texels.
    FntBand band;
    FntBandInit(&band, 30.0f, MathVec2{ 0, 0 }, { -1e6f, -1e6f, 1e6f, 1e6f }, { 250, 30 });
    const Coord2u dims = band.m_bandDims;
    uint8_t * const * levels = FntBandGetLevels(band);
    double pixels = 0;
    for (unsigned level = 0; level < band.m_levels; ++level) {
        unsigned w = std::max(1u, dims.x >> level), h = std::max(1u, dims.y >> level);
        for (unsigned i = 0; i < w * h; ++i)
            levels[level][i] = (i % 7 < 2) ? 255 : (i % 7 == 2) ? 0x8D : 0;
        pixels += double(w) * h;
    }

    std::vector<uint16_t> page(256 * 256 * 2);
    std::vector<uint8_t *> pageLevels;
    size_t offset = 0;
    for (unsigned level = 0; level < band.m_levels; ++level) {
        pageLevels.push_back(reinterpret_cast<uint8_t *>(page.data() + offset));
        offset += size_t(std::max(1u, 256u >> level)) * std::max(1u, 256u >> level);
    }
    const uint32_t * ramp = FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFFE0C080, { 16, 96, 160, 240 });

    double bare = PerSecond([&] {
        for (unsigned level = 0; level < band.m_levels; ++level) {
            unsigned w = std::max(1u, dims.x >> level), h = std::max(1u, dims.y >> level);
            uint16_t * out = reinterpret_cast<uint16_t *>(pageLevels[level]);
            for (unsigned i = 0; i < w * h; ++i)
                out[i] = uint16_t(ramp[levels[level][i]]);
        }
    }, pixels);
    std::printf("Bare ramp lookup (peer):            %8.1f megapixels/s\n", bare / 1e6);

    const unsigned effects[] = { 0, 0x08, 0x40 };
    for (unsigned effect : effects) {
        double rate = PerSecond([&] {
            FontConvert(pageLevels.data(), { 0, 64 }, 256, levels, dims, band.m_levels, effect, ramp, 2);
        }, pixels);
        std::printf("FontConvert 0x%02x, 2 bytes per pixel: %8.1f megapixels/s\n", effect, rate / 1e6);
    }

    unsigned key = 0;
    double builds = PerSecond([&] {
        // A new key every time: each lookup builds; trim so the cache stays small.
        FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF000000 | key++, { 16, 96, 160, 240 });
        if (!(key & 255))
            FntCacheTrim(true);
    }, 1.0);
    volatile uint32_t sink = 0;
    double conversions = PerSecond([&] {
        for (unsigned i = 0; i < FONT_RAMP_LEVELS * 256; ++i)
            sink = sink + ImgFmtConvertValue(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0x80000000 | i);
    }, 1.0);
    std::printf("Colour ramp builds:                 %8.0f per second\n", builds);
    std::printf("4,352 conversions alone (peer):     %8.0f per second\n", conversions);
    FntCacheTrim(true);
    return 0;
}
