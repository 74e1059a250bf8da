// The input method's window looks: which looks the edit box hands out, the
// candidate window's layout parameters and panel, the reading window's
// background, the paging buttons' insets and the entries' centred numbers.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimecand.h"
#include "engine/controls/ctlimereading.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/frame/frtext.h"

#include <iterator>
#include <vector>

namespace {

class UiCtlIme : public UiFixture {};

TEST_F(UiCtlIme, EditBoxHandsOutTheGameImeWindowLooks) {
    const FrameId edit = Control("E", UiCtlEditProc, 0, { 10, 10 }, { 200, 30 });
    CtlEditChildProcs procs = { nullptr, nullptr, nullptr };
    FrameSendMsg(edit, CTL_EDIT_MSG_QUERY_CHILD_PROCS, nullptr, &procs);
    EXPECT_EQ(procs.candidate, (FrameProc) UiCtlImeCandProc);
    EXPECT_EQ(procs.reading, (FrameProc) UiCtlImeReadingProc);
    EXPECT_EQ(procs.scrollBar, (FrameProc) UiCtlScrollBarProc);
    EXPECT_ASSERT(FrameSendMsg(edit, CTL_EDIT_MSG_QUERY_CHILD_PROCS, nullptr, nullptr), "param");
}

TEST_F(UiCtlIme, CandidateWindowSitsOnTheDarkPanelWithTheGameChildren) {
    const FrameId cand = Control("C", UiCtlImeCandProc, 0, { 10, 10 }, { 200, 40 });
    CtlImeCandParams params = {};
    FrameSendMsg(cand, CTL_IMECAND_MSG_QUERY_PARAMS, nullptr, &params);
    EXPECT_EQ(params.nextPageProc, (FrameProc) UiCtlImeNextBtnProc);
    EXPECT_EQ(params.prevPageProc, (FrameProc) UiCtlImePrevBtnProc);
    EXPECT_EQ(params.itemProc, (FrameProc) UiCtlImeEntryProc);
    EXPECT_EQ(params.scrollProc, (FrameProc) UiCtlScrollBarProc);
    EXPECT_EQ(params.textProc, (FrameProc) UiCtlImeTextProc);
    const float gaps[] = { params.gapAfterPrevPage, params.gapAfterScroll, params.gapAfterPageText,
                           params.rowLabelWidth,    params.listMinWidth,   params.listLabelWidth };
    EXPECT_EQ((std::vector<float>{ 2, 3, 6, 16, 60, 24 }), std::vector<float>(std::begin(gaps), std::end(gaps)));
    FrameInvalidate(cand);
    Step();
    EXPECT_EQ((std::vector<uint32_t>{ 134697 }), UiTestLayerArt(cand, 0)) << "the dark panel, nothing of its own";
    EXPECT_EQ("6 4 6 4", Text(FrameGetInsets(cand)));
}

TEST_F(UiCtlIme, ReadingWindowDrawsNoBackgroundOfItsOwn) {
    const FrameId reading = Control("R", UiCtlImeReadingProc, 0, { 10, 10 }, { 200, 40 });
    FrameInvalidate(reading);
    Step();
    EXPECT_EQ((std::vector<uint32_t>{ 134697 }), UiTestLayerArt(reading, 0));
    EXPECT_EQ("6 4 6 4", Text(FrameGetInsets(reading)));
    HGrModel background = nullptr;
    Paint(reading, [&] {
        FrameDrawElement(reading, CTL_IMEREADING_ELEMENT_BACKGROUND, 0, { 0, 0, 50, 20 }, 1, &background);
    });
    EXPECT_EQ(nullptr, background);
}

TEST_F(UiCtlIme, PagingButtonInsetsShiftOnlyWhilePushed) {
    const FrameId next = Control("N", UiCtlImeNextBtnProc, 0, { 10, 10 }, { 30, 30 });
    const FrameId prev = Control("V", UiCtlImePrevBtnProc, 0, { 50, 10 }, { 30, 30 });
    for (FrameId button : { next, prev }) {
        EXPECT_EQ("4 4 4 4", Text(FrameGetInsets(button)));
        EXPECT_FALSE(CtlBtnIsPushed(button));
    }
    MoveTo({ 25, 25 });
    Down(0, { 25, 25 });
    ASSERT_TRUE(CtlBtnIsPushed(next));
    EXPECT_EQ("6 2 2 6", Text(FrameGetInsets(next)));
    EXPECT_EQ("4 4 4 4", Text(FrameGetInsets(prev)));
    Up(0, { 25, 25 });
}

TEST_F(UiCtlIme, EntryCentresItsNumberAndLeavesItsTextAlone) {
    // Over a plain frame, so the requests come back to the test unchanged but for the look.
    const FrameId entry = Control("I", FrameTestProc, 0, { 10, 10 }, { 100, 20 });
    FrameSubclass(entry, UiCtlImeEntryProc, 0);
    FrameMsgText number = { L"1", -1, { 0, 0, 16, 20 }, FRAME_TEXT_SINGLE_LINE, 0, 0, nullptr, nullptr };
    FrameMsgText text   = number;
    Paint(entry, [&] {
        FrameSendMsg(entry, CTL_TEXTSEL_MSG_DRAW_NUMBER, &number, nullptr);
        FrameSendMsg(entry, CTL_TEXTSEL_MSG_DRAW_TEXT, &text, nullptr);
    });
    EXPECT_EQ(FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_CENTER, number.flags);
    EXPECT_EQ((uint32_t) FRAME_TEXT_SINGLE_LINE, text.flags);
    const FrameId look = Control("L", UiCtlImeEntryProc, 0, { 10, 40 }, { 100, 20 });
    EXPECT_EQ("1 0 1 2", Text(FrameGetInsets(look))) << "the list entry look below";
}

} // namespace
