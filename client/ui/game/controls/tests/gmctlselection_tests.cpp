// The selection highlight: the art its two state bits pick, and repaints
// only on a change.

#include "client/ui/game/controls/gmctlselection.h"

#include "client/ui/tests/uitest.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"

namespace {

using GmCtlSelection = UiFixture;

TEST_F(GmCtlSelection, StateBitsPickTheHighlightArtAroundTheRect) {
    struct Case {
        bool     hovered;
        bool     selected;
        unsigned models;
        uint32_t art;
    };
    const Case cases[] = {
        { false, false, 0, 0 },
        { true, false, 1, UI_ART_HIGHLIGHT },
        { false, true, 1, UI_ART_HIGHLIGHT_PRESSED },
        { true, true, 1, UI_ART_HIGHLIGHT_PRESSED_HOVERED },
    };
    for (const Case & c : cases) {
        FrameId s = Control("S", GmCtlSelectionProc, 0, { 10, 10 }, { 100, 20 });
        FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_HOVERED, FrameMsgFromValue(c.hovered), nullptr);
        FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(c.selected), nullptr);
        Step();
        ASSERT_EQ(c.models, Layer(s, 0).Count()) << c.hovered << c.selected;
        if (c.models) {
            EXPECT_EQ(c.art, UiTestArtId(Layer(s, 0)[0]));
            EXPECT_EQ("-2 -2 102 22", Text(Bounds(Layer(s, 0)[0])));
        }
        FrameDestroy(s);
    }
}

TEST_F(GmCtlSelection, TheSameValueAgainDoesNotInvalidate) {
    FrameId s = Control("S", GmCtlSelectionProc, 0, { 10, 10 }, { 100, 20 });
    FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_HOVERED, FrameMsgFromValue(1), nullptr);
    EXPECT_NE(0u, FrameLookup(s)->content.m_invalidLayers);
    Step();
    ASSERT_EQ(0u, FrameLookup(s)->content.m_invalidLayers);
    FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_HOVERED, FrameMsgFromValue(1), nullptr);
    FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(0u, FrameLookup(s)->content.m_invalidLayers);
    FrameSendMsg(s, GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(1), nullptr);
    EXPECT_NE(0u, FrameLookup(s)->content.m_invalidLayers);
    Step();
    ASSERT_EQ(1u, Layer(s, 0).Count());
    EXPECT_EQ(UI_ART_HIGHLIGHT_PRESSED_HOVERED, UiTestArtId(Layer(s, 0)[0]));
}

TEST_F(GmCtlSelection, TheMouseGoesThroughToTheRowBelow) {
    FrameId row = Control("R", FrameTestProc, 0, { 10, 10 }, { 100, 20 });
    Control("S", GmCtlSelectionProc, 0, { 10, 10 }, { 100, 20 });
    MoveTo({ 50, 20 });
    Step();
    EXPECT_EQ(row, FrameGetFrameUnderMouse());
}

} // namespace
