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
