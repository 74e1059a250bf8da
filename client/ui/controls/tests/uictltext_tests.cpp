// The text looks: insets by look and style, the title's colour and frame art.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "base/rtl/array.h"

namespace {

class UiCtlTextLook : public UiFixture {};

TEST_F(UiCtlTextLook, InsetsTitleColourAndTitleArt) {
    const FrameId plain   = Control("P", UiCtlTextProc, 0, { 10, 10 }, { 200, 30 });
    const FrameId centred = Control("C", UiCtlTextProc, CTLTEXT_STYLE_VCENTER, { 10, 50 }, { 200, 30 });
    const FrameId title   = Control("T", UiCtlTitleTextProc, 0, { 10, 90 }, { 200, 30 });
    EXPECT_EQ("0 0 0 0", Text(FrameGetInsets(plain)));
    const float half = FrameGetTextHeight(centred) / 2;
    ASSERT_GT(half, 0);
    EXPECT_EQ(Text(MathRect{ 0, half, 0, half }), Text(FrameGetInsets(centred)));
    EXPECT_EQ("12 8 12 8", Text(FrameGetInsets(title)));
    Argb color = 0;
    FrameSendMsg(title, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(0xffffffffu, color);

    FrameInvalidate(title);
    FrameInvalidate(plain);
    Step();
    EXPECT_EQ((std::vector<uint32_t>{ 164469 }), UiTestLayerArt(title, 2)) << "the title's frame art";
    EXPECT_TRUE(UiTestLayerArt(plain, 2).empty());
}

class UiCtlTextLookText : public CtlTextFixture {};

TEST_F(UiCtlTextLookText, TheCreateParameterIsTheText) {
    const std::wstring coded = Literal(L"shown");
    for (FrameProc proc : { UiCtlTextProc, UiCtlTitleTextProc }) {
        TArray<wchar_t> held;
        InText([&] {
            const FrameId text = Control("X", proc, 0, { 10, 10 }, { 200, 30 }, coded.c_str());
            CtlTextGetCodedText(text, &held);
            FrameDestroy(text);
        });
        ASSERT_TRUE(held.Count());
        EXPECT_EQ(std::wstring(held.Ptr()), coded);
    }
}

} // namespace
