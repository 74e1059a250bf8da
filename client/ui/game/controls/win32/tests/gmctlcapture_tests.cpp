// The game's controls as a player sees them, against the reference images
// in data/.

#include "client/ui/controls/win32/tests/uictlcapture.h"
#include "client/ui/game/controls/gmctlcolorpick.h"

namespace {

// Ten dyes in two rows of five, the fourth chosen: its ring and full size
// against the others' resting frames, each swatch its own tint of the
// white picture.
TEST_F(UiCapture, ATwoRowColourPickLooksAsItsReference) {
    const uint32_t             colors[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const GmCtlColorPickCreate create     = { colors, 0, 0, 10, 2, 3 };
    In([&] {
        const FrameId pick = FrameCreate(0, 0, 1, GmCtlColorPickProc, (void *) &create, nullptr);
        FrameSetRect(pick, { 40, 588 }, { 200, 80 });
    });
    Capture();
    ExpectLike("colorpick");
}

} // namespace
