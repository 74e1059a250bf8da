// The bones of compressed skeletons: delta-delta coded key times and
// rotations coded as angle words.

#include "engine/model/mdldecomp.h"

#include "engine/model/mdldecode.h"
#include "engine/model/mdldecompio.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned BONE_HEADER_BYTES = 22;
constexpr unsigned BONE_RECORD_BYTES = 16;
constexpr unsigned VECTOR_KEY_BYTES  = 12;

void AppendU16 (TArray<uint8_t> * out, unsigned value) {
    const uint8_t bytes[2] = { (uint8_t) value, (uint8_t) (value >> 8) };
    DecompAppend(out, bytes, 2);
}

bool ExpandTimes (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    std::vector<uint32_t> times(count);
    uint32_t *            dst = times.data();
    if (!ExpandUnsignedDeltaDeltaVLEToDword(&dst, in, end, count))
        return false;
    for (uint32_t t : times)
        DecompAppendU32(out, t);
    return true;
}

bool CopyKeys (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    const size_t bytes = (size_t) count * VECTOR_KEY_BYTES;
    if ((size_t) (end - *in) < bytes)
        return false;
    DecompAppend(out, *in, bytes);
    *in += bytes;
    return true;
}

bool ExpandRotations (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    std::vector<float> quats(4 * (size_t) count);
    if (!ModelDecodeRotations(in, end, count, (float (*)[4]) quats.data()))
        return false;
    for (float f : quats) {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        DecompAppendU32(out, bits);
    }
    return true;
}

} // namespace

bool ModelExpandBones (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    const uint8_t * p = *in;
    TArray<uint8_t> records, tracks;
    for (unsigned b = 0; b < count; ++b) {
        if ((size_t) (end - p) < BONE_HEADER_BYTES)
            return false;
        DecompAppend(&records, p, BONE_RECORD_BYTES);
        unsigned keys[3];
        for (unsigned k = 0; k < 3; ++k) {
            keys[k] = (unsigned) (p[BONE_RECORD_BYTES + 2 * k] | p[BONE_RECORD_BYTES + 2 * k + 1] << 8);
            AppendU16(&tracks, keys[k]);
        }
        p += BONE_HEADER_BYTES;
        if (!ExpandTimes(&p, end, keys[0], &tracks) || !CopyKeys(&p, end, keys[0], &tracks) ||
            !ExpandTimes(&p, end, keys[1], &tracks) || !ExpandRotations(&p, end, keys[1], &tracks) ||
            !ExpandTimes(&p, end, keys[2], &tracks) || !CopyKeys(&p, end, keys[2], &tracks))
            return false;
    }
    DecompAppend(out, records.Ptr(), records.Count());
    DecompAppend(out, tracks.Ptr(), tracks.Count());
    *in = p;
    return true;
}
