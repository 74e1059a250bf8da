// The credits list: chapters chosen from its drop list or by message fill
// the list with that chapter's rows, once each; the rolling list moves at
// 16 units a second and ends once it has crossed the control, also when
// the millisecond clock wraps on the way.

#include "client/ui/game/controls/gmctlcredits.h"

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "client/const/consteula.h"
#include "client/ui/tests/uitexttest.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlview.h"

#include <vector>

namespace {

constexpr unsigned GM_CREDITS_TEST_TEXT_IDS = 1u << 23;

class GmCtlCredits : public UiTextFixture {
protected:
    // The credits rows' string ids lie far above the other UI texts'.
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] { TextSetDownloadFunc(nullptr, GM_CREDITS_TEST_TEXT_IDS); });
    }
    // The item codes of a frame list, in child order.
    static std::vector<FrameChildCode> Codes (FrameId list) {
        std::vector<FrameChildCode> codes;
        for (FrameId item = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); item;
             item = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, item))
            codes.push_back(FrameGetChildCode(item));
        return codes;
    }
    // The table rows of the chapter as item codes.
    static std::vector<FrameChildCode> Rows (unsigned chapter) {
        std::vector<FrameChildCode> codes;
        unsigned cursor = 0;
        while (ConstCreditsEnum(chapter, &cursor))
            codes.push_back((FrameChildCode) cursor);
        return codes;
    }
    FrameId Window () {
        FrameId credits = 0;
        InText([&] { credits = Control("C", CreditsListProc, CREDITS_LIST_STYLE_WINDOW, { 0, 0 }, { 300, 300 }); });
        return credits;
    }
    void Show (FrameId credits, unsigned chapter) {
        InText([&] { FrameSendMsg(credits, CREDITS_LIST_MSG_SHOW_CHAPTER, FrameMsgFromValue(chapter), nullptr); });
    }
    static FrameId Page (FrameId credits) {
        return CtlViewGetPage(FrameGetChild(credits, CREDITS_LIST_CHILD_LIST));
    }
    void SetClock (unsigned ms) {
        PropContextSet(m_context->prop);
        ((TimeContextClock *) PropGet(PROP_SLOT_CLOCK))->ms = ms;
        PropContextSet(nullptr);
    }
};

TEST_F(GmCtlCredits, ChoosingAChapterFillsTheListAndKeepsItSelected) {
    const FrameId credits  = Window();
    const FrameId chapters = FrameGetChild(credits, CREDITS_LIST_CHILD_CHAPTERS);
    ASSERT_EQ(5u, CtlDropListGetCount(chapters));
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(i + 1, CtlDropListGetItemValue(chapters, i));

    ASSERT_FALSE(Rows(3).empty());
    InText([&] { FrameNotify(chapters, CTL_DROPLIST_NOTIFY_CHANGED, 2, nullptr); });
    EXPECT_EQ(Rows(3), Codes(Page(credits)));
    EXPECT_EQ(2, CtlDropListGetSelection(chapters));

    // By message: the drop list follows, and a chapter shown twice lists
    // each row once.
    Show(credits, 2);
    Show(credits, 2);
    EXPECT_EQ(Rows(2), Codes(Page(credits)));
    EXPECT_EQ(1, CtlDropListGetSelection(chapters));

    ASSERT_TRUE(Rows(5).empty());
    Show(credits, 5);
    EXPECT_TRUE(Codes(Page(credits)).empty());
    EXPECT_EQ(4, CtlDropListGetSelection(chapters));
    // A chapter past the list leaves the drop list alone.
    Show(credits, 0);
    EXPECT_EQ(4, CtlDropListGetSelection(chapters));
}

TEST_F(GmCtlCredits, TheWindowPutsTheChaptersAboveTheList) {
    const FrameId credits = Window();
    Step();
    const MathRect chapters = FrameGetWindowRect(FrameGetChild(credits, CREDITS_LIST_CHILD_CHAPTERS));
    const MathRect list     = FrameGetWindowRect(FrameGetChild(credits, CREDITS_LIST_CHILD_LIST));
    EXPECT_EQ(300, chapters.y1);
    EXPECT_EQ(chapters.y0, list.y1);
    EXPECT_EQ(0, list.y0);
    EXPECT_EQ(300, list.x1 - list.x0);
}

TEST_F(GmCtlCredits, TheRollingListEndsOnceItHasCrossedTheControlAcrossAClockWrap) {
    for (unsigned start : { 5000000u, 0xFFFFFFFFu - 30000 }) {
        SetClock(start);
        // Made inside the context, as in an event, so it reads the context clock.
        FrameId credits = 0;
        InText([&] { credits = Control("R", CreditsListProc, 0, { 0, 0 }, { 300, 400 }); });
        Show(credits, 2);
        FrameRectLayoutPass();
        const FrameId list = FrameGetChild(credits, CREDITS_LIST_CHILD_LIST);
        const float   h    = FrameGetWindowRect(list).y1 - FrameGetWindowRect(list).y0;
        ASSERT_GT(h, 0);
        EXPECT_EQ(0, FrameGetWindowRect(list).y1) << "just below the control";

        Run(10000, 1000);
        EXPECT_EQ(160, FrameGetWindowRect(list).y1) << start;
        // The offset passes 400 + h at the first whole second after (400 + h) / 16.
        const unsigned last = (unsigned) ((400 + h) / CREDITS_ROLL_SPEED);
        Run((last - 10) * 1000, 1000);
        ASSERT_TRUE(FrameIsValid(credits)) << start;
        Step(1000);
        EXPECT_FALSE(FrameIsValid(credits)) << start;
    }
}

TEST_F(GmCtlCredits, TheRollingListLetsTheMouseThrough) {
    const FrameId credits = Control("R", CreditsListProc, 0, { 0, 0 }, { 300, 400 });
    EXPECT_EQ(0u, FrameLookup(credits)->mouse.m_flags);
    EXPECT_EQ(0u, FrameLookup(FrameGetChild(credits, CREDITS_LIST_CHILD_LIST))->mouse.m_flags);
    EXPECT_EQ(0u, FrameGetChild(credits, CREDITS_LIST_CHILD_CHAPTERS));
}

} // namespace
