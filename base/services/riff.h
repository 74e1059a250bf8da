#pragma once
// Tagged-chunk container "ffmk": a signature, a type byte chosen by the
// client, then chunks of {id, byte count, data}, all little-endian and
// unpadded. Readers open a container over a memory block and take chunks by
// id; writers fill chunks and serialise the whole. One thread at a time.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"

HANDLE_DECLARE(HRiff);

constexpr uint32_t RIFF_SIGNATURE    = 0x6B6D6666;  // the bytes "ffmk"
constexpr unsigned RIFF_TYPE_INVALID = 0;
constexpr unsigned RIFF_TYPES        = 9;           // types 1 to 8 are valid
constexpr unsigned RIFF_HEADER_BYTES = 5;

constexpr unsigned RIFF_CREATE_CALLER_DATA = 1;  // the block is the caller's: neither copied nor freed
constexpr unsigned RIFF_CREATE_WRITE       = 2;  // chunks may be written
constexpr unsigned RIFF_CREATE_APPEND      = 4;  // chunks may be added, existing ones not rewritten

// The type of a valid header at data, else RIFF_TYPE_INVALID.
unsigned RiffGetType (unsigned dataBytes, const void * data);
// Reads the chunks of a block that begins with a valid header; a bad header
// is logged and gives null. A chunk that runs past the end of the block ends
// the scan. With RIFF_CREATE_CALLER_DATA the block must
// outlive the container, else it is copied.
HRiff    RiffOpenMemory (unsigned flags, unsigned dataBytes, const void * data);
// An empty container for writing; null for a bad type.
HRiff    RiffCreate (unsigned type);

// The chunk's data, null (bytes 0) when it is missing or empty. Valid until
// the container is closed or the chunk rewritten; pair with RiffChunkReadUnlock.
const void * RiffChunkReadLock (HRiff riff, uint32_t id, unsigned * bytes);
void         RiffChunkReadUnlock (HRiff riff, uint32_t id);
// The chunk's write buffer, emptied, for the caller to fill; the chunk is
// created when missing. Null when the chunk may not be written now.
TArray<uint8_t> * RiffChunkWriteLock (HRiff riff, uint32_t id);
// The buffer's contents become the chunk's data; an empty buffer drops it.
void              RiffChunkWriteUnlock (HRiff riff, uint32_t id);
// Appends the serialised container to buffer.
void              RiffSave (HRiff riff, TArray<uint8_t> * buffer);
