// Font conversion: every level of a rendered band becomes pixels of a page
// through a colour ramp and the converter registered for the destination's
// bytes per pixel and the text's effect bits. Levels 1-16 of a ramp lie
// over black, so the shadow and halo converters darken by a neighbourhood.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"
#include "base/rtl/log.h"

#include <algorithm>
#include <cstring>

namespace {

using FConvertRoutine = void (*)(uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims,
                                 const uint32_t * ramp);

// A 1- or 2-byte destination takes the low bytes of the entry.
template <unsigned BYTES>
inline void Store (uint8_t * dest, uint32_t value) {
    std::memcpy(dest, &value, BYTES);
}

// The ramp entry of coverage v at a level: 0 plain, 1-16 over black.
inline uint32_t RampAt (const uint32_t * ramp, unsigned level, unsigned v) {
    return ramp[FONT_RAMP_BLENDED_BLACK * level + v];
}

template <unsigned BYTES, bool INVERT>
void ConvertPlain (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims, const uint32_t * ramp) {
    for (unsigned y = 0; y < dims.y; ++y, dest += size_t(destPitch) * BYTES, source += dims.x) {
        for (unsigned x = 0; x < dims.x; ++x)
            Store<BYTES>(dest + x * BYTES, ramp[INVERT ? 255 - source[x] : source[x]]);
    }
}

// Strokes one texel wider to the right.
template <unsigned BYTES>
void ConvertThicken (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims, const uint32_t * ramp) {
    for (unsigned y = 0; y < dims.y; ++y, dest += size_t(destPitch) * BYTES, source += dims.x) {
        for (unsigned x = 0; x < dims.x; ++x) {
            unsigned v = x ? std::max(source[x], source[x - 1]) : source[x];
            Store<BYTES>(dest + x * BYTES, ramp[v]);
        }
    }
}

// Darkened by one diagonal neighbour: DIR -1 the upper-left one (a shadow
// towards the lower right), +1 the lower-right one.
template <unsigned BYTES, int DIR>
void ConvertShadow (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims, const uint32_t * ramp) {
    for (unsigned y = 0; y < dims.y; ++y, dest += size_t(destPitch) * BYTES) {
        const uint8_t * row  = source + size_t(y) * dims.x;
        const bool      edgeY = DIR < 0 ? y == 0 : y + 1 == dims.y;
        for (unsigned x = 0; x < dims.x; ++x) {
            const bool edgeX = DIR < 0 ? x == 0 : x + 1 == dims.x;
            unsigned   n     = edgeY || edgeX ? 0 : row[ptrdiff_t(DIR) * dims.x + x + DIR];
            Store<BYTES>(dest + x * BYTES, n ? RampAt(ramp, n / 16 + 1, row[x]) : ramp[row[x]]);
        }
    }
}

// Sums of the (2 x RADIUS + 1)^2 neighbourhoods of one row after another,
// cut at the band's edges: each source row's sliding horizontal sums are
// kept in a ring of 2 x RADIUS + 1 rows and added up column by column.
template <unsigned RADIUS>
class CNeighbourhoodSums {
public:
    CNeighbourhoodSums (const uint8_t * source, Coord2u dims) : m_source(source), m_dims(dims) {
        ASSERT(dims.x <= FONT_MAX_CY);
    }

    // The sums of row y, rows being taken in order from 0.
    const unsigned * Row (unsigned y) {
        unsigned first = y >= RADIUS ? y - RADIUS : 0, last = std::min(m_dims.y - 1, y + RADIUS);
        for (; m_filled <= last; ++m_filled)
            SumRow(m_filled);
        for (unsigned x = 0; x < m_dims.x; ++x)
            m_sums[x] = 0;
        for (unsigned j = first; j <= last; ++j) {
            const uint16_t * row = m_rows[j % RING];
            for (unsigned x = 0; x < m_dims.x; ++x)
                m_sums[x] += row[x];
        }
        return m_sums;
    }

private:
    static constexpr unsigned RING = 2 * RADIUS + 1;

    void SumRow (unsigned y) {
        const uint8_t * in  = m_source + size_t(y) * m_dims.x;
        uint16_t *      out = m_rows[y % RING];
        const unsigned  w   = m_dims.x;
        unsigned        sum = 0;
        for (unsigned i = 0; i <= RADIUS && i < w; ++i)
            sum += in[i];
        for (unsigned x = 0; x < w; ++x) {
            out[x] = uint16_t(sum);
            if (x + RADIUS + 1 < w)
                sum += in[x + RADIUS + 1];
            if (x >= RADIUS)
                sum -= in[x - RADIUS];
        }
    }

    const uint8_t * m_source;
    Coord2u         m_dims;
    unsigned        m_filled = 0;
    uint16_t        m_rows[RING][FONT_MAX_CY];
    unsigned        m_sums[FONT_MAX_CY];
};

template <unsigned BYTES>
void ConvertHalo (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims, const uint32_t * ramp) {
    CNeighbourhoodSums<1> sums(source, dims);
    for (unsigned y = 0; y < dims.y; ++y, dest += size_t(destPitch) * BYTES) {
        const unsigned * s   = sums.Row(y);
        const uint8_t *  row = source + size_t(y) * dims.x;
        for (unsigned x = 0; x < dims.x; ++x) {
            unsigned v     = row[x];
            uint32_t value = s[x] >= 512 ? RampAt(ramp, 16, v) : s[x] > 1 ? RampAt(ramp, s[x] / 32 + 1, v) : ramp[v];
            Store<BYTES>(dest + x * BYTES, value);
        }
    }
}

template <unsigned BYTES>
void ConvertHaloWide (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims, const uint32_t * ramp) {
    CNeighbourhoodSums<2> sums(source, dims);
    for (unsigned y = 0; y < dims.y; ++y, dest += size_t(destPitch) * BYTES) {
        const unsigned * s   = sums.Row(y);
        const uint8_t *  row = source + size_t(y) * dims.x;
        for (unsigned x = 0; x < dims.x; ++x) {
            unsigned v     = row[x];
            unsigned m     = s[x] / 12;
            uint32_t value = m >= 256 ? RampAt(ramp, 16, v) : m ? RampAt(ramp, m / 16 + 1, v) : ramp[v];
            Store<BYTES>(dest + x * BYTES, value);
        }
    }
}

class CFontConverter final : public FntConverter {
public:
    CFontConverter (unsigned bytesPerPixel, unsigned effects, FConvertRoutine routine)
    : FntConverter(bytesPerPixel, effects), m_routine(routine) {}

    void Convert (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims,
                  const uint32_t * ramp) const override {
        m_routine(dest, destPitch, source, dims, ramp);
    }

private:
    FConvertRoutine m_routine;
};

// The ramp cache exists before the first converter registers.
[[maybe_unused]] const bool s_colorRampsReady = (FntColorRampsStartup(), true);

// Three keys are registered twice; the first object is the one found.
CFontConverter s_fontPlain1(1, 0, ConvertPlain<1, false>);
CFontConverter s_fontPlain2(2, 0, ConvertPlain<2, false>);
CFontConverter s_fontPlain4(4, 0, ConvertPlain<4, false>);
CFontConverter s_fontPlain4Again(4, 0, ConvertPlain<4, false>);
CFontConverter s_fontThicken2(2, FONT_EFFECT_THICKEN, ConvertThicken<2>);
CFontConverter s_fontInvert1(1, FONT_EFFECT_INVERT, ConvertPlain<1, true>);
CFontConverter s_fontInvert2(2, FONT_EFFECT_INVERT, ConvertPlain<2, true>);
CFontConverter s_fontInvert4(4, FONT_EFFECT_INVERT, ConvertPlain<4, true>);
CFontConverter s_fontInvert4Again(4, FONT_EFFECT_INVERT, ConvertPlain<4, true>);
CFontConverter s_fontHalo2(2, FONT_EFFECT_HALO, ConvertHalo<2>);
CFontConverter s_fontShadow1(1, FONT_EFFECT_SHADOW, ConvertShadow<1, -1>);
CFontConverter s_fontShadow2(2, FONT_EFFECT_SHADOW, ConvertShadow<2, -1>);
CFontConverter s_fontShadow4(4, FONT_EFFECT_SHADOW, ConvertShadow<4, -1>);
CFontConverter s_fontShadow4Again(4, FONT_EFFECT_SHADOW, ConvertShadow<4, -1>);
CFontConverter s_fontShadowUp2(2, FONT_EFFECT_SHADOW_UP, ConvertShadow<2, 1>);
CFontConverter s_fontHaloWide2(2, FONT_EFFECT_HALO_WIDE, ConvertHaloWide<2>);

} // namespace

FntConverter::FntConverter (unsigned bytesPerPixel, unsigned effects)
: GrConverterReg(GR_CONVERTER_FONT, bytesPerPixel, effects) {
}

const FntConverter * FntConverterFind (unsigned bytesPerPixel, unsigned effects) {
    return static_cast<const FntConverter *>(GrConverterFind(GR_CONVERTER_FONT, bytesPerPixel, effects));
}

void FontConvert (uint8_t * const pageLevels[], Coord2u pos, unsigned pageWidth, const uint8_t * const bandLevels[],
                  Coord2u bandDims, unsigned levels, unsigned effects, const uint32_t * ramp, unsigned bytesPerPixel) {
    const unsigned destWidth = pageWidth;
    ASSERT(destWidth >= bandDims.x);
    ASSERT(pageLevels && bandLevels && ramp);
    const unsigned masked = effects & FONT_EFFECT_CONVERT_MASK;
    const FntConverter * conv = FntConverterFind(bytesPerPixel, masked);
    if (!conv) {
        LogPrintfW(LOG_ERROR, L"FontConvert(): No converter available for effects 0x%x", masked);
        conv = FntConverterFind(bytesPerPixel, 0);
    }
    ASSERT(conv);
    for (unsigned i = 0; i < levels; ++i) {
        unsigned pitch = std::max(1u, pageWidth >> i);
        Coord2u  dims  = { std::max(1u, bandDims.x >> i), std::max(1u, bandDims.y >> i) };
        uint8_t * dest = pageLevels[i] + size_t(bytesPerPixel) * ((pos.y >> i) * size_t(pitch) + (pos.x >> i));
        conv->Convert(dest, pitch, bandLevels[i], dims, ramp);
    }
}
