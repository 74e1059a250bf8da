#include "testing/qvtest.h"
#include "engine/model/modelinst.h"
#include "testing/standintest.h"

#include <string>
#include <vector>

namespace {

TEST(ModelInstance, DrawAppendsTheGivenGraphicsModel) {
    StandInLogClear();
    HModel model = ModelCreate(L"Models\\crate.mdl", { 1, 2, 3 }, 50, nullptr);
    ASSERT_TRUE(model);
    TArray<HGrModel> drawList;
    ModelDraw(model, 0.5f, &drawList, 0);
    EXPECT_EQ(0u, drawList.Count());

    // Any handle value will do: the stand-in keeps it and never touches it.
    HGrModel graphics = (HGrModel) &drawList;
    ModelStandInSetGraphics(model, graphics);
    ModelPlaySequence(model, 7, 1);
    ModelDraw(model, 0.25f, &drawList, 2);
    ModelDraw(model, 0.25f, &drawList, 2);
    ASSERT_EQ(2u, drawList.Count());
    EXPECT_EQ(graphics, drawList[0]);
    EXPECT_EQ(graphics, drawList[1]);

    ModelStandInSetResident(false);
    EXPECT_EQ(0, ModelPreload(L"Models\\aura.mdl"));
    ModelStandInSetResident(true);
    EXPECT_EQ(1, ModelPreload(L"Models\\aura.mdl"));
    HandleClose(model);
    EXPECT_EQ((std::vector<std::string>{ "ModelCreate(Models\\crate.mdl, 1 2 3, 50)", "ModelDraw(0.5, 0)",
                                         "ModelPlaySequence(7, 1)", "ModelDraw(0.25, 2)", "ModelDraw(0.25, 2)",
                                         "ModelPreload(Models\\aura.mdl)", "ModelPreload(Models\\aura.mdl)" }),
              StandInLines());
}

} // namespace

namespace {

TEST(ModelInstance, AttachPointsAnswerTheKeyATestSet) {
    HModel model = ModelCreate(L"Models\\scene.mdl", { 0, 0, 0 }, 0, nullptr);
    ModelStandInSetAttachPoint(36543, { 10, 20, -5 }, { 0, 1, 0.5f });
    TArray<MathVec3> positions, seconds;
    ModelGetAttachPoints(model, 39456, &positions, &seconds);
    EXPECT_EQ(0u, positions.Count());
    ModelGetAttachPoints(model, 36543, &positions, &seconds);
    ASSERT_EQ(1u, positions.Count());
    ASSERT_EQ(1u, seconds.Count());
    EXPECT_EQ(10, positions[0].x);
    EXPECT_EQ(-5, positions[0].z);
    EXPECT_EQ(0.5f, seconds[0].z);

    EXPECT_EQ(1, ModelGetScale(model));
    ModelSetScale(model, 1.25f);
    EXPECT_EQ(1.25f, ModelGetScale(model));
    unsigned count = 7, first = 7;
    ModelFindSequences(model, 0x51, &count, &first);
    EXPECT_EQ(0u, count);
    EXPECT_ASSERT(ModelSetBlitTexture(model, MODEL_BLIT_TEXTURES, nullptr), "blit < MODEL_BLIT_TEXTURES");
    HandleClose(model);
}

} // namespace
