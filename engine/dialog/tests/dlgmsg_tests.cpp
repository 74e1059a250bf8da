// The message box: its buttons by style and the keys that answer through
// them, the check box, the assertions on the check messages, its measured
// size, the icon without a list and answers from anchors of its text.

#include "engine/controls/tests/ctltest.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/text/text.h"
#include "base/rtl/prop.h"

#include <filesystem>

namespace {

constexpr unsigned DLGMSGTEST_ESCAPE = 9;
constexpr unsigned DLGMSGTEST_ENTER  = 20;
constexpr unsigned DLGMSGTEST_SPACE  = 21;

class DlgMsg : public CtlTextFixture {
protected:
    FrameId Box (uint32_t styles, const wchar_t coded[] = nullptr) {
        FrameId box = Control("B", DlgMsgProc, styles, { 100, 100 }, { 400, 200 }, coded);
        Run(20);
        return box;
    }
    // The buttons' codes from the right edge leftwards.
    static std::string RightToLeft (FrameId box) {
        std::vector<std::pair<float, int>> found;
        for (FrameChildCode code : { 2, 4, 5, 6 }) {
            if (FrameId button = FrameGetChild(box, code))
                found.push_back({ -FrameGetWindowRect(button).x1, (int) code });
        }
        std::sort(found.begin(), found.end());
        std::string codes;
        for (const auto & [x, code] : found)
            codes += std::to_string(code);
        return codes;
    }
};

TEST_F(DlgMsg, ButtonsByStyleAndTheKeysThatAnswer) {
    const struct { uint32_t styles; const char * buttons; } cases[] = {
        { 0, "2" },
        { DLG_MSG_STYLE_BTN5, "5" },
        { DLG_MSG_STYLE_BTN5 | DLG_MSG_STYLE_EXTRA_CANCEL, "25" },
        { DLG_MSG_STYLE_BTN6 | DLG_MSG_STYLE_BTN4, "46" },
        { DLG_MSG_STYLE_BTN6 | DLG_MSG_STYLE_BTN4 | DLG_MSG_STYLE_EXTRA_CANCEL, "246" },
    };
    for (const auto & c : cases) {
        FrameId box = Box(c.styles | DLG_MSG_STYLE_KEEP_OPEN);
        EXPECT_EQ(RightToLeft(box), c.buttons) << c.styles;
        FrameDestroy(box);
    }

    // One button answers every key, and the box closes after each answer.
    for (unsigned key : { DLGMSGTEST_ENTER, DLGMSGTEST_SPACE, DLGMSGTEST_ESCAPE }) {
        FrameId box = Box(0);
        Notes();
        Press(key);
        EXPECT_EQ(Notes(), "B 7") << key;
        EXPECT_FALSE(FrameIsValid(box)) << key;
    }
    FrameId box = Box(DLG_MSG_STYLE_BTN6 | DLG_MSG_STYLE_BTN4 | DLG_MSG_STYLE_EXTRA_CANCEL | DLG_MSG_STYLE_KEEP_OPEN);
    Notes();
    Press(DLGMSGTEST_ESCAPE);
    Press(DLGMSGTEST_ENTER);
    Press('x');
    EXPECT_EQ(Notes(), "B 7, B 11");
    EXPECT_TRUE(FrameIsValid(box));
}

TEST_F(DlgMsg, TheCheckBoxNotifiesAndKeepsTheBoxOpen) {
    FrameId box = Box(DLG_MSG_STYLE_BTN_CHECK);
    FrameId check = FrameGetChild(box, DLG_MSG_CHILD_CHECK);
    ASSERT_TRUE(check);
    Notes();
    FrameSendMsg(check, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(Notes(), "B 8 1");
    EXPECT_TRUE(FrameIsValid(box));
    uint32_t checked = 0;
    FrameSendMsg(box, DLG_MSG_IS_CHECKED, nullptr, &checked);
    EXPECT_EQ(checked, 1u);
    FrameSendMsg(box, DLG_MSG_SET_CHECKED, (void *) 0, nullptr);
    FrameSendMsg(box, DLG_MSG_IS_CHECKED, nullptr, &checked);
    EXPECT_EQ(checked, 0u);

    FrameId plain = Box(DLG_MSG_STYLE_KEEP_OPEN);
    EXPECT_ASSERT(FrameSendMsg(plain, DLG_MSG_IS_CHECKED, nullptr, &checked),
                  "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
    EXPECT_ASSERT(FrameSendMsg(plain, DLG_MSG_SET_CHECKED, (void *) 1, nullptr),
                  "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
}

TEST_F(DlgMsg, SizeIconAndAnchorAnswers) {
    // The text waits for a string no file holds; the test hands its page the decoded markup.
    FrameId box = 0;
    InText([&] {
        const std::wstring coded = TextEncode(0);
        box = Control("B", DlgMsgProc, DLG_MSG_STYLE_ICON_0, { 100, 100 }, { 400, 200 }, coded.c_str());
    });
    FrameId page = CtlViewGetPage(FrameGetChild(box, DLG_MSG_CHILD_TEXT));
    FrameMsgTextDecoded decoded = { 0, L"Hi <a=5>here</a>" };
    FrameMsgSend(FrameLookup(page), FRAME_MSG_TEXT_DECODED, &decoded, nullptr);
    Run(20);
    const MathVec2 size = FrameMeasure(box, { 800, 600 });
    EXPECT_GE(size.x, 330);
    EXPECT_GE(size.y, 130);

    // No image list: an icon control with nothing to show.
    FrameId icon = FrameGetChild(box, DLG_MSG_CHILD_ICON);
    ASSERT_TRUE(icon);
    EXPECT_EQ(Layer(icon, 5).Count(), 0u);

    FrameId link = FrameGetChild(page, 2);
    ASSERT_TRUE(link);
    Notes();
    // The answer destroys the box, whose text is still waiting.
    InText([&] { FrameSendMsg(link, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr); });
    EXPECT_EQ(Notes(), "B 6 5");
    EXPECT_FALSE(FrameIsValid(box));
}

} // namespace
