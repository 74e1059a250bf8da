// Key codes, key-state queries, relative mouse mode and the input method's
// forwards.
//
// A key message is mapped by its scan code through the US layout, so a key
// code names a key position whatever layout the user types with; the key map
// then tells keypad keys from the navigation block by the extended-key flag,
// which keeps keypad codes the same with Num Lock on or off.

#include "base/os/osinput.h"
#include "base/os/win32/osinputlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <shellapi.h>

#include <algorithm>

namespace {

struct KeyMapEntry {
    uint32_t vKey;
    uint32_t key;
};

constexpr KeyMapEntry KEY_MAP[] = {
    { 'A', 65 }, { 'B', 66 }, { 'C', 67 }, { 'D', 68 }, { 'E', 69 }, { 'F', 70 }, { 'G', 71 },
    { 'H', 72 }, { 'I', 73 }, { 'J', 74 }, { 'K', 75 }, { 'L', 76 }, { 'M', 77 }, { 'N', 78 },
    { 'O', 79 }, { 'P', 80 }, { 'Q', 81 }, { 'R', 82 }, { 'S', 83 }, { 'T', 84 }, { 'U', 85 },
    { 'V', 86 }, { 'W', 87 }, { 'X', 88 }, { 'Y', 89 }, { 'Z', 90 },
    { '0', 48 }, { '1', 49 }, { '2', 50 }, { '3', 51 }, { '4', 52 },
    { '5', 53 }, { '6', 54 }, { '7', 55 }, { '8', 56 }, { '9', 57 },
    { VK_F1, 32 }, { VK_F2, 33 }, { VK_F3, 34 }, { VK_F4, 35 }, { VK_F5, 36 }, { VK_F6, 37 },
    { VK_F7, 38 }, { VK_F8, 39 }, { VK_F9, 40 }, { VK_F10, 41 }, { VK_F11, 42 }, { VK_F12, 43 },
    { VK_NUMPAD0, 95 }, { VK_NUMPAD1, 96 }, { VK_NUMPAD2, 97 }, { VK_NUMPAD3, 98 }, { VK_NUMPAD4, 99 },
    { VK_NUMPAD5, 100 }, { VK_NUMPAD6, 101 }, { VK_NUMPAD7, 102 }, { VK_NUMPAD8, 103 }, { VK_NUMPAD9, 104 },

    { VK_MENU, 0 }, { VK_CONTROL, 1 }, { VK_SHIFT, 2 }, { VK_OEM_7, 3 }, { VK_OEM_5, 4 },
    { VK_CAPITAL, 5 }, { VK_OEM_COMMA, 6 }, { VK_OEM_MINUS, 7 }, { VK_OEM_PLUS, 8 }, { VK_ESCAPE, 9 },
    { VK_OEM_4, 10 }, { VK_EXTENDED | VK_NUMLOCK, 11 }, { VK_OEM_PERIOD, 12 }, { VK_OEM_6, 13 },
    { VK_OEM_1, 14 }, { VK_OEM_2, 15 }, { VK_OEM_3, 17 }, { VK_BACK, 18 },
    { VK_EXTENDED | VK_DELETE, 19 }, { VK_RETURN, 20 }, { VK_SPACE, 21 }, { VK_TAB, 22 },

    { VK_EXTENDED | VK_END, 23 }, { VK_EXTENDED | VK_HOME, 24 }, { VK_EXTENDED | VK_INSERT, 25 },
    { VK_EXTENDED | VK_NEXT, 26 }, { VK_EXTENDED | VK_PRIOR, 27 }, { VK_EXTENDED | VK_DOWN, 28 },
    { VK_EXTENDED | VK_LEFT, 29 }, { VK_EXTENDED | VK_RIGHT, 30 }, { VK_EXTENDED | VK_UP, 31 },

    { VK_ADD, 91 }, { VK_DECIMAL, 92 }, { VK_DELETE, 92 }, { VK_DIVIDE, 93 },
    { VK_EXTENDED | VK_OEM_2, 93 }, { VK_MULTIPLY, 94 }, { VK_INSERT, 95 }, { VK_END, 96 },
    { VK_DOWN, 97 }, { VK_NEXT, 98 }, { VK_LEFT, 99 }, { VK_CLEAR, 100 }, { VK_RIGHT, 101 },
    { VK_HOME, 102 }, { VK_UP, 103 }, { VK_PRIOR, 104 }, { VK_EXTENDED | VK_RETURN, 105 },
    { VK_SUBTRACT, 106 },

    { 0x15, 112 }, { 0x19, 113 }, { VK_EXTENDED | VK_MENU, 114 }, { VK_EXTENDED | VK_CONTROL, 115 },
};
constexpr unsigned KEY_MAP_ROWS = arrsize(KEY_MAP);
STATIC_ASSERT(KEY_MAP_ROWS == 111);

struct SortedKeyMaps {
    KeyMapEntry byVKey[KEY_MAP_ROWS];
    KeyMapEntry byKey[KEY_MAP_ROWS];

    SortedKeyMaps () {
        std::copy(KEY_MAP, KEY_MAP + KEY_MAP_ROWS, byVKey);
        std::copy(KEY_MAP, KEY_MAP + KEY_MAP_ROWS, byKey);
        std::sort(byVKey, byVKey + KEY_MAP_ROWS, [](const KeyMapEntry & a, const KeyMapEntry & b) { return a.vKey < b.vKey; });
        std::sort(byKey, byKey + KEY_MAP_ROWS, [](const KeyMapEntry & a, const KeyMapEntry & b) { return a.key < b.key; });
    }
};
const SortedKeyMaps s_keyMaps;

HKL s_usLayout;

HKL GetUsLayout () {
    if (!s_usLayout)
        s_usLayout = LoadKeyboardLayoutA("00000409", 0);
    return s_usLayout;
}

struct RelativeMouse {
    bool  on;
    POINT saved;
    POINT basis;
};
RelativeMouse s_relative;

// The basis is the centre of the window's client rectangle, and the cursor is
// put at those same numbers, so every delta is measured from the point the
// cursor was actually put at. The window is the one that took the button
// which holds the mode, not the keyboard focus: another program may take
// the focus at any time, and the moves already on their way would then be
// measured from the corner of the screen.
void Recentre (HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    s_relative.basis.x = (rect.left + rect.right) / 2;
    s_relative.basis.y = (rect.top + rect.bottom) / 2;
    SetCursorPos(s_relative.basis.x, s_relative.basis.y);
}

void SendKeyPress (BYTE vKey) {
    keybd_event(vKey, 0, 0, 0);
}

} // namespace

unsigned InputKeyFromMessage (uintptr_t wParam, intptr_t lParam) {
    if (wParam == VK_SNAPSHOT)
        return KEY_PRINT_SCREEN;
    unsigned scanCode = (unsigned) ((uintptr_t) lParam >> 16) & 0xFF;
    uint32_t vKey     = MapVirtualKeyExA(scanCode, MAPVK_VSC_TO_VK, GetUsLayout());
    ASSERT(!(vKey & VK_EXTENDED));
    if ((uintptr_t) lParam & (1u << 24))
        vKey |= VK_EXTENDED;
    const KeyMapEntry * end   = s_keyMaps.byVKey + KEY_MAP_ROWS;
    const KeyMapEntry * entry = std::lower_bound(s_keyMaps.byVKey, end, vKey,
                                                 [](const KeyMapEntry & row, uint32_t value) { return row.vKey < value; });
    if (entry == end || entry->vKey != vKey)
        return KEY_UNMAPPED;
    return entry->key;
}

bool InputIsKeyDown (unsigned key) {
    int vKey;
    switch (key) {
        case KEY_ALT:   vKey = VK_MENU; break;
        case KEY_CTRL:  vKey = VK_CONTROL; break;
        case KEY_SHIFT: vKey = VK_SHIFT; break;
        case KEY_SPACE: vKey = VK_SPACE; break;
        case KEY_RIGHT: vKey = VK_RIGHT; break;
        default:        ASSERT_SWITCH(key);
    }
    return (GetAsyncKeyState(vKey) & 0x8000) != 0;
}

bool InputIsShiftDown (unsigned key) {
    ASSERT(key == KEY_SHIFT);
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool InputIsCapsLockOn (unsigned key) {
    ASSERT(key == KEY_CAPS_LOCK);
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

bool InputIsRelative () {
    return s_relative.on;
}

bool InputRelativeMove (HWND window, int x, int y, OsMsg * osMsg) {
    POINT point = { x, y };
    if (!ClientToScreen(window, &point))
        return false;
    osMsg->type = OS_MSG_MOUSE_MOVE;
    osMsg->x    = point.x - s_relative.basis.x;
    osMsg->y    = point.y - s_relative.basis.y;
    Recentre(window);
    return true;
}

bool InputCursorHide () {
    if (s_relative.on)
        return true;
    if (!GetCursorPos(&s_relative.saved))
        return false;
    Recentre(InputPressWindow());
    ShowCursor(FALSE);
    s_relative.on = true;
    return true;
}

void InputCursorRestore () {
    if (!s_relative.on)
        return;
    SetCursorPos(s_relative.saved.x, s_relative.saved.y);
    s_relative.on = false;
    ShowCursor(TRUE);
}

unsigned InputKeyToChar (unsigned key) {
    const KeyMapEntry * end   = s_keyMaps.byKey + KEY_MAP_ROWS;
    const KeyMapEntry * entry = std::lower_bound(s_keyMaps.byKey, end, key,
                                                 [](const KeyMapEntry & row, unsigned value) { return row.key < value; });
    if (entry == end || entry->key != key)
        return 0;
    UINT scanCode = MapVirtualKeyExA(entry->vKey & ~VK_EXTENDED, MAPVK_VK_TO_VSC, GetUsLayout());
    HKL  layout   = GetKeyboardLayout(0);
    UINT vKey     = MapVirtualKeyExA(scanCode, MAPVK_VSC_TO_VK, layout);
    // The top bit marks a dead key; the character is the one printed on it.
    return MapVirtualKeyExA(vKey, MAPVK_VK_TO_CHAR, layout) & 0xFFFF;
}

void OsLaunchMediaCenter () {
    if (!GetSystemMetrics(SM_MEDIACENTER))
        return;
    wchar_t path[MAX_PATH];
    DWORD chars = ExpandEnvironmentStringsW(L"%SystemRoot%\\ehome\\ehshell.exe", path, MAX_PATH);
    if (!chars || chars > MAX_PATH)
        return;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return;
    ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void InputSendPageDown () {
    SendKeyPress(VK_NEXT);
}

void InputSendPageUp () {
    SendKeyPress(VK_PRIOR);
}

void InputImeSetText (const wchar_t text[], unsigned chars) {
    const InputMethod * method = InputGetMethod();
    if (method && method->setText)
        method->setText(text, chars);
}

void InputImeSetRect (int left, int top, int right, int bottom) {
    const InputMethod * method = InputGetMethod();
    if (method && method->setRect)
        method->setRect(left, top, right, bottom);
}

void InputImeSetSelection (unsigned caret, unsigned start, unsigned end) {
    const InputMethod * method = InputGetMethod();
    if (method && method->setSelection)
        method->setSelection(caret, start, end);
}
