#include "engine/gr/grgeo.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/tests/grtest.h"

#include <cmath>
#include <random>

namespace {

// Triangles face a start when their normal (B - A) x (C - A) points towards it.
class GrGeoHitTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    }
    void TearDown () override {
        for (HGrGeoset geoset : m_geosets)
            HandleClose(geoset);
        GrTest::TearDown();
    }
    HGrGeoset Make (const std::vector<MathVec3> & corners) {
        std::vector<uint16_t> indices;
        for (unsigned i = 0; i < corners.size(); ++i)
            indices.push_back((uint16_t) i);
        m_geosets.push_back(GrGeosetCreate((unsigned) corners.size(), GR_FVF_POSITION, corners.data(),
                                           (unsigned) indices.size(), indices.data(), 0));
        return m_geosets.back();
    }
    // The unit square [0, 1] x [0, 1] at height z, facing up or down.
    HGrGeoset Square (float z, bool up) {
        MathVec3 a = { 0, 0, z }, b = { 1, 0, z }, c = { 1, 1, z }, d = { 0, 1, z };
        return up ? Make({ a, b, c, a, c, d }) : Make({ a, c, b, a, d, c });
    }

    std::vector<HGrGeoset> m_geosets;
};

struct GrGeoHitCase {
    const char * what;
    bool         up;
    MathVec3     start;
    MathVec3     direction;
    float        radius;
    float        inDist;
    int          hit;
    float        outDist;
};

TEST_F(GrGeoHitTest, SquareCases) {
    const GrGeoHitCase cases[] = {
        { "down onto it",           true,  { 0.3f, 0.6f, 5 },  { 0, 0, -1 }, 0, 100, 1, 5 },
        { "up, away from it",       true,  { 0.3f, 0.6f, 5 },  { 0, 0, 1 },  0, 100, 0, 100 },
        { "onto its back",          false, { 0.3f, 0.6f, 5 },  { 0, 0, -1 }, 0, 100, 0, 100 },
        { "from below, facing",     false, { 0.3f, 0.6f, -2 }, { 0, 0, 1 },  0, 100, 1, 2 },
        { "beside it",              true,  { 1.5f, 0.6f, 5 },  { 0, 0, -1 }, 0, 100, 0, 100 },
        { "nearer than it",         true,  { 0.3f, 0.6f, 5 },  { 0, 0, -1 }, 0, 3, 0, 3 },
        { "cone reaching it",       true,  { 1.5f, 0.6f, 5 },  { 0, 0, -1 }, 0.2f, 100, 1, 5 },
        { "cone too narrow",        true,  { 1.5f, 0.6f, 5 },  { 0, 0, -1 }, 0.05f, 100, 0, 100 },
    };
    for (const GrGeoHitCase & c : cases) {
        HGrGeoset geoset = Square(0, c.up);
        float     dist   = c.inDist;
        EXPECT_EQ(c.hit, GrGeosetIntersectSegment(geoset, c.start, c.direction, c.radius, &dist)) << c.what;
        EXPECT_NEAR(c.outDist, dist, 1e-3f) << c.what;
    }
}

// The cylinder's rim touches the square's edge 0.5 beside the ray: the hit is
// at the square's height; the bare ray misses.
TEST_F(GrGeoHitTest, CylinderAndConeVolumes) {
    HGrGeoset square = Square(0, true);
    float     dist   = 100;
    EXPECT_EQ(0, GrGeosetIntersectCylinder(square, { -0.5f, 0.5f, 5 }, { 0, 0, -1 }, 0, &dist));
    EXPECT_EQ(1, GrGeosetIntersectCylinder(square, { -0.5f, 0.5f, 5 }, { 0, 0, -1 }, 1, &dist));
    EXPECT_NEAR(5, dist, 1e-3f);

    // A slanted triangle wholly inside the cone: its lowest corner's distance.
    HGrGeoset inside = Make({ { -0.5f, -0.5f, 3 }, { 0.5f, -0.5f, 2 }, { 0, 0.5f, 1 } });
    dist             = 100;
    EXPECT_EQ(1, GrGeosetIntersectSegment(inside, { 0, 0, 10 }, { 0, 0, -1 }, 1, &dist));
    EXPECT_NEAR(7, dist, 1e-4f);

    // A cylinder that only grazes a slanted edge: the contact lies on that edge.
    HGrGeoset slant = Make({ { 0, 0, 0 }, { 1, 0, 1 }, { 1, 1, 1 } });
    dist            = 100;
    EXPECT_EQ(1, GrGeosetIntersectCylinder(slant, { -0.5f, 0.5f, 10 }, { 0, 0, -1 }, 0.75f, &dist));
    EXPECT_GT(dist, 9.0f);
    EXPECT_LE(dist, 10.0f);
}

// Double-precision Möller–Trumbore, front faces only: the distance or -1.
double ReferenceHit (const glm::dvec3 & origin, const glm::dvec3 & dir, const glm::dvec3 & a, const glm::dvec3 & b,
                     const glm::dvec3 & c, double * edgeMargin) {
    glm::dvec3 e1 = b - a, e2 = c - a;
    glm::dvec3 p   = glm::cross(dir, e2);
    double     det = glm::dot(e1, p);
    if (det <= 1e-12)
        return -1;
    glm::dvec3 s = origin - a;
    double     u = glm::dot(s, p) / det;
    glm::dvec3 q = glm::cross(s, e1);
    double     v = glm::dot(dir, q) / det;
    double     t = glm::dot(e2, q) / det;
    *edgeMargin  = std::min({ u, v, 1 - u - v });
    return *edgeMargin >= 0 && t >= 0 ? t : -1;
}

TEST_F(GrGeoHitTest, RaysMatchReference) {
    std::mt19937                          random(7);
    std::uniform_real_distribution<float> coord(-4, 4);
    unsigned                              hits = 0;
    for (unsigned trial = 0; trial < 300; ++trial) {
        MathVec3 corners[3];
        for (MathVec3 & corner : corners)
            corner = { coord(random), coord(random), coord(random) };
        // Most triangles face the start, so that most rays test a front face.
        MathVec3 ab = { corners[1].x - corners[0].x, corners[1].y - corners[0].y, 0 };
        MathVec3 ac = { corners[2].x - corners[0].x, corners[2].y - corners[0].y, 0 };
        if (trial % 4 && ab.x * ac.y - ab.y * ac.x < 0)
            std::swap(corners[1], corners[2]);
        MathVec3 start = { coord(random) * 0.5f, coord(random) * 0.5f, 10 };
        MathVec3 dir   = { coord(random) * 0.1f, coord(random) * 0.1f, -1 };
        MathNormalize3To(&dir, dir);
        HGrGeoset geoset = Make({ corners[0], corners[1], corners[2] });
        float     dist   = INFINITY;
        int       hit    = GrGeosetIntersectSegment(geoset, start, dir, 0, &dist);
        HandleClose(geoset);
        m_geosets.pop_back();

        auto   v      = [](const MathVec3 & p) { return glm::dvec3(p.x, p.y, p.z); };
        double margin = 0;
        double t      = ReferenceHit(v(start), v(dir), v(corners[0]), v(corners[1]), v(corners[2]), &margin);
        if (std::fabs(margin) < 1e-3)
            continue;
        EXPECT_EQ(t >= 0, hit == 1) << "trial " << trial;
        if (t >= 0 && hit) {
            EXPECT_NEAR(t, dist, 2e-2 * std::max(1.0, t)) << "trial " << trial;
            ++hits;
        }
    }
    EXPECT_GT(hits, 20u);
}

// Per-group matrices place each group's run of vertices.
TEST_F(GrGeoHitTest, GroupMatricesAndWorld) {
    HGrGeoset square = Square(0, true);
    GrMatrix  lift;
    GrMatrixIdentity(&lift);
    lift.m[2][3] = 2;
    lift.flags   = 0;
    float dist   = 100;
    EXPECT_EQ(1, GrGeosetIntersectGroups(square, &lift, { 0.3f, 0.6f, 5 }, { 0, 0, -1 }, 0, &dist));
    EXPECT_NEAR(3, dist, 1e-3f);

    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 0, -1 });
    dist = 100;
    EXPECT_EQ(1, GrGeosetIntersectSegment(square, { 0.3f, 0.6f, 5 }, { 0, 0, -1 }, 0, &dist));
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    EXPECT_NEAR(6, dist, 1e-3f);
}

// The nearest hit against the first one found: the far triangle comes first
// in the index list.
TEST_F(GrGeoHitTest, SegmentAnyAnswersOnTheFirstHit) {
    HGrGeoset stack = Make({ { 0, 0, 9 }, { 0, 1, 9 }, { 1, 0, 9 }, { 0, 0, 5 }, { 0, 1, 5 }, { 1, 0, 5 } });
    float     dist  = 100;
    EXPECT_EQ(1, GrGeosetIntersectSegment(stack, { 0.25f, 0.25f, 0 }, { 0, 0, 1 }, 0, &dist));
    EXPECT_NEAR(5, dist, 1e-3f);
    dist = 100;
    EXPECT_EQ(1, GrGeosetIntersectSegmentAny(stack, { 0.25f, 0.25f, 0 }, { 0, 0, 1 }, 0, &dist));
    EXPECT_NEAR(9, dist, 1e-3f);
    dist = 4;
    EXPECT_EQ(0, GrGeosetIntersectSegmentAny(stack, { 0.25f, 0.25f, 0 }, { 0, 0, 1 }, 0, &dist));
    EXPECT_EQ(4, dist);
}

// From far below along +z: every triangle facing down over the point, within
// the radius, in the geoset's own space; the rest are left out.
TEST_F(GrGeoHitTest, CollectTriangles) {
    std::vector<MathVec3> corners = {
        { 0, 0, 5 },  { 0, 1, 5 },  { 1, 0, 5 },    // faces down, over the point
        { 0, 0, 9 },  { 1, 0, 9 },  { 0, 1, 9 },    // faces up
        { 3, 3, 5 },  { 3, 4, 5 },  { 4, 3, 5 },    // faces down, far aside
        { -1, -1, 7 }, { -1, 2, 7 }, { 2, -1, 7 },       // faces down, over the point
    };
    HGrGeoset        prop = Make(corners);
    TArray<MathVec3> points;
    GrGeosetCollectTriangles(prop, { 0.2f, 0.2f, -12000 }, { 0, 0, 1 }, 0, &points);
    ASSERT_EQ(6u, points.Count());
    for (unsigned i = 0; i < 3; ++i) {
        ExpectVecNear(corners[i], points[i], 0);
        ExpectVecNear(corners[9 + i], points[3 + i], 0);
    }
    points.SetCount(0);
    GrGeosetCollectTriangles(prop, { 0.2f, 0.2f, -12000 }, { 0, 0, 1 }, 4, &points);
    EXPECT_EQ(9u, points.Count());
}

} // namespace
