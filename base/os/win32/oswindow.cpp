// OS windows: the small native windows that exist before, beside or after
// the game window (start-up splash, updater, alerts), and the process-wide
// helpers that live with them.

#include "base/os/oswindow.h"
#include "base/os/osinput.h"
#include "base/os/win32/oswindowlocal.h"
#include "base/rtl/error.h"

#include <windows.h>
#include <commctrl.h>
#include <cwchar>

namespace {

#define OS_WINDOW_CLASS "Kellomar_Dialog_Class"
constexpr UINT_PTR OS_WINDOW_TIMER = 1;

// Records are reached by index: a window carries index + 1 in its user-data
// word, so the messages that precede WM_CREATE find no record.
struct OsWindowRecords {
    TArray<OsWindowData *> records;
    TArray<unsigned>       freeList;

    ~OsWindowRecords () {
        for (OsWindowData * data : records)
            delete data;
    }
};
OsWindowRecords s_windows;
HWND            s_current;

unsigned s_appFlags;
wchar_t  s_dataDir[MAX_PATH];

// Creates path and every missing parent; the drive or UNC server is never created.
void CreateDirectoryWithParents (const wchar_t path[]) {
    wchar_t prefix[MAX_PATH];
    size_t length = wcslen(path);
    size_t start = (length >= 2 && path[1] == L':') ? 3 : 0;
    if (length >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/')) {
        start = 2;
        while (start < length && path[start] != L'\\' && path[start] != L'/')
            ++start;
        ++start;
    }
    for (size_t i = start; i <= length && i < MAX_PATH; ++i) {
        if (i == length || path[i] == L'\\' || path[i] == L'/') {
            wmemcpy(prefix, path, i);
            prefix[i] = 0;
            if (i > start)
                CreateDirectoryW(prefix, nullptr);
        }
    }
}

} // namespace

void AppSetName (const wchar_t[], unsigned flags) {
    s_appFlags = flags;
}

unsigned AppGetFlags () {
    return s_appFlags;
}

void PathSetDataDir (const wchar_t path[]) {
    if (s_dataDir[0])
        return;
    wcsncpy(s_dataDir, path, MAX_PATH - 1);
    CreateDirectoryWithParents(s_dataDir);
}

void PathGetDataDir (wchar_t * dest, unsigned chars) {
    if (!s_dataDir[0]) {
        wchar_t exe[MAX_PATH];
        DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        if (length && length < MAX_PATH) {
            wchar_t * slash = wcsrchr(exe, L'\\');
            if (slash)
                slash[1] = 0;
            wcsncpy(s_dataDir, exe, MAX_PATH - 1);
            CreateDirectoryWithParents(s_dataDir);
        }
    }
    if (!chars)
        return;
    wcsncpy(dest, s_dataDir, chars - 1);
    dest[chars - 1] = 0;
}

void OsWindowHideTopMostPopup () {
    HWND active = GetActiveWindow();
    if (!active)
        return;
    if ((GetWindowLongPtrW(active, GWL_EXSTYLE) & WS_EX_TOPMOST) && (GetWindowLongPtrW(active, GWL_STYLE) & WS_POPUP)) {
        SetWindowPos(active, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(active, SW_HIDE);
    }
}

OsWindowData * OsWindowGetData (unsigned index) {
    OsWindowData * data = s_windows.records[index];
    ASSERT(data);
    return data;
}

namespace {

OsWindowData * FindData (HWND window) {
    uintptr_t slot = (uintptr_t) GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!slot || slot > s_windows.records.Count())
        return nullptr;
    return s_windows.records[(unsigned) slot - 1];
}

LRESULT CALLBACK OsWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        unsigned index = (unsigned) (uintptr_t) ((const CREATESTRUCTA *) lParam)->lpCreateParams;
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR) index + 1);
        OsWindowGetData(index)->window = window;
        s_current                      = window;
    }
    OsWindowData * data = FindData(window);
    if (!data)
        return DefWindowProcA(window, message, wParam, lParam);

    bool swallowed = false;
    switch (message) {
        case WM_DESTROY:
            data->window = nullptr;
            if (s_current == window)
                s_current = nullptr;
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC         hdc = BeginPaint(window, &paint);
            OsWindowPaint(data, hdc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ACTIVATEAPP:
            SetPriorityClass(GetCurrentProcess(), wParam ? NORMAL_PRIORITY_CLASS : IDLE_PRIORITY_CLASS);
            break;
        case WM_SYSCOMMAND:
            // No menu access by Alt.
            swallowed = (wParam & 0xFFF0) == SC_KEYMENU;
            break;
        case WM_LBUTTONDOWN:
            SetCapture(window);
            break;
        case WM_LBUTTONUP:
            ReleaseCapture();
            break;
    }

    OsQueuedMsg queued = { window, message, wParam, lParam, nullptr };
    OsMsg       osMsg  = {};
    if (data->owner && InputTranslate(queued, &osMsg))
        data->owner->Input(osMsg);
    return swallowed ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

void RegisterWindowClass () {
    HINSTANCE  instance = GetModuleHandleA(nullptr);
    WNDCLASSA  windowClass = {};
    windowClass.lpfnWndProc   = OsWindowProc;
    windowClass.hInstance     = instance;
    windowClass.hIcon         = LoadIconA(instance, MAKEINTRESOURCEA(1));
    if (!windowClass.hIcon)
        windowClass.hIcon = LoadIconA(nullptr, (LPCSTR) IDI_WINLOGO);
    windowClass.hCursor       = LoadCursorA(nullptr, (LPCSTR) IDC_ARROW);
    windowClass.lpszClassName = OS_WINDOW_CLASS;
    RegisterClassA(&windowClass);
}

} // namespace

void OsWindowCreate (OsWindow * window, const wchar_t title[], unsigned width, unsigned height, bool closable) {
    ASSERT(window);
    OsWindowData * data = new OsWindowData;
    unsigned       index;
    if (s_windows.freeList.Count()) {
        index                     = s_windows.freeList.Pop();
        s_windows.records[index] = data;
    } else {
        index = s_windows.records.Add(data);
    }
    window->m_index = index;
    data->owner     = window;
    data->width     = (width + 3) & ~3u;
    data->height    = (height + 3) & ~3u;

    RegisterWindowClass();
    DWORD style = WS_CAPTION | WS_MINIMIZEBOX | (closable ? WS_SYSMENU : 0);
    RECT  rect  = { 0, 0, (LONG) data->width, (LONG) data->height };
    AdjustWindowRect(&rect, style, FALSE);
    int outerWidth  = rect.right - rect.left;
    int outerHeight = rect.bottom - rect.top;
    int x           = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    int y           = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    CreateWindowExW(0, L"" OS_WINDOW_CLASS, title, style | WS_VISIBLE, x, y, outerWidth, outerHeight, nullptr, nullptr,
                    GetModuleHandleA(nullptr), (void *) (uintptr_t) index);
}

void OsWindowDestroy (OsWindow * window) {
    ASSERT(window);
    unsigned       index = window->m_index;
    OsWindowData * data  = OsWindowGetData(index);
    if (data->bitmap)
        DeleteObject(data->bitmap);
    for (unsigned i = data->fonts.Count(); i > 0; --i)
        DeleteObject(data->fonts[i - 1].font);
    ASSERT(!data->memDc);
    // The owner is going away: the messages of the window's destruction are not its business.
    data->owner = nullptr;
    if (data->window)
        DestroyWindow(data->window);
    delete data;
    s_windows.records[index] = nullptr;
    s_windows.freeList.Add(index);
    if (s_windows.freeList.Count() == s_windows.records.Count()) {
        s_windows.records.Destroy();
        s_windows.freeList.Destroy();
    }
}

bool OsWindowClose (OsWindow * window) {
    ASSERT(window);
    OsWindowData * data = OsWindowGetData(window->m_index);
    if (!data->window)
        return false;
    DestroyWindow(data->window);
    return true;
}

bool OsWindowPump (bool wait) {
    bool any = false;
    for (OsWindowData * data : s_windows.records)
        any |= data && data->window;
    if (!any)
        return false;
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // An idle call may create or destroy windows: the array is read anew each time.
        for (unsigned i = 0; i < s_windows.records.Count(); ++i) {
            OsWindowData * data = s_windows.records[i];
            if (data && data->owner && data->window)
                data->owner->Idle();
        }
        if (!wait)
            return true;
    }
    GetMessageA(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void OsWindowRepaint (OsWindow * window) {
    ASSERT(window);
    OsWindowData * data = OsWindowGetData(window->m_index);
    if (!data->window)
        return;
    HDC hdc = GetDC(data->window);
    OsWindowPaint(data, hdc);
    ReleaseDC(data->window, hdc);
}

void OsWindowSetTimer (OsWindow * window, unsigned milliseconds) {
    ASSERT(window);
    SetTimer(OsWindowGetData(window->m_index)->window, OS_WINDOW_TIMER, milliseconds, nullptr);
}

void OsWindowKillTimer (OsWindow * window) {
    ASSERT(window);
    KillTimer(OsWindowGetData(window->m_index)->window, OS_WINDOW_TIMER);
}

void OsWindowMinimize (void * handle) {
    HWND window = (HWND) handle;
    if (IsWindow(window) && !IsIconic(window))
        ShowWindow(window, SW_MINIMIZE);
}

void OsWindowRestore (void * handle) {
    HWND window = (HWND) handle;
    if (IsWindow(window))
        ShowWindow(window, SW_RESTORE);
}

bool OsWindowIsMinimized (void * handle) {
    HWND window = (HWND) handle;
    return IsWindow(window) && IsIconic(window);
}

void OsWindowCenter (void * handle) {
    HWND window = (HWND) handle;
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    SetWindowPos(window, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void * OsWindowGetCurrent () {
    return s_current;
}

void OsWindowLoadCommonControls () {
    // Kept loaded: the dialogs' controls live as long as the process may.
    static HMODULE s_controls = LoadLibraryW(L"comctl32.dll");
    using FInitCommonControlsEx = BOOL (WINAPI *)(const INITCOMMONCONTROLSEX *);
    if (auto init = (FInitCommonControlsEx) (void *) GetProcAddress(s_controls, "InitCommonControlsEx")) {
        INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES };
        init(&controls);
    }
}

unsigned FpuGetPrecision () {
    uint16_t control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control & FPU_PRECISION_FULL;
}

unsigned FpuSetPrecision (unsigned bits) {
    uint16_t control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    unsigned previous = control & FPU_PRECISION_FULL;
    bits &= FPU_PRECISION_FULL;
    if (bits != previous) {
        control = (uint16_t) ((control & ~FPU_PRECISION_FULL) | bits);
        __asm__ __volatile__("fldcw %0" : : "m"(control));
    }
    return previous;
}
