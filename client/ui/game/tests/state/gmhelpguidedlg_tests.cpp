// The help guide window's search row: what the box holds decides the page
// asked for, through the same broadcast every web page takes.

#include "client/ui/game/gmhelpguide.h"

#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"

#include <string>

namespace {

constexpr unsigned ROW_HELP_GUIDE = 16;

class GmHelpGuideDlgTest : public GmWindowFixture {
protected:
    void TearDown () override {
        FrameDestroyChildren(m_view);
        GmWindowFixture::TearDown();
    }
    FrameId Open () {
        const FrameId window = GmFloatingDialogOpen(m_view, ROW_HELP_GUIDE);
        EXPECT_TRUE(window);
        return window;
    }
    static void Type (FrameId window, const std::wstring & text) {
        FrameSendMsg(FrameGetChild(window, HELP_GUIDE_CHILD_EDIT), CTL_EDIT_MSG_SET_TEXT, (void *) text.c_str(),
                     nullptr);
    }
};

TEST_F(GmHelpGuideDlgTest, SearchOpensTheSearchPageOrTheStartPageWhenEmpty) {
    const FrameId window = Open();
    const FrameId button = FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(TakeUrls(), (std::vector<std::string>{ Url(URL_ID_WIKI_SEARCH) }));

    Type(window, L"a b/c");
    FrameNotify(FrameGetChild(window, HELP_GUIDE_CHILD_EDIT), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);  // Enter clicks
    const std::vector<std::string> urls = TakeUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("=a+b%2Fc"), std::string::npos) << urls[0];
    EXPECT_NE(urls[0], Url(URL_ID_WIKI_SEARCH));
}

// A box far longer than an address gives a cut address, never an overrun.
TEST_F(GmHelpGuideDlgTest, LongSearchTextIsCutToTheAddressBuffer) {
    const FrameId window = Open();
    Type(window, std::wstring(400, L'/'));
    FrameSendMsg(FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    const std::vector<std::string> urls = TakeUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_LT(urls[0].size(), 256u);
    EXPECT_NE(urls[0].find("%2F"), std::string::npos) << urls[0];
}

} // namespace
