#include "base/os/win32/ime/tests/imetest.h"

namespace {

constexpr uint32_t LAYOUT_KOREAN   = 0xE0010412;
constexpr uint32_t LAYOUT_JAPANESE = 0xE0010411;
constexpr uint32_t LAYOUT_CHT_31   = 0xE01F0404;  // device id 31
constexpr uint32_t LAYOUT_CHS      = 0xE00F0804;  // device id 15

void SetModifiers (bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT]   = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

std::vector<std::wstring> Numbered (unsigned count, const wchar_t prefix[]) {
    std::vector<std::wstring> list;
    for (unsigned i = 0; i < count; ++i)
        list.push_back(prefix + std::to_wstring(i));
    return list;
}

// The page's strings of a candidate record.
std::vector<std::wstring> Strings (const void * record) {
    std::vector<std::wstring> strings;
    size_t at = IME_CANDIDATE_HEADER_BYTES;
    for (unsigned i = 0; i < RecordWord(record, 6); ++i) {
        std::wstring text;
        for (;; at += 2) {
            wchar_t ch = RecordText(record, at, 1)[0];
            if (!ch)
                break;
            text += ch;
        }
        at += 2;
        strings.push_back(text);
    }
    return strings;
}

} // namespace

TEST_F(ImeTest, HotKeysAreSwallowedWhileTheImeProcessesKeys) {
    PlayLayout(LAYOUT_JAPANESE);
    struct Case { bool ctrl; bool shift; unsigned key; bool swallowed; };
    const Case cases[] = {
        { true, false, VK_BACK, true },    { true, false, '8', true },       { true, false, 'Y', true },
        { true, false, VK_SPACE, true },   { true, false, VK_DELETE, true }, { false, false, VK_APPS, true },
        { false, false, VK_F2, true },     { false, false, VK_F3, true },    { false, false, VK_F4, true },
        { false, false, VK_F5, true },     { false, true, VK_F6, true },     { true, false, VK_F7, true },
        { false, true, VK_F7, true },      { false, true, VK_F8, true },     { true, false, VK_F9, true },
        { true, false, VK_F10, true },     { true, true, VK_F10, true },     { true, false, VK_F11, true },
        { true, false, VK_F12, true },
        // Modifiers must match exactly.
        { true, true, VK_F9, false },      { false, false, VK_F9, false },   { true, true, VK_BACK, false },
        { true, false, VK_F2, false },     { false, false, VK_F6, false },   { false, false, 'Y', false },
    };
    for (const Case & c : cases) {
        SetModifiers(c.ctrl, c.shift);
        g_play.virtualKey = c.key;
        g_processKeys     = 0;
        PostMessageW(m_window, WM_KEYDOWN, VK_PROCESSKEY, 1);
        Drain();
        EXPECT_EQ(c.swallowed ? 0u : 1u, g_processKeys) << "key " << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
    }
    SetModifiers(false, false);
    // A key the IME does not process reaches the window whatever it is.
    g_processKeys = 0;
    PostMessageW(m_window, WM_KEYDOWN, VK_F2, 1);
    Drain();
    EXPECT_EQ(0u, g_processKeys);
}

TEST_F(ImeTest, KoreanStateNeedsNativeModeAndLayoutChangesSetTheVerticalFlag) {
    g_play.candidates = Numbered(3, L"c");
    g_play.pageSize   = 3;
    OsMsg state       = Last(PlayLayout(LAYOUT_KOREAN), OS_MSG_IME_STATE);
    EXPECT_EQ((unsigned) IME_LANG_KOR, state.flags);

    SetImeState(true, IME_CMODE_ALPHANUMERIC);
    state = Last(Send(WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0), OS_MSG_IME_STATE);
    ASSERT_EQ((unsigned) OS_MSG_IME_STATE, state.type);
    EXPECT_EQ(0u, state.value) << "open but alphanumeric is off";
    SetImeState(true, IME_CMODE_NATIVE);
    state = Last(Send(WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0), OS_MSG_IME_STATE);
    EXPECT_EQ(1u, state.value);

    OsMsg open = Last(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), OS_MSG_IME_CANDIDATE_OPEN);
    ASSERT_EQ((unsigned) OS_MSG_IME_CANDIDATE_OPEN, open.type);
    EXPECT_EQ(0u, RecordWord(open.payload, 0)) << "Korean candidates are horizontal";
    EXPECT_EQ(0xFFFFFFFFu, RecordWord(open.payload, 3)) << "Korean lists select nothing";

    state = Last(PlayLayout(LAYOUT_JAPANESE), OS_MSG_IME_STATE);
    EXPECT_EQ((unsigned) IME_LANG_JPN, state.flags);
    EXPECT_EQ(1u, state.value) << "Japanese needs no native mode";
    open = Last(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), OS_MSG_IME_CANDIDATE_OPEN);
    ASSERT_EQ((unsigned) OS_MSG_IME_CANDIDATE_OPEN, open.type);
    EXPECT_EQ(1u, RecordWord(open.payload, 0));
    EXPECT_EQ(1u, RecordWord(open.payload, 2)) << "layout flag after a change";
}

TEST_F(ImeTest, ChineseIndicatorsComeFromDeviceAndSubIds) {
    PlayLayout(LAYOUT_CHT_31);
    SetImeState(true, IME_CMODE_NATIVE);
    OsMsg state = Last(Send(WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0), OS_MSG_IME_STATE);
    EXPECT_EQ((unsigned) IME_LANG_CHT, state.flags);
    EXPECT_EQ(1u + (10u << 16), state.value);

    g_play.fileName = "winabc.ime";
    state           = Last(PlayLayout(LAYOUT_CHS), OS_MSG_IME_STATE);
    EXPECT_EQ((unsigned) IME_LANG_CHS, state.flags) << "the state moves with the context";
    EXPECT_EQ(1u + (4u << 16), state.value);

    struct Case { unsigned id; unsigned cht; unsigned chs; };
    const Case cases[] = { { 0, 0, 0 }, { 1, 1, 1 }, { 5, 5, 5 }, { 6, 6, 0 }, { 9, 9, 0 }, { 14, 0, 6 },
                           { 16, 0, 4 }, { 31, 10, 0 }, { 32, 11, 0 }, { 33, 0, 7 }, { 34, 0, 8 } };
    for (const Case & c : cases) {
        EXPECT_EQ(c.cht, ImeChtIndicator(c.id)) << c.id;
        EXPECT_EQ(c.chs, ImeChsIndicator(c.id)) << c.id;
    }
}

TEST_F(ImeTest, ImeIdentificationByFileNameAndVersion) {
    PlayLayout(LAYOUT_JAPANESE);
    struct Case { uint32_t layout; const char * name; unsigned major, minor; bool reads; unsigned subId; bool identified; };
    const Case cases[] = {
        { 0xE0060804, "winabc.ime", 5, 0, false, 16, false },
        { 0xE0060804, "chenhu4.ime", 5, 0, false, 32, false },
        { 0xE0060804, "pyjj4.ime", 5, 0, false, 33, false },
        { 0xE0060804, "unispim.ime", 5, 0, false, 34, false },
        { 0xE0060804, "UNISPIM5.IME", 5, 0, false, 34, false },
        { 0xE0050804, "winabc.ime", 5, 0, false, 5, false },  // sub id 5 keeps its own
        { 0xE0020404, "TINTLGNT.IME", 5, 1, false, 2, true },
        { 0xE0020404, "tintlgnt.ime", 4, 1, false, 2, false },  // version unknown for 0x404
        { 0xE0020804, "MSSCIPYA.IME", 4, 1, false, 2, true },
        { 0xE0020804, "MSSCIPYA.IME", 5, 0, false, 2, false },
        { 0xE0020804, "OTHER.IME", 5, 3, false, 2, false },   // unknown file without export
        { 0xE0020804, "OTHER.IME", 9, 9, true, 2, true },     // any file with GetReadingString
        { 0xE0020411, "MSTCIPHA.IME", 5, 1, false, 2, false },  // not Chinese
    };
    for (const Case & c : cases) {
        g_play.fileName      = c.name;
        g_play.version       = { (c.major << 16) | c.minor, 0 };
        g_play.readingExport = c.reads;
        ImeLoadReadingDll((HKL) (uintptr_t) c.layout);
        const ImeIdCache & id = ImeGetId((HKL) (uintptr_t) c.layout);
        bool chinese          = (c.layout & 0xFFFF) == 0x404 || (c.layout & 0xFFFF) == 0x804;
        EXPECT_EQ(chinese ? c.subId : 0u, id.subId) << c.name;
        EXPECT_EQ(c.identified, id.identified) << c.name << " " << c.major << "." << c.minor;
        if (c.identified) {
            EXPECT_EQ((c.major << 24) | (c.minor << 16) | (c.layout & 0xFFFF), id.id) << c.name;
        }
    }
}

TEST_F(ImeTest, CompositionsReplaceTheTextBetweenStartAndEnd) {
    PlayLayout(LAYOUT_KOREAN);
    InputImeSetText(L"abXYcd", 7);
    InputImeSetSelection(4, 2, 4);

    g_play.composition = L"kor";
    g_play.cursor      = 1;
    OsMsg record       = Last(Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR), OS_MSG_IME_COMPOSITION);
    ASSERT_EQ((unsigned) OS_MSG_IME_COMPOSITION, record.type);
    const void * payload = record.payload;
    EXPECT_EQ(2u, RecordWord(payload, 0));
    EXPECT_EQ(5u, RecordWord(payload, 1));
    EXPECT_EQ(3u, RecordWord(payload, 2));
    EXPECT_EQ(1u, RecordWord(payload, 3)) << "composing";
    EXPECT_EQ(1u, RecordWord(payload, 4)) << "Korean block caret";
    EXPECT_EQ(16u, RecordWord(payload, 6));
    EXPECT_EQ(std::wstring(L"abkorcd\0", 8), RecordText(payload, IME_COMPOSITION_HEADER_BYTES, 8));

    g_play.result = L"R";
    record        = Last(Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR), OS_MSG_IME_COMPOSITION);
    payload       = record.payload;
    EXPECT_EQ(3u, RecordWord(payload, 0));
    EXPECT_EQ(3u, RecordWord(payload, 1)) << "start = end after the result";
    EXPECT_EQ(0u, RecordWord(payload, 3));
    EXPECT_EQ(std::wstring(L"abRcd\0", 6), RecordText(payload, IME_COMPOSITION_HEADER_BYTES, 6));

    g_play.composition = L"xy";
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    record  = Last(Send(WM_IME_ENDCOMPOSITION, 0, 0), OS_MSG_IME_COMPOSITION);
    payload = record.payload;
    ASSERT_TRUE(payload);
    EXPECT_EQ(0u, RecordWord(payload, 3)) << "composing ends";
    EXPECT_EQ(RecordWord(payload, 0), RecordWord(payload, 1));
    EXPECT_EQ(0u, RecordWord(payload, 5));
}

TEST_F(ImeTest, JapaneseClausesBecomeRunsWithTheirFirstAttribute) {
    PlayLayout(LAYOUT_JAPANESE);
    InputImeSetText(L"ab", 3);
    InputImeSetSelection(2, 2, 2);
    g_play.composition = L"kanji";
    g_play.clauses     = { 0, 2, 3, 5 };
    g_play.attributes  = { ATTR_TARGET_CONVERTED, 0, 9, ATTR_INPUT, ATTR_FIXEDCONVERTED };
    OsMsg record       = Last(Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE),
                              OS_MSG_IME_COMPOSITION);
    ASSERT_TRUE(record.payload);
    ASSERT_EQ(3u, RecordWord(record.payload, 5));
    EXPECT_EQ(0u, RecordWord(record.payload, 4)) << "no block caret outside Korean";
    size_t runs = IME_COMPOSITION_HEADER_BYTES + RecordWord(record.payload, 6);
    const unsigned expected[3][3] = { { 2, 4, 1 }, { 4, 5, 6 }, { 5, 7, 0 } };
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned f = 0; f < 3; ++f)
            EXPECT_EQ(expected[i][f], RecordWord((const uint8_t *) record.payload + runs, i * 3 + f)) << i << "," << f;
    }
}

TEST_F(ImeTest, CandidatePagesAreCappedAndCut) {
    PlayLayout(LAYOUT_JAPANESE);
    g_play.candidates = Numbered(30, L"w");
    g_play.pageSize   = 12;
    g_play.selection  = 3;
    OsMsg open        = Last(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), OS_MSG_IME_CANDIDATE_OPEN);
    ASSERT_TRUE(open.payload);
    EXPECT_EQ((size_t) IME_CANDIDATE_RECORD_BYTES, MemSize(open.payload));
    EXPECT_EQ(30u, RecordWord(open.payload, 1));
    EXPECT_EQ(3u, RecordWord(open.payload, 3));
    EXPECT_EQ(0u, RecordWord(open.payload, 4));
    EXPECT_EQ(10u, RecordWord(open.payload, 5)) << "12 per page are sent as 10";
    EXPECT_EQ(10u, RecordWord(open.payload, 6));
    EXPECT_EQ(L"w9", Strings(open.payload)[9]);

    // A selection off the list's page starts the page at it, rounded down.
    g_play.pageSize  = 5;
    g_play.selection = 13;
    OsMsg change     = Last(Send(WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1), OS_MSG_IME_CANDIDATE_CHANGE);
    ASSERT_TRUE(change.payload);
    EXPECT_EQ(10u, RecordWord(change.payload, 4));
    EXPECT_EQ(L"w10", Strings(change.payload)[0]);

    g_play.candidates = { L"ab cd", L"x\ty", std::wstring(300, L'z'), L"" };
    g_play.selection  = 0;
    g_play.pageStart  = 0;
    change            = Last(Send(WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1), OS_MSG_IME_CANDIDATE_CHANGE);
    ASSERT_TRUE(change.payload);
    std::vector<std::wstring> strings = Strings(change.payload);
    ASSERT_EQ(4u, strings.size());
    EXPECT_EQ(L"ab", strings[0]);
    EXPECT_EQ(L"x", strings[1]);
    EXPECT_EQ(255u, strings[2].size());
    EXPECT_EQ(L"", strings[3]);
    EXPECT_EQ((2u + 1 + 1 + 1 + 255 + 1 + 0 + 1) * 2, RecordWord(change.payload, 7));

    std::vector<OsMsg> closed = Send(WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
    EXPECT_EQ((unsigned) OS_MSG_IME_CANDIDATE_CLOSE, Last(closed, OS_MSG_IME_CANDIDATE_CLOSE).type);
}

TEST_F(ImeTest, SimplifiedChinesePagesAreCutByLength) {
    g_play.fileName = "MSSCIPYA.IME";
    g_play.version  = { 0x00040001, 0 };  // an identified 4.1
    PlayLayout(0xE0020804);
    g_play.candidates = { L"aaa", L"bbb", L"ccc", L"ddd", L"eee", L"fff", L"ggg", L"hhh" };
    g_play.pageSize   = 8;
    g_play.selection  = 5;
    OsMsg open        = Last(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), OS_MSG_IME_CANDIDATE_OPEN);
    ASSERT_TRUE(open.payload);
    // 3 + 3 + 3 fit in 9; "ddd" starts the page holding the selection, "ggg" would start the next.
    EXPECT_EQ(3u, RecordWord(open.payload, 4));
    EXPECT_EQ(3u, RecordWord(open.payload, 5));
    EXPECT_EQ(5u, RecordWord(open.payload, 3)) << "identified IMEs keep the selection";
    EXPECT_EQ(0u, RecordWord(open.payload, 0)) << "identified simplified Chinese is horizontal";
    std::vector<std::wstring> expected = { L"ddd", L"eee", L"fff" };
    EXPECT_EQ(expected, Strings(open.payload));
}

TEST_F(ImeTest, ReadingsFromTheExportAndFromUnidentifiedTraditionalCompositions) {
    g_play.fileName        = "OTHER.IME";
    g_play.readingExport   = true;
    g_play.reading         = L"ab";
    g_play.readingError    = 1;
    PlayLayout(0xE0030804);
    OsMsg reading = Last(Send(WM_IME_NOTIFY, IMN_PRIVATE, 0), OS_MSG_IME_READING);
    ASSERT_TRUE(reading.payload);
    EXPECT_EQ(1u, RecordWord(reading.payload, 0)) << "horizontal";
    EXPECT_EQ(2u, RecordWord(reading.payload, 1));
    EXPECT_EQ(1u, RecordWord(reading.payload, 2));
    EXPECT_EQ(8u, RecordWord(reading.payload, 3));
    EXPECT_EQ(std::wstring(L"a\0b\0", 4), RecordText(reading.payload, IME_READING_HEADER_BYTES, 4));

    // While a candidate list is open the private notice carries no reading.
    g_play.candidates = Numbered(2, L"c");
    Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(Send(WM_IME_NOTIFY, IMN_PRIVATE, 0), OS_MSG_IME_READING).type);

    g_play = {};
    PlayLayout(0xE0070404);
    g_play.composition = L"xyz";
    std::vector<OsMsg> records = Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    reading                    = Last(records, OS_MSG_IME_READING);
    ASSERT_TRUE(reading.payload);
    EXPECT_EQ(1u, RecordWord(reading.payload, 0));
    EXPECT_EQ(3u, RecordWord(reading.payload, 1));
    EXPECT_EQ(0xFFFFFFFFu, RecordWord(reading.payload, 2));
    EXPECT_EQ(std::wstring(L"y", 1), RecordText(reading.payload, IME_READING_HEADER_BYTES + 4, 1));
    OsMsg composition = Last(records, OS_MSG_IME_COMPOSITION);
    ASSERT_TRUE(composition.payload);
    EXPECT_EQ(0u, RecordWord(composition.payload, 3)) << "the reading is no composition";
}

TEST_F(ImeTest, CommandsNotifyTheCreatedContext) {
    PlayLayout(LAYOUT_JAPANESE);
    HIMC created = ImeGetState().createdContext;
    ASSERT_TRUE(created);
    EXPECT_EQ(created, ImmGetContext(m_window)) << "enabled input uses our context";
    ImeCandidateClose();
    ImeCandidateSelect(0, 4);
    ImeCandidateSelectPage(0, 7);
    ImeCompositionCancel();
    ImeCompositionComplete();
    const ImePlay::Notice expected[] = {
        { created, NI_CLOSECANDIDATE, 0, 0 },           { created, NI_SELECTCANDIDATESTR, 0, 4 },
        { created, NI_SELECTCANDIDATESTR, 0, 7 },       { created, NI_SETCANDIDATE_PAGESTART, 0, 7 },
        { created, NI_COMPOSITIONSTR, CPS_CANCEL, 0 },  { created, NI_COMPOSITIONSTR, CPS_COMPLETE, 0 },
    };
    ASSERT_EQ(arrsize(expected), g_play.notices.size());
    for (unsigned i = 0; i < arrsize(expected); ++i) {
        EXPECT_EQ(expected[i].context, g_play.notices[i].context) << i;
        EXPECT_EQ(expected[i].action, g_play.notices[i].action) << i;
        EXPECT_EQ(expected[i].index, g_play.notices[i].index) << i;
        EXPECT_EQ(expected[i].value, g_play.notices[i].value) << i;
    }
    ImeDisable(m_window);
    EXPECT_FALSE(ImmGetContext(m_window)) << "disabled input has no context";
    ImeEnable(m_window);
    EXPECT_EQ(created, ImmGetContext(m_window));
}

TEST_F(ImeTest, ShutdownGivesTheWindowItsOwnContextBack) {
    ImeShutdown();
    HIMC own = ImmGetContext(m_window);
    ImeInitialize();
    ImeSetWindow(m_window);
    ImeEnable(m_window);
    PlayLayout(LAYOUT_KOREAN);
    EXPECT_NE(own, ImmGetContext(m_window));
    ImeShutdown();
    EXPECT_EQ(own, ImmGetContext(m_window));
    ImeInitialize();
}

TEST_F(ImeTest, SimplifiedChineseFullWidthCharactersArriveAgain) {
    g_play.fileName = "OTHER.IME";  // unidentified, sub id 15
    PlayLayout(LAYOUT_CHS);
    SetImeState(true, IME_CMODE_NATIVE);
    SetModifiers(false, false);
    std::vector<OsMsg> records = Send(WM_CHAR, L'A', 1);
    EXPECT_EQ((unsigned) OS_MSG_CHAR, Last(records, OS_MSG_CHAR).type);
    EXPECT_EQ((unsigned) L'A', Last(records, OS_MSG_IME_CHAR).value);

    SetModifiers(false, true);
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(Send(WM_CHAR, L'B', 1), OS_MSG_IME_CHAR).type) << "Shift types half-width";
    SetModifiers(false, false);
    SetImeState(true, 0x500);
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(Send(WM_CHAR, L'C', 1), OS_MSG_IME_CHAR).type);
}

TEST_F(ImeTest, FullWidthCheckAssertsSimplifiedChinese) {
    PlayLayout(LAYOUT_JAPANESE);
    EXPECT_ASSERT(ImeIsChsFullWidth(m_window, 'a'), "s_imeCurLang == IME_LANG_CHS");
}

TEST_F(ImeTest, TextServicesServeLayoutsThatAreNoImes) {
    if (!ImeGetState().tsfAvailable)
        GTEST_SKIP() << "no text services on this system";
    EXPECT_TRUE(ImeGetState().tsfMode) << "the plain layout of the test system";
    PlayLayout(LAYOUT_JAPANESE);
    EXPECT_FALSE(ImeGetState().tsfMode);
    EXPECT_TRUE(ImeGetState().createdContext);
    std::vector<OsMsg> records = Send(WM_INPUTLANGCHANGE, 0, 0x04090409);
    EXPECT_TRUE(ImeGetState().tsfMode);
    EXPECT_FALSE(ImeGetState().createdContext) << "our context goes with IMM32";
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(records, OS_MSG_IME_STATE).type);
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR), OS_MSG_IME_COMPOSITION).type);
}
