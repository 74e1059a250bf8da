// The edit box: limits and filters on typed text, keys, focus and
// notifications, the single-line display and its scrolling, the multi-line
// window, and the input-method side with its candidate and reading windows.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimecand.h"
#include "engine/controls/ctlimereading.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/event/evtinput.h"
#include "engine/gr/tests/grddirec.h"

#include <sstream>

namespace {

enum : unsigned {
    KEY_ESC = 9, KEY_BACK = 18, KEY_DEL = 19, KEY_RETURN = 20, KEY_TABK = 22, KEY_END_ = 23, KEY_HOME_ = 24,
    KEY_PGDN = 26, KEY_DOWN_ = 28, KEY_LEFT_ = 29, KEY_RIGHT_ = 30, KEY_UP_ = 31, KEY_A_ = 65, KEY_V_ = 86, KEY_OTHER = 116,
};

class CtlEditTest : public CtlFixture {
protected:
    FrameId Edit (uint32_t styles, MathVec2 size = { 200, 24 }) {
        FrameId id = Control("E", CtlEditProc, styles, { 10, 10 }, size);
        notes.clear();
        return id;
    }
    using CtlFixture::Text;
    std::wstring Text (FrameId edit) {
        wchar_t buffer[256];
        CtlEditGetText(edit, 256, buffer);
        return buffer;
    }
    // Characters reach the focus while one of its keys is held.
    void Type (const std::wstring & text) {
        for (wchar_t ch : text) {
            KeyDown(KEY_OTHER);
            Char(ch);
            KeyUp(KEY_OTHER);
        }
    }
    // Takes the focus through a click and forgets what it notified.
    void Focus (FrameId edit) {
        const MathRect r = FrameGetWindowRect(edit);
        Click({ r.x0 + 2, r.y0 + 2 });
        notes.clear();
    }
    std::string ImeCommands () {
        std::istringstream lines(DdiRecTrace());
        std::string line, joined;
        while (std::getline(lines, line)) {
            if (line.compare(0, 4, "IME ") == 0)
                joined += (joined.empty() ? "" : ", ") + line.substr(4);
        }
        DdiRecClearTrace();
        return joined;
    }
    // The width of the edit's first chars characters.
    static float PrefixWidth (FrameId edit, unsigned chars) {
        wchar_t buffer[256];
        CtlEditGetText(edit, 256, buffer);
        return FrameMeasureText(edit, buffer, (int) chars, { 0, 0, 1e6f, 1e6f }, FRAME_TEXT_SINGLE_LINE, -1, 0, nullptr).x;
    }
    // The x range of the models in a layer.
    static MathRect LayerBounds (FrameId frameId, unsigned layer) {
        const TArray<HGrModel> & models = Layer(frameId, layer);
        MathRect box = Bounds(models[0]);
        for (HGrModel model : models) {
            const MathRect b = Bounds(model);
            box = { std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1) };
        }
        return box;
    }
};

TEST_F(CtlEditTest, TheLimitCountsTheTerminatorAndTheSelectionMakesRoom) {
    FrameId edit = Edit(0);
    Focus(edit);
    CtlEditSetMaxChars(edit, 1);
    Type(L"a");
    EXPECT_EQ(L"", Text(edit)) << "a limit of 1 admits no character";

    CtlEditSetMaxChars(edit, 4);
    Type(L"abcd");
    EXPECT_EQ(L"abc", Text(edit));
    Press(KEY_LEFT_, FRAME_MOD_SHIFT);
    Type(L"xy");
    EXPECT_EQ(L"abx", Text(edit)) << "the selection is room; after it the edit is full";

    CtlEditSetText(edit, L"abcdef");
    EXPECT_EQ(L"abc", Text(edit)) << "setting the text cuts it to the limit";
    CtlEditSetMaxChars(edit, 3);
    EXPECT_EQ(L"ab", Text(edit));

    std::wstring full(65534, L'x');
    CtlEditSetMaxChars(edit, 0xffff);
    CtlEditSetText(edit, (full + L"yz").c_str());
    EXPECT_EQ(65534u, CtlEditGetTextLength(edit));
    Type(L"q");
    EXPECT_EQ(65534u, CtlEditGetTextLength(edit)) << "full";
    EXPECT_ASSERT(CtlEditSetMaxChars(edit, 0), "charCount >= 1");
}

TEST_F(CtlEditTest, FiltersApplyToEveryTypedCharacter) {
    struct Case {
        uint32_t       styles;
        const wchar_t * typed;
        const wchar_t * text;
        unsigned       length;
    } cases[] = {
        { CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA, L" a  b", L"a b", 3 },
        { CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA, L"ab ", L"ab", 2 },       // the trailing space is stored
        { CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA, L"ab c", L"ab c", 4 },    // ... and the next word joins it
        { CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE, L"hELLO wORLD", L"Hello World", 11 },
        { CTL_EDIT_STYLE_LOWERCASE, L"AbC", L"abc", 3 },
        { CTL_EDIT_STYLE_UPPERCASE, L"aBc1", L"ABC1", 4 },
        { CTL_EDIT_STYLE_NUMERIC, L"a1 b2", L"12", 2 },
        { CTL_EDIT_STYLE_ALPHA, L"x1\u00e9\u0416!", L"x\u00e9\u0416", 3 },
        { CTL_EDIT_STYLE_NO_WHITESPACE, L"a b\tc", L"abc", 3 },
        { 0, L"a\tb", L"a b", 3 },                                                    // controls become spaces
    };
    for (const Case & c : cases) {
        FrameId edit = Edit(c.styles);
        Focus(edit);
        Type(c.typed);
        EXPECT_EQ(c.text, Text(edit)) << c.typed;
        EXPECT_EQ(c.length, CtlEditGetTextLength(edit)) << c.typed;
        FrameDestroy(edit);
    }
    EXPECT_ASSERT(Edit(CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_PASSWORD),
                  "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )");
    EXPECT_ASSERT(Edit(CTL_EDIT_STYLE_MULTIWORD), "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && "
                                                  "!(*msg.styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)) )");
}

TEST_F(CtlEditTest, KeysMoveByCharacterAndWord) {
    FrameId edit = Edit(0);
    Focus(edit);
    CtlEditSetText(edit, L"abc def");
    // Where the keys leave caret and anchor shows in what a typed '|' replaces.
    struct Case {
        unsigned caret, anchor, key, mods;
        unsigned wantCaret, wantAnchor;
    } cases[] = {
        { 4, 4, KEY_LEFT_, FRAME_MOD_CTRL, 0, 0 },
        { 0, 0, KEY_RIGHT_, FRAME_MOD_CTRL, 4, 4 },
        { 1, 5, KEY_LEFT_, 0, 1, 1 },                  // a selection collapses to its lower end
        { 5, 1, KEY_RIGHT_, 0, 5, 5 },
        { 5, 1, KEY_LEFT_, FRAME_MOD_SHIFT, 4, 1 },
        { 3, 3, KEY_HOME_, FRAME_MOD_SHIFT, 0, 3 },
        { 3, 3, KEY_END_, 0, 7, 7 },
        { 3, 3, KEY_A_, FRAME_MOD_CTRL, 7, 0 },
        { 3, 3, KEY_LEFT_, FRAME_MOD_ALT, 3, 3 },      // Alt: ignored
    };
    for (const Case & c : cases) {
        CtlEditSetText(edit, L"abc def");
        CtlEditSetSelection(edit, c.caret, c.anchor);
        Press(c.key, c.mods);
        Type(L"|");
        std::wstring want = L"abc def";
        const unsigned lo = std::min(c.wantCaret, c.wantAnchor), hi = std::max(c.wantCaret, c.wantAnchor);
        want.replace(lo, hi - lo, L"|");
        EXPECT_EQ(want, Text(edit)) << "key " << c.key << " mods " << c.mods << " from " << c.caret;
    }
}

TEST_F(CtlEditTest, UserEditsNotifyAndMessagesDoNot) {
    FrameId edit = Edit(0);
    Focus(edit);
    CtlEditSetText(edit, L"abc");
    EXPECT_EQ("", Notes()) << "setting the text";
    Type(L"x");
    EXPECT_EQ("E 6", Notes());
    Press(KEY_RETURN);
    Press(KEY_ESC);
    Press(KEY_TABK);
    EXPECT_EQ("E 9, E 10, E 11", Notes());
    Press(KEY_BACK);
    Press(KEY_DEL);
    EXPECT_EQ("E 6, E 6", Notes()) << "also when there was nothing to delete";
    EXPECT_EQ(L"abc", Text(edit));
    CtlEditSetReadOnly(edit, true);
    EXPECT_TRUE(CtlEditIsReadOnly(edit));
    Type(L"y");
    Press(KEY_BACK);
    EXPECT_EQ("", Notes());
    EXPECT_EQ(L"abc", Text(edit));
}

TEST_F(CtlEditTest, FocusSelectsAllUnlessReadOnlyOrKeepingTheSelection) {
    FrameId other = Edit(0);
    FrameSetRect(other, { 10, 100 }, { 200, 24 });
    struct Case {
        uint32_t styles;
        bool     readOnly;
        bool     selectsAll;
        bool     collapses;
    } cases[] = {
        { 0, false, true, true },
        { 0, true, false, true },
        { CTL_EDIT_STYLE_KEEP_SELECTION, false, false, false },
    };
    for (const Case & c : cases) {
        FrameId edit = Edit(c.styles);
        CtlEditSetText(edit, L"abcd");
        CtlEditSetSelection(edit, 1, 3);
        CtlEditSetReadOnly(edit, c.readOnly);
        FrameSetFocus(edit);
        EXPECT_EQ("E 7", Notes());
        Type(L"|");
        const wchar_t * after = c.readOnly ? L"abcd" : c.selectsAll ? L"|" : L"a|d";
        EXPECT_EQ(after, Text(edit)) << c.styles << " " << c.readOnly;
        notes.clear();
        CtlEditSetText(edit, L"abcd");
        CtlEditSetSelection(edit, 1, 3);
        FrameSetFocus(other);
        EXPECT_EQ("E 8", Notes().substr(0, 3));
        FrameSetFocus(edit);
        notes.clear();
        FrameDestroy(edit);
    }
}

// The text scrolls within the client rect, 4 in from each side of the frame.
TEST_F(CtlEditTest, ASingleLineTextScrollsInStepsOf80ToShowTheCaret) {
    FrameId edit = Edit(0, { 200, 24 });
    Focus(edit);
    Type(L"abc");
    Step();
    EXPECT_EQ(4.0f, LayerBounds(edit, 6).x0) << "a fitting text starts at the client's left edge";
    const float caret = (LayerBounds(edit, 7).x0 + LayerBounds(edit, 7).x1) / 2;
    EXPECT_NEAR(4 + PrefixWidth(edit, 3), caret, 0.01f);

    Type(std::wstring(60, L'm'));
    Step();
    EXPECT_LT(LayerBounds(edit, 6).x0, -80.0f) << "the end of a long text stands at the right edge";
    EXPECT_LE(LayerBounds(edit, 7).x1, 196.0f) << "the caret shows";
    Press(KEY_HOME_);
    Step();
    EXPECT_EQ(4.0f, LayerBounds(edit, 6).x0) << "Home scrolls back";

    // The caret just past the right edge: one step of 80 shows it.
    unsigned index = 3;
    while (PrefixWidth(edit, index) < 200)
        ++index;
    CtlEditSetSelection(edit, index, index);
    Step();
    EXPECT_EQ(4 - 80.0f, LayerBounds(edit, 6).x0);
    const MathRect bar = LayerBounds(edit, 7);
    EXPECT_GE(bar.x0, 4.0f);
    EXPECT_LE(bar.x1, 196.0f);

    // A click (in client units) lands on the character boundary drawn under it.
    Click(FrameMapPoint(edit, { -80 + PrefixWidth(edit, 30) + 1, 8 }, 0));
    Type(L"|");
    EXPECT_EQ(L'|', Text(edit)[30]);
    Press(KEY_BACK);

    FrameSetFocus(parent);
    Step();
    EXPECT_EQ(0u, Layer(edit, 7).Count()) << "no caret without the keyboard focus";
    FrameSetFocus(edit);

    Press(KEY_END_, FRAME_MOD_SHIFT);
    Step();
    EXPECT_EQ(0u, Layer(edit, 7).Count()) << "a selection hides the caret";
    EXPECT_EQ(1u, Layer(edit, 8).Count());
    CtlEditSetReadOnly(edit, true);
    CtlEditSetSelection(edit, 2, 2);
    Step();
    EXPECT_EQ(0u, Layer(edit, 7).Count()) << "read-only shows no caret";
}

TEST_F(CtlEditTest, AMultiLineTextThatFitsShowsEveryLine) {
    FrameId edit = Edit(CTL_EDIT_STYLE_MULTILINE, { 200, 200 });
    Focus(edit);
    CtlEditSetText(edit, L"one\ntwo\nthree");
    Step();
    FrameId bar = FrameGetChild(edit, CTL_EDIT_CHILD_SCROLL);
    ASSERT_TRUE(bar);
    EXPECT_EQ(0, CtlScrollGetRange(bar).min);
    EXPECT_EQ(2, CtlScrollGetRange(bar).max);
    EXPECT_FALSE(CtlScrollCanScroll(bar)) << "one page holds every line";
    EXPECT_EQ(3u, Layer(edit, 6).Count());

    const MathRect before = LayerBounds(edit, 6);
    EXPECT_EQ(4.0f, before.x0) << "the lines start at the client's left edge";
    EXPECT_LE(before.y1, 196.0f) << "the first line below the client's top";
    Mouse(EVENT_MOUSE_WHEEL, (unsigned) -1, { 50, 50 }, 0);
    Step();
    EXPECT_EQ(Text(before), Text(LayerBounds(edit, 6))) << "the wheel changes nothing";

    Press(KEY_UP_);
    Type(L"|");
    EXPECT_EQ(L"|one\ntwo\nthree", Text(edit)) << "Up at 0 stays";
    Press(KEY_HOME_);
    Step();
    Press(KEY_DOWN_);
    Type(L"#");
    EXPECT_EQ(L"|one\n#two\nthree", Text(edit)) << "Down keeps the x of Home";
    Press(KEY_RETURN);
    EXPECT_EQ(L"|one\n#\ntwo\nthree", Text(edit));
    EXPECT_EQ("E 6, E 6, E 6, E 9", Notes());
}

TEST_F(CtlEditTest, AnEmptyMultiLineTextPaintsWithARangeOfOneLine) {
    FrameId fresh = Edit(CTL_EDIT_STYLE_MULTILINE, { 200, 60 });
    FrameId emptied = Control("F", CtlEditProc, CTL_EDIT_STYLE_MULTILINE, { 10, 100 }, { 200, 60 });
    Focus(emptied);
    Type(L"ab");
    Press(KEY_RETURN);
    Type(L"c");
    Step();
    ASSERT_EQ(L"ab\nc", Text(emptied));
    CtlEditSetText(emptied, L"");
    Step();
    for (FrameId edit : { fresh, emptied }) {
        FrameId bar = FrameGetChild(edit, CTL_EDIT_CHILD_SCROLL);
        ASSERT_TRUE(bar);
        EXPECT_EQ(0, CtlScrollGetRange(bar).min);
        EXPECT_EQ(0, CtlScrollGetRange(bar).max);
        EXPECT_FALSE(CtlScrollCanScroll(bar));
    }
    EXPECT_EQ(L"", Text(emptied));
}

TEST_F(CtlEditTest, TheScrollBarAndPageDownMoveTheWindowOfLines) {
    FrameId edit = Edit(CTL_EDIT_STYLE_MULTILINE, { 200, 60 });
    Focus(edit);
    std::wstring text;
    for (int i = 0; i < 12; ++i)
        text += L"line" + std::to_wstring(i) + L"\n";
    text += L"end";
    CtlEditSetText(edit, text.c_str());
    Step();
    FrameId bar = FrameGetChild(edit, CTL_EDIT_CHILD_SCROLL);
    const unsigned shown = Layer(edit, 6).Count();
    ASSERT_GT(shown, 0u);
    ASSERT_LT(shown, 13u);
    EXPECT_EQ(13 - (int) shown, CtlScrollGetRange(bar).max) << "the last possible top line";

    FrameNotify(bar, CTL_SCROLL_NOTIFY_POS, 5, nullptr);
    Step();
    int32_t pos = -1;
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POS, nullptr, &pos);
    EXPECT_EQ(5, pos) << "the top line chosen on the bar shows at the next draw";

    CtlEditSetSelection(edit, 0, 0);
    FrameNotify(bar, CTL_SCROLL_NOTIFY_POS, 0, nullptr);
    Step();
    Press(KEY_PGDN);
    Step();
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POS, nullptr, &pos);
    EXPECT_EQ((int32_t) shown, pos) << "Page Down shows the line after the last shown";
    Type(L"|");
    EXPECT_EQ(L'|', Text(edit)[text.find(L"line" + std::to_wstring(shown)) + 1])
        << "the caret is one character into the new top line";
    EXPECT_ASSERT(FrameNotify(bar, CTL_SCROLL_NOTIFY_POS, (uintptr_t) -1, nullptr), "0<=(int)msg.notifyData");
}

// Input method ---------------------------------------------------------------

class CtlEditImeTest : public CtlEditTest {
protected:
    void Language (unsigned state, unsigned language = 7) {
        EventInputLanguageData data = { 0, state, language };
        Deliver(EVENT_INPUT_LANGUAGE, &data, sizeof(data));
    }
    // A composition of the whole text with one clause over [min, max).
    void Compose (const std::wstring & text, unsigned caret, unsigned composing, unsigned min, unsigned max,
                  unsigned attribute) {
        std::vector<uint32_t> words = { caret, caret, caret, composing, 0, 1, 0, 12, 0 };
        const unsigned textBytes = (unsigned) (text.size() + 1) * 2;
        words[6] = textBytes;
        words[8] = textBytes + 12;
        std::vector<uint8_t> data(36 + textBytes + 12);
        memcpy(data.data(), words.data(), 36);
        for (size_t i = 0; i <= text.size(); ++i) {
            const uint16_t unit = i < text.size() ? (uint16_t) text[i] : 0;
            memcpy(&data[36 + i * 2], &unit, 2);
        }
        const uint32_t clause[3] = { min, max, attribute };
        memcpy(&data[36 + textBytes], clause, 12);
        Deliver(EVENT_IME_COMPOSITION, data.data(), (unsigned) data.size());
    }
    // A candidate page of the strings.
    void Candidates (unsigned eventId, uint32_t listMode, uint32_t count, uint32_t selection, uint32_t pageStart,
                     uint32_t pageSize, const std::vector<std::wstring> & strings) {
        std::vector<uint16_t> units;
        for (const std::wstring & s : strings) {
            units.insert(units.end(), s.begin(), s.end());
            units.push_back(0);
        }
        uint32_t header[8] = { listMode, count, 1, selection, pageStart, pageSize, (uint32_t) strings.size(),
                               (uint32_t) units.size() * 2 };
        std::vector<uint8_t> data(32 + units.size() * 2);
        memcpy(data.data(), header, 32);
        memcpy(data.data() + 32, units.data(), units.size() * 2);
        Deliver(eventId, data.data(), (unsigned) data.size());
    }
};

TEST_F(CtlEditImeTest, FocusEnablesTheInputMethodAndLosingItCancelsTheComposition) {
    FrameId plain = Edit(0);
    FrameSetRect(plain, { 10, 100 }, { 200, 24 });
    Focus(plain);
    EXPECT_EQ("", ImeCommands()) << "an edit without the style leaves the input method alone";

    FrameId edit = Edit(CTL_EDIT_STYLE_ENABLE_IME);
    Focus(edit);
    EXPECT_EQ("1 0 0", ImeCommands());

    Compose(L"ab", 2, 1, 0, 2, 0);
    EXPECT_EQ(L"", Text(edit)) << "the open state is 0";
    EXPECT_EQ("", Notes());
    Language(1);
    CtlEditSetReadOnly(edit, true);
    Compose(L"ab", 2, 1, 0, 2, 0);
    EXPECT_EQ(L"", Text(edit)) << "read-only";
    CtlEditSetReadOnly(edit, false);

    Compose(L"ab", 2, 1, 0, 2, 1);
    EXPECT_EQ(L"ab", Text(edit));
    EXPECT_EQ("E 6", Notes());
    Candidates(EVENT_IME_CANDIDATE_OPEN, 0, 3, 0, 0, 3, { L"x", L"y", L"z" });
    ASSERT_TRUE(FrameGetChild(edit, CTL_EDIT_CHILD_IME_CAND));
    DdiRecClearTrace();

    FrameSetFocus(plain);
    EXPECT_EQ("5 0 0, 2 0 0, 0 0 0", ImeCommands());
    EXPECT_FALSE(FrameGetChild(edit, CTL_EDIT_CHILD_IME_CAND));
    EXPECT_EQ("E 6, E 8, E 7", Notes()) << "one change notification, the blur, then the other edit's focus";
}

TEST_F(CtlEditImeTest, TheCandidateWindowShowsOnePageAndSendsTheChoice) {
    FrameId edit = Edit(CTL_EDIT_STYLE_ENABLE_IME, { 300, 24 });
    Focus(edit);
    Language(1);
    Compose(L"k", 1, 1, 0, 1, 0);
    Candidates(EVENT_IME_CANDIDATE_OPEN, 0, 5, ~0u, 0, 5, { L"a", L"b", L"c", L"d", L"e" });
    FrameId cand = FrameGetChild(edit, CTL_EDIT_CHILD_IME_CAND);
    ASSERT_TRUE(cand);
    for (int code = CTL_IMECAND_CHILD_FIRST; code < CTL_IMECAND_CHILD_TERM; ++code)
        EXPECT_EQ(code < 7, FrameIsShown(FrameGetChild(cand, code))) << code;
    TArray<wchar_t> page;
    CtlTextGetDecodedText(FrameGetChild(cand, CTL_IMECAND_CHILD_PAGE_TEXT), &page);
    EXPECT_EQ(std::wstring(L"1/1"), page.Ptr());
    TArray<wchar_t> item;
    CtlTextSelectableGetText(FrameGetChild(cand, 4), &item);
    EXPECT_EQ(std::wstring(L"c"), item.Ptr());

    DdiRecClearTrace();
    FrameNotify(FrameGetChild(cand, 4), CTL_TEXTSEL_NOTIFY_ACTIVATE, 0, nullptr);
    EXPECT_EQ("3 0 2, 2 0 0", ImeCommands());

    Candidates(EVENT_IME_CANDIDATE_CHANGE, 0, 12, 6, 5, 5, { L"f", L"g", L"h", L"i", L"j" });
    CtlTextGetDecodedText(FrameGetChild(cand, CTL_IMECAND_CHILD_PAGE_TEXT), &page);
    EXPECT_EQ(std::wstring(L"7/12"), page.Ptr());
    EXPECT_TRUE(CtlTextSelectableIsSelected(FrameGetChild(cand, 3))) << "the selection's item is highlighted";

    Candidates(EVENT_IME_CANDIDATE_CHANGE, 0, 12, ~0u, 0, 11, { L"a" });
    EXPECT_TRUE(CtlTextSelectableIsSelected(FrameGetChild(cand, 3))) << "a page over 10 is dropped";
}

TEST_F(CtlEditImeTest, TheCandidateWindowStaysWithinTheEdit) {
    FrameId edit = Edit(CTL_EDIT_STYLE_ENABLE_IME, { 300, 24 });
    Focus(edit);
    Language(1);
    Compose(std::wstring(40, L'k'), 40, 1, 0, 40, 0);
    Candidates(EVENT_IME_CANDIDATE_OPEN, 0, 3, ~0u, 0, 3, { L"one", L"two", L"three" });
    Step();
    Step();
    FrameId cand = FrameGetChild(edit, CTL_EDIT_CHILD_IME_CAND);
    const MathRect box    = FrameGetWindowRect(cand);
    const MathRect client = FrameGetClientRect(edit);
    EXPECT_GT(box.x1 - box.x0, 0.0f);
    EXPECT_LE(box.x1, client.x1 + 0.01f) << Text(box) << " in " << Text(client);
}

TEST_F(CtlEditImeTest, AVerticalReadingWindowOfTwoStringsIsFourLinesAndSixHigh) {
    FrameId reading = Control("R", CtlImeReadingProc, 0, { 10, 10 }, { 100, 100 });
    const char16_t units[] = u"a\0b";
    FrameImeReadingMsg msg = { { 0, 2, 0, sizeof(units) }, units };
    FrameSendMsg(reading, CTL_IMEREADING_MSG_SET, &msg, nullptr);
    const float h = FrameGetTextHeight(reading);
    const MathVec2 size = FrameMeasure(reading, { 0, 0 });
    EXPECT_NEAR(4 * h + 6 + 4, size.y, 0.01f) << "with the insets of 2 above and below";

    FrameImeReadingMsg row = { { 1, 2, 0, sizeof(units) }, units };
    FrameSendMsg(reading, CTL_IMEREADING_MSG_SET, &row, nullptr);
    EXPECT_NEAR(std::max(h, FrameMeasureText(reading, L"a", -1, { 0, 0, 1000, 1000 }, 16, -1, 0, nullptr).y) + 4,
                FrameMeasure(reading, { 0, 0 }).y, 0.01f);

    const char16_t cut[] = { u'a', 0, u'b' };
    FrameImeReadingMsg unterminated = { { 0, 2, 0, sizeof(cut) }, cut };
    FrameSendMsg(reading, CTL_IMEREADING_MSG_SET, &unterminated, nullptr);
    EXPECT_NEAR(3 * h + 6 + 4, FrameMeasure(reading, { 0, 0 }).y, 0.01f)
        << "a string cut off by the byte count reads as empty, 0 high";
}

} // namespace
