// The scroll view: when its bars appear, where the page sits, scrolling by
// the wheel and the bars, and what it passes to the page.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlview.h"
#include "engine/controls/ctlscroll.h"

namespace {

class CtlView : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId >= FRAME_MSG_EX && hdr.frameId == page)
                passed.push_back(hdr.msgId);
            return inner(hdr, msg, reply, result);
        };
    }

    // A view 200 x 100 at (100, 100) showing a page of the size.
    FrameId View (uint32_t styles, MathVec2 pageSize) {
        CtlViewFrame frame = { 0, FrameTestProc, nullptr };
        log.NameNext("G");
        FrameId view = Control("V", CtlViewProc, styles, { 100, 100 }, { 200, 100 }, &frame);
        page         = CtlViewGetPage(view);
        log.Name(page, "G");
        Resize(pageSize);
        return view;
    }
    void Resize (MathVec2 pageSize) {
        sizes[page] = pageSize;
        FrameSizeChanged(page);
        Step();
    }
    static std::string Data (const CtlViewScrollData & data) {
        return std::to_string(data.pageSize) + " " + std::to_string(data.rangeMin) + "-" + std::to_string(data.rangeMax)
             + " @" + std::to_string(data.position);
    }
    // The page's window rect relative to the view's corner.
    std::string PageRect (FrameId view) {
        const MathRect p = FrameGetWindowRect(page), v = FrameGetWindowRect(view);
        return Text(MathRect{ p.x0 - v.x0, p.y0 - v.y0, p.x1 - v.x0, p.y1 - v.y0 });
    }

    std::vector<unsigned> passed;
    FrameId               page = 0;
};

constexpr uint32_t CTLVIEWTEST_BOTH = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM;

TEST_F(CtlView, BarsAppearOnlyWhenThePageDoesNotFit) {
    const struct { uint32_t styles; MathVec2 page; const char * horz; const char * vert; const char * why; } cases[] = {
        { CTLVIEWTEST_BOTH, { 150, 100 }, "0 0-0 @0", "0 0-0 @0", "fits" },
        { CTLVIEWTEST_BOTH, { 150, 100.1f }, "0 0-0 @0", "0 0-0 @0", "within 0.1" },
        { CTLVIEWTEST_BOTH | CTL_VIEW_STYLE_ALWAYS_SCROLL, { 150, 100 }, "184 0-150 @0", "84 0-100 @0", "always" },
        { CTLVIEWTEST_BOTH, { 180, 150 }, "0 0-0 @0", "100 0-150 @0", "184 left beside the bar" },
        { CTLVIEWTEST_BOTH, { 190, 150 }, "184 0-190 @0", "84 0-150 @0", "wider than 184: a second bar" },
        { CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 190, 150 }, "0 0-0 @0", "100 0-150 @0", "no horizontal scrolling" },
    };
    for (const auto & c : cases) {
        FrameId view = View(c.styles, c.page);
        EXPECT_EQ(c.horz, Data(CtlViewGetHorzScroll(view))) << c.why;
        EXPECT_EQ(c.vert, Data(CtlViewGetVertScroll(view))) << c.why;
        FrameDestroy(view);
        Step();
    }
}

TEST_F(CtlView, ThePageHangsFromTheTopAndScrollsByTheClipOffset) {
    FrameId view = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 150, 300 });
    EXPECT_EQ("0 -200 150 100", PageRect(view)) << "its top at the viewport's top";
    const FrameId clip = FrameGetChild(view, CTL_VIEW_CHILD_CLIP);
    const MathRect c = FrameGetWindowRect(clip), v = FrameGetWindowRect(view);
    EXPECT_EQ("0 0 184 100", Text(MathRect{ c.x0 - v.x0, c.y0 - v.y0, c.x1 - v.x0, c.y1 - v.y0 }));

    MoveTo({ 150, 150 });
    Mouse(EVENT_MOUSE_WHEEL, (unsigned) -1, { 150, 150 }, 0);
    Run(500);
    EXPECT_EQ(32, CtlViewGetVertScroll(view).position) << "one notch down";
    EXPECT_EQ("0 -168 150 132", PageRect(view)) << "the page moved up by 32";
    CtlViewSetScrollStep(view, 10);
    Mouse(EVENT_MOUSE_WHEEL, 1, { 150, 150 }, 0);
    Run(500);
    EXPECT_NEAR(22, CtlViewGetVertScroll(view).position, 1) << "one notch up by the new step, eased by the bar";

    CtlViewSetVertPos(view, 150);
    Step();
    EXPECT_EQ("0 -50 150 250", PageRect(view));

    FrameId right = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_ALIGN_RIGHT | CTL_VIEW_STYLE_ALIGN_BOTTOM,
                         { 150, 50 });
    const MathRect p = FrameGetWindowRect(page), rv = FrameGetWindowRect(right);
    EXPECT_EQ("50 0 200 50", Text(MathRect{ p.x0 - rv.x0, p.y0 - rv.y0, p.x1 - rv.x0, p.y1 - rv.y0 }))
        << "a narrower, lower page at the right and the bottom";
}

TEST_F(CtlView, WithTheShowFlagOffTheBarsExistHiddenAndTheWheelDoesNothing) {
    FrameId view = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 150, 300 });
    CtlViewSetOption(view, false);
    Step();
    const FrameId bar = FrameGetChild(view, CTL_VIEW_CHILD_VERT);
    ASSERT_NE(0u, bar);
    EXPECT_FALSE(FrameIsShown(bar));
    Mouse(EVENT_MOUSE_WHEEL, (unsigned) -1, { 150, 150 }, 0);
    Run(500);
    EXPECT_EQ(0, CtlViewGetVertScroll(view).position);

    FrameId fits = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 150, 50 });
    FrameSetRect(fits, { 100, 300 }, { 200, 100 });
    Step();
    Only({ FRAME_MSG_MOUSE_WHEEL });
    Mouse(EVENT_MOUSE_WHEEL, 1, { 150, 350 }, 0);
    EXPECT_EQ("", Take()) << "a view without a bar takes no wheel input";
}

TEST_F(CtlView, APageSizeChangeIsNotifiedWithTheOldAndNewScrollData) {
    View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 150, 300 });
    std::string change;
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId != CTL_VIEW_NOTIFY_PAGE_SIZE)
            return;
        const CtlViewPageSize & size = *(const CtlViewPageSize *) note.value;
        change = Text(size.oldSize) + " " + Data(size.oldVert) + " / " + Text(size.newSize) + " " + Data(size.newVert);
    };
    Resize({ 150, 400 });
    EXPECT_EQ("150 300 100 0-300 @0 / 150 400 100 0-400 @0", change);
}

TEST_F(CtlView, OtherControlMessagesAndPageNotificationsPassThrough) {
    FrameId view = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, { 150, 300 });
    FrameSendMsg(view, FRAME_MSG_EX + 3, nullptr, nullptr);
    FrameSendMsg(view, CTL_VIEW_MSG_LAST - 1, nullptr, nullptr);
    CtlViewSetScrollStep(view, 5);
    ASSERT_EQ(2u, passed.size());
    EXPECT_EQ(FRAME_MSG_EX + 3, passed[0]);
    EXPECT_EQ(CTL_VIEW_MSG_LAST - 1, passed[1]);

    Notes();
    FrameNotify(page, 9, 4, nullptr);
    EXPECT_EQ("V 9 4", Notes());
    EXPECT_ASSERT(CtlViewShowHeader(view, true), "headerId");
    EXPECT_ASSERT(FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, nullptr), "pageId");
}

} // namespace
