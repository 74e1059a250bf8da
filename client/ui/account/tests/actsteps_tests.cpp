// The dialogs of the steps after a login and the message-of-the-day panel,
// each a child of a test parent: the account choice, the second factor, the
// matrix card, the licence agreement with its files in a fresh archive, the
// validation error with its posted results, and the message of the day with
// profiles written here and dates set on the context clock.

#include "client/ui/account/actdlgeula_local.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/account/actmotd_local.h"
#include "client/ui/account/actsteps.h"
#include "client/ui/account/tests/acttest.h"
#include "client/ui/account/tests/actstepstest.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/uierror.h"
#include "client/char/chclirecv.h"
#include "client/const/consteula.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "base/services/url.h"

#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class ActSteps : public ActFixture {
protected:
    static void SetUpTestSuite () {
        s_archive = UiTestOpenDefaultArchive("act_steps.dat");
        ASSERT_TRUE(s_archive);
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        ActFixture::SetUp();
        if (HasFatalFailure())
            return;
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.value && note.childId == dialog && pointerNotes.count(note.notifyId))
                noted = (const wchar_t *) note.value;
        };
    }

    FrameId Open (FrameProc proc, const void * param, MathVec2 size = { 400, 300 }) {
        InText([&] { dialog = Control("D", proc, 0, { 0, 0 }, size, param); });
        Step(10);
        return dialog;
    }
    FrameId Child (FrameChildCode code, FrameId parentId = 0) const {
        return FrameGetChild(parentId ? parentId : dialog, code);
    }
    void Click (FrameId button) {
        InText([&] { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    void PostWord (unsigned code, int32_t word) { Post(code, &word, sizeof(word)); }
    // A press of the left button on the frame's centre.
    void PressOn (FrameId id, unsigned flags = 0) {
        const MathRect rect   = FrameGetWindowRect(id);
        const float    pixel  = FrameGetPixelSize();
        const MathVec2 at     = { (rect.x0 + rect.x1) / 2 / pixel, (rect.y0 + rect.y1) / 2 / pixel };
        const MathVec2 screen = FrameGetScreenSize();
        for (unsigned eventId : { EVENT_MOUSE_DOWN, EVENT_MOUSE_UP }) {
            const EventMouseData data = { 0, flags, at.x / screen.x, at.y / screen.y,
                                          eventId == EVENT_MOUSE_DOWN ? 1u : 0u, 0 };
            Deliver(eventId, &data, sizeof(data));
        }
        Step(10);
    }
    static std::wstring EditText (FrameId edit) {
        wchar_t text[64] = {};
        CtlEditGetText(edit, 64, text);
        return text;
    }
    static void WriteFile (uint32_t fileId, const std::vector<uint8_t> & bytes) {
        ASSERT_TRUE(UiTestWriteArchiveFile(s_archive, fileId, bytes.data(), (unsigned) bytes.size()));
    }
    static void DeleteFile (uint32_t fileId) { ArchiveDeleteFile(s_archive, fileId); }
    static std::vector<uint8_t> Utf16Le (const std::wstring & text) {
        std::vector<uint8_t> bytes = { 0xff, 0xfe };
        for (wchar_t c : text)
            bytes.insert(bytes.end(), { (uint8_t) c, (uint8_t) (c >> 8) });
        return bytes;
    }
    // Within InText: the language, its strings in the file that never
    // arrives, and the broadcast that tells the windows.
    void SetLanguage (unsigned language) {
        const wchar_t * files[] = { m_strings.c_str() };
        if (language != TEXT_LANGUAGE_ENGLISH && m_languages.insert(language).second)
            TextSetLanguageFiles(language, 1, files);
        TextSetLanguage(language);
        FrameMsgTextScale scale = {};
        FrameBroadcastSystemMsg(FRAME_MSG_TEXT_SCALE, &scale, nullptr);
    }

    FrameId                   dialog = 0;
    std::set<unsigned>        pointerNotes;  // notify ids whose value is a text
    std::wstring              noted;
    std::set<unsigned>        m_languages;
    static inline HArchive    s_archive = nullptr;
};

// ---------------------------------------------------------------------------
// Game account choice
// ---------------------------------------------------------------------------

constexpr FrameChildCode CHOOSE_LIST   = 1;
constexpr FrameChildCode CHOOSE_CANCEL = 2;
constexpr FrameChildCode CHOOSE_LOGIN  = 3;

class ActChooseAccount : public ActSteps {
protected:
    FrameId List () const { return Child(CHOOSE_LIST); }
    bool    LoginEnabled () const { return FrameIsEnabled(Child(CHOOSE_LOGIN)); }
    // The item codes in list order.
    std::vector<FrameChildCode> Order () const {
        std::vector<FrameChildCode> order;
        FrameChildCode              code = 0;
        for (unsigned relation = CTL_FRAMELIST_REL_FIRST;
             CtlFrameListGetRelatedItem(List(), relation, code, nullptr, &code); relation = CTL_FRAMELIST_REL_NEXT)
            order.push_back(code);
        return order;
    }
    void Select (FrameChildCode code) {
        InText([&] { CtlFrameListSelectItem(List(), code); });
        Step(10);
    }
    // The first press selects, the second logs in.
    void DoubleClick (FrameChildCode code) {
        const FrameId item = CtlFrameListGetItemFrameId(List(), code);
        PressOn(item);
        PressOn(item, 1);
    }
};

TEST_F(ActChooseAccount, AnEmptyListOnlyCancels) {
    Open(ActDlgChooseAcctProc, nullptr);
    EXPECT_TRUE(CtlFrameListIsEmpty(List()));
    EXPECT_FALSE(LoginEnabled());
    Click(Child(CHOOSE_CANCEL));
    EXPECT_EQ(Notes(), "D 7");
}

TEST_F(ActChooseAccount, NamesSortWholeAndTheCurrentOneIsRefused) {
    GameStateAccount().gameAccounts = { L"zed", L"abcd", L"abc" };
    InText([] { CharCliRecv48(L"abcd", 0, 0, 0, 0, 0, 0); });
    Open(ActDlgChooseAcctProc, nullptr);
    // "abc" before "abcd": a name that begins another sorts first.
    EXPECT_EQ(Order(), (std::vector<FrameChildCode>{ 2, 1, 0 }));
    EXPECT_EQ(CtlFrameListGetSelection(List()).code, 2u);
    EXPECT_TRUE(LoginEnabled()) << "\"abc\" only begins the current \"abcd\"";
    Select(1);
    EXPECT_FALSE(LoginEnabled()) << "the current account";
    Select(0);
    EXPECT_TRUE(LoginEnabled());
}

TEST_F(ActChooseAccount, ADoubleClickLogsInOnce) {
    GameStateAccount().gameAccounts = { L"first", L"second" };
    pointerNotes = { ACT_CHOOSE_NOTIFY_CHOSEN };
    Open(ActDlgChooseAcctProc, nullptr);
    DoubleClick(1);
    EXPECT_EQ(noted, L"second");
    EXPECT_EQ(Notes().substr(0, 4), "D 6 ");
    EXPECT_FALSE(LoginEnabled());
    DoubleClick(0);
    EXPECT_EQ(Notes(), "") << "no second choice";
}

TEST_F(ActChooseAccount, ADoubleClickCannotChooseTheCurrentAccount) {
    GameStateAccount().gameAccounts = { L"first", L"current" };
    InText([] { CharCliRecv48(L"current", 0, 0, 0, 0, 0, 0); });
    Open(ActDlgChooseAcctProc, nullptr);
    DoubleClick(1);
    EXPECT_EQ(Notes(), "");
    DoubleClick(0);
    EXPECT_EQ(Notes().substr(0, 4), "D 6 ");
}

// ---------------------------------------------------------------------------
// Second factor
// ---------------------------------------------------------------------------

constexpr FrameChildCode SECOND_PROMPT   = 0;
constexpr FrameChildCode SECOND_CODE     = 3;
constexpr FrameChildCode SECOND_REMEMBER = 4;
constexpr FrameChildCode SECOND_SUBMIT   = 5;
constexpr FrameChildCode SECOND_CANCEL   = 6;

TEST_F(ActSteps, SecondFactorPromptDependsOnThePortalsWord) {
    const struct {
        uintptr_t word;
        unsigned  textId;
    } cases[] = { { 4, 99707 }, { 0, 88922 }, { 5, 88922 } };
    for (const auto & c : cases) {
        Open(ActDlgSecondFactorProc, (const void *) c.word);
        std::wstring shown, wanted;
        InText([&] {
            TArray<wchar_t> text;
            CtlTextMlGetText(Child(SECOND_PROMPT), &text);
            shown  = text.Ptr();
            wanted = TextEncode(c.textId);
        });
        EXPECT_EQ(shown, wanted) << c.word;
        InText([&] { FrameDestroy(dialog); });
    }
}

TEST_F(ActSteps, SecondFactorSendsTheCodeWithTheRememberBox) {
    Open(ActDlgSecondFactorProc, nullptr);
    EXPECT_EQ(FrameMeasure(dialog, { 0, 0 }).x, 400);
    EXPECT_EQ(FrameMeasure(dialog, { 0, 0 }).y, 200);
    EXPECT_TRUE(CtlBtnIsChecked(Child(SECOND_REMEMBER)));
    Type(Child(SECOND_CODE), L"1234567890");
    EXPECT_EQ(EditText(Child(SECOND_CODE)), L"12345678");
    Calls();
    Click(Child(SECOND_SUBMIT));
    EXPECT_EQ(Calls(), Strings({ "GcApiPortalSecondaryAuth(1)" }));
    EXPECT_EQ(GameStateAccount().loginTexts, std::vector<std::wstring>({ L"12345678" }));
    EXPECT_FALSE(FrameIsEnabled(Child(SECOND_SUBMIT)));
}

TEST_F(ActSteps, SecondFactorClosesOnTheLoginResult) {
    const struct {
        int32_t error;
        bool    cancelKept;
    } cases[] = { { 42, true }, { 49, true }, { 241, true }, { 244, true }, { 0, false }, { 5, false } };
    for (const auto & c : cases) {
        Open(ActDlgSecondFactorProc, nullptr);
        Notes();
        GcLoginResult result = {};
        result.error         = c.error;
        Post(NET_EVENT_LOGIN, &result, sizeof(result));
        EXPECT_EQ(Notes(), "D 6") << c.error;
        EXPECT_EQ(FrameIsEnabled(Child(SECOND_CANCEL)), c.cancelKept) << c.error;
        InText([&] { FrameDestroy(dialog); });
    }
    Open(ActDlgSecondFactorProc, nullptr);
    Notes();
    Click(Child(SECOND_CANCEL));
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_FALSE(FrameIsEnabled(Child(SECOND_CANCEL)));
}

// ---------------------------------------------------------------------------
// Matrix card
// ---------------------------------------------------------------------------

class ActMatrix : public ActSteps {
protected:
    FrameId Keypad () const { return Child(MATRIX_CARD_CHILD_KEYPAD); }
    FrameId Answer () const { return Child(MATRIX_CARD_CHILD_ANSWER); }
    bool    OkEnabled () const { return FrameIsEnabled(Child(MATRIX_CARD_CHILD_OK)); }
    void    Key (FrameChildCode code) { Click(Child(code, Keypad())); }
};

TEST_F(ActMatrix, TheChallengeMarksItsCellsUnderTheHeaders) {
    const uint32_t cells[3] = { 0, 80, 40 };
    Open(ActMatrixCardProc, cells, { 600, 500 });
    EXPECT_EQ(ActTestMatrixCells(dialog), Strings({ "11:1", "55:3", "99:2" }));
    EXPECT_EQ(ActTestMatrixCells(dialog, MATRIX_CELL_HEADER),
              Strings({ "1:A", "2:B", "3:C", "4:D", "5:E", "6:F", "7:G", "8:H", "9:I", "10:1", "20:2", "30:3", "40:4",
                        "50:5", "60:6", "70:7", "80:8", "90:9" }));
}

TEST_F(ActMatrix, OnlyTheKeypadFillsTheAnswer) {
    const uint32_t cells[3] = { 1, 2, 3 };
    pointerNotes            = { ACT_MATRIX_NOTIFY_ANSWERED };
    Open(ActMatrixCardProc, cells, { 600, 500 });
    EXPECT_TRUE(CtlEditIsReadOnly(Answer()));
    EXPECT_FALSE(OkEnabled());
    Type(Answer(), L"55");
    EXPECT_EQ(EditText(Answer()), L"");
    Key(7);
    Key(0);
    EXPECT_EQ(EditText(Answer()), L"70");
    EXPECT_TRUE(OkEnabled());
    Key(MATRIX_KEYPAD_CHILD_CLEAR);
    EXPECT_EQ(EditText(Answer()), L"");
    EXPECT_FALSE(OkEnabled());
    for (unsigned i = 0; i < 35; ++i)
        Key(i % 10);
    EXPECT_EQ(EditText(Answer()).size(), 31u);
    Click(Child(MATRIX_CARD_CHILD_OK));
    EXPECT_EQ(noted, L"0123456789012345678901234567890");
    EXPECT_EQ(EditText(Answer()), L"");
    EXPECT_FALSE(OkEnabled());
    Notes();
    Click(Child(MATRIX_CARD_CHILD_CANCEL));
    EXPECT_EQ(Notes(), "D 6");
}

TEST_F(ActMatrix, EveryLayoutDealsTheDigitsAnew) {
    const uint32_t cells[3] = { 1, 2, 3 };
    Open(ActMatrixCardProc, cells, { 600, 500 });
    std::set<std::pair<unsigned, std::string>> seen;
    for (unsigned layout = 0; layout < 300; ++layout) {
        InText([&] {
            FrameSetSize(Keypad(), { 140.0f + (float) (layout % 2), 180 });
            FrameRectLayoutPass();
            for (unsigned digit = 0; digit < MATRIX_KEYPAD_DIGITS; ++digit) {
                const MathRect rect = FrameGetWindowRect(Child(digit, Keypad()));
                const MathRect pad  = FrameGetWindowRect(Keypad());
                seen.insert({ digit, Text(MathVec2{ rect.x0 - pad.x0, rect.y1 - pad.y1 }) });
            }
        });
    }
    // Ten places, and every digit reached each of them.
    std::set<std::string> places;
    for (const auto & [digit, place] : seen)
        places.insert(place);
    EXPECT_EQ(places.size(), 10u);
    EXPECT_EQ(seen.size(), 100u);
}

// ---------------------------------------------------------------------------
// Licence agreement
// ---------------------------------------------------------------------------

class ActEula : public ActSteps {
protected:
    static constexpr unsigned TERRITORY = 2;
    static uint32_t FileOf (unsigned language) {
        return ExtractArchiveFileId(ConstEulaGet(TERRITORY)->paths[language], nullptr);
    }
    void TearDown () override {
        for (unsigned language = 0; language < CONST_EULA_LANGUAGES; ++language)
            DeleteFile(FileOf(language));
        ActSteps::TearDown();
    }
    std::vector<std::wstring> Lines () const {
        std::vector<std::wstring> lines;
        const FrameId list = CtlViewGetPage(Child(EULA_CHILD_TEXT));
        for (unsigned code = 0; FrameId line = CtlFrameListGetItemFrameId(list, code); ++code) {
            EulaLine data = {};
            FrameSendMsg(line, EULA_LINE_MSG_GET, nullptr, &data);
            lines.emplace_back(data.text, data.chars);
        }
        return lines;
    }
    FrameId OpenEula () { return Open(ActDlgEulaProc, (const void *) (uintptr_t) TERRITORY, { 600, 400 }); }
};

TEST_F(ActEula, AMissingTextCanOnlyBeDeclined) {
    OpenEula();
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(Child(EULA_CHILD_DECLINE));
    EXPECT_EQ(Notes(), "D 7");
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_DECLINE)));
}

TEST_F(ActEula, TheTextShowsWithoutItsByteOrderMark) {
    const struct {
        const char *         name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "UTF-16 LE with a mark", { 0xff, 0xfe, 'O', 0, 'k', 0 } },
        { "UTF-16 BE with a mark", { 0xfe, 0xff, 0, 'O', 0, 'k' } },
        { "8-bit", { 'O', 'k' } },
    };
    for (const auto & c : cases) {
        WriteFile(FileOf(0), c.bytes);
        OpenEula();
        EXPECT_EQ(Lines(), std::vector<std::wstring>({ L"Ok" })) << c.name;
        EXPECT_TRUE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT))) << c.name;
        InText([&] { FrameDestroy(dialog); });
    }
}

TEST_F(ActEula, AcceptingNotifiesTheVersionOnce) {
    WriteFile(FileOf(0), Utf16Le(L"Terms"));
    OpenEula();
    Notes();
    Click(Child(EULA_CHILD_ACCEPT));
    EXPECT_EQ(Notes(), "D 6 " + std::to_string(ConstEulaGet(TERRITORY)->version));
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_DECLINE)));
}

TEST_F(ActEula, ALanguageChangeReloadsTheText) {
    WriteFile(FileOf(0), Utf16Le(L"English"));
    WriteFile(FileOf(TEXT_LANGUAGE_GERMAN), Utf16Le(L"Deutsch"));
    OpenEula();
    EXPECT_EQ(Lines(), std::vector<std::wstring>({ L"English" }));
    InText([&] { SetLanguage(TEXT_LANGUAGE_GERMAN); });
    Run(50);
    EXPECT_EQ(Lines(), std::vector<std::wstring>({ L"Deutsch" }));
    // Languages past the table read language 0's text.
    InText([&] { SetLanguage(17); });
    Run(50);
    EXPECT_EQ(Lines(), std::vector<std::wstring>({ L"English" }));
    InText([&] { SetLanguage(TEXT_LANGUAGE_ENGLISH); });
}

// ---------------------------------------------------------------------------
// E-mail validation error
// ---------------------------------------------------------------------------

constexpr FrameChildCode VALIDATION_CHANGE   = 1;
constexpr FrameChildCode VALIDATION_RESEND   = 2;
constexpr FrameChildCode VALIDATION_CONTINUE = 3;
constexpr FrameChildCode VALIDATION_CANCEL   = 4;
constexpr FrameChildCode VALIDATION_BOX      = 5;
constexpr FrameChildCode VALIDATION_WAIT     = 6;

class ActValidation : public ActSteps {
protected:
    void SetUp () override {
        ActSteps::SetUp();
        if (HasFatalFailure())
            return;
        wcscpy(m_result.accountName, L"user@example.com");
        Open(ActDlgValidationErrorProc, &m_done);
        Notes();
        Calls();
    }
    void Resend () {
        Send(Child(VALIDATION_RESEND), CTL_TEXTML_NOTIFY_ANCHOR, 1);
        EXPECT_EQ(Calls(), Strings({ "GcApiRequestValidationMail()" }));
        EXPECT_TRUE(Child(VALIDATION_WAIT));
        EXPECT_FALSE(FrameIsEnabled(dialog));
    }

    GcLoginResult m_result = {};
    LoginDone     m_done   = { &m_result, NET_MAIL_VALIDATION_RETURNED };
};

TEST_F(ActValidation, EachChoiceNotifiesItsWay) {
    Send(Child(VALIDATION_CHANGE), CTL_TEXTML_NOTIFY_ANCHOR, 1);
    Send(Child(VALIDATION_CONTINUE), CTL_TEXTML_NOTIFY_ANCHOR, 1);
    Click(Child(VALIDATION_CANCEL));
    EXPECT_EQ(Notes(), "D 6, D 8, D 7");
}

TEST_F(ActValidation, ResendEndsByItsResult) {
    Resend();
    PostWord(NET_EVENT_VALIDATION_MAIL, 0);
    EXPECT_EQ(Notes(), "D 9");
    EXPECT_FALSE(Child(VALIDATION_WAIT));

    Resend();
    PostWord(NET_EVENT_VALIDATION_MAIL, 1);
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_EQ(Notes(), "");

    // A failure: the box's second choice sends again, its first gives the
    // dialog back.
    Resend();
    PostWord(NET_EVENT_VALIDATION_MAIL, 5);
    ASSERT_TRUE(Child(VALIDATION_BOX));
    EXPECT_FALSE(Child(VALIDATION_WAIT));
    Send(Child(VALIDATION_BOX), UI_BOX_NOTIFY_OTHER);
    EXPECT_EQ(Calls(), Strings({ "GcApiRequestValidationMail()" }));
    PostWord(NET_EVENT_VALIDATION_MAIL, 5);
    Send(Child(VALIDATION_BOX), UI_BOX_NOTIFY_ACCEPT);
    EXPECT_FALSE(Child(VALIDATION_BOX));
    EXPECT_TRUE(FrameIsEnabled(dialog));
}

TEST_F(ActValidation, CancellingTheWaitCancelsTheRequest) {
    Resend();
    Send(Child(VALIDATION_WAIT), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(4)" }));
    EXPECT_FALSE(FrameIsEnabled(dialog));
    PostWord(NET_EVENT_VALIDATION_MAIL, 1);
    EXPECT_TRUE(FrameIsEnabled(dialog));
}

// ---------------------------------------------------------------------------
// Message of the day
// ---------------------------------------------------------------------------

constexpr uint32_t MOTDTEST_FILE   = 10;
constexpr FrameChildCode MOTDTEST_LIST = 1;
// 2001-06-04 15:00 UTC, the first minute of the weekly rotations.
constexpr unsigned MOTDTEST_ROTATION_MINUTE = 222660;
constexpr unsigned MOTDTEST_WEEK_MINUTES = 7 * 24 * 60;

class ActMotd : public ActSteps {
protected:
    void SetUp () override {
        ActSteps::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount().sessionStatus = 0;
        GameStateAccount().sessionValue  = 0;
        // Week 1 of rotation A (130) and B (9): both listed unless a test
        // moves the clock.
        SetMinutes(MOTDTEST_ROTATION_MINUTE + MOTDTEST_WEEK_MINUTES);
    }
    void TearDown () override {
        DeleteFile(MOTDTEST_FILE);
        ActSteps::TearDown();
    }
    void SetMinutes (unsigned minutes) {
        InText([&] {
            auto * clock     = (TimeContextClock *) PropGet(PROP_SLOT_CLOCK);
            clock->realTime = TIME_EPOCH_2001 + (uint64_t) minutes * 60 * TIME_TICKS_PER_SECOND;
        });
    }
    FrameId OpenMotd () {
        Open(ActMotdProc, nullptr, { 400, 600 });
        Run(400);
        return dialog;
    }
    FrameId List () const { return CtlViewGetPage(Child(MOTDTEST_LIST)); }
    // Each item as its header's text id, or "s:" and its string.
    Strings Items () {
        Strings items;
        InText([&] {
            for (unsigned code = 0; FrameId item = CtlFrameListGetItemFrameId(List(), code); ++code) {
                TArray<wchar_t> text;
                CtlTextMlGetText(FrameGetChild(item, MOTD_ITEM_CHILD_HEADER), &text);
                items.push_back(Describe(text.Ptr()));
            }
        });
        return items;
    }
    // Within InText.
    std::string Describe (const wchar_t coded[]) {
        for (unsigned id : m_ids) {
            if (std::wstring(coded) == TextEncode(id))
                return std::to_string(id);
        }
        for (const std::wstring & s : m_headers) {
            if (std::wstring(coded) == TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, s.c_str() } }))
                return "s:" + std::string(s.begin(), s.end());
        }
        return "?";
    }
    void WriteProfile (const std::wstring & text) {
        WriteFile(MOTDTEST_FILE, Utf16Le(text));
        size_t at = 0;
        while ((at = text.find(L"header=", at)) != std::wstring::npos) {
            at += 7;
            m_headers.push_back(text.substr(at, text.find(L'\n', at) - at));
        }
    }

    std::vector<unsigned>     m_ids = { 99859, 99835, 99845, 100071, 100065, 100075, 100057 };
    std::vector<std::wstring> m_headers;
};

TEST_F(ActMotd, SectionsAreListedByTheirFlags) {
    WriteProfile(L"[ChatFilter]\nheader=filter\n"
                 L"[Both]\nexact=LangGerman LocEurope\nheader=both\n"
                 L"[Either]\npartial=LangFrench\tLangGerman\nheader=either\n"
                 L"[Bad]\nexact=LangGerman LangKlingon\nheader=bad\n"
                 L"[All]\nheader=all\n");
    const struct {
        unsigned language;
        int32_t  territory;
        Strings  listed;
    } cases[] = {
        { TEXT_LANGUAGE_GERMAN, 2, { "s:both", "s:either", "s:all" } },
        { TEXT_LANGUAGE_GERMAN, 0, { "s:either", "s:all" } },
        { TEXT_LANGUAGE_FRENCH, 2, { "s:either", "s:all" } },
        { TEXT_LANGUAGE_FRENCH, -1, { "s:either", "s:all" } },
        { TEXT_LANGUAGE_ENGLISH, 2, { "s:all" } },
    };
    for (const auto & c : cases) {
        GameStateAccount().sessionValue = c.territory;
        InText([&] { SetLanguage(c.language); });
        OpenMotd();
        Strings listed = Items();
        ASSERT_GE(listed.size(), 2u);
        listed.resize(listed.size() - 2);  // the two weekly ones
        EXPECT_EQ(listed, c.listed) << c.language << " in " << c.territory;
        InText([&] { FrameDestroy(dialog); });
    }
    InText([&] { SetLanguage(TEXT_LANGUAGE_ENGLISH); });
}

TEST_F(ActMotd, PlayerMaskBitsStayApart) {
    EXPECT_EQ(MotdPlayerMask(2, TEXT_LANGUAGE_GERMAN), 0x40008u);
    EXPECT_EQ(MotdPlayerMask(0, 17), 0x10000u) << "language 17 is no territory";
    EXPECT_EQ(MotdPlayerMask(40, TEXT_LANGUAGE_FRENCH), 0x4u) << "a territory off the table";
}

// The body's anchors go only to UiOpenUrlW, whose opener refuses what is not
// a web page.
TEST_F(ActMotd, TheOpenerRefusesAndLogsAnythingButWebPages) {
    const wchar_t * addresses[] = { L"file:///C:/Windows/win.ini", L"\\\\host\\share\\run.exe",
                                    L"C:\\Windows\\notepad.exe" };
    for (const wchar_t * address : addresses) {
        ActTestLog logged;
        EXPECT_EQ(UrlOpenW(address), 0) << std::wstring(address).size();
        EXPECT_TRUE(logged.Contains(L"Url: refused to open")) << std::wstring(address).size();
    }
}

TEST_F(ActMotd, TokensMatchAtTheirStartAndAnUnknownOneIsLogged) {
    uint32_t bits = 0;
    EXPECT_TRUE(MotdParseFlags(L" langgerman\tLOCEUROPE ", &bits));
    EXPECT_EQ(bits, 0x40008u);
    EXPECT_TRUE(MotdParseFlags(L"LangGermanic", &bits)) << "matched at the token's start";
    EXPECT_EQ(bits, 0x8u);
    ActTestLog logged;
    EXPECT_FALSE(MotdParseFlags(L"LangEnglish Lang", &bits));
    EXPECT_TRUE(logged.Contains(L"Unknown flag token 'Lang' in MotD file"));
}

void ActTestCollect (void * context, unsigned headerId, unsigned bodyId) {
    ((Strings *) context)->push_back(std::to_string(headerId) + "/" + std::to_string(bodyId));
}

TEST_F(ActMotd, SeasonsByTheDateOfTheYear) {
    const struct {
        const char * when;
        unsigned     days;  // since 2001-01-01, in 2005 (day 1461)
        unsigned     hour;
        Strings      shown;
    } cases[] = {
        // The year-end greeting once: the December row is the new year's.
        { "1 January 10:00", 1461, 10, { "99859/99860" } },
        { "2 January 20:00, its end", 1462, 20, {} },
        { "24 January 20:00, its start", 1461 + 23, 20, {} },
        { "24 January 21:00", 1461 + 23, 21, { "99835/99836" } },
        { "16 April 12:00, two seasons", 1461 + 105, 12, { "99841/99842", "99843/99844" } },
        { "20 December", 1461 + 353, 12, { "99859/99860" } },
        { "1 March 2008, a leap year", 2616, 12, {} },
    };
    for (const auto & c : cases) {
        Strings shown;
        MotdAddSeasonal((c.days * 24 + c.hour) * 3600, ActTestCollect, &shown);
        EXPECT_EQ(shown, c.shown) << c.when;
    }
}

TEST_F(ActMotd, WeeklyRotationsFollowTheClock) {
    const struct {
        unsigned minutes;
        Strings  listed;
    } cases[] = {
        { MOTDTEST_ROTATION_MINUTE, { "100069", "100057" } },
        { MOTDTEST_ROTATION_MINUTE + MOTDTEST_WEEK_MINUTES - 1, { "100069", "100057" } },
        { MOTDTEST_ROTATION_MINUTE + MOTDTEST_WEEK_MINUTES, { "100071", "100065" } },
        { MOTDTEST_ROTATION_MINUTE + 9 * MOTDTEST_WEEK_MINUTES, { "100069", "100067" } },
    };
    m_ids.insert(m_ids.end(), { 100069, 100067 });
    for (const auto & c : cases) {
        SetMinutes(c.minutes);
        OpenMotd();
        EXPECT_EQ(Items(), c.listed) << c.minutes;
        InText([&] { FrameDestroy(dialog); });
    }
}

TEST_F(ActMotd, TheFirstItemStartsExpanded) {
    WriteProfile(L"[One]\nheader=one\ntext=body one\n[Two]\nheader=two\ntext=body two\n");
    OpenMotd();
    InText([&] {
        FrameSetRect(Child(MOTDTEST_LIST), { 0, 0 }, { 380, 560 });
        FrameRectLayoutPass();
    });
    Step(10);
    const FrameId first  = CtlFrameListGetItemFrameId(List(), 0);
    const FrameId second = CtlFrameListGetItemFrameId(List(), 1);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(first, MOTD_ITEM_CHILD_BODY)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(second, MOTD_ITEM_CHILD_BODY)));
    PressOn(FrameGetChild(second, MOTD_ITEM_CHILD_EXPAND));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(second, MOTD_ITEM_CHILD_BODY)));
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(second, MOTD_ITEM_CHILD_EXPAND)));
    EXPECT_FLOAT_EQ(FrameGetOpacity(dialog), 1);
}

TEST_F(ActMotd, WithoutServerStateThePanelStaysFadedOut) {
    GameStateAccount().sessionStatus = -1;
    OpenMotd();
    EXPECT_FLOAT_EQ(FrameGetOpacity(dialog), 0);
    EXPECT_FALSE(List());
}

TEST_F(ActMotd, AnUnknownServerStateKeepsTheList) {
    WriteProfile(L"[One]\nheader=one\n");
    OpenMotd();
    EXPECT_EQ(Items().front(), "s:one");
    GameStateAccount().sessionStatus = -1;
    DeleteFile(MOTDTEST_FILE);
    PostWord(NET_EVENT_SERVER_FILE, 0);
    Run(400);
    EXPECT_EQ(Items().front(), "s:one");
    EXPECT_FLOAT_EQ(FrameGetOpacity(dialog), 0);
}

} // namespace
