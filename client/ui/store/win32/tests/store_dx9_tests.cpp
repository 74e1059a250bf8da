// The store's backdrop on the real Direct3D 9 device under Wine, in the UI
// started as the program starts it: the store opened over the game frame,
// given its server's replies, its first entry's scene selected; the pixels
// read back show the scene's clear colour where no page covers it (the
// promotion state: a scene of its own and no background picture). The
// screen is also left as a bitmap in QV_STORE_SHOT_DIR.

#include "client/net/cli/gcconn.h"
#include "client/net/cli/gcshop.h"
#include "client/ui/store/store.h"
#include "client/ui/store/storecart.h"
#include "client/ui/tests/uiruntest.h"
#include "client/ui/uigame.h"
#include "client/ui/uiroot.h"
#include "client/ui/win32/tests/uialerttest.h"
#include "client/download/download.h"
#include "base/services/url.h"
#include "engine/frame/frame.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grimage.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char     STORE_DX9_ARCHIVE[] = "store_dx9_";
constexpr unsigned STORE_DX9_FRAMES    = 240;  // four seconds: the colour spring has settled

class StoreDx9 : public UiRunFixture<STORE_DX9_ARCHIVE> {
protected:
    void SetUp () override {
        UiRunFixture::SetUp();
        ParamParseText(L"-windowed");
        UrlSetLanguage(0);
        DownloadSetEnabled(false);
        // No server answers: the store's requests wait on a refused connection.
        GcApiSetAuthServer(L"127.0.0.1:1");
    }
    void TearDown () override {
        UiRunFixture::TearDown();
        GcApiSetAuthServer(nullptr);
        MSG quit;
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        DownloadSetEnabled(true);
    }
    void Frames (unsigned count) {
        for (unsigned frame = 1; frame <= count; ++frame)
            EvtSchedulerRun(m_start + 16 * (m_frames + frame), 1);
        m_frames += count;
    }
    static void Post (FrameId store, unsigned code, const void * data, unsigned bytes) {
        FrameMsgPostedEvent posted = { code, 0, bytes, data };
        FrameMsgSend(FrameLookup(store), FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    }

    unsigned m_frames = 0;
};

TEST_F(StoreDx9, TheBackdropClearsToTheScenesColour) {
    std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
    {
        CUiHwAnswer yes(true);
        Start(record);
    }
    ASSERT_TRUE(s_uiRunStarted);
    FrameId store = 0;
    In([&] {
        const FrameId game = FrameGetChild(FrameGetChild(0, 0), UI_ROOT_CHILD_GAME);
        ASSERT_TRUE(game);
        uint32_t words[3] = { 1, 0, 0 };
        store = FrameCreate(game, FRAME_STYLE_UNIT_POINTS, UI_GAME_CHILD_STORE, StoreFrameProc, words, nullptr);
        FrameSetRect(store, { 0, 0 }, FrameGetScreenSize());
        const int32_t ok = 0;
        Post(store, NET_EVENT_SHOP_RESULT, &ok, sizeof(ok));
        auto catalog = std::make_unique<GcShopCatalog>();
        *catalog     = {};
        Post(store, NET_EVENT_SHOP_CATALOG, catalog.get(), sizeof(GcShopCatalog));
        FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(3), nullptr);
        FrameBroadcastMsg(StoreMsgShowPromo, nullptr, nullptr);
    });
    ASSERT_TRUE(store);
    Frames(STORE_DX9_FRAMES);

    Coord2u               size   = {};
    std::vector<uint32_t> pixels;
    In([&] {
        const MathVec2 screen = { (float) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX),
                                  (float) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY) };
        size = { (unsigned) screen.x, (unsigned) screen.y };
        pixels.resize((size_t) size.x * size.y);
        GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB_8888, size, (uint8_t *) pixels.data());
    });
    ASSERT_GT(size.x, 0u);

    // Scene A's colour {blue 4, green 16, red 97} fills the left edge below
    // the logo, where no page draws.
    const uint32_t pixel = pixels[(size_t) (size.y * 3 / 4) * size.x + 2] | 0xff000000;
    const int      red = (int) (pixel >> 16 & 0xff), green = (int) (pixel >> 8 & 0xff), blue = (int) (pixel & 0xff);
    EXPECT_NEAR(red, 97, 4) << std::hex << pixel;
    EXPECT_NEAR(green, 16, 4) << std::hex << pixel;
    EXPECT_NEAR(blue, 4, 4) << std::hex << pixel;

    std::vector<uint8_t> bgr((size_t) size.x * size.y * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        memcpy(&bgr[i * 3], &pixels[i], 3);
    std::wstring path = L"Z:";
    for (const char * c = QV_STORE_SHOT_DIR "/store.bmp"; *c; ++c)
        path += *c == '/' ? L'\\' : (wchar_t) *c;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ImgLevelChain      bits = GrImageAlloc(GR_FORMAT_RGB_888, size, 1, nullptr);
    memcpy(ImgLevels(bits)[0], bgr.data(), bgr.size());
    EXPECT_TRUE(GrImageSave(path.c_str(), bits, nullptr, GR_FORMAT_RGB_888, size, 1));
    GrImageFree(bits);
}

} // namespace
