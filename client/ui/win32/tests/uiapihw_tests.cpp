// The hardware check with the PCI ids the recording back end reports and
// the native question answered from a second thread, as a player would.

#include "base/services/url.h"
#include "client/param/param_local.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uiruntest.h"
#include "base/rtl/log.h"
#include "engine/gr/grddi.h"
#include "client/ui/uiapi_local.h"
#include "engine/gr/tests/grddirec.h"

#include "client/ui/win32/tests/uialerttest.h"

#include <cwchar>

namespace {

constexpr char UI_HW_ARCHIVE[] = "ui_hw_";

class UiHardware : public UiPrefTest<UI_HW_ARCHIVE> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        ParamParseText(L"-windowed");
        UrlSetLanguage(0);
        PrefSetValue(PREF_VALUE_LAST_DEVICE, 0);
    }
    void TearDown () override {
        HandleCloseSafe(m_device);
        DdiRecReset();
        ParamParseText(L"");
        UiPrefTest::TearDown();
    }
    // One start's check on a device with these ids; whether a question came.
    bool Check (uint32_t vendor, uint32_t device, bool answer, bool * passed) {
        HandleCloseSafe(m_device);
        DdiRecReset();
        DdiRecSetMetric(17, (int) device);
        DdiRecSetMetric(18, (int) vendor);
        m_device = UiApiChooseDisplayMode(false);
        EXPECT_TRUE(m_device);
        CUiHwAnswer reply(answer);
        *passed = UiApiCheckHardware(m_device);
        return reply.Shown();
    }

    HGrDevice m_device = nullptr;
};

TEST_F(UiHardware, AnAlwaysWarnedDeviceAsksAtEveryStart) {
    bool passed = false;
    for (unsigned start = 0; start < 2; ++start) {
        EXPECT_TRUE(Check(0x10de, 0x2b, true, &passed)) << start;
        EXPECT_TRUE(passed);
    }
}

TEST_F(UiHardware, ANewDeviceOfAnUnknownVendorOrOfTheOnceTableAsksOnce) {
    struct Case {
        uint32_t vendor, device;
        bool     asks;
    } const cases[] = {
        { 0x1234, 0x55, true }, { 0x8086, 0x7125, true }, { 0x10de, 0x10f, true },
        { 0x10de, 0x2e0, false }, { 0x1002, 0x4c5b, false },
    };
    for (const Case & c : cases) {
        bool passed = false;
        EXPECT_EQ(Check(c.vendor, c.device, true, &passed), c.asks) << std::hex << c.vendor << " " << c.device;
        EXPECT_TRUE(passed);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_DEVICE), c.device);
        EXPECT_FALSE(Check(c.vendor, c.device, true, &passed)) << "asked again";
        EXPECT_TRUE(passed);
    }
}

TEST_F(UiHardware, DecliningEndsTheStart) {
    bool passed = true;
    EXPECT_TRUE(Check(0x5333, 0x8d04, false, &passed));
    EXPECT_FALSE(passed);
}

constexpr char UI_HW_RUN_ARCHIVE[] = "ui_hw_run_";

// Start-ups that end in an alert.
class UiHardwareRun : public UiRunFixture<UI_HW_RUN_ARCHIVE> {
protected:
    void SetUp () override {
        UiRunFixture::SetUp();
        UrlSetLanguage(0);
        DdiRecReset();
        DdiRecSetMetric(18, 0x10de);
    }
    void TearDown () override {
        UiRunFixture::TearDown();
        DdiRecReset();
    }
    // True when the context has ended after a shut-down request.
    bool Ended () {
        for (unsigned run = 2; EvtContextCount() && run < 20; ++run)
            EvtSchedulerRun(m_start + 16 * run, 1);
        return EvtContextCount() == 0;
    }
};

// The failed start forgets the record's password at once.
TEST_F(UiHardwareRun, NoDisplayModeAlertsAndShutsDown) {
    DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_ERR_FAILED);
    CUiHwAnswer          ok(true);
    std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0);
    UiRunPut(record, STARTUP_PASSWORD, L"hunter2");
    Start(record);
    EXPECT_TRUE(ok.Shown());
    EXPECT_FALSE(s_uiRunStarted);
    EXPECT_FALSE(UiStartupGetPassword()[0]);
    EXPECT_TRUE(Ended());
}

TEST_F(UiHardwareRun, ADriverErrorAlertsLogsAndShutsDown) {
    Start(std::vector<uint8_t>(STARTUP_INFO_BYTES, 0));
    ASSERT_TRUE(s_uiRunStarted);
    LogQueueReader * reader = LogQueueCreate(0);
    CUiHwAnswer      ok(true);
    In([&] { EvtDeliver(m_context, EVENT_FLAG_LIVE, EVENT_DEVICE_ERROR, 0, nullptr); });
    EXPECT_TRUE(ok.Shown());
    bool     logged = false;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        logged = logged || (severity == LOG_ERROR && !wcscmp(line, L"Driver internal error encountered."));
    LogQueueDestroy(reader);
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Ended());
}

} // namespace
