// Loading the login portal library. The archive's copy is checked before
// anything else is done with it: a library that is not signed with the
// program's key is neither written nor loaded. The file on disk is compared
// again, through a handle that lets nobody write, right before it is loaded.

#include "client/net/cli/gcportal.h"

#include "base/os/exeaddr.h"
#include "base/os/install.h"
#include "base/os/osmachine.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/services/codesign.h"
#include "client/net/cli/gcconn.h"
#include "client/param/param.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

HMODULE           s_module;
GcPortalFunctions s_functions;
bool              s_loaded;
wchar_t           s_path[MAX_PATH];
bool              s_temporary;

const char * const EXPORT_NAMES[] = {
    "PortalInitialize",       "PortalInitializeWithParams", "PortalStartCleanup",     "PortalDestroy",
    "PortalRegisterNotify",   "PortalLogin",                "PortalLoginSecondaryAuth", "PortalGetUserId",
    "PortalListGameAccounts", "PortalRequestGameToken",     "PortalCancelLogin",      "PortalGetGameAccountList",
};
static_assert(sizeof(EXPORT_NAMES) / sizeof(EXPORT_NAMES[0]) * sizeof(void *) == sizeof(GcPortalFunctions),
              "one name per export");

const wchar_t * const LANGUAGE_TAGS[] = {
    L"en", L"ko", L"fr", L"de", L"it", L"es", L"zh-Hant", L"zh-Hans", L"ja", L"pl", L"ru",
};

void DeleteTemporaryCopies () {
    wchar_t folder[MAX_PATH];
    DWORD   chars = GetTempPathW(MAX_PATH, folder);
    if (!chars || chars >= MAX_PATH - 16)
        return;
    std::wstring    pattern = std::wstring(folder) + L"QvA*.dll";
    WIN32_FIND_DATAW found;
    HANDLE          find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        DeleteFileW((std::wstring(folder) + found.cFileName).c_str());
    while (FindNextFileW(find, &found));
    FindClose(find);
}

// The signed library from the archive; empty when missing.
std::vector<uint8_t> ReadArchiveCopy () {
    std::vector<uint8_t> image;
    HFile file = FileOpenById(GC_FILE_ID_PORTAL, FILE_OPEN_READ, nullptr);
    if (!file)
        return image;
    unsigned     bytes;
    const void * data = FileGetData(file, &bytes);
    if (data)
        image.assign((const uint8_t *) data, (const uint8_t *) data + bytes);
    FileReleaseData(file, data);
    HandleClose(file);
    return image;
}

// A handle that lets others only read, when the file holds exactly image.
HANDLE OpenIfSame (const wchar_t path[], const std::vector<uint8_t> & image) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    bool same = GetFileSizeEx(file, &size) && (uint64_t) size.QuadPart == image.size();
    std::vector<uint8_t> content(same ? image.size() : 0);
    DWORD read = 0;
    same = same && ReadFile(file, content.data(), (DWORD) content.size(), &read, nullptr)
        && read == content.size() && content == image;
    if (!same) {
        CloseHandle(file);
        return nullptr;
    }
    return file;
}

bool Write (const wchar_t path[], const std::vector<uint8_t> & image, DWORD * error) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    DWORD written = 0;
    bool  ok = WriteFile(file, image.data(), (DWORD) image.size(), &written, nullptr) && written == image.size();
    *error = ok ? 0 : GetLastError();
    CloseHandle(file);
    return ok;
}

// Writes the library where it can be loaded: beside the executable, else a
// temporary copy. Returns the read-only handle that keeps it unchanged.
HANDLE Place (const std::vector<uint8_t> & image, bool * needsElevation) {
    GetModuleFileNameW(nullptr, s_path, MAX_PATH);
    wchar_t * slash = wcsrchr(s_path, L'\\');
    if (!slash || (size_t) (slash + 1 - s_path) + wcslen(GC_PORTAL_FILE_NAME) >= MAX_PATH)
        return nullptr;
    wcscpy(slash + 1, GC_PORTAL_FILE_NAME);
    if (HANDLE same = OpenIfSame(s_path, image))
        return same;

    DWORD error;
    if (Write(s_path, image, &error))
        return OpenIfSame(s_path, image);
    if (error == ERROR_ACCESS_DENIED && !InstallCheckAdmin()) {
        *needsElevation = true;
        return nullptr;
    }

    wchar_t folder[MAX_PATH];
    DWORD   chars = GetTempPathW(MAX_PATH, folder);
    if (!chars || chars >= MAX_PATH || !GetTempFileNameW(folder, L"QvA", 0, s_path))
        return nullptr;
    DeleteFileW(s_path);
    wchar_t * dot = wcsrchr(s_path, L'.');
    if (!dot || dot + 4 >= s_path + MAX_PATH)
        return nullptr;
    wcscpy(dot, L".dll");
    if (!Write(s_path, image, &error))
        return nullptr;
    s_temporary = true;
    OsGrantFileAccess(s_path);
    return OpenIfSame(s_path, image);
}

bool Resolve () {
    FARPROC * slots = (FARPROC *) &s_functions;
    for (unsigned i = 0; i < sizeof(EXPORT_NAMES) / sizeof(EXPORT_NAMES[0]); ++i) {
        slots[i] = GetProcAddress(s_module, EXPORT_NAMES[i]);
        if (!slots[i]) {
            LogPrintf(LOG_ERROR, "Portal function %s not found in DLL", EXPORT_NAMES[i]);
            return false;
        }
    }
    return true;
}

void Initialize (const wchar_t portalOption[]) {
    unsigned port = ParamGetValue(PARAM_VALUE_PORTAL_PORT);
    if (!portalOption || !portalOption[0]) {
        s_functions.initialize(port ? port : GC_DEFAULT_PORT);
        return;
    }
    port = port ? port : GC_PORTAL_PORT;
    NetAddress address = {};
    AddrFromString(&address, portalOption, port);
    constexpr unsigned PROGRAM_ID = 1;
    LogPrintfW(LOG_INFO, L"Using Portal DLL %s with %u, %u, %s", s_path, PROGRAM_ID, port, ProgramGetTag());
    s_functions.initializeWithParams(PROGRAM_ID, 0, &address, port, ProgramGetTag());
}

void RemoveTemporaryCopy () {
    if (s_temporary)
        DeleteFileW(s_path);
    s_temporary = false;
}

} // namespace

bool GcApiPortalLoad (const wchar_t portalOption[], bool * needsElevation) {
    *needsElevation = false;
    if (s_loaded)
        return true;
    unsigned major;
    unsigned minor;
    OsGetVersion(&major, &minor);
    if (major < 5 || (major == 5 && minor < 1)) {
        LogPrintf(LOG_ERROR, "Portal not supported on this version of Windows (%u)", major);
        return false;
    }
    DeleteTemporaryCopies();

    std::vector<uint8_t> image = ReadArchiveCopy();
    if (image.empty())
        return false;
    if (!CodeSignVerify(image.data(), (unsigned) image.size(), nullptr)) {
        LogPrintf(LOG_ERROR, "Portal library signature check failed");
        return false;
    }
    HANDLE held = Place(image, needsElevation);
    if (!held) {
        RemoveTemporaryCopy();
        return false;
    }
    s_module = LoadLibraryW(s_path);
    DWORD error = GetLastError();
    CloseHandle(held);
    if (!s_module) {
        LogPrintfW(LOG_ERROR, L"Failed to load Portal .dll '%s' err=%u", s_path, (unsigned) error);
        RemoveTemporaryCopy();
        return false;
    }
    if (!Resolve()) {
        FreeLibrary(s_module);
        s_module = nullptr;
        s_functions = {};
        RemoveTemporaryCopy();
        return false;
    }
    s_loaded = true;
    Initialize(portalOption);
    return true;
}

void GcApiPortalUnload () {
    if (!s_loaded)
        return;
    s_functions.destroy();
    if (!FreeLibrary(s_module)) {
        wchar_t line[MAX_PATH + 64];
        swprintf(line, MAX_PATH + 64, L"Failed to unload Portal .dll '%s' err=%u", s_path, (unsigned) GetLastError());
        LogPrintfW(LOG_ERROR, L"%s", line);
        OutputDebugStringW(line);
    }
    s_module    = nullptr;
    s_functions = {};
    s_loaded    = false;
    RemoveTemporaryCopy();
}

const GcPortalFunctions * GcPortalGet () {
    return s_loaded ? &s_functions : nullptr;
}

const wchar_t * GcPortalLanguageTag (unsigned language) {
    return language < sizeof(LANGUAGE_TAGS) / sizeof(LANGUAGE_TAGS[0]) ? LANGUAGE_TAGS[language] : nullptr;
}
