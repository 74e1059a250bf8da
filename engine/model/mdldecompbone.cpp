// The bones and texture-transform tracks of compressed skeletons:
// delta-delta coded key times, and rotations coded as angle words.

#include "engine/model/mdldecomp.h"

#include "engine/model/mdldecode.h"
#include "engine/model/mdldecompio.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned BONE_RECORD_BYTES          = 16;
constexpr unsigned TEXTURE_TRACK_RECORD_BYTES = 20;
constexpr unsigned VECTOR_KEY_BYTES           = 12;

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

// Expands count keys of one kind; false on bad data.
using FExpandKeys = bool (*)(const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out);

// Compressed records {record, u16 key counts}, each followed by its tracks
// of delta-delta coded times and keys: all records first, then the tracks.
bool ExpandRecords (const uint8_t ** in, const uint8_t * end, unsigned count, unsigned recordBytes,
                    const FExpandKeys kinds[], unsigned kindCount, TArray<uint8_t> * out) {
    const uint8_t * p           = *in;
    const unsigned  headerBytes = recordBytes + 2 * kindCount;
    TArray<uint8_t> records, tracks;
    for (unsigned r = 0; r < count; ++r) {
        if ((size_t) (end - p) < headerBytes)
            return false;
        DecompAppend(&records, p, recordBytes);
        unsigned keys[3];
        for (unsigned k = 0; k < kindCount; ++k) {
            keys[k] = (unsigned) (p[recordBytes + 2 * k] | p[recordBytes + 2 * k + 1] << 8);
            AppendU16(&tracks, keys[k]);
        }
        p += headerBytes;
        for (unsigned k = 0; k < kindCount; ++k)
            if (!ExpandTimes(&p, end, keys[k], &tracks) || !kinds[k](&p, end, keys[k], &tracks))
                return false;
    }
    DecompAppend(out, records.Ptr(), records.Count());
    DecompAppend(out, tracks.Ptr(), tracks.Count());
    *in = p;
    return true;
}

} // namespace

bool ModelExpandBones (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    static constexpr FExpandKeys KINDS[] = { CopyKeys, ExpandRotations, CopyKeys };
    return ExpandRecords(in, end, count, BONE_RECORD_BYTES, KINDS, 3, out);
}

bool ModelExpandTextureTracks (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out) {
    static constexpr FExpandKeys KINDS[] = { CopyKeys, CopyKeys };
    return ExpandRecords(in, end, count, TEXTURE_TRACK_RECORD_BYTES, KINDS, 2, out);
}
