// The store's backdrop as a player sees it: the real Direct3D 9 back end
// clears the frame's 3D view with the scene's colour once its spring has
// come to rest.

#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "client/net/cli/gcshop.h"
#include "engine/frame/frlocal.h"
#include "engine/text/text.h"

#include <memory>

namespace {

constexpr uint32_t SCENE_A_COLOUR = 0xff611004;  // red 97, green 16, blue 4
constexpr unsigned STORE_CAPTURE_TEXT_IDS = 1u << 20;
constexpr unsigned SETTLE_FRAMES  = 480;         // eight seconds: the colour's spring takes one

class StoreCapture : public UiCaptureArchiveFixture<UiCapOpenContentArt> {
protected:
    void Post (FrameId store, unsigned code, const void * data, unsigned bytes) {
        FrameMsgPostedEvent posted = { code, 0, bytes, data };
        FrameMsgSend(FrameLookup(store), FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    }
};

TEST_F(StoreCapture, TheCatalogueShowsTheSceneColourAboveItsBackground) {
    s_uicapSize   = { 400, 300 };
    FrameId store = 0;
    In([&] {
        // Texts never arrive: the pages decode nothing the backdrop needs.
        TextSetDownloadFunc(nullptr, STORE_CAPTURE_TEXT_IDS);
        const uint32_t params[3] = { 7, 0, 0 };
        store = FrameCreate(0, FRAME_STYLE_UNIT_POINTS, 1, StoreFrameProc, (void *) params, nullptr);
        FrameSetRect(store, { 0, 0 }, { (float) UICAP_SCREEN_CX, (float) UICAP_SCREEN_CY });
        // Above the capture's black fill on the root's own layer.
        FrameSetLayer(store, 3);
        const int32_t linked = 0;
        Post(store, NET_EVENT_SHOP_RESULT, &linked, sizeof(linked));
        auto catalog = std::make_unique<GcShopCatalog>();
        *catalog     = {};
        Post(store, NET_EVENT_SHOP_CATALOG, catalog.get(), sizeof(GcShopCatalog));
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
