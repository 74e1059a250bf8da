// Account editing as a child of a test parent: the start state by account
// type, the type buttons that lead to the account web page, the requests
// that are sent only with what a page answered, and their results.

#include "client/ui/account/tests/acttest.h"
#include "client/ui/account/actedit.h"
#include "client/ui/account/actedcontent.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class ActEdit : public ActFixture {
protected:
    void Open (uint32_t styles = 0) {
        InText([&] { frame = Control("E", ActEditProc, styles, { 0, 0 }, { 1024, 768 }); });
        Run(20);
        Calls();
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(frame, code); }
    bool    Shown (FrameChildCode code) const { return Child(code) && FrameIsShown(Child(code)); }
    bool    Usable (FrameChildCode code) const { return Shown(code) && FrameIsEnabled(Child(code)); }
    void    Click (FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    std::wstring Title () {
        std::wstring title;
        InText([&] {
            TArray<wchar_t> text;
            CtlTextGetCodedText(Child(ACT_EDIT_CHILD_TITLE), &text);
            title = text.Count() ? text.Ptr() : L"";
        });
        return title;
    }
    std::wstring Text (unsigned id) {
        std::wstring coded;
        InText([&] { coded = TextEncode(id); });
        return coded;
    }
    template <class RESULT>
    void Result (unsigned code, const RESULT & result) {
        Post(code, &result, sizeof(result));
    }

    FrameId frame = 0;
};

TEST_F(ActEdit, TheAccountTypeChoosesTheFirstPage) {
    const struct {
        uint32_t       styles;
        int32_t        type;
        unsigned       title;
        FrameChildCode shown;
        bool           nameButton;
    } cases[] = {
        { ACT_EDIT_STYLE_RESET, 4, 339, ACT_EDIT_CHILD_PASSWORD_RESET, false },
        { 0, 4, 150, ACT_EDIT_CHILD_TYPE_PASSWORD, false },
        { 0, 13, 150, ACT_EDIT_CHILD_TYPE_PASSWORD, false },
        { 0, 8, 153, ACT_EDIT_CHILD_TYPE_PASSWORD, false },
        { 0, 9, 151, ACT_EDIT_CHILD_TYPE_ADDRESS, false },
        { 0, 10, 47370, ACT_EDIT_CHILD_CONTENT, false },
        { 0, 12, 47370, ACT_EDIT_CHILD_CONTENT, false },
        { 0, 0, 149, ACT_EDIT_CHILD_TYPE_NAME, true },
    };
    for (const auto & c : cases) {
        GameStateAccount().accountType = c.type;
        Open(c.styles);
        EXPECT_EQ(Title(), Text(c.title)) << c.type;
        EXPECT_TRUE(Shown(c.shown)) << c.type;
        EXPECT_EQ(Shown(ACT_EDIT_CHILD_TYPE_NAME), c.nameButton) << c.type;
        // No way back from a first page, and none forward before a choice.
        EXPECT_FALSE(Shown(ACT_EDIT_CHILD_PREV)) << c.type;
        EXPECT_FALSE(Usable(ACT_EDIT_CHILD_NEXT)) << c.type;
        InText([&] { FrameDestroy(frame); });
    }
}

TEST_F(ActEdit, ATypeChoiceLeadsToTheAccountWebPageAndStays) {
    const struct {
        int32_t        type;
        FrameChildCode button;
    } cases[] = {
        { 0, ACT_EDIT_CHILD_TYPE_NAME },
        { 0, ACT_EDIT_CHILD_TYPE_PASSWORD },
        { 9, ACT_EDIT_CHILD_TYPE_ADDRESS },
        { 8, ACT_EDIT_CHILD_TYPE_PASSWORD },
    };
    for (const auto & c : cases) {
        GameStateAccount().accountType = c.type;
        Open();
        const std::wstring title = Title();
        Click(c.button);
        ASSERT_TRUE(Usable(ACT_EDIT_CHILD_NEXT)) << c.type;
        opened.clear();
        Click(ACT_EDIT_CHILD_NEXT);
        Click(ACT_EDIT_CHILD_NEXT);
        EXPECT_EQ(opened, Strings({ Url(17), Url(17) })) << c.type;
        EXPECT_EQ(Title(), title) << c.type;
        EXPECT_TRUE(Shown(c.button)) << c.type;
        InText([&] { FrameDestroy(frame); });
    }
    opened.clear();
    Open();
    Send(Child(ACT_EDIT_CHILD_EXPLAIN), CTL_TEXTML_NOTIFY_ANCHOR, 1);
    EXPECT_EQ(opened, Strings({ Url(34) }));
}

TEST_F(ActEdit, ThePasswordResetSendsNothingWithoutAnAddress) {
    Open(ACT_EDIT_STYLE_RESET);
    // Its page answers nothing: no request leaves with an empty address.
    Click(ACT_EDIT_CHILD_RESET);
    EXPECT_EQ(Calls(), Strings());
    EXPECT_FALSE(Child(ACT_EDIT_CHILD_WAIT_RESET));
    EXPECT_TRUE(FrameIsEnabled(Child(ACT_EDIT_CHILD_PASSWORD_RESET)));
}

TEST_F(ActEdit, ResultsOpenTheirBoxes) {
    struct Reset {
        int32_t error;
        wchar_t email[64];
    };
    GcChangeEmailResult changed = { 0, L"user", L"new@example.com" };
    const struct {
        unsigned       code;
        int32_t        error;
        FrameChildCode box;
    } cases[] = {
        { NET_EVENT_EMAIL_CHANGED, 0, ACT_EDIT_CHILD_BOX },
        { NET_EVENT_EMAIL_CHANGED, 3, ACT_EDIT_CHILD_ERROR },
        { NET_EVENT_EMAIL_CHANGED, 1, 0 },
        { NET_EVENT_PASSWORD_RESET, 0, ACT_EDIT_CHILD_BOX },
        { NET_EVENT_PASSWORD_RESET, 5, ACT_EDIT_CHILD_ERROR },
        { NET_EVENT_PASSWORD_CHANGED, 0, ACT_EDIT_CHILD_BOX },
        { NET_EVENT_PASSWORD_CHANGED, 9, ACT_EDIT_CHILD_ERROR },
    };
    for (const auto & c : cases) {
        Open();
        InText([&] { FrameRegisterMsg(frame, FRAME_MSG_POSTED_EVENT); });
        if (c.code == NET_EVENT_EMAIL_CHANGED) {
            changed.error = c.error;
            Result(c.code, changed);
        }
        else {
            const Reset reset = { c.error, L"user@example.com" };
            Result(c.code, reset);
        }
        for (FrameChildCode box : { ACT_EDIT_CHILD_BOX, ACT_EDIT_CHILD_ERROR })
            EXPECT_EQ(Child(box) != 0, box == c.box) << c.code << " " << c.error;
        if (c.box == ACT_EDIT_CHILD_ERROR) {
            Send(Child(c.box), UI_BOX_NOTIFY_ACCEPT);
            EXPECT_FALSE(Child(c.box));
        }
        if (c.box == ACT_EDIT_CHILD_BOX) {
            Notes();
            Send(Child(c.box), UI_BOX_NOTIFY_ACCEPT);
            EXPECT_EQ(Notes(), "E 6");
        }
        InText([&] { FrameDestroy(frame); });
    }
}

TEST_F(ActEdit, AnUnknownAddressOnResetLeadsToTheWebPage) {
    Open(ACT_EDIT_STYLE_RESET);
    InText([&] { FrameRegisterMsg(frame, FRAME_MSG_POSTED_EVENT); });
    struct {
        int32_t error;
        wchar_t email[64];
    } reset = { 84, L"" };
    Result(NET_EVENT_PASSWORD_RESET, reset);
    EXPECT_EQ(opened, Strings({ Url(17) }));
    EXPECT_TRUE(Shown(ACT_EDIT_CHILD_NEXT));
    EXPECT_FALSE(Shown(ACT_EDIT_CHILD_RESET));
    EXPECT_FALSE(Child(ACT_EDIT_CHILD_ERROR));
}

TEST_F(ActEdit, TheContentPageAsksForTheStoreAndWaitsCancelByKind) {
    GameStateAccount().accountType = 0;
    Open();
    GameStateAccount().accountType = 10;
    Open();
    Notes();
    Send(FrameGetChild(Child(ACT_EDIT_CHILD_CONTENT), ACT_CONTENT_CHILD_TEXT_BILLING), CTL_TEXTML_NOTIFY_ANCHOR, 1);
    EXPECT_EQ(opened, Strings({ Url(31) }));
    InText([&] { FrameNotify(Child(ACT_EDIT_CHILD_CONTENT), ACT_CONTENT_NOTIFY_STORE, 0, nullptr); });
    Step(10);
    EXPECT_EQ(Notes(), "E 7");
    InText([&] { FrameCreate(frame, 0, ACT_EDIT_CHILD_WAIT_RESET, FrameDefProc, nullptr, nullptr); });
    Send(Child(ACT_EDIT_CHILD_WAIT_RESET), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(4)" }));
}

} // namespace
