// The store's backdrop as a player sees it: the real Direct3D 9 back end
// clears the frame's 3D view with the scene's colour once its spring has
// come to rest.

#include "client/ui/store/win32/tests/storecapture.h"

namespace {

constexpr uint32_t SCENE_A_COLOUR = 0xff611004;  // red 97, green 16, blue 4
constexpr unsigned SETTLE_FRAMES  = 480;         // eight seconds: the colour's spring takes one

TEST_F(StoreCapture, TheCatalogueShowsTheSceneColourAboveItsBackground) {
    s_uicapSize   = { 400, 300 };
    FrameId store = 0;
    In([&] {
        store = OpenLinked({ (float) UICAP_SCREEN_CX, (float) UICAP_SCREEN_CY });
        FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(0), nullptr);
        FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(3), nullptr);
    });
    Capture(SETTLE_FRAMES);
    Dump("storecatalog");
    // Where no page or picture lies over it, the backdrop shows the scene's
    // colour, its channels in their places.
    const UiCapRect clear = Bounds(SCENE_A_COLOUR, Whole());
    ASSERT_FALSE(clear.Empty()) << "the backdrop is cleared with the scene's colour";
    EXPECT_GE((clear.x1 - clear.x0) * (clear.y1 - clear.y0), 100);
    EXPECT_TRUE(Bounds(0xff041061, Whole()).Empty()) << "red and blue are not swapped";
    In([&] { FrameDestroy(store); });
}

} // namespace
