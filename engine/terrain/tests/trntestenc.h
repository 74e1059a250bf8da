#pragma once
// Test-only writers of stripped terrain data: a height encoder from chosen
// transform coefficients, a canonical Huffman table writer, and the expected
// heights by the inverse transform written out as sums.

#include <cstdint>
#include <vector>

struct TrnTestBits {
    std::vector<uint8_t> bytes;
    unsigned             bitCount = 0;

    void Put (unsigned bits, uint32_t value);  // most significant bit first
    void Align ();
};

// code lengths: one per symbol (0 = no code); writes the count-width field
// W, the counts per length 1 .. maxLength and the symbols; returns each
// symbol's canonical code.
std::vector<uint32_t> TrnTestPutTable (TrnTestBits * out, unsigned widthField, unsigned maxLength,
                                       unsigned symbolBits, const std::vector<unsigned> & lengths);

// The coefficients of one chunk: 64 blocks of 16, row-major per block.
struct TrnTestChunk {
    int32_t  dcBase  = 0;
    unsigned dcBits  = 16;
    int32_t  escBase = -32768;
    unsigned escBits = 16;
    std::vector<int32_t> coefficients = std::vector<int32_t>(64 * 16, 0);
};

// Appends a chunk's stream, coding every AC coefficient in -512 .. 510 as a
// symbol and the others as escapes.
void TrnTestPutChunk (TrnTestBits * out, const TrnTestChunk & chunk);
// The chunk's 32 x 32 heights, row-major.
std::vector<float> TrnTestChunkHeights (const TrnTestChunk & chunk);
