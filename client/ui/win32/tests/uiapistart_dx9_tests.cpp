// The UI brought up as the program does, on the real Direct3D 9 device under
// Wine: the device, the frame system, the root with the game frame, a frame
// drawn, and the way down.

#include "base/services/url.h"
#include "client/download/download.h"
#include "client/ui/tests/uiruntest.h"
#include "client/ui/uiroot.h"
#include "client/ui/win32/tests/uialerttest.h"
#include "engine/frame/frame.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"

namespace {

constexpr char UI_DX9_ARCHIVE[] = "ui_dx9_start_";

class UiStartDx9 : public UiRunFixture<UI_DX9_ARCHIVE> {};

TEST_F(UiStartDx9, TheUiComesUpOnTheRealDeviceDrawsAndGoesDown) {
    ParamParseText(L"-windowed");
    UrlSetLanguage(0);
    // No file server and no download archive here: the pre-game scene's
    // requests stay unsent.
    DownloadSetEnabled(false);
    std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
    UiRunPut(record, STARTUP_EMAIL, L"player@example.org");
    {
        // Whatever adapter Wine reports, a question about it is answered Yes.
        CUiHwAnswer yes(true);
        Start(record);
    }
    ASSERT_TRUE(s_uiRunStarted);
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
    DownloadSetEnabled(true);
}

} // namespace
