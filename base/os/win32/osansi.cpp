// The file-system wrappers. Wide functions unless the system has only the
// narrow ones, decided once before main from the version word.

#include "base/os/win32/osansi.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

const bool s_narrowMode = (GetVersion() & 0x80000000) != 0;

constexpr int   FOLDER_PERSONAL    = 0x0005;
constexpr int   FOLDER_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_NOW     = 0;

// A path in the system code page.
struct CAnsiPath {
    explicit CAnsiPath (const wchar_t path[]) { StrWideToAnsi(text, path ? path : L"", MAX_PATH); }
    char text[MAX_PATH];
};

void FindDataFromAnsi (WIN32_FIND_DATAW * data, const WIN32_FIND_DATAA & ansi) {
    data->dwFileAttributes = ansi.dwFileAttributes;
    data->ftCreationTime   = ansi.ftCreationTime;
    data->ftLastAccessTime = ansi.ftLastAccessTime;
    data->ftLastWriteTime  = ansi.ftLastWriteTime;
    data->nFileSizeHigh    = ansi.nFileSizeHigh;
    data->nFileSizeLow     = ansi.nFileSizeLow;
    data->dwReserved0      = ansi.dwReserved0;
    data->dwReserved1      = ansi.dwReserved1;
    StrAnsiToWide(data->cFileName, ansi.cFileName, MAX_PATH);
    StrAnsiToWide(data->cAlternateFileName, ansi.cAlternateFileName, 14);
}

} // namespace

bool OsIsNarrowMode () {
    return s_narrowMode;
}

bool OsCreateDirectory (const wchar_t path[]) {
    if (s_narrowMode)
        return CreateDirectoryA(CAnsiPath(path).text, nullptr) != 0;
    return CreateDirectoryW(path, nullptr) != 0;
}

HANDLE OsCreateFile (const wchar_t path[], DWORD access, DWORD share, SECURITY_ATTRIBUTES * security,
                     DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (s_narrowMode)
        return CreateFileA(CAnsiPath(path).text, access, share, security, disposition, flags, templateFile);
    return CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

bool OsRemoveDirectory (const wchar_t path[]) {
    if (s_narrowMode)
        return RemoveDirectoryA(CAnsiPath(path).text) != 0;
    return RemoveDirectoryW(path) != 0;
}

bool OsDeleteFile (const wchar_t path[]) {
    if (s_narrowMode)
        return DeleteFileA(CAnsiPath(path).text) != 0;
    return DeleteFileW(path) != 0;
}

HANDLE OsFindFirstFile (const wchar_t pattern[], WIN32_FIND_DATAW * data) {
    if (!s_narrowMode)
        return FindFirstFileW(pattern, data);
    WIN32_FIND_DATAA ansi;
    HANDLE find = FindFirstFileA(CAnsiPath(pattern).text, &ansi);
    if (find != INVALID_HANDLE_VALUE)
        FindDataFromAnsi(data, ansi);
    return find;
}

bool OsFindNextFile (HANDLE find, WIN32_FIND_DATAW * data) {
    if (!s_narrowMode)
        return FindNextFileW(find, data) != 0;
    WIN32_FIND_DATAA ansi;
    if (!FindNextFileA(find, &ansi))
        return false;
    FindDataFromAnsi(data, ansi);
    return true;
}

unsigned OsGetCurrentDirectory (unsigned chars, wchar_t dst[]) {
    if (!s_narrowMode)
        return GetCurrentDirectoryW(chars, dst);
    char ansi[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, ansi);
    if (!length || length >= MAX_PATH)
        return length;
    return chars ? StrAnsiToWide(dst, ansi, chars) : 0;
}

bool OsSetCurrentDirectory (const wchar_t dir[]) {
    ASSERT(dir);
    if (s_narrowMode)
        return SetCurrentDirectoryA(CAnsiPath(dir).text) != 0;
    return SetCurrentDirectoryW(dir) != 0;
}

unsigned OsGetFileAttributes (const wchar_t path[]) {
    if (s_narrowMode)
        return GetFileAttributesA(CAnsiPath(path).text);
    return GetFileAttributesW(path);
}

bool OsSetFileAttributes (const wchar_t path[], unsigned attributes) {
    if (s_narrowMode)
        return SetFileAttributesA(CAnsiPath(path).text, attributes) != 0;
    return SetFileAttributesW(path, attributes) != 0;
}

unsigned OsGetFullPathName (const wchar_t path[], unsigned chars, wchar_t dst[], wchar_t ** filePart) {
    if (!s_narrowMode)
        return GetFullPathNameW(path, chars, dst, filePart);
    char ansi[MAX_PATH];
    DWORD length = GetFullPathNameA(CAnsiPath(path).text, MAX_PATH, ansi, nullptr);
    if (!length || length >= MAX_PATH)
        return length;
    unsigned wide = chars ? StrAnsiToWide(dst, ansi, chars) : 0;
    if (filePart && chars) {
        *filePart = nullptr;
        for (wchar_t * p = dst; *p; ++p)
            if (*p == L'\\' || *p == L'/')
                *filePart = p[1] ? p + 1 : nullptr;
    }
    return wide;
}

unsigned OsGetModuleFileName (void * module, wchar_t dst[], unsigned chars) {
    if (!s_narrowMode)
        return GetModuleFileNameW((HMODULE) module, dst, chars);
    char ansi[MAX_PATH];
    DWORD length = GetModuleFileNameA((HMODULE) module, ansi, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return length;
    return chars ? StrAnsiToWide(dst, ansi, chars) : 0;
}

unsigned OsGetPersonalFolder (wchar_t dst[], unsigned chars) {
    ASSERT(chars>=MAX_PATH);
    dst[0] = 0;
    // The folder library is optional: without it there is no documents folder.
    HMODULE library = LoadLibraryW(L"shfolder.dll");
    if (!library)
        return 0;
    HRESULT result = E_FAIL;
    if (s_narrowMode) {
        using FGetFolderPathA = HRESULT (WINAPI *)(HWND, int, HANDLE, DWORD, LPSTR);
        if (auto getFolderPath = (FGetFolderPathA) (void *) GetProcAddress(library, "SHGetFolderPathA")) {
            char ansi[MAX_PATH];
            result = getFolderPath(nullptr, FOLDER_PERSONAL | FOLDER_FLAG_CREATE, nullptr, SHGFP_TYPE_NOW, ansi);
            if (SUCCEEDED(result))
                StrAnsiToWide(dst, ansi, chars);
        }
    }
    else {
        using FGetFolderPathW = HRESULT (WINAPI *)(HWND, int, HANDLE, DWORD, LPWSTR);
        if (auto getFolderPath = (FGetFolderPathW) (void *) GetProcAddress(library, "SHGetFolderPathW"))
            result = getFolderPath(nullptr, FOLDER_PERSONAL | FOLDER_FLAG_CREATE, nullptr, SHGFP_TYPE_NOW, dst);
    }
    FreeLibrary(library);
    if (FAILED(result)) {
        dst[0] = 0;
        return 0;
    }
    return StrLen(dst);
}

unsigned OsGetTempPath (unsigned chars, wchar_t dst[]) {
    if (!s_narrowMode)
        return GetTempPathW(chars, dst);
    char ansi[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, ansi);
    if (!length || length >= MAX_PATH)
        return length;
    return chars ? StrAnsiToWide(dst, ansi, chars) : 0;
}

bool OsMoveFile (const wchar_t from[], const wchar_t to[]) {
    if (s_narrowMode)
        return MoveFileA(CAnsiPath(from).text, CAnsiPath(to).text) != 0;
    return MoveFileW(from, to) != 0;
}

uint64_t OsGetDiskFreeBytes (const wchar_t path[]) {
    wchar_t root[MAX_PATH];
    StrCopy(root, path, MAX_PATH - 1);
    unsigned length = StrLen(root);
    if (!length || (root[length - 1] != L'\\' && root[length - 1] != L'/'))
        StrCat(root, L"\\", MAX_PATH);

    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (s_narrowMode) {
        CAnsiPath ansi(root);
        using FGetDiskFreeSpaceExA = BOOL (WINAPI *)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
        if (auto getFreeEx = (FGetDiskFreeSpaceExA) (void *) GetProcAddress(kernel, "GetDiskFreeSpaceExA")) {
            ULARGE_INTEGER available, total, free;
            if (!getFreeEx(ansi.text, &available, &total, &free))
                return 0;
            return available.QuadPart < free.QuadPart ? available.QuadPart : free.QuadPart;
        }
        DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
        if (!GetDiskFreeSpaceA(ansi.text, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            return 0;
        return (uint64_t) sectorsPerCluster * bytesPerSector * freeClusters;
    }
    using FGetDiskFreeSpaceExW = BOOL (WINAPI *)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    if (auto getFreeEx = (FGetDiskFreeSpaceExW) (void *) GetProcAddress(kernel, "GetDiskFreeSpaceExW")) {
        ULARGE_INTEGER available, total, free;
        if (!getFreeEx(root, &available, &total, &free))
            return 0;
        return available.QuadPart < free.QuadPart ? available.QuadPart : free.QuadPart;
    }
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    return (uint64_t) sectorsPerCluster * bytesPerSector * freeClusters;
}

void OsFormatSystemMessage (unsigned error, wchar_t dst[], unsigned chars) {
    ASSERT(chars);
    char ansi[1024];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  ansi, sizeof(ansi), nullptr);
    ansi[length < sizeof(ansi) ? length : sizeof(ansi) - 1] = 0;
    for (char * p = ansi; *p; ++p)
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    StrAnsiToWide(dst, ansi, chars);
}

int OsGetWindowText (HWND window, wchar_t dst[], int chars) {
    ASSERT(chars);
    if (!s_narrowMode)
        return GetWindowTextW(window, dst, chars);
    char ansi[1024];
    if (!GetWindowTextA(window, ansi, sizeof(ansi)))
        ansi[0] = 0;
    return (int) StrAnsiToWide(dst, ansi, (unsigned) chars);
}

bool OsSetWindowText (HWND window, const wchar_t text[]) {
    if (!s_narrowMode)
        return SetWindowTextW(window, text) != 0;
    char ansi[1024];
    StrWideToAnsi(ansi, text, sizeof(ansi));
    return SetWindowTextA(window, ansi) != 0;
}
