// The list of actions that makes an installation, and unmakes it when built
// without the executable image.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <objbase.h>
#include <shlobj.h>

namespace {

constexpr wchar_t COMPANY_KEY[]      = L"Software\\Kellomar\\";
constexpr wchar_t UNINSTALL_KEY[]    = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t UPGRADE_KEY[]      = L"Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade";
constexpr wchar_t USER_UPGRADE_KEY[] =
    L"Software\\Classes\\Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade";
constexpr unsigned MAX_MEDIA_CENTER_TEXT = 1024;

constexpr unsigned MACHINE_SHARED = INSTALL_ACTION_MACHINE | INSTALL_ACTION_OPTIONAL;
constexpr unsigned USER_SHARED    = INSTALL_ACTION_USER | INSTALL_ACTION_OPTIONAL;

// Shortcut folder options.
constexpr unsigned WEB_LINKS = 1;  // also the two web-site shortcuts
constexpr unsigned SUBFOLDER = 2;  // in a folder of the game's name

struct ShortcutFolder {
    int      csidl;
    unsigned flags;
    unsigned options;
};

const ShortcutFolder NT_FOLDERS[] = {
    {CSIDL_COMMON_PROGRAMS | CSIDL_FLAG_CREATE, MACHINE_SHARED, WEB_LINKS | SUBFOLDER},
    {CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, USER_SHARED, WEB_LINKS | SUBFOLDER},
    {CSIDL_COMMON_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, MACHINE_SHARED | INSTALL_ACTION_NOTIFY, 0},
    {CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, USER_SHARED | INSTALL_ACTION_NOTIFY, 0},
};
const ShortcutFolder W9X_FOLDERS[] = {
    {CSIDL_PROGRAMS, MACHINE_SHARED, WEB_LINKS | SUBFOLDER},
    {CSIDL_DESKTOPDIRECTORY, MACHINE_SHARED | INSTALL_ACTION_NOTIFY, 0},
};

const char MEDIA_CENTER_FORMAT[] =
    "<application\r\n\tTitle = \"%s\"\r\n\tID = \"\"\r\n\tRun = \"%s\"\r\n\tBGColor = \"RGB(0,0,0)\" \r\n"
    "\tName = \"%s\"\r\n\tCompanyName = \"Kellomar\"\r\n\tStartImage = \"%s.jpg\" \r\n"
    "\tThumbnailImage = \"%s.jpg\" \r\n\tSharedViewport = \"\"\r\n\tNowPlayingDirective = \"\"\r\n>\r\n"
    "    <capabilitiesRequired\r\n        directX=\"True\"\r\n        audio=\"False\"\r\n"
    "        video=\"False\"\r\n        intensiveRendering=\"True\"\r\n        console=\"False\"\r\n"
    "    />\r\n</application>\r\n";

void Add (InstallActionList * list, InstallAction * action) {
    list->LinkTail(action);
}

// A registry value in machine scope, then the same in per-user scope.
void AddBothRoots (InstallActionList * list, const wchar_t keyPath[], const wchar_t valueName[],
                   const wchar_t string[]) {
    Add(list, new InstallRegistryAction(INSTALL_ACTION_MACHINE, HKEY_LOCAL_MACHINE, keyPath, valueName, string));
    Add(list, new InstallRegistryAction(INSTALL_ACTION_USER, HKEY_CURRENT_USER, keyPath, valueName, string));
}

void AddUrlShortcut (InstallActionList * list, unsigned flags, const wchar_t folder[], unsigned nameText,
                     unsigned urlText) {
    wchar_t name[OS_MAX_PATH];
    InStrGetWide(nameText, OS_MAX_PATH, name);
    Add(list, new InstallShortcutAction(flags, folder, name, InStrGet(urlText)));
}

void AddShortcutFolders (InstallActionList * list, const wchar_t exePath[]) {
    const InstallSystem * system = InstallGetSystem();
    bool win9x = system->isWin9x();
    const ShortcutFolder * folders = win9x ? W9X_FOLDERS : NT_FOLDERS;
    unsigned count = win9x ? arrsize(W9X_FOLDERS) : arrsize(NT_FOLDERS);
    const wchar_t * gameName = IInStrGetLocalizedGameName();
    for (unsigned index = 0; index < count; ++index) {
        const ShortcutFolder & entry = folders[index];
        wchar_t folder[OS_MAX_PATH];
        if (!system->getFolderPath(entry.csidl, OS_MAX_PATH, folder))
            continue;
        if (entry.options & SUBFOLDER)
            PathCombine(folder, folder, gameName, OS_MAX_PATH);
        Add(list, new InstallFolderAction(entry.flags, folder, false));
        Add(list, new InstallShortcutAction(entry.flags, folder, gameName, exePath, nullptr));
        if (entry.options & WEB_LINKS) {
            AddUrlShortcut(list, entry.flags, folder, INSTR_WEB_SITE_NAME, INSTR_WEB_SITE_URL);
            AddUrlShortcut(list, entry.flags, folder, INSTR_SUPPORT_SITE_NAME, INSTR_SUPPORT_SITE_URL);
        }
    }
}

void GuidString (wchar_t dest[40]) {
    GUID guid;
    MemCopy(&guid, InstallGetGuid(), sizeof(guid));
    if (!StringFromGUID2(guid, dest, 40))
        dest[0] = 0;
}

void AddMediaCenterActions (InstallActionList * list, const wchar_t exePath[]) {
    const InstallSystem * system = InstallGetSystem();
    wchar_t folder[OS_MAX_PATH];
    bool legacy = InstallOsMajor() < 6;
    if (!system->getFolderPath(legacy ? CSIDL_COMMON_STARTMENU : CSIDL_COMMON_APPDATA, OS_MAX_PATH, folder))
        return;
    StrCat(folder, legacy ? L"\\Programs\\Accessories\\Media Center\\Media Center Programs"
                          : L"\\Media Center Programs", OS_MAX_PATH);
    const wchar_t * gameName = IInStrGetLocalizedGameName();
    Add(list, new InstallFolderAction(MACHINE_SHARED, folder, false));

    wchar_t exeFolder[OS_MAX_PATH];
    PathRemoveFileName(exeFolder, exePath, OS_MAX_PATH);
    auto shortcut = new InstallShortcutAction(MACHINE_SHARED, exeFolder, gameName, exePath, L"-mce");
    Add(list, shortcut);

    char text[MAX_MEDIA_CENTER_TEXT];
    InstallFormatMediaCenterText(text, MAX_MEDIA_CENTER_TEXT, gameName, shortcut->Path());
    wchar_t path[OS_MAX_PATH];
    StrPrintf(path, OS_MAX_PATH, L"%s\\%s.mcl", folder, gameName);
    Add(list, new InstallWriteFileAction(MACHINE_SHARED, path, text, StrLenA(text)));
    unsigned thumbnailBytes = 0;
    const uint8_t * thumbnail = InstallGetThumbnail(&thumbnailBytes);
    StrPrintf(path, OS_MAX_PATH, L"%s\\%s.jpg", folder, gameName);
    Add(list, new InstallWriteFileAction(MACHINE_SHARED, path, thumbnail, thumbnailBytes));
}

} // namespace

void InstallFormatMediaCenterText (char dest[], unsigned chars, const wchar_t gameName[], const wchar_t shortcut[]) {
    char name[2 * OS_MAX_PATH], run[2 * OS_MAX_PATH];
    StrWideToAnsi(name, gameName, sizeof(name));
    StrWideToAnsi(run, shortcut, sizeof(run));
    StrPrintfA(dest, chars, MEDIA_CENTER_FORMAT, name, run, name, name, name);
}

void InstallAddGameExplorerActions (InstallActionList * list, const wchar_t exePath[], bool legacy) {
    ASSERT(list);
    ASSERT(exePath);
    const InstallSystem * system = InstallGetSystem();
    wchar_t guid[40];
    GuidString(guid);
    const struct {
        int      csidl;
        unsigned flags;
    } roots[] = {
        {CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, MACHINE_SHARED | INSTALL_ACTION_NOTIFY},
        {CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, USER_SHARED | INSTALL_ACTION_NOTIFY},
    };
    for (const auto & root : roots) {
        wchar_t base[OS_MAX_PATH], folder[OS_MAX_PATH];
        if (!system->getFolderPath(root.csidl, OS_MAX_PATH, base))
            continue;
        StrPrintf(base + StrLen(base), OS_MAX_PATH - StrLen(base), L"\\Microsoft\\Windows\\GameExplorer\\%s", guid);
        if (!legacy)
            Add(list, new InstallGameExplorerAction(root.flags, InstallGetGuid(), exePath));

        StrPrintf(folder, OS_MAX_PATH, L"%s\\PlayTasks\\0\\", base);
        Add(list, new InstallFolderAction(root.flags, folder, true));
        Add(list, new InstallShortcutAction(root.flags, folder, L"Play", exePath, nullptr));
        StrPrintf(folder, OS_MAX_PATH, L"%s\\SupportTasks\\0\\", base);
        Add(list, new InstallFolderAction(root.flags, folder, true));
        AddUrlShortcut(list, root.flags, folder, INSTR_WEB_SITE_NAME, INSTR_WEB_SITE_URL);
        StrPrintf(folder, OS_MAX_PATH, L"%s\\SupportTasks\\1\\", base);
        Add(list, new InstallFolderAction(root.flags, folder, true));
        AddUrlShortcut(list, root.flags, folder, INSTR_SUPPORT_SITE_NAME, INSTR_SUPPORT_SITE_URL);
    }

    if (system->isMediaCenter())
        AddMediaCenterActions(list, exePath);

    if (legacy) {
        wchar_t exeFolder[OS_MAX_PATH], key[OS_MAX_PATH];
        PathRemoveFileName(exeFolder, exePath, OS_MAX_PATH);
        StrPrintf(key, OS_MAX_PATH, L"%s\\%s", UPGRADE_KEY, guid);
        Add(list, new InstallRegistryAction(INSTALL_ACTION_MACHINE, HKEY_LOCAL_MACHINE, key, L"GDFBinaryPath", exePath));
        Add(list, new InstallRegistryAction(INSTALL_ACTION_MACHINE, HKEY_LOCAL_MACHINE, key, L"GameInstallPath",
                                            exeFolder));
        StrPrintf(key, OS_MAX_PATH, L"%s\\%s", USER_UPGRADE_KEY, guid);
        Add(list, new InstallRegistryAction(INSTALL_ACTION_USER, HKEY_CURRENT_USER, key, L"GDFBinaryPath", exePath));
        Add(list, new InstallRegistryAction(INSTALL_ACTION_USER, HKEY_CURRENT_USER, key, L"GameInstallPath",
                                            exeFolder));
    }
}

void InstallBuildActions (InstallActionList * list, const wchar_t exePath[], const wchar_t imagePath[],
                          const void * image, unsigned bytes) {
    ASSERT(list);
    ASSERT(exePath);
    ASSERT(imagePath);
    wchar_t exeFolder[OS_MAX_PATH], running[OS_MAX_PATH], key[OS_MAX_PATH];
    PathRemoveFileName(exeFolder, exePath, OS_MAX_PATH);
    InstallGetSystem()->getExeFile(running, OS_MAX_PATH);

    Add(list, new InstallFolderAction(0, exeFolder, true));
    Add(list, new InstallImageAction(0, imagePath, image, bytes));
    AddBothRoots(list, COMPANY_KEY, L"", L"");
    AddBothRoots(list, InstallGetRegistryFolder(), L"Path", exePath);
    AddBothRoots(list, InstallGetRegistryFolder(), L"Src", running);

    if (!bytes)
        InstallAddGameExplorerActions(list, exePath, InstallOsMajor() < 6);

    AddShortcutFolders(list, exePath);

    wchar_t uninstall[OS_MAX_PATH];
    StrPrintf(key, OS_MAX_PATH, L"%s%s", UNINSTALL_KEY, InstallGetProductName());
    StrPrintf(uninstall, OS_MAX_PATH, L"\"%s\" -uninstall", exePath);
    AddBothRoots(list, key, L"", L"");
    AddBothRoots(list, key, L"DisplayName", IInStrGetLocalizedGameName());
    AddBothRoots(list, key, L"UninstallString", uninstall);

    if (!image) {
        wchar_t pattern[OS_MAX_PATH];
        PathReplaceExtension(pattern, exePath, L".dat", OS_MAX_PATH);
        Add(list, new InstallDeleteFilesAction(0, pattern));
        PathReplaceExtension(pattern, exePath, L".tmp", OS_MAX_PATH);
        Add(list, new InstallDeleteFilesAction(0, pattern));
        PathCombine(pattern, exeFolder, L"*.log", OS_MAX_PATH);
        Add(list, new InstallDeleteFilesAction(0, pattern));
    }
}
