// The colour pick as a player sees it, against its reference image in data/.

#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "client/ui/tests/uiarttest.h"

namespace {

// The swatch sheet (frames 0 to 2 clear inside, picture 3 opaque) and the
// selection ring's art.
HArchive GmColorPickOpenArt () {
    return UiTestOpenArtArchive("gmcolorcap", { { 175123, { 128, 32 }, { 32, 32 }, 3 },
                                                { 164397, { 64, 64 }, { 64, 64 } } });
}

using GmColorPickCapture = UiCaptureArchiveFixture<GmColorPickOpenArt>;

// Ten dyes in two rows of five, the fourth chosen: its ring, highlighted
// frame and full size against the others' resting frames, each swatch its
// own tint of the picture.
TEST_F(GmColorPickCapture, ATwoRowColourPickLooksAsItsReference) {
    const uint32_t             colors[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const GmCtlColorPickCreate create     = { colors, 0, 0, 10, 2, 3 };
    In([&] {
        const FrameId pick = FrameCreate(0, 0, 1, GmCtlColorPickProc, (void *) &create, nullptr);
        FrameSetRect(pick, { 40, 588 }, { 200, 80 });
    });
    Capture();
    ExpectLike(QV_GMCAP_REFERENCES, "colorpick");
}

} // namespace
