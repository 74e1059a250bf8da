// Screenshots of the real Direct3D 9 back buffer: the JPEG and, with the
// bmp option, the 24-bit bitmap hold the colours drawn. The files stay in
// QV_UISHOT_DIR for the ImageMagick check that runs after this test.

#include "client/ui/uiscreen.h"
#include "client/ui/tests/uishottest.h"
#include "client/param/param.h"
#include "base/os/install.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grimage.h"
#include "testing/qvtest.h"
#include "testing/win32/qvtestwindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int      UISHOT_WIDTH  = 64;
constexpr int      UISHOT_HEIGHT = 48;
constexpr uint32_t UISHOT_COLOR  = 0xff2060c0;  // red, green and blue all apart
constexpr int      UISHOT_TOLERANCE = 6;

// A build path as the Windows side sees it.
std::wstring UiShotWinPath (const char path[]) {
    std::wstring out = L"Z:";
    for (const char * c = path; *c; ++c)
        out += *c == '/' ? L'\\' : (wchar_t) *c;
    return out;
}

class UiScreenshotDx9 : public ::testing::Test {
protected:
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, UISHOT_WIDTH);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, UISHOT_HEIGHT);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        m_userData = UiShotWinPath(QV_UISHOT_DIR);
        std::filesystem::remove_all(m_userData);
        InstallSetUserDataPath(m_userData.c_str());
    }
    void TearDown () override {
        ParamSetFlag(PARAM_FLAG_BMP, 0);
        InstallSetUserDataPath(nullptr);
        if (m_device)
            HandleClose(m_device);
        TestTakeQuit();
        TimeUseOsClock();
        PropContextSet(nullptr);
        if (m_prop)
            PropContextDestroy(m_prop);
    }
    std::wstring Shoot () {
        GrDeviceClear(m_device, DDI_CLEAR_COLOR, &UISHOT_COLOR);
        wchar_t path[UI_SCREENSHOT_PATH_CHARS] = {};
        EXPECT_TRUE(UiScreenshotMakePath(UI_SCREENSHOT_PATH_CHARS, path));
        EXPECT_TRUE(UiScreenshotSave(UI_SCREENSHOT_PATH_CHARS, path));
        GrDeviceEndFrame(m_device);
        return path;
    }
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift : { 0u, 8u, 16u })
            if (std::abs(int(expected >> shift & 0xff) - int(actual >> shift & 0xff)) > UISHOT_TOLERANCE)
                return false;
        return true;
    }

    PropContext * m_prop   = nullptr;
    HGrDevice     m_device = nullptr;
    std::wstring  m_userData;
};

TEST_F(UiScreenshotDx9, TheJpegAndTheBitmapHoldTheBackBuffer) {
    const std::wstring jpeg = Shoot();
    EXPECT_EQ(std::filesystem::path(jpeg).filename(), L"qv001.jpg");
    EXPECT_TRUE(UiTestShotWritten(jpeg));

    ParamSetFlag(PARAM_FLAG_BMP, 1);
    const std::wstring bitmap = Shoot();
    EXPECT_EQ(std::filesystem::path(bitmap).filename(), L"qv002.bmp");
    ASSERT_TRUE(UiTestShotWritten(bitmap));
    FILE * file = _wfopen(bitmap.c_str(), L"rb");
    ASSERT_TRUE(file);
    uint8_t header[54] = {};
    ASSERT_EQ(fread(header, 1, sizeof(header), file), sizeof(header));
    fclose(file);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(header[28] | header[29] << 8, 24);  // bits per pixel

    ImgLevelChain bits   = nullptr;
    int           format = 0;
    Coord2u       dims   = {};
    ASSERT_TRUE(GrImageLoad(bitmap.c_str(), &bits, nullptr, &format, &dims, nullptr));
    EXPECT_EQ(format, GR_FORMAT_RGB_888);
    ASSERT_EQ(dims.x, (unsigned) UISHOT_WIDTH);
    ASSERT_EQ(dims.y, (unsigned) UISHOT_HEIGHT);
    ImgLevelChain argb = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    GrImageBlt(argb, nullptr, GR_FORMAT_ARGB_8888, bits, nullptr, format, dims, 1, 0);
    const uint32_t * pixels = (const uint32_t *) ImgLevels(argb)[0];
    unsigned bad = 0;
    for (unsigned i = 0; i < dims.x * dims.y; ++i)
        if (!Near(UISHOT_COLOR, pixels[i]) && bad++ < 3)
            ADD_FAILURE() << "pixel " << i << " is " << std::hex << pixels[i];
    EXPECT_EQ(bad, 0u);
    GrImageFree(argb);
    GrImageFree(bits);
}

} // namespace
