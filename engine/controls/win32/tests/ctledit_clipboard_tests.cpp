// The edit box on the real clipboard: pasted text is filtered and bounded
// like typed text, and a password never reaches the clipboard.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctledit.h"
#include "base/os/osclipboard.h"

namespace {

enum : unsigned { CLIP_KEY_A = 65, CLIP_KEY_C = 67, CLIP_KEY_V = 86, CLIP_KEY_X = 88 };

class CtlEditClipboard : public CtlFixture {
protected:
    FrameId Edit (uint32_t styles, const wchar_t text[]) {
        FrameId edit = Control("E", CtlEditProc, styles, { 10, 10 }, { 200, 24 });
        CtlEditSetText(edit, text);
        Click({ 12, 12 });
        notes.clear();
        return edit;
    }
    static std::wstring Text (FrameId edit) {
        wchar_t buffer[64];
        CtlEditGetText(edit, 64, buffer);
        return buffer;
    }
    static std::wstring Clipboard () {
        TArray<wchar_t> text;
        ClipboardGetText(64, &text);
        return text.Ptr();
    }
};

TEST_F(CtlEditClipboard, PastedTextIsFilteredAndCutToTheRoom) {
    FrameId edit = Edit(0, L"ab");
    CtlEditSetSelection(edit, 1, 1);
    ClipboardSetText(L"\t");
    Press(CLIP_KEY_V, FRAME_MOD_CTRL);
    EXPECT_EQ(L"a b", Text(edit)) << "a tab in a single-line edit becomes a space";
    EXPECT_EQ("E 6", Notes());

    CtlEditSetMaxChars(edit, 6);
    CtlEditSetSelection(edit, 3, 3);
    ClipboardSetText(L"xyz123");
    Press(CLIP_KEY_V, FRAME_MOD_CTRL);
    EXPECT_EQ(L"a bxy", Text(edit)) << "the first room characters";
    Press(CLIP_KEY_V, FRAME_MOD_CTRL);
    EXPECT_EQ(L"a bxy", Text(edit)) << "a full edit refuses the paste";
    EXPECT_EQ("E 6", Notes());

    FrameId numeric = Edit(CTL_EDIT_STYLE_NUMERIC, L"");
    ClipboardSetText(L"1a2 3");
    Press(CLIP_KEY_V, FRAME_MOD_CTRL);
    EXPECT_EQ(L"123", Text(numeric));
}

TEST_F(CtlEditClipboard, OnlyCtrlPastesAndNoPasteRefuses) {
    FrameId edit = Edit(0, L"");
    ClipboardSetText(L"q");
    Press(CLIP_KEY_V, FRAME_MOD_ALT | FRAME_MOD_CTRL);
    Press(CLIP_KEY_V, FRAME_MOD_ALT);
    EXPECT_EQ(L"", Text(edit)) << "Alt+V";
    Press(CLIP_KEY_V, FRAME_MOD_CTRL | FRAME_MOD_SHIFT);
    EXPECT_EQ(L"q", Text(edit)) << "Ctrl+Shift+V";

    FrameId refusing = Edit(CTL_EDIT_STYLE_NO_PASTE, L"");
    Press(CLIP_KEY_V, FRAME_MOD_CTRL);
    EXPECT_EQ(L"", Text(refusing));
    EXPECT_EQ("", Notes());
}

TEST_F(CtlEditClipboard, CopyAndCutTakeTheSelectionButNeverAPassword) {
    FrameId edit = Edit(0, L"hello world");
    CtlEditSetSelection(edit, 0, 5);
    Press(CLIP_KEY_C, FRAME_MOD_CTRL);
    EXPECT_EQ(L"hello", Clipboard());
    CtlEditSetSelection(edit, 11, 5);
    Press(CLIP_KEY_X, FRAME_MOD_CTRL);
    EXPECT_EQ(L" world", Clipboard());
    EXPECT_EQ(L"hello", Text(edit));
    EXPECT_EQ("E 6", Notes());

    ClipboardSetText(L"kept");
    FrameId password = Edit(CTL_EDIT_STYLE_PASSWORD, L"secret");
    Press(CLIP_KEY_A, FRAME_MOD_CTRL);
    Press(CLIP_KEY_C, FRAME_MOD_CTRL);
    Press(CLIP_KEY_X, FRAME_MOD_CTRL);
    EXPECT_EQ(L"kept", Clipboard());
    EXPECT_EQ(L"secret", Text(password)) << "cut deletes nothing";
    EXPECT_EQ("", Notes());
}

} // namespace
