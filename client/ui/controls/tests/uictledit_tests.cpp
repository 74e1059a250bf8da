// The edit box look: its frame art by focus and read-only state, and the
// input-method indicator by language and state.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctledit.h"
#include "engine/event/evtinput.h"
#include "engine/frame/frinput.h"

namespace {

class UiCtlEdit : public UiFixture {
protected:
    void Ime (unsigned language, unsigned state) {
        EventImeSetState({ 0, state, language });
    }
};

TEST_F(UiCtlEdit, FrameArtIsTheEditableLookOnlyWithFocusAndNotReadOnly) {
    FrameId edit  = Control("E", UiCtlEditProc, 0, { 10, 10 }, { 200, 30 });
    FrameId other = Control("O", UiCtlEditProc, 0, { 10, 50 }, { 200, 30 });
    struct Case {
        const char * name;
        FrameId      focus;
        bool         readOnly;
        uint32_t     art;
    };
    const Case cases[] = {
        { "unfocused", other, false, 134716 },
        { "focused", edit, false, 134717 },
        { "focused read-only", edit, true, 134716 },
    };
    for (const Case & c : cases) {
        FrameSetFocus(c.focus);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_READ_ONLY, FrameMsgFromValue(c.readOnly), nullptr);
        FrameInvalidate(edit);
        Step();
        EXPECT_EQ((std::vector<uint32_t>{ c.art }), UiTestLayerArt(edit, 0)) << c.name;
    }
    EXPECT_EQ("6 3 6 3", Text(FrameGetInsets(edit)));
}

TEST_F(UiCtlEdit, ImeIndicatorImageFollowsLanguageAndState) {
    struct Case {
        unsigned language;
        unsigned state;
        int      image;  // -1: none
    };
    const Case cases[] = {
        { 0, 1, -1 }, { 5, 1, -1 }, { 1, 0, 0 }, { 1, 1, 1 }, { 8, 1, 8 }, { 2, 0x30000, 7 }, { 3, 0x30000, 18 },
    };
    FrameId box = Control("B", FrameTestProc, 0, { 10, 10 }, { 200, 30 });
    FrameSubclass(box, UiCtlEditBoxProc, 0);
    FrameSetFocus(box);
    for (const Case & c : cases) {
        Ime(c.language, c.state);
        ASSERT_EQ(box, FrameGetFocus());
        HGrModel model = nullptr;
        Paint(box, [&] { FrameDrawElement(box, CTL_EDIT_ELEMENT_IME_INDICATOR, 0, { 2, 2, 19, 19 }, 5, &model); });
        ASSERT_EQ(c.image >= 0, model != nullptr) << c.language << " " << c.state;
        if (!model)
            continue;
        EXPECT_EQ(Text(UiTestImageTexRect(0, 8959, { 17, 17 }, { 128, 128 }, 24, (unsigned) c.image)),
                  Text(TexBounds(model)))
            << c.language << " " << c.state;
        HandleClose(model);
    }
    FrameSetFocus(0);
    Ime(1, 1);
    HGrModel model = nullptr;
    Paint(box, [&] { FrameDrawElement(box, CTL_EDIT_ELEMENT_IME_INDICATOR, 0, { 2, 2, 19, 19 }, 5, &model); });
    EXPECT_EQ(nullptr, model) << "no indicator without the focus";
}

} // namespace
