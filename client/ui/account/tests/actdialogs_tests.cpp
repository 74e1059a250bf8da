// The change e-mail dialog, the account re-login dialog and the concise skill
// text offer, each a child of the test parent: what they refuse before any
// request, the requests with what the player typed, the posted results as
// the event context delivers them, and the boxes they open and close.

#include "client/ui/account/tests/acttest.h"
#include "client/ui/account/actdlgconciseskilltextoffer.h"
#include "client/ui/account/actedit.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/account/actsteps.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uierror.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "base/rtl/array.h"

#include <cwchar>

namespace {

constexpr unsigned ACTDLGTEST_PREF_OFFER   = 37;
constexpr unsigned ACTDLGTEST_PREF_CONCISE = 50;

using Strings = std::vector<std::string>;

class ActDialog : public ActFixture {
protected:
    void SetUp () override {
        ActFixture::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount().accountName = L"user@example.com";
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
    }
    FrameId Open (FrameProc proc) {
        InText([&] { dialog = Control("D", proc, 0, { 0, 0 }, { 600, 400 }); });
        Run(20);
        return dialog;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(dialog, code); }
    void Click (FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    // The coded text a message box shows.
    static std::wstring Message (FrameId box) {
        TArray<wchar_t> text;
        CtlTextMlGetText(CtlViewGetPage(FrameGetChild(FrameGetChild(box, 0), DLG_MSG_CHILD_TEXT)), &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    std::wstring Encode (unsigned id, TextParams params = {}) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(id, params); });
        return coded;
    }

    FrameId dialog = 0;
};

class ActChangeEmail : public ActDialog {
protected:
    void SetUp () override {
        ActDialog::SetUp();
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.childId == dialog && note.notifyId == ACT_EMAIL_NOTIFY_CHANGED && note.param)
                changed = *(const GcChangeEmailResult *) note.param;
        };
    }
    void Fill (const wchar_t email[], const wchar_t confirmation[], const wchar_t password[]) {
        Type(Child(ACT_EMAIL_CHILD_EMAIL), email);
        Type(Child(ACT_EMAIL_CHILD_CONFIRM), confirmation);
        Type(Child(ACT_EMAIL_CHILD_PASSWORD), password);
    }
    bool SubmitEnabled () const { return FrameIsEnabled(Child(ACT_EMAIL_CHILD_SUBMIT)); }
    static GcChangeEmailResult Result (int32_t error) {
        GcChangeEmailResult result = {};
        result.error               = error;
        wcscpy(result.accountName, L"user@example.com");
        wcscpy(result.email, L"new@example.com");
        return result;
    }
    void PostResult (const GcChangeEmailResult & result) { Post(NET_EVENT_EMAIL_CHANGED, &result, sizeof(result)); }
    // Filled in right, submitted, and waiting for the answer.
    void Request () {
        Fill(L"New@Example.com", L"New@Example.com", L"secret");
        Click(ACT_EMAIL_CHILD_SUBMIT);
        ASSERT_TRUE(Child(ACT_EMAIL_CHILD_WAIT));
    }

    GcChangeEmailResult changed = {};
};

TEST_F(ActChangeEmail, SubmitNeedsAllThreeFields) {
    Open(ActCtlChangeEmailProc);
    EXPECT_FALSE(SubmitEnabled());
    Type(Child(ACT_EMAIL_CHILD_EMAIL), L"a@b.c");
    Type(Child(ACT_EMAIL_CHILD_CONFIRM), L"a@b.c");
    EXPECT_FALSE(SubmitEnabled());
    Type(Child(ACT_EMAIL_CHILD_PASSWORD), L"pw");
    EXPECT_TRUE(SubmitEnabled());
    // The title names the current account.
    TArray<wchar_t> title;
    CtlTextGetCodedText(Child(ACT_EMAIL_CHILD_TITLE), &title);
    EXPECT_EQ(std::wstring(title.Ptr()), Encode(310, { { TEXT_PARAM_LITERAL_FIRST, L"user@example.com" } }));
}

TEST_F(ActChangeEmail, RefusalsSendNoRequestAndClosingOneClearsThePassword) {
    struct Case {
        const wchar_t * email;
        const wchar_t * confirmation;
        unsigned        text;
        const wchar_t * argument;  // the address shown with text 1276
    };
    const Case cases[] = {
        { L"New@example", L"New@example", 1276, L"new@example" },  // no dot after the at sign
        { L"user@example.com", L"user@example.com", 317, nullptr },
        { L"USER@example.com", L"USER@example.com", 317, nullptr },  // case is no change
        { L"new@example.com", L"new@example.con", 316, nullptr },
        { L"new@example.com", L"New@example.com", 316, nullptr },  // the confirmation is exact
    };
    Open(ActCtlChangeEmailProc);
    for (const Case & c : cases) {
        SCOPED_TRACE(c.text);
        Fill(c.email, c.confirmation, L"secret");
        Click(ACT_EMAIL_CHILD_SUBMIT);
        const FrameId box = Child(ACT_EMAIL_CHILD_BOX);
        ASSERT_TRUE(box);
        EXPECT_TRUE(FrameHasClass(box, UiMsgBoxProc));
        EXPECT_EQ(Message(box), c.argument ? Encode(c.text, { { TEXT_PARAM_LITERAL_FIRST, c.argument } })
                                           : Encode(c.text));
        EXPECT_FALSE(Child(ACT_EMAIL_CHILD_WAIT));
        EXPECT_EQ(Calls(), Strings());
        Send(box, UI_BOX_NOTIFY_ACCEPT);
        EXPECT_FALSE(FrameIsValid(box));
        EXPECT_EQ(CtlEditGetTextLength(Child(ACT_EMAIL_CHILD_PASSWORD)), 0u);
        EXPECT_EQ(FrameGetFocus(), Child(ACT_EMAIL_CHILD_PASSWORD));
        EXPECT_TRUE(FrameIsEnabled(dialog));
        EXPECT_FALSE(SubmitEnabled());
    }
}

TEST_F(ActChangeEmail, ASuccessNotifiesWithTheRecord) {
    Open(ActCtlChangeEmailProc);
    Request();
    EXPECT_EQ(Calls(), Strings({ "GcApiChangeEmail()" }));
    EXPECT_EQ(GameStateAccount().emailChange[0], L"new@example.com");
    EXPECT_EQ(GameStateAccount().emailChange[1], L"secret");
    EXPECT_FALSE(FrameIsEnabled(dialog));
    // A record of another size is dropped; the wait goes on.
    const uint8_t shortRecord[16] = {};
    Post(NET_EVENT_EMAIL_CHANGED, shortRecord, sizeof(shortRecord));
    EXPECT_TRUE(Child(ACT_EMAIL_CHILD_WAIT));
    Notes();
    PostResult(Result(0));
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_EQ(std::wstring(changed.email), L"new@example.com");
    EXPECT_EQ(std::wstring(changed.accountName), L"user@example.com");
    EXPECT_FALSE(Child(ACT_EMAIL_CHILD_WAIT));
    // Nobody listens any more.
    PostResult(Result(0));
    EXPECT_EQ(Notes(), "");
}

TEST_F(ActChangeEmail, FailuresAndCancelling) {
    Open(ActCtlChangeEmailProc);
    // Cancelling the wait cancels the request; the dialog waits for its end.
    Request();
    Calls();
    Send(Child(ACT_EMAIL_CHILD_WAIT), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(2)" }));
    EXPECT_FALSE(FrameIsEnabled(Child(ACT_EMAIL_CHILD_WAIT)));
    EXPECT_FALSE(FrameIsEnabled(dialog));
    PostResult(Result(1));
    EXPECT_FALSE(Child(ACT_EMAIL_CHILD_WAIT));
    EXPECT_FALSE(Child(ACT_EMAIL_CHILD_BOX));
    EXPECT_TRUE(FrameIsEnabled(dialog));

    // Any other error: the error box of kind 16, usable again once it closes.
    Request();
    Notes();
    PostResult(Result(22));
    const FrameId box = Child(ACT_EMAIL_CHILD_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(Message(box), Encode(1240, { { TEXT_PARAM_CODED_FIRST, Encode(1270, { { TEXT_PARAM_LITERAL_FIRST,
                                                                                      L"new@example.com" } }).c_str() },
                                           { TEXT_PARAM_LITERAL_FIRST + 1, L"022" } }));
    EXPECT_FALSE(FrameIsEnabled(dialog));
    Send(box, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_EQ(CtlEditGetTextLength(Child(ACT_EMAIL_CHILD_PASSWORD)), 0u);
    EXPECT_EQ(Notes(), "");

    Click(ACT_EMAIL_CHILD_CANCEL);
    EXPECT_EQ(Notes(), "D 7");
}

class ActRelogin : public ActDialog {
protected:
    FrameId Field (FrameChildCode code) const {
        const FrameId pages = FrameGetChild(Child(ACT_AUTH_CHILD_IDENTITY), 0);
        return FrameGetChild(CtlPageGetPageFrame(pages, 0), code);
    }
    bool LoginEnabled () const { return FrameIsEnabled(Child(ACT_AUTH_CHILD_LOGIN)); }
    void Login () {
        Type(Field(LOGIN_CTL_CHILD_PASSWORD), L"secret");
        Click(ACT_AUTH_CHILD_LOGIN);
        ASSERT_TRUE(Child(ACT_AUTH_CHILD_WAIT));
    }
    void PostLogin (int32_t error) {
        GcLoginResult result = {};
        result.error         = error;
        Post(NET_EVENT_LOGIN, &result, sizeof(result));
    }
};

TEST_F(ActRelogin, OnlyThePasswordIsTypedForTheLoggedInAccount) {
    Open(ActDlgAuthProc);
    EXPECT_TRUE(FrameTestStyles(dialog, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP));
    const FrameId account = Field(LOGIN_CTL_CHILD_ACCOUNT);
    ASSERT_TRUE(account);
    EXPECT_FALSE(FrameIsEnabled(account));
    EXPECT_FALSE(Field(LOGIN_CTL_CHILD_REMEMBER));
    EXPECT_EQ(CtlEditGetTextLength(account), wcslen(L"user@example.com"));
    EXPECT_FALSE(LoginEnabled());
    Login();
    EXPECT_EQ(Calls(), Strings({ "GcApiLogin(name, password, null)" }));
    EXPECT_EQ(GameStateAccount().loginAccount, L"user@example.com");
    EXPECT_EQ(GameStateAccount().loginPassword, L"secret");
    EXPECT_FALSE(FrameIsEnabled(dialog));
    Notes();
    PostLogin(0);
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_FALSE(Child(ACT_AUTH_CHILD_WAIT));
}

TEST_F(ActRelogin, FailedLoginsByError) {
    struct Case {
        int32_t        error;
        FrameChildCode box;         // -1: none
        uint32_t       shown;
        bool           passwordFocus;
        Strings        calls;
    };
    const Case cases[] = {
        { 1, -1, 0, true, {} },
        { 11, ACT_AUTH_CHILD_BOX_FOCUS, 11, true, {} },
        { 3039, ACT_AUTH_CHILD_BOX_RETRY, 247, true, {} },
        { 8, ACT_AUTH_CHILD_BOX_ACCOUNT, 8, false, { "GcApiLogout()" } },
        { 42, ACT_AUTH_CHILD_BOX_ACCOUNT, 42, false, {} },
    };
    Open(ActDlgAuthProc);
    for (const Case & c : cases) {
        SCOPED_TRACE(c.error);
        Login();
        Calls();
        Notes();
        PostLogin(c.error);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_FALSE(Child(ACT_AUTH_CHILD_WAIT));
        EXPECT_EQ(Notes(), "");
        for (FrameChildCode code = ACT_AUTH_CHILD_BOX_FOCUS; code <= ACT_AUTH_CHILD_BOX_ACCOUNT; ++code)
            EXPECT_EQ(Child(code) != 0, code == c.box) << code;
        if (c.box >= 0) {
            const FrameId box = Child(c.box);
            EXPECT_FALSE(FrameIsEnabled(dialog));
            wchar_t digits[8];
            swprintf(digits, 8, L"%03u", c.shown);
            // The shown code goes into the text as literal digits.
            EXPECT_NE(Message(box).find(digits), std::wstring::npos);
            Send(box, UI_BOX_NOTIFY_ACCEPT);
            EXPECT_FALSE(FrameIsValid(box));
        }
        EXPECT_TRUE(FrameIsEnabled(dialog));
        if (c.passwordFocus)
            EXPECT_EQ(FrameGetFocus(), Field(LOGIN_CTL_CHILD_PASSWORD));
        else
            EXPECT_NE(FrameGetFocus(), Field(LOGIN_CTL_CHILD_PASSWORD));
    }
}

TEST_F(ActRelogin, CancellingTheWaitAndTheDialog) {
    Open(ActDlgAuthProc);
    Login();
    Calls();
    Send(Child(ACT_AUTH_CHILD_WAIT), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(1)" }));
    EXPECT_FALSE(FrameIsEnabled(Child(ACT_AUTH_CHILD_WAIT)));
    Notes();
    Click(ACT_AUTH_CHILD_CANCEL);
    EXPECT_EQ(Notes(), "");  // disabled while the login runs
    PostLogin(1);
    Click(ACT_AUTH_CHILD_CANCEL);
    EXPECT_EQ(Notes(), "D 7");
}

class ActConciseOffer : public ActDialog {};

TEST_F(ActConciseOffer, EitherChoiceIsStoredOnceAndTheDialogGoes) {
    struct Case {
        FrameChildCode button;
        uint32_t       concise;
        std::string    note;
    };
    for (const Case & c : { Case{ ACT_OFFER_CHILD_CONCISE, 1, "D 6" }, Case{ ACT_OFFER_CHILD_LONG, 0, "D 7" } }) {
        SCOPED_TRACE(c.note);
        InText([&] {
            PrefSetFlag(ACTDLGTEST_PREF_OFFER, 1);
            PrefSetFlag(ACTDLGTEST_PREF_CONCISE, 1 - c.concise);
        });
        Open(ActDlgConciseSkillTextOfferProc);
        EXPECT_TRUE(FrameHasClass(dialog, UiCtlDlgProc));
        EXPECT_TRUE(FrameTestStyles(dialog, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP));
        Notes();
        Click(c.button);
        EXPECT_EQ(Notes(), c.note);
        EXPECT_FALSE(FrameIsValid(dialog));
        EXPECT_EQ(PrefGetFlag(ACTDLGTEST_PREF_CONCISE), c.concise);
        EXPECT_EQ(PrefGetFlag(ACTDLGTEST_PREF_OFFER), 0u);
    }
}

TEST_F(ActConciseOffer, AParentThatDestroysItOnTheAnswer) {
    Open(ActDlgConciseSkillTextOfferProc);
    onNote = [&](const FrameNotifyMsg & note) { FrameDestroy(note.childId); };
    Click(ACT_OFFER_CHILD_CONCISE);
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_FALSE(FrameIsValid(dialog));
}

TEST_F(ActConciseOffer, TextsStackAboveTheirButtons) {
    Open(ActDlgConciseSkillTextOfferProc);
    MathVec2 preferred;
    InText([&] { preferred = FrameMeasure(dialog, { 0, 0 }); });
    EXPECT_GE(preferred.x, 400);
    InText([&] { FrameSetSize(dialog, preferred); });
    Run(20);
    // y grows upward: from the dialog's top edge down, each child lies below
    // the one before it, the buttons centred.
    const MathRect whole = FrameGetClientRect(dialog);
    const FrameChildCode order[] = { ACT_OFFER_CHILD_INTRO, ACT_OFFER_CHILD_SAMPLE_LONG, ACT_OFFER_CHILD_LONG,
                                     ACT_OFFER_CHILD_SAMPLE_CONCISE, ACT_OFFER_CHILD_CONCISE };
    float top = whole.y1;
    for (FrameChildCode code : order) {
        const MathRect rect = FrameGetWindowRect(Child(code));
        EXPECT_LE(rect.y1, top + 0.5f) << code;
        top = rect.y0;
        if (code == ACT_OFFER_CHILD_LONG || code == ACT_OFFER_CHILD_CONCISE) {
            EXPECT_GT(rect.y1 - rect.y0, 0) << code;
            EXPECT_NEAR(rect.x0 - whole.x0, whole.x1 - rect.x1, 1) << code;
        }
    }
    EXPECT_GE(top, whole.y0 - 0.5f);
}

} // namespace
