#pragma once
// One image reader under the fuzzer: what its probe accepts is loaded into a
// chain whose every level is a heap block of its exact size, so that a write
// past a level is caught, not only one past the whole chain.

#include "engine/gr/img/imgfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Chains above this are not loaded, to keep executions quick; the probes'
// promises are still checked.
constexpr uint64_t FUZZ_IMG_MAX_CHAIN_BYTES = 16 << 20;

using FFuzzProbe = bool (*)(const void *, unsigned, int *, Coord2u *, unsigned *);
using FFuzzLoad  = bool (*)(const void *, unsigned, int, Coord2u, unsigned, ImgLevelChain, uint32_t *);

class FuzzChain {
public:
    FuzzChain (int format, Coord2u dims, unsigned levels) : m_levels(levels) {
        m_table = new uint8_t *[levels];
        for (unsigned level = 0; level < levels; ++level)
            m_table[level] = new uint8_t[ImgCalcFormatLevelSize(format, dims, level)];
    }
    ~FuzzChain () {
        for (unsigned level = 0; level < m_levels; ++level)
            delete[] m_table[level];
        delete[] m_table;
    }
    FuzzChain (const FuzzChain &) = delete;
    FuzzChain & operator= (const FuzzChain &) = delete;
    ImgLevelChain Chain () { return m_table; }

private:
    uint8_t ** m_table;
    unsigned   m_levels;
};

// A chain's bytes counted in 64 bits, apart from the library's own sums: a
// reader whose size wraps would otherwise agree with itself.
inline uint64_t FuzzImgChainBytes (int format, Coord2u dims, unsigned levels) {
    Coord2u block;
    ImgFmtGetBlockDims(&block, format);
    unsigned __int128 bits = ImgFmtGetBitCount(format), total = 0;
    for (unsigned level = 0; level < levels; ++level) {
        uint64_t x = std::max<uint64_t>(dims.x >> level, 1), y = std::max<uint64_t>(dims.y >> level, 1);
        total += (x + block.x - 1) / block.x * block.x * (unsigned __int128) ((y + block.y - 1) / block.y * block.y)
                 * bits / 8;
    }
    return total > UINT64_MAX ? UINT64_MAX : (uint64_t) total;
}

// Checks what the probe promises; true when the chain (times faces) is small
// enough to load.
inline bool FuzzImgCheckProbe (int format, Coord2u dims, unsigned levels, unsigned faces = 1) {
    FUZZ_CHECK(dims.x && dims.y && levels && levels <= ImgCalcLevelCount(dims));
    uint64_t bytes = FuzzImgChainBytes(format, dims, levels);
    FUZZ_CHECK(bytes <= IMG_FILE_MAX_CHAIN_BYTES);
    return bytes * faces <= FUZZ_IMG_MAX_CHAIN_BYTES;
}

// The palette argument: given for paletted formats only, as the loaders expect.
inline uint32_t * FuzzImgPalette (int format, uint32_t * palette) {
    return (ImgFmtClassify(format) & IMG_FMT_PALETTED) ? palette : nullptr;
}

inline int FuzzImgReader (FFuzzProbe probe, FFuzzLoad load, const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    int format;
    Coord2u dims;
    unsigned levels;
    if (!probe(file.data, file.bytes, &format, &dims, &levels) || !FuzzImgCheckProbe(format, dims, levels))
        return 0;
    FuzzChain chain(format, dims, levels);
    uint32_t palette[IMG_PALETTE_ENTRIES];
    load(file.data, file.bytes, format, dims, levels, chain.Chain(), FuzzImgPalette(format, palette));
    return 0;
}
