// The display mode the UI opens the device in and the frame-rate cap, with
// modes, metrics and validations scripted in the recording back end and the
// real preferences and command line.

#include "base/os/oswindow.h"
#include "client/param/param.h"
#include "client/param/param_local.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uiapi_local.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned PREF_FLAG_WINDOWED            = 46;
constexpr unsigned PREF_FLAG_VERTICAL_SYNC       = 65;
constexpr unsigned PREF_FLAG_WINDOWED_FULLSCREEN = 83;

constexpr char UI_START_ARCHIVE[] = "ui_start_";

class UiStartWindow : public OsWindow {};

// Each validation as "mode cx x cy x bits @ refresh", failing as scripted.
class UiStart : public UiPrefTest<UI_START_ARCHIVE> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        DdiRecReset();
        ParamParseText(L"");
        PrefSetFlag(PREF_FLAG_WINDOWED, 0);
        PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 0);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1024);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, 768);
        PrefSetValue(PREF_VALUE_REFRESH, 75);
        PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, 0);
        DdiRecSetHook(DDI_CMD_APPLY_CHANGES, [this](unsigned deviceId, const DdiCommand *) {
            const DdiCallbacks * table = DdiRecCallbacks();
            unsigned             mode  = 0;
            int                  cx = 0, cy = 0, bits = 0, refresh = 0;
            table->DdiDeviceGetMode(deviceId, &mode);
            table->DdiDeviceGetMetric(deviceId, GR_METRIC_SCREEN_CX, &cx);
            table->DdiDeviceGetMetric(deviceId, GR_METRIC_SCREEN_CY, &cy);
            table->DdiDeviceGetMetric(deviceId, GR_METRIC_COLOR_BITS, &bits);
            table->DdiDeviceGetMetric(deviceId, GR_METRIC_REFRESH_RATE, &refresh);
            validations.push_back(std::to_string(mode) + " " + std::to_string(cx) + "x" + std::to_string(cy) + "x"
                                  + std::to_string(bits) + "@" + std::to_string(refresh));
            DdiRecSetResult(DDI_CMD_APPLY_CHANGES, validations.size() > passFrom ? DDI_OK : DDI_ERR_FAILED);
        });
    }
    void TearDown () override {
        HandleCloseSafe(device);
        DdiRecReset();
        ParamParseText(L"");
        UiPrefTest::TearDown();
    }
    void Choose (bool resetChord) {
        device = UiApiChooseDisplayMode(resetChord);
    }

    std::vector<std::string> validations;
    size_t                   passFrom = 0;  // validations before the first success
    HGrDevice                device   = nullptr;
};

TEST_F(UiStart, StoredFullScreenSizeAndRefreshWhenTheAdapterListsThem) {
    DdiRecSetModes({ { 1024, 768, 24, 60 }, { 1024, 768, 24, 75 }, { 1024, 768, 24, 60 }, { 800, 600, 24, 60 } });
    Choose(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(validations, (std::vector<std::string>{ "0 1024x768x24@75" }));
}

TEST_F(UiStart, ResetChordOrAnUnlistedSizeOrRefreshFallsBackToSafeValues) {
    struct Case {
        const char *            name;
        std::vector<DdiRecMode> modes;
        bool                    resetChord;
        const char *            chosen;
    } const cases[] = {
        { "chord held", { { 1024, 768, 24, 75 } }, true, "0 800x600x24@0" },
        { "size not offered", { { 1280, 1024, 24, 75 } }, false, "0 800x600x24@0" },
        { "size offered at 32 bits only", { { 1024, 768, 32, 75 } }, false, "0 800x600x24@0" },
        { "stored refresh not offered", { { 1024, 768, 24, 60 }, { 1024, 768, 24, 85 } }, false,
          "0 1024x768x24@0" },
    };
    for (const Case & c : cases) {
        validations.clear();
        DdiRecSetModes(c.modes);
        Choose(c.resetChord);
        ASSERT_TRUE(device) << c.name;
        EXPECT_EQ(validations, std::vector<std::string>{ c.chosen }) << c.name;
        HandleClose(device);
        device = nullptr;
    }
}

TEST_F(UiStart, EveryFailureWalksTheFallbacksAndClosesTheDevice) {
    PrefSetFlag(PREF_FLAG_WINDOWED, 1);
    PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, 900);
    PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, 700);
    passFrom = ~size_t(0);
    Choose(false);
    EXPECT_FALSE(device);
    EXPECT_EQ(validations, (std::vector<std::string>{ "2 900x700x0@0", "0 1024x768x32@0", "0 1024x768x16@0",
                                                      "0 800x600x32@0", "0 800x600x16@0", "0 640x480x16@0" }));
}

TEST_F(UiStart, AFallbackThatValidatesEndsTheWalkWithMultisamplingOff) {
    PrefSetEnum(PREF_ENUM_MULTI_SAMPLE, 2);
    passFrom = 3;
    Choose(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(validations.back(), "0 1024x768x16@0");
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_MULTISAMPLE), 0);
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE), 0);
}

TEST_F(UiStart, WindowedStartMigratesTheOldBorderlessFlag) {
    PrefSetFlag(PREF_FLAG_WINDOWED, 1);
    PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 1);
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, 30);
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, 40);
    Choose(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS), 2u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN), 0u);
    EXPECT_EQ(GrDeviceGetMode(device), GR_MODE_WINDOWED);
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS), 2);
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X), 30);
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y), 40);
}

TEST_F(UiStart, TheCommandLineOverridesAWindowedPreference) {
    PrefSetFlag(PREF_FLAG_WINDOWED, 1);
    ParamParseText(L"-mce");
    Choose(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(GrDeviceGetMode(device), GR_MODE_FULLSCREEN);
    ParamParseText(L"-windowed");
    PrefSetFlag(PREF_FLAG_WINDOWED, 0);
    HandleClose(device);
    device = UiApiChooseDisplayMode(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(GrDeviceGetMode(device), GR_MODE_WINDOWED);
}

TEST_F(UiStart, FrameRateFollowsTheRequestTheLimitAndTheCommandLine) {
    struct Case {
        const wchar_t * commandLine;
        int             fpsLimit;
        unsigned        request, rate;
    } const cases[] = {
        { L"", 0, 0, 400 },       { L"", 0, 1000, 400 },   { L"", 0, 10, 15 },      { L"", 0, 60, 60 },
        { L"", 1, 100, 30 },      { L"", 1, 20, 20 },      { L"", 1, 10, 15 },      { L"", 2, 45, 45 },
        { L"", 2, 0, 60 },        { L"", 3, 0, 60 },       { L"", 3, 10, 15 },      { L"-fps 50", 2, 0, 50 },
        { L"-fps 50", 0, 30, 30 }, { L"-fps 5", 0, 0, 15 },
    };
    for (const Case & c : cases) {
        ParamParseText(c.commandLine);
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, c.fpsLimit);
        EXPECT_EQ(UiApiFrameRate(c.request), c.rate) << c.commandLine << " limit " << c.fpsLimit << " for "
                                                     << c.request;
    }
}

// With a device, its refresh rate (metric 22) caps limit 3, and vertical
// sync paces any rate at or above it.
TEST_F(UiStart, VerticalSyncAtOrAboveTheRefreshRateLeavesPacingToThePresentation) {
    DdiRecSetMetric(22, 75);
    PrefSetFlag(PREF_FLAG_VERTICAL_SYNC, 1);
    Choose(false);
    ASSERT_TRUE(device);
    PrefSetEnum(PREF_ENUM_FPS_LIMIT, 0);
    EXPECT_EQ(UiApiFrameRate(0), 0u);
    EXPECT_EQ(UiApiFrameRate(75), 0u);
    EXPECT_EQ(UiApiFrameRate(74), 74u);
    EXPECT_EQ(UiApiFrameRate(10), 15u);
    PrefSetEnum(PREF_ENUM_FPS_LIMIT, 2);
    EXPECT_EQ(UiApiFrameRate(0), 60u);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_VSYNC, 0);
    PrefSetEnum(PREF_ENUM_FPS_LIMIT, 3);
    EXPECT_EQ(UiApiFrameRate(0), 75u);
}

// A minimised window presents nothing: the cap stays, or its updates would
// run unpaced.
TEST_F(UiStart, AMinimisedWindowKeepsItsCapUnderVerticalSync) {
    DdiRecSetMetric(22, 60);
    PrefSetFlag(PREF_FLAG_VERTICAL_SYNC, 1);
    PrefSetEnum(PREF_ENUM_FPS_LIMIT, 0);
    Choose(false);
    ASSERT_TRUE(device);
    UiStartWindow window;
    OsWindowCreate(&window, L"minimised", 64, 64, false);
    void * handle = OsWindowGetCurrent();
    ASSERT_TRUE(handle);
    UiApiSetDeviceWindow(handle);
    EXPECT_EQ(UiApiFrameRate(60), 0u);
    OsWindowMinimize(handle);
    EXPECT_EQ(UiApiFrameRate(60), 60u);
    EXPECT_EQ(UiApiFrameRate(0), 400u);
    OsWindowRestore(handle);
    EXPECT_EQ(UiApiFrameRate(60), 0u);
    UiApiSetDeviceWindow(nullptr);
    OsWindowDestroy(&window);
}

} // namespace
