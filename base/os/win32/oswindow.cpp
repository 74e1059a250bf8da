#include "base/os/oswindow.h"

#include <windows.h>
#include <cwchar>

namespace {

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
