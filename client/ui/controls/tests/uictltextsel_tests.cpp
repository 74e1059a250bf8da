// The list entry text look: entry text on the text layer without the engine's
// background, and the highlight art on layer 5 only for a selected or hovered entry.

#include "client/ui/controls/uictllook.h"

#include "client/ui/controls/tests/uictltest.h"
#include "client/ui/tests/uitest.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltextselectable.h"

namespace {

class UiCtlTextSel : public UiFixture {
protected:
    FrameId Entry () {
        const FrameId entry = Control("E", UiCtlTextSelectableProc, 0, { 10, 10 }, { 200, 20 });
        FrameSendMsg(entry, CTL_TEXTSEL_MSG_SET_TEXT, (void *) L"Entry", nullptr);
        FrameSendMsg(entry, CTL_TEXTSEL_MSG_SET_SELECTABLE, (void *) 1, nullptr);
        return entry;
    }
    std::vector<uint32_t> Highlight (FrameId entry) {
        FrameInvalidate(entry);
        Step();
        return UiTestLayerArt(entry, 5);
    }
};

TEST_F(UiCtlTextSel, TextGoesToTheTextLayer) {
    const FrameId entry = Entry();
    FrameSendMsg(entry, CTL_TEXTSEL_MSG_SELECT, nullptr, nullptr);
    MoveTo({ 50, 20 });
    FrameInvalidate(entry);
    Step();
    EXPECT_GT(Layer(entry, 6).Count(), 0u);
    EXPECT_EQ(0u, Layer(entry, 0).Count()) << "the engine's solid background is not drawn under the look";
}

TEST_F(UiCtlTextSel, HighlightOnlyWhenSelectedOrHovered) {
    const FrameId entry = Entry();
    EXPECT_TRUE(Highlight(entry).empty()) << "neither selected nor under the mouse";
    MoveTo({ 50, 20 });
    ASSERT_TRUE(FrameIsMouseOver(entry));
    EXPECT_EQ((std::vector<uint32_t>{ UI_ART_HIGHLIGHT }), Highlight(entry));
    FrameSendMsg(entry, CTL_TEXTSEL_MSG_SELECT, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ UI_ART_HIGHLIGHT_PRESSED_HOVERED }), Highlight(entry));
    MoveTo({ 500, 500 });
    EXPECT_EQ((std::vector<uint32_t>{ UI_ART_HIGHLIGHT_PRESSED }), Highlight(entry));

    const FrameId fixed = Control("F", UiCtlTextSelectableProc, 0, { 10, 40 }, { 200, 20 });
    FrameSendMsg(fixed, CTL_TEXTSEL_MSG_SET_SELECTABLE, (void *) 0, nullptr);
    MoveTo({ 50, 50 });
    ASSERT_TRUE(FrameIsMouseOver(fixed));
    EXPECT_TRUE(Highlight(fixed).empty()) << "an entry that cannot be chosen does not light up";
}

// The coded text an entry is created with reaches the engine entry, which
// decodes and shows it (a list of entries made that way showed nothing).
class UiCtlTextSelDecode : public UiCtlFixture {};

TEST_F(UiCtlTextSelDecode, TheTextGivenAtCreationIsShown) {
    const std::wstring coded = Literal(L"Entry");
    FrameId            entry = 0;
    InText([&] { entry = Control("E", UiCtlTextSelectableProc, 0, { 10, 10 }, { 200, 20 }, (void *) coded.c_str()); });
    std::wstring shown;
    Arrive([&] {
        TArray<wchar_t> text;
        InText([&] { CtlTextSelectableGetText(entry, &text); });
        shown = text.Count() ? text.Ptr() : L"";
        return !shown.empty();
    });
    EXPECT_EQ(shown, L"Entry");
}

} // namespace
