#include "engine/present/av.h"
#include "engine/present/cps.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grtest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using CpsStandInTest = GrTest;

// The packed appearance with the body scale field (bits 1-4, signed).
uint32_t CpsTestWithScale (uint32_t appearance, int scale) {
    return (appearance & ~0x1eu) | (((unsigned) scale & 0xf) << 1);
}

// The drawn body's height (up is -z) at the model's scale.
float CpsTestHeight (HModel model) {
    TArray<HGrModel> drawList;
    ModelDraw(model, 0, &drawList, 0);
    EXPECT_EQ(1u, drawList.Count());
    const GrGeosetData * data = GrModelFromHandle(drawList[0])->m_submodel[0].geoset->m_data;
    const GrBuildVertex * v   = (const GrBuildVertex *) data->vertices.Ptr();
    float top = 0;
    for (unsigned i = 0; i < data->vertexCount; ++i)
        top = std::min(top, v[i].position.z);
    return -top * ModelGetScale(model);
}

TEST_F(CpsStandInTest, BodyScaleGrowsWithTheAppearanceAndTheBoxFollows) {
    const uint32_t   appearance = 0x51234560;
    HModel           model      = nullptr;
    HCompositePlayer player     = CpsCreatePlayer(CPS_KIND_PLAYER, 0, appearance, { 0, 0, 0 }, &model, 0);
    ASSERT_TRUE(player && model);

    float previous = 0, previousHeight = 0;
    for (int scale = -8; scale <= 7; ++scale) {
        float body = 0;
        ASSERT_TRUE(CpsQueryPlayer(player, CpsTestWithScale(appearance, scale), &body)) << scale;
        EXPECT_GT(body, previous) << scale;
        const float height = CpsTestHeight(model);
        EXPECT_GT(height, previousHeight) << scale;
        previous       = body;
        previousHeight = height;
    }
    EXPECT_TRUE(CpsQueryPlayer(player, CpsTestWithScale(appearance, 0), nullptr));
    float body = 0;
    ASSERT_TRUE(CpsQueryPlayer(player, CpsTestWithScale(appearance, 0), &body));
    EXPECT_EQ(1, body);
    // Another sex needs a new body.
    EXPECT_FALSE(CpsQueryPlayer(player, appearance ^ 1, &body));

    CpsSetControlledPlayer(player);
    EXPECT_EQ(CpsGetControlledPlayer(), player);
    HandleClose(player);
    EXPECT_EQ(CpsGetControlledPlayer(), nullptr);
    HandleClose(model);
}

} // namespace
