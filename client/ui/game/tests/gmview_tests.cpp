#include "client/ui/game/tests/gmviewtest.h"

#include "base/rtl/prop.h"
#include "client/ui/game/gmapi.h"
#include "engine/frame/frinput.h"
#include "engine/map/mapdata.h"
#include "testing/standintest.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using GmViewTest = GmViewFixture;

TEST_F(GmViewTest, AnswersTheLayoutEditorWithItsWindows) {
    const FrameId view = View();
    ASSERT_TRUE(view);
    EXPECT_EQ(FrameGetChild(parent, CONTROL_GAME_VIEW), view);

    UiMsgHudCustomizeBegin record = {};
    FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_BEGIN, &record, nullptr);
    EXPECT_EQ(record.frameId, view);
    EXPECT_EQ(record.windowCount, 0u);
    EXPECT_EQ(record.overlayChildFirst, 135);

    InText([&] { FrameDestroy(view); });
    record = {};
    FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_BEGIN, &record, nullptr);
    EXPECT_EQ(record.frameId, 0u);
}

// Under every window lies the world, a drop target: carried gold held over
// it is accepted (a drop opens the amount dialog), an item or stored gold
// is not.
TEST_F(GmViewTest, TheWorldUnderThePointerTakesCarriedGoldOnly) {
    View();
    const FrameId source = Make("S", { 0, 0 }, { 20, 20 }, parent);
    Only({ FRAME_MSG_DRAG_FEEDBACK });
    const std::pair<uint32_t, const char *> cases[] = { { 3, "S 37 r1" }, { 4, "S 37 r0" }, { 5, "S 37 r0" } };
    for (const auto & c : cases) {
        Down(0, { 10, 10 });
        const uint32_t gold = 40;
        InText([&] { FrameDragStart(source, 0, 0, c.first, &gold, sizeof(gold)); });
        Take();
        MoveTo({ 320, 240 });
        EXPECT_EQ(c.second, Take()) << "drag type " << c.first;
        InText([] { FrameDragCancel(); });
        Up(0, { 320, 240 });
    }
}

TEST_F(GmViewTest, RendersTheCurrentMapEachFrame) {
    View();
    StandInLogClear();
    Step();
    EXPECT_TRUE(StandInTake().empty());  // no map, nothing to draw

    // The current map is the context's own.
    PropContextSet(m_context->prop);
    EXPECT_TRUE(MapLoad(L"(null)", 0, nullptr, 0));
    const Map * map = MapGetCurrent();
    PropContextSet(nullptr);
    StandInLogClear();
    Step(16);
    // Each frame updates the map from the game camera: the listener follows.
    EXPECT_GT(map->frameCount, 0u);
    MathVec3 eye, target;
    GmApiGetCamera(&eye, &target);
    EXPECT_EQ(eye.x, map->eye.x);
    EXPECT_EQ(target.y, map->target.y);
    const std::vector<std::string> lines = StandInTake();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string & line) { return line.rfind("SndSetListener(", 0) == 0; }),
              lines.end());
    PropContextSet(m_context->prop);
    MapClose();
    PropContextSet(nullptr);
}

} // namespace
