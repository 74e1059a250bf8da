// The colour pick as a player sees it, drawn from synthetic art.

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/controls/gmctlcolorpick.h"

namespace {

// The swatch sheet (frames 0 to 2 clear inside, picture 3 opaque) and the
// selection ring's art.
HArchive GmColorPickOpenArt () {
    return UiTestOpenArtArchive("gmcolorcap", { { 175123, { 128, 32 }, { 32, 32 }, 3 },
                                                { 164397, { 64, 64 }, { 64, 64 } } });
}

using GmColorPickCapture = GmCaptureFixture<GmColorPickOpenArt>;

constexpr uint32_t GMCOLORCAP_ART_SWATCH = 175123;

// Ten dyes in two rows of five, the fourth chosen: its ring, highlighted
// frame and full size against the others' resting frames, each swatch its
// own tint of the picture.
TEST_F(GmColorPickCapture, ATwoRowColourPickShowsTheChosenDyeApart) {
    const uint32_t             colors[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const GmCtlColorPickCreate create     = { colors, 0, 0, 10, 2, 3 };
    In([&] {
        const FrameId pick = FrameCreate(0, 0, 1, GmCtlColorPickProc, (void *) &create, nullptr);
        FrameSetRect(pick, { 40, 588 }, { 200, 80 });
    });
    Capture();
    // Two rows of five swatches of 40 square over the pick's rect; the
    // others in the resting frame (cell 0), the chosen one not, and larger.
    const UiCapRect pick = UiCapFromFrame({ 40, 588 }, { 200, 80 });
    auto drawn = [&](const UiCapRect & cell) {
        UiCapRect bounds = { cell.x1, cell.y1, cell.x0, cell.y0 };
        for (int y = cell.y0; y < cell.y1; ++y) {
            for (int x = cell.x0; x < cell.x1; ++x) {
                if (At(x, y) != 0xff000000)
                    bounds = { std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x + 1),
                               std::max(bounds.y1, y + 1) };
            }
        }
        return bounds;
    };
    const UiCapRect chosenCell = { pick.x0 + 3 * 40, pick.y0, pick.x0 + 4 * 40, pick.y0 + 40 };
    for (int i = 0; i < 10; ++i) {
        const UiCapRect cell = { pick.x0 + i % 5 * 40, pick.y0 + i / 5 * 40, pick.x0 + i % 5 * 40 + 40, pick.y0 + i / 5 * 40 + 40 };
        EXPECT_EQ(i != 3, !FindCell(GMCOLORCAP_ART_SWATCH, 0, cell).Empty()) << "swatch " << i << "'s resting frame";
        const UiCapRect swatch = drawn(cell);
        ASSERT_FALSE(swatch.Empty()) << i;
        if (i != 3)
            EXPECT_GT(drawn(chosenCell).x1 - drawn(chosenCell).x0, swatch.x1 - swatch.x0) << "the chosen one at full size";
    }
}

} // namespace
