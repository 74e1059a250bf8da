// Sub-chunk headers of map component data.

#include "engine/map/services/mschunk.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"

namespace {

constexpr unsigned MAP_CHUNK_LENGTH_BYTES = 4;

bool IsFramed (unsigned stage) {
    return stage != MAP_STAGE_STRIP;
}

// Reads one header; 0 when the header or a framed body would pass the end.
int ReadHeader (unsigned stage, const uint8_t ** cursor, const uint8_t * end, unsigned * tag, unsigned * bytes) {
    ASSERT(cursor && *cursor && end);
    const uint8_t * p = *cursor;
    if (p >= end)
        return 0;
    *tag = *p++;
    if (!IsFramed(stage)) {
        *cursor = p;
        return 1;
    }
    if ((size_t) (end - p) < MAP_CHUNK_LENGTH_BYTES)
        return 0;
    unsigned length = (unsigned) p[0] | (unsigned) p[1] << 8 | (unsigned) p[2] << 16 | (unsigned) p[3] << 24;
    p += MAP_CHUNK_LENGTH_BYTES;
    *cursor = p;
    if (bytes)
        *bytes = length;
    return (size_t) (end - p) >= length ? 1 : 0;
}

} // namespace

int MapChunkReadExpect (unsigned stage, const uint8_t ** cursor, const uint8_t * end, unsigned tag,
                        unsigned * bytes) {
    ASSERT(tag < MAP_CHUNK_TAGS);
    if (!IsFramed(stage))
        ASSERT(bytes == NULL);
    unsigned found  = 0;
    unsigned length = 0;
    if (!ReadHeader(stage, cursor, end, &found, &length) || found != tag)
        return 0;
    if (bytes)
        *bytes = length;
    return 1;
}

int MapChunkReadHeader (unsigned stage, const uint8_t ** cursor, const uint8_t * end, unsigned * tag,
                        unsigned * bytes) {
    ASSERT(tag);
    return ReadHeader(stage, cursor, end, tag, bytes);
}

int MapChunkSkip (unsigned stage, const uint8_t ** cursor, const uint8_t * end) {
    ASSERT(stage != MAP_STAGE_STRIP);
    unsigned tag    = 0;
    unsigned length = 0;
    if (!ReadHeader(stage, cursor, end, &tag, &length))
        return 0;
    *cursor += length;
    return 1;
}

void MapChunkWriteHeader (unsigned stage, unsigned tag, unsigned bytes, unsigned * lengthPos,
                          TArray<uint8_t> * out) {
    ASSERT(tag < MAP_CHUNK_TAGS);
    ASSERT(out);
    out->Add((uint8_t) tag);
    if (!IsFramed(stage))
        return;
    if (lengthPos)
        *lengthPos = out->Count();
    for (unsigned b = 0; b < MAP_CHUNK_LENGTH_BYTES; ++b)
        out->Add((uint8_t) (bytes >> (8 * b)));
}

void MapChunkPatchLength (unsigned stage, unsigned lengthPos, TArray<uint8_t> * out) {
    ASSERT(stage != MAP_STAGE_STRIP);
    ASSERT(out && lengthPos + MAP_CHUNK_LENGTH_BYTES <= out->Count());
    unsigned length = out->Count() - lengthPos - MAP_CHUNK_LENGTH_BYTES;
    for (unsigned b = 0; b < MAP_CHUNK_LENGTH_BYTES; ++b)
        (*out)[lengthPos + b] = (uint8_t) (length >> (8 * b));
}
