#include "trntestenc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

void TrnTestBits::Put (unsigned bits, uint32_t value) {
    for (unsigned i = bits; i-- > 0;) {
        if (bitCount % 8 == 0)
            bytes.push_back(0);
        if (value >> i & 1)
            bytes.back() |= (uint8_t) (0x80 >> bitCount % 8);
        ++bitCount;
    }
}

void TrnTestBits::Align () {
    bitCount = (bitCount + 7) / 8 * 8;
}

std::vector<uint32_t> TrnTestPutTable (TrnTestBits * out, unsigned widthField, unsigned maxLength,
                                       unsigned symbolBits, const std::vector<unsigned> & lengths) {
    std::vector<uint32_t> codes(lengths.size(), 0);
    out->Put(8, widthField);
    uint32_t code = 0;
    std::vector<unsigned> order;
    for (unsigned length = 1; length <= maxLength; ++length) {
        unsigned count = 0;
        for (unsigned s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) {
                codes[s] = code + count++;
                order.push_back(s);
            }
        out->Put(widthField + 1, count);
        code = (code + count) * 2;
    }
    for (unsigned s : order)
        out->Put(symbolBits, s);
    return codes;
}

namespace {

unsigned Symbol (int32_t c) {
    return c >= -512 && c <= 510 ? (unsigned) (c + 512) : 1023;
}

} // namespace

void TrnTestPutChunk (TrnTestBits * out, const TrnTestChunk & chunk) {
    out->Put(16, (uint16_t) chunk.dcBase);
    out->Put(4, chunk.dcBits - 1);
    out->Put(16, (uint16_t) chunk.escBase);
    out->Put(4, chunk.escBits - 1);
    out->Align();
    std::map<unsigned, unsigned> used;
    for (unsigned i = 0; i < chunk.coefficients.size(); ++i)
        if (i % 16)
            used[Symbol(chunk.coefficients[i])] = 0;
    unsigned length = 1;
    while ((1u << length) < used.size())
        ++length;
    std::vector<unsigned> lengths(1024, 0);
    for (auto & entry : used)
        lengths[entry.first] = length;
    std::vector<uint32_t> codes = TrnTestPutTable(out, 10, 18, 10, lengths);
    for (unsigned block = 0; block < 64; ++block) {
        const int32_t * c = &chunk.coefficients[block * 16];
        if (c[0] < chunk.dcBase || (uint64_t) (c[0] - chunk.dcBase) >> chunk.dcBits)
            throw std::logic_error("DC outside its range");
        out->Put(chunk.dcBits, (uint32_t) (c[0] - chunk.dcBase));
        for (unsigned i = 1; i < 16; ++i) {
            unsigned s = Symbol(c[i]);
            out->Put(length, codes[s]);
            if (s == 1023 && (c[i] < chunk.escBase || (uint64_t) (c[i] - chunk.escBase) >> chunk.escBits))
                throw std::logic_error("escape outside its range");
            if (s == 1023)
                out->Put(chunk.escBits, (uint32_t) (c[i] - chunk.escBase));
        }
    }
    out->Align();
}

std::vector<float> TrnTestChunkHeights (const TrnTestChunk & chunk) {
    // Row and column basis of the inverse transform: output k of input n.
    static const int basis[4][4] = { { 1, 1, 1, 1 }, { -1, -1, 1, 1 }, { -1, 1, 0, 0 }, { 0, 0, -1, 1 } };
    std::vector<float> heights(32 * 32);
    for (unsigned block = 0; block < 64; ++block) {
        const int32_t * c = &chunk.coefficients[block * 16];
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned k = 0; k < 4; ++k) {
                int64_t sum = 0;
                for (unsigned i = 0; i < 4; ++i)
                    for (unsigned j = 0; j < 4; ++j)
                        sum += (int64_t) c[i * 4 + j] * basis[i][r] * basis[j][k];
                heights[(block / 8 * 4 + r) * 32 + block % 8 * 4 + k] = (float) sum;
            }
    }
    return heights;
}

TrnTestTerrain TrnTestTerrainMake (unsigned chunksX, unsigned chunksY) {
    TrnTestTerrain t;
    t.chunksX = chunksX;
    t.chunksY = chunksY;
    t.chunks.resize(chunksX * chunksY);
    for (TrnTestChunk & chunk : t.chunks)
        chunk.dcBase = 0;
    for (unsigned c = 0; c < chunksX * chunksY; ++c)
        for (unsigned i = 0; i < 1024; ++i)
            t.tileIds.push_back((uint8_t) ((c % chunksX * 32 + i % 32 + c / chunksX * 32 + i / 32) % 3));
    for (unsigned i = 0; i < chunksX * chunksY * 256; ++i)
        t.variants.push_back((uint8_t) (i * 7));
    return t;
}

std::vector<uint8_t> TrnTestStrip (const TrnTestTerrain & t) {
    TrnTestBits bits;
    auto le = [&](unsigned bytes, uint32_t v) {
        for (unsigned i = 0; i < bytes; ++i)
            bits.Put(8, v >> (8 * i) & 0xff);
    };
    auto raw = [&](const std::vector<uint8_t> & bytes) {
        for (uint8_t b : bytes)
            bits.Put(8, b);
    };
    auto list = [&](unsigned tag, const std::vector<uint8_t> & values) {
        bits.Put(8, tag);
        bits.Put(8, (uint32_t) values.size());
        if (!values.empty()) {
            bits.Put(3, t.listWidth);
            for (uint8_t v : values)
                bits.Put(t.listWidth, v & ((1u << t.listWidth) - 1));
        }
        bits.Align();
    };
    le(4, 0x87821134);
    le(4, 17);
    bits.Put(8, 0);
    le(4, (t.range | 0x80 | 96 << 8 | (t.chunksY - 1) << 16 | (t.chunksX - 1) << 24) ^ t.wordFlips);
    le(1, t.angleCode);
    le(2, t.colour);
    le(1, t.ambientCode);
    le(1, t.diffuseCode);
    bits.Put(8, 1);
    for (const TrnTestChunk & chunk : t.chunks)
        TrnTestPutChunk(&bits, chunk);
    bits.Put(8, 2);
    raw(t.tileIds);
    list(4, t.tileTypes);
    list(5, t.tileFlags);
    bits.Put(8, 3);
    raw(t.variants);
    if (!t.shadows.empty()) {
        bits.Put(8, 7);
        raw(t.shadows);
    }
    if (!t.shiny.empty()) {
        bits.Put(8, 3);
        raw(t.shiny);
    }
    bits.Put(8, 255);
    return bits.bytes;
}

namespace {

// Undoes Inverse4: (a - b - c, a - b + c, a + b - d, a + b + d) -> (a, b, c, d).
void Forward4 (double * v, unsigned stride) {
    double o0 = v[0], o1 = v[stride], o2 = v[2 * stride], o3 = v[3 * stride];
    v[0]          = (o0 + o1 + o2 + o3) / 4;
    v[stride]     = (o2 + o3 - o0 - o1) / 4;
    v[2 * stride] = (o1 - o0) / 2;
    v[3 * stride] = (o3 - o2) / 2;
}

unsigned RangeBits (int64_t range) {
    unsigned bits = 1;
    while (bits < 17 && range >> bits)
        ++bits;
    return bits;
}

} // namespace

bool TrnTestChunkFromHeights (const std::vector<float> & heights, TrnTestChunk * chunk) {
    if (heights.size() != 1024)
        return false;
    int64_t dcMin = INT64_MAX, dcMax = INT64_MIN, escMin = INT64_MAX, escMax = INT64_MIN;
    for (unsigned block = 0; block < 64; ++block) {
        double v[16];
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned k = 0; k < 4; ++k)
                v[r * 4 + k] = heights[(block / 8 * 4 + r) * 32 + block % 8 * 4 + k];
        for (unsigned r = 0; r < 4; ++r)
            Forward4(v + r * 4, 1);
        for (unsigned k = 0; k < 4; ++k)
            Forward4(v + k, 4);
        for (unsigned i = 0; i < 16; ++i) {
            int64_t c = (int64_t) std::llround(v[i]);
            if (c < INT32_MIN || c > INT32_MAX)
                return false;
            chunk->coefficients[block * 16 + i] = (int32_t) c;
            if (!i) {
                dcMin = std::min(dcMin, c);
                dcMax = std::max(dcMax, c);
            } else if (c < -512 || c > 510) {
                escMin = std::min(escMin, c);
                escMax = std::max(escMax, c);
            }
        }
    }
    if (dcMin < INT16_MIN || RangeBits(dcMax - dcMin) > 16)
        return false;
    chunk->dcBase = (int32_t) dcMin;
    chunk->dcBits = RangeBits(dcMax - dcMin);
    if (escMin != INT64_MAX) {
        if (escMin < INT16_MIN || escMin > INT16_MAX || RangeBits(escMax - escMin) > 16)
            return false;
        chunk->escBase = (int32_t) escMin;
        chunk->escBits = RangeBits(escMax - escMin);
    }
    return true;
}
