#pragma once
// Tagged sub-chunks inside a map component's data block. Stages 0 and 2
// frame each sub-chunk as {u8 tag, u32 body length}; stage 1 stores the tag
// alone and the reader parses the body to find the next header. Tag 255 ends
// a block. Readers never pass the end they are given.

#include <cstdint>

#include "base/rtl/array.h"

constexpr unsigned MAP_CHUNK_TAGS    = 256;
constexpr unsigned MAP_CHUNK_TAG_END = 255;

// 1 when a header fits with the expected tag (and, when framed, its body
// fits); the cursor moves past the header even on a different tag. In
// stage 1 bytes must be null.
int MapChunkReadExpect (unsigned stage, const uint8_t ** cursor, const uint8_t * end, unsigned tag,
                        unsigned * bytes);
// Reads whichever header comes next.
int MapChunkReadHeader (unsigned stage, const uint8_t ** cursor, const uint8_t * end, unsigned * tag,
                        unsigned * bytes);
// Moves past a whole framed sub-chunk; 0 when it would pass the end.
int MapChunkSkip (unsigned stage, const uint8_t ** cursor, const uint8_t * end);
// lengthPos (may be null) receives where the length field went, for
// MapChunkPatchLength once the body is appended.
void MapChunkWriteHeader (unsigned stage, unsigned tag, unsigned bytes, unsigned * lengthPos,
                          TArray<uint8_t> * out);
void MapChunkPatchLength (unsigned stage, unsigned lengthPos, TArray<uint8_t> * out);
