// Edit box auto-completion: completing as the user types, stepping through
// the candidates shown, closing on an empty text, and candidate sets merged
// ignoring case.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctleditautocomplete.h"
#include "engine/controls/ctlframelist.h"

namespace {

enum : unsigned { AC_KEY_BACK = 18, AC_KEY_DOWN = 28, AC_KEY_UP = 31, AC_KEY_A = 65, AC_KEY_OTHER = 116 };

class CtlAutoComplete : public CtlFixture {
protected:
    FrameId Edit (uint32_t styles = 0) {
        FrameId id = Control("E", CtlEditAutoCompleteProc, styles, { 100, 300 }, { 150, 20 });
        Candidates(id, { L"Alpha", L"Albert", L"", L"beta" });
        return id;
    }
    static void Candidates (FrameId edit, std::vector<std::wstring> texts) {
        std::wstring strings;
        for (const std::wstring & text : texts)
            strings += text + L'\0';
        CtlEditAutoCompleteSetCandidates(edit, strings.c_str(), (unsigned) strings.size());
    }
    void Type (const std::wstring & text) {
        for (wchar_t ch : text) {
            KeyDown(AC_KEY_OTHER);
            Char(ch);
            KeyUp(AC_KEY_OTHER);
        }
    }
    static std::wstring EditText (FrameId edit) {
        wchar_t buffer[64];
        CtlEditGetText(edit, 64, buffer);
        return buffer;
    }
    static FrameId List (FrameId edit) { return FrameGetChild(edit, CHILD_CANDIDATE_LIST); }
    // The item codes shown, in list order.
    static std::string Shown (FrameId edit) {
        std::string    shown;
        FrameChildCode code = 0;
        for (FrameId id = CtlFrameListGetRelatedShownItem(List(edit), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); id;
             id = CtlFrameListGetRelatedShownItem(List(edit), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            shown += (shown.empty() ? "" : " ") + std::to_string(code);
        return shown;
    }
};

TEST_F(CtlAutoComplete, TypingCompletesToTheFirstCandidateWithTheTailSelected) {
    FrameId edit = Edit();
    FrameSetFocus(edit);
    Type(L"a");
    ASSERT_TRUE(List(edit)) << "the first change opens the list";
    EXPECT_EQ("", Shown(edit)) << "and shows nothing until the next";
    EXPECT_EQ(L"a", EditText(edit));
    Type(L"l");
    EXPECT_EQ("1 0", Shown(edit)) << "Albert sorts before Alpha";
    EXPECT_EQ(L"Albert", EditText(edit));
    Step();
    Step();
    const MathRect list = FrameGetWindowRect(List(edit));
    EXPECT_EQ(300, list.y1) << "directly below the edit";
    EXPECT_EQ(100, list.x0);
    Press(AC_KEY_BACK);
    EXPECT_EQ(L"Al", EditText(edit)) << "the completed tail was selected; Backspace does not complete again";
    Type(L"p");
    EXPECT_EQ(L"Alpha", EditText(edit));
    EXPECT_EQ("0", Shown(edit));
}

TEST_F(CtlAutoComplete, DownPastTheLastCandidateRestoresTheTypedText) {
    FrameId edit = Edit();
    FrameSetFocus(edit);
    Type(L"a");
    Type(L"l");
    Press(AC_KEY_BACK);
    Notes();
    Press(AC_KEY_DOWN);
    EXPECT_EQ(L"Albert", EditText(edit));
    Press(AC_KEY_DOWN);
    EXPECT_EQ(L"Alpha", EditText(edit));
    EXPECT_EQ(0, CtlFrameListGetSelection(List(edit)).code);
    Press(AC_KEY_DOWN);
    EXPECT_EQ(L"Al", EditText(edit));
    EXPECT_FALSE(CtlFrameListGetSelection(List(edit)).selected);
    Press(AC_KEY_UP);
    EXPECT_EQ(L"Alpha", EditText(edit)) << "Up without a selection takes the last shown";
    EXPECT_EQ("", Notes()) << "stepping changes the text without notifying";
}

TEST_F(CtlAutoComplete, ClearingTheTextClosesTheListUnlessEmptyIsAllowed) {
    FrameId edit = Edit();
    FrameSetFocus(edit);
    Type(L"b");
    EXPECT_TRUE(List(edit));
    Press(AC_KEY_BACK);
    EXPECT_FALSE(List(edit));

    FrameId open = Control("O", CtlEditAutoCompleteProc, CTL_EDIT_STYLE_AUTOCOMPLETE_EMPTY, { 300, 300 }, { 150, 20 });
    Candidates(open, { L"one" });
    FrameSetFocus(open);
    EXPECT_TRUE(List(open)) << "opens with the focus";
    Type(L"o");
    Press(AC_KEY_BACK);
    EXPECT_TRUE(List(open)) << "and stays open while empty";
    FrameSetFocus(0);
    EXPECT_FALSE(List(open)) << "closes when the focus goes";
}

TEST_F(CtlAutoComplete, ASetInOtherCaseKeepsEntriesAndCodes) {
    FrameId edit = Edit();
    FrameSetFocus(edit);
    Type(L"a");
    const FrameId alpha = CtlFrameListGetItemFrameId(List(edit), 0);
    Candidates(edit, { L"ALPHA", L"albert", L"beta" });
    EXPECT_EQ(alpha, CtlFrameListGetItemFrameId(List(edit), 0)) << "the same item";
    Candidates(edit, { L"alpha", L"gamma" });
    EXPECT_FALSE(CtlFrameListGetItemFrameId(List(edit), 1)) << "Albert is gone";
    EXPECT_TRUE(CtlFrameListGetItemFrameId(List(edit), 3)) << "a new entry takes the next code";
    Type(L"l");
    EXPECT_EQ(L"Alpha", EditText(edit)) << "the entry keeps its first spelling";
}

} // namespace
