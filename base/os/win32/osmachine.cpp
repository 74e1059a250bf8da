#include "base/os/osmachine.h"
#include "base/os/osstr.h"
#include "base/rtl/mem.h"

#include <windows.h>
#include <aclapi.h>
#include <cstring>

namespace {

using FCoCreateGuid = HRESULT (WINAPI *)(GUID *);

// Loaded on first use and kept; callers make GUIDs on one thread.
HMODULE       s_ole32;
FCoCreateGuid s_coCreateGuid;

bool IsNtFamily () {
    return !(GetVersion() & 0x80000000);
}

// The user the process runs as; the caller frees it.
TOKEN_USER * GetProcessUser () {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD bytes = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
    TOKEN_USER * user = bytes ? (TOKEN_USER *) MEM_ALLOC(bytes) : nullptr;
    if (user && !GetTokenInformation(token, TokenUser, user, bytes, &bytes)) {
        MemFree(user);
        user = nullptr;
    }
    CloseHandle(token);
    return user;
}

} // namespace

bool OsCreateGuid (unsigned char guid[16]) {
    if (!s_ole32) {
        s_ole32 = LoadLibraryW(L"ole32.dll");
        if (s_ole32)
            s_coCreateGuid = (FCoCreateGuid) (void *) GetProcAddress(s_ole32, "CoCreateGuid");
    }
    GUID created;
    if (!s_coCreateGuid || FAILED(s_coCreateGuid(&created))) {
        memset(guid, 0, 16);
        return false;
    }
    memcpy(guid, &created, 16);
    return true;
}

void OsGetComputerName (wchar_t dest[], unsigned chars) {
    char name[16];
    DWORD bytes = sizeof(name);
    if (!GetComputerNameA(name, &bytes))
        name[0] = 0;
    StrAnsiToWide(dest, name, chars);
}

void OsGetUserName (wchar_t dest[], unsigned chars) {
    char name[257];
    DWORD bytes = sizeof(name);
    if (!GetUserNameA(name, &bytes))
        name[0] = 0;
    StrAnsiToWide(dest, name, chars);
}

void OsGrantFileAccess (const wchar_t fileName[]) {
    if (!IsNtFamily())
        return;
    TOKEN_USER * user = GetProcessUser();
    if (!user)
        return;
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(fileName, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl,
                              nullptr, &descriptor) == ERROR_SUCCESS) {
        EXPLICIT_ACCESSW access = {};
        access.grfAccessPermissions = GENERIC_ALL;
        access.grfAccessMode        = GRANT_ACCESS;
        access.grfInheritance       = NO_INHERITANCE;
        access.Trustee.TrusteeForm  = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType  = TRUSTEE_IS_USER;
        access.Trustee.ptstrName    = (LPWSTR) user->User.Sid;
        PACL newDacl = nullptr;
        if (SetEntriesInAclW(1, &access, oldDacl, &newDacl) == ERROR_SUCCESS) {
            SetNamedSecurityInfoW(const_cast<LPWSTR>(fileName), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, newDacl, nullptr);
            LocalFree(newDacl);
        }
        LocalFree(descriptor);
    }
    MemFree(user);
}
