#pragma once
// Helpers of the blit, mip and flip tests: images as level chains, single
// levels converted to and from ARGB 8888, and spies that stand in for a
// routine and record how the entry points call it.

#include "testing/qvtest.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgmip.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <random>
#include <vector>

constexpr int ARGB = GR_FORMAT_ARGB_8888;

// A level chain of the library's own layout.
class CTestImage {
public:
    CTestImage (int format, Coord2u dims, unsigned levels = 1)
    : m_format(format), m_dims(dims), m_palette(nullptr) {
        m_chain  = ImgAlloc(format, dims, levels, &m_palette);
        m_levels = 0;
        while (m_levels < levels && Bits()[m_levels])
            ++m_levels;
        for (unsigned level = 0; level < m_levels; ++level)
            std::memset(Bits()[level], 0, Bytes(level));
    }
    ~CTestImage () { MemFree(m_chain); }
    CTestImage (const CTestImage &) = delete;
    CTestImage & operator= (const CTestImage &) = delete;

    uint8_t **  Bits () const { return ImgLevels(m_chain); }
    uint8_t *   Level (unsigned level) const { return Bits()[level]; }
    uint32_t *  Palette () const { return m_palette; }
    unsigned    Bytes (unsigned level) const { return ImgCalcFormatLevelSize(m_format, m_dims, level); }
    Coord2u     Dims (unsigned level) const {
        return { m_dims.x >> level ? m_dims.x >> level : 1, m_dims.y >> level ? m_dims.y >> level : 1 };
    }
    int         Format () const { return m_format; }
    unsigned    Levels () const { return m_levels; }
    std::vector<uint8_t> Copy (unsigned level) const {
        return std::vector<uint8_t>(Level(level), Level(level) + Bytes(level));
    }
    void Fill (unsigned level, std::mt19937 & random) {
        for (unsigned i = 0; i < Bytes(level); ++i)
            Level(level)[i] = uint8_t(random());
    }

private:
    int           m_format;
    Coord2u       m_dims;
    unsigned      m_levels;
    ImgLevelChain m_chain;
    uint32_t *    m_palette;
};

// One tightly packed level in ARGB 8888.
inline std::vector<uint32_t> TestDecodeLevel (const uint8_t * bits, int format, Coord2u dims,
                                              const uint32_t * palette = nullptr) {
    std::vector<uint32_t> pixels(dims.x * dims.y);
    uint8_t * const       dest[1]   = { reinterpret_cast<uint8_t *>(pixels.data()) };
    const uint8_t * const source[1] = { bits };
    ImgBltLevels(dest, nullptr, GR_FORMAT_ARGB_8888, nullptr, source, palette, format, nullptr, dims, 1, 0, nullptr);
    return pixels;
}

inline void TestEncodeLevel (uint8_t * bits, int format, Coord2u dims, const std::vector<uint32_t> & pixels,
                             const uint32_t * palette = nullptr) {
    uint8_t * const       dest[1]   = { bits };
    const uint8_t * const source[1] = { reinterpret_cast<const uint8_t *>(pixels.data()) };
    ImgBltLevels(dest, palette, format, nullptr, source, nullptr, GR_FORMAT_ARGB_8888, nullptr, dims, 1, 0, nullptr);
}

// Where a spy was called: the level whose storage holds a pointer, and the
// block column and row of the pointer inside that level.
struct TestLocation {
    int      level = -1;
    unsigned x     = 0;
    unsigned y     = 0;
};

inline TestLocation TestLocate (const CTestImage & image, const void * p, unsigned pitch, unsigned unitBytes) {
    TestLocation where;
    const uint8_t * at = static_cast<const uint8_t *>(p);
    for (unsigned level = 0; level < image.Levels(); ++level) {
        if (at >= image.Level(level) && at < image.Level(level) + image.Bytes(level)) {
            size_t offset = size_t(at - image.Level(level));
            where.level = int(level);
            where.y     = unsigned(offset / pitch);
            where.x     = unsigned(offset % pitch / unitBytes);
        }
    }
    return where;
}

// A blit routine under keys that nothing else registers; it leaves the table
// when it goes out of scope.
class CSpyBlt : public ImgBltConverter {
public:
    struct Call {
        const uint8_t * dest;
        unsigned        destPitch;
        const uint8_t * source;
        unsigned        sourcePitch;
        Coord2u         dims;
    };

    CSpyBlt (int destFormat, int sourceFormat, unsigned flags) : ImgBltConverter(destFormat, sourceFormat, flags) {}

    void Blt (uint8_t * dest, const uint32_t *, const uint8_t *, unsigned destPitch, const uint8_t * source,
              const uint32_t *, unsigned sourcePitch, const Coord2u & dims) const override {
        m_calls.push_back({ dest, destPitch, source, sourcePitch, dims });
    }

    mutable std::vector<Call> m_calls;
};

// A mip shrinker for a format that has none.
class CSpyShrink : public ImgShrinkReg {
public:
    enum Op { BOTH, X, Y };
    struct Call {
        Op              op;
        const uint8_t * dest;
        unsigned        destPitch;
        Coord2u         nextDims;
        const uint8_t * source;
        unsigned        sourcePitch;
    };

    explicit CSpyShrink (int format) : ImgShrinkReg(format) {}

    void ShrinkBoth (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                     unsigned sourcePitch) const override {
        m_calls.push_back({ BOTH, dest, destPitch, nextDims, source, sourcePitch });
    }
    void ShrinkX (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        m_calls.push_back({ X, dest, destPitch, nextDims, source, sourcePitch });
    }
    void ShrinkY (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        m_calls.push_back({ Y, dest, destPitch, nextDims, source, sourcePitch });
    }

    mutable std::vector<Call> m_calls;
};
