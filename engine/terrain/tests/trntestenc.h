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

// A stripped terrain of chunksX x chunksY chunks.
struct TrnTestTerrain {
    unsigned                  chunksX   = 2;
    unsigned                  chunksY   = 2;
    uint32_t                  wordFlips = 0;  // XORed into the packed header word
    unsigned                  range     = 10;
    unsigned                  angleCode = 254;
    uint16_t                  colour    = 0xF81F;
    uint8_t                   ambientCode = 51;
    uint8_t                   diffuseCode = 102;
    std::vector<TrnTestChunk> chunks;    // chunksX * chunksY, chunk order
    std::vector<uint8_t>      tileIds;   // per vertex, chunk order
    std::vector<uint8_t>      tileTypes = { 0, 2, 1 };
    std::vector<uint8_t>      tileFlags = { 0x84, 0x08, 0x10 };
    unsigned                  listWidth = 7;
    std::vector<uint8_t>      variants;  // the stored grid
    std::vector<uint8_t>      shadows;   // the stored set; empty: no chunk
    std::vector<uint8_t>      shiny;     // 17 bytes; empty: no chunk
};

// Flat chunks of height 0, tile id (x + y) mod 3, variants counting up.
TrnTestTerrain TrnTestTerrainMake (unsigned chunksX, unsigned chunksY);
std::vector<uint8_t> TrnTestStrip (const TrnTestTerrain & terrain);

// The coefficients nearest to a chunk's 32 x 32 heights (row-major) by the
// forward transform, rounded; DC and escape ranges fitted to them. False
// when the heights need more than 16 bits of range.
bool TrnTestChunkFromHeights (const std::vector<float> & heights, TrnTestChunk * chunk);
