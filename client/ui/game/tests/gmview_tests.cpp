#include "client/ui/game/tests/gmviewtest.h"

#include "base/rtl/prop.h"
#include "engine/map/map.h"
#include "testing/standintest.h"

#include <algorithm>
#include <string>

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

TEST_F(GmViewTest, RendersTheCurrentMapEachFrame) {
    View();
    StandInLogClear();
    Step();
    EXPECT_TRUE(StandInTake().empty());  // no map, nothing to draw

    MapStandInReset();
    // The current map is the context's own.
    PropContextSet(m_context->prop);
    EXPECT_TRUE(MapLoad(L"(null)", 0, nullptr, 0));
    PropContextSet(nullptr);
    StandInLogClear();
    Step(16);
    const std::vector<std::string> lines = StandInTake();
    const auto update = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string & line) { return line.rfind("MapUpdate(", 0) == 0; });
    ASSERT_NE(update, lines.end());
    EXPECT_NE(std::find(update, lines.end(), "MapDraw()"), lines.end());
    PropContextSet(m_context->prop);
    MapClose();
    PropContextSet(nullptr);
    MapStandInReset();
}

} // namespace
