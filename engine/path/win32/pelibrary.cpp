// Loading the path kit's library by its full path beside the executable,
// never by bare name, so that no other folder can plant one.

#include "engine/path/pelibrary.h"

#include <windows.h>

#include <cwchar>

bool PeLibraryDefaultPath (wchar_t dst[], unsigned chars) {
    DWORD length = GetModuleFileNameW(nullptr, dst, chars);
    if (!length || length >= chars)
        return false;
    wchar_t * slash = wcsrchr(dst, L'\\');
    if (!slash)
        return false;
    const wchar_t name[] = L"PathEngine.dll";
    if ((size_t)(slash + 1 - dst) + sizeof(name) / sizeof(name[0]) > chars)
        return false;
    wcscpy(slash + 1, name);
    return true;
}

void * PeLibraryLoad (const wchar_t path[]) {
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void * PeLibraryOrdinal (void * library, unsigned ordinal) {
    return (void *)GetProcAddress((HMODULE)library, MAKEINTRESOURCEA(ordinal));
}

void PeLibraryFree (void * library) {
    if (library)
        FreeLibrary((HMODULE)library);
}
