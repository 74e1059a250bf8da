// The login screen as a child of a test parent: credentials typed into the
// account control, the login request and its posted results as the event
// context delivers them, the steps after a login (their dialogs are stand-ins
// driven by sending their notifications), the territory list, the rating
// marks and the logo.

#include "client/ui/account/tests/acttest.h"
#include "client/ui/tests/uitest.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/account/tests/actstepstest.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlpage.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/event/event.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/standin/standin.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned ACTTEST_PREF_REMEMBER = 45;
constexpr FrameChildCode ACTTEST_DIALOG  = LOGIN_FRAME_CHILD_DIALOG_FIRST;

class ActLogin : public ActFixture {
protected:
    void SetUp () override {
        ActFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([this] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            PrefSetString(PREF_STRING_EMAIL, L"");
            PrefSetFlag(ACTTEST_PREF_REMEMBER, 0);
            SetLanguage(TEXT_LANGUAGE_ENGLISH);
        });
        StandInLogClear();
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.notifyId == LOGIN_FRAME_NOTIFY_DONE && note.param)
                doneResult = **(const GcLoginResult * const *) note.param;
            if (note.notifyId == LOGIN_FRAME_NOTIFY_CREATE && note.param)
                createTerritory = *(const int32_t *) note.param;
        };
    }

    // Within InText: the language, its strings in the file that never arrives.
    void SetLanguage (unsigned language) {
        const wchar_t * files[] = { m_strings.c_str() };
        if (language != TEXT_LANGUAGE_ENGLISH && m_languages.insert(language).second)
            TextSetLanguageFiles(language, 1, files);
        TextSetLanguage(language);
    }
    std::set<unsigned> m_languages;
    FrameId OpenFrame () {
        InText([&] { frame = Control("F", LoginFrameProc, 128, { 0, 0 }, { 1024, 768 }); });
        Run(20);
        return frame;
    }
    FrameId Dialog (unsigned dialog = DLG_LOGIN) const { return FrameGetChild(frame, ACTTEST_DIALOG + dialog); }
    FrameId Login (FrameChildCode code) const { return FrameGetChild(Dialog(), code); }
    FrameId Account () const {
        const FrameId pages = FrameGetChild(Login(LOGIN_DLG_CHILD_IDENTITY), 0);
        return CtlPageGetPageFrame(pages, 0);
    }
    FrameId Field (FrameChildCode code) const { return FrameGetChild(Account(), code); }

    void Credentials (const wchar_t name[], const wchar_t password[]) {
        Type(Field(LOGIN_CTL_CHILD_ACCOUNT), name);
        Type(Field(LOGIN_CTL_CHILD_PASSWORD), password);
    }
    bool LoginEnabled () const { return FrameIsEnabled(Login(LOGIN_DLG_CHILD_LOGIN)); }
    void ClickLogin () {
        InText([&] { FrameSendMsg(Login(LOGIN_DLG_CHILD_LOGIN), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }

    void PostWord (unsigned code, int32_t word) { Post(code, &word, sizeof(word)); }
    void PostLogin (const GcLoginResult & result) { Post(NET_EVENT_LOGIN, &result, sizeof(result)); }
    static GcLoginResult Result (int32_t error, const wchar_t account[] = L"user@example.com") {
        GcLoginResult result = {};
        result.error         = error;
        wcsncpy(result.accountName, account, 63);
        result.value8 = 17;  // the accepted licence of home territory 0
        return result;
    }
    // Typed, clicked, and the wait dialog up.
    void StartLogin () {
        Credentials(L"user@example.com", L"secret");
        ClickLogin();
        ASSERT_TRUE(Login(LOGIN_DLG_CHILD_WAIT));
    }
    // A successful login with its e-mail status, as far as the first step.
    void SucceedLogin (GcLoginResult result, int32_t emailStatus = 0) {
        StartLogin();
        if (emailStatus)
            PostWord(NET_EVENT_EMAIL_STATUS, emailStatus);
        PostLogin(result);
    }
    static std::vector<std::string> StandIns () {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < StandInLogCount(); ++i)
            lines.emplace_back(StandInLogLine(i));
        StandInLogClear();
        return lines;
    }
    // The login dialog is back: shown, enabled, and the MOTD panel shown.
    void ExpectBackToLogin () {
        EXPECT_TRUE(FrameIsShown(Dialog()));
        EXPECT_TRUE(FrameIsEnabled(Dialog()));
        EXPECT_TRUE(FrameIsShown(FrameGetChild(frame, LOGIN_FRAME_CHILD_MOTD)));
    }

    FrameId       frame           = 0;
    GcLoginResult doneResult      = {};
    int32_t       createTerritory = -100;
};

using Strings = std::vector<std::string>;

TEST_F(ActLogin, TheLoginButtonFollowsTheCompleteness) {
    OpenFrame();
    ASSERT_TRUE(Dialog());
    EXPECT_FALSE(LoginEnabled());
    Type(Field(LOGIN_CTL_CHILD_ACCOUNT), L"user@example.com");
    EXPECT_FALSE(LoginEnabled());
    Type(Field(LOGIN_CTL_CHILD_PASSWORD), L"pw");
    EXPECT_TRUE(LoginEnabled());
    InText([&] { FrameSendMsg(Dialog(), LOGIN_DLG_MSG_CLEAR_PASSWORD, nullptr, nullptr); });
    EXPECT_FALSE(LoginEnabled());
    // A name with a backslash is complete without a password.
    Type(Field(LOGIN_CTL_CHILD_ACCOUNT), L"user\\other");
    EXPECT_TRUE(LoginEnabled());
    Notes();
    InText([&] { FrameSendMsg(Dialog(), LOGIN_DLG_MSG_RESET, nullptr, nullptr); });
    EXPECT_FALSE(LoginEnabled());
    EXPECT_EQ(CtlEditGetTextLength(Field(LOGIN_CTL_CHILD_ACCOUNT)), 0u);
    EXPECT_EQ(FrameGetFocus(), Field(LOGIN_CTL_CHILD_ACCOUNT));
}

TEST_F(ActLogin, ANameWithoutAnAtSignNeverReachesTheNetwork) {
    OpenFrame();
    Credentials(L"Player", L"secret");
    ClickLogin();
    const FrameId box = Login(LOGIN_DLG_CHILD_BOX);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiMsgBoxProc));
    EXPECT_FALSE(Login(LOGIN_DLG_CHILD_WAIT));
    EXPECT_EQ(Calls(), Strings());
    EXPECT_FALSE(FrameIsEnabled(Dialog()));
    Send(box, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_FALSE(FrameIsValid(box));
    EXPECT_TRUE(FrameIsEnabled(Dialog()));
    // The password went with the failed try.
    EXPECT_EQ(CtlEditGetTextLength(Field(LOGIN_CTL_CHILD_PASSWORD)), 0u);
}

TEST_F(ActLogin, ASuccessStoresTheEmailOnlyWhenRememberedAndNotifiesOnce) {
    for (uint32_t remember : { 0u, 1u }) {
        SCOPED_TRACE(remember);
        InText([&] {
            PrefSetFlag(ACTTEST_PREF_REMEMBER, remember);
            PrefSetString(PREF_STRING_EMAIL, L"old@example.com");
            PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"Someone");
            if (frame)
                FrameDestroy(frame);
        });
        OpenFrame();
        // The remembered e-mail is typed in already and the password has the focus.
        EXPECT_EQ(FrameGetFocus(), Field(LOGIN_CTL_CHILD_PASSWORD));
        StartLogin();
        EXPECT_EQ(Calls(), Strings({ "GcApiLogin(name, password, null)" }));
        EXPECT_EQ(GameStateAccount().loginAccount, L"user@example.com");
        EXPECT_EQ(GameStateAccount().loginPassword, L"secret");
        EXPECT_FALSE(FrameIsEnabled(Dialog()));
        Notes();
        PostLogin(Result(0, L"user@example.com"));
        EXPECT_EQ(Notes(), "F 6");
        EXPECT_EQ(std::wstring(doneResult.accountName), L"user@example.com");
        EXPECT_FALSE(FrameIsEnabled(frame));
        EXPECT_FALSE(Login(LOGIN_DLG_CHILD_WAIT));
        EXPECT_EQ(std::wstring(PrefGetString(PREF_STRING_EMAIL)), remember ? L"user@example.com" : L"");
        EXPECT_EQ(std::wstring(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME)), L"");
        // A result nobody waits for any more changes nothing.
        PostLogin(Result(0));
        EXPECT_EQ(Notes(), "");
    }
}

TEST_F(ActLogin, TheLoginMessageTakesThePasswordAsItsArgument) {
    OpenFrame();
    Type(Field(LOGIN_CTL_CHILD_ACCOUNT), L"user@example.com");
    InText([&] { FrameSendMsg(Dialog(), LOGIN_DLG_MSG_LOGIN, (void *) L"given", nullptr); });
    EXPECT_EQ(GameStateAccount().loginPassword, L"given");
    // Cancelling the wait cancels the login; its result comes as cancelled.
    Send(Login(LOGIN_DLG_CHILD_WAIT), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogin(name, password, null)", "GcApiCancel(1)" }));
}

TEST_F(ActLogin, FailedLoginsByError) {
    struct Case {
        int32_t        error;
        FrameChildCode box;          // -1: none
        bool           usableAtOnce;
        Strings        calls;
    };
    const Case cases[] = {
        { 1, -1, true, {} },
        { 8, LOGIN_DLG_CHILD_BOX, false, { "GcApiLogout()" } },
        { 3039, 10, true, {} },
        { 42, LOGIN_DLG_CHILD_BOX, false, {} },
    };
    OpenFrame();
    for (const Case & c : cases) {
        SCOPED_TRACE(c.error);
        StartLogin();
        Calls();
        Notes();
        PostLogin(Result(c.error));
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_FALSE(Login(LOGIN_DLG_CHILD_WAIT));
        EXPECT_EQ(Notes(), "");
        EXPECT_EQ(FrameIsEnabled(Dialog()), c.usableAtOnce);
        const FrameId box = c.box < 0 ? 0 : Login(c.box);
        EXPECT_EQ(box != 0, c.box >= 0);
        if (!c.usableAtOnce) {
            ASSERT_TRUE(box);
            Send(box, UI_BOX_NOTIFY_ACCEPT);
            EXPECT_FALSE(FrameIsValid(box));
        }
        else if (box) {
            InText([&] { FrameDestroy(box); });
        }
        EXPECT_TRUE(FrameIsEnabled(Dialog()));
        EXPECT_EQ(CtlEditGetTextLength(Field(LOGIN_CTL_CHILD_PASSWORD)), 0u);
        EXPECT_FALSE(LoginEnabled());
    }
}

TEST_F(ActLogin, ResultsOfTheWrongSizeAreDropped) {
    OpenFrame();
    StartLogin();
    const uint8_t shortResult[8] = {};
    Post(NET_EVENT_LOGIN, shortResult, sizeof(shortResult));
    EXPECT_TRUE(Login(LOGIN_DLG_CHILD_WAIT));
    EXPECT_EQ(Notes(), "");
}

TEST_F(ActLogin, EmailValidationStep) {
    OpenFrame();
    SucceedLogin(Result(0), NET_MAIL_VALIDATION_RETURNED);
    EXPECT_EQ(Notes(), "");
    const FrameId validation = Dialog(DLG_VALIDATION_ERROR);
    ASSERT_TRUE(validation);
    EXPECT_FALSE(FrameIsShown(Dialog()));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(frame, LOGIN_FRAME_CHILD_MOTD)));
    // 9: the mail was sent again, the login stays.
    Calls();
    Send(validation, 9);
    EXPECT_EQ(Calls(), Strings());
    EXPECT_FALSE(FrameIsValid(validation));
    ExpectBackToLogin();
    EXPECT_TRUE(FrameGetChild(frame, 6));

    // 7: cancelled, logged out.
    SucceedLogin(Result(0), NET_MAIL_VALIDATION_REJECTED);
    Calls();
    Send(Dialog(DLG_VALIDATION_ERROR), 7);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();

    // 6: the change e-mail dialog, whose cancel logs out.
    SucceedLogin(Result(0), NET_MAIL_VALIDATION_REJECTED);
    Send(Dialog(DLG_VALIDATION_ERROR), 6);
    ASSERT_TRUE(Dialog(DLG_CHANGE_EMAIL));
    EXPECT_FALSE(FrameIsShown(Dialog()));
    Calls();
    Send(Dialog(DLG_CHANGE_EMAIL), 7);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();

    // A changed e-mail: logged out, the fields cleared, both addresses shown.
    SucceedLogin(Result(0), NET_MAIL_VALIDATION_REJECTED);
    Send(Dialog(DLG_VALIDATION_ERROR), 6);
    GcChangeEmailResult change = {};
    wcscpy(change.accountName, L"user@example.com");
    wcscpy(change.email, L"new@example.com");
    Calls();
    Send(Dialog(DLG_CHANGE_EMAIL), 6, 0, &change);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    EXPECT_FALSE(Dialog(DLG_CHANGE_EMAIL));
    EXPECT_EQ(CtlEditGetTextLength(Field(LOGIN_CTL_CHILD_ACCOUNT)), 0u);
    ExpectBackToLogin();
    EXPECT_TRUE(FrameGetChild(frame, 6));

    // 8: on to the end.
    Notes();
    SucceedLogin(Result(0), NET_MAIL_VALIDATION_REJECTED);
    Send(Dialog(DLG_VALIDATION_ERROR), 8);
    EXPECT_EQ(Notes(), "F 6");
}

TEST_F(ActLogin, LicenceStepByHomeTerritory) {
    struct Case {
        int32_t  home;
        uint32_t accepted;
        bool     asked;
    };
    for (const Case & c : { Case{ 0, 17, false }, Case{ 0, 16, true }, Case{ 4, 3, false }, Case{ -1, 0, false } }) {
        SCOPED_TRACE(c.home * 100 + (int) c.accepted);
        GameStateAccount().homeTerritory = c.home;
        InText([&] {
            if (frame)
                FrameDestroy(frame);
        });
        OpenFrame();
        GcLoginResult result = Result(0);
        result.value8        = c.accepted;
        Notes();
        SucceedLogin(result);
        EXPECT_EQ(Dialog(DLG_EULA) != 0, c.asked);
        EXPECT_EQ(Notes(), c.asked ? "" : "F 6");
    }
    // Accepted: the version goes out as one byte and the login completes.
    GameStateAccount().homeTerritory = 0;
    InText([&] { FrameDestroy(frame); });
    OpenFrame();
    GcLoginResult result = Result(0);
    result.value8        = 2;
    SucceedLogin(result);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(frame, LOGIN_FRAME_CHILD_MOTD)));
    Calls();
    Notes();
    Send(Dialog(DLG_EULA), 6, 17 + 256);
    EXPECT_EQ(Calls(), Strings({ "GcApiSendLoginChoice(17)" }));
    EXPECT_EQ(Notes(), "F 6");
    // Declined: logged out, back to login.
    InText([&] { FrameDestroy(frame); });
    OpenFrame();
    SucceedLogin(result);
    Calls();
    Send(Dialog(DLG_EULA), 7);
    EXPECT_FALSE(Dialog(DLG_EULA));
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();
}

TEST_F(ActLogin, MatrixCardStep) {
    OpenFrame();
    GcLoginResult result = Result(0);
    result.blockFlag     = 1;
    const uint32_t cells[3] = { 12, 34, 56 };
    memcpy(result.block, cells, sizeof(cells));
    StandInLogClear();
    SucceedLogin(result);
    const FrameId matrix = Dialog(DLG_MATRIX_CARD);
    ASSERT_TRUE(matrix);
    EXPECT_EQ(ActTestMatrixCells(matrix), Strings({ "24:1", "48:2", "73:3" }));
    EXPECT_FALSE(FrameIsShown(Dialog()));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(frame, LOGIN_FRAME_CHILD_MOTD)));

    // A wrong answer: the box, whose closing logs out.
    Calls();
    Send(matrix, 7, (uintptr_t) L"1234");
    EXPECT_EQ(Calls(), Strings({ "GcApiSendLoginText()" }));
    EXPECT_EQ(GameStateAccount().loginTexts, std::vector<std::wstring>({ L"1234" }));
    EXPECT_FALSE(FrameIsEnabled(matrix));
    PostWord(NET_EVENT_LOGIN_TEXT, 25);
    EXPECT_TRUE(FrameIsEnabled(matrix));
    const FrameId box = FrameGetChild(frame, LOGIN_FRAME_CHILD_MATRIX_ERROR);
    ASSERT_TRUE(box);
    Send(box, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_FALSE(FrameIsValid(matrix));
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();

    // A right answer completes the login with the stored result.
    SucceedLogin(result);
    Send(Dialog(DLG_MATRIX_CARD), 7, (uintptr_t) L"5678");
    Notes();
    PostWord(NET_EVENT_LOGIN_TEXT, 0);
    EXPECT_EQ(Notes(), "F 6");
    EXPECT_FALSE(Dialog(DLG_MATRIX_CARD));
    EXPECT_EQ(doneResult.blockFlag, 1u);

    // Cancelled: logged out.
    InText([&] { FrameDestroy(frame); });
    OpenFrame();
    SucceedLogin(result);
    Calls();
    Send(Dialog(DLG_MATRIX_CARD), 6);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();
}

// A challenge cell off the 9 x 9 card fails the login: no dialog, the box
// whose closing logs out.
TEST_F(ActLogin, AMatrixChallengeOffTheCardFailsTheLogin) {
    OpenFrame();
    GcLoginResult result = Result(0);
    result.blockFlag     = 1;
    const uint32_t cells[3] = { 12, 81, 56 };
    memcpy(result.block, cells, sizeof(cells));
    ActTestLog logged;
    SucceedLogin(result);
    EXPECT_FALSE(Dialog(DLG_MATRIX_CARD));
    EXPECT_TRUE(logged.Contains(L"matrix card challenge cell 81 is off the card"));
    const FrameId box = FrameGetChild(frame, LOGIN_FRAME_CHILD_MATRIX_ERROR);
    ASSERT_TRUE(box);
    Calls();
    Send(box, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
    ExpectBackToLogin();
    EXPECT_EQ(Notes().find("F 6"), std::string::npos);
}

TEST_F(ActLogin, AccountChoiceAndSecondFactorCancelTheLogin) {
    OpenFrame();
    Send(Dialog(), LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT);
    ASSERT_TRUE(Dialog(DLG_CHOOSE_ACCOUNT));
    EXPECT_FALSE(FrameIsShown(Dialog()));
    Calls();
    Send(Dialog(DLG_CHOOSE_ACCOUNT), 6, (uintptr_t) L"second");
    EXPECT_EQ(Calls(), Strings({ "GcApiSelectGameAccount()" }));
    EXPECT_EQ(GameStateAccount().loginTexts, std::vector<std::wstring>({ L"second" }));
    ExpectBackToLogin();
    Send(Dialog(), LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT);
    Send(Dialog(DLG_CHOOSE_ACCOUNT), 7);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(1)" }));
    EXPECT_FALSE(Dialog(DLG_CHOOSE_ACCOUNT));
    ExpectBackToLogin();

    // Asked for a second code during a login, and cancelled.
    StartLogin();
    PostWord(NET_EVENT_SECONDARY_AUTH, 77);
    ASSERT_TRUE(Dialog(DLG_SECOND_FACTOR));
    EXPECT_FALSE(FrameIsShown(Dialog()));
    Calls();
    Send(Dialog(DLG_SECOND_FACTOR), 6);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(1)" }));
    ExpectBackToLogin();
}

// The frame registered for posted results before the dialog: the second
// factor's dialog exists when the login result arrives.
TEST_F(ActLogin, SecondFactorThenTheLoginResult) {
    OpenFrame();
    StartLogin();
    PostWord(NET_EVENT_SECONDARY_AUTH, 5);
    ASSERT_TRUE(Dialog(DLG_SECOND_FACTOR));
    Notes();
    PostLogin(Result(0));
    EXPECT_EQ(Notes(), "F 6");
    EXPECT_FALSE(Dialog(DLG_SECOND_FACTOR));

    InText([&] { FrameDestroy(frame); });
    OpenFrame();
    StartLogin();
    PostWord(NET_EVENT_SECONDARY_AUTH, 5);
    PostLogin(Result(42));
    EXPECT_EQ(Notes(), "");
    // Any result closes the code dialog; the login dialog shows the error.
    EXPECT_FALSE(Dialog(DLG_SECOND_FACTOR));
    EXPECT_TRUE(FrameIsShown(Dialog()));
    EXPECT_TRUE(Login(LOGIN_DLG_CHILD_BOX));
}

TEST_F(ActLogin, OtherChildrenNotifyTheParent) {
    OpenFrame();
    Notes();
    Send(Dialog(), LOGIN_DLG_NOTIFY_CREATE);
    EXPECT_EQ(Notes(), "F 7");
    EXPECT_EQ(createTerritory, 0);
    Send(Dialog(), LOGIN_DLG_NOTIFY_PASSED, 3);
    EXPECT_EQ(Notes(), "F 8 3");
    unsigned toggles = 0;
    log.handler      = [&, inner = log.handler](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        toggles += hdr.msgId == UI_MSG_TOGGLE_OPTIONS;
        return inner(hdr, msg, reply, result);
    };
    InText([&] { FrameRegisterMsg(parent, UI_MSG_TOGGLE_OPTIONS); });
    Send(FrameGetChild(frame, LOGIN_FRAME_CHILD_OPTIONS), CTL_NOTIFY_CLICKED);
    EXPECT_EQ(toggles, 1u);
}

TEST_F(ActLogin, TerritoryAndRatingMarks) {
    GameStateAccount().sessionStatus = 0;
    GameStateAccount().sessionValue  = 1;
    OpenFrame();
    const FrameId rating = FrameGetChild(frame, LOGIN_FRAME_CHILD_RATING);
    ASSERT_TRUE(rating);
    EXPECT_TRUE(FrameGetChild(frame, LOGIN_FRAME_CHILD_RATING_REASON));
    EXPECT_TRUE(FrameGetChild(frame, LOGIN_FRAME_CHILD_RATING_TEXT));
    PostWord(NET_EVENT_SESSION_VALUE, 1);
    EXPECT_EQ(FrameGetChild(frame, LOGIN_FRAME_CHILD_RATING), rating);
    PostWord(NET_EVENT_SESSION_VALUE, 2);
    for (FrameChildCode code :
         { LOGIN_FRAME_CHILD_RATING, LOGIN_FRAME_CHILD_RATING_REASON, LOGIN_FRAME_CHILD_RATING_TEXT })
        EXPECT_FALSE(FrameGetChild(frame, code));
    Send(Dialog(), LOGIN_DLG_NOTIFY_CREATE);
    EXPECT_EQ(createTerritory, 2);
    const uint8_t shortRecord[2] = {};
    Post(NET_EVENT_SESSION_VALUE, shortRecord, sizeof(shortRecord));
    Send(Dialog(), LOGIN_DLG_NOTIFY_CREATE);
    EXPECT_EQ(createTerritory, 2);
}

TEST_F(ActLogin, TheTerritoryListShowsForLanguage7) {
    OpenFrame();
    const FrameId list = Login(LOGIN_DLG_CHILD_TERRITORY);
    ASSERT_TRUE(list);
    EXPECT_FALSE(FrameIsShown(list));
    EXPECT_FALSE(FrameIsShown(Login(LOGIN_DLG_CHILD_TERRITORY_TEXT)));
    EXPECT_EQ(CtlDropListGetSelection(list), 0);
    InText([&] {
        SetLanguage(TEXT_LANGUAGE_CHINESE_SIMP);
        FrameMsgTextScale scale = {};
        FrameBroadcastSystemMsg(FRAME_MSG_TEXT_SCALE, &scale, nullptr);
    });
    EXPECT_TRUE(FrameIsShown(list));
    EXPECT_TRUE(FrameIsShown(Login(LOGIN_DLG_CHILD_TERRITORY_TEXT)));
    EXPECT_EQ(CtlDropListGetSelection(list), 1);
    // Login territory 1: territory 5's suffix.
    Credentials(L"player", L"pw");
    LoginCredentials read;
    InText([&] { FrameSendMsg(Dialog(), LOGIN_DLG_MSG_READ, nullptr, &read); });
    EXPECT_EQ(std::wstring(read.accountName), std::wstring(L"player") + LoginGetAccountSuffix(5));
}

TEST_F(ActLogin, TheLogoFollowsTheLanguage) {
    struct Case {
        unsigned language;
        uint32_t art;
        float    height;
        float    offset;
    };
    for (const Case & c : { Case{ TEXT_LANGUAGE_ENGLISH, 134737, 128, -18 },
                            Case{ TEXT_LANGUAGE_CHINESE_TRAD, 164309, 256, 0 },
                            Case{ TEXT_LANGUAGE_CHINESE_SIMP, 199311, 256, 26 } }) {
        SCOPED_TRACE(c.language);
        InText([&] {
            SetLanguage(c.language);
            if (frame)
                FrameDestroy(frame);
        });
        OpenFrame();
        InText([&] { FrameInvalidate(frame); });
        Step(10);
        ASSERT_EQ(UiTestLayerArt(frame, 7), std::vector<uint32_t>({ c.art }));
        // Centred at the top of the frame, which fills its 640 x 480 parent.
        const MathRect bounds = Bounds(Layer(frame, 7)[0]);
        EXPECT_EQ(Text(bounds), Text(MathRect{ 64, 480 - c.height + c.offset, 576, 480 + c.offset }));
    }
}

// The account control on its own.
class ActAccountCtl : public ActLogin {
protected:
    FrameId Open (uint32_t styles, const wchar_t email[] = L"") {
        identity = { email, L"" };
        FrameId id = 0;
        InText([&] { id = Control("C", LoginAccountCtlProc, styles, { 0, 0 }, { 400, 200 }, &identity); });
        Step(10);
        return id;
    }
    static std::wstring Name (FrameId ctl) {
        LoginCredentials read;
        FrameSendMsg(ctl, LOGIN_MSG_READ_CREDENTIALS, nullptr, &read);
        return read.accountName;
    }
    static void SetTerritory (FrameId ctl, unsigned territory) {
        FrameSendMsg(ctl, LOGIN_MSG_SET_TERRITORY, FrameMsgFromValue(territory), nullptr);
    }

    LoginIdentity identity = {};
};

TEST_F(ActAccountCtl, TheSuffixByTerritoryAndLanguage) {
    const FrameId ctl  = Open(0);
    const FrameId edit = FrameGetChild(ctl, LOGIN_CTL_CHILD_ACCOUNT);
    Type(edit, L"player");
    InText([&] {
        // Language 0 and no server territory: none.
        EXPECT_EQ(Name(ctl), L"player");
        EXPECT_FALSE(FrameGetChild(edit, LOGIN_EDIT_CHILD_SUFFIX));
        SetTerritory(ctl, 1);
        EXPECT_EQ(Name(ctl), std::wstring(L"player") + LoginGetAccountSuffix(5));
        EXPECT_EQ(FrameGetUserData(FrameGetChild(edit, LOGIN_EDIT_CHILD_SUFFIX)), 5u);
        SetTerritory(ctl, 2);
        EXPECT_EQ(Name(ctl), std::wstring(L"player") + LoginGetAccountSuffix(6));
        SetLanguage(TEXT_LANGUAGE_KOREAN);
        SetTerritory(ctl, 0);
        EXPECT_EQ(Name(ctl), std::wstring(L"player") + LoginGetAccountSuffix(1));
    });
    // A name with an at sign goes as typed.
    Type(edit, L"player@example.org");
    InText([&] {
        EXPECT_EQ(Name(ctl), L"player@example.org");
        EXPECT_FALSE(FrameGetChild(edit, LOGIN_EDIT_CHILD_SUFFIX));
    });
}

TEST_F(ActAccountCtl, TheSuffixesAreReservedExampleDomains) {
    for (unsigned territory : { 1u, 3u, 4u, 5u, 6u }) {
        const std::wstring suffix = LoginGetAccountSuffix(territory);
        EXPECT_EQ(suffix[0], L'@');
        const bool reserved = suffix.ends_with(L".example") || suffix.ends_with(L".test") ||
                              suffix.ends_with(L"example.com") || suffix.ends_with(L"example.net") ||
                              suffix.ends_with(L"example.org");
        EXPECT_TRUE(reserved) << territory;
    }
    for (unsigned territory : { 0u, 2u, 7u })
        EXPECT_EQ(LoginGetAccountSuffix(territory), nullptr);
}

TEST_F(ActAccountCtl, TheCredentialsRecord) {
    const FrameId ctl = Open(0);
    Type(FrameGetChild(ctl, LOGIN_CTL_CHILD_ACCOUNT), L"player");
    Type(FrameGetChild(ctl, LOGIN_CTL_CHILD_PASSWORD), L"pass word");
    uint8_t record[532];
    memset(record, 0xCC, sizeof(record));
    InText([&] {
        SetTerritory(ctl, 1);
        FrameSendMsg(ctl, LOGIN_MSG_READ_CREDENTIALS, nullptr, record);
    });
    static_assert(sizeof(LoginCredentials) == sizeof(record));
    const std::wstring name = std::wstring(L"player") + LoginGetAccountSuffix(5);
    std::vector<uint8_t> expected(sizeof(record), 0);
    for (unsigned i = 0; i < name.size(); ++i)
        expected[i * 2] = (uint8_t) name[i];
    const wchar_t password[] = L"pass word";
    for (unsigned i = 0; password[i]; ++i)
        expected[128 + i * 2] = (uint8_t) password[i];
    EXPECT_EQ(std::vector<uint8_t>(record, record + sizeof(record)), expected);
}

TEST_F(ActAccountCtl, StylesAndTheRememberBox) {
    const FrameId fixed = Open(LOGIN_CTL_STYLE_ACCOUNT_FIXED, L"user@example.com");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(fixed, LOGIN_CTL_CHILD_ACCOUNT)));
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(fixed, LOGIN_CTL_CHILD_PASSWORD));
    InText([&] {
        FrameEnable(fixed, false);
        FrameEnable(fixed, true);
    });
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(fixed, LOGIN_CTL_CHILD_ACCOUNT)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(fixed, LOGIN_CTL_CHILD_PASSWORD)));
    const FrameId remember = FrameGetChild(fixed, LOGIN_CTL_CHILD_REMEMBER);
    ASSERT_TRUE(remember);
    Send(remember, CTL_NOTIFY_CHECKED);
    EXPECT_EQ(PrefGetFlag(ACTTEST_PREF_REMEMBER), 1u);
    Send(remember, CTL_NOTIFY_UNCHECKED);
    EXPECT_EQ(PrefGetFlag(ACTTEST_PREF_REMEMBER), 0u);

    const FrameId bare = Open(LOGIN_CTL_STYLE_NO_REMEMBER);
    EXPECT_FALSE(FrameGetChild(bare, LOGIN_CTL_CHILD_REMEMBER));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(bare, LOGIN_CTL_CHILD_ACCOUNT)));
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(bare, LOGIN_CTL_CHILD_ACCOUNT));
    // Tab moves between the two fields.
    Send(FrameGetChild(bare, LOGIN_CTL_CHILD_ACCOUNT), CTL_EDIT_NOTIFY_TAB);
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(bare, LOGIN_CTL_CHILD_PASSWORD));
}

std::vector<uint32_t> s_actTestMarks;

int ActTestMarksProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_EDIT_MSG_SET_CHAR_MARKS) {
        const CtlEditCharMarks & marks = *(const CtlEditCharMarks *) msg;
        s_actTestMarks.assign(marks.values, marks.values + marks.count);
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(ActAccountCtl, CharactersOutsideTheEmailSetAreMarkedAsTyped) {
    const FrameId ctl  = Open(0);
    const FrameId edit = FrameGetChild(ctl, LOGIN_CTL_CHILD_ACCOUNT);
    InText([&] { FrameSubclass(edit, ActTestMarksProc, 0); });
    Type(edit, L"Ab!c;\\#");
    EXPECT_EQ(s_actTestMarks, std::vector<uint32_t>({ 0, 0, 1, 0, 0, 0, 1 }));
}

} // namespace
