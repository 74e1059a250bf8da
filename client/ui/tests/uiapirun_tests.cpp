// UiInitialize to UiDestroy in a real application context on the recording
// back end: the start-up record's settings reach their modules, a new device
// of a known vendor is remembered without a warning, and the password lives
// only until the automatic login has used it.

#include "client/main/main.h"
#include "client/param/param_local.h"
#include "client/ui/tests/uipreftest.h"
#include "testing/gamestatetest.h"
#include "client/ui/ui.h"
#include "client/ui/uiroot.h"
#include "engine/event/event.h"
#include "engine/event/evtlocal.h"
#include "engine/frame/frame.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/sound/snd.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr char     UI_RUN_ARCHIVE[] = "ui_run_";
constexpr uint32_t UI_RUN_VENDOR    = 0x10de;
constexpr uint32_t UI_RUN_DEVICE    = 0x1234;

bool s_uiRunStarted;

void UiRunOnCreate (const EventRecord *, const void * data) {
    s_uiRunStarted = UiInitialize(nullptr, (const uint8_t *) data + sizeof(EventCreateData));
    if (s_uiRunStarted)
        UiCreateRoot();
}

void UiRunPut (std::vector<uint8_t> & record, unsigned offset, const wchar_t text[]) {
    for (unsigned i = 0; text[i]; ++i) {
        record[offset + 2 * i]     = (uint8_t) text[i];
        record[offset + 2 * i + 1] = (uint8_t) (text[i] >> 8);
    }
}

void UiRunPut (std::vector<uint8_t> & record, unsigned offset, uint32_t value) {
    std::memcpy(&record[offset], &value, sizeof(value));
}

class UiStartRun : public UiPrefTest<UI_RUN_ARCHIVE, ::testing::Test> {
protected:
    void SetUp () override {
        ParamParseText(L"");
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        DdiRecReset();
        DdiRecSetMetric(17, (int) UI_RUN_DEVICE);
        DdiRecSetMetric(18, (int) UI_RUN_VENDOR);
        GameStateAccount() = GameStateAccountState();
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
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(UiRunOnCreate, STARTUP_INFO_BYTES, record.data(), nullptr);
        ASSERT_TRUE(m_context);
        EvtSchedulerRun(m_start, 1);
    }
    void TearDown () override {
        if (m_context) {
            In([] { UiDestroy(); });
            EventSetFrameRate(0);
            EventQuit();
            for (unsigned run = 1; EvtContextCount() && run < 100; ++run)
                EvtSchedulerRun(TimeGetOsMs() + 16 * run, 1);
            EXPECT_EQ(0u, EvtContextCount());
        }
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
        DdiRecReset();
    }
    template <class Call>
    void In (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }

    EventContext * m_context = nullptr;
    unsigned       m_start   = 0;
};

// The frame system keeps its fonts for the process, so each start runs in a
// fresh child process and reports by its exit code.
#define UI_RUN_IN_CHILD(body) EXPECT_EXIT({ std::_Exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0), "")

TEST_F(UiStartRun, TheRecordsSettingsReachTheirModulesAndANewKnownDeviceIsRemembered) {
    UI_RUN_IN_CHILD([&] {
        Start(L"");
        bool ok = s_uiRunStarted;
        In([&] {
            const FrameId root = FrameGetChild(0, 0);
            ok = ok && PrefGetValue(PREF_VALUE_LAST_DEVICE) == UI_RUN_DEVICE && SndGetMasterVolume() == 0.5f
                 && SndGetTypeVolume(SND_TYPE_MUSIC) == 0.4f && SndGetEaxEnabled()
                 && GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD) == 1
                 && GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD) == 1 && root
                 && FrameGetChild(root, UI_ROOT_CHILD_BTN_EXIT);
        });
        return ok;
    }());
}

TEST_F(UiStartRun, WithoutAnAutomaticLoginThePasswordLastsUntilShutDown) {
    UI_RUN_IN_CHILD([&] {
        Start(L"");
        bool ok = s_uiRunStarted;
        In([&] {
            ok = ok && !wcscmp(UiStartupGetEmail(), L"player@example.org")
                 && !wcscmp(UiStartupGetPassword(), L"hunter2");
            UiDestroy();
            ok = ok && !UiStartupGetEmail()[0] && !UiStartupGetPassword()[0];
        });
        return ok;
    }());
}

TEST_F(UiStartRun, TheAutomaticLoginUsesThePasswordOnce) {
    UI_RUN_IN_CHILD([&] {
        Start(L"Ayla Frost");
        bool ok = s_uiRunStarted;
        In([&] { ok = ok && !UiStartupGetPassword()[0] && !wcscmp(UiStartupGetCharacter(), L"Ayla Frost"); });
        const std::vector<std::string> & calls = GameStateAccount().gameCalls;
        return ok && std::count(calls.begin(), calls.end(), "GcApiLogin(name, password, name)") == 1;
    }());
}

} // namespace
