// The value coders of compressed model files.

#include "engine/model/mdldecode.h"

#include "base/rtl/log.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float ANGLE_STEP        = 9.5875264e-05f;  // 2 pi / 65535
constexpr float ANGLE_MIN         = -3.1415927f;
constexpr float UNIT_X_STEP       = 3.0518044e-05f;  // 1 / 32767.5
constexpr float UNIT_Y_STEP       = 6.103702e-05f;   // 1 / 16383.5
constexpr float UNIT_LENGTH_BAND  = 0.14f;
constexpr float QUAT_LENGTH_BAND  = 0.1f;

void DeltaDeltaLevel (int level) {
    LogPrintf(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(%d)", level);
}

// The rotation Rx * Ry * Rz of row vectors, as a quaternion by the trace method.
void EulerToQuat (const float angles[3], float q[4]) {
    const float cx = cosf(angles[0]), sx = sinf(angles[0]);
    const float cy = cosf(angles[1]), sy = sinf(angles[1]);
    const float cz = cosf(angles[2]), sz = sinf(angles[2]);
    const float rx[3][3] = { { 1, 0, 0 }, { 0, cx, sx }, { 0, -sx, cx } };
    const float ry[3][3] = { { cy, 0, -sy }, { 0, 1, 0 }, { sy, 0, cy } };
    const float rz[3][3] = { { cz, sz, 0 }, { -sz, cz, 0 }, { 0, 0, 1 } };
    float xy[3][3], m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            xy[r][c] = rx[r][0] * ry[0][c] + rx[r][1] * ry[1][c] + rx[r][2] * ry[2][c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = xy[r][0] * rz[0][c] + xy[r][1] * rz[1][c] + xy[r][2] * rz[2][c];
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const float w = sqrtf(1 + trace) / 2;
        q[0] = (m[1][2] - m[2][1]) / (4 * w);
        q[1] = (m[2][0] - m[0][2]) / (4 * w);
        q[2] = (m[0][1] - m[1][0]) / (4 * w);
        q[3] = w;
    }
    else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float s = sqrtf(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q[0] = s / 4;
        q[1] = (m[0][1] + m[1][0]) / s;
        q[2] = (m[0][2] + m[2][0]) / s;
        q[3] = (m[1][2] - m[2][1]) / s;
    }
    else if (m[1][1] >= m[2][2]) {
        const float s = sqrtf(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q[0] = (m[0][1] + m[1][0]) / s;
        q[1] = s / 4;
        q[2] = (m[1][2] + m[2][1]) / s;
        q[3] = (m[2][0] - m[0][2]) / s;
    }
    else {
        const float s = sqrtf(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q[0] = (m[0][2] + m[2][0]) / s;
        q[1] = (m[1][2] + m[2][1]) / s;
        q[2] = s / 4;
        q[3] = (m[0][1] - m[1][0]) / s;
    }
}

} // namespace

int ExpandUnsignedDeltaDeltaVLEToDword (uint32_t ** out, const uint8_t ** in, const uint8_t * end, unsigned count) {
    const uint8_t * p     = *in;
    uint32_t *      dst   = *out;
    uint32_t        last1 = 0, last2 = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (p >= end)
            return 0;
        uint8_t  b         = *p++;
        uint32_t magnitude = b & 0x3F;
        const bool plus    = (b & 0x40) != 0;
        static constexpr unsigned SHIFTS[3] = { 6, 13, 20 };
        for (int level = 0; (b & 0x80) && level < 4; ++level) {
            if (p >= end) {
                DeltaDeltaLevel(level);
                return 0;
            }
            b = *p++;
            if (level == 3) {
                if (b & 0xE0) {
                    DeltaDeltaLevel(4);
                    return 0;
                }
                magnitude |= (uint32_t) b << 27;
                break;
            }
            magnitude |= (uint32_t) (b & 0x7F) << SHIFTS[level];
        }
        const uint32_t step  = last1 - last2;
        const uint32_t value = plus ? last1 + step + magnitude : last1 + step - magnitude;
        if (i && value < last1) {
            LogPrintf(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() decomp error %u %u %u %u", value, last1, last2,
                      magnitude);
            DeltaDeltaLevel(5);
            return 0;
        }
        *dst++ = value;
        last2  = last1;
        last1  = value;
    }
    *in  = p;
    *out = dst;
    return 1;
}

namespace {

// The magnitude and sign of one signed delta code, or the failing level.
int ReadSignedDelta (const uint8_t ** in, const uint8_t * end, uint32_t * magnitude, bool * minus) {
    const uint8_t * p = *in;
    if (p >= end)
        return 0;
    *magnitude = *p & 0x3F;
    *minus     = (*p & 0x40) != 0;
    if (*p++ & 0x80) {
        if (p >= end)
            return 1;
        *magnitude |= (uint32_t) (*p & 0x7F) << 6;
        if (*p++ & 0x80) {
            if (p >= end)
                return 2;
            if (*p > 7)
                return 3;
            *magnitude |= (uint32_t) *p++ << 13;
        }
    }
    *in = p;
    return -1;
}

} // namespace

int ExpandSignedDeltaVLEToWord (const uint8_t ** in, const uint8_t * end, uint16_t * out, uint16_t base) {
    uint32_t  magnitude = 0;
    bool      minus     = false;
    const int level     = ReadSignedDelta(in, end, &magnitude, &minus);
    if (level >= 0) {
        LogPrintf(LOG_ERROR, "ExpandSignedDeltaVLEToWord() parse error lvl(%d)", level);
        return 0;
    }
    *out = (uint16_t) (minus ? base - magnitude : base + magnitude);
    return 1;
}

bool ModelDecodeUnitVector (const uint8_t packed[4], float out[3]) {
    const uint16_t x16 = (uint16_t) (packed[0] | packed[1] << 8);
    const uint16_t y16 = (uint16_t) (packed[2] | packed[3] << 8);
    const float    x   = x16 * UNIT_X_STEP - 1;
    const float    y   = (y16 & 0x7FFF) * UNIT_Y_STEP - 1;
    const float    xy  = x * x + y * y;
    float          z   = sqrtf(1 - (xy < 1 ? xy : 1));
    if (y16 & 0x8000)
        z = -z;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return fabsf(xy + z * z - 1) < UNIT_LENGTH_BAND;
}

bool ModelDecodeRotations (const uint8_t ** in, const uint8_t * end, unsigned count, float (*quats)[4]) {
    uint16_t words[3] = {};
    for (unsigned k = 0; k < count; ++k) {
        float angles[3];
        for (int a = 0; a < 3; ++a) {
            if (!ExpandSignedDeltaVLEToWord(in, end, &words[a], words[a]))
                return false;
            angles[a] = words[a] * ANGLE_STEP + ANGLE_MIN;
        }
        float * q = quats[k];
        EulerToQuat(angles, q);
        const float magSq = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        if (!(fabsf(1 - magSq) <= QUAT_LENGTH_BAND))
            return false;
        const float dot = k ? q[0] * quats[k - 1][0] + q[1] * quats[k - 1][1] + q[2] * quats[k - 1][2] +
                                  q[3] * quats[k - 1][3]
                            : q[3];
        if (dot < 0)
            for (int c = 0; c < 4; ++c)
                q[c] = -q[c];
    }
    return true;
}

namespace {

constexpr float FRACTION_STEP = 1.5259022e-05f;  // 1 / 65535

uint16_t ReadU16 (const uint8_t * p) {
    return (uint16_t) (p[0] | p[1] << 8);
}

// Integer parts that change only from run to run.
struct Runs {
    const uint8_t * lengths;
    const uint8_t * values;
    unsigned        count;
    unsigned        run  = 0;
    unsigned        used = 0;

    // The current run's integer part; false when the runs are exhausted.
    bool Next (float * value) {
        if (run >= count)
            return false;
        *value = (float) (int16_t) ReadU16(values + 2 * run);
        if (++used >= ReadU16(lengths + 2 * run)) {
            ++run;
            used = 0;
        }
        return true;
    }
};

} // namespace

bool ModelDecodeTexCoords (const uint8_t ** in, const uint8_t * end, unsigned count, float (*uv)[2]) {
    const uint8_t * p = *in;
    if (end - p < 4)
        return false;
    const unsigned a = ReadU16(p), b = ReadU16(p + 2);
    p += 4;
    const uint64_t tableBytes = 4ull * (a + b);
    if ((uint64_t) (end - p) < tableBytes + 4ull * count)
        return false;
    Runs u = { p, p + 2 * (a + b), a };
    Runs v = { p + 2 * a, p + 2 * (a + b) + 2 * a, b };
    p += tableBytes;
    for (unsigned i = 0; i < count; ++i, p += 4) {
        float whole[2];
        if (!u.Next(&whole[0]) || !v.Next(&whole[1]))
            return false;
        uv[i][0] = whole[0] + ReadU16(p) * FRACTION_STEP;
        uv[i][1] = whole[1] + ReadU16(p + 2) * FRACTION_STEP;
    }
    *in = p;
    return true;
}
