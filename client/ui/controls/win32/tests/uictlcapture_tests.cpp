// The frame bases as a player sees them: frames drawn by the real Direct3D 9
// back end with the content tool's UI art, against the reference images in
// data/.

#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"

#include <windows.h>

namespace {

class UiCapture : public UiCaptureArchiveFixture<UiCapOpenContentArt> {
protected:
    // Three cards faded in, the middle one selected by key (border and grown
    // scale), the right one disabled, on the selector's carousel values.
    void CaptureCarousel () {
        s_uicapSize      = { 800, 600 };
        FrameId carousel = 0;
        In([&] {
            const UiCardSelectParams params = { 0.4f, 0.4f, 0, 1.0f, 1.0f, 8 };
            carousel = FrameCreate(0, 0, 1, UiCardSelectProc, (void *) &params, nullptr);
            FrameSetRect(carousel, { 0, (float) UICAP_SCREEN_CY - 600 }, { 800, 600 });
            const uint32_t colours[] = { 0xffc04040, 0xff40c040, 0xff4040c0 };
            for (uint32_t i = 0; i < 3; ++i) {
                HGrMaterial         picture = GrMaterialCreateSolid(colours[i], 0x180, 0);
                UiCardSelectAddCard add     = { i < 2, picture, { 0, 0, 1, 1 } };
                FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
                HandleClose(picture);
            }
        });
        for (unsigned press = 0; press < 2; ++press) {
            EventKeyData key = { 30, 0, 0 };
            Deliver(EVENT_KEY_DOWN, &key, sizeof(key));
            Deliver(EVENT_KEY_UP, &key, sizeof(key));
        }
        Capture(150);
        ExpectLike(QV_UICAP_REFERENCES, "cardselect3");
        In([&] { FrameDestroy(carousel); });
    }
};

// One context for every scene: the frame system starts once per test.
TEST_F(UiCapture, DialogsTooltipsAndCarouselLookAsTheirReferences) {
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
        ExpectLike(QV_UICAP_REFERENCES, scene.name);
        In([&] { FrameDestroy(frame); });
    }
    CaptureCarousel();
}

} // namespace
