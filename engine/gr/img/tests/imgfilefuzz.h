#pragma once
// Mutated image files fed to every reader: valid files of each kind, written
// by the library, have bits flipped, fields overwritten with edge values,
// chunks cut out or repeated and their ends cut or extended; every probe
// sees every result, and what a probe accepts is loaded. The readers must
// answer, never assert, and never touch memory outside the data and the chain.
// Kept free of the test framework so that a sanitizer build can run it too.

#include "engine/gr/img/imgfile.h"
#include "engine/gr/img/imgktex.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <random>
#include <vector>

struct ImgFuzzStats {
    unsigned files    = 0;
    unsigned accepted = 0;  // probes that said yes
    unsigned loaded   = 0;  // loads that said yes
};

namespace imgfuzz {

using Bytes = std::vector<uint8_t>;
using FProbe = bool (*)(const void *, unsigned, int *, Coord2u *, unsigned *);
using FLoad  = bool (*)(const void *, unsigned, int, Coord2u, unsigned, ImgLevelChain, uint32_t *);

inline bool DdsProbe2D (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    unsigned kind;
    return DdsProbe(data, bytes, format, dims, levels, &kind);
}

struct Reader {
    FProbe probe;
    FLoad  load;
};

inline const Reader s_readers[] = {
    { KtexProbe, KtexLoad }, { DdsProbe2D, DdsLoad }, { BmpProbe, BmpLoad }, { DcxProbe, DcxLoad },
    { PcxProbe, PcxLoad },   { PsdProbe, PsdLoad },   { TgaProbe, TgaLoad },
};

// Chains larger than this are not allocated, to keep the run quick: the
// probes accept chains up to IMG_FILE_MAX_CHAIN_BYTES.
constexpr uint64_t MAX_CHAIN_BYTES = 4 << 20;

inline void Feed (const Bytes & file, ImgFuzzStats * stats) {
    ++stats->files;
    // An exact heap block, so that a read past the end leaves the block.
    uint8_t * data = static_cast<uint8_t *>(MEM_ALLOC(file.size() ? file.size() : 1));
    if (!file.empty())
        std::memcpy(data, file.data(), file.size());
    unsigned bytes = unsigned(file.size());
    for (const Reader & reader : s_readers) {
        int format;
        Coord2u dims;
        unsigned levels;
        if (!reader.probe(data, bytes, &format, &dims, &levels))
            continue;
        ++stats->accepted;
        if (!dims.x || !dims.y || !levels || levels > ImgCalcLevelCount(dims))
            continue;  // reported by the caller's check of the probe's promises
        uint64_t pixels = uint64_t(dims.x) * dims.y;
        if (pixels * 4 * 2 > MAX_CHAIN_BYTES)
            continue;
        uint32_t * palette = nullptr;
        ImgLevelChain chain = ImgAlloc(format, dims, levels, &palette);
        stats->loaded += reader.load(data, bytes, format, dims, levels, chain, palette) ? 1 : 0;
        MemFree(chain);
    }
    MemFree(data);
}

inline Bytes Mutate (const Bytes & seed, std::mt19937 & random) {
    Bytes b = seed;
    static const uint32_t s_edges[] = { 0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                        0x80000000, 0xFFFFFFFE, 0xFFFFFFFF };
    unsigned steps = 1 + random() % 4;
    for (unsigned s = 0; s < steps && !b.empty(); ++s) {
        size_t at = random() % b.size();
        switch (random() % 7) {
            case 0: b[at] ^= uint8_t(1u << (random() % 8)); break;
            case 1: b[at] = uint8_t(s_edges[random() % 6]); break;
            case 2: {
                uint32_t v = s_edges[random() % (sizeof(s_edges) / sizeof(s_edges[0]))];
                if (random() % 2)
                    v = uint32_t(b.size() + random() % 3 - 1);
                bool bigEndian = random() % 4 == 0;
                for (unsigned i = 0; i < 4 && at + i < b.size(); ++i)
                    b[at + i] = uint8_t(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
                break;
            }
            case 3: b.resize(at); break;
            case 4: b.insert(b.end(), random() % 64, uint8_t(random())); break;
            case 5: {
                size_t length = random() % (b.size() - at + 1);
                b.erase(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + length));
                break;
            }
            default: {
                size_t length = random() % (b.size() - at + 1) % 256;
                Bytes chunk(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + length));
                b.insert(b.begin() + ptrdiff_t(random() % (b.size() + 1)), chunk.begin(), chunk.end());
                break;
            }
        }
    }
    return b;
}

inline Bytes Saved (bool ok, const ImgFileData & file) {
    return ok ? Bytes(file.Ptr(), file.Ptr() + file.Count()) : Bytes();
}

// Valid files of every kind and most formats, small and varied.
inline std::vector<Bytes> Seeds () {
    std::vector<Bytes> seeds;
    std::mt19937 random(7);
    struct Kind {
        int      format;
        Coord2u  dims;
        unsigned levels;
    };
    const Kind kinds[] = {
        { GR_FORMAT_ARGB_8888, { 6, 5 }, 1 }, { GR_FORMAT_RGB_888, { 7, 3 }, 1 }, { GR_FORMAT_P_8, { 9, 4 }, 1 },
        { GR_FORMAT_L_8, { 5, 5 }, 1 },       { GR_FORMAT_RGB_565, { 4, 2 }, 1 }, { GR_FORMAT_ARGB_1555, { 3, 3 }, 1 },
        { GR_FORMAT_XRGB_8888, { 2, 3 }, 1 }, { GR_FORMAT_A_8, { 4, 4 }, 1 },     { GR_FORMAT_P_8, { 16, 8 }, 4 },
        { GR_FORMAT_DXT1, { 16, 16 }, 5 },    { GR_FORMAT_DXT3, { 8, 8 }, 4 },    { GR_FORMAT_DXT5, { 12, 8 }, 2 },
        { GR_FORMAT_DXTA, { 8, 4 }, 1 },
    };
    for (const Kind & k : kinds) {
        uint32_t * palette = nullptr;
        ImgLevelChain chain = ImgAlloc(k.format, k.dims, k.levels, &palette);
        for (unsigned level = 0; level < k.levels; ++level) {
            unsigned bytes = ImgCalcFormatLevelSize(k.format, k.dims, level);
            // Half runs, half noise, so that run-length writers use both kinds of packet.
            for (unsigned i = 0; i < bytes; ++i)
                ImgLevels(chain)[level][i] = uint8_t(i < bytes / 2 ? (i / 7) * 3 : random());
        }
        if (palette) {
            for (unsigned i = 0; i < 256; ++i)
                palette[i] = random() | (i % 5 ? 0xFF000000 : 0);
        }
        ImgFileData file(256);
        seeds.push_back(Saved(KtexSave(chain, palette, k.format, k.dims, k.levels, &file, KTEX_TAG), file));
        seeds.push_back(Saved(DdsSave(chain, palette, k.format, k.dims, k.levels, &file), file));
        seeds.push_back(Saved(BmpSave(chain, palette, k.format, k.dims, k.levels, &file, true), file));
        seeds.push_back(Saved(BmpSave(chain, palette, k.format, k.dims, k.levels, &file, false), file));
        seeds.push_back(Saved(PcxSave(chain, palette, k.format, k.dims, k.levels, &file), file));
        seeds.push_back(Saved(DcxSave(chain, palette, k.format, k.dims, k.levels, &file), file));
        seeds.push_back(Saved(PsdSave(chain, palette, k.format, k.dims, k.levels, &file), file));
        seeds.push_back(Saved(TgaSave(chain, palette, k.format, k.dims, k.levels, &file), file));
        MemFree(chain);
    }
    std::vector<Bytes> kept;
    for (Bytes & s : seeds) {
        if (!s.empty())
            kept.push_back(std::move(s));
    }
    return kept;
}

} // namespace imgfuzz

// Feeds mutations of every seed (and the seeds) to every reader.
inline ImgFuzzStats ImgFuzzRun (const std::vector<std::vector<uint8_t>> & seeds, unsigned mutations, uint32_t seed) {
    ImgFuzzStats stats;
    std::mt19937 random(seed);
    for (const std::vector<uint8_t> & s : seeds) {
        imgfuzz::Feed(s, &stats);
        for (unsigned m = 0; m < mutations; ++m)
            imgfuzz::Feed(imgfuzz::Mutate(s, random), &stats);
    }
    return stats;
}
