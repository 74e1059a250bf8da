// The focus-releasing edit box: which notifications give the focus up under
// which class flags, and that the parent hears them all.

#include "client/ui/game/controls/gmctleditfocus.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frinput.h"

namespace {

using GmCtlEditFocus = UiFixture;

TEST_F(GmCtlEditFocus, EndingNotificationsReleaseTheFocusUnlessTheirFlagKeepsIt) {
    struct Case {
        uint32_t keepFlags;
        unsigned notifyId;
        bool     keepsFocus;
    };
    const Case cases[] = {
        { 0, CTL_EDIT_NOTIFY_ENTER, false },
        { 0, CTL_EDIT_NOTIFY_ESCAPE, false },
        { 0, CTL_EDIT_NOTIFY_TAB, false },
        { GM_CTL_EDIT_FOCUS_KEEP_ON_ESCAPE, CTL_EDIT_NOTIFY_ENTER, false },
        { GM_CTL_EDIT_FOCUS_KEEP_ON_ESCAPE, CTL_EDIT_NOTIFY_ESCAPE, true },
        { GM_CTL_EDIT_FOCUS_KEEP_ON_ESCAPE, CTL_EDIT_NOTIFY_TAB, false },
        { GM_CTL_EDIT_FOCUS_KEEP_ON_ENTER, CTL_EDIT_NOTIFY_ENTER, true },
        { GM_CTL_EDIT_FOCUS_KEEP_ON_TAB, CTL_EDIT_NOTIFY_TAB, true },
        { 0, CTL_EDIT_NOTIFY_CHANGED, true },
        { 0, CTL_EDIT_NOTIFY_FOCUS, true },
        { 0, CTL_EDIT_NOTIFY_BLUR, true },
        { 0, CTL_EDIT_NOTIFY_TAB + 1, true },
    };
    for (const Case & c : cases) {
        const FrameId edit = Control("E", GmCtlEditFocusProc, FRAME_STYLE_CLICK_FOCUS, { 10, 10 }, { 200, 24 });
        FrameSetSubclassFlags(edit, GmCtlEditFocusProc, c.keepFlags, 0);
        ASSERT_TRUE(FrameSetFocus(edit));
        Notes();
        FrameNotify(edit, c.notifyId, 0, nullptr);
        EXPECT_EQ(c.keepsFocus ? edit : 0u, FrameGetFocus()) << c.keepFlags << " " << c.notifyId;
        // Losing the focus, the edit box tells of it first.
        EXPECT_EQ((c.keepsFocus ? "" : "E 8, ") + ("E " + std::to_string(c.notifyId)), Notes())
            << "the parent still hears it";
        FrameDestroy(edit);
    }
}

TEST_F(GmCtlEditFocus, SkinsTheGamesEditBox) {
    const FrameId edit = Control("E", GmCtlEditFocusProc, 0, { 10, 10 }, { 200, 24 });
    EXPECT_TRUE(FrameHasClass(edit, UiCtlEditProc));
    EXPECT_TRUE(FrameHasClass(edit, CtlEditProc));
}

} // namespace
