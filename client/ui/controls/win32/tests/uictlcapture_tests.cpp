// The frame bases as a player sees them, against the reference images in
// data/.

#include "client/ui/controls/win32/tests/uictlcapture.h"
#include "client/ui/controls/uictltip.h"

namespace {

// One context for every scene: the frame system starts once per test.
TEST_F(UiCapture, DialogsAndTooltipsLookAsTheirReferences) {
    struct Scene {
        const char * name;
        FrameProc    base;
        uint32_t     flags;
        MathVec2     pos;
        MathVec2     size;
        uint32_t     color;
    };
    const Scene scenes[] = {
        { "dlgplain", UiCtlDlgProc, 0, { 40, 568 }, { 200, 140 }, 0 },
        { "dlgtitle", UiCtlDlgProc, 0x59, { 40, 568 }, { 200, 140 }, 0 },
        { "tipplain", UiCtlTipProc, 0, { 60, 608 }, { 160, 90 }, 0 },
        { "tipcolor", UiCtlTipProc, 0, { 60, 608 }, { 160, 90 }, 0xc0206080 },
    };
    In([] {
        EXPECT_EQ(1.0f, FrameGetPixelSize());
        EXPECT_EQ((float) UICAP_SCREEN_CY, FrameGetScreenSize().y) << "one UI unit a pixel";
    });
    for (const Scene & scene : scenes) {
        const FrameId frame = Framed(scene.base, scene.flags, scene.pos, scene.size, scene.color);
        Capture();
        ExpectLike(scene.name);
        In([&] { FrameDestroy(frame); });
    }
}

} // namespace
