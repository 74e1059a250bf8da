// The single-instance check: a named mutex per product title, owned by the
// first instance for its whole life. The mutex keeps the system's default
// security, so only the user who runs the program can open it.

#include "base/os/osinstance.h"
#include "base/os/win32/osansi.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned WAIT_STEP_MS  = 250;
constexpr unsigned WAIT_TOTAL_MS = 60000;
constexpr unsigned MAX_TITLE     = 256;

HANDLE s_instanceMutex;

struct WindowSearch {
    const wchar_t * title;
    HWND            found;
};

BOOL CALLBACK FindInstanceWindow (HWND window, LPARAM param) {
    WindowSearch * search = (WindowSearch *) param;
    wchar_t className[16];
    if (!GetClassNameW(window, className, 16) || StrCmp(className, L"Kellomar", 8))
        return TRUE;
    wchar_t title[MAX_TITLE + 1];
    if (!OsGetWindowText(window, title, MAX_TITLE + 1))
        title[0] = 0;
    if (StrCmp(title, search->title))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Brings the other instance forward without waiting for it to answer.
bool ActivateOtherInstance (const wchar_t title[]) {
    WindowSearch search = { title, nullptr };
    EnumWindows(FindInstanceWindow, (LPARAM) &search);
    if (!search.found)
        return false;
    HWND window = GetLastActivePopup(search.found);
    if (!window)
        window = search.found;
    if (IsWindowVisible(window)) {
        SetForegroundWindow(window);
        ShowWindowAsync(window, SW_SHOW);
    }
    return true;
}

} // namespace

bool SingleInstanceCheck (const wchar_t title[], bool * timedOut) {
    *timedOut = false;
    wchar_t name[16 + MAX_TITLE + 1];
    StrCopy(name, L"KM-Mutex-Window-", 17);
    StrCat(name, title, 16 + MAX_TITLE + 1);

    HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    if (mutex && GetLastError() != ERROR_ALREADY_EXISTS) {
        s_instanceMutex = mutex;
        return false;
    }
    if (!mutex) {
        LogPrintf(LOG_ERROR, "CreateMutexA() failed with GetLastError() %x", (unsigned) GetLastError());
        mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
        if (!mutex)
            LogPrintf(LOG_ERROR, "OpenMutexA() failed with GetLastError() %x", (unsigned) GetLastError());
    }

    if (mutex) {
        for (unsigned waited = 0; waited < WAIT_TOTAL_MS; waited += WAIT_STEP_MS) {
            if (ActivateOtherInstance(title)) {
                CloseHandle(mutex);
                return true;
            }
            // The other instance ended (or let go): this one takes over.
            DWORD wait = WaitForSingleObject(mutex, WAIT_STEP_MS);
            if (wait == WAIT_ABANDONED || wait == WAIT_OBJECT_0) {
                s_instanceMutex = mutex;
                return false;
            }
        }
        CloseHandle(mutex);
    }
    *timedOut = true;
    return true;
}
