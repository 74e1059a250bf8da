#pragma once
// A bounded walk over a map data block: every read first checks that its
// field fits before the end, and a read that does not fit moves nothing.

#include <cstddef>
#include <cstdint>

#include "engine/map/services/msread.h"

struct MapCursor {
    const uint8_t * pos;
    const uint8_t * end;

    MapCursor (unsigned bytes, const void * data)
        : pos((const uint8_t *) data), end((const uint8_t *) data + (data ? bytes : 0)) {}

    size_t Left () const { return (size_t) (end - pos); }
    bool   Fits (size_t bytes) const { return Left() >= bytes; }
    bool   Skip (size_t bytes) {
        if (!Fits(bytes))
            return false;
        pos += bytes;
        return true;
    }
    bool U8 (uint8_t * value) {
        if (!Fits(1))
            return false;
        *value = *pos++;
        return true;
    }
    bool U16 (uint16_t * value) {
        if (!Fits(2))
            return false;
        *value = MapReadU16(pos);
        pos += 2;
        return true;
    }
    bool U32 (uint32_t * value) {
        if (!Fits(4))
            return false;
        *value = MapReadU32(pos);
        pos += 4;
        return true;
    }
    bool I32 (int32_t * value) {
        uint32_t bits;
        if (!U32(&bits))
            return false;
        *value = (int32_t) bits;
        return true;
    }
    bool F32 (float * value) {
        if (!Fits(4))
            return false;
        *value = MapReadF32(pos);
        pos += 4;
        return true;
    }
};
