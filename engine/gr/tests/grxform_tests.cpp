#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/grxform.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <cmath>

namespace {

// Every test starts from identity above the base level of each stack and
// leaves its pushes popped.
class GrTransforms : public ::testing::Test {
protected:
    void SetUp () override {
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
    }
};

const GrMatrix & Current (unsigned transform) {
    return *GrTransformGetMatrix(transform);
}

MathVec3 Transformed (unsigned transform, bool inverse, MathVec3 point) {
    GrTransformPoints(transform, inverse, 1, &point);
    return point;
}

} // namespace

TEST_F(GrTransforms, TheThirtiethPushAsserts) {
    for (unsigned i = 0; i < 29; ++i)
        GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPop(GR_TRANSFORM_WORLD, 29);
    EXPECT_ASSERT(
        {
            for (unsigned i = 0; i < 30; ++i)
                GrTransformPush(GR_TRANSFORM_WORLD);
        },
        "m_pushIndex != PUSH_COUNT");
    EXPECT_ASSERT(GrTransformPop(GR_TRANSFORM_WORLD, 1), "m_pushIndex >= popCount");
    EXPECT_ASSERT(GrTransformPop(GR_TRANSFORM_WORLD, 0), "popCount");
    EXPECT_ASSERT(GrTransformPush(GR_TRANSFORMS), "transform < GR_TRANSFORMS");
}

TEST_F(GrTransforms, AChangeAfterAPushTakesANewSlotAndLaterOnesEditIt) {
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 5, 0, 0 });
    GrTransformPush(GR_TRANSFORM_WORLD);
    const GrMatrix * saved = GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 0, 0 });
    const GrMatrix * first = GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    EXPECT_NE(saved, first);
    EXPECT_EQ(5.0f, saved->m[0][3]);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 2, 0 });
    EXPECT_EQ(first, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
    ExpectMatrixNear(glm::translate(glm::mat4(1.0f), glm::vec3(6, 2, 0)), Current(GR_TRANSFORM_WORLD), 0);

    // Fresh operations always move up; identity drops back above the saved level.
    GrTransformScale(GR_TRANSFORM_WORLD, 2);
    EXPECT_EQ(first + 1, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    EXPECT_EQ(saved + 1, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
    EXPECT_EQ(5.0f, saved->m[0][3]);

    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    EXPECT_EQ(saved, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
    ExpectMatrixNear(glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)), Current(GR_TRANSFORM_WORLD), 0);
}

TEST_F(GrTransforms, RestoreReturnsToTheSavedMatrixAndKeepsItsLevel) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    const GrMatrix * saved = GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    GrTransformRotate(GR_TRANSFORM_WORLD, 1, { 0, 0, 1 });
    GrTransformRestore(GR_TRANSFORM_WORLD, 1);
    EXPECT_EQ(saved, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 1, 1 });
    EXPECT_NE(saved, GrTransformGetMatrix(GR_TRANSFORM_WORLD)) << "the level is still saved";
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    EXPECT_EQ(saved, GrTransformGetMatrix(GR_TRANSFORM_WORLD));
}

TEST_F(GrTransforms, RotationScaleAndLookAtMatchTheReference) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 0.5f));
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 2, 3 });
    GrTransformRotate(GR_TRANSFORM_WORLD, 0.9f, { axis.x, axis.y, axis.z });
    GrTransformScale(GR_TRANSFORM_WORLD, 3);
    glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) *
                         glm::rotate(glm::mat4(1.0f), -0.9f, axis) * glm::scale(glm::mat4(1.0f), glm::vec3(3));
    ExpectMatrixNear(expected, Current(GR_TRANSFORM_WORLD), 1e-5f);
    EXPECT_EQ(0x1u | 0x2u, Current(GR_TRANSFORM_WORLD).flags);
    EXPECT_ASSERT(GrTransformRotate(GR_TRANSFORM_WORLD, 1, { 1, 1, 0 }), "fabs(magSq - 1.0f) < 0.02f");

    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 });
    ExpectMatrixNear(glm::mat4(1.0f), Current(GR_TRANSFORM_VIEW), 0);
    EXPECT_EQ(0u, Current(GR_TRANSFORM_VIEW).flags);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 10, -4, 3 }, { 0, 5, 1 }, { 0, 0, 1 });
    ExpectMatrixNear(glm::lookAtLH(glm::vec3(10, -4, 3), glm::vec3(0, 5, 1), glm::vec3(0, 0, 1)),
                     Current(GR_TRANSFORM_VIEW), 1e-5f);
    EXPECT_ASSERT(GrTransformScale(GR_TRANSFORM_VIEW, 2), "transform != GR_TRANSFORM_VIEW");
}

TEST_F(GrTransforms, ScaleFlagsFollowTheSpreadOfTheFactors) {
    struct Case {
        MathVec3 scale;
        uint32_t flags;
    };
    const Case cases[] = {
        { { 1, 1, 1.005f }, 0x2 },
        { { 1, 1, 1.02f }, 0x6 },
        { { 2, 2, 2 }, 0x2 },
    };
    for (const Case & test : cases) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScaleXyz(GR_TRANSFORM_WORLD, test.scale);
        EXPECT_EQ(test.flags, Current(GR_TRANSFORM_WORLD).flags) << test.scale.z;
    }
    EXPECT_ASSERT(GrTransformScaleXyz(GR_TRANSFORM_WORLD, { 1, -1, 1 }), "scale.y > 0");
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 1, -1, 1 });
    EXPECT_EQ(-1.0f, Current(GR_TRANSFORM_TEXTURE).m[1][1]);
}

TEST_F(GrTransforms, PerspectiveTypesSplitTheFieldOfView) {
    const float fov = 1.2f, depth = 100, h = tanf(fov / 2);
    // Diagonal with aspect 2: the split uses 16:9, the width the true aspect.
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, fov, depth, 2.0f, GR_PERSPECTIVE_DIAGONAL);
    const GrMatrix & p = Current(GR_TRANSFORM_PROJECTION);
    float            y = h * depth / sqrtf(1.777778f * 1.777778f + 1);
    EXPECT_NEAR(1 / y, p.m[1][1], 1e-6f);
    EXPECT_NEAR(1 / (2 * y), p.m[0][0], 1e-6f);
    EXPECT_NEAR(1 / depth, p.m[2][2], 1e-9f);
    EXPECT_EQ(0x6u, p.flags);

    // Vertical: the back end's matrix is the standard left-handed perspective.
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, fov, depth, 1.5f, GR_PERSPECTIVE_VERTICAL);
    float device[4][4];
    GrTransformProjectionTo4x4(Current(GR_TRANSFORM_PROJECTION), true, device);
    glm::mat4 expected = glm::perspectiveLH_ZO(fov, 1.5f, depth / 1024, depth);
    for (unsigned c = 0; c < 4; ++c) {
        for (unsigned r = 0; r < 4; ++r)
            EXPECT_NEAR(expected[c][r], device[c][r], 1e-4f) << r << "," << c;
    }

    // Vectors through the same 4 x 4 form.
    float     vectors[1][4] = { { 3, -7, 40, 1 } };
    glm::vec4 clip          = expected * glm::vec4(3, -7, 40, 1);
    GrTransformPlanes(1, vectors);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(clip[i], vectors[0][i], 1e-3f) << i;

    EXPECT_ASSERT(GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, fov, depth, 1, (EGrPerspectiveType) 3),
                  "No valid case for switch variable 'EGrPerspectiveType'");
}

TEST_F(GrTransforms, FieldOfViewConversions) {
    EXPECT_EQ(1.1f, GrTransformConvertFov(1.1f, 2.0f, GR_PERSPECTIVE_DIAGONAL, GR_PERSPECTIVE_DIAGONAL));
    EXPECT_EQ(0.3f, GrTransformConvertFov(0.3f, 1.3f, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_VERTICAL));
    const float aspect = 1.6f, vertical = 0.9f;
    float horizontal = GrTransformConvertFov(vertical, aspect, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_HORIZONTAL);
    EXPECT_NEAR(2 * atan(aspect * tan(vertical / 2.0)), horizontal, 1e-5);
    EXPECT_NEAR(vertical,
                GrTransformConvertFov(horizontal, aspect, GR_PERSPECTIVE_HORIZONTAL, GR_PERSPECTIVE_VERTICAL), 1e-5);
    // No 16:9 clamp for the diagonal here.
    float diagonal = GrTransformConvertFov(vertical, 3.0f, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_DIAGONAL);
    EXPECT_NEAR(2 * atan(sqrt(10.0) * tan(vertical / 2.0)), diagonal, 1e-5);
    EXPECT_NEAR(vertical, GrTransformConvertFov(diagonal, 3.0f, GR_PERSPECTIVE_DIAGONAL, GR_PERSPECTIVE_VERTICAL),
                1e-5);
}

TEST_F(GrTransforms, TheStoredInverseFollowsEveryProjectionOperation) {
    const float rigid[3][4] = { { 0, 1, 0, 2 }, { -1, 0, 0, 3 }, { 0, 0, 1, -1 } };
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 500, 1.3f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformTranslate(GR_TRANSFORM_PROJECTION, { 1, -2, 3 });
    GrTransformRotate(GR_TRANSFORM_PROJECTION, 0.4f, { 0, 1, 0 });
    GrTransformScaleXyz(GR_TRANSFORM_PROJECTION, { 2, 3, 0.5f });
    GrTransformScaleTranslate(GR_TRANSFORM_PROJECTION, { 1.5f, 1.5f, 1.5f }, { 4, 5, 6 });
    GrTransformMultiplyRows(GR_TRANSFORM_PROJECTION, rigid[0], rigid[1], rigid[2]);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { -3, -1, 5, 2 }, 40);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -1, -2, 3, 1 }, 30);
    const MathVec3 points[] = { { 1, 2, 3 }, { -40, 7, 250 }, { 0, 0, 1 } };
    for (const MathVec3 & p : points)
        ExpectVecNear(p, Transformed(GR_TRANSFORM_PROJECTION, true, Transformed(GR_TRANSFORM_PROJECTION, false, p)),
                      1e-3f * (1 + fabsf(p.z)));
    // Popping returns both to the perspective alone.
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    ExpectVecNear({ 3, 4, 50 },
                  Transformed(GR_TRANSFORM_PROJECTION, true, Transformed(GR_TRANSFORM_PROJECTION, false, { 3, 4, 50 })),
                  1e-3f);
}

TEST_F(GrTransforms, FrustumOrthoAndTextureProjectionFlags) {
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -1, -1, 1, 1 }, 10);
    EXPECT_EQ(0x6u, Current(GR_TRANSFORM_PROJECTION).flags);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -1, -1, 3, 1 }, 10);
    EXPECT_EQ(0xeu, Current(GR_TRANSFORM_PROJECTION).flags);
    // The window at the depth maps onto -1..1.
    MathVec3 corner = Transformed(GR_TRANSFORM_PROJECTION, false, { 3, 1, 10 });
    EXPECT_NEAR(1, corner.x / corner.z, 1e-6f);
    EXPECT_NEAR(1, corner.y / corner.z, 1e-6f);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, 4, 2 }, 10);
    EXPECT_EQ(0x16u, Current(GR_TRANSFORM_PROJECTION).flags);
    ExpectVecNear({ 1, 1, 0.5f }, Transformed(GR_TRANSFORM_PROJECTION, false, { 4, 2, 5 }), 1e-6f);

    const MathRect source = { 0, 0, 1, 1 }, dest = { 0, 0, 2, 2 };
    const float    offset[2] = { 0.5f, 0 }, scale[2] = { 1, 1 };
    GrTransformMultiplyTextureProjection(GR_TRANSFORM_TEXTURE, source, dest, offset, scale, false);
    EXPECT_EQ(0x2u, Current(GR_TRANSFORM_TEXTURE).flags);
    // The shift: ((2 + 0) - (1 + 0)) / 2 plus the offset.
    ExpectVecNear({ 2 * 0.25f + 1.0f, 2 * 0.25f + 0.5f, 1 },
                  Transformed(GR_TRANSFORM_TEXTURE, false, { 0.25f, 0.25f, 1 }), 1e-6f);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMultiplyTextureProjection(GR_TRANSFORM_TEXTURE, source, dest, offset, scale, true);
    EXPECT_EQ(0xau, Current(GR_TRANSFORM_TEXTURE).flags);
    // A projected shift scales with z.
    ExpectVecNear({ 2 * 0.25f + 1.0f * 4, 2 * 0.25f + 0.5f * 4, 4 },
                  Transformed(GR_TRANSFORM_TEXTURE, false, { 0.25f, 0.25f, 4 }), 1e-5f);
}

TEST_F(GrTransforms, InvertPopsALevelAndMultipliesBySavedMatrix) {
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 2, 3 });
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformRotate(GR_TRANSFORM_WORLD, 0.6f, { 0, 0, 1 });
    GrTransformScale(GR_TRANSFORM_WORLD, 2);
    GrTransformInvert(GR_TRANSFORM_WORLD);
    // (T R S)^-1 . T
    glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    glm::mat4 x = glm::rotate(glm::mat4(1.0f), -0.6f, glm::vec3(0, 0, 1)) * glm::scale(glm::mat4(1.0f), glm::vec3(2));
    ExpectMatrixNear(glm::inverse(t * x) * t, Current(GR_TRANSFORM_WORLD), 1e-5f);
    EXPECT_ASSERT(GrTransformInvert(GR_TRANSFORM_WORLD), "m_pushIndex >= popCount");
}

TEST_F(GrTransforms, PointsAndVectorsMapBackThroughUniformScale) {
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 4, 0, 0 });
    GrTransformRotate(GR_TRANSFORM_WORLD, 1.0f, { 0, 1, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, 2);
    MathVec3 p = { 1, 2, 3 };
    ExpectVecNear(p, Transformed(GR_TRANSFORM_WORLD, true, Transformed(GR_TRANSFORM_WORLD, false, p)), 1e-5f);
    MathVec3 v = { 0, 1, 0 };
    GrTransformVectors(GR_TRANSFORM_WORLD, false, 1, &v);
    ExpectVecNear({ 0, 2, 0 }, v, 1e-6f);
    GrTransformVectors(GR_TRANSFORM_WORLD, true, 1, &v);
    ExpectVecNear({ 0, 1, 0 }, v, 1e-6f);
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, { 1, 2, 1 });
    EXPECT_ASSERT(Transformed(GR_TRANSFORM_WORLD, true, p), "!(flags & GR_MATRIX_NON_UNIFORM_SCALE)");
}

TEST_F(GrTransforms, ScreenPointsGoThroughTheInverseProjectionAndView) {
    const float depth = 200;
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.0f, depth, 1.0f, GR_PERSPECTIVE_VERTICAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, 0, 10 }, { 0, 0, 0 }, { 0, 1, 0 });
    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    float     y    = tanf(0.5f) * depth;
    glm::vec4 far  = glm::inverse(view) * glm::vec4(y, -y, depth, 1);
    ExpectVecNear({ far.x, far.y, far.z }, GrTransformScreenToWorld(1, -1, true), 1e-3f);
    glm::vec4 near = glm::inverse(view) * glm::vec4(y / 1024, -y / 1024, depth / 1024, 1);
    ExpectVecNear({ near.x, near.y, near.z }, GrTransformScreenToWorld(1, -1, false), 1e-4f);
    glm::vec3 dir = glm::normalize(glm::vec3(far) - glm::vec3(0, 0, 10));
    ExpectVecNear({ dir.x, dir.y, dir.z }, GrTransformScreenToWorldDir(1, -1), 0.01f);

    float focal[2];
    GrTransformGetFocalScale(focal);
    EXPECT_NEAR(tanf(0.5f), focal[0], 1e-5f);
    EXPECT_NEAR(tanf(0.5f), focal[1], 1e-5f);
}
