// The content tool's coders of downloaded model files against bytes
// written by hand from the bit layouts, and back through the decoders.

#include "testing/qvtest.h"
#include "engine/model/mdldecode.h"
#include "testing/world/worldmodel.h"

#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ModelPack, DeltaDeltaCodes) {
    struct Case {
        std::vector<uint32_t> values;
        Bytes                 bytes;
    };
    const Case cases[] = {
        { { 1, 3, 5 }, { 0x41, 0x41, 0x40 } },        // step 1, then +1, then unchanged
        { { 0xFFFFFFFF }, { 0x01 } },                 // minus 1 from 0
        { { 100 }, { 0xE4, 0x01 } },                  // 100 = 0x24 + 1 << 6
        { { 0x80000000 }, { 0x80, 0x80, 0x80, 0x80, 0x10 } },  // minus 2^31: bit 31 in the fifth byte
        { { 10, 10 }, { 0x4A, 0x0A } },               // the second value repeats: step -10
    };
    for (const Case & c : cases) {
        Bytes packed;
        WorldPackDeltaDelta(&packed, c.values.data(), (unsigned) c.values.size());
        EXPECT_EQ(c.bytes, packed) << c.values[0];
        std::vector<uint32_t> decoded(c.values.size());
        uint32_t *            out = decoded.data();
        const uint8_t *       in  = packed.data();
        ASSERT_EQ(1, ExpandUnsignedDeltaDeltaVLEToDword(&out, &in, packed.data() + packed.size(),
                                                        (unsigned) decoded.size()));
        EXPECT_EQ(c.values, decoded);
    }
}

TEST(ModelPack, SignedDeltaWords) {
    struct Case {
        uint16_t value, base;
        Bytes    bytes;
    };
    const Case cases[] = {
        { 169, 100, { 0x85, 0x01 } },        // +69: 0x05 and 1 << 6
        { 31, 100, { 0xC5, 0x01 } },         // -69: the sign bit reads minus
        { 100 + 8192, 100, { 0x80, 0x80, 0x01 } },
        { 0, 0x8000, { 0xC0, 0x80, 0x04 } },  // -32768 reaches the third byte's top
        { 7, 7, { 0x00 } },
    };
    for (const Case & c : cases) {
        Bytes packed;
        WorldPackSignedDelta(&packed, c.value, c.base);
        EXPECT_EQ(c.bytes, packed) << c.value;
        uint16_t        decoded = 0;
        const uint8_t * in      = packed.data();
        ASSERT_EQ(1, ExpandSignedDeltaVLEToWord(&in, packed.data() + packed.size(), &decoded, c.base));
        EXPECT_EQ(c.value, decoded);
    }
}

TEST(ModelPack, UnitVectors) {
    struct Case {
        float vector[3];
        Bytes bytes;
    };
    const Case cases[] = {
        { { 0, 0, -1 }, { 0x00, 0x80, 0x00, 0xC0 } },  // x16 0x8000, y15 0x4000 with the sign of z
        { { 0, 0, 1 }, { 0x00, 0x80, 0x00, 0x40 } },
        { { 1, 0, 0 }, { 0xFF, 0xFF, 0x00, 0x40 } },
        { { 0, -1, 0 }, { 0x00, 0x80, 0x00, 0x00 } },
        { { 0, 0, 0 }, { 0x00, 0x80, 0x00, 0x40 } },  // no direction: straight up z
    };
    for (const Case & c : cases) {
        Bytes packed;
        WorldPackUnitVector(&packed, c.vector);
        EXPECT_EQ(c.bytes, packed) << c.vector[0] << "," << c.vector[1] << "," << c.vector[2];
        float decoded[3];
        EXPECT_TRUE(ModelDecodeUnitVector(packed.data(), decoded));
    }
}

TEST(ModelPack, TextureCoordinateRuns) {
    const float uv[3][2] = { { 1.5f, 2.25f }, { 1.75f, -1.0f }, { 1.0f, -0.5f } };
    // u: one run of 1 (3 long); v: runs of 2 (1 long) and -1 (2 long); then
    // the fractions u, v of each coordinate.
    const Bytes bytes = { 0x01, 0x00, 0x02, 0x00,              // a, b
                          0x03, 0x00, 0x01, 0x00, 0x02, 0x00,  // run lengths u, v
                          0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF,  // integer parts u, v
                          0x00, 0x80, 0x00, 0x40,              // 0.5, 0.25
                          0xFF, 0xBF, 0x00, 0x00,              // 0.75, 0
                          0x00, 0x00, 0x00, 0x80 };            // 0, 0.5
    Bytes packed;
    WorldPackTexCoords(&packed, uv, 3);
    EXPECT_EQ(bytes, packed);
    float           decoded[3][2];
    const uint8_t * in = packed.data();
    ASSERT_TRUE(ModelDecodeTexCoords(&in, packed.data() + packed.size(), 3, decoded));
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned c = 0; c < 2; ++c)
            EXPECT_NEAR(uv[i][c], decoded[i][c], 2e-5f) << i << "," << c;
}

// Angle words: identity is the middle word on every axis; any rotation
// comes back through the decoder up to the sign of the quaternion.
TEST(ModelPack, RotationsThroughEulerAngles) {
    uint16_t    words[3];
    const float identity[4] = { 0, 0, 0, 1 };
    WorldPackAngles(identity, words);
    EXPECT_EQ((std::vector<uint16_t>{ 0x8000, 0x8000, 0x8000 }), std::vector<uint16_t>(words, words + 3));

    const float quats[][4] = {
        { 0, 0, 0, 1 },          { 0.7071068f, 0, 0, 0.7071068f }, { 0, 0.7071068f, 0, 0.7071068f },
        { 0, 0, -1, 0 },         { 0.5f, 0.5f, 0.5f, 0.5f },        { 0.1f, -0.7f, 0.3f, 0.64f },
        { 0, 0.7071068f, 0.7071068f, 0 },  // a quarter turn about y: the axes meet
    };
    Bytes    packed;
    uint16_t last[3] = {};
    for (const auto & q : quats) {
        WorldPackAngles(q, words);
        for (unsigned a = 0; a < 3; ++a) {
            WorldPackSignedDelta(&packed, words[a], last[a]);
            last[a] = words[a];
        }
    }
    const unsigned     count = sizeof(quats) / sizeof(quats[0]);
    std::vector<float> decoded(4 * count);
    const uint8_t *    in = packed.data();
    ASSERT_TRUE(ModelDecodeRotations(&in, packed.data() + packed.size(), count, (float (*)[4]) decoded.data()));
    for (unsigned k = 0; k < count; ++k) {
        const float length = std::sqrt(quats[k][0] * quats[k][0] + quats[k][1] * quats[k][1]
                                       + quats[k][2] * quats[k][2] + quats[k][3] * quats[k][3]);
        float dot = 0;
        for (unsigned c = 0; c < 4; ++c)
            dot += quats[k][c] / length * decoded[4 * k + c];
        EXPECT_NEAR(1.0f, std::fabs(dot), 1e-4f) << k;
    }
}

} // namespace
