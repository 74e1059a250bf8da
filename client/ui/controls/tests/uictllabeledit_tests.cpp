// The labelled edit box stands for its edit box: edit messages reach the
// box, the box's notifications leave as the window's own, enabling reaches
// the box.

#include "client/ui/controls/uictllook.h"

#include "client/ui/controls/tests/uictltexttest.h"
#include "engine/controls/ctledit.h"
#include "engine/text/text.h"

namespace {

class UiCtlLabelEdit : public UiCtlTextFixture {
protected:
    FrameId Make () {
        FrameId window = 0;
        InText([&] {
            const UiCtlLabelEditParam param = { 0, TextEncode(42) };
            window = Control("W", UiCtlLabelEditProc, 0, { 10, 10 }, { 300, 30 }, &param);
        });
        return window;
    }
};

TEST_F(UiCtlLabelEdit, TheEditBoxNotificationsLeaveAsTheWindowsOwnWithTheirValues) {
    const FrameId window = Make();
    const FrameId edit   = FrameGetChild(window, UI_CTL_LABEL_EDIT_CHILD_EDIT);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(FrameHasClass(edit, UiCtlEditProc));
    Notes();
    std::string expected;
    for (unsigned id = CTL_EDIT_NOTIFY_CHANGED; id <= CTL_EDIT_NOTIFY_TAB; ++id) {
        FrameNotify(edit, id, id * 10, nullptr);
        expected += (expected.empty() ? "W " : ", W ") + std::to_string(id) + " " + std::to_string(id * 10);
    }
    EXPECT_EQ(expected, Notes());
}

TEST_F(UiCtlLabelEdit, EditMessagesAndEnablingReachTheEditBox) {
    const FrameId window = Make();
    const FrameId edit   = FrameGetChild(window, UI_CTL_LABEL_EDIT_CHILD_EDIT);
    ASSERT_TRUE(edit);
    FrameSendMsg(window, CTL_EDIT_MSG_SET_TEXT, (void *) L"abc", nullptr);
    uint32_t length = 0;
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    EXPECT_EQ(3u, length);
    FrameSendMsg(window, CTL_EDIT_MSG_SET_READ_ONLY, FrameMsgFromValue(1), nullptr);
    EXPECT_TRUE(CtlEditIsReadOnly(edit));

    FrameEnable(window, false);
    EXPECT_FALSE(FrameIsEnabled(edit));
    FrameEnable(window, true);
    EXPECT_TRUE(FrameIsEnabled(edit));
}

} // namespace
