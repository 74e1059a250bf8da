#include "engine/gr/tests/grgeotest.h"

#include <cmath>
#include <limits>

namespace {

constexpr float PI = 3.14159265f;

// A rotation about a unit axis, then a uniform scale and a translation.
GrMatrix RotationScale (float angle, const glm::vec3 & axis, float scale, const glm::vec3 & offset) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), offset) * glm::rotate(glm::mat4(1.0f), angle, axis) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    float rows[3][4];
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            rows[r][c] = m[c][r];
    }
    return MatrixFromRows(rows);
}

bool AllZero (const GrMatrix & matrix) {
    for (auto & row : matrix.m) {
        for (float value : row) {
            if (value != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

TEST(GrMatrixMath, FromRowsClassifiesRotationAndScale) {
    const float c = cosf(0.5f), s = sinf(0.5f);
    struct Case {
        const char * name;
        float        rows[3][4];
        uint32_t     flags;
    };
    const Case cases[] = {
        { "identity", { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } }, 0 },
        { "translation", { { 1, 0, 0, 5 }, { 0, 1, 0, -3 }, { 0, 0, 1, 7 } }, 0 },
        { "rotation", { { c, -s, 0, 1 }, { s, c, 0, 0 }, { 0, 0, 1, 0 } }, 0x1 },
        { "uniform scale 2", { { 2, 0, 0, 0 }, { 0, 2, 0, 0 }, { 0, 0, 2, 0 } }, 0x2 },
        { "scales 1 2 1", { { 1, 0, 0, 0 }, { 0, 2, 0, 0 }, { 0, 0, 1, 0 } }, 0x2 | 0x4 },
        { "scale within 0.01", { { 1.004f, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } }, 0 },
        { "scales 1 1 2", { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 2, 0 } }, 0x2 | 0x4 },
    };
    for (const Case & test : cases)
        EXPECT_EQ(test.flags, MatrixFromRows(test.rows).flags) << test.name;

    GrMatrix m2d;
    const float r0[3] = { 2, 0, 3 }, r1[3] = { 0, 1, 4 };
    GrMatrixFromRows2d(&m2d, r0, r1);
    EXPECT_EQ(0x2u | 0x4u, m2d.flags);
    EXPECT_EQ(1.0f, m2d.m[2][2]);
    EXPECT_EQ(3.0f, m2d.m[0][3]);
    EXPECT_EQ(4.0f, m2d.m[1][3]);
}

TEST(GrMatrixMath, SingularAndMirroringMatricesInvertToZero) {
    const float zeroRow[3][4] = { { 1, 2, 3, 4 }, { 0, 0, 0, 5 }, { 0, 0, 1, 6 } };
    const float mirror[3][4]  = { { -1, 0, 0, 1 }, { 0, 1, 0, 2 }, { 0, 0, 1, 3 } };
    for (const auto * rows : { &zeroRow, &mirror }) {
        GrMatrix m     = MatrixFromRows(*rows);
        uint32_t flags = m.flags;
        GrMatrixInvert(&m);
        EXPECT_TRUE(AllZero(m));
        EXPECT_EQ(flags, m.flags);
    }
}

TEST(GrMatrixMath, InversesMatchTheReference) {
    const float general[3][4] = { { 2, 0.5f, 0, 1 }, { 0.25f, 3, 0.1f, -2 }, { 0, 0.3f, 0.5f, 4 } };
    GrMatrix    m             = MatrixFromRows(general);
    GrMatrix    inverse       = m;
    GrMatrixInvert(&inverse);
    ExpectMatrixNear(glm::inverse(ToGlm(m)), inverse, 1e-5f, "general");

    GrMatrix rigid        = RotationScale(0.7f, glm::normalize(glm::vec3(1, 2, 3)), 2.5f, { 4, -5, 6 });
    GrMatrix fastInverse  = rigid;
    GrMatrixInvertUniform(&fastInverse);
    ExpectMatrixNear(glm::inverse(ToGlm(rigid)), fastInverse, 1e-5f, "uniform");

    EXPECT_ASSERT(GrMatrixInvertUniform(&m), "!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))");
}

TEST(GrMatrixMath, ProductAppliesTheRightMatrixFirstAndJoinsFlags) {
    GrMatrix a = RotationScale(0.3f, { 0, 0, 1 }, 1, { 1, 2, 3 });
    GrMatrix b = RotationScale(-1.1f, { 1, 0, 0 }, 2, { -4, 0, 9 });
    GrMatrix out;
    GrMatrixMultiply(&out, a, b);
    ExpectMatrixNear(ToGlm(a) * ToGlm(b), out, 1e-5f);
    EXPECT_EQ(a.flags | b.flags, out.flags);
    // In place on either side.
    GrMatrix inPlace = a;
    GrMatrixMultiply(&inPlace, inPlace, b);
    ExpectMatrixNear(ToGlm(a) * ToGlm(b), inPlace, 1e-5f, "out = a");
    inPlace = b;
    GrMatrixMultiply(&inPlace, a, inPlace);
    ExpectMatrixNear(ToGlm(a) * ToGlm(b), inPlace, 1e-5f, "out = b");

    GrMatrix pre, post;
    GrMatrixTranslatePre(&pre, b, { 1, 1, 1 });
    GrMatrixTranslatePost(&post, b, { 1, 1, 1 });
    ExpectMatrixNear(glm::translate(glm::mat4(1.0f), glm::vec3(1)) * ToGlm(b), pre, 1e-5f, "pre");
    ExpectMatrixNear(ToGlm(b) * glm::translate(glm::mat4(1.0f), glm::vec3(1)), post, 1e-5f, "post");
}

TEST(GrMatrixMath, BasisIsALeftHandedLookAlongForward) {
    const MathVec3 origin = { 3, -2, 5 };
    MathVec3       forward = { 1, 2, -0.5f };
    MathNormalize3(&forward);
    GrMatrix basis;
    GrMatrixFromBasis(&basis, origin, forward, { 0, 0, 1 });
    glm::vec3 eye(origin.x, origin.y, origin.z);
    ExpectMatrixNear(glm::lookAtLH(eye, eye + glm::vec3(forward.x, forward.y, forward.z), glm::vec3(0, 0, 1)), basis,
                     1e-5f);
    EXPECT_EQ(0x1u, basis.flags);
}

TEST(GrMatrixMath, MaxScaleAndStrip) {
    const float scaled[3][4] = { { 1, 0, 0, 5 }, { 0, 3, 0, 6 }, { 0, 0, 2, 7 } };
    GrMatrix    m            = MatrixFromRows(scaled);
    EXPECT_NEAR(3.0f, GrMatrixGetMaxScale(m), 0.03f);
    GrMatrix uniform = RotationScale(1, { 0, 1, 0 }, 2, { 0, 0, 0 });
    EXPECT_NEAR(2.0f, GrMatrixGetMaxScale(uniform), 0.02f);
    GrMatrix identity;
    GrMatrixIdentity(&identity);
    EXPECT_EQ(1.0f, GrMatrixGetMaxScale(identity));

    GrMatrix rotated = RotationScale(0.8f, glm::normalize(glm::vec3(1, 1, 0)), 2, { 1, 2, 3 });
    GrMatrix strip   = rotated;
    GrMatrixStrip(&strip, GR_MATRIX_STRIP_TRANSLATION | GR_MATRIX_STRIP_ROTATION);
    ExpectMatrixNear(glm::scale(glm::mat4(1.0f), glm::vec3(2)), strip, 0.02f, "diagonal of the row lengths");
    EXPECT_EQ(rotated.flags & ~0x1u, strip.flags);

    strip = rotated;
    GrMatrixStrip(&strip, GR_MATRIX_STRIP_ROTATION | GR_MATRIX_STRIP_SCALE);
    ExpectMatrixNear(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)), strip, 1e-6f, "unit diagonal");
    EXPECT_EQ(0u, strip.flags);

    strip = rotated;
    GrMatrixStrip(&strip, GR_MATRIX_STRIP_SCALE);
    ExpectMatrixNear(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) *
                         glm::rotate(glm::mat4(1.0f), 0.8f, glm::normalize(glm::vec3(1, 1, 0))),
                     strip, 0.01f, "unit rows");
    EXPECT_EQ(0x1u, strip.flags);
}

TEST(GrMatrixMath, PlaneFromPointsFacesAlongTheWinding) {
    MathPlane plane = GrPlaneFromPoints({ 0, 0, 10 }, { 1, 0, 10 }, { 1, 1, 10 });
    // n = (c - b) x (a - b) = (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    EXPECT_NEAR(0, plane.x, 1e-6f);
    EXPECT_NEAR(0, plane.y, 1e-6f);
    EXPECT_NEAR(1, plane.z, 0.01f);
    EXPECT_NEAR(-10, plane.d, 0.1f);
}

// ---------------------------------------------------------------------------
// Bounds
// ---------------------------------------------------------------------------

namespace {

// A box of side planes x = +-10 and y = +-10 and a depth plane at z = 0
// facing +z, with the view depth 100 toward -z.
struct ViewFixture {
    MathPlane planes[GR_VIEW_PLANES] = {
        { 1, 0, 0, -10 }, { 0, 1, 0, -10 }, { -1, 0, 0, -10 }, { 0, -1, 0, -10 }, { 0, 0, 1, 0 },
    };
    float depth = 100;

    bool Test (const GrBound & bound, float * key, unsigned occluderPlanes = 0,
               const MathPlane * occluders = nullptr) const {
        return GrBoundTestView(bound, planes, depth, occluderPlanes, occluders, key);
    }
};

GrBound Bound (MathVec3 center, float radius, float extent) {
    return { center, radius, { extent, extent, extent } };
}

} // namespace

TEST(GrBoundMath, ViewTestRefinesTheSphereWithTheBox) {
    ViewFixture view;
    float       key = -1;
    struct Case {
        const char * name;
        MathVec3     center;
        bool         kept;
    };
    const Case cases[] = {
        { "inside", { 0, 0, -50 }, true },
        { "0.5 beyond a side: the nearest corner on the plane", { 10.5f, 0, -50 }, true },
        { "0.6 beyond a side: the corner 0.1 outside", { 10.6f, 0, -50 }, false },
        { "beyond the sphere of a side", { 11.01f, 0, -50 }, false },
        { "wholly inside one side, outside the opposite", { -10.6f, 0, -50 }, false },
        { "behind the depth plane", { 0, 0, 1.01f }, false },
        { "0.6 behind the depth plane", { 0, 0, 0.6f }, false },
        { "0.5 behind the depth plane", { 0, 0, 0.5f }, true },
        { "just beyond the view depth", { 0, 0, -101.01f }, false },
    };
    for (const Case & test : cases) {
        key = -1;
        EXPECT_EQ(test.kept, view.Test(Bound(test.center, 1, 0.5f), &key)) << test.name;
        if (!test.kept) {
            EXPECT_EQ(0.0f, key) << test.name;
        }
    }
}

TEST(GrBoundMath, DepthKeysRunFromTheDepthPlaneToTheViewDepth) {
    ViewFixture view;
    const float radius = 2;
    float       key;
    ASSERT_TRUE(view.Test(Bound({ 0, 0, -view.depth - radius }, radius, 1), &key));
    EXPECT_NEAR(0.0009765625f - 2 * radius * 0.9990234375f / view.depth, key, 1e-6f);
    ASSERT_TRUE(view.Test(Bound({ 0, 0, radius }, radius, radius), &key));
    EXPECT_NEAR(1.0f, key, 1e-6f);

    // No depth to divide by: the smallest key.
    view.depth = 0;
    ASSERT_TRUE(view.Test(Bound({ 0, 0, radius }, radius, radius), &key));
    EXPECT_EQ(0.0009765625f, key);
}

TEST(GrBoundMath, AnOccluderRejectsWhatLiesWhollyInItsShadow) {
    ViewFixture view;
    // A box-shaped shadow around the origin region x, y in [-5, 5], z in [-80, -20].
    const MathPlane occluder[GR_OCCLUDER_PLANES] = {
        { 0, 0, 1, 20 }, { 1, 0, 0, -5 }, { -1, 0, 0, -5 }, { 0, 1, 0, -5 }, { 0, -1, 0, -5 },
    };
    float key;
    EXPECT_FALSE(view.Test(Bound({ 0, 0, -50 }, 4, 2), &key, GR_OCCLUDER_PLANES, occluder));
    // A radius past one plane's distance (5 from x = 5) leaves the shadow.
    EXPECT_TRUE(view.Test(Bound({ 0, 0, -50 }, 5.5f, 2), &key, GR_OCCLUDER_PLANES, occluder));
}

TEST(GrBoundMath, OverlapRayAndConeTests) {
    GrBound box;
    GrBoundFromBox(&box, { 0, 0, 0 }, { 2, 2, 2 });
    EXPECT_FALSE(GrBoundOverlapsBox(box, { 2, 0, 0 }, { 4, 2, 2 })) << "touching faces";
    EXPECT_TRUE(GrBoundOverlapsBox(box, { 1.9f, 0, 0 }, { 4, 2, 2 }));
    EXPECT_FALSE(GrBoundOverlapsBox(box, { 0, 3, 0 }, { 2, 4, 2 }));

    const GrSphere sphere = { { 10, 0, 0 }, 2 };
    EXPECT_EQ(0.0f, GrBoundRayDistance(sphere, { 9, 0.5f, 0 }, { 1, 0, 0 })) << "from inside";
    EXPECT_NEAR(8.0f, GrBoundRayDistance(sphere, { 0, 0, 0 }, { 1, 0, 0 }), 0.05f);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), GrBoundRayDistance(sphere, { 0, 3, 0 }, { 1, 0, 0 }));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), GrBoundRayDistance(sphere, { 13, 0, 0 }, { 0, 1, 0 }))
        << "pointing away";

    // Spread 0.5: at 10 along the axis the cone reaches 5 out, plus the radius.
    EXPECT_FALSE(GrBoundInCone(sphere, { 0, -6.5f, 0 }, { 0, 1, 0 }, 0.5f));
    EXPECT_TRUE(GrBoundInCone({ { 6, 10, 0 }, 2 }, { 0, 0, 0 }, { 0, 1, 0 }, 0.5f));
    EXPECT_FALSE(GrBoundInCone({ { 7.5f, 10, 0 }, 2 }, { 0, 0, 0 }, { 0, 1, 0 }, 0.5f));
    EXPECT_TRUE(GrBoundInCone({ { 0, -1, 0 }, 2 }, { 0, 0, 0 }, { 0, 1, 0 }, 0.5f)) << "behind the apex, within reach";
}

TEST(GrBoundMath, ConstructionsFromPointsAndSpheres) {
    GrBound bound = Bound({ 1, 1, 1 }, 1, 1);
    GrBoundFromPoints(&bound, 0, nullptr, 12);
    EXPECT_EQ(0.0f, bound.m_sphereRadius);
    EXPECT_EQ(0.0f, bound.m_center.x);

    // Points 16 bytes apart, a word of padding after each.
    const float points[][4] = { { 0, 0, 0, 99 }, { 4, 0, 0, 99 }, { 0, 2, 0, 99 }, { 1, 1, 6, 99 } };
    GrBoundFromPoints(&bound, 4, points, sizeof(points[0]));
    ExpectVecNear({ 2, 1, 3 }, bound.m_center, 1e-6f);
    ExpectVecNear({ 2, 1, 3 }, bound.m_boxExtent, 1e-6f);
    // The farthest point from the centre is (0, 0, 0) or (4, 0, 0): sqrt(14).
    EXPECT_NEAR(sqrtf(14), bound.m_sphereRadius, 0.04f);

    const GrSphere spheres[] = { { { 0, 0, 0 }, 1 }, { { 5, 0, 0 }, 2 } };
    GrBoundFromSpheres(&bound, 2, spheres);
    ExpectVecNear({ 3, 0, 0 }, bound.m_center, 1e-6f);
    ExpectVecNear({ 4, 2, 2 }, bound.m_boxExtent, 1e-6f);
    EXPECT_NEAR(sqrtf(24), bound.m_sphereRadius, 0.05f);
    EXPECT_ASSERT(GrBoundFromSpheres(&bound, 0, spheres), "count");
}
