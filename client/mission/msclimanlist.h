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
