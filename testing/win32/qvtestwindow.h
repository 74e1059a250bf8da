#pragma once
// Test executables run side by side on one Wine desktop, where a window found
// by its class alone may be another test's: these find this process's own.

#include <windows.h>

#include <cstring>
#include <cwchar>

struct QvTestWindowSearch {
    const char *    className;
    const wchar_t * title;  // nullptr: any
    HWND            found;
};

inline BOOL CALLBACK QvTestVisitWindow (HWND window, LPARAM param) {
    auto * search  = (QvTestWindowSearch *) param;
    DWORD  process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64];
    if (process != GetCurrentProcessId() || !GetClassNameA(window, className, sizeof(className))
        || strcmp(className, search->className))
        return TRUE;
    // Read without a message to the window's thread, which may be the one waiting.
    wchar_t title[256];
    if (search->title && (InternalGetWindowText(window, title, 256), wcscmp(title, search->title)))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The top-level window of this process with the class (and title), or nullptr.
inline HWND TestFindOwnWindow (const char className[], const wchar_t title[] = nullptr) {
    QvTestWindowSearch search = { className, title, nullptr };
    EnumWindows(QvTestVisitWindow, (LPARAM) &search);
    return search.found;
}

// The program's own dialog and alert windows.
inline HWND TestFindOwnDialog (const wchar_t title[] = nullptr) {
    return TestFindOwnWindow("Kellomar_Dialog_Class", title);
}

// Takes the quit that the end of the thread's last window posts, as the
// program ends then: left in the queue, it would end the thread's next start
// of the interface. True when there was one.
inline bool TestTakeQuit () {
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}
