// The harmless "new executable" of the start-up tests: it leaves a file with
// the extension ".ran" beside itself and ends.
#include <windows.h>

#include <cwchar>

int main () {
    wchar_t path[MAX_PATH];
    DWORD   chars = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (!chars || chars >= MAX_PATH - 4)
        return 1;
    wchar_t * dot = wcsrchr(path, L'.');
    if (!dot)
        dot = path + chars;
    wcscpy(dot, L".ran");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(file);
    return 0;
}
