// Sampling the alpha of one texel of a DXT5 level without decoding the level.

#include "engine/gr/img/imgadj.h"
#include "engine/gr/img/imgbltlocal.h"
#include "base/rtl/math.h"

unsigned ImgSampleUv (const uint8_t * bits, int format, Coord2u dims, ImgUv uv) {
    ASSERT(bits);
    ASSERT(format == GR_FORMAT_DXT5);
    ASSERT(dims.x && dims.y);
    ASSERT(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    float fx = uv.x * float(dims.x - 1);
    float fy = uv.y * float(dims.y - 1);
    unsigned x = MathFloorUnsigned(fx), y = MathFloorUnsigned(fy);
    const uint8_t * block = bits + (size_t(y / 4) * ImgBlocksAcross(dims.x) + x / 4) * 16;
    unsigned t = (y % 4) * 4 + x % 4;

    uint64_t codes = 0;
    for (unsigned i = 0; i < 6; ++i)
        codes |= uint64_t(block[2 + i]) << (8 * i);
    unsigned code = (codes >> (3 * t)) & 7;
    unsigned a0 = block[0], a1 = block[1];
    if (code == 0)
        return a0;
    if (code == 1)
        return a1;
    if (a0 > a1)
        return ((8 - code) * a0 + (code - 1) * a1 + 3) / 7;
    if (code == 6)
        return 0;
    if (code == 7)
        return 255;
    return ((6 - code) * a0 + (code - 1) * a1 + 2) / 5;
}
