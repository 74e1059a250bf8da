#pragma once
// The file-id lists of mission manifests, as the game server sends them:
// 16-bit count (0: empty), 32-bit first id, then per further id a byte b of 0
// to 253 adding b + 1, or 254 and a 16-bit w adding w + 255, or 255 and a
// 32-bit d adding d; all little-endian.

#include "base/rtl/array.h"

#include <cstdint>

// Appends the ids to ids; false when the bytes end inside an id (the ids
// before it are kept).
bool MissionManifestDecode (unsigned bytes, const uint8_t data[], TArray<uint32_t> * ids);

// Little-endian fields of the mission client's wire blocks and local files.
inline uint32_t MissionGet32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}
inline uint64_t MissionGet64 (const uint8_t * p) {
    return MissionGet32(p) | (uint64_t) MissionGet32(p + 4) << 32;
}
inline void MissionPut32 (uint8_t * p, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        p[i] = (uint8_t) (value >> (8 * i));
}
