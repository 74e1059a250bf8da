// The page control: selecting pages, the hidden single tab, the shrinking
// tab row and what it tells its parent.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctlbtn.h"

namespace {

class CtlPage : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == CTL_PAGE_MSG_QUERY_METRICS && hdr.frameId == restyled) {
                *(CtlPageMetrics *) reply = { nullptr, FrameTestProc, 0, 1, 0, 20, 0 };
                *result = 0;
                return true;
            }
            return inner(hdr, msg, reply, result);
        };
    }

    FrameId Pages (uint32_t styles, MathVec2 size = { 300, 200 }) {
        return Control("C", CtlPageProc, styles, { 0, 0 }, size);
    }
    FrameId Add (FrameId ctl, FrameChildCode code) {
        const CtlPageItem item = { nullptr, 0, code, FrameTestProc, nullptr };
        log.NameNext("G" + std::to_string(code));
        FrameId page = CtlPageAddPage(ctl, item);
        log.Name(page, "G" + std::to_string(code));
        return page;
    }
    static int32_t Current (FrameId ctl) {
        int32_t code = -2;
        FrameSendMsg(ctl, CTL_PAGE_MSG_GET_CURRENT, nullptr, &code);
        return code;
    }

    FrameId restyled = 0;
};

TEST_F(CtlPage, TheFirstPageIsSelectedQuietlyAndTabsSelectWithANotice) {
    FrameId ctl = Pages(0);
    FrameId a   = Add(ctl, 0);
    EXPECT_EQ(0, Current(ctl));
    EXPECT_EQ("", Notes()) << "the first page comes without a notification";
    FrameId b = Add(ctl, 5);
    EXPECT_EQ(b, CtlPageGetPageFrame(ctl, 5));
    EXPECT_EQ(5, CtlPageGetPageCode(ctl, ~5));
    Step();
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_FALSE(FrameIsShown(b));
    EXPECT_EQ("0 0 300 180", Text(FrameGetWindowRect(a))) << "below one row of tabs 20 high";

    const MathRect tab = FrameGetWindowRect(FrameGetChild(ctl, ~5));
    Click({ (tab.x0 + tab.x1) / 2, (tab.y0 + tab.y1) / 2 });
    EXPECT_EQ("C 6 5", Notes());
    EXPECT_EQ(5, Current(ctl));
    EXPECT_FALSE(FrameIsShown(a));
    EXPECT_TRUE(FrameIsShown(b));
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(ctl, ~5)));
    EXPECT_FALSE(CtlBtnIsChecked(FrameGetChild(ctl, ~0)));
    Click({ (tab.x0 + tab.x1) / 2, (tab.y0 + tab.y1) / 2 });
    EXPECT_EQ("", Notes()) << "the current page again";

    FrameSendMsg(ctl, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(0, Current(ctl));
    EXPECT_EQ("", Notes());
    FrameSendMsg(ctl, CTL_PAGE_MSG_DISABLE_TAB, FrameMsgFromValue(5), nullptr);
    EXPECT_FALSE(CtlPageIsPageEnabled(ctl, 5));
    EXPECT_TRUE(CtlPageIsPageEnabled(ctl, 0));

    FrameNotify(b, 9, 3, nullptr);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(0u, notes[0].find("C 7 ")) << "a page's notice, forwarded";
    EXPECT_ASSERT(CtlPageGetPageFrame(ctl, ~5), "!IsBtnCode(pageCode)");
    EXPECT_ASSERT(CtlPageGetPageCode(ctl, 5), "IsBtnCode(btnCode)");
}

TEST_F(CtlPage, ASingleTabHidesUntilASecondPageComes) {
    FrameId ctl = Pages(CTL_PAGE_STYLE_HIDE_SINGLE_TAB);
    FrameId a   = Add(ctl, 1);
    Step();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(ctl, ~1)));
    EXPECT_EQ("0 0 300 200", Text(FrameGetWindowRect(a))) << "the whole height";
    EXPECT_EQ("0 0", Text(FrameMeasure(ctl, { 300, 200 }))) << "no tab row";
    Add(ctl, 2);
    Step();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(ctl, ~1)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(ctl, ~2)));
    EXPECT_EQ("0 0 300 180", Text(FrameGetWindowRect(a)));
}

TEST_F(CtlPage, TheWidestTabsShrinkFirst) {
    FrameId ctl = Pages(0, { 150, 100 });
    restyled    = ctl;
    FrameSubclass(ctl, FrameTestProcA, 0);
    const struct { FrameChildCode code; float width; } tabs[] = { { 0, 100 }, { 1, 60 }, { 2, 40 } };
    for (const auto & tab : tabs) {
        Add(ctl, tab.code);
        const FrameId id = FrameGetChild(ctl, ~tab.code);
        EXPECT_TRUE(FrameHasClass(id, FrameTestProc)) << "the metrics' tab procedure";
        EXPECT_NE(0u, FrameGetUserData(id));
        sizes[id] = { tab.width - 8, 12 };  // inside the button's insets of 4
        FrameSizeChanged(id);
    }
    Step();
    EXPECT_EQ("0 80 50 100", Text(FrameGetWindowRect(FrameGetChild(ctl, ~0))));
    EXPECT_EQ("51 80 101 100", Text(FrameGetWindowRect(FrameGetChild(ctl, ~1))));
    EXPECT_EQ("102 80 142 100", Text(FrameGetWindowRect(FrameGetChild(ctl, ~2))));
}

} // namespace
