// The model view stack, its billboard rotations and the level of detail.

#include "engine/model/mdlanim.h"
#include "engine/model/model.h"

#include <cmath>

#include "testing/qvtest.h"

namespace {

class ModelViewStack : public ::testing::Test {
protected:
    void SetUp () override { ModelViewReset(); }
    void TearDown () override { ModelViewReset(); }
};

TEST_F(ModelViewStack, DepthIsBoundedAndNeverEmpty) {
    for (unsigned i = 1; i < MODEL_VIEW_ABUSE - 1; ++i)
        ModelViewPush();
    EXPECT_ASSERT(ModelViewPush(), "s_modelView.Count()<MODEL_VIEW_ABUSE");
    for (unsigned i = 1; i < MODEL_VIEW_ABUSE - 1; ++i)
        ModelViewPop();
    EXPECT_ASSERT(ModelViewPop(), "s_modelView.Count()");
}

TEST_F(ModelViewStack, PushedViewsComeBackOnPop) {
    ModelViewSet({1, 2, 3}, {0, 1, 0});
    ModelViewPush();
    ModelViewSet({9, 9, 9}, {1, 0, 0});
    EXPECT_EQ(9.0f, ModelViewTop().eye.x);
    ModelViewPop();
    EXPECT_EQ(1.0f, ModelViewTop().eye.x);
    EXPECT_FLOAT_EQ(-1.0f, ModelViewTop().full[0][0]) << "the first view's rotation";
}

TEST_F(ModelViewStack, BillboardRotations) {
    const MathVec3 dir = {3, 4, -5};
    ModelViewSet({0, 0, 0}, dir);
    const ModelView & view = ModelViewTop();
    const float len = std::sqrt(50.0f);
    const float q[3] = {-3 / len, -4 / len, 5 / len};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(q[i], view.full[i][1], 1e-5f) << "the second column faces the eye";
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            float dot = 0;
            for (int k = 0; k < 3; ++k)
                dot += view.full[a][k] * view.full[b][k];
            EXPECT_NEAR(a == b ? 1.0f : 0.0f, dot, 1e-5f) << "rows " << a << b;
        }
    }
    EXPECT_NEAR(0.0f, view.full[2][0], 1e-6f) << "the first column stays horizontal";
    // The upright rotation turns about z only, by the same heading.
    EXPECT_NEAR(view.full[0][0], view.upright[0][0], 1e-6f);
    EXPECT_NEAR(view.full[1][0], view.upright[1][0], 1e-6f);
    EXPECT_EQ(1.0f, view.upright[2][2]);

    const ModelView before = view;
    ModelViewSet({5, 5, 5}, {0, 0, -1});
    EXPECT_EQ(5.0f, view.eye.z);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(before.full[i][j], view.full[i][j]) << "a straight-down view keeps the rotations";
            EXPECT_EQ(before.upright[i][j], view.upright[i][j]);
        }
    }
}

TEST(ModelLod, LevelByDistanceAndCylinder) {
    const ModelCylinder standard = {36, 72, 0};
    const ModelCylinder wide     = {100, 50, 0};
    const ModelCylinder flat     = {0, 0, 0};
    const struct {
        const ModelCylinder * bounds;
        float                 distance;
        unsigned              level;
    } cases[] = {
        {&standard, 0, 1},      {&standard, 499, 1}, {&standard, 500, 2}, {&standard, 1249, 2},
        {&standard, 1250, 4},   {&wide, 833.2f, 1},  {&wide, 833.4f, 2},  {&flat, 1, 4},
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.level, ModelLodLevel(c.distance * c.distance, *c.bounds)) << c.distance;
}

TEST(ModelWindState, SetWindIsRead) {
    ModelSetWind({10, 0, -2});
    EXPECT_EQ(10.0f, ModelWind().x);
    EXPECT_EQ(-2.0f, ModelWind().z);
    ModelSetWind({0, 0, 0});
}

} // namespace
