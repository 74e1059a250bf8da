#include "testing/qvtest.h"
#include "testing/win32/qvtestwindow.h"
#include "base/os/osinput.h"
#include "base/os/ossysteminfo.h"
#include "base/os/oswindow.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

class TestWindow : public OsWindow {
public:
    void Idle () override { ++m_idles; }
    void Input (const OsMsg & osMsg) override { m_inputs.push_back(osMsg); }
    void Paint (uint8_t * bits, unsigned width) override {
        ++m_paints;
        if (m_onPaint)
            m_onPaint(bits, width);
    }

    bool HasInput (unsigned type) const {
        for (const OsMsg & osMsg : m_inputs)
            if (osMsg.type == type)
                return true;
        return false;
    }

    unsigned                                m_idles  = 0;
    unsigned                                m_paints = 0;
    std::vector<OsMsg>                      m_inputs;
    std::function<void(uint8_t *, unsigned)> m_onPaint;
};

// An OS window lowers the process priority when the application is
// deactivated; the other tests of this executable run at normal priority.
class OsWindowTest : public ::testing::Test {
protected:
    void TearDown () override { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
};

// Messages that are waiting, dispatched; the windows' idle calls do not count.
void DrainMessages () {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST_F(OsWindowTest, ClientAreaAndBackBufferGrowToMultiplesOfFour) {
    TestWindow window;
    OsWindowCreate(&window, L"Size", 301, 150, false);
    HWND handle = (HWND) OsWindowGetCurrent();
    ASSERT_TRUE(handle);
    RECT client;
    ASSERT_TRUE(GetClientRect(handle, &client));
    EXPECT_EQ(304, client.right);
    EXPECT_EQ(152, client.bottom);
    RECT outer;
    GetWindowRect(handle, &outer);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2, outer.left) << "centred";

    unsigned paintedWidth = 0;
    uint8_t  corner[3]    = {};
    window.m_onPaint      = [&](uint8_t * bits, unsigned width) {
        paintedWidth = width;
        memcpy(corner, bits + ((size_t) 152 * width - 1) * 3, 3);
    };
    OsWindowRepaint(&window);
    EXPECT_EQ(304u, paintedWidth);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetBValue(face), corner[0]) << "the last pixel is cleared to the button face";
    EXPECT_EQ(GetGValue(face), corner[1]);
    EXPECT_EQ(GetRValue(face), corner[2]);
    OsWindowDestroy(&window);
}

TEST_F(OsWindowTest, InputIdleTimerAndClose) {
    TestWindow window;
    OsWindowCreate(&window, L"Input", 200, 100, true);
    HWND handle = (HWND) OsWindowGetCurrent();
    ASSERT_TRUE(handle);
    DrainMessages();

    unsigned idles = window.m_idles;
    EXPECT_TRUE(OsWindowPump(false));
    EXPECT_EQ(idles + 1, window.m_idles) << "an empty queue makes every window idle";

    window.m_inputs.clear();
    SendMessageA(handle, WM_KEYDOWN, 'Q', 1 | (0x10 << 16));
    ASSERT_EQ(1u, window.m_inputs.size());
    EXPECT_EQ(OS_MSG_KEY_DOWN, window.m_inputs[0].type);
    EXPECT_EQ(81u, window.m_inputs[0].value);

    OsWindowSetTimer(&window, 5);
    for (unsigned i = 0; i < 200 && !window.HasInput(OS_MSG_TIMER); ++i)
        OsWindowPump(true);
    EXPECT_TRUE(window.HasInput(OS_MSG_TIMER));
    OsWindowKillTimer(&window);

    OsWindowMinimize(handle);
    EXPECT_TRUE(IsIconic(handle));
    EXPECT_TRUE(OsWindowIsMinimized(handle));
    OsWindowRestore(handle);
    EXPECT_FALSE(IsIconic(handle));
    EXPECT_FALSE(OsWindowIsMinimized(handle));

    // The system's close request goes through the input translator.
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
    EXPECT_FALSE(OsWindowClose(&window));
    EXPECT_FALSE(OsWindowPump(false)) << "no OS window is left";
    OsWindowDestroy(&window);
}

TEST_F(OsWindowTest, RecordsAreReusedAndReleasedWhenAllAreFree) {
    TestWindow a, b, c, d;
    OsWindowCreate(&a, L"A", 40, 40, false);
    OsWindowCreate(&b, L"B", 40, 40, false);
    EXPECT_EQ(0u, a.m_index);
    EXPECT_EQ(1u, b.m_index);
    OsWindowDestroy(&a);
    OsWindowCreate(&c, L"C", 40, 40, false);
    EXPECT_EQ(0u, c.m_index) << "the free record";
    OsWindowDestroy(&c);
    OsWindowDestroy(&b);
    OsWindowCreate(&d, L"D", 40, 40, false);
    EXPECT_EQ(0u, d.m_index) << "fresh storage once every record was free";
    EXPECT_EQ(OsWindowGetCurrent(), (void *) TestFindOwnDialog(L"D"));
    OsWindowDestroy(&d);

    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 7, 0, 0);
    EXPECT_FALSE(OsWindowPump(false));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE)) << "the queue was left alone";
}

TEST_F(OsWindowTest, TextIsMeasuredCutAndDrawnOnlyWhilePainting) {
    if (OsGetCodePageClass() && OsGetUserLanguage())
        GTEST_SKIP() << "the line-break rule of a CJK system";
    TestWindow window;
    OsWindowCreate(&window, L"Text", 400, 100, false);
    unsigned font = OsWindowAddFont(&window, -15, true, false);
    EXPECT_EQ(15u, OsWindowGetFontHeight(&window, font));
    EXPECT_EQ(0u, OsWindowGetFontClass(&window, font));

    const char   noSpaces[] = "abcdefghij";
    const char   spaces[]   = "aaaa bbbb cccc";
    const char   lines[]    = "ab  \ncd";
    const char * rest[5]    = {};
    unsigned     widths[2]  = {};
    window.m_onPaint        = [&](uint8_t *, unsigned) {
        widths[0]          = OsWindowTextWidth(&window, font, "abcde");
        widths[1]          = OsWindowTextWidth(&window, font, "aaaa bb");
        OsWindowRect five  = { 10, 10, 10 + (int) widths[0], 40 };
        OsWindowDrawText(&window, font, 0x000000, five, OS_TEXT_WRAP, noSpaces, &rest[0]);
        OsWindowRect seven = { 0, 0, (int) widths[1], 40 };
        OsWindowDrawText(&window, font, 0xFF0000, seven, OS_TEXT_WRAP | OS_TEXT_CENTER, spaces, &rest[1]);
        OsWindowRect wide  = { 0, 0, 400, 100 };
        OsWindowDrawText(&window, font, 0x00FF00, wide, OS_TEXT_RIGHT | OS_TEXT_BOTTOM, lines, &rest[2]);
        OsWindowDrawText(&window, font, 0x00FF00, wide, OS_TEXT_WRAP, spaces, &rest[3]);
        OsWindowDrawText(&window, font + 1, 0, wide, 0, spaces, &rest[4]);
    };
    OsWindowRepaint(&window);
    EXPECT_GT(widths[0], 0u);
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_EQ(noSpaces + 5, rest[0]) << "cut at the last character that fits";
    EXPECT_EQ(spaces + 5, rest[1]) << "cut back to the space, which is skipped";
    EXPECT_EQ(lines + 5, rest[2]) << "the line ends at its newline";
    EXPECT_EQ(spaces + strlen(spaces), rest[3]) << "everything fits";
    EXPECT_EQ(spaces, rest[4]) << "a font that does not exist draws nothing";

    EXPECT_EQ(0u, OsWindowTextWidth(&window, font, "abcde")) << "not painting";
    const char * outside = nullptr;
    OsWindowDrawText(&window, font, 0, { 0, 0, 400, 100 }, 0, spaces, &outside);
    EXPECT_EQ(spaces, outside);
    OsWindowDestroy(&window);
}

TEST(OsWindow, CentringKeepsTheWindowOnScreen) {
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    OsWindowCenter(popup);
    RECT rect;
    GetWindowRect(popup, &rect);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 100) / 2, rect.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 60) / 2, rect.top);

    SetWindowPos(popup, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN) + 300, 60, SWP_NOMOVE | SWP_NOZORDER);
    OsWindowCenter(popup);
    GetWindowRect(popup, &rect);
    EXPECT_EQ(0, rect.left) << "a window wider than the screen starts at its left edge";
    DestroyWindow(popup);
}

TEST(OsWindow, FpuPrecisionRoundTrip) {
    unsigned original = FpuGetPrecision();
    EXPECT_EQ(original, FpuSetPrecision(FPU_PRECISION_SINGLE));
    EXPECT_EQ(FPU_PRECISION_SINGLE, FpuGetPrecision());
    EXPECT_EQ(FPU_PRECISION_SINGLE, FpuSetPrecision(FPU_PRECISION_DOUBLE));
    EXPECT_EQ(FPU_PRECISION_DOUBLE, FpuSetPrecision(original));
    EXPECT_EQ(original, FpuGetPrecision());
}

TEST(AppFolders, TheDataFolderIsFixedByItsFirstUse) {
    // The test runner's start-up set the data folder.
    wchar_t dataDir[MAX_PATH];
    PathGetDataDir(dataDir, MAX_PATH);
    EXPECT_EQ(std::filesystem::path(TestDataDir()), std::filesystem::path(dataDir));

    std::filesystem::path other = std::filesystem::temp_directory_path() / "qvtest" / "other data" / "deeper";
    std::error_code       ignored;
    std::filesystem::remove_all(other.parent_path(), ignored);
    PathSetDataDir(other.wstring().c_str());
    PathGetDataDir(dataDir, MAX_PATH);
    EXPECT_EQ(std::filesystem::path(TestDataDir()), std::filesystem::path(dataDir));
    EXPECT_FALSE(std::filesystem::exists(other));

    wchar_t small[4];
    PathGetDataDir(small, 4);
    EXPECT_EQ(3u, wcslen(small));
    EXPECT_EQ(0, wcsncmp(dataDir, small, 3));
}

} // namespace
