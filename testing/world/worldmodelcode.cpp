// The coders of the content tool's compressed model writer (worldmodel.h):
// the inverse of every value coder that the expansion decodes.

#include "testing/world/worldmodel.h"
#include "testing/world/worldput.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double PACK_PI = 3.14159265358979323846;

} // namespace

void WorldPackDeltaDelta (std::vector<uint8_t> * out, const uint32_t values[], unsigned count) {
    uint32_t last1 = 0, last2 = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int32_t  change    = (int32_t) (values[i] - (2 * last1 - last2));
        const uint32_t magnitude = change < 0 ? 0u - (uint32_t) change : (uint32_t) change;
        uint8_t        bytes[5]  = { (uint8_t) ((magnitude & 0x3F) | (change >= 0 ? 0x40 : 0)),
                                     (uint8_t) ((magnitude >> 6) & 0x7F), (uint8_t) ((magnitude >> 13) & 0x7F),
                                     (uint8_t) ((magnitude >> 20) & 0x7F), (uint8_t) (magnitude >> 27) };
        const unsigned used = magnitude >> 27 ? 5 : magnitude >> 20 ? 4 : magnitude >> 13 ? 3 : magnitude >> 6 ? 2 : 1;
        for (unsigned b = 0; b + 1 < used; ++b)
            bytes[b] |= 0x80;
        out->insert(out->end(), bytes, bytes + used);
        last2 = last1;
        last1 = values[i];
    }
}

void WorldPackSignedDelta (std::vector<uint8_t> * out, uint16_t value, uint16_t base) {
    const int16_t  change    = (int16_t) (uint16_t) (value - base);
    const uint32_t magnitude = change < 0 ? (uint32_t) -(int32_t) change : (uint32_t) change;
    uint8_t        bytes[3]  = { (uint8_t) ((magnitude & 0x3F) | (change < 0 ? 0x40 : 0)),
                                 (uint8_t) ((magnitude >> 6) & 0x7F), (uint8_t) (magnitude >> 13) };
    const unsigned used = magnitude >> 13 ? 3 : magnitude >> 6 ? 2 : 1;
    for (unsigned b = 0; b + 1 < used; ++b)
        bytes[b] |= 0x80;
    out->insert(out->end(), bytes, bytes + used);
}

void WorldPackUnitVector (std::vector<uint8_t> * out, const float v[3]) {
    float x = v[0], y = v[1], z = v[2];
    if (!(x * x + y * y + z * z > 0))
        x = y = 0, z = 1;
    const auto quantize = [] (float value, double scale, long top) {
        const long q = lround((std::fmin(std::fmax(value, -1.0f), 1.0f) + 1) * scale);
        return (uint32_t) (q < 0 ? 0 : q > top ? top : q);
    };
    WorldPutU16(out, quantize(x, 32767.5, 0xFFFF));
    WorldPutU16(out, quantize(y, 16383.5, 0x7FFF) | (z < 0 ? 0x8000 : 0));
}

void WorldPackAngles (const float q[4], uint16_t words[3]) {
    double x = q[0], y = q[1], z = q[2], w = q[3];
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(length > 0))
        x = y = z = 0, w = 1;
    else
        x /= length, y /= length, z /= length, w /= length;
    // The row-vector matrix of the quaternion, and its X.Y.Z angles.
    const double m00 = 1 - 2 * (y * y + z * z), m01 = 2 * (x * y + z * w), m02 = 2 * (x * z - y * w);
    const double m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z + x * w);
    const double m21 = 2 * (y * z - x * w), m22 = 1 - 2 * (x * x + y * y);
    double       angles[3];
    angles[1] = std::asin(std::fmin(std::fmax(-m02, -1.0), 1.0));
    if (std::fabs(m02) < 0.9999) {
        angles[0] = std::atan2(m12, m22);
        angles[2] = std::atan2(m01, m00);
    }
    else {
        angles[0] = std::atan2(-m21, m11);
        angles[2] = 0;
    }
    for (unsigned a = 0; a < 3; ++a) {
        const long word = lround((angles[a] + PACK_PI) * 65535.0 / (2 * PACK_PI));
        words[a]        = (uint16_t) (word < 0 ? 0 : word > 0xFFFF ? 0xFFFF : word);
    }
}

void WorldPackTexCoords (std::vector<uint8_t> * out, const float (*uv)[2], unsigned count) {
    std::vector<int> runs[2];         // integer part of each run
    std::vector<uint32_t> lengths[2];
    std::vector<uint8_t> fractions;
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned c = 0; c < 2; ++c) {
            const float whole = std::floor(uv[i][c]);
            long        part  = lround((uv[i][c] - whole) * 65535.0);
            int         value = (int) whole;
            if (part > 0xFFFF)
                part = 0xFFFF;
            if (runs[c].empty() || runs[c].back() != value || lengths[c].back() == 0xFFFF) {
                runs[c].push_back(value);
                lengths[c].push_back(0);
            }
            ++lengths[c].back();
            WorldPutU16(&fractions, (uint32_t) part);
        }
    }
    WorldPutU16(out, (uint32_t) runs[0].size());
    WorldPutU16(out, (uint32_t) runs[1].size());
    for (unsigned c = 0; c < 2; ++c)
        for (uint32_t length : lengths[c])
            WorldPutU16(out, length);
    for (unsigned c = 0; c < 2; ++c)
        for (int value : runs[c])
            WorldPutU16(out, (uint32_t) (uint16_t) (int16_t) value);
    out->insert(out->end(), fractions.begin(), fractions.end());
}
