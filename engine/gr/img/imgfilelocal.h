#pragma once
// What the image file readers and writers share: byte-order loads and stores
// and the level geometry of a chain.

#include "engine/gr/img/imgfile.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/log.h"

inline uint32_t ImgLe16 (const uint8_t * p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t ImgLe32 (const uint8_t * p) { return ImgLe16(p) | ImgLe16(p + 2) << 16; }
inline uint32_t ImgBe16 (const uint8_t * p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }
inline uint32_t ImgBe32 (const uint8_t * p) { return ImgBe16(p) << 16 | ImgBe16(p + 2); }

inline void ImgPutLe16 (uint8_t * p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void ImgPutLe32 (uint8_t * p, uint32_t v) {
    ImgPutLe16(p, v);
    ImgPutLe16(p + 2, v >> 16);
}
inline void ImgPutBe16 (uint8_t * p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void ImgPutBe32 (uint8_t * p, uint32_t v) {
    ImgPutBe16(p, v >> 16);
    ImgPutBe16(p + 2, v);
}

inline Coord2u ImgLevelDims (Coord2u dims, unsigned level) {
    Coord2u d = { level < 32 ? dims.x >> level : 0, level < 32 ? dims.y >> level : 0 };
    return { d.x ? d.x : 1, d.y ? d.y : 1 };
}

// True when the probed chain (levels 0: the full chain) stays within
// IMG_FILE_MAX_CHAIN_BYTES; logs the refusal of the kind's file otherwise.
bool ImgFileChainFits (const char kind[], int format, Coord2u dims, unsigned levels);

inline unsigned ImgBytesPerPixel (int format) { return ImgFmtGetBitCount(format) / 8; }
