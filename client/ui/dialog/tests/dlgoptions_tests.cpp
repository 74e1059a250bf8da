// The options window: its pages before play and in the game, the placement
// kept in its window preference, and the page it remembers, with the
// layout-page broadcast that shows or hides the placement controls.

#include "client/ui/dialog/tests/dlgopttest.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/frame/frinput.h"

namespace {

constexpr char     DLGOPTTEST_ARCHIVE[] = "dlgoptions.dat";
constexpr uint32_t DLGOPTTEST_PREGAME   = 0x1020;
constexpr uint32_t DLGOPTTEST_GAME      = 0x20;
constexpr uint32_t DLGOPTTEST_CUSTOMIZE = 0x2020;
constexpr uint32_t DLGOPTTEST_DIALOG    = 0x59;

class DlgOptions : public DlgOptFixture<DLGOPTTEST_ARCHIVE> {
protected:
    // The window as the root's options key opens it.
    FrameId Open (uint32_t styles) {
        FrameId id = 0;
        InText([&] {
            id = FrameCreate(parent, styles, DLG_OPTIONS_CHILD_BUILD, DlgOptionsProc, nullptr, L"Options");
            FrameSubclass(id, UiCtlDlgProc, DLGOPTTEST_DIALOG);
            FrameRectLayoutPass();
        });
        return id;
    }
    void Close (FrameId id) {
        InText([&] { FrameDestroy(id); });
        Broadcasts();
    }
    static FrameId Pages (FrameId window) { return FrameGetChild(window, DLG_OPTIONS_CHILD_PAGES); }
    static int32_t Current (FrameId window) {
        int32_t current = -1;
        FrameSendMsg(Pages(window), CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current;
    }
    // The player presses the page's tab.
    void Choose (FrameId window, FrameChildCode page) {
        InText([&] { FrameSendMsg(FrameGetChild(Pages(window), ~page), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    }
    std::string Placement (FrameId window) {
        MathVec2 pos, size, parentSize;
        FrameGetLayoutInfo(window, &pos, &size, &parentSize, nullptr);
        return Text(pos) + " " + Text(size);
    }
    static std::string Stored (unsigned pref) {
        PrefWindow window;
        PrefGetWindow(pref, &window);
        char text[96];
        snprintf(text, sizeof(text), "%u %g %g %g %g", window.flags, window.coords[0], window.coords[1],
                 window.coords[2], window.coords[3]);
        return text;
    }
};

TEST_F(DlgOptions, BeforePlayTheLastTwoPagesAreEmptyAndPlacementGoesTo70) {
    const FrameId window = Open(DLGOPTTEST_PREGAME);
    const FrameId pages  = Pages(window);
    for (FrameChildCode page = 0; page < DLG_OPTIONS_PAGES; ++page)
        EXPECT_EQ(CtlPageIsPageEnabled(pages, page), page < DLG_OPTIONS_PAGE_KEYS) << page;
    EXPECT_FALSE(FrameGetRelative(CtlPageGetPageFrame(pages, DLG_OPTIONS_PAGE_KEYS), FRAME_REL_CHILD_FIRST, 0));
    EXPECT_TRUE(FrameGetChild(window, DLG_OPTIONS_CHILD_BUILD));

    const std::string game = Stored(DLG_OPTIONS_PREF_WINDOW_GAME);
    InText([&] {
        FrameSetRect(window, { 100, 50 }, { 300, 200 });
        FrameRectLayoutPass();
    });
    System(window, FRAME_MSG_MOVE_END, nullptr);
    EXPECT_EQ(Stored(DLG_OPTIONS_PREF_WINDOW_PREGAME), "12 100 230 400 430");
    EXPECT_EQ(Stored(DLG_OPTIONS_PREF_WINDOW_GAME), game);
    Close(window);

    const FrameId inGame = Open(DLGOPTTEST_GAME);
    for (FrameChildCode page = 0; page < DLG_OPTIONS_PAGES; ++page)
        EXPECT_TRUE(CtlPageIsPageEnabled(Pages(inGame), page)) << page;
    InText([&] {
        FrameSetRect(inGame, { 20, 10 }, { 300, 200 });
        FrameRectLayoutPass();
    });
    System(inGame, FRAME_MSG_RESIZE_END, nullptr);
    EXPECT_EQ(Stored(DLG_OPTIONS_PREF_WINDOW_GAME), "12 20 270 320 470");
}

TEST_F(DlgOptions, AStoredPlacementCountsOnlyWithFlags12Or13) {
    const struct {
        uint32_t flags;
        bool     placed;
    } cases[] = { { 12, true }, { 13, true }, { 14, false }, { 4, false }, { 0x1c, false } };
    InText([] { PrefResetWindow(DLG_OPTIONS_PREF_WINDOW_GAME); });
    const FrameId first    = Open(DLGOPTTEST_GAME);
    const std::string byDefault = Placement(first);
    Close(first);
    for (const auto & c : cases) {
        InText([&] { PrefSetWindow(DLG_OPTIONS_PREF_WINDOW_GAME, { c.flags, { 100, 230, 400, 430 } }); });
        const FrameId window = Open(DLGOPTTEST_GAME);
        EXPECT_EQ(Placement(window), c.placed ? "100 50 300 200" : byDefault) << c.flags;
        Close(window);
    }
}

TEST_F(DlgOptions, ThePageChosenLastOpensNextButNotFromTheCustomizeCommand) {
    const FrameId window = Open(DLGOPTTEST_GAME);
    Broadcasts();
    Choose(window, DLG_OPTIONS_PAGE_SOUND);
    EXPECT_EQ(Broadcasts(), "show 0");
    EXPECT_EQ(DlgOptionsGetRememberedPage(), DLG_OPTIONS_PAGE_SOUND);
    Close(window);

    const FrameId customize = Open(DLGOPTTEST_CUSTOMIZE);
    EXPECT_EQ(Current(customize), DLG_OPTIONS_PAGE_CUSTOMIZE);
    EXPECT_EQ(Broadcasts(), "show 1");
    Choose(customize, DLG_OPTIONS_PAGE_GENERAL);
    EXPECT_EQ(Broadcasts(), "show 0");
    EXPECT_EQ(DlgOptionsGetRememberedPage(), DLG_OPTIONS_PAGE_SOUND);
    Close(customize);

    const FrameId again = Open(DLGOPTTEST_GAME);
    EXPECT_EQ(Current(again), DLG_OPTIONS_PAGE_SOUND);
    EXPECT_EQ(Broadcasts(), "show 0");
    Choose(again, DLG_OPTIONS_PAGE_CUSTOMIZE);
    EXPECT_EQ(Broadcasts(), "show 1");
    Close(again);

    // The layout page remembered: the placement controls show at once in
    // the game; before play that page is disabled and nothing is said.
    const FrameId remembered = Open(DLGOPTTEST_GAME);
    EXPECT_EQ(Current(remembered), DLG_OPTIONS_PAGE_CUSTOMIZE);
    EXPECT_EQ(Broadcasts(), "show 1");
    Close(remembered);
    const FrameId pregame = Open(DLGOPTTEST_PREGAME);
    EXPECT_EQ(Current(pregame), DLG_OPTIONS_PAGE_GENERAL);
    EXPECT_EQ(Broadcasts(), "");
    Choose(pregame, DLG_OPTIONS_PAGE_GENERAL);
    Close(pregame);
}

} // namespace
