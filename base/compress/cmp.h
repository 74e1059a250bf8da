#pragma once
// Buffer-to-buffer compression: LZ77 over a 32 KB window with canonical
// Huffman blocks, optionally copying from an older version of the same data
// (delta). A compressed size equal to the data size means the data is stored.

#include <cstdint>

// Writes at most sourceBytes bytes to outputData (which must hold that many)
// and the stream length to *outputBytes; a length equal to sourceBytes means
// the output is a copy of the source. oldSourceData is the previous version
// of the same data or null; flags must be 0. The caller keeps sourceBytes and
// the old data, both needed to decompress.
void CmpCompress (
    void *       outputData,
    unsigned *   outputBytes,
    const void * sourceData,
    unsigned     sourceBytes,
    const void * oldSourceData,
    unsigned     oldSourceBytes,
    unsigned     flags
);

// Fills exactly outputBytes bytes from a stream written by CmpCompress with
// the same old data. Returns false for corrupt data (and logs it), a stream
// used up before the output is full among it; the output then holds whatever
// was decoded before the fault. Safe on any input bytes.
bool CmpDecompress (
    void *       outputData,
    unsigned     outputBytes,
    const void * compressedData,
    unsigned     compressedBytes,
    const void * oldSourceData,
    unsigned     oldSourceBytes
);

// The most bytes any stream of compressedBytes can decode to. An expanded
// size above it, read from a record, is not the stream's.
uint64_t CmpMaxDecompressedBytes (unsigned compressedBytes);
