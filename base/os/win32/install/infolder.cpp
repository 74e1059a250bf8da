// Checking a folder for an installation and proposing one.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osansi.h"
#include "base/os/oswindow.h"
#include "base/os/win32/osansi.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <shlobj.h>

namespace {

constexpr unsigned MEGABYTE          = 1000000;
constexpr unsigned REQUIRED_MB_9X    = 2000;
constexpr unsigned REQUIRED_MB_NT    = 3600;
constexpr unsigned MAX_MESSAGE       = 1024;
constexpr wchar_t  PROBE_FILE[]      = L"_temp$.dat";
constexpr wchar_t  WINDOWS_KEY[]     = L"Software\\Microsoft\\Windows\\CurrentVersion";

// The folder joined with the game name, if it can be created and written.
bool InstallTryFolder (unsigned chars, wchar_t path[]) {
    if (!path[0])
        return false;
    PathCombine(path, path, IInStrGetLocalizedGameName(), chars);
    wchar_t created[OS_MAX_PATH];
    unsigned error = InstallTestFolder(chars, path, created);
    if (created[0])
        PathRemoveDirectory(created, PATH_REMOVE_PARENTS);
    return !error;
}

} // namespace

unsigned InstallTestFolder (unsigned chars, wchar_t path[], wchar_t created[]) {
    ASSERT(chars);
    ASSERT(path);
    ASSERT(created);
    created[0] = 0;
    if (!path[0])
        return ERROR_PATH_NOT_FOUND;
    wchar_t full[OS_MAX_PATH];
    if (!PathFromString(full, path, OS_MAX_PATH)) {
        unsigned error = GetLastError();
        return error ? error : ERROR_INVALID_NAME;
    }
    StrCopy(created, full, OS_MAX_PATH);
    unsigned error = InstallGetSystem()->createDirectory(full, PATH_CREATE_PARENTS | PATH_CREATE_OS_ERRORS);
    if (error)
        return error;
    wchar_t probe[OS_MAX_PATH];
    PathCombine(probe, full, PROBE_FILE, OS_MAX_PATH);
    HANDLE file = OsCreateFile(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(file);
    StrCopy(path, full, chars);
    return 0;
}

bool InstallCheckFolder (void * owner, unsigned chars, wchar_t path[]) {
    ASSERT(path);
    const InstallSystem * system = InstallGetSystem();
    char message[MAX_MESSAGE] = "";
    wchar_t created[OS_MAX_PATH];
    unsigned error = InstallTestFolder(chars, path, created);
    if (error) {
        wchar_t description[MAX_MESSAGE];
        OsFormatSystemMessage(error, description, MAX_MESSAGE);
        const char * reason = InStrGet(error == ERROR_PATH_NOT_FOUND ? INSTR_INVALID_FOLDER : INSTR_CREATE_FAILED);
        StrPrintfA(message, MAX_MESSAGE, "%s %S (%u)", reason, description, error);
    } else {
        uint64_t available = system->getDiskFreeBytes(path) / MEGABYTE;
        unsigned required  = system->isWin9x() ? REQUIRED_MB_9X : REQUIRED_MB_NT;
        if (available < required)
            StrPrintfA(message, MAX_MESSAGE, InStrGet(INSTR_NO_SPACE), required, (unsigned) available);
    }
    if (created[0])
        PathRemoveDirectory(created, PATH_REMOVE_PARENTS);
    if (!message[0])
        return true;
    MessageBoxA((HWND) (owner ? owner : OsWindowGetCurrent()), message, InStrGet(INSTR_INVALID_FOLDER), MB_OK);
    return false;
}

void InstallGetDefaultFolder (unsigned chars, wchar_t directory[]) {
    ASSERT(chars);
    ASSERT(directory);
    ASSERT(*IInStrGetLocalizedGameName());
    const InstallSystem * system = InstallGetSystem();
    wchar_t path[OS_MAX_PATH];
    InstallRegGetPath(OS_MAX_PATH, path);
    if (path[0]) {
        PathRemoveFileName(directory, path, chars);
        return;
    }

    // Only the downloaded setup programs install elsewhere than where they run.
    system->getExeFile(path, OS_MAX_PATH);
    const wchar_t * name = PathFindFileName(path);
    if (StrCmp(name, L"RuZuvad.exe") && StrCmp(name, L"RuZuvadFull.exe")) {
        PathRemoveFileName(directory, path, chars);
        return;
    }

    if ((system->getFolderPath(CSIDL_PROGRAM_FILES, OS_MAX_PATH, path) && InstallTryFolder(OS_MAX_PATH, path)) ||
        (system->getFolderPath(CSIDL_PERSONAL, OS_MAX_PATH, path) && InstallTryFolder(OS_MAX_PATH, path))) {
        StrCopy(directory, path, chars);
        return;
    }
    HKEY key = RegKeyOpen(HKEY_LOCAL_MACHINE, WINDOWS_KEY, KEY_READ);
    RegValueReadString(key, L"ProgramFilesDir", OS_MAX_PATH, path);
    RegKeyClose(key);
    if (InstallTryFolder(OS_MAX_PATH, path)) {
        StrCopy(directory, path, chars);
        return;
    }
    PathCombine(directory, L"C:\\", IInStrGetLocalizedGameName(), chars);
}
