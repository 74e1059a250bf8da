#include "engine/gr/tests/grtest.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/grxform.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace {

constexpr float FOV    = 1.1f;
constexpr float ASPECT = 1.25f;
constexpr float DEPTH  = 100;

// A device, a vertical-field perspective and a camera at (1, 2, 3) looking
// at the origin.
class GrViewProj : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        m_device = Create();
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, FOV, DEPTH, ASPECT, GR_PERSPECTIVE_VERTICAL);
        Look({ 1, 2, 3 });
    }

    void Look (const MathVec3 & eye) {
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, { 0, 0, 0 }, { 0, 0, 1 });
    }

    HGrDevice m_device = nullptr;
};

} // namespace

TEST_F(GrViewProj, OneObjectServesUntilTheProjectionOrViewChanges) {
    GrViewProjection * first = GrTransformGetViewProjection();
    EXPECT_EQ(first, GrTransformGetViewProjection());
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 0, 0 });
    GrMatrix matrix;
    GrMatrixIdentity(&matrix);
    GrTransformSetMatrix(GR_TRANSFORM_VIEW, matrix);
    EXPECT_EQ(first, GrTransformGetViewProjection()) << "world changes and SetMatrix keep the cache";
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(DDI_ID_TRANSFORM, first->GetType());

    GrTransformPush(GR_TRANSFORM_PROJECTION);
    EXPECT_EQ(DDI_INVALID_ID, first->GetId()) << "a push drops the cache";
    GrViewProjection * second = GrTransformGetViewProjection();
    EXPECT_EQ(first, second) << "the spare object is reused";
    EXPECT_NE(DDI_INVALID_ID, second->GetId());
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

TEST_F(GrViewProj, AHeldObjectKeepsItsPlanesAndReturnsToTheSpareListOldestFirst) {
    GrViewProjection * a = GrTransformGetViewProjection();
    a->AddRef();
    MathPlane planes[GR_FRUSTUM_PLANES];
    memcpy(planes, a->m_planes, sizeof(planes));
    unsigned aId = a->GetId();

    Look({ 5, 0, 1 });
    GrViewProjection * b = GrTransformGetViewProjection();
    ASSERT_NE(a, b);
    EXPECT_NE(aId, b->GetId());
    EXPECT_EQ(0, memcmp(planes, a->m_planes, sizeof(planes)));
    EXPECT_EQ(aId, a->GetId());
    b->AddRef();
    Look({ 0, 5, 1 });
    GrViewProjection * c = GrTransformGetViewProjection();

    // The holders let go: each cleaned object waits at the tail, counted once.
    GrTransformReleaseViewProjection(a);
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_EQ(DDI_INVALID_ID, a->GetId());
    EXPECT_EQ(DDI_IDS, a->GetType());
    GrTransformReleaseViewProjection(b);
    Look({ 0, -5, 1 });  // c goes after them
    EXPECT_EQ(DDI_INVALID_ID, c->GetId());

    GrViewProjection * order[3];
    for (unsigned i = 0; i < 3; ++i) {
        order[i] = GrTransformGetViewProjection();
        EXPECT_NE(DDI_INVALID_ID, order[i]->GetId());
        Look({ 1, 1, 10.0f + (float) i });
    }
    EXPECT_EQ(a, order[0]);
    EXPECT_EQ(b, order[1]);
    EXPECT_EQ(c, order[2]);
}

TEST_F(GrViewProj, ReleasingTheIdTellsTheDevicesThatCopiedIt) {
    GrViewProjection * object = GrTransformGetViewProjection();
    unsigned           id     = object->GetId();
    DdiRecUseId(DeviceId(m_device), DDI_ID_TRANSFORM, id);
    Look({ 3, 3, 3 });
    EXPECT_TRUE(GrDeviceSendCommands(m_device));
    EXPECT_EQ("DESTROY_ID 3 " + std::to_string(id) + "\n", DdiRecTrace());
}

TEST_F(GrViewProj, Slot38GivesTheViewTheZeroToOneProjectionAndTheEye) {
    GrViewProjection * object = GrTransformGetViewProjection();
    float view[16], projection[16], eye[3];
    DdiRecCallbacks()->DdiTransformGetFrustum(object->GetId(), view, projection, eye);
    glm::mat4 expectedView = glm::lookAtLH(glm::vec3(1, 2, 3), glm::vec3(0), glm::vec3(0, 0, 1));
    glm::mat4 expectedProj = glm::perspectiveLH_ZO(FOV, ASPECT, DEPTH / 1024, DEPTH);
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_NEAR(glm::value_ptr(expectedView)[i], view[i], 1e-5f) << i;
        EXPECT_NEAR(glm::value_ptr(expectedProj)[i], projection[i], 1e-4f) << i;
    }
    EXPECT_NEAR(1, eye[0], 1e-5f);
    EXPECT_NEAR(2, eye[1], 1e-5f);
    EXPECT_NEAR(3, eye[2], 1e-5f);
    // Depth 0 at 1/1024 of the distance, 1 at it.
    for (float z : { DEPTH / 1024, DEPTH }) {
        glm::vec4 clip = glm::make_mat4(projection) * glm::vec4(0, 0, z, 1);
        EXPECT_NEAR(z == DEPTH ? 1.0f : 0.0f, clip.z / clip.w, 1e-5f);
    }
}

TEST_F(GrViewProj, PerspectivePlanesRunThroughTheEyeAndFaceOut) {
    GrViewProjection * object = GrTransformGetViewProjection();
    const MathPlane *  planes;
    const MathVec3 *   points;
    GrTransformGetFrustum(object, &planes, &points);
    ExpectVecNear({ 1, 2, 3 }, points[0], 1e-5f);
    EXPECT_NEAR(DEPTH, object->m_depth, 1e-3f);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(0, GrPlaneDistance(planes[i], points[0]), 0.01f) << "side " << i;
    // The point a third of the way to the far centre is inside everything;
    // one beyond the far plane is outside it.
    MathVec3 center = { 0, 0, 0 };
    for (unsigned i = 1; i < 5; ++i)
        center = { center.x + points[i].x / 4, center.y + points[i].y / 4, center.z + points[i].z / 4 };
    MathVec3 inside = { (2 * points[0].x + center.x) / 3, (2 * points[0].y + center.y) / 3,
                        (2 * points[0].z + center.z) / 3 };
    for (unsigned i = 0; i < GR_FRUSTUM_PLANES; ++i)
        EXPECT_LT(GrPlaneDistance(planes[i], inside), 0) << i;
    MathVec3 beyond = { 2 * center.x - points[0].x, 2 * center.y - points[0].y, 2 * center.z - points[0].z };
    EXPECT_GT(GrPlaneDistance(planes[4], beyond), 0);
}

TEST_F(GrViewProj, OrthographicSidePlanesRunThroughNearAndFarCorners) {
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { -4, -3, 4, 3 }, 50);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrViewProjection * object = GrTransformGetViewProjection();
    const MathPlane    expected[GR_FRUSTUM_PLANES] = {
        { -1, 0, 0, -4 }, { 0, -1, 0, -3 }, { 1, 0, 0, -4 }, { 0, 1, 0, -3 }, { 0, 0, 1, -50 },
    };
    for (unsigned i = 0; i < GR_FRUSTUM_PLANES; ++i) {
        const MathPlane & p = object->m_planes[i];
        EXPECT_NEAR(expected[i].x, p.x, 0.01f) << i;
        EXPECT_NEAR(expected[i].y, p.y, 0.01f) << i;
        EXPECT_NEAR(expected[i].z, p.z, 0.01f) << i;
        EXPECT_NEAR(expected[i].d, p.d, 0.2f) << i;
    }
    float view[16], projection[16], eye[3];
    DdiTransformGetFrustum(object->GetId(), view, projection, eye);
    glm::mat4 reference = glm::orthoLH_ZO(-4.0f, 4.0f, -3.0f, 3.0f, 0.0f, 50.0f);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(glm::value_ptr(reference)[i], projection[i], 1e-6f) << i;
}

TEST_F(GrViewProj, OccluderQuadsCastShadowsAwayFromTheEye) {
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    // Both windings of a quad at z = 10 in front of the eye at the origin.
    const MathVec3 quads[2][4] = {
        { { -1, -1, 10 }, { 1, -1, 10 }, { 1, 1, 10 }, { -1, 1, 10 } },
        { { -1, 1, 10 }, { 1, 1, 10 }, { 1, -1, 10 }, { -1, -1, 10 } },
    };
    for (const auto & quad : quads) {
        GrTransformSetCullData(1, &quad);
        const MathPlane * planes;
        const MathPlane * cull;
        unsigned          id, count;
        float             depth;
        GrTransformGetCullInfo(GrTransformGetViewProjection(), &id, &planes, &depth, &count, &cull);
        ASSERT_EQ(5u, count);
        EXPECT_EQ(GrTransformGetViewProjection()->GetId(), id);
        for (unsigned i = 0; i < 5; ++i)
            EXPECT_LT(GrPlaneDistance(cull[i], { 0, 0, 20 }), 0) << "behind the quad, plane " << i;
        EXPECT_GT(GrPlaneDistance(cull[0], { 0, 0, 5 }), 0);
        float outside = -1;
        for (unsigned i = 1; i < 5; ++i)
            outside = fmaxf(outside, GrPlaneDistance(cull[i], { 0, -3, 20 }));
        EXPECT_GT(outside, 0) << "beside the shadow";
        // A bound in the shadow is culled by the view test; one beside it is not.
        float   key;
        GrBound hidden = { { 0, 0, 30 }, 0.5f, { 0.3f, 0.3f, 0.3f } };
        GrBound seen   = { { 3, 0, 30 }, 0.5f, { 0.3f, 0.3f, 0.3f } };
        EXPECT_FALSE(GrBoundTestView(hidden, planes, depth, count, cull, &key));
        EXPECT_TRUE(GrBoundTestView(seen, planes, depth, count, cull, &key));
    }
}

TEST_F(GrViewProj, TheLastDeviceFreesTheCacheAndRequestsNeedADevice) {
    GrViewProjection * held = GrTransformGetViewProjection();
    held->AddRef();
    Look({ 2, 2, 2 });
    GrTransformGetViewProjection();
    GrTransformReleaseViewProjection(held);
    HandleClose(m_device);
    m_devices.clear();
    EXPECT_ASSERT(GrTransformGetViewProjection(), "IGrDeviceGetCount()");
}
