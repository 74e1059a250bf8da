// Truncated, mutated and random range data fed to every reader routine.
// Each run is made twice with different bytes after the data's end: a
// routine that read past the end would give a different result. Blits go
// into a destination framed by guard bytes that must stay untouched.

#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr unsigned GUARD       = 16;
constexpr uint8_t  GUARD_VALUE = 0xA5;
constexpr Coord2u  CELL        = { 18, 21 };

struct Outcome {
    std::vector<uint32_t> trace;
    bool                  guardsIntact = true;
};

void Blit (const FntGlyph & record, const uint8_t * data, unsigned bytes, Outcome * outcome) {
    constexpr unsigned PITCH = CELL.x + 2 * GUARD, ROWS = CELL.y + 2 * GUARD;
    Bytes dest(PITCH * ROWS, GUARD_VALUE);
    for (unsigned y = 0; y < CELL.y; ++y)
        std::fill_n(dest.begin() + (GUARD + y) * PITCH + GUARD, CELL.x, uint8_t(0));
    FntGlyphBlt(record, data, bytes, dest.data() + GUARD * PITCH + GUARD, PITCH, { 0, 0, CELL.x, CELL.y });
    uint32_t sum = 0;
    for (unsigned y = 0; y < ROWS; ++y) {
        for (unsigned x = 0; x < PITCH; ++x) {
            bool inside = x >= GUARD && x < GUARD + CELL.x && y >= GUARD && y < GUARD + CELL.y;
            uint8_t b = dest[y * PITCH + x];
            if (inside)
                sum = sum * 31 + b;
            else if (b != GUARD_VALUE)
                outcome->guardsIntact = false;
        }
    }
    outcome->trace.push_back(sum);
}

void Profile (FntGlyph * record, const uint8_t * data, unsigned bytes, bool letter, Outcome * outcome) {
    FntGlyphBuildProfile(record, data, bytes, CELL, 0x80, letter);
    const FntProfile & p = record->profile;
    outcome->trace.insert(outcome->trace.end(), std::begin(p.left), std::end(p.left));
    outcome->trace.insert(outcome->trace.end(), std::begin(p.width), std::end(p.width));
    outcome->trace.push_back(p.hasProfile);
}

// Every routine over data, which is followed by tail in memory.
Outcome Run (const Bytes & data, uint8_t tail) {
    Bytes block = data;
    block.insert(block.end(), 64, tail);
    const uint8_t * bits  = block.data();
    const unsigned  bytes = unsigned(data.size());
    Outcome outcome;

    // The glyph walk of a range loader, then each glyph's services.
    for (unsigned offset = 0, glyphs = 0; glyphs < 120; ++glyphs) {
        FntGlyph record{};
        unsigned length = FntGlyphMeasure(&record, bits, bytes, offset, 0);
        Coord2u  dims   = FntGlyphGetDims(record, bits, bytes);
        outcome.trace.insert(outcome.trace.end(), { length, dims.x, dims.y });
        Profile(&record, bits, bytes, true, &outcome);
        Profile(&record, bits, bytes, false, &outcome);
        Blit(record, bits, bytes, &outcome);
        if (!length)
            break;
        offset += length;
    }

    // The reader from every byte: spans until the glyph ends or fails.
    for (unsigned offset = 0; offset < bytes; ++offset) {
        FntRleReader reader;
        bool ok = FntRleInit(&reader, bits + offset, bits + bytes);
        outcome.trace.push_back(ok);
        while (reader.m_remaining) {
            unsigned value, count;
            if (!FntRleReadSpan(&reader, &value, &count))
                break;
            outcome.trace.push_back(value << 24 | count);
        }
        outcome.trace.insert(outcome.trace.end(), { reader.Failed(), unsigned(FntRleEnd(reader) - bits) });
        if (FntRleInit(&reader, bits + offset, bits + bytes))
            outcome.trace.push_back(FntRleSkip(&reader, reader.m_remaining / 2));
    }

    uint32_t histogram[256];
    outcome.trace.push_back(FntHistBuild(histogram, bits, bits + bytes));
    outcome.trace.insert(outcome.trace.end(), std::begin(histogram), std::end(histogram));
    return outcome;
}

void Check (const Bytes & data, const char * kind, unsigned index) {
    Outcome zeros = Run(data, 0x00);
    Outcome ones  = Run(data, 0xFF);
    EXPECT_TRUE(zeros.guardsIntact) << kind << " " << index;
    EXPECT_TRUE(ones.guardsIntact) << kind << " " << index;
    EXPECT_TRUE(zeros.trace == ones.trace) << kind << " " << index << ": a read went past the end";
}

Bytes DefaultData () {
    unsigned first;
    const uint8_t * data;
    unsigned bytes;
    Coord2u cell;
    FntGetDefaultRange(&first, &data, &bytes, &cell);
    return Bytes(data, data + bytes);
}

} // namespace

TEST(FntFuzz, TruncatedRangesEndCleanly) {
    const Bytes full = DefaultData();
    // The first glyphs byte by byte, then cuts across the rest.
    for (unsigned cut = 0; cut < 40; ++cut)
        Check(Bytes(full.begin(), full.begin() + cut), "cut", cut);
    for (unsigned cut = 40; cut < full.size(); cut += 97)
        Check(Bytes(full.begin(), full.begin() + cut), "cut", cut);
}

TEST(FntFuzz, MutatedRangesEndCleanly) {
    const Bytes  full = DefaultData();
    std::mt19937 random(41);
    for (unsigned i = 0; i < 60; ++i) {
        Bytes data(full.begin(), full.begin() + 200 + random() % 400);
        unsigned changes = 1 + random() % 4;
        for (unsigned c = 0; c < changes; ++c) {
            unsigned at = random() % data.size();
            switch (random() % 3) {
                case 0: data[at] ^= uint8_t(1u << (random() % 8)); break;
                case 1: data[at] = uint8_t(random()); break;
                default: data[at] = (random() & 1) ? 0xFF : 0x00; break;  // long span chains or empty spans
            }
        }
        Check(data, "mutated", i);
    }
}

TEST(FntFuzz, RandomRangesEndCleanly) {
    std::mt19937 random(4141);
    for (unsigned i = 0; i < 40; ++i) {
        Bytes data(random() % 160);
        for (uint8_t & b : data)
            b = uint8_t(random());
        Check(data, "random", i);
    }
    // A run of 0xFF: one endless span-length chain.
    Check(Bytes(300, 0xFF), "all 0xFF", 0);
}
