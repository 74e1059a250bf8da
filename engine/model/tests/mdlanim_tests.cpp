// The model clock, key tracks, quaternion maths and single playback steps.

#include "engine/model/mdlanim.h"
#include "engine/model/model.h"

#include <cmath>
#include <utility>
#include <vector>

#include "testing/qvtest.h"

#include <Eigen/Geometry>

namespace {

TEST(ModelClock, SecondsTruncateToTicks) {
    ModelClockReset(0);
    const struct {
        float    seconds;
        uint32_t ticks;
    } cases[] = {
        {0.000019f, 1}, {0.0000099f, 0}, {-1.0f, 0}, {NAN, 0}, {0.5f, 50000},
    };
    for (const auto & c : cases) {
        const uint32_t before = ModelClockTicks();
        ModelAdvanceTime(c.seconds);
        EXPECT_EQ(c.ticks, ModelClockTicks() - before) << c.seconds;
    }
}

TEST(ModelClock, ModuloStaysPositiveAcrossTheSignBit) {
    ModelClockReset(0x7FFFFFF0u);
    EXPECT_EQ((ModelTime) (0x7FFFFFF0u % 100000u), ModelClockModulo(100000));
    ModelAdvanceTime(0.5f);
    EXPECT_EQ(0x8000C340u, ModelClockTicks());
    EXPECT_EQ((ModelTime) (0x8000C340u % 100000u), ModelClockModulo(100000));
    EXPECT_EQ(0, ModelClockModulo(0));
    ModelClockReset(0);
}

TEST(ModelKeys, SearchAndFind) {
    const ModelTime times[] = {0, 100, 300, 600};
    const struct {
        ModelTime time;
        unsigned  index;
        float     fraction;
        unsigned  found;
    } cases[] = {
        {-5, 0, 0, 0}, {0, 0, 0, 0}, {50, 0, 0.5f, 0}, {100, 1, 0, 1}, {200, 1, 0.5f, 1},
        {300, 2, 0, 2}, {599, 2, 299.0f / 300, 2}, {600, 2, 1, 3}, {INT32_MAX, 2, 1, 3},
    };
    for (const auto & c : cases) {
        unsigned index = 99;
        EXPECT_FLOAT_EQ(c.fraction, ModelKeySearch(times, 4, c.time, &index)) << c.time;
        EXPECT_EQ(c.index, index) << c.time;
        EXPECT_EQ(c.found, ModelKeyFind(times, 4, c.time)) << c.time;
    }
}

TEST(ModelKeys, BrokenTracksAssert) {
    const ModelTime one[]  = {10};
    unsigned index = 0;
    EXPECT_ASSERT(ModelKeySearch(one, 1, 5, &index), "keyCount >= 2");
    EXPECT_ASSERT(ModelKeyFind(one, 1, 5), "keyCount >= 2");
    // Times that do not rise still give a fraction inside 0..1.
    const ModelTime unordered[] = {0, 300, 200, 400};
    for (ModelTime t : {1, 250, 350}) {
        const float f = ModelKeySearch(unordered, 4, t, &index);
        EXPECT_TRUE(f >= 0 && f <= 1) << t;
        EXPECT_LT(index, 3u);
    }
}

TEST(ModelKeys, InterpolateBetweenKeys) {
    const ModelTime times[]     = {0, 1000};
    const float     vecs[][3]   = {{0, 10, -4}, {10, 20, 4}};
    float           v[3]        = {};
    ModelInterpVec3(times, vecs, 2, 250, v);
    EXPECT_FLOAT_EQ(2.5f, v[0]);
    EXPECT_FLOAT_EQ(12.5f, v[1]);
    EXPECT_FLOAT_EQ(-2.0f, v[2]);
    // Opposite signs of one rotation must not cancel out.
    const float     quats[][4]  = {{0, 0, 0, 1}, {0, 0, 0, -1}};
    float           q[4]        = {};
    ModelInterpQuat(times, quats, 2, 500, q);
    EXPECT_NEAR(1.0f, q[3], 1e-6f);
}

void Normalise (double q[4]) {
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
        q[i] /= len;
}

TEST(ModelQuat, NlerpMatchesNormalisedLerp) {
    const float pairs[][2][4] = {
        {{0, 0, 0, 1}, {0, 0, 0.7071068f, 0.7071068f}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f, -0.5f}},  // opposite hemisphere
        {{1, 0, 0, 0}, {0, 1, 0, 0}},                            // shortened far below 0.9
        {{0.2f, 0, 0, 0.98f}, {0.19f, 0.01f, 0, 0.98f}},
    };
    for (const auto & pair : pairs) {
        for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            const float * a   = pair[0];
            const float * b   = pair[1];
            double        dot = 0;
            for (int i = 0; i < 4; ++i)
                dot += (double) a[i] * b[i];
            double want[4];
            for (int i = 0; i < 4; ++i)
                want[i] = (1 - t) * (double) a[i] + t * (dot < 0 ? -1.0 : 1.0) * b[i];
            Normalise(want);
            float got[4];
            ModelQuatNlerp(a, b, t, got);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(want[i], got[i], 2e-3) << "t " << t << " component " << i;
        }
    }
}

TEST(ModelQuat, RowsMatchAxisAngleRotation) {
    const double axes[][3] = {{1, 0, 0}, {0, 0, 1}, {1, 2, 3}, {-0.3, 0.1, 0.9}};
    for (const auto & axis : axes) {
        for (double angle : {0.0, 0.4, 1.7, 3.0}) {
            const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
            const double u[3] = {axis[0] / len, axis[1] / len, axis[2] / len};
            const double c = std::cos(angle), s = std::sin(angle);
            // Rodrigues' formula for column vectors.
            const double cross[3][3] = {{0, -u[2], u[1]}, {u[2], 0, -u[0]}, {-u[1], u[0], 0}};
            const float  q[4] = {(float) (u[0] * std::sin(angle / 2)), (float) (u[1] * std::sin(angle / 2)),
                                 (float) (u[2] * std::sin(angle / 2)), (float) std::cos(angle / 2)};
            float rows[3][4];
            ModelQuatToRows(q, MathVec3{1, 2, 3}, rows);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    const double col = (i == j ? c : 0) + (1 - c) * u[i] * u[j] + s * cross[i][j];
                    EXPECT_NEAR(col, rows[j][i], 1e-5) << angle << " " << i << j;
                }
            }
            EXPECT_EQ(1.0f, rows[0][3]);
            EXPECT_EQ(2.0f, rows[1][3]);
            EXPECT_EQ(3.0f, rows[2][3]);
        }
    }
}

TEST(ModelQuat, RowsAreTheTransposeOfAnIndependentRotationMatrix) {
    const float quats[][4] = {
        {0, 0, 0, 1}, {0.7071068f, 0, 0, 0.7071068f}, {0.1f, -0.7f, 0.3f, 0.64031f}, {-0.5f, 0.5f, 0.5f, -0.5f},
        {0.26f, 0.53f, -0.8f, 0.1f},
    };
    for (const auto & q : quats) {
        Eigen::Quaternionf e(q[3], q[0], q[1], q[2]);
        e.normalize();
        const float unit[4] = {e.x(), e.y(), e.z(), e.w()};
        float       rows[3][4];
        ModelQuatToRows(unit, MathVec3{-4, 5, 6}, rows);
        // The reference turns column vectors: row vectors take its transpose.
        const Eigen::Matrix3f m = e.toRotationMatrix();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m(i, j), rows[j][i], 1e-6f) << q[0] << " " << i << j;
        }
        EXPECT_EQ(-4.0f, rows[0][3]);
        EXPECT_EQ(6.0f, rows[2][3]);
    }
}

struct EventLog : ModelSeqEventSink {
    std::vector<std::pair<ModelTime, ModelTime>> sounds;
    std::vector<std::pair<ModelTime, ModelTime>> spawns;
    void Sounds (const ModelSeqPlayback &, ModelTime from, ModelTime to) override {
        sounds.emplace_back(from, to);
    }
    void Spawns (const ModelSeqPlayback &, ModelTime from, ModelTime to) override {
        spawns.emplace_back(from, to);
    }
};

using Ranges = std::vector<std::pair<ModelTime, ModelTime>>;

ModelSeq Seq (uint32_t start, uint32_t end, uint32_t loopOffset) {
    ModelSeq seq{};
    seq.start      = start;
    seq.end        = end;
    seq.loopOffset = loopOffset;
    return seq;
}

TEST(ModelPlayback, LoopWrapsToItsOffsetAndFiresBothRanges) {
    const ModelSeq   seq = Seq(0, 100000, 20000);
    ModelSeqPlayback pb{0, 90000, &seq};
    EventLog         log;
    EXPECT_EQ(1, ModelSeqAdvance(&pb, 30000, &log));
    EXPECT_EQ(40000, pb.time);
    EXPECT_EQ((Ranges{{90000, 100000}, {20000, 40000}}), log.sounds);
    EXPECT_EQ((Ranges{{90000, 100000}, {20000, 40000}}), log.spawns);

    // Sound ranges are relative to the start, spawn ranges are not.
    const ModelSeq   late = Seq(50000, 60000, 0);
    ModelSeqPlayback inside{0, 51000, &late};
    EventLog         lateLog;
    EXPECT_EQ(1, ModelSeqAdvance(&inside, 2000, &lateLog));
    EXPECT_EQ((Ranges{{1000, 3000}}), lateLog.sounds);
    EXPECT_EQ((Ranges{{51000, 53000}}), lateLog.spawns);

    // Landing on the end exactly does not wrap and fires the tail once.
    ModelSeqPlayback edge{0, 95000, &seq};
    EventLog         edgeLog;
    EXPECT_EQ(1, ModelSeqAdvance(&edge, 5000, &edgeLog));
    EXPECT_EQ(100000, edge.time);
    EXPECT_EQ((Ranges{{95000, 100000}}), edgeLog.sounds);
}

TEST(ModelPlayback, OnceHoldAndEmptySequences) {
    const ModelSeq   seq = Seq(1000, 5000, 0);
    ModelSeqPlayback once{MODEL_SEQ_FLAG_ONCE, 4000, &seq};
    EventLog         log;
    EXPECT_EQ(1, ModelSeqAdvance(&once, 3000, &log));
    EXPECT_EQ(5000, once.time);
    EXPECT_EQ((Ranges{{3000, 4000}}), log.sounds);
    EXPECT_EQ(0, ModelSeqAdvance(&once, 3000, &log));
    EXPECT_EQ(5000, once.time);
    EXPECT_EQ(1u, log.sounds.size()) << "nothing fires after the end";

    ModelSeqPlayback hold{MODEL_SEQ_FLAG_HOLD, 2000, &seq};
    EXPECT_EQ(1, ModelSeqAdvance(&hold, 3000, nullptr));
    EXPECT_EQ(2000, hold.time);

    const ModelSeq   empty = Seq(7000, 7000, 0);
    ModelSeqPlayback still{MODEL_SEQ_FLAG_HOLD, 7000, &empty};
    EXPECT_EQ(0, ModelSeqAdvance(&still, 100, nullptr));
    ModelSeqPlayback moving{0, 7000, &empty};
    EXPECT_EQ(0, ModelSeqAdvance(&moving, 100, nullptr));
}

TEST(ModelPlayback, HostileBoundsNeitherDivideByZeroNorOverflow) {
    const ModelSeq   offsetPastEnd = Seq(0, 1000, 5000);
    ModelSeqPlayback pb{0, 900, &offsetPastEnd};
    EXPECT_EQ(1, ModelSeqAdvance(&pb, 500, nullptr));
    EXPECT_EQ(1000, pb.time);
    EXPECT_EQ(0, ModelSeqAdvance(&pb, 500, nullptr));

    const ModelSeq   huge = Seq(0, INT32_MAX, 0);
    ModelSeqPlayback far{0, INT32_MAX - 10, &huge};
    EXPECT_EQ(1, ModelSeqAdvance(&far, 100, nullptr));
    EXPECT_EQ(90, far.time);
}

} // namespace
