// The value coders of compressed model files against hand-written bytes,
// their failure levels, and rotations against an independent Euler product.

#include "testing/qvtest.h"
#include "base/rtl/log.h"
#include "engine/model/mdldecode.h"
#include "testing/world/worldmodel.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

using Bytes = std::vector<uint8_t>;

// Collects what a decoder logs.
class DecodeTest : public testing::Test {
protected:
    void SetUp () override {
        LogThrottleReset();
        m_log = LogQueueCreate(0);
    }
    void TearDown () override {
        LogQueueDestroy(m_log);
    }
    std::wstring Log () {
        std::wstring text;
        unsigned     severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            text += std::wstring(line) + L"\n";
        return text;
    }
    LogQueueReader * m_log = nullptr;
};

TEST_F(DecodeTest, DeltaDeltaCodes) {
    struct Case {
        Bytes                 bytes;
        unsigned              count;
        std::vector<uint32_t> values;  // empty: the decode fails
        const wchar_t *       log;
    };
    const Case cases[] = {
        { { 0x41, 0x41, 0x40 }, 3, { 1, 3, 5 }, L"" },
        { { 0x01 }, 1, { 4294967295u }, L"" },
        { { 0xC1, 0x02 }, 1, { 129 }, L"" },
        { { 0xFF, 0xFF, 0xFF, 0xFF, 0x1F }, 1, { 0xFFFFFFFFu }, L"" },
        { { 0x45, 0x06 }, 2, {},
          L"ExpandUnsignedDeltaDeltaVLEToDword() decomp error 4 5 0 6\n"
          L"ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(5)\n" },
        { {}, 1, {}, L"" },
        { { 0x41 }, 2, {}, L"" },
        { { 0x80 }, 1, {}, L"ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(0)\n" },
        { { 0x80, 0x80 }, 1, {}, L"ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(1)\n" },
        { { 0x80, 0x80, 0x80, 0x80 }, 1, {}, L"ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(3)\n" },
        { { 0x80, 0x80, 0x80, 0x80, 0x20 }, 1, {}, L"ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(4)\n" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::vector<uint32_t> out(c.count, 0xCDCDCDCD);
        uint32_t *            dst = out.data();
        const uint8_t *       in  = c.bytes.data();
        const int result = ExpandUnsignedDeltaDeltaVLEToDword(&dst, &in, c.bytes.data() + c.bytes.size(), c.count);
        EXPECT_EQ(c.values.empty() ? 0 : 1, result);
        if (result) {
            EXPECT_EQ(c.values, out);
            EXPECT_EQ(c.bytes.data() + c.bytes.size(), in);
            EXPECT_EQ(out.data() + c.count, dst);
        }
        EXPECT_EQ(std::wstring(c.log), Log());
    }
}

TEST_F(DecodeTest, SignedDeltaWords) {
    struct Case {
        Bytes    bytes;
        uint16_t base;
        int      level;  // -1: decodes to value
        uint16_t value;
    };
    const Case cases[] = {
        { { 0x85, 0x01 }, 100, -1, 169 },
        { { 0xC5, 0x01 }, 100, -1, 31 },
        { { 0x45 }, 2, -1, 0xFFFD },
        { { 0xBF, 0xFF, 0x07 }, 0, -1, 0xFFFF },
        { { 0x85, 0x81, 0x08 }, 100, 3, 0 },
        { {}, 0, 0, 0 },
        { { 0x80 }, 0, 1, 0 },
        { { 0x80, 0x80 }, 0, 2, 0 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const uint8_t * in     = c.bytes.data();
        uint16_t        out    = 0x1234;
        const int       result = ExpandSignedDeltaVLEToWord(&in, c.bytes.data() + c.bytes.size(), &out, c.base);
        if (c.level < 0) {
            EXPECT_EQ(1, result);
            EXPECT_EQ(c.value, out);
            EXPECT_EQ(c.bytes.data() + c.bytes.size(), in);
            EXPECT_EQ(L"", Log());
        }
        else {
            EXPECT_EQ(0, result);
            EXPECT_EQ(0x1234, out);
            EXPECT_EQ(L"ExpandSignedDeltaVLEToWord() parse error lvl(" + std::to_wstring(c.level) + L")\n", Log());
        }
    }
}

TEST(ModelDecode, PackedUnitVectors) {
    struct Case {
        Bytes packed;
        bool  ok;
        float x, y, z;
    };
    const Case cases[] = {
        { { 0x00, 0x80, 0x00, 0xC0 }, true, 0, 0, -1 },
        { { 0x00, 0x80, 0x00, 0x40 }, true, 0, 0, 1 },
        { { 0xFF, 0xFF, 0xFF, 0x3F }, true, 1, 0, 0 },
        { { 0x00, 0x00, 0x00, 0x00 }, false, -1, -1, 0 },  // far outside the unit band
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.packed));
        float v[3];
        EXPECT_EQ(c.ok, ModelDecodeUnitVector(c.packed.data(), v));
        EXPECT_NEAR(c.x, v[0], 1e-4f);
        EXPECT_NEAR(c.y, v[1], 1e-4f);
        EXPECT_NEAR(c.z, v[2], 1e-4f);
    }
}

TEST(ModelDecode, TextureCoordinateRuns) {
    // u runs: 5 once, then -1 twice; one v run of 2 for all three.
    const Bytes bytes = { 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x05, 0x00, 0xFF, 0xFF,
                          0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00 };
    float           uv[4][2];
    const uint8_t * in = bytes.data();
    ASSERT_TRUE(ModelDecodeTexCoords(&in, bytes.data() + bytes.size(), 3, uv));
    EXPECT_EQ(bytes.data() + bytes.size(), in);
    const float expected[3][2] = { { 5, 2 }, { 0, 2.5f }, { -1, 2 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i][0], uv[i][0], 1e-4f) << i;
        EXPECT_NEAR(expected[i][1], uv[i][1], 1e-4f) << i;
    }
    // A fourth coordinate outruns the runs; fewer bytes than the fractions need.
    Bytes longer = bytes;
    longer.resize(bytes.size() + 4, 0);
    in = longer.data();
    EXPECT_FALSE(ModelDecodeTexCoords(&in, longer.data() + longer.size(), 4, uv));
    in = bytes.data();
    EXPECT_FALSE(ModelDecodeTexCoords(&in, bytes.data() + bytes.size() - 1, 3, uv));
    EXPECT_EQ(bytes.data(), in);
}

struct Quat {
    double x, y, z, w;
};

Quat Mul (const Quat & a, const Quat & b) {
    return { a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
             a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z };
}

// Rotating about x, then y, then z.
Quat Euler (const uint16_t words[3]) {
    Quat axis[3];
    for (int a = 0; a < 3; ++a) {
        const double angle = words[a] * (2 * PI / 65535) - PI;
        double       v[3]  = {};
        v[a]               = sin(angle / 2);
        axis[a]            = { v[0], v[1], v[2], cos(angle / 2) };
    }
    return Mul(axis[2], Mul(axis[1], axis[0]));
}

TEST(ModelDecode, RotationsMatchEulerProduct) {
    // Keys that cross every branch of the matrix conversion, and a sweep
    // about x through the half turn where the quaternion's sign flips.
    std::vector<std::array<uint16_t, 3>> keys = {
        { 32768, 32768, 32768 }, { 40000, 20000, 50000 }, { 65535, 32768, 32768 }, { 32768, 65535, 32768 },
        { 32768, 32768, 0 },     { 1000, 64000, 30000 },  { 0, 0, 0 },
    };
    for (unsigned w = 0; w <= 65535; w += 4096)
        keys.push_back({ (uint16_t) w, 32768, 32768 });
    Bytes    bytes;
    uint16_t prev[3] = {};
    for (const auto & key : keys)
        for (int a = 0; a < 3; ++a) {
            WorldPackSignedDelta(&bytes, key[a], prev[a]);
            prev[a] = key[a];
        }
    std::vector<std::array<float, 4>> quats(keys.size());
    const uint8_t *                   in = bytes.data();
    ASSERT_TRUE(ModelDecodeRotations(&in, bytes.data() + bytes.size(), (unsigned) keys.size(),
                                     (float (*)[4]) quats.data()));
    EXPECT_EQ(bytes.data() + bytes.size(), in);
    EXPECT_GE(quats[0][3], 0);
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        const Quat   e    = Euler(keys[k].data());
        const float *q    = quats[k].data();
        const double sign = q[0] * e.x + q[1] * e.y + q[2] * e.z + q[3] * e.w < 0 ? -1 : 1;
        EXPECT_NEAR(sign * e.x, q[0], 1e-3);
        EXPECT_NEAR(sign * e.y, q[1], 1e-3);
        EXPECT_NEAR(sign * e.z, q[2], 1e-3);
        EXPECT_NEAR(sign * e.w, q[3], 1e-3);
        if (k)
            EXPECT_GE(q[0] * quats[k - 1][0] + q[1] * quats[k - 1][1] + q[2] * quats[k - 1][2] + q[3] * quats[k - 1][3],
                      0);
    }
    // Bytes that run out fail the keys.
    in = bytes.data();
    EXPECT_FALSE(ModelDecodeRotations(&in, bytes.data() + bytes.size() - 1, (unsigned) keys.size(),
                                      (float (*)[4]) quats.data()));
}

} // namespace
