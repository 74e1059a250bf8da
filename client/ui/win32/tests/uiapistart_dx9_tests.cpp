// The UI brought up as the program does, on the real Direct3D 9 device under
// Wine: the device, the frame system, the root with the game frame, a frame
// drawn, and the way down; and down so completely that it starts again in
// the same process.

#include "base/rtl/handle.h"
#include "base/services/url.h"
#include "client/download/download.h"
#include "client/ui/tests/uiruntest.h"
#include "client/ui/uiroot.h"
#include "client/ui/win32/tests/uialerttest.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grfont.h"
#include "engine/gr/grtex.h"

#include <windows.h>

namespace {

constexpr char UI_DX9_ARCHIVE[] = "ui_dx9_start_";

// What the UI holds while it runs, each by the count its module keeps.
struct UiHeld {
    unsigned frames, timers, frameFonts, fonts, sheets, textures, handles;
};

UiHeld UiHeldNow () {
    UiHeld   held   = { FrameGetLiveCount(), FrameTimerGetCount(), FrameFontGetMadeCount(), GrFontGetCount(),
                        GrFontGetSheetCount(), GrTextureGetCount() + GrTextureCubeGetCount(), 0 };
    unsigned chunks = 0;
    HandleGetCounts(&held.handles, &chunks);
    return held;
}

class UiStartDx9 : public UiRunFixture<UI_DX9_ARCHIVE> {
protected:
    void SetUp () override {
        UiRunFixture::SetUp();
        ParamParseText(L"-windowed");
        UrlSetLanguage(0);
        // No file server and no download archive here: the pre-game scene's
        // requests stay unsent.
        DownloadSetEnabled(false);
    }
    void TearDown () override {
        UiRunFixture::TearDown();
        TestTakeQuit();
        DownloadSetEnabled(true);
    }
    void StartOnDevice () {
        std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
        UiRunPut(record, STARTUP_EMAIL, L"player@example.org");
        {
            // Whatever adapter Wine reports, a question about it is answered Yes.
            CUiHwAnswer yes(true);
            Start(record);
        }
        ASSERT_TRUE(s_uiRunStarted);
        ASSERT_EQ(1u, EvtContextCount()) << "the context outlives its first step";
    }
};

TEST_F(UiStartDx9, TheUiComesUpOnTheRealDeviceDrawsAndGoesDown) {
    StartOnDevice();
    In([] {
        EXPECT_EQ(GrDeviceGetInterface(nullptr), (unsigned) DDI_INTERFACE_DX9);
        EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_WINDOWED);
        const FrameId root = FrameGetChild(0, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(FrameGetChild(root, 2));
        EXPECT_TRUE(FrameGetChild(root, UI_ROOT_CHILD_BTN_MIN));
    });
    for (unsigned frame = 1; frame <= 3; ++frame)
        EvtSchedulerRun(m_start + 16 * frame, 1);
    In([] { EXPECT_STREQ(UiStartupGetEmail(), L"player@example.org"); });
}

TEST_F(UiStartDx9, StartedAndStoppedThreeTimesTheUiLeavesNothingBehind) {
    const UiHeld before = UiHeldNow();
    for (unsigned round = 1; round <= 3; ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        StartOnDevice();
        for (unsigned frame = 1; frame <= 3; ++frame)
            EvtSchedulerRun(m_start + 16 * frame, 1);
        const UiHeld running = UiHeldNow();
        EXPECT_GT(running.frames, 0u);
        EXPECT_GT(running.timers, 0u);
        EXPECT_GT(running.frameFonts, 0u);
        EXPECT_GT(running.fonts, 0u);
        EXPECT_GT(running.textures, 0u);
        EXPECT_GT(running.handles, before.handles);

        Stop();
        const UiHeld after = UiHeldNow();
        EXPECT_EQ(0u, after.frames);
        EXPECT_EQ(0u, after.timers);
        EXPECT_EQ(0u, after.frameFonts);
        EXPECT_EQ(before.fonts, after.fonts);
        EXPECT_EQ(before.sheets, after.sheets);
        EXPECT_EQ(before.textures, after.textures);
        EXPECT_EQ(before.handles, after.handles);
        EXPECT_FALSE(FrameGetDevice());
        EXPECT_FALSE(UiStartupGetEmail()[0]);
        EXPECT_TRUE(TestTakeQuit());
    }
}

} // namespace
