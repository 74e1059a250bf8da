#include "client/present/tests/avtest.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"

namespace {

// The camera at (0, 0, -100) looks along +x; the middle of the screen is
// the ray along +x at z -100, which meets a view's cylinder 30 units before
// its position.
class AvPickTest : public AvTest {
protected:
    void SetUp () override {
        AvTest::SetUp();
        Create();  // the collected models are bound to the device's view
        const MathVec3 eye = { 0, 0, -100 }, target = { 1000, 0, -100 };
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 10000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, { 0, 0, -1 });
        AvSetCamera(eye, target);
    }

    // A view of the radius and height 200 at (x, y); of the gadget kind, as
    // the character kind is the character views' own.
    CAvTestView * View (unsigned agent, float x, float radius = 30, float y = 0) {
        Agent(agent, x, y);
        CAvTestView * view  = AvTestAddView(agent, AV_KIND_GADGET);
        view->m_bounds[1][0] = radius;
        view->m_bounds[1][1] = 200;
        return view;
    }

    // A model standing on the ray at x, drawn with the view.
    static void GiveModel (CAvTestView * view, float x) {
        HGrMaterial material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
        view->pickModel      = GrBuildCylinderModel({ x, 0 }, 20, { -200, 0 }, 8, material);
        HandleClose(material);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(view->pickModel, 0);
    }

    unsigned Pick () {
        TArray<HGrModel> models;
        unsigned         first, count;
        AvUpdate(0.001f);
        AvCollectModels(0.001f, &models, &first, &count);
        return AvPickAgent(AV_KIND_GADGET, { 0, 0 });
    }
};

TEST_F(AvPickTest, ViewsNearerThanTheNearLimitAreIgnored) {
    View(2, 300);
    View(3, 800);
    View(4, 1200);
    EXPECT_EQ(3u, Pick()) << "500 units without a controlled view";
    View(5, 1500);
    AvSetControlledAgent(5);
    EXPECT_EQ(5u, Pick()) << "0.9 of the controlled view's distance";
    EXPECT_EQ(0u, AvPickAgent(AV_KIND_ITEM, { 0, 0 })) << "no view matches the filter";
}

TEST_F(AvPickTest, ACylinderHitWinsOverEveryModelHit) {
    View(2, 900);
    CAvTestView * beside = View(3, 600, 30, 100);  // its cylinder beside the ray
    GiveModel(beside, 600);
    EXPECT_EQ(2u, Pick()) << "a nearer model counts only while no cylinder was hit";
    AvDestroyGadgetView(2);
    EXPECT_EQ(3u, Pick()) << "without a cylinder hit the model counts";
    CAvTestView * front = View(4, 700);
    GiveModel(front, 700);
    EXPECT_EQ(4u, Pick()) << "picked by its cylinder";
    front->m_alpha = 0;
    EXPECT_EQ(3u, Pick()) << "an invisible view is not hit";
}

// The flag is taken inside a cone widening by 0.025 per unit along the ray
// and dropped only outside one widening by 0.125.
TEST_F(AvPickTest, ThePointerRayMarksViewsNearItUntilItLeavesTheWideCone) {
    CAvTestView * view = View(2, 1000, 10);
    const struct {
        float y;
        bool  near;
    } steps[] = { { 80, false }, { 20, true }, { 80, true }, { 200, false }, { 80, false } };
    for (const auto & step : steps) {
        AgentTestPlace(2, { 1000, step.y, 0, nullptr }, { 1, 0 });
        EXPECT_EQ(0u, Pick());
        EXPECT_EQ(step.near, (view->m_flags & AV_FLAG_NEAR_POINTER) != 0) << step.y;
    }
    AvHideAgents();
    AgentTestPlace(2, { 1000, 20, 0, nullptr }, { 1, 0 });
    Pick();
    EXPECT_FALSE(view->m_flags & AV_FLAG_NEAR_POINTER) << "not while agents are hidden";
    AvShowAgents();
}

} // namespace
