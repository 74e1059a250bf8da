#include "client/ui/game/gmfloat.h"

#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/tests/gmviewtest.h"
#include "engine/frame/frinput.h"
#include "engine/map/map.h"
#include "testing/agenttest.h"

namespace {

class GmFloatOpenTest : public GmViewFixture {
protected:
    FrameId Open (FrameId view, unsigned row, void * createParam = nullptr) {
        FrameId id = 0;
        InText([&] { id = GmFloatingDialogOpen(view, row, createParam); });
        return id;
    }
    // The view goes as it does when the map is left; a new one comes.
    FrameId Reload (FrameId view) {
        InText([&] { FrameDestroy(view); });
        Step();
        return View();
    }
};

TEST_F(GmFloatOpenTest, RowsOpenAsFramedChildrenOfTheView) {
    const FrameId view = View();
    const struct {
        unsigned       row;
        FrameChildCode child;
    } rows[] = { { 17, 35 }, { 23, 41 }, { 12, 30 }, { 41, 59 }, { 0, 18 } };
    for (const auto & r : rows) {
        const FrameId dialog = Open(view, r.row);
        ASSERT_TRUE(dialog) << r.row;
        EXPECT_EQ(dialog, FrameGetChild(view, r.child)) << r.row;
        EXPECT_EQ(dialog, GmFloatingDialogFind(view, r.row));
        EXPECT_TRUE(FrameHasClass(dialog, UiCtlDlgProc)) << r.row;
    }
    EXPECT_ASSERT(Open(view, GM_FLOAT_ROWS), "dialog");
}

// Only the persisting rows keep their open flag in their preference window.
TEST_F(GmFloatOpenTest, PersistingDialogsReopenAtMapLoad) {
    FrameId view = View();
    Open(view, 17);
    Open(view, 15);
    EXPECT_TRUE(PrefIsWindowVisible(62));
    EXPECT_FALSE(PrefIsWindowVisible(60));

    view = Reload(view);
    EXPECT_TRUE(GmFloatingDialogFind(view, 17));
    EXPECT_FALSE(GmFloatingDialogFind(view, 15));

    // Closed by the player: forgotten, and not back at the next load.
    InText([&] { FrameClose(GmFloatingDialogFind(view, 17)); });
    EXPECT_FALSE(GmFloatingDialogFind(view, 17));
    EXPECT_FALSE(PrefIsWindowVisible(62));
    view = Reload(view);
    EXPECT_FALSE(GmFloatingDialogFind(view, 17));
}

// The quest log persists; the party search does not.
TEST_F(GmFloatOpenTest, QuestLogReopensAtMapLoad) {
    FrameId view = View();
    KeyDown(142);
    KeyUp(142);
    InText([] { MissionCliGetContext()->missionId = 0; });  // the party search reads the map's limits
    Open(view, 29);
    ASSERT_TRUE(GmFloatingDialogFind(view, 39));
    EXPECT_TRUE(PrefIsWindowVisible(79));
    view = Reload(view);
    const FrameId quest = GmFloatingDialogFind(view, 39);
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest, FrameGetChild(view, 57));
    EXPECT_FALSE(GmFloatingDialogFind(view, 29));
}

TEST_F(GmFloatOpenTest, KeyCommandTogglesItsRow) {
    const FrameId view = View();
    KeyDown(139);
    KeyUp(139);
    const FrameId inventory = GmFloatingDialogFind(view, 17);
    ASSERT_TRUE(inventory);
    EXPECT_TRUE(PrefIsWindowVisible(62));
    KeyDown(139);
    KeyUp(139);
    EXPECT_FALSE(GmFloatingDialogFind(view, 17));
    EXPECT_FALSE(PrefIsWindowVisible(62));
}

// Rows 8 (0x59) and 17 (0x41) are given the same stored placement; a dialog
// the player moved stores where it went.
TEST_F(GmFloatOpenTest, PlacementComesBackOnlyForTheRestoringStyle) {
    const FrameId view   = View();
    const FramePosition stored = { 0, 100, 50, 300, 250 };
    InText([&] {
        const PrefPlacement placement = { stored.anchorFlags, { stored.x0, stored.y0, stored.x1, stored.y1 } };
        for (unsigned pref : { 54u, 62u }) {
            PrefWindow window;
            PrefPositionToWindow(pref, placement, &window);
            PrefSetWindow(pref, window);
        }
    });
    FramePosition attributes, inventory;
    InText([&] {
        FrameGetPosition(GmFloatingDialogOpen(view, 8), &attributes);
        FrameGetPosition(GmFloatingDialogOpen(view, 17), &inventory);
    });
    EXPECT_EQ(attributes.x0, 100);
    EXPECT_EQ(attributes.y0, 50);
    EXPECT_EQ(attributes.x1, 300);
    EXPECT_EQ(attributes.y1, 250);
    EXPECT_FALSE(inventory.x0 == 100 && inventory.y1 == 250);

    const FramePosition moved = { 0, 20, 30, 220, 230 };
    InText([&] {
        FrameId dialog = GmFloatingDialogFind(view, 8);
        FrameSetPosition(dialog, moved);
        FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, &dialog, nullptr);
        FrameGetPosition(GmFloatingDialogOpen(view, 8), &attributes);
    });
    EXPECT_EQ(attributes.x0, 20);
    EXPECT_EQ(attributes.y1, 230);
}

TEST_F(GmFloatOpenTest, OpeningAnOpenRowAgainReplacesIt) {
    const FrameId view = View();
    const FrameId first = Open(view, 12);
    const FrameId again = Open(view, 12);
    ASSERT_TRUE(again);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(again, GmFloatingDialogFind(view, 12));
}

TEST_F(GmFloatOpenTest, SelectionMakesALiveAgentTheManualTarget) {
    View();
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    AvLevelLoad();
    AgentTestCreate(12, 8, 0);  // a definition no module owns here
    AvCreateCharView(12, 0);
    UiMsgGameSelect select = { 6, 12 };
    FrameBroadcastMsg(UI_MSG_GAME_SELECT, &select, nullptr);
    EXPECT_EQ(12u, AvSelectGetManual());
    select.agent = 13;
    FrameBroadcastMsg(UI_MSG_GAME_SELECT, &select, nullptr);
    EXPECT_EQ(12u, AvSelectGetManual());
    AvDestroyAll();
    AgentTestRemove(12);
    MapClose();
}

} // namespace
