#include "testing/qvtest.h"
#include "base/os/osinput.h"
#include "base/os/oswindow.h"
#include "base/rtl/mem.h"

#include <windows.h>

#include <vector>

namespace {

// A game-like window: every message goes to the input queue, and nothing
// that could close the window, open its menu or move the focus reaches
// DefWindowProc.
LRESULT CALLBACK TestInputProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 0x100) {
        // Runs as the dispatched message: the pump must undo what it does to the FPU.
        FpuSetPrecision(FPU_PRECISION_SINGLE);
        return 0;
    }
    InputPostMessage(window, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE:
        case WM_SYSCOMMAND:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return 0;
    }
    if (message >= WM_USER || (message >= WM_KEYFIRST && message <= WM_KEYLAST))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LPARAM KeyParam (unsigned scanCode, bool extended, bool repeat = false) {
    return (LPARAM) (1 | (scanCode << 16) | (extended ? 1u << 24 : 0) | (repeat ? 1u << 30 : 0));
}

LPARAM PointParam (int x, int y) {
    return (LPARAM) (uint32_t) ((uint16_t) x | ((uint32_t) (uint16_t) y << 16));
}

class InputTest : public ::testing::Test {
protected:
    void SetUp () override {
        WNDCLASSW windowClass     = {};
        windowClass.lpfnWndProc   = TestInputProc;
        windowClass.hInstance     = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QvInputTest";
        RegisterClassW(&windowClass);
        // Hidden: without a window manager Wine waits two seconds for a shown
        // window to be withdrawn.
        m_window = CreateWindowExW(0, L"QvInputTest", L"input", WS_POPUP, 100, 100, 400, 300,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_window) << GetLastError();
        Drain();
    }

    void TearDown () override {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        Drain();
    }

    // Everything waiting, pumped and translated; the queue ends empty.
    std::vector<OsMsg> Drain () {
        bool quit = false;
        while (InputPumpMessage(&quit) && !quit) {}
        return Records();
    }

    std::vector<OsMsg> Records () {
        std::vector<OsMsg> records;
        OsMsg              osMsg = {};
        while (InputGetNext(&osMsg))
            records.push_back(osMsg);
        return records;
    }

    std::vector<OsMsg> Send (UINT message, WPARAM wParam, LPARAM lParam) {
        SendMessageW(m_window, message, wParam, lParam);
        return Records();
    }

    // The key code of a key-down message, or -1 without a record.
    int KeyDown (WPARAM vKey, unsigned scanCode, bool extended) {
        std::vector<OsMsg> records = Send(WM_KEYDOWN, vKey, KeyParam(scanCode, extended));
        if (records.size() != 1 || records[0].type != OS_MSG_KEY_DOWN)
            return -1;
        return (int) records[0].value;
    }

    HWND m_window = nullptr;
};

TEST_F(InputTest, UnreadCloseDestroysTheWindowAtTheSecondCompaction) {
    SendMessageW(m_window, WM_KEYDOWN, 'A', KeyParam(0x1E, false));
    InputQueueCompact(m_window);
    SendMessageW(m_window, WM_CLOSE, 0, 0);
    InputQueueCompact(m_window);
    EXPECT_TRUE(IsWindow(m_window));
    InputQueueCompact(m_window);
    EXPECT_FALSE(IsWindow(m_window));
    for (const OsMsg & osMsg : Records())
        EXPECT_NE(OS_MSG_KEY_DOWN, osMsg.type) << "the key record was cut away";
}

TEST_F(InputTest, CloseIntoAnEmptyQueueGoesAtTheLatestWithItsRecord) {
    SendMessageW(m_window, WM_CLOSE, 0, 0);
    InputQueueCompact(m_window);
    InputQueueCompact(m_window);
    EXPECT_TRUE(IsWindow(m_window));
    InputQueueCompact(m_window);
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(InputTest, ReadCloseDestroysTheWindowAtOnceWithoutRecord) {
    SendMessageW(m_window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(m_window));
    Records();
    EXPECT_FALSE(IsWindow(m_window));

    OsMsg osMsg = {};

    HWND other = CreateWindowExW(0, L"QvInputTest", L"other", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    EXPECT_FALSE(InputTranslate({ other, WM_CLOSE, 0, 0, nullptr }, &osMsg));
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(InputTest, UnreadRecordsLeaveTwoCompactionsAfterTheyWereQueued) {
    SendMessageW(m_window, WM_KEYDOWN, 'A', KeyParam(0x1E, false));
    InputQueueCompact(m_window);
    SendMessageW(m_window, WM_KEYDOWN, 'B', KeyParam(0x30, false));
    InputQueueCompact(m_window);
    InputQueueCompact(m_window);
    std::vector<OsMsg> records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(66u, records[0].value) << "A was cut away, B is still queued";
}

TEST_F(InputTest, FullyReadQueueStartsAfresh) {
    SendMessageW(m_window, WM_KEYDOWN, 'A', KeyParam(0x1E, false));
    InputQueueCompact(m_window);
    InputQueueCompact(m_window);
    EXPECT_EQ(1u, Records().size());
    // Without the reset the old marks would cut the next record at once.
    SendMessageW(m_window, WM_KEYDOWN, 'B', KeyParam(0x30, false));
    InputQueueCompact(m_window);
    EXPECT_EQ(1u, Records().size());
    // Nor may an old close mark survive: this window must live on.
    SendMessageW(m_window, WM_KEYDOWN, 'C', KeyParam(0x2E, false));
    InputQueueCompact(m_window);
    InputQueueCompact(m_window);
    InputQueueCompact(m_window);
    EXPECT_TRUE(IsWindow(m_window));
}

TEST_F(InputTest, KeypadKeysKeepTheirCodesWhateverNumLock) {
    struct Case { unsigned scanCode; bool extended; WPARAM numLockOn; WPARAM numLockOff; int key; };
    const Case cases[] = {
        { 0x52, false, VK_NUMPAD0, VK_INSERT, 95 },  { 0x4F, false, VK_NUMPAD1, VK_END, 96 },
        { 0x50, false, VK_NUMPAD2, VK_DOWN, 97 },    { 0x51, false, VK_NUMPAD3, VK_NEXT, 98 },
        { 0x4B, false, VK_NUMPAD4, VK_LEFT, 99 },    { 0x4C, false, VK_NUMPAD5, VK_CLEAR, 100 },
        { 0x4D, false, VK_NUMPAD6, VK_RIGHT, 101 },  { 0x47, false, VK_NUMPAD7, VK_HOME, 102 },
        { 0x48, false, VK_NUMPAD8, VK_UP, 103 },     { 0x49, false, VK_NUMPAD9, VK_PRIOR, 104 },
        { 0x53, false, VK_DECIMAL, VK_DELETE, 92 },  { 0x35, true, VK_DIVIDE, VK_DIVIDE, 93 },
        { 0x1C, true, VK_RETURN, VK_RETURN, 105 },
        { 0x4A, false, VK_SUBTRACT, VK_SUBTRACT, 106 }, { 0x4E, false, VK_ADD, VK_ADD, 91 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.key, KeyDown(c.numLockOn, c.scanCode, c.extended)) << "scan code " << c.scanCode;
        EXPECT_EQ(c.key, KeyDown(c.numLockOff, c.scanCode, c.extended)) << "scan code " << c.scanCode;
    }
}

TEST_F(InputTest, KeysMapByScanCodeAndExtendedFlag) {
    struct Case { WPARAM vKey; unsigned scanCode; bool extended; int key; };
    const Case cases[] = {
        { VK_DELETE, 0x53, true, 19 }, { VK_END, 0x4F, true, 23 },   { VK_HOME, 0x47, true, 24 },
        { VK_INSERT, 0x52, true, 25 }, { VK_NEXT, 0x51, true, 26 },  { VK_PRIOR, 0x49, true, 27 },
        { VK_DOWN, 0x50, true, 28 },   { VK_LEFT, 0x4B, true, 29 },  { VK_RIGHT, 0x4D, true, 30 },
        { VK_UP, 0x48, true, 31 },     { 'A', 0x1E, false, 65 },     { 'Z', 0x2C, false, 90 },
        { '0', 0x0B, false, 48 },      { VK_F1, 0x3B, false, 32 },   { VK_F12, 0x58, false, 43 },
        { VK_MENU, 0x38, false, 0 },   { VK_MENU, 0x38, true, 114 }, { VK_CONTROL, 0x1D, false, 1 },
        { VK_CONTROL, 0x1D, true, 115 }, { VK_SHIFT, 0x2A, false, 2 }, { VK_SHIFT, 0x36, false, 2 },
        { VK_NUMLOCK, 0x45, true, 11 }, { VK_RETURN, 0x1C, false, 20 }, { VK_OEM_2, 0x35, false, 15 },
        { VK_PAUSE, 0x45, false, 116 }, { VK_SNAPSHOT, 0x37, true, 16 }, { VK_SNAPSHOT, 0, false, 16 },
        { VK_OEM_7, 0x28, false, 3 },  { VK_OEM_5, 0x2B, false, 4 },  { VK_CAPITAL, 0x3A, false, 5 },
        { VK_OEM_COMMA, 0x33, false, 6 }, { VK_OEM_MINUS, 0x0C, false, 7 }, { VK_OEM_PLUS, 0x0D, false, 8 },
        { VK_ESCAPE, 0x01, false, 9 }, { VK_OEM_4, 0x1A, false, 10 }, { VK_OEM_PERIOD, 0x34, false, 12 },
        { VK_OEM_6, 0x1B, false, 13 }, { VK_OEM_1, 0x27, false, 14 }, { VK_OEM_3, 0x29, false, 17 },
        { VK_BACK, 0x0E, false, 18 },  { VK_SPACE, 0x39, false, 21 }, { VK_TAB, 0x0F, false, 22 },
        { '9', 0x0A, false, 57 },      { VK_F10, 0x44, false, 41 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.key, KeyDown(c.vKey, c.scanCode, c.extended)) << "virtual key " << c.vKey;
}

TEST_F(InputTest, KeyRecordsCarryTheRepeatBit) {
    std::vector<OsMsg> records = Send(WM_KEYDOWN, 'A', KeyParam(0x1E, false, true));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_REPEAT, records[0].flags);
    records = Send(WM_KEYUP, 'A', KeyParam(0x1E, false) | (LPARAM) (3u << 30));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_KEY_UP, records[0].type);
    EXPECT_EQ(OS_MSG_REPEAT, records[0].flags);
}

TEST_F(InputTest, AltF4AndAltEnterLeaveNoKeyDown) {
    const LPARAM altFlag = (LPARAM) (1u << 29);
    EXPECT_TRUE(Send(WM_SYSKEYDOWN, VK_F4, KeyParam(0x3E, false) | altFlag).empty());
    EXPECT_TRUE(Send(WM_SYSKEYDOWN, VK_RETURN, KeyParam(0x1C, false) | altFlag).empty());
    std::vector<OsMsg> records = Send(WM_SYSKEYUP, VK_F4, KeyParam(0x3E, false) | altFlag | (LPARAM) (3u << 30));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_KEY_UP, records[0].type);
    EXPECT_EQ(35u, records[0].value);
    records = Send(WM_SYSKEYDOWN, 'X', KeyParam(0x2D, false) | altFlag);
    ASSERT_EQ(1u, records.size()) << "other Alt chords are keys like any other";
    EXPECT_EQ(88u, records[0].value);
    EXPECT_TRUE(Send(WM_KEYDOWN, VK_PROCESSKEY, KeyParam(0x1E, false)).empty());
}

TEST_F(InputTest, CharactersWithoutControlCodes) {
    EXPECT_TRUE(Send(WM_CHAR, 0x7F, 1).empty());
    EXPECT_TRUE(Send(WM_CHAR, 0x09, 1).empty());
    EXPECT_TRUE(Send(WM_CHAR, 0x1F, 1).empty());
    std::vector<OsMsg> records = Send(WM_CHAR, ' ', 1 | (1 << 30));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_CHAR, records[0].type);
    EXPECT_EQ(32u, records[0].value);
    EXPECT_EQ(OS_MSG_REPEAT, records[0].flags);
    records = Send(INPUT_MSG_IME_CHAR, 0xAC00, 1);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_IME_CHAR, records[0].type);
    EXPECT_EQ(0xAC00u, records[0].value);
    EXPECT_TRUE(Send(INPUT_MSG_IME_CHAR, 0x7F, 1).empty());
}

TEST_F(InputTest, WindowMessagesBecomeRecords) {
    struct Case { UINT message; WPARAM wParam; LPARAM lParam; unsigned type; int x; int y; unsigned value; };
    const Case cases[] = {
        { WM_MOVE, 0, PointParam(-8, 30), OS_MSG_WINDOW_MOVE, -8, 30, 0 },
        { WM_SIZE, 0, PointParam(640, 480), OS_MSG_WINDOW_SIZE, 640, 480, 0 },
        { WM_ACTIVATE, 0x10002, 0, OS_MSG_WINDOW_ACTIVATE, 0, 0, 1 },
        { WM_ACTIVATE, 0x10000, 0, OS_MSG_WINDOW_ACTIVATE, 0, 0, 0 },
        { WM_ACTIVATEAPP, 1, 0, OS_MSG_APP_ACTIVATE, 0, 0, 1 },
        { WM_SETFOCUS, 0, 0, OS_MSG_FOCUS_GAINED, 0, 0, 0 },
        { WM_KILLFOCUS, 0, 0, OS_MSG_FOCUS_LOST, 0, 0, 0 },
        { WM_TIMER, 7, 0, OS_MSG_TIMER, 0, 0, 0 },
        { WM_DEVICECHANGE, 0x8000, 0, OS_MSG_DEVICE_CHANGE, 0, 0, 1 },
        { WM_DEVICECHANGE, 0x8004, 0, OS_MSG_DEVICE_CHANGE, 0, 0, 0 },
        { INPUT_MSG_DEVICE_ERROR, 0, 0, OS_MSG_DEVICE_ERROR, 0, 0, 0 },
        { INPUT_MSG_DEVICE_RESET, 0, 0, OS_MSG_DEVICE_RESET, 0, 0, 0 },
    };
    for (const Case & c : cases) {
        std::vector<OsMsg> records = Send(c.message, c.wParam, c.lParam);
        ASSERT_EQ(1u, records.size()) << "message " << c.message;
        EXPECT_EQ(c.type, records[0].type) << "message " << c.message;
        if (c.type == OS_MSG_WINDOW_MOVE || c.type == OS_MSG_WINDOW_SIZE) {
            EXPECT_EQ(c.x, records[0].x);
            EXPECT_EQ(c.y, records[0].y);
        }
        if (c.type == OS_MSG_WINDOW_ACTIVATE || c.type == OS_MSG_APP_ACTIVATE || c.type == OS_MSG_DEVICE_CHANGE) {
            EXPECT_EQ(c.value, records[0].value) << "message " << c.message;
        }
    }
    EXPECT_TRUE(Send(WM_DEVICECHANGE, 0x0007, 0).empty());
    EXPECT_TRUE(Send(WM_USER + 5, 0, 0).empty());
}

TEST_F(InputTest, ButtonsShareOneCapture) {
    std::vector<OsMsg> records = Send(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(10, -20));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_BUTTON_DOWN, records[0].type);
    EXPECT_EQ(0u, records[0].value);
    EXPECT_EQ(10, records[0].x);
    EXPECT_EQ(-20, records[0].y);
    EXPECT_EQ(0u, records[0].flags);
    EXPECT_EQ(m_window, GetCapture());

    records = Send(WM_RBUTTONDBLCLK, MK_RBUTTON, PointParam(11, 21));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(2u, records[0].value);
    EXPECT_EQ(1u, records[0].flags) << "double click";

    records = Send(WM_LBUTTONUP, 0, PointParam(12, 22));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_BUTTON_UP, records[0].type);
    EXPECT_EQ(m_window, GetCapture()) << "the right button is still held";

    records = Send(WM_RBUTTONUP, 0, PointParam(13, 23));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(2u, records[0].value);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(Records().empty()) << "releasing the capture ourselves is no loss";
}

TEST_F(InputTest, LosingTheCaptureWhileAButtonIsHeld) {
    Send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), PointParam(1, 1));
    ASSERT_EQ(m_window, GetCapture());
    ReleaseCapture();
    std::vector<OsMsg> records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_CAPTURE_LOST, records[0].type);

    records = Send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), PointParam(1, 1));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(4u, records[0].value);
    records = Send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), PointParam(1, 1));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(3u, records[0].value);
    Send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), PointParam(1, 1));
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(InputTest, WheelPositionsAreClientPositions) {
    POINT point = { 15, 25 };
    ASSERT_TRUE(ClientToScreen(m_window, &point));
    std::vector<OsMsg> records = Send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD) -240), PointParam(point.x, point.y));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_WHEEL, records[0].type);
    EXPECT_EQ(15, records[0].x);
    EXPECT_EQ(25, records[0].y);
    EXPECT_EQ(-240, (int) records[0].value);
}

TEST_F(InputTest, MouseLeaveIsAZeroRecord) {
    std::vector<OsMsg> records = Send(WM_MOUSEMOVE, 0, PointParam(40, 50));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_MOUSE_MOVE, records[0].type);
    EXPECT_EQ(40, records[0].x);
    EXPECT_EQ(50, records[0].y);

    SendMessageW(m_window, WM_MOUSELEAVE, 0, 0);
    OsMsg osMsg;
    memset(&osMsg, 0xCD, sizeof(osMsg));
    ASSERT_TRUE(InputGetNext(&osMsg));
    OsMsg zero = {};
    zero.type  = OS_MSG_MOUSE_LEAVE;
    EXPECT_EQ(0, memcmp(&zero, &osMsg, sizeof(osMsg)));
}

TEST_F(InputTest, RelativeModeReportsMovesFromTheCentre) {
    ASSERT_TRUE(SetCursorPos(33, 44));
    // Mouse look starts while a button holds the window. The keyboard focus
    // is elsewhere, as when another program has just taken it: the window
    // that took the button is the one measured.
    SetFocus(nullptr);
    ASSERT_EQ(1u, Send(WM_RBUTTONDOWN, MK_RBUTTON, PointParam(5, 5)).size());

    ASSERT_TRUE(InputCursorHide());
    EXPECT_TRUE(InputCursorHide()) << "already on";
    RECT client;
    GetClientRect(m_window, &client);
    POINT centre = { client.right / 2, client.bottom / 2 };
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(centre.x, cursor.x);
    EXPECT_EQ(centre.y, cursor.y);

    // The move the re-centring itself causes, in client coordinates.
    POINT at = centre;
    ScreenToClient(m_window, &at);
    Drain();
    std::vector<OsMsg> records = Send(WM_MOUSEMOVE, 0, PointParam(at.x, at.y));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(0, records[0].x);
    EXPECT_EQ(0, records[0].y);
    records = Send(WM_MOUSEMOVE, 0, PointParam(at.x + 7, at.y - 3));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(7, records[0].x);
    EXPECT_EQ(-3, records[0].y);

    InputCursorRestore();
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(33, cursor.x);
    EXPECT_EQ(44, cursor.y);
    records = Send(WM_MOUSEMOVE, 0, PointParam(at.x + 7, at.y - 3));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(at.x + 7, records[0].x) << "absolute positions again";
    Send(WM_RBUTTONUP, 0, PointParam(5, 5));
}

TEST_F(InputTest, PrivateRecordsOfTheInputMethod) {
    OsMsg * ready = (OsMsg *) MEM_ALLOC(sizeof(OsMsg));
    *ready        = { OS_MSG_IME_SELECTION, 3, 0, 1, 4, nullptr };
    InputQueuePush({ m_window, INPUT_MSG_OS_MSG, 0, 0, ready });
    int block = 0;
    InputQueuePush({ m_window, INPUT_MSG_TSF_COMPOSITION, 0, 0, &block });
    InputQueuePush({ m_window, INPUT_MSG_TSF_CANDIDATE_CLOSE, 0, 0, nullptr });

    std::vector<OsMsg> records = Records();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(OS_MSG_IME_SELECTION, records[0].type);
    EXPECT_EQ(3, records[0].x);
    EXPECT_EQ(1u, records[0].value);
    EXPECT_EQ(4u, records[0].flags);
    EXPECT_EQ(OS_MSG_IME_COMPOSITION, records[1].type);
    EXPECT_EQ(&block, records[1].payload);
    EXPECT_EQ(OS_MSG_IME_CANDIDATE_CLOSE, records[2].type);
    EXPECT_EQ(0u, records[2].value);
}

TEST_F(InputTest, PumpDispatchesKeepsTheFpuAndSeesQuit) {
    unsigned before = FpuSetPrecision(FPU_PRECISION_DOUBLE);
    PostMessageW(m_window, WM_APP + 0x100, 0, 0);
    PostMessageW(m_window, WM_KEYUP, 'A', KeyParam(0x1E, false) | (LPARAM) (3u << 30));
    PostQuitMessage(0);
    bool quit  = false;
    int  pumps = 0;
    while (InputPumpMessage(&quit) && !quit)
        ++pumps;
    EXPECT_TRUE(quit);
    EXPECT_GE(pumps, 2);
    EXPECT_EQ(FPU_PRECISION_DOUBLE, FpuGetPrecision());
    FpuSetPrecision(before);

    std::vector<OsMsg> records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(OS_MSG_KEY_UP, records[0].type);
    EXPECT_EQ(65u, records[0].value);
    EXPECT_FALSE(InputPumpMessage(&quit));
}

TEST(Input, KeyNamesFollowTheLayout) {
    EXPECT_EQ((unsigned) 'A', InputKeyToChar(65));
    EXPECT_EQ((unsigned) '7', InputKeyToChar(55));
    EXPECT_EQ((unsigned) '.', InputKeyToChar(12));
    EXPECT_EQ(0u, InputKeyToChar(44)) << "a code without a key";
    EXPECT_EQ(0u, InputKeyToChar(KEY_UNMAPPED));
}

TEST(Input, KeyQueriesTakeOnlyTheirKeys) {
    EXPECT_FALSE(InputIsKeyDown(KEY_SPACE));
    EXPECT_FALSE(InputIsShiftDown(KEY_SHIFT));
    EXPECT_EQ((GetKeyState(VK_CAPITAL) & 1) != 0, InputIsCapsLockOn(KEY_CAPS_LOCK));
    EXPECT_ASSERT(InputIsKeyDown(KEY_CAPS_LOCK), "No valid case for switch variable 'key'");
}

} // namespace
