// Colour ramps: coverage to pixel values of a destination format, cached by
// key and freed after 6,000 frames without use. The breakpoints of a key
// come from a font's histogram, so any byte values must give a defined
// ramp: an interval that is empty is simply never entered, and c0 = 0 makes
// the dark colour the base colour.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t RAMP_MAX_AGE = 6001;

struct FntColorRampKey {
    uint32_t format;
    uint8_t  color[4];  // blue, green, red, alpha
    uint8_t  alpha[2];
    uint8_t  range[2];
};

struct FntColorRamp {
    FntColorRampKey key;
    uint32_t        m_ramp[FONT_RAMP_LEVELS * 256];
    uint32_t        age;
    THashLink       link;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(FntColorRampKey) == 12);
STATIC_ASSERT(sizeof(FntColorRamp) == 12 + 4352 * 4 + 4 + 20);
#endif

using FntColorRampTable = THash<FntColorRamp, FntColorRamp>;

// The table frees the ramps it still holds at exit.
class CColorRampCache {
public:
    CColorRampCache () : m_table(&FntColorRamp::link) {}
    ~CColorRampCache () { Trim(true); }

    void Trim (bool all) {
        for (FntColorRamp * ramp = m_table.Head(), * next; ramp; ramp = next) {
            next = m_table.Next(ramp);
            if (all || ++ramp->age >= RAMP_MAX_AGE) {
                m_table.Remove(ramp);
                ramp->~FntColorRamp();
                MemFree(ramp);
            }
        }
    }

    FntColorRampTable m_table;
};

CColorRampCache & ColorRamps () {
    static CColorRampCache s_colorRamps;
    return s_colorRamps;
}

uint32_t ConvertFromArgb (int destFormat, uint32_t argb) {
    return ImgFmtConvertValue(destFormat, GR_FORMAT_ARGB_8888, argb);
}

FFntConvertColor s_convertColor = ConvertFromArgb;

uint32_t KeyHash (const FntColorRampKey & key) {
    uint32_t hash = key.format;
    for (uint8_t b : key.color)
        hash += b;
    return hash + key.alpha[0] + key.alpha[1] + key.range[0] + key.range[1];
}

inline uint32_t PackArgb (unsigned alpha, const unsigned bgr[3]) {
    return alpha << 24 | bgr[2] << 16 | bgr[1] << 8 | bgr[0];
}

void FntColorRampBuild (FntColorRamp * ramp, FFntConvertColor convert) {
    const FntColorRampKey & key = ramp->key;
    const unsigned a0 = key.alpha[0], a1 = key.alpha[1], c0 = key.range[0], c1 = key.range[1];
    const unsigned base[3] = { key.color[0], key.color[1], key.color[2] };
    const unsigned opacity = key.color[3];

    unsigned dark[3], highlight[3];
    for (unsigned c = 0; c < 3; ++c) {
        dark[c]      = c0 ? base[c] * std::min(a1, c0) / c0 : base[c];
        unsigned mix = std::max(base[(c + 1) % 3], base[(c + 2) % 3]);
        highlight[c] = std::min(255u, (5 * base[c] + mix) / 3);
    }

    unsigned alpha[256], color[256][3];
    for (unsigned i = 0; i < 256; ++i) {
        if (i <= a0)
            alpha[i] = 0;
        else if (i < a1)
            alpha[i] = opacity * (i - a0) / (a1 - a0);
        else
            alpha[i] = opacity;

        for (unsigned c = 0; c < 3; ++c) {
            if (i <= a1)
                color[i][c] = dark[c];
            else if (i <= c0)
                color[i][c] = dark[c] + (base[c] - dark[c]) * (i - a1) / (c0 - a1);
            else if (i < c1)
                color[i][c] = base[c] + (highlight[c] - base[c]) * (i - c0) / (c1 - c0);
            else
                color[i][c] = highlight[c];
        }
    }

    for (unsigned j = 0; j < 256; ++j)
        ramp->m_ramp[FONT_RAMP_NORMAL + j] = convert(int(key.format), PackArgb(alpha[j], color[j]));
    for (unsigned level = 1; level < FONT_RAMP_LEVELS; ++level) {
        const unsigned blackIndex = (level - 1) * 16;
        const unsigned black      = alpha[blackIndex];
        uint32_t *     out        = ramp->m_ramp + FONT_RAMP_BLENDED_BLACK * level;
        for (unsigned index = 0; index < 256; ++index) {
            unsigned combined = 255 - (255 - black) * (255 - alpha[index]) / 255;
            unsigned bgr[3]   = { color[index][0], color[index][1], color[index][2] };
            if (combined) {
                for (unsigned & channel : bgr)
                    channel = channel * alpha[index] / combined;
            }
            out[index] = convert(int(key.format), PackArgb(combined, bgr));
            // Level 1 lies over black of opacity 0: alpha is 0 at coverage 0.
            FNT_ASSERT_TEXT(blackIndex || out[index] == ramp->m_ramp[index + FONT_RAMP_NORMAL],
                            "blackIndex || (m_ramp[index + FONT_RAMP_BLENDED_BLACK] == m_ramp[index + FONT_RAMP_NORMAL])");
        }
    }
    ramp->age = 0;
}

} // namespace

void FntColorRampsStartup () {
    ColorRamps();
}

void FntSetCallback (FFntConvertColor callback) {
    ASSERT(callback);
    s_convertColor = callback;
}

const uint32_t * FntColorRampFind (int destFormat, uint32_t argb, const FntRampRange & range) {
    ASSERT(destFormat >= 0 && destFormat < GR_FORMATS);
    FntColorRampKey key = {
        uint32_t(destFormat),
        { uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24) },
        { range.a0, range.a1 },
        { range.c0, range.c1 },
    };
    const uint32_t      hash  = KeyHash(key);
    FntColorRampTable & table = ColorRamps().m_table;
    const TList<FntColorRamp> & slot = table.SlotList(hash & (table.SlotCount() - 1));
    FntColorRamp * found = nullptr;
    for (FntColorRamp * ramp = slot.Head(); ramp; ramp = slot.Next(ramp)) {
        if (ramp->link.m_hash == hash && !MemCompare(&ramp->key, &key, sizeof(key))) {
            found = ramp;
            break;
        }
    }
    if (!found) {
        found      = new (MEM_ALLOC(sizeof(FntColorRamp))) FntColorRamp;
        found->key = key;
        FntColorRampBuild(found, s_convertColor);
        table.Add(found, hash);
    }
    found->age = 0;
    return found->m_ramp;
}

void FntCacheTrim (bool all) {
    ColorRamps().Trim(all);
}
