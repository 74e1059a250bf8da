#include "engine/gr/tests/grtest.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/grxformlocal.h"

#include <cmath>
#include <vector>

namespace {

class GrCull : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 150, 1.5f, GR_PERSPECTIVE_VERTICAL);
    }
    void Look (const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up) {
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    }
    // The frustum's bounds on the XY plane in cells.
    void CellBounds (const MathVec2 & step, int32_t bounds[4]) {
        const MathVec3 * q = GrTransformGetViewProjection()->m_points;
        float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
        for (unsigned i = 1; i < 5; ++i) {
            minX = fminf(minX, q[i].x), maxX = fmaxf(maxX, q[i].x);
            minY = fminf(minY, q[i].y), maxY = fmaxf(maxY, q[i].y);
        }
        bounds[0] = (int32_t) floorf(minX / step.x);
        bounds[1] = (int32_t) floorf(minY / step.y);
        bounds[2] = (int32_t) ceilf(maxX / step.x);
        bounds[3] = (int32_t) ceilf(maxY / step.y);
    }
};

} // namespace

TEST_F(GrCull, EveryPointOfTheFrustumLiesInTheSpanOfItsRow) {
    const MathVec2 step = { 7, 5 };
    const MathVec3 eyes[][3] = {
        { { 5, -20, 40 }, { 10, 40, 0 }, { 0, 0, 1 } },     // tilted toward the ground
        { { 0, 0, 10 }, { 30, 80, 10 }, { 0, 0, 1 } },      // level
        { { -40, 25, 60 }, { -35, 20, 0 }, { 0, 1, 0 } },   // nearly straight down
    };
    for (const auto & camera : eyes) {
        Look(camera[0], camera[1], camera[2]);
        int32_t expected[4];
        CellBounds(step, expected);
        GrCullRange             rows = { expected[1] - 3, expected[3] + 3 };
        std::vector<GrCullSpan> spans(rows.max - rows.min, GrCullSpan{ -99, -99 });
        int32_t                 bounds[4];
        GrCullGridLines(step, rows, spans.data(), bounds);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(expected[i], bounds[i]) << i;

        for (int32_t row = rows.min; row < rows.max; ++row) {
            const GrCullSpan & span = spans[row - rows.min];
            if (row < expected[1] || row >= expected[3]) {
                EXPECT_EQ(0, span.first) << "row " << row;
                EXPECT_EQ(0, span.end) << "row " << row;
            } else {
                EXPECT_GE(span.first, bounds[0]) << "row " << row;
                EXPECT_LE(span.end, bounds[2]) << "row " << row;
            }
        }

        // Points throughout the frustum, slightly inside its faces.
        const MathVec3 * q = GrTransformGetViewProjection()->m_points;
        for (float t = 0.02f; t < 1; t += 0.08f) {
            for (float u = 0.01f; u < 1; u += 0.07f) {
                for (float v = 0.01f; v < 1; v += 0.07f) {
                    MathVec3 far;
                    far.x = (1 - v) * ((1 - u) * q[1].x + u * q[2].x) + v * ((1 - u) * q[4].x + u * q[3].x);
                    far.y = (1 - v) * ((1 - u) * q[1].y + u * q[2].y) + v * ((1 - u) * q[4].y + u * q[3].y);
                    float x = q[0].x + t * (far.x - q[0].x);
                    float y = q[0].y + t * (far.y - q[0].y);
                    int32_t row  = (int32_t) floorf(y / step.y);
                    int32_t cell = (int32_t) floorf(x / step.x);
                    ASSERT_GE(row, expected[1]);
                    ASSERT_LT(row, expected[3]);
                    const GrCullSpan & span = spans[row - rows.min];
                    EXPECT_GE(cell, span.first) << "point " << x << "," << y;
                    EXPECT_LT(cell, span.end) << "point " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(GrCull, AnEmptyRangeWithoutRowsFillsOnlyTheBounds) {
    Look({ 0, 0, 50 }, { 0, 30, 0 }, { 0, 0, 1 });
    const MathVec2 step = { 10, 10 };
    int32_t        expected[4], bounds[4] = { -7, -7, -7, -7 };
    CellBounds(step, expected);
    GrCullGridLines(step, { 4, 4 }, nullptr, bounds);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], bounds[i]) << i;
    // Rows alone, wholly beyond the frustum.
    GrCullSpan spans[2] = { { 5, 5 }, { 5, 5 } };
    GrCullGridLines(step, { expected[3] + 1, expected[3] + 3 }, spans, nullptr);
    EXPECT_EQ(0, spans[0].first + spans[0].end + spans[1].first + spans[1].end);

    EXPECT_ASSERT(GrCullGridLines(step, { 0, 1 }, nullptr, bounds),
                  "horzLineData || (horzLineRange.min == horzLineRange.max)");
    EXPECT_ASSERT(GrCullGridLines(step, { 0, 0 }, nullptr, nullptr), "horzLineData || overallBounds");
    EXPECT_ASSERT(GrCullGridLines({ 0, 1 }, { 0, 0 }, nullptr, bounds), "gridStep.x > 0");
}

TEST_F(GrCull, LookingStraightDownOnlyTheFarRectangleOutlinesTheView) {
    // The side faces all face up, so the edges from the eye add no line;
    // each far edge has a side face up and the far face down. Rows bound
    // the view along y already: far edges along x add no line.
    struct Case {
        MathVec3 up;
        unsigned lines;
    };
    const Case cases[] = { { { 0.6f, 0.8f, 0 }, 4 }, { { 0, 1, 0 }, 2 } };
    for (const Case & test : cases) {
        Look({ 3, 4, 100 }, { 3, 4, 0 }, test.up);
        const GrViewProjection * view = GrTransformGetViewProjection();
        MathVec3                 lines[GR_CULL_MAX_LINE_COUNT];
        ASSERT_EQ(test.lines, GrCullFrustumLines(view->m_planes, view->m_points, lines));
        const MathVec3 * q = view->m_points;
        for (unsigned l = 0; l < test.lines; ++l) {
            const MathVec3 & line    = lines[l];
            unsigned         through = 0;
            for (unsigned i = 1; i < 5; ++i)
                through += fabsf(line.x * q[i].x + line.y * q[i].y + line.z) < 0.05f;
            EXPECT_EQ(2u, through) << "a far edge";
            EXPECT_LT(line.x * q[0].x + line.y * q[0].y + line.z, 0) << "the normal points out";
        }
    }
}

TEST_F(GrCull, ASixthSilhouetteLineAsserts) {
    // Faces alternately up and down with the far face up: the four edges
    // from the eye and two far edges are all outline.
    const MathPlane planes[5] = { { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 0, 0, 1, 0 } };
    const MathVec3  points[5] = { { 0, 0, 0 }, { 10, 1, 0 }, { 3, 11, 0 }, { -9, 4, 0 }, { -5, -8, 0 } };
    MathVec3        lines[GR_CULL_MAX_LINE_COUNT];
    EXPECT_ASSERT(GrCullFrustumLines(planes, points, lines), "*lineCount < MAX_LINE_COUNT");
    // The same line twice is kept once: Q3 lies on the line of Q0 and Q1,
    // so edges 0 and 2 give one line and the four others make five.
    const MathVec3  collinear[5] = { { 0, 0, 0 }, { 10, 1, 0 }, { 3, 11, 0 }, { 20, 2, 0 }, { -5, -8, 0 } };
    const MathPlane farDown[5]   = { { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } };
    EXPECT_EQ(5u, GrCullFrustumLines(farDown, collinear, lines));
}
