// The hardware check with the PCI ids the recording back end reports and
// the native question answered from a second thread, as a player would.

#include "base/services/url.h"
#include "client/param/param_local.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uiapi_local.h"
#include "engine/gr/tests/grddirec.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

constexpr char UI_HW_ARCHIVE[] = "ui_hw_";

// Answers the next alert with Yes (Return) or No (closing it); false when
// none came within about a second.
class CUiHwAnswer {
public:
    explicit CUiHwAnswer (bool yes) : m_thread([this, yes] { m_shown = Answer(yes); }) {}
    ~CUiHwAnswer () {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Shown () {
        m_thread.join();
        return m_shown;
    }

private:
    static bool Answer (bool yes) {
        for (unsigned i = 0; i < 200; ++i) {
            if (HWND window = FindWindowA("Kellomar_Dialog_Class", nullptr)) {
                if (yes) {
                    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
                    PostMessageA(window, WM_KEYUP, VK_RETURN, 1 | 0x1C << 16);
                } else {
                    PostMessageA(window, WM_CLOSE, 0, 0);
                }
                return true;
            }
            Sleep(5);
        }
        return false;
    }

    std::atomic<bool> m_shown{ false };
    std::thread       m_thread;
};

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

} // namespace
