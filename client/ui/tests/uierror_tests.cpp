// The message and error boxes: which box and style each code opens, the text
// with its shown code, and how the inner dialog's answers reach the parent.

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/uierror.h"
#include "client/ui/account/actedit.h"
#include "client/ui/uiurl.h"
#include "base/services/url.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "base/rtl/array.h"

namespace {

constexpr unsigned UIERRTEST_ENTER  = 20;
constexpr unsigned UIERRTEST_ESCAPE = 9;

constexpr char UIERRTEST_ARCHIVE[] = "ui_error_box_";

// The boxes read the preferences.
class UiErrorBox : public UiPrefTest<UIERRTEST_ARCHIVE, UiTextFixture> {
protected:
    FrameId Show (const std::string & name, unsigned code, const std::wstring & text) {
        log.NameNext(name);
        FrameId box = 0;
        InText([&] { box = UiErrorBoxShow(parent, 5, text.c_str(), code); });
        log.Name(box, name);
        Run(20);
        return box;
    }
    static FrameId Inner (FrameId box) { return FrameGetChild(box, 0); }
    // The coded text that the box's message dialog shows.
    static std::wstring Message (FrameId box) {
        TArray<wchar_t> text;
        CtlTextMlGetText(CtlViewGetPage(FrameGetChild(Inner(box), DLG_MSG_CHILD_TEXT)), &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    std::wstring Encode (unsigned id, TextParams params) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(id, params); });
        return coded;
    }
};

TEST_F(UiErrorBox, TheCodeChoosesTheBoxAndItsStyle) {
    const std::wstring text = Encode(1257, {});
    const struct { unsigned code; FrameProc proc; uint32_t styles; } cases[] = {
        { 7, UiMsgBoxProc, UI_ERROR_BOX_STYLE },
        { 227, UiMsgBoxProc, UI_ERROR_BOX_STYLE_227 },
        { 104, UiYesNoBoxProc, UI_ERROR_BOX_STYLE },
        { 14, UiReloginBoxProc, UI_RELOGIN_BOX_STYLE },
    };
    for (const auto & c : cases) {
        FrameId box = Show("B", c.code, text);
        EXPECT_TRUE(FrameHasClass(box, c.proc)) << c.code;
        EXPECT_EQ(FrameTestStyles(box, 0xFFFF), c.styles) << c.code;
        EXPECT_EQ(FrameGetChildCode(box), 5) << c.code;
        ASSERT_TRUE(Inner(box)) << c.code;
        EXPECT_EQ(FrameHasClass(Inner(box), ActDlgAuthProc), c.code == 14) << c.code;
        InText([&] { FrameDestroy(box); });
    }
}

TEST_F(UiErrorBox, TheShownCodeHasThreeDigitsAtLeast) {
    const std::wstring text = Encode(1257, {});
    EXPECT_EQ(Message(Show("B", 7, text)), Encode(1240, { { 10, text.c_str() }, { 8, L"007" } }));
    EXPECT_EQ(Message(Show("C", 1751049, text)), Encode(1240, { { 10, text.c_str() }, { 8, L"1751049" } }));
    // The yes/no box shows the text alone.
    EXPECT_EQ(Message(Show("D", 104, text)), text);
}

TEST_F(UiErrorBox, AnswersReachTheParentAndTheBoxGoes) {
    const std::wstring text = Encode(1246, {});
    // The message box: its one button is notify 10 of the dialog.
    FrameId box = Show("B", 7, text);
    Notes();
    Press(UIERRTEST_ENTER);
    EXPECT_EQ(Notes(), "B 6");
    EXPECT_FALSE(FrameIsValid(box));

    // Yes/no: 10 -> 7, 7 -> 6.
    box = Show("Y", 104, text);
    Press(UIERRTEST_ENTER);
    EXPECT_EQ(Notes(), "Y 7");
    EXPECT_FALSE(FrameIsValid(box));
    box = Show("N", 104, text);
    Press(UIERRTEST_ESCAPE);
    EXPECT_EQ(Notes(), "N 6");
    EXPECT_FALSE(FrameIsValid(box));

    // The re-login dialog's success is the box's other answer.
    for (unsigned answer : { 6u, 7u }) {
        box = Show("R", 14, text);
        InText([&] { FrameNotify(Inner(box), answer, 0, nullptr); });
        EXPECT_EQ(Notes(), answer == 6 ? "R 7" : "R 6");
        EXPECT_FALSE(FrameIsValid(box));
    }
}

TEST_F(UiErrorBox, AParentThatDestroysTheBoxOnTheAnswer) {
    FrameId box = Show("B", 7, Encode(1257, {}));
    onNote = [&](const FrameNotifyMsg & note) { FrameDestroy(note.childId); };
    Press(UIERRTEST_ENTER);
    EXPECT_EQ(Notes(), "B 6");
    EXPECT_FALSE(FrameIsValid(box));
}

TEST_F(UiErrorBox, LinksInTheTextOpenTheirPages) {
    std::vector<std::string> opened;
    FrameRegisterMsg(parent, UI_MSG_OPEN_URL);
    auto inner  = log.handler;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId == UI_MSG_OPEN_URL)
            opened.push_back(((const UiMsgOpenUrl *) msg)->url);
        return inner(hdr, msg, reply, result);
    };
    UrlSetLanguage(0);
    FrameId box = Show("B", 7, Encode(1257, {}));
    const unsigned pages[] = { 17, 8, 37, 13, 14, 16, 18, 11, 12 };
    std::vector<std::string> expected;
    for (unsigned link = 0; link <= 10; ++link) {
        InText([&] { FrameNotify(Inner(box), DLG_MSG_NOTIFY_ANCHOR, link, nullptr); });
        if (link >= 1 && link <= 9) {
            char url[256];
            UrlBuildNoPage(pages[link - 1], sizeof(url), url);
            expected.push_back(url);
        }
    }
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(FrameIsValid(box));
    log.handler = inner;
}

TEST_F(UiErrorBox, MsgBoxStylesChooseTheInnerDialog) {
    const std::wstring text = Encode(3, {});
    const struct { unsigned variant, option; uint32_t box, inner; } cases[] = {
        { 0, 0, 0xa0, 0x188000 },
        { 1, 0, 0x10a0, 0x108000 },
        { 0, 1, 0x20a0, 0x588000 },
        { 1, 1, 0x30a0, 0x508000 },
    };
    for (const auto & c : cases) {
        FrameId box = 0;
        InText([&] { box = UiMsgBoxCreate(parent, 2, text.c_str(), c.variant, c.option); });
        EXPECT_EQ(FrameTestStyles(box, 0xFFFFFF), c.box);
        EXPECT_EQ(FrameTestStyles(Inner(box), 0x7FF000), c.inner);
        EXPECT_EQ(Message(box), text);
        InText([&] { FrameDestroy(box); });
    }
}

TEST_F(UiErrorBox, TypedBoxesNameTheirString) {
    const struct { unsigned code, text; } cases[] = { { 25, 1273 }, { 29, 1274 }, { 31, 1275 } };
    for (const auto & c : cases) {
        FrameId box = 0;
        InText([&] { box = UiErrorBoxCreateTyped(parent, 3, c.code, L"Someone"); });
        EXPECT_EQ(FrameTestStyles(box, 0xFFFF), UI_ERROR_BOX_STYLE_TYPED);
        char digits[8];
        snprintf(digits, sizeof(digits), "%03u", c.code);
        const std::wstring shown(digits, digits + strlen(digits));
        const std::wstring named = Encode(c.text, { { 7, L"Someone" } });
        EXPECT_EQ(Message(box), Encode(1240, { { 10, named.c_str() }, { 8, shown.c_str() } }));
        InText([&] { FrameDestroy(box); });
    }
    FrameId box = 0;
    InText([&] { box = UiErrorBoxCreateTyped(parent, 3, 104, L"x"); });
    EXPECT_TRUE(FrameHasClass(box, UiYesNoBoxProc));
}

} // namespace
