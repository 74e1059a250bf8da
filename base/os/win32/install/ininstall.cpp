// Installing and uninstalling, the product's registry values and the
// folders the installer asks the shell for.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osstr.h"
#include "base/os/oswindow.h"
#include "base/os/win32/ospatch.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <objbase.h>
#include <shlobj.h>

namespace {

struct RegistryRoot {
    HKEY     root;
    unsigned scope;
};
// The order every lookup goes in: the user's own values first.
const RegistryRoot ROOTS[] = {
    {HKEY_CURRENT_USER, INSTALL_ACTION_USER},
    {HKEY_LOCAL_MACHINE, INSTALL_ACTION_MACHINE},
};

bool Skipped (const InstallAction * action, unsigned scope) {
    unsigned flags = action->Flags();
    return ((scope & INSTALL_ACTION_MACHINE) && (flags & INSTALL_ACTION_USER)) ||
           ((scope & INSTALL_ACTION_USER) && (flags & INSTALL_ACTION_MACHINE));
}

void RevertFrom (InstallActionList * list, InstallAction * last, unsigned scope) {
    for (InstallAction * action = last; action; action = list->Prev(action)) {
        if (!Skipped(action, scope))
            action->Revert();
    }
}

// Writes a value of the product's registry folder in every root that holds
// an installation.
void WriteInstalledValue (const wchar_t valueName[], const wchar_t string[], const uint32_t * number) {
    wchar_t path[OS_MAX_PATH];
    unsigned scope = 0;
    if (!InstallRegFindPath(OS_MAX_PATH, path, &scope))
        return;
    for (const RegistryRoot & root : ROOTS) {
        if (!(scope & root.scope))
            continue;
        // The action's destruction closes the key.
        InstallAction * action =
            number ? new InstallRegistryAction(root.scope, root.root, InstallGetRegistryFolder(), valueName, *number)
                   : new InstallRegistryAction(root.scope, root.root, InstallGetRegistryFolder(), valueName, string);
        action->Apply();
        delete action;
    }
}

} // namespace

bool InstallApplyActions (InstallActionList * list) {
    ASSERT(list);
    unsigned scope = 0;
    InstallAction * failed = nullptr;
    for (InstallAction * action = list->Head(); action; action = list->Next(action)) {
        if (Skipped(action, scope))
            continue;
        unsigned actionScope = action->Flags() & INSTALL_ACTION_SCOPE;
        if (action->Apply()) {
            scope |= actionScope;
            continue;
        }
        // The first scoped failure decides for the other scope.
        if (actionScope && !scope) {
            scope |= (actionScope & INSTALL_ACTION_MACHINE) ? INSTALL_ACTION_USER : INSTALL_ACTION_MACHINE;
            continue;
        }
        if (action->Flags() & INSTALL_ACTION_OPTIONAL)
            continue;
        failed = action;
        break;
    }
    if (!failed)
        return true;
    RevertFrom(list, failed, scope);
    return false;
}

void InstallRevertActions (InstallActionList * list, unsigned scope) {
    ASSERT(list);
    RevertFrom(list, list->Tail(), scope);
}

void InstallDestroyActions (InstallActionList * list) {
    ASSERT(list);
    while (InstallAction * action = list->Head())
        delete action;
}

bool InstallPatchApply (const void * image, unsigned bytes, const wchar_t target[], bool imageFlag) {
    ASSERT(image);
    ASSERT(target);
    wchar_t running[OS_MAX_PATH], imagePath[OS_MAX_PATH];
    InstallGetSystem()->getExeFile(running, OS_MAX_PATH);
    if (!StrCmpI(running, target))
        PathReplaceExtension(imagePath, target, L".tmp", OS_MAX_PATH);
    else
        StrCopy(imagePath, target, OS_MAX_PATH);

    InstallActionList list(&InstallAction::m_link);
    InstallBuildActions(&list, target, imagePath, image, bytes);
    bool installed = InstallApplyActions(&list);
    InstallDestroyActions(&list);
    if (installed)
        OsPatchWriteAndRun(image, bytes, imagePath, imageFlag);
    return installed;
}

void InstallUninstall () {
    const wchar_t * s_registryFolder = InstallGetRegistryFolder();
    ASSERT(s_registryFolder[0]);
    wchar_t path[OS_MAX_PATH];
    unsigned scope = 0;
    if (!InstallRegFindPath(OS_MAX_PATH, path, &scope))
        return;
    // Installed in both scopes: both go, where the filter would keep both.
    if (scope == INSTALL_ACTION_SCOPE)
        scope = 0;

    InstallActionList list(&InstallAction::m_link);
    InstallBuildActions(&list, path, path, nullptr, 0);
    InstallRevertActions(&list, scope);
    InstallDestroyActions(&list);
    for (const RegistryRoot & root : ROOTS)
        RegKeyDelete(root.root, s_registryFolder);
    MessageBoxA((HWND) OsWindowGetCurrent(), InStrGet(INSTR_UNINSTALLED), InStrGet(INSTR_GAME_NAME), MB_OK);
}

bool InstallRegFindPath (unsigned chars, wchar_t dest[], unsigned * scope) {
    ASSERT(chars);
    ASSERT(dest);
    ASSERT(scope);
    dest[0] = 0;
    *scope  = 0;
    for (const RegistryRoot & root : ROOTS) {
        wchar_t value[OS_MAX_PATH], full[OS_MAX_PATH];
        HKEY key = RegKeyOpen(root.root, InstallGetRegistryFolder(), KEY_READ);
        RegValueReadString(key, L"Path", OS_MAX_PATH, value);
        RegKeyClose(key);
        if (!value[0] || !PathFromString(full, value, OS_MAX_PATH))
            continue;
        if (!*scope)
            StrCopy(dest, full, chars);
        *scope |= root.scope;
    }
    return *scope != 0;
}

void InstallRegGetPath (unsigned chars, wchar_t dest[]) {
    unsigned scope;
    InstallRegFindPath(chars, dest, &scope);
}

void InstallRegGetCd (wchar_t dest[], unsigned chars) {
    ASSERT(dest);
    ASSERT(chars);
    dest[0] = 0;
    for (const RegistryRoot & root : ROOTS) {
        HKEY key = RegKeyOpen(root.root, InstallGetRegistryFolder(), KEY_READ);
        RegValueReadString(key, L"CD", chars, dest);
        RegKeyClose(key);
        if (dest[0])
            return;
    }
}

int InstallRegGetTerritory () {
    for (const RegistryRoot & root : ROOTS) {
        HKEY key = RegKeyOpen(root.root, InstallGetRegistryFolder(), KEY_READ);
        uint32_t territory = 0;
        bool found = RegValueReadNumber(key, L"Territory", &territory);
        RegKeyClose(key);
        if (found)
            return (int) territory;
    }
    return -1;
}

void InstallRegSetTerritory (int territory) {
    uint32_t number = (uint32_t) territory;
    WriteInstalledValue(L"Territory", nullptr, &number);
}

void InstallRegSetChapter (unsigned chapter) {
    wchar_t name[32];
    StrPrintf(name, arrsize(name), L"%s %d", L"Chapter", chapter);
    WriteInstalledValue(name, L"1", nullptr);
}

namespace {

wchar_t s_inUserDataOverride[OS_MAX_PATH];

} // namespace

void InstallSetUserDataPath (const wchar_t path[]) {
    StrCopy(s_inUserDataOverride, path ? path : L"", OS_MAX_PATH);
}

void InstallGetUserDataPath (wchar_t userDataPath[], unsigned chars) {
    ASSERT(userDataPath);
    ASSERT(chars);
    if (s_inUserDataOverride[0]) {
        StrCopy(userDataPath, s_inUserDataOverride, chars);
        return;
    }
    if (InstallOsMajor() < 6) {
        PathGetProgramDir(userDataPath, chars);
        return;
    }
    wchar_t documents[OS_MAX_PATH];
    GetPersonalDir(documents, OS_MAX_PATH);
    if (!documents[0]) {
        userDataPath[0] = 0;
        return;
    }
    PathCombine(userDataPath, documents, IInStrGetLocalizedGameName(), chars);
}

bool InstallGetFolderPath (int csidl, unsigned chars, wchar_t dest[]) {
    ASSERT(chars);
    ASSERT(dest);
    dest[0] = 0;
    bool win9x = InstallGetSystem()->isWin9x();
    char narrow[MAX_PATH] = "";
    wchar_t wide[MAX_PATH] = L"";
    if (HMODULE shfolder = LoadLibraryA("shfolder.dll")) {
        if (win9x) {
            using FGetFolderPathA = HRESULT (WINAPI *)(HWND, int, HANDLE, DWORD, LPSTR);
            if (auto getPath = (FGetFolderPathA) (void *) GetProcAddress(shfolder, "SHGetFolderPathA"))
                if (FAILED(getPath(nullptr, csidl, nullptr, 0, narrow)))
                    narrow[0] = 0;
        } else {
            using FGetFolderPathW = HRESULT (WINAPI *)(HWND, int, HANDLE, DWORD, LPWSTR);
            if (auto getPath = (FGetFolderPathW) (void *) GetProcAddress(shfolder, "SHGetFolderPathW"))
                if (FAILED(getPath(nullptr, csidl, nullptr, 0, wide)))
                    wide[0] = 0;
        }
        FreeLibrary(shfolder);
    }
    if (!narrow[0] && !wide[0]) {
        LPITEMIDLIST items = nullptr;
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl & ~CSIDL_FLAG_MASK, &items)) && items) {
            if (!SHGetPathFromIDListA(items, narrow))
                narrow[0] = 0;
            CoTaskMemFree(items);
        }
    }
    if (wide[0])
        StrCopy(dest, wide, chars);
    else
        StrAnsiToWide(dest, narrow, chars);
    return dest[0] != 0;
}
