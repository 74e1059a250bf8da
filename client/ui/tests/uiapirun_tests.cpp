// UiInitialize to UiDestroy in a real application context on the recording
// back end: the start-up record's settings reach their modules, a new device
// of a known vendor is remembered without a warning, and the password lives
// only until the automatic login has used it.

#include "base/rtl/handle.h"
#include "client/const/consttext.h"
#include "client/ui/tests/uiruntest.h"
#include "client/ui/uigame.h"
#include "client/ui/uiroot.h"
#include "engine/frame/frame.h"
#include "engine/frame/frlocal.h"
#include "engine/frame/frtext.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/sound/snd.h"
#include "testing/gamestatetest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr char     UI_RUN_ARCHIVE[] = "ui_run_";
constexpr uint32_t UI_RUN_VENDOR    = 0x10de;
constexpr uint32_t UI_RUN_DEVICE    = 0x1234;

class UiStartRun : public UiRunFixture<UI_RUN_ARCHIVE> {
protected:
    void SetUp () override {
        UiRunFixture::SetUp();
        DdiRecReset();
        DdiRecSetMetric(17, (int) UI_RUN_DEVICE);
        DdiRecSetMetric(18, (int) UI_RUN_VENDOR);
        GameStateAccount() = GameStateAccountState();
    }
    void TearDown () override {
        UiRunFixture::TearDown();
        DdiRecReset();
    }
    // With a character named the game frame logs in at once.
    void Start (const wchar_t character[]) {
        std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
        UiRunPut(record, STARTUP_EMAIL, L"player@example.org");
        UiRunPut(record, STARTUP_PASSWORD, L"hunter2");
        UiRunPut(record, STARTUP_CHARACTER, character);
        UiRunPut(record, STARTUP_VOL_MASTER, 50u);
        UiRunPut(record, STARTUP_VOL_MUSIC, 40u);
        UiRunPut(record, STARTUP_TEXTURE_LOD, 1u);
        UiRunPut(record, STARTUP_SOUND_EAX, 1u);
        UiRunFixture::Start(record);
    }
};

// The game frame fills its parent, as the content's forms place it.
constexpr char UI_RUN_FORMS[] = "[SCREEN]\r\nDefSize=1024,768\r\nGame=0,0,1024,768,LRTB\r\n";
constexpr uint32_t UI_RUN_FILE_FORMS = 96337;

TEST_F(UiStartRun, TheRecordsSettingsReachTheirModulesAndANewKnownDeviceIsRemembered) {
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    In([] {
        EXPECT_EQ(UI_RUN_DEVICE, PrefGetValue(PREF_VALUE_LAST_DEVICE));
        EXPECT_EQ(0.5f, SndGetMasterVolume());
        EXPECT_EQ(0.4f, SndGetTypeVolume(SND_TYPE_MUSIC));
        EXPECT_TRUE(SndGetEaxEnabled());
        EXPECT_EQ(1, GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD));
        EXPECT_EQ(1, GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD));
        const FrameId root = FrameGetChild(0, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(FrameGetChild(root, UI_ROOT_CHILD_BTN_EXIT));
    });
}

// The fonts are defined by font set, size step and font number, so that each
// text style draws at the cell height of its own font.
TEST_F(UiStartRun, EachTextStyleHasItsFontsCellHeight) {
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    In([] {
        const unsigned step = (unsigned) std::clamp(FrameUpdateUiScale(), 0, (int) FONT_STYLES - 1);
        auto cell = [step](unsigned style) {
            return (float) ConstFontGet(step * FONT_SIZE_CLASSES + ConstTextStyleGet(style).font).lineSize;
        };
        const float unit = FrameGetTextStyleHeight(0) / cell(0);
        for (unsigned style = 0; style < TEXT_STYLES; ++style)
            EXPECT_NEAR(FrameGetTextStyleHeight((int) style), unit * cell(style), 1e-3f * cell(style)) << style;
    });
}

// Everything start-up made, the marked-up text's drag image among it, is
// released by the shut-down: no handle outlives the UI. A first run lets the
// shut-down release what the tests before this one left in its caches.
TEST_F(UiStartRun, ShutDownReleasesEveryHandleStartUpMade) {
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    Stop();
    unsigned before = 0, after = 0, chunks = 0;
    HandleGetCounts(&before, &chunks);
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    Stop();
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(before, after);
}

TEST_F(UiStartRun, WithoutAnAutomaticLoginThePasswordLastsUntilShutDown) {
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    In([] {
        EXPECT_STREQ(L"player@example.org", UiStartupGetEmail());
        EXPECT_STREQ(L"hunter2", UiStartupGetPassword());
    });
    Stop();
    EXPECT_FALSE(UiStartupGetEmail()[0]);
    EXPECT_FALSE(UiStartupGetPassword()[0]);
}

TEST_F(UiStartRun, TheAutomaticLoginUsesThePasswordOnce) {
    Start(L"Ayla Frost");
    ASSERT_TRUE(s_uiRunStarted);
    In([] {
        EXPECT_FALSE(UiStartupGetPassword()[0]);
        EXPECT_STREQ(L"Ayla Frost", UiStartupGetCharacter());
    });
    const std::vector<std::string> & calls = GameStateAccount().gameCalls;
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "GcApiLogin(name, password, name)"));
}

// Every window size the display modes offer, from the smallest the UI
// shrinks for to a wide one, at every UI scale the options offer.
TEST_F(UiStartRun, TheGameFrameCoversTheWholeWindowAtEverySizeAndUiScale) {
    HFile forms = ArchiveOpenFile(s_archive, UI_RUN_FILE_FORMS, 0, FILE_OPEN_WRITE, nullptr);
    FileWrite(forms, UI_RUN_FORMS, sizeof(UI_RUN_FORMS) - 1);
    HandleClose(forms);
    Start(L"");
    ASSERT_TRUE(s_uiRunStarted);
    In([] {
        const FrameId root = FrameGetChild(0, 0);
        const FrameId game = FrameGetChild(root, UI_ROOT_CHILD_GAME);
        const unsigned sizes[][2] = { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 }, { 1920, 1080 } };
        for (const auto & size : sizes)
            for (int step : { -1, 0, 1, 2 }) {
                FrameRectSetScreenSize(size[0], size[1]);
                FrameSetUiScale(step);
                FrameRectLayoutPass();
                const MathRect screen = FrameRectScreen();
                for (FrameId frame : { root, game }) {
                    const MathRect rect = FrameGetWindowRect(frame);
                    EXPECT_NEAR(rect.x0, screen.x0, 0.5f) << size[0] << " x " << size[1] << ", step " << step;
                    EXPECT_NEAR(rect.y0, screen.y0, 0.5f) << size[0] << " x " << size[1] << ", step " << step;
                    EXPECT_NEAR(rect.x1, screen.x1, 0.5f) << size[0] << " x " << size[1] << ", step " << step;
                    EXPECT_NEAR(rect.y1, screen.y1, 0.5f) << size[0] << " x " << size[1] << ", step " << step;
                }
            }
    });
}

} // namespace
