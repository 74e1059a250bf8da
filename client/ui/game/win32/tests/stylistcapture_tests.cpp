// The hair style and dye windows as a player sees them, drawn by the real
// Direct3D 9 back end with the local world's forms and strings: the
// controlled character in the framed preview, a row of choice dolls in each
// picker with the present one framed in gold, and the dye window's slots over
// its preview. With QV_CAPTURE_DUMP set the capture is also written there as
// a PPM picture.

#include "client/ui/game/gmdye.h"
#include "client/ui/game/gmhairstyle.h"

#include "client/ui/game/gmdoll.h"
#include "client/ui/game/win32/tests/gmstylecaptest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr unsigned STYLECAP_INFO      = 87540;
constexpr MathVec2 STYLECAP_HAIR_POS  = { 10, 142 };  // the UI's y axis points up: 10 from the top
constexpr MathVec2 STYLECAP_HAIR_SIZE = { 560, 616 };
constexpr MathVec2 STYLECAP_DYE_POS   = { 590, 358 };
constexpr MathVec2 STYLECAP_DYE_SIZE  = { 280, 400 };
constexpr FrameChildCode STYLECAP_STYLE_PICKER = 14;

// One test: the frame system starts once a process.
TEST_F(StyleCapture, TheWindowsShowTheCharacterAndTheChoices) {
    In([] { AccountCliGetContext()->counters.Add({ HAIR_COUNTER_ORDINARY, 2, 0 }); });
    const FrameId hairWindow = Window(HairStyleDlgProc, nullptr, 0x41, STYLECAP_HAIR_POS, STYLECAP_HAIR_SIZE);
    uint32_t open[2] = { 0, 0 };
    Window(DyeDlgProc, open, 0x59, STYLECAP_DYE_POS, STYLECAP_DYE_SIZE);
    ASSERT_TRUE(GmCapAwaitString(STYLECAP_INFO, [this] (auto call) { In(call); })) << "the strings file";
    CaptureBodies();
    Dump("stylist");

    // The present hair style's choice is framed in gold, the others in the plain frame.
    MathRect selected = {}, plain = {};
    In([&] {
        const FrameId list = CtlViewGetPage(FrameGetChild(FrameGetChild(hairWindow, STYLECAP_STYLE_PICKER), 0));
        selected           = CtlFrameListGetItemRect(list, 3);
        plain              = CtlFrameListGetItemRect(list, 2);
    });
    const UiCapRect hair    = UiCapFromFrame(STYLECAP_HAIR_POS, STYLECAP_HAIR_SIZE);
    const UiCapRect pickers = { hair.x0 + 220, hair.y0, hair.x1, hair.y1 };
    const UiCapRect icon    = UiCapFromFrame({ selected.x0, std::min(selected.y0, selected.y1) },
                                             { selected.x1 - selected.x0, std::abs(selected.y1 - selected.y0) });
    const UiCapRect gold    = FindCell(STYLECAP_SELECTED, 0, icon.Inset(-2));
    ASSERT_FALSE(gold.Empty()) << "the selected choice's frame";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, pickers).Empty()) << "the other choices' frames";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, { hair.x0, hair.y0, pickers.x0, hair.y1 }).Empty())
        << "the preview's framed look";
    EXPECT_GT(selected.x0, plain.x0) << "choices stand in a row";
    // Opening scrolled the selected choice's left edge to the view's once the
    // row was laid out; a refill does it again.
    CtlViewScrollData scroll = {};
    In([&] { scroll = CtlViewGetHorzScroll(FrameGetChild(FrameGetChild(hairWindow, STYLECAP_STYLE_PICKER), 0)); });
    EXPECT_EQ((int32_t) (selected.x0 - plain.x0) * 3, scroll.position) << "the present style in view on opening";
    In([&] {
        const FrameId picker = FrameGetChild(hairWindow, STYLECAP_STYLE_PICKER);
        FrameSendMsg(picker, HAIR_PICKER_MSG_REFILL, nullptr, nullptr);
        scroll = CtlViewGetHorzScroll(FrameGetChild(picker, 0));
    });
    EXPECT_EQ((int32_t) (selected.x0 - plain.x0) * 3, scroll.position) << "three choices before the present style";

    // The selected choice shows its doll's body in the middle.
    const uint32_t doll = At((gold.x0 + gold.x1) / 2, (gold.y0 + gold.y1) / 2);
    EXPECT_FALSE(UiCapNear(doll, 0xff000000, 16)) << std::hex << doll;
}

} // namespace
