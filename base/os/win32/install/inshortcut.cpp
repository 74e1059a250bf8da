// Shortcut files: links to the executable and internet shortcuts, written
// through the shell's own objects.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osansi.h"
#include "base/os/osstr.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <objbase.h>
#include <shlobj.h>
#include <intshcut.h>

namespace {

void ShortcutPath (wchar_t dest[], const wchar_t folder[], const wchar_t name[], const wchar_t ext[]) {
    PathMake(dest, OS_MAX_PATH, nullptr, folder, name, ext);
}

// Saves the object behind unknown as path.
bool SaveAs (IUnknown * unknown, const wchar_t path[]) {
    IPersistFile * file = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IPersistFile, (void **) &file)))
        return false;
    bool saved = SUCCEEDED(file->Save(path, TRUE));
    file->Release();
    return saved;
}

} // namespace

InstallShortcutAction::InstallShortcutAction (unsigned flags, const wchar_t folder[], const wchar_t name[],
                                              const wchar_t target[], const wchar_t arguments[])
    : InstallAction(INSTALL_KIND_SHORTCUT, flags, nullptr) {
    ShortcutPath(m_path, folder, name, L".lnk");
    StrCopy(m_target, target, OS_MAX_PATH);
    StrCopy(m_arguments, arguments ? arguments : L"", OS_MAX_PATH);
    m_url[0]   = 0;
    m_comResult = CoInitialize(nullptr);
}

InstallShortcutAction::InstallShortcutAction (unsigned flags, const wchar_t folder[], const wchar_t name[],
                                              const char url[])
    : InstallAction(INSTALL_KIND_URL_SHORTCUT, flags, nullptr) {
    ShortcutPath(m_path, folder, name, L".url");
    m_target[0]    = 0;
    m_arguments[0] = 0;
    StrCopyA(m_url, url, OS_MAX_PATH);
    m_comResult = CoInitialize(nullptr);
}

InstallShortcutAction::~InstallShortcutAction () {
    if (SUCCEEDED(m_comResult))
        CoUninitialize();
}

bool InstallShortcutAction::ApplyLink () {
    IShellLinkA * link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void **) &link)))
        return false;
    char narrow[2 * OS_MAX_PATH];
    StrWideToAnsi(narrow, m_target, sizeof(narrow));
    bool result = SUCCEEDED(link->SetPath(narrow));
    if (result && m_arguments[0]) {
        StrWideToAnsi(narrow, m_arguments, sizeof(narrow));
        result = SUCCEEDED(link->SetArguments(narrow));
    }
    result = result && SaveAs(link, m_path);
    link->Release();
    if (result && (m_flags & INSTALL_ACTION_NOTIFY)) {
        wchar_t folder[OS_MAX_PATH];
        PathRemoveFileName(folder, m_path, OS_MAX_PATH);
        StrWideToAnsi(narrow, folder, sizeof(narrow));
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, narrow, nullptr);
    }
    return result;
}

bool InstallShortcutAction::ApplyUrl () {
    IUniformResourceLocatorA * locator = nullptr;
    if (FAILED(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IID_IUniformResourceLocatorA,
                                (void **) &locator)))
        return false;
    bool result = SUCCEEDED(locator->SetURL(m_url, 0)) && SaveAs(locator, m_path);
    locator->Release();
    return result;
}

bool InstallShortcutAction::Apply () {
    // A thread of the other apartment kind has COM all the same.
    bool comReady = SUCCEEDED(m_comResult) || m_comResult == RPC_E_CHANGED_MODE;
    bool result   = comReady && (m_kind == INSTALL_KIND_URL_SHORTCUT ? ApplyUrl() : ApplyLink());
    if (!result)
        m_path[0] = 0;
    return result;
}

void InstallShortcutAction::Revert () {
    if (m_path[0])
        OsDeleteFile(m_path);
}
