// The graphics page on the real Direct3D 9 device under Wine, in the UI
// brought up as the program does: another windowed variant applies at once,
// and a full-screen mode that nobody confirms goes back to the window when
// its countdown runs out on the context clock.

#include "base/services/url.h"
#include "client/download/download.h"
#include "client/ui/dialog/dlgoptgr.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/tests/uiruntest.h"
#include "client/ui/win32/tests/uialerttest.h"
#include "engine/controls/ctldroplist.h"
#include "engine/frame/frame.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"

#include <string>

namespace {

constexpr char DLGGR_DX9_ARCHIVE[] = "dlgoptgr_dx9_";
constexpr FrameChildCode DLGGR_DX9_PAGE = 100;

class DlgOptGraphicsDx9 : public UiRunFixture<DLGGR_DX9_ARCHIVE> {
protected:
    void TearDown () override {
        UiRunFixture::TearDown();
        TestTakeQuit();
    }
    void Pick (FrameId list, int32_t item) {
        In([&] {
            CtlDropListSetSelection(list, item);
            FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) item, nullptr);
        });
    }
    // The first full-screen entry of the screen's own size, which any
    // adapter offers; the last entry when none names it.
    int32_t ScreenEntry (FrameId list) {
        int32_t found = -1;
        In([&] {
            const std::wstring size = L"1280 x 1024";
            const unsigned     count = CtlDropListGetCount(list);
            for (unsigned item = 3; item < count && found < 0; ++item) {
                wchar_t text[256] = {};
                CtlDropListGetItemText(list, item, 256, text);
                if (std::wstring(text).find(size) != std::wstring::npos)
                    found = (int32_t) item;
            }
            if (found < 0 && count > 3)
                found = (int32_t) count - 1;
        });
        return found;
    }
};

TEST_F(DlgOptGraphicsDx9, AWindowedVariantAppliesAtOnceAndAnUnconfirmedFullScreenGoesBack) {
    ParamParseText(L"-windowed");
    UrlSetLanguage(0);
    DownloadSetEnabled(false);
    std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
    {
        CUiHwAnswer yes(true);
        Start(record);
    }
    ASSERT_TRUE(s_uiRunStarted);
    FrameId page = 0;
    In([&] {
        ASSERT_EQ(GrDeviceGetInterface(nullptr), (unsigned) DDI_INTERFACE_DX9);
        page = FrameCreate(FrameGetChild(0, 0), 0, DLGGR_DX9_PAGE, DlgOptGraphicsProc, nullptr, L"Graphics");
    });
    ASSERT_TRUE(page);
    const FrameId resolution = FrameGetChild(page, DLG_OPT_GR_CHILD_RESOLUTION);
    int32_t variant = -1;
    In([&] { variant = CtlDropListGetSelection(resolution); });
    ASSERT_TRUE(variant >= 0 && variant < 3) << "a windowed start";
    variant = (variant + 1) % 3;

    Pick(resolution, variant);
    In([&] {
        EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_WINDOWED);
        EXPECT_EQ(GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS), variant);
        EXPECT_FALSE(FrameGetChild(page, DLG_OPT_GR_CHILD_COUNTDOWN));
        EXPECT_FALSE(FrameGetChild(page, DLG_OPT_GR_CHILD_FAILURE));
    });

    const int32_t fullscreen = ScreenEntry(resolution);
    ASSERT_GE(fullscreen, 3) << "the adapter offers no full-screen mode";
    Pick(resolution, fullscreen);
    In([&] {
        EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_FULLSCREEN);
        EXPECT_FALSE(FrameGetChild(page, DLG_OPT_GR_CHILD_FAILURE)) << "the device refused the mode";
    });
    unsigned ms = 100;
    for (; ms < 14000; ms += 100)
        EvtSchedulerRun(m_start + ms, 1);
    In([&] {
        EXPECT_TRUE(FrameGetChild(page, DLG_OPT_GR_CHILD_COUNTDOWN)) << "still counting";
        EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_FULLSCREEN);
    });
    for (; ms < 17000; ms += 100)
        EvtSchedulerRun(m_start + ms, 1);
    In([&] {
        EXPECT_FALSE(FrameGetChild(page, DLG_OPT_GR_CHILD_COUNTDOWN));
        EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_WINDOWED);
        EXPECT_EQ(GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS), variant);
        EXPECT_EQ(CtlDropListGetSelection(resolution), variant);
        EXPECT_TRUE(GrDeviceValidate(nullptr));
        FrameDestroy(page);
    });
    DownloadSetEnabled(true);
}

} // namespace
