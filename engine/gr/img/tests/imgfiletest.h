#pragma once
// Helpers of the image file tests: every reader behind one table, decoding a
// file into a chain as the graphics core's decoder does, and source images.

#include "engine/gr/img/tests/imgblttest.h"
#include "engine/gr/img/imgfile.h"
#include "engine/gr/img/imgktex.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Little-endian fields written into a file image, which grows to hold them.
inline void TestPut16 (std::vector<uint8_t> & b, size_t at, uint32_t v) {
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at]     = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void TestPut32 (std::vector<uint8_t> & b, size_t at, uint32_t v) {
    TestPut16(b, at, v);
    TestPut16(b, at + 2, v >> 16);
}

// A DDS header of headerSize bytes (124 in a valid file) after the magic,
// describing a texture of width x height in the given compression.
inline std::vector<uint8_t> TestDdsHeader (const char fourCc[4], unsigned width, unsigned height,
                                           uint32_t headerSize = 124) {
    std::vector<uint8_t> b(headerSize + 4, 0);
    std::memcpy(b.data(), "DDS ", 4);
    TestPut32(b, 4, headerSize);
    TestPut32(b, 8, 0x1007);
    TestPut32(b, 12, height);
    TestPut32(b, 16, width);
    TestPut32(b, 76, 32);
    TestPut32(b, 80, 0x4);
    std::memcpy(&b[84], fourCc, 4);
    return b;
}

using FTestProbe = bool (*)(const void *, unsigned, int *, Coord2u *, unsigned *);
using FTestLoad  = bool (*)(const void *, unsigned, int, Coord2u, unsigned, ImgLevelChain, uint32_t *);

inline bool TestDdsProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    unsigned kind;
    return DdsProbe(data, bytes, format, dims, levels, &kind);
}

struct TestReader {
    const char * name;
    FTestProbe   probe;
    FTestLoad    load;
};

// In the order the graphics core's decoder probes.
inline const TestReader g_testReaders[] = {
    { "KTEX", KtexProbe, KtexLoad },
    { "DDS", TestDdsProbe, DdsLoad },
    { "BMP", BmpProbe, BmpLoad },
    { "DCX", DcxProbe, DcxLoad },
    { "PCX", PcxProbe, PcxLoad },
    { "PSD", PsdProbe, PsdLoad },
    { "TGA", TgaProbe, TgaLoad },
};

inline const TestReader * TestReaderFind (const char name[]) {
    for (const TestReader & r : g_testReaders) {
        if (std::string(r.name) == name)
            return &r;
    }
    return nullptr;
}

// A decoded file: the chain of the probed format and dims with the levels the
// file holds, and its palette for P 8.
struct CTestDecoded {
    int           format = GR_FORMATS;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    ImgLevelChain chain  = nullptr;
    uint32_t *    palette = nullptr;

    CTestDecoded () = default;
    CTestDecoded (const CTestDecoded &) = delete;
    CTestDecoded & operator= (const CTestDecoded &) = delete;
    ~CTestDecoded () { MemFree(chain); }

    Coord2u Dims (unsigned level) const {
        return { dims.x >> level ? dims.x >> level : 1, dims.y >> level ? dims.y >> level : 1 };
    }
    std::vector<uint32_t> Argb (unsigned level) const {
        return TestDecodeLevel(ImgLevels(chain)[level], format, Dims(level), palette);
    }
};

inline bool TestDecode (const TestReader & reader, const void * data, size_t bytes, CTestDecoded * out) {
    if (!reader.probe(data, unsigned(bytes), &out->format, &out->dims, &out->levels))
        return false;
    out->chain = ImgAlloc(out->format, out->dims, out->levels, &out->palette);
    return reader.load(data, unsigned(bytes), out->format, out->dims, out->levels, out->chain, out->palette);
}

// ARGB pixels whose channels all vary from texel to texel.
inline std::vector<uint32_t> TestNoisePixels (Coord2u dims) {
    std::vector<uint32_t> pixels;
    for (unsigned y = 0; y < dims.y; ++y)
        for (unsigned x = 0; x < dims.x; ++x)
            pixels.push_back(((x * 19 + y * 23 + 5) & 255) << 24 | ((x * 37 + y * 11) & 255) << 16
                             | ((x * 5 + y * 71 + 13) & 255) << 8 | ((x * x + y * 3) & 255));
    return pixels;
}

// A flat image with a small patch, which run-length writers shrink.
inline std::vector<uint32_t> TestFlatPixels (Coord2u dims) {
    std::vector<uint32_t> pixels(dims.x * dims.y, 0x800AC81E);
    for (unsigned y = 1; y < 3 && y < dims.y; ++y)
        for (unsigned x = 2; x < 5 && x < dims.x; ++x)
            pixels[y * dims.x + x] = 0xFF000000 | (x * 40) << 16 | y * 90;
    return pixels;
}

// A palette whose entry i is (i, 255 - i, 3i) and opaque.
inline void TestFillPalette (uint32_t * palette) {
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = 0xFF000000 | i << 16 | (255 - i) << 8 | ((3 * i) & 255);
}
