// The texture file's reader, writer and expansion.
//
// Each level is read and written in passes over its blocks. Two masks hold
// one bit per block: the alpha mask (the block's first half needs no raw
// words) and the colour mask (its colour half needs none). Each run pass
// looks only at the blocks its mask leaves, classifies them, and is written
// only when its run codes cost fewer bits than the raw words it saves; the
// raw section then holds what no pass covered, first halves first, then all
// colour word 0s, then all colour word 1s, which packs well afterwards.
//
// Every offset and count of a file is checked before it is used: the files
// come from the archive and the file servers.

#include "engine/gr/img/imgktex.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgfilelocal.h"
#include "engine/gr/img/imglocal.h"
#include "engine/gr/img/imgscale.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

constexpr unsigned KTEX_HEADER_BYTES = 12;
constexpr unsigned KTEX_LEVEL_BYTES  = 8;   // u32 bytes, u32 flags
constexpr unsigned KTEX_MIN_FILE     = 20;
constexpr uint32_t TERRAIN_BORDERS   = 0xC0000003;
constexpr unsigned TERRAIN_SIDE      = 256;
constexpr unsigned RUN_MAX           = 18;
// Rounds of rebuilding the one-colour block until its colour reproduces itself.
constexpr unsigned COLOR_SETTLE_ROUNDS = 16;
constexpr uint8_t  CLASS_HANDLED     = 0xFF;

const char s_ktexFourCc[GR_FORMAT_DXTN - GR_FORMAT_DXT1 + 1][5] = {
    "DXT1", "DXT2", "DXT3", "DXT4", "DXT5", "DXTA", "DXTL", "DXTN",
};

inline uint32_t Le32 (const uint8_t * p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutLe32 (uint8_t * p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

int FormatFromFourCc (const uint8_t * p) {
    for (int i = 0; i <= GR_FORMAT_DXTN - GR_FORMAT_DXT1; ++i) {
        if (!std::memcmp(p, s_ktexFourCc[i], 4))
            return GR_FORMAT_DXT1 + i;
    }
    return GR_FORMATS;
}

Coord2u LevelDims (Coord2u dims, unsigned level) {
    Coord2u d = { level < 32 ? dims.x >> level : 0, level < 32 ? dims.y >> level : 0 };
    return { d.x ? d.x : 1, d.y ? d.y : 1 };
}

// Where the halves of a format's blocks lie, in 32-bit words.
struct KtexLayout {
    int      format;
    unsigned blockWords;
    bool     firstHalf;   // words 0-1
    bool     colorHalf;   // words colorWord, colorWord + 1
    unsigned colorWord;
};

KtexLayout LayoutOf (int format) {
    unsigned flags = ImgFmtClassify(format);
    KtexLayout l;
    l.format     = format;
    l.blockWords = (format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXTA) ? 2 : 4;
    l.firstHalf  = (flags & (IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_NORMALS)) || format == GR_FORMAT_DXTL;
    l.colorHalf  = (flags & (IMG_FMT_COLOR | IMG_FMT_NORMALS)) != 0;
    l.colorWord  = l.firstHalf ? 2 : 0;
    return l;
}

bool IsAlpha4Format (int format) { return format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT3; }
bool IsAlpha8Format (int format) {
    return format == GR_FORMAT_DXT4 || format == GR_FORMAT_DXT5 || format == GR_FORMAT_DXTA || format == GR_FORMAT_DXTL;
}

// A level's blocks as little-endian words.
class CKtexBlocks {
public:
    CKtexBlocks (uint8_t * bits, const KtexLayout & layout) : m_bits(bits), m_words(layout.blockWords) {}
    uint32_t Get (unsigned block, unsigned word) const {
        uint32_t v;
        std::memcpy(&v, m_bits + (size_t(block) * m_words + word) * 4, 4);
        return v;
    }
    void Set (unsigned block, unsigned word, uint32_t v) {
        std::memcpy(m_bits + (size_t(block) * m_words + word) * 4, &v, 4);
    }

private:
    uint8_t * m_bits;
    unsigned  m_words;
};

// One bit per block.
class CKtexMask {
public:
    explicit CKtexMask (unsigned words) { m_words.SetCount(words); }
    void Clear () { if (m_words.Count()) m_words.ZeroRange(0, m_words.Count()); }
    bool Test (unsigned block) const { return (m_words.Ptr()[block >> 5] >> (block & 31)) & 1; }
    void Set (unsigned block) { m_words.Ptr()[block >> 5] |= 1u << (block & 31); }

private:
    TArray<uint32_t> m_words;
};

// Fields most significant bit first, each 32-bit word filled from bit 31 down.
class CKtexBitWriter {
public:
    explicit CKtexBitWriter (uint8_t * out) : m_out(out) {}
    void Put (uint32_t value, unsigned bits) {
        while (bits) {
            unsigned room = 32 - m_used;
            unsigned take = bits < room ? bits : room;
            uint32_t part = (value >> (bits - take)) & (take == 32 ? 0xFFFFFFFF : (1u << take) - 1);
            m_word |= part << (room - take);
            m_used += take;
            bits -= take;
            if (m_used == 32)
                Emit();
        }
    }
    // Pads a partly filled word with zero bits; returns the bytes written.
    size_t Flush () {
        if (m_used)
            Emit();
        return m_written;
    }

private:
    void Emit () {
        PutLe32(m_out + m_written, m_word);
        m_written += 4;
        m_word = 0;
        m_used = 0;
    }

    uint8_t * m_out;
    size_t    m_written = 0;
    uint32_t  m_word    = 0;
    unsigned  m_used    = 0;
};

// Reads past the end as zero bits.
class CKtexBitReader {
public:
    CKtexBitReader (const uint8_t * words, size_t wordCount) : m_words(words), m_count(wordCount) {}
    uint32_t Get (unsigned bits) {
        uint32_t value = 0;
        for (unsigned i = 0; i < bits; ++i) {
            size_t word = m_pos >> 5;
            uint32_t w = word < m_count ? Le32(m_words + word * 4) : 0;
            value = value << 1 | ((w >> (31 - (m_pos & 31))) & 1);
            ++m_pos;
        }
        return value;
    }
    // Whole words touched so far.
    size_t WordsUsed () const { return (m_pos + 31) >> 5; }

private:
    const uint8_t * m_words;
    size_t          m_count;
    size_t          m_pos = 0;
};

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

unsigned LengthCodeBits (unsigned length) { return length == 1 ? 1 : length == RUN_MAX ? 2 : 6; }
unsigned ClassCodeBits (unsigned cls, bool threeClasses) { return threeClasses && cls ? 2 : 1; }

template <class F>
void ForEachRun (const uint8_t * classes, unsigned blockCount, F run) {
    unsigned length = 0, cls = 0;
    for (unsigned i = 0; i < blockCount; ++i) {
        if (classes[i] == CLASS_HANDLED)
            continue;
        if (length && (classes[i] != cls || length == RUN_MAX)) {
            run(length, cls);
            length = 0;
        }
        cls = classes[i];
        ++length;
    }
    if (length)
        run(length, cls);
}

// Writes the pass when its runs cost fewer bits than the raw words of the
// blocks they cover; classes[i] is CLASS_HANDLED for blocks the pass skips.
bool KtexWriteRuns (CKtexBitWriter & writer, const uint8_t * classes, unsigned blockCount, unsigned leadingBits,
                    uint32_t leading, bool threeClasses) {
    uint64_t cost = leadingBits, gain = 0;
    ForEachRun(classes, blockCount, [&](unsigned length, unsigned cls) {
        cost += LengthCodeBits(length) + ClassCodeBits(cls, threeClasses);
        if (cls)
            gain += 64 * uint64_t(length);
    });
    if (cost >= gain)
        return false;
    if (leadingBits)
        writer.Put(leading, leadingBits);
    ForEachRun(classes, blockCount, [&](unsigned length, unsigned cls) {
        if (length == 1)
            writer.Put(1, 1);
        else if (length == RUN_MAX)
            writer.Put(1, 2);
        else {
            writer.Put(0, 2);
            writer.Put(17 - length, 4);
        }
        if (threeClasses)
            writer.Put(cls ? (cls == 1 ? 2 : 3) : 0, cls ? 2 : 1);
        else
            writer.Put(cls, 1);
    });
    return true;
}

// Applies runs to the blocks not set in mask until the last block is passed;
// apply(block, class) is called for blocks of a class other than 0.
template <class F>
void KtexReadRuns (CKtexBitReader & reader, const CKtexMask & mask, unsigned blockCount, bool threeClasses,
                   F apply) {
    unsigned block = 0;
    for (;;) {
        while (block < blockCount && mask.Test(block))
            ++block;
        if (block >= blockCount)
            return;
        unsigned length;
        if (reader.Get(1))
            length = 1;
        else if (reader.Get(1))
            length = RUN_MAX;
        else
            length = 17 - reader.Get(4);
        unsigned cls = reader.Get(1);
        if (threeClasses && cls)
            cls = 1 + reader.Get(1);
        for (unsigned n = 0; n < length; ++n) {
            while (block < blockCount && mask.Test(block))
                ++block;
            if (block >= blockCount)
                return;
            if (cls)
                apply(block, cls);
            ++block;
        }
    }
}

// ---------------------------------------------------------------------------
// Block values
// ---------------------------------------------------------------------------

const uint32_t s_alphaUniformWords[8] = {
    0x00000000, 0x24924924, 0x49249249, 0x6DB6DB6D, 0x92492492, 0xB6DB6DB6, 0xDB6DB6DB, 0xFFFFFFFF,
};

bool KtexAlphaBlockIsUniform (uint32_t word0, uint32_t word1) {
    if (std::find(std::begin(s_alphaUniformWords), std::end(s_alphaUniformWords), word1) == std::end(s_alphaUniformWords))
        return false;
    return (word0 >> 16) == ((word1 >> 8) & 0xFFFF);
}

unsigned KtexAlphaBlockValue (uint32_t word0) {
    unsigned a0 = word0 & 0xFF, a1 = (word0 >> 8) & 0xFF, k = (word0 >> 16) & 7;
    if (k == 0)
        return a0;
    if (k == 1)
        return a1;
    if (a0 > a1)
        return ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
    if (k == 6)
        return 0;
    if (k == 7)
        return 255;
    return ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
}

bool KtexColorBlockIsUniform (uint32_t word1) {
    return word1 == 0 || word1 == 0x55555555 || word1 == 0xAAAAAAAA || word1 == 0xFFFFFFFF;
}

uint32_t Widen565 (uint32_t c) {
    unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// The ARGB 8888 value of texel 0 of a colour half.
uint32_t KtexColorBlockValue (uint32_t word0, uint32_t word1) {
    uint32_t c0 = word0 & 0xFFFF, c1 = word0 >> 16;
    uint32_t e0 = Widen565(c0), e1 = Widen565(c1);
    auto mix = [e0, e1](unsigned w0, unsigned w1, unsigned div) {
        uint32_t out = 0;
        for (unsigned shift = 0; shift < 24; shift += 8)
            out |= ((w0 * ((e0 >> shift) & 0xFF) + w1 * ((e1 >> shift) & 0xFF) + div / 2) / div) << shift;
        return out;
    };
    switch (word1 & 3) {
        case 0: return 0xFF000000 | e0;
        case 1: return 0xFF000000 | e1;
        case 2: return c0 > c1 ? 0xFF000000 | mix(2, 1, 3) : 0xFF000000 | mix(1, 1, 2);
        default: return c0 > c1 ? 0xFF000000 | mix(1, 2, 3) : mix(1, 1, 2);
    }
}

// The most frequent value of a sequence, the smallest of equally frequent ones.
uint32_t MostFrequent (uint32_t * values, unsigned count) {
    std::sort(values, values + count, [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) < (b & 0xFFFFFF); });
    uint32_t best = 0;
    unsigned bestLength = 0;
    for (unsigned i = 0; i < count;) {
        unsigned j = i + 1;
        while (j < count && values[j] == values[i])
            ++j;
        if (j - i > bestLength) {
            best = values[i];
            bestLength = j - i;
        }
        i = j;
    }
    return best;
}

// ---------------------------------------------------------------------------
// Terrain borders
// ---------------------------------------------------------------------------

inline bool IsBorder (unsigned index) { return (1u << (index & 31)) & TERRAIN_BORDERS; }

void MarkTerrainBorders (CKtexMask & alphaMask, CKtexMask & colorMask) {
    constexpr unsigned across = TERRAIN_SIDE / DXT_BLOCK_CX;
    for (unsigned r = 0; r < across; ++r) {
        for (unsigned c = 0; c < across; ++c) {
            if (IsBorder(c) || IsBorder(r)) {
                alphaMask.Set(r * across + c);
                colorMask.Set(r * across + c);
            }
        }
    }
}

uint32_t Reverse4BitRows (uint32_t word) {
    uint32_t out = 0;
    for (unsigned row = 0; row < 2; ++row)
        for (unsigned i = 0; i < 4; ++i)
            out |= ((word >> (16 * row + 4 * i)) & 15) << (16 * row + 4 * (3 - i));
    return out;
}

uint32_t Reverse2BitRows (uint32_t word) {
    uint32_t out = 0;
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned i = 0; i < 4; ++i)
            out |= ((word >> (8 * row + 2 * i)) & 3) << (8 * row + 2 * (3 - i));
    return out;
}

inline uint32_t SwapHalves (uint32_t word) { return word >> 16 | word << 16; }
inline uint32_t ReverseBytes (uint32_t word) {
    return word >> 24 | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | word << 24;
}

// Each border block becomes the mirror of the inner block 3 places in.
void KtexRestoreTerrainBorders (CKtexBlocks & blocks) {
    constexpr unsigned across = TERRAIN_SIDE / DXT_BLOCK_CX;
    for (unsigned r = 0; r < across; ++r) {
        for (unsigned c = 0; c < across; ++c) {
            bool mirrorX = IsBorder(c), mirrorY = IsBorder(r);
            if (!mirrorX && !mirrorY)
                continue;
            unsigned xSource = mirrorX ? c ^ 3 : c;
            unsigned ySource = mirrorY ? r ^ 3 : r;
            IMG_ASSERT_TEXT(!(1u << (xSource & 31) & TERRAIN_BORDERS), "!(1 << (xSource & 31) & TERRAIN_BORDERS)");
            IMG_ASSERT_TEXT(!(1u << (ySource & 31) & TERRAIN_BORDERS), "!(1 << (ySource & 31) & TERRAIN_BORDERS)");
            unsigned source = ySource * across + xSource;
            uint32_t a0 = blocks.Get(source, 0), a1 = blocks.Get(source, 1);
            uint32_t colors = blocks.Get(source, 2), indices = blocks.Get(source, 3);
            if (mirrorX) {
                a0 = Reverse4BitRows(a0);
                a1 = Reverse4BitRows(a1);
                indices = Reverse2BitRows(indices);
            }
            if (mirrorY) {
                uint32_t t = a0;
                a0 = SwapHalves(a1);
                a1 = SwapHalves(t);
                indices = ReverseBytes(indices);
            }
            unsigned dest = r * across + c;
            blocks.Set(dest, 0, a0);
            blocks.Set(dest, 1, a1);
            blocks.Set(dest, 2, colors);
            blocks.Set(dest, 3, indices);
        }
    }
}

bool IsTerrainLevel (int format, Coord2u dims) {
    return IsAlpha4Format(format) && dims.x == TERRAIN_SIDE && dims.y == TERRAIN_SIDE;
}

// ---------------------------------------------------------------------------
// Writing passes
// ---------------------------------------------------------------------------

struct KtexLevelWork {
    const KtexLayout & layout;
    CKtexBlocks &      blocks;
    unsigned           blockCount;
    CKtexMask &        alphaMask;
    CKtexMask &        colorMask;
    uint8_t *          classes;   // blockCount entries
    uint32_t *         scratch;   // blockCount entries
};

bool KtexWriteClearRuns (CKtexBitWriter & writer, KtexLevelWork & w) {
    for (unsigned i = 0; i < w.blockCount; ++i) {
        if (w.colorMask.Test(i)) {
            w.classes[i] = CLASS_HANDLED;
            continue;
        }
        uint32_t colors = w.blocks.Get(i, w.layout.colorWord);
        w.classes[i] = w.blocks.Get(i, w.layout.colorWord + 1) == 0xFFFFFFFF && (colors & 0xFFFF) <= (colors >> 16);
    }
    if (!KtexWriteRuns(writer, w.classes, w.blockCount, 0, 0, false))
        return false;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        if (w.classes[i] == 1) {
            w.alphaMask.Set(i);
            w.colorMask.Set(i);
        }
    }
    return true;
}

// Passes 0x02 and 0x04: uniform first halves of alpha 0 (class 1) and of the
// most frequent non-zero alpha (class 2).
template <class Uniform>
bool KtexWriteAlphaRuns (CKtexBitWriter & writer, KtexLevelWork & w, unsigned valueBits, Uniform uniform) {
    unsigned counts[256] = {};
    unsigned best = 0, bestCount = 0;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        unsigned value;
        if (w.alphaMask.Test(i) || !uniform(w.blocks.Get(i, 0), w.blocks.Get(i, 1), &value) || !value)
            continue;
        if (++counts[value] > bestCount) {
            best = value;
            bestCount = counts[value];
        }
    }
    IMG_ASSERT_TEXT(valueBits != 4 || best <= 0x0f, "bestAlpha <= 0x0f");
    for (unsigned i = 0; i < w.blockCount; ++i) {
        unsigned value;
        if (w.alphaMask.Test(i))
            w.classes[i] = CLASS_HANDLED;
        else if (!uniform(w.blocks.Get(i, 0), w.blocks.Get(i, 1), &value))
            w.classes[i] = 0;
        else
            w.classes[i] = value == 0 ? 1 : value == best ? 2 : 0;
    }
    if (!KtexWriteRuns(writer, w.classes, w.blockCount, valueBits, best, true))
        return false;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        if (w.classes[i] == 1 || w.classes[i] == 2)
            w.alphaMask.Set(i);
    }
    return true;
}

bool KtexWriteAlpha4Runs (CKtexBitWriter & writer, KtexLevelWork & w) {
    return KtexWriteAlphaRuns(writer, w, 4, [](uint32_t w0, uint32_t w1, unsigned * value) {
        *value = w0 & 15;
        return w0 == w1 && w0 == *value * 0x11111111u;
    });
}

bool KtexWriteAlpha8Runs (CKtexBitWriter & writer, KtexLevelWork & w) {
    return KtexWriteAlphaRuns(writer, w, 8, [](uint32_t w0, uint32_t w1, unsigned * value) {
        if (!KtexAlphaBlockIsUniform(w0, w1))
            return false;
        *value = KtexAlphaBlockValue(w0);
        return true;
    });
}

bool KtexWriteColorRuns (CKtexBitWriter & writer, KtexLevelWork & w) {
    unsigned collected = 0;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        uint32_t word1 = w.blocks.Get(i, w.layout.colorWord + 1);
        if (w.colorMask.Test(i) || !KtexColorBlockIsUniform(word1))
            continue;
        uint32_t value = KtexColorBlockValue(w.blocks.Get(i, w.layout.colorWord), word1);
        if (value >> 24)
            w.scratch[collected++] = value;
    }
    // Nothing collected leaves no class 1: the value 0 would make transparent
    // blocks opaque black.
    uint32_t m = collected ? MostFrequent(w.scratch, collected) : 0;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        uint32_t word1 = w.blocks.Get(i, w.layout.colorWord + 1);
        if (w.colorMask.Test(i))
            w.classes[i] = CLASS_HANDLED;
        else
            w.classes[i] = collected && KtexColorBlockIsUniform(word1)
                        && KtexColorBlockValue(w.blocks.Get(i, w.layout.colorWord), word1) == m;
    }
    bool threeColor = w.layout.format == GR_FORMAT_DXT1;
    uint32_t color = m;
    for (unsigned round = 0; round < COLOR_SETTLE_ROUNDS; ++round) {
        uint32_t block[2];
        DxtEncodeColorConstant(block, color, threeColor);
        uint32_t value = KtexColorBlockValue(block[0], block[1]);
        if (value == color)
            break;
        color = value;
    }
    if (!KtexWriteRuns(writer, w.classes, w.blockCount, 24, color & 0xFFFFFF, false))
        return false;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        if (w.classes[i] == 1)
            w.colorMask.Set(i);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading passes
// ---------------------------------------------------------------------------

void KtexReadClearRuns (CKtexBitReader & reader, KtexLevelWork & w) {
    KtexReadRuns(reader, w.colorMask, w.blockCount, false, [&](unsigned block, unsigned) {
        w.blocks.Set(block, w.layout.colorWord, 0xFFFFFFFE);
        w.blocks.Set(block, w.layout.colorWord + 1, 0xFFFFFFFF);
        w.alphaMask.Set(block);
        w.colorMask.Set(block);
    });
}

void KtexReadAlpha4Runs (CKtexBitReader & reader, KtexLevelWork & w) {
    uint32_t best = reader.Get(4) * 0x11111111u;
    KtexReadRuns(reader, w.alphaMask, w.blockCount, true, [&](unsigned block, unsigned cls) {
        w.blocks.Set(block, 0, cls == 2 ? best : 0);
        w.blocks.Set(block, 1, cls == 2 ? best : 0);
        w.alphaMask.Set(block);
    });
}

void KtexReadAlpha8Runs (CKtexBitReader & reader, KtexLevelWork & w) {
    uint32_t best = reader.Get(8);
    KtexReadRuns(reader, w.alphaMask, w.blockCount, true, [&](unsigned block, unsigned cls) {
        w.blocks.Set(block, 0, cls == 2 ? best | best << 8 : 0);
        w.blocks.Set(block, 1, 0);
        w.alphaMask.Set(block);
    });
}

void KtexReadColorRuns (CKtexBitReader & reader, KtexLevelWork & w) {
    uint32_t color = reader.Get(24);
    uint32_t words[2];
    DxtEncodeColorConstant(words, color, w.layout.format == GR_FORMAT_DXT1);
    KtexReadRuns(reader, w.colorMask, w.blockCount, false, [&](unsigned block, unsigned) {
        w.blocks.Set(block, w.layout.colorWord, words[0]);
        w.blocks.Set(block, w.layout.colorWord + 1, words[1]);
        w.colorMask.Set(block);
    });
}

unsigned BlockCount (Coord2u levelDims) {
    return ((levelDims.x + 3) / 4) * ((levelDims.y + 3) / 4);
}

} // namespace

bool KtexProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    const uint8_t * p = static_cast<const uint8_t *>(data);
    if (bytes < KTEX_MIN_FILE)
        return false;
    if (std::memcmp(p, KTEX_TAG, 4) && std::memcmp(p, KTTX_TAG, 4))
        return false;
    int fmt = FormatFromFourCc(p + 4);
    if (fmt == GR_FORMATS)
        return false;
    Coord2u d = { unsigned(p[8] | p[9] << 8), unsigned(p[10] | p[11] << 8) };
    if (!d.x || !d.y)
        return false;
    uint64_t offset = KTEX_HEADER_BYTES;
    unsigned n = 0;
    while (offset != bytes && ((d.x >> n) || (d.y >> n))) {
        if (offset + KTEX_LEVEL_BYTES > bytes)
            return false;
        uint32_t recordBytes = Le32(p + offset);
        uint32_t flags = Le32(p + offset + 4);
        if (recordBytes <= KTEX_LEVEL_BYTES || offset + recordBytes > bytes || flags >= KTEX_LEVEL_INVALID_FLAGS)
            return false;
        offset += recordBytes;
        ++n;
    }
    if (!ImgFileChainFits("Texture", fmt, d, n ? n : 1))
        return false;
    *format = fmt;
    *dims = d;
    *levels = n;
    return true;
}

bool KtexLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
               uint32_t * palette) {
    IMG_ASSERT_TEXT(!palette, "!palette");
    ASSERT(format >= GR_FORMAT_DXT1 && format <= GR_FORMAT_DXTN);
    const uint8_t * p = static_cast<const uint8_t *>(data);
    KtexLayout layout = LayoutOf(format);
    unsigned maskWords = (BlockCount(dims) + 31) / 32;
    CKtexMask alphaMask(maskWords), colorMask(maskWords);
    TArray<uint8_t> classes;
    classes.SetCount(BlockCount(dims));

    uint64_t offset = KTEX_HEADER_BYTES;
    for (unsigned level = 0; level < levels; ++level) {
        if (offset + KTEX_LEVEL_BYTES >= bytes) {
            LogPrintf(LOG_ERROR, "Texture file: level %u header at offset %llu outside %u bytes", level,
                      (unsigned long long)offset, bytes);
            return false;
        }
        uint32_t recordBytes = Le32(p + offset);
        uint32_t flags = Le32(p + offset + 4);
        if (recordBytes <= KTEX_LEVEL_BYTES || offset + recordBytes > bytes) {
            LogPrintf(LOG_ERROR, "Texture file: level %u record of %u bytes at offset %llu outside %u bytes", level,
                      recordBytes, (unsigned long long)offset, bytes);
            return false;
        }
        Coord2u levelDims = LevelDims(dims, level);
        unsigned blockCount = BlockCount(levelDims);
        CKtexBlocks blocks(ImgLevels(chain)[level], layout);
        alphaMask.Clear();
        colorMask.Clear();
        bool terrain = (flags & KTEX_LEVEL_TERRAIN_BORDERS) && IsTerrainLevel(format, levelDims);
        if (terrain)
            MarkTerrainBorders(alphaMask, colorMask);

        KtexLevelWork work = { layout, blocks, blockCount, alphaMask, colorMask, classes.Ptr(), nullptr };
        const uint8_t * section = p + offset + KTEX_LEVEL_BYTES;
        size_t sectionWords = (recordBytes - KTEX_LEVEL_BYTES) / 4;
        CKtexBitReader reader(section, sectionWords);
        if (flags & KTEX_LEVEL_CLEAR_RUNS && format == GR_FORMAT_DXT1)
            KtexReadClearRuns(reader, work);
        if (flags & KTEX_LEVEL_ALPHA4_RUNS && IsAlpha4Format(format))
            KtexReadAlpha4Runs(reader, work);
        if (flags & KTEX_LEVEL_ALPHA8_RUNS && IsAlpha8Format(format))
            KtexReadAlpha8Runs(reader, work);
        if (flags & KTEX_LEVEL_COLOR_RUNS && layout.colorHalf)
            KtexReadColorRuns(reader, work);

        size_t raw = flags ? reader.WordsUsed() : 0;
        auto next = [&]() -> uint32_t { return raw < sectionWords ? Le32(section + 4 * raw++) : (++raw, 0u); };
        if (layout.firstHalf) {
            for (unsigned i = 0; i < blockCount; ++i) {
                if (!alphaMask.Test(i)) {
                    blocks.Set(i, 0, next());
                    blocks.Set(i, 1, next());
                }
            }
        }
        if (layout.colorHalf) {
            for (unsigned word = 0; word < 2; ++word) {
                for (unsigned i = 0; i < blockCount; ++i) {
                    if (!colorMask.Test(i))
                        blocks.Set(i, layout.colorWord + word, next());
                }
            }
        }
        if (terrain)
            KtexRestoreTerrainBorders(blocks);
        offset += recordBytes;
    }
    return true;
}

bool KtexSave (ImgLevelChain chain, const uint32_t *, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData, const char tag[4]) {
    if (!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED) || dims.x >= 0x10000 || dims.y >= 0x10000 || !levels)
        return false;
    ASSERT(format >= GR_FORMAT_DXT1 && format <= GR_FORMAT_DXTN);
    unsigned bitCount = ImgFmtGetBitCount(format);
    const Coord2u blockDims = { DXT_BLOCK_CX, DXT_BLOCK_CY };
    size_t total = KTEX_HEADER_BYTES;
    for (unsigned level = 0; level < levels; ++level)
        total += KTEX_LEVEL_BYTES + ImgCalcLevelSize(bitCount, blockDims, dims, level);
    ASSERT(total < 0xFFFFFFFF);
    fileData->SetCount(unsigned(total));
    uint8_t * out = fileData->Ptr();
    std::memcpy(out, tag, 4);
    std::memcpy(out + 4, s_ktexFourCc[format - GR_FORMAT_DXT1], 4);
    out[8]  = uint8_t(dims.x);
    out[9]  = uint8_t(dims.x >> 8);
    out[10] = uint8_t(dims.y);
    out[11] = uint8_t(dims.y >> 8);

    KtexLayout layout = LayoutOf(format);
    unsigned levelBlocks = BlockCount(dims);
    CKtexMask alphaMask((levelBlocks + 31) / 32), colorMask((levelBlocks + 31) / 32);
    TArray<uint8_t> classes;
    classes.SetCount(levelBlocks);
    TArray<uint32_t> scratch;
    scratch.SetCount(levelBlocks);
    bool terrainTag = !std::memcmp(tag, KTTX_TAG, 4);

    size_t offset = KTEX_HEADER_BYTES;
    for (unsigned level = 0; level < levels; ++level) {
        Coord2u levelDims = LevelDims(dims, level);
        unsigned blockCount = BlockCount(levelDims);
        CKtexBlocks blocks(ImgLevels(chain)[level], layout);
        uint8_t * record = out + offset;
        uint32_t flags = 0;
        alphaMask.Clear();
        colorMask.Clear();
        if (terrainTag && level == 0 && IsTerrainLevel(format, levelDims)) {
            IMG_ASSERT_TEXT(blockCount, "blockCount");
            flags |= KTEX_LEVEL_TERRAIN_BORDERS;
            MarkTerrainBorders(alphaMask, colorMask);
        }

        KtexLevelWork work = { layout, blocks, blockCount, alphaMask, colorMask, classes.Ptr(), scratch.Ptr() };
        CKtexBitWriter writer(record + KTEX_LEVEL_BYTES);
        if (format == GR_FORMAT_DXT1 && KtexWriteClearRuns(writer, work))
            flags |= KTEX_LEVEL_CLEAR_RUNS;
        if (IsAlpha4Format(format) && KtexWriteAlpha4Runs(writer, work))
            flags |= KTEX_LEVEL_ALPHA4_RUNS;
        if (IsAlpha8Format(format) && KtexWriteAlpha8Runs(writer, work))
            flags |= KTEX_LEVEL_ALPHA8_RUNS;
        if (layout.colorHalf && KtexWriteColorRuns(writer, work))
            flags |= KTEX_LEVEL_COLOR_RUNS;

        size_t written = KTEX_LEVEL_BYTES + writer.Flush();
        auto put = [&](uint32_t v) {
            PutLe32(record + written, v);
            written += 4;
        };
        if (layout.firstHalf) {
            for (unsigned i = 0; i < blockCount; ++i) {
                if (!alphaMask.Test(i)) {
                    put(blocks.Get(i, 0));
                    put(blocks.Get(i, 1));
                }
            }
        }
        if (layout.colorHalf) {
            for (unsigned word = 0; word < 2; ++word) {
                for (unsigned i = 0; i < blockCount; ++i) {
                    if (!colorMask.Test(i))
                        put(blocks.Get(i, layout.colorWord + word));
                }
            }
        }
        IMG_ASSERT_TEXT(written <= 2 * sizeof(uint32_t) + ImgCalcLevelSize(bitCount, blockDims, dims, level),
                        "levelInfo->bytes <= 2 * sizeof(dword) + ImgCalcLevelSize(bitCount, Coord2u(DXT_BLOCK_CX, DXT_BLOCK_CY), dims, level)");
        PutLe32(record, uint32_t(written));
        PutLe32(record + 4, flags);
        offset += written;
    }
    fileData->SetCount(unsigned(offset));
    return true;
}

// ---------------------------------------------------------------------------
// Expansion
// ---------------------------------------------------------------------------

namespace {

enum class KtexExpandPhase {
    DECODE,
    COPY,
    SCALE,
    CONVERT,
    ENCODE,
};

} // namespace

struct KtexExpandState {
    ImgLevelChain   bits;
    int             format;
    Coord2u         dims;
    unsigned        levelsProvided;
    unsigned        levelCount;
    unsigned        nextScale;
    unsigned        nextConvert;
    ImgLevelChain   argb;
    KtexExpandPhase phase;
};

namespace {

void KtexExpandFree (KtexExpandState * s) {
    if (s->argb && s->argb != s->bits)
        MemFree(s->argb);
    MemFree(s->bits);
    MemFree(s);
}

// One step; true when the work is over, with the result in *result.
bool KtexExpandStep (KtexExpandState * s, unsigned bytes, const void * data, ImgFileData * fileData, int * result) {
    switch (s->phase) {
        case KtexExpandPhase::DECODE: {
            unsigned levels;
            if (!KtexProbe(data, bytes, &s->format, &s->dims, &levels)) {
                LogPrintf(LOG_ERROR, "Texture expansion: the data is not a texture file");
                *result = 0;
                return true;
            }
            // Expansion holds the whole chain, and a copy of it in ARGB 8888.
            if (!ImgFileChainFits("Texture expansion", GR_FORMAT_ARGB_8888, s->dims, 0)) {
                *result = 0;
                return true;
            }
            s->levelCount = ImgCalcLevelCount(s->dims);
            s->bits = ImgAlloc(s->format, s->dims, s->levelCount, nullptr);
            if (!KtexLoad(data, bytes, s->format, s->dims, levels, s->bits, nullptr)) {
                *result = 0;
                return true;
            }
            // A file may hold more than its first level; the levels it holds are kept.
            s->levelsProvided = levels < s->levelCount ? levels : s->levelCount;
            // The provided levels go through one blit, which takes fewer than
            // MAX_LEVEL_COUNT levels; the generated ones go one at a time.
            if (s->levelsProvided >= MAX_LEVEL_COUNT) {
                LogPrintf(LOG_ERROR, "Texture expansion: %u levels provided, too many to convert", s->levelsProvided);
                *result = 0;
                return true;
            }
            s->nextScale = s->levelsProvided;
            s->nextConvert = s->levelsProvided;
            s->phase = KtexExpandPhase::COPY;
            return false;
        }
        case KtexExpandPhase::COPY:
            if (s->format == GR_FORMAT_ARGB_8888)
                s->argb = s->bits;
            else {
                s->argb = ImgAlloc(GR_FORMAT_ARGB_8888, s->dims, s->levelCount, nullptr);
                ImgBltLevels(ImgLevels(s->argb), nullptr, GR_FORMAT_ARGB_8888, nullptr, ImgLevels(s->bits), nullptr,
                             s->format, nullptr, s->dims, s->levelsProvided, 0, nullptr);
            }
            s->phase = KtexExpandPhase::SCALE;
            return false;
        case KtexExpandPhase::SCALE:
            if (s->nextScale < s->levelCount) {
                unsigned level = s->nextScale++;
                ImgScale(reinterpret_cast<uint32_t *>(ImgLevels(s->argb)[level]), LevelDims(s->dims, level),
                         reinterpret_cast<const uint32_t *>(ImgLevels(s->argb)[level - 1]),
                         LevelDims(s->dims, level - 1), 1.0f);
                return false;
            }
            s->phase = s->format == GR_FORMAT_ARGB_8888 ? KtexExpandPhase::ENCODE : KtexExpandPhase::CONVERT;
            return KtexExpandStep(s, bytes, data, fileData, result);
        case KtexExpandPhase::CONVERT:
            if (s->nextConvert < s->levelCount) {
                unsigned level = s->nextConvert++;
                ImgBltLevels(ImgLevels(s->bits) + level, nullptr, s->format, nullptr, ImgLevels(s->argb) + level,
                             nullptr, GR_FORMAT_ARGB_8888, nullptr, LevelDims(s->dims, level), 1, 0, nullptr);
                return false;
            }
            s->phase = KtexExpandPhase::ENCODE;
            return KtexExpandStep(s, bytes, data, fileData, result);
        case KtexExpandPhase::ENCODE:
            fileData->SetCount(0);
            *result = KtexSave(s->bits, nullptr, s->format, s->dims, s->levelCount, fileData, KTEX_TAG) ? 1 : 0;
            return true;
    }
    ASSERT_SWITCH(s->phase);
}

} // namespace

int KtexExpand (unsigned bytes, const void * data, ImgFileData * fileData, KtexExpandState ** state) {
    KtexExpandState * s = state ? *state : nullptr;
    if (!s) {
        s = static_cast<KtexExpandState *>(MEM_ALLOC_ZERO(sizeof(KtexExpandState)));
        s->phase = KtexExpandPhase::DECODE;
        if (state)
            *state = s;
    }
    int result = 0;
    for (;;) {
        if (KtexExpandStep(s, bytes, data, fileData, &result)) {
            KtexExpandFree(s);
            if (state)
                *state = nullptr;
            return result;
        }
        if (state)
            return 1;
    }
}
