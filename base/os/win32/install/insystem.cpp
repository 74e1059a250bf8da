// The system's answers the installer decides by, gathered in one table so
// that tests can play other systems and faults.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osansi.h"
#include "base/os/ossysteminfo.h"
#include "base/os/win32/osansi.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/log.h"

namespace {

constexpr wchar_t POLICY_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t LUA_VALUE[]  = L"EnableLUA";

unsigned VersionWord () {
    return GetVersion();
}

bool IsMediaCenter () {
    return GetSystemMetrics(SM_MEDIACENTER) != 0;
}

// Member of the built-in Administrators group. Without the security
// functions the system has no such group: everybody may install.
bool IsAdminMember () {
    HMODULE advapi = LoadLibraryA("Advapi32.dll");
    if (!advapi)
        advapi = LoadLibraryA("Advapi.dll");
    if (!advapi)
        return true;
    using FCheckTokenMembership = BOOL (WINAPI *)(HANDLE, PSID, PBOOL);
    auto checkMembership = (FCheckTokenMembership) (void *) GetProcAddress(advapi, "CheckTokenMembership");
    bool member = !checkMembership;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (checkMembership && !AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                                     DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
        LogPrintf(LOG_ERROR, "AllocateAndInitializeSid failed: %#x", (unsigned) GetLastError());
    } else if (checkMembership) {
        BOOL isMember = FALSE;
        if (!checkMembership(nullptr, administrators, &isMember))
            LogPrintf(LOG_ERROR, "Failed to check if member of the Administrators group: %#x",
                      (unsigned) GetLastError());
        member = isMember != FALSE;
        FreeSid(administrators);
    }
    FreeLibrary(advapi);
    return member;
}

bool IsUacEnabled () {
    HKEY key = nullptr;
    LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, POLICY_KEY, 0, KEY_READ, &key);
    if (error != ERROR_SUCCESS) {
        LogPrintfW(LOG_DEBUG, L"Failed to open registry key (%u): %s", (unsigned) error, POLICY_KEY);
        return false;
    }
    DWORD type = REG_NONE, value = 0, bytes = sizeof(value);
    error = RegQueryValueExW(key, LUA_VALUE, nullptr, &type, (BYTE *) &value, &bytes);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) {
        LogPrintfW(LOG_DEBUG, L"Failed to read registry value(%u): %s", (unsigned) error, LUA_VALUE);
        return false;
    }
    return type == REG_DWORD && value != 0;
}

void ExeFile (wchar_t dest[], unsigned chars) {
    PathGetExeFile(dest, chars);
}

InstallSystem s_system = {
    OsGetVersion,
    VersionWord,
    OsIsNarrowMode,
    IsMediaCenter,
    IsAdminMember,
    IsUacEnabled,
    OsGetDiskFreeBytes,
    InstallGetFolderPath,
    ExeFile,
    RegKeyCreate,
    PathCreateDirectory,
    InShellExecuteEx,
};

} // namespace

InstallSystem * InstallGetSystem () {
    return &s_system;
}

unsigned InstallOsMajor () {
    unsigned major = 0, minor = 0;
    s_system.getOsVersion(&major, &minor);
    return major;
}
