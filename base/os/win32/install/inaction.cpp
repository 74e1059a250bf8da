// The installer's actions on files, folders and the registry.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osmachine.h"
#include "base/os/osstr.h"
#include "base/os/win32/osansi.h"
#include "base/os/win32/ospatch.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <objbase.h>

// The system's Games Explorer, as far as removing a game needs it. Outside
// the unnamed namespace: the compiler would take a class only this file can
// implement for one that nothing implements.
struct IGameExplorer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddGame (BSTR binaryPath, BSTR installDirectory, int scope, GUID * instance) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveGame (GUID instance) = 0;
};

namespace {

constexpr wchar_t UNINSTALL_BATCH[] = L"_uninqv$.bat";
constexpr unsigned MAX_BATCH_TEXT   = 6 * OS_MAX_PATH;

const CLSID CLSID_GameExplorer = {0x9A5EA990, 0x3034, 0x4D6F, {0x91, 0x28, 0x01, 0xF3, 0xC6, 0x10, 0x22, 0xBC}};
const IID   IID_IGameExplorer  = {0xE7B2FB72, 0xD728, 0x49B3, {0xA5, 0xF2, 0x18, 0xEB, 0xF5, 0xF1, 0x34, 0x9E}};

bool WriteAll (HANDLE file, const void * data, unsigned bytes) {
    DWORD written = 0;
    return !bytes || (WriteFile(file, data, bytes, &written, nullptr) && written == bytes);
}

// A cmd.exe script takes '%' as the start of a variable, which would make
// the deleted name another one.
void AppendBatchPath (TArray<char> * text, const wchar_t path[]) {
    char narrow[2 * OS_MAX_PATH];
    StrWideToAnsi(narrow, path, sizeof(narrow));
    for (const char * ch = narrow; *ch; ++ch) {
        text->Add(*ch);
        if (*ch == '%')
            text->Add('%');
    }
}

// Hands the running executable to a script that deletes it once this
// process has ended, then the folder when empty, then itself. The script
// is always a new file, so a file planted under its name is never run.
void StartUninstallBatch (const wchar_t exe[]) {
    wchar_t tempDir[OS_MAX_PATH], batch[OS_MAX_PATH], folder[OS_MAX_PATH];
    PathGetTempDir(tempDir, OS_MAX_PATH);
    PathCombine(batch, tempDir, UNINSTALL_BATCH, OS_MAX_PATH);
    PathRemoveFileName(folder, exe, OS_MAX_PATH);

    char text[MAX_BATCH_TEXT];
    InstallFormatUninstallBatch(text, MAX_BATCH_TEXT, exe, folder, batch);
    OsDeleteFile(batch);
    HANDLE file = OsCreateFile(batch, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LogPrintfW(LOG_ERROR, L"Unable to create %s [%u]", batch, (unsigned) GetLastError());
        return;
    }
    bool written = WriteAll(file, text, StrLenA(text));
    CloseHandle(file);
    if (!written) {
        OsDeleteFile(batch);
        return;
    }

    SHELLEXECUTEINFOW info = {};
    info.cbSize       = sizeof(info);
    info.fMask        = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE | SEE_MASK_NO_CONSOLE;
    info.lpVerb       = L"open";
    info.lpFile       = batch;
    info.lpDirectory  = tempDir;
    info.nShow        = SW_HIDE;
    if (!InstallGetSystem()->shellExecute(&info) || !info.hProcess) {
        LogPrintfW(LOG_ERROR, L"Unable to start %s [%u]", batch, (unsigned) GetLastError());
        return;
    }
    SetPriorityClass(info.hProcess, IDLE_PRIORITY_CLASS);
    CloseHandle(info.hProcess);
}

} // namespace

void InstallFormatUninstallBatch (char dest[], unsigned chars, const wchar_t exe[], const wchar_t folder[],
                                  const wchar_t batch[]) {
    TArray<char> text(256);
    const char * parts[] = {":l\r\ndel \"", "\"\r\nif exist \"", "\" goto l\r\nrmdir \"", "\"\r\ndel \"", "\"\r\n"};
    const wchar_t * paths[] = {exe, exe, folder, batch};
    for (unsigned index = 0; index < arrsize(parts); ++index) {
        for (const char * ch = parts[index]; *ch; ++ch)
            text.Add(*ch);
        if (index < arrsize(paths))
            AppendBatchPath(&text, paths[index]);
    }
    text.Add(0);
    StrCopyA(dest, text.Ptr(), chars);
}

InstallAction::InstallAction (InstallActionKind kind, unsigned flags, const wchar_t path[])
    : m_kind(kind), m_flags(flags) {
    StrCopy(m_path, path ? path : L"", OS_MAX_PATH);
}

InstallWriteFileAction::InstallWriteFileAction (unsigned flags, const wchar_t path[], const void * data,
                                                unsigned bytes)
    : InstallAction(INSTALL_KIND_WRITE_FILE, flags, path), m_bytes(bytes) {
    m_data = (uint8_t *) MEM_DUP(data, bytes);
}

InstallWriteFileAction::~InstallWriteFileAction () {
    MemFree(m_data);
}

bool InstallWriteFileAction::Apply () {
    HANDLE file = OsCreateFile(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_path[0] = 0;
        return false;
    }
    bool result = WriteAll(file, m_data, m_bytes);
    CloseHandle(file);
    return result;
}

void InstallWriteFileAction::Revert () {
    if (m_path[0])
        OsDeleteFile(m_path);
}

InstallImageAction::InstallImageAction (unsigned flags, const wchar_t path[], const void * image, unsigned bytes)
    : InstallAction(INSTALL_KIND_IMAGE, flags, path), m_image(image), m_bytes(bytes) {}

bool InstallImageAction::Apply () {
    HANDLE file = OsPatchOpenFile(m_path, true, 0);
    if (file == INVALID_HANDLE_VALUE) {
        m_path[0] = 0;
        return false;
    }
    bool result = WriteAll(file, m_image, m_bytes);
    result = SetEndOfFile(file) && result;
    result = FlushFileBuffers(file) && result;
    CloseHandle(file);
    if (result)
        OsGrantFileAccess(m_path);
    return result;
}

void InstallImageAction::Revert () {
    if (!m_path[0] || OsDeleteFile(m_path))
        return;
    wchar_t exe[OS_MAX_PATH];
    InstallGetSystem()->getExeFile(exe, OS_MAX_PATH);
    if (!StrCmpI(exe, m_path))
        StartUninstallBatch(m_path);
}

InstallFolderAction::InstallFolderAction (unsigned flags, const wchar_t path[], bool revert)
    : InstallAction(INSTALL_KIND_FOLDER, flags, path), m_revert(revert) {}

bool InstallFolderAction::Apply () {
    return InstallGetSystem()->createDirectory(m_path, PATH_CREATE_PARENTS) == PATH_CREATE_OK;
}

void InstallFolderAction::Revert () {
    if (m_revert)
        PathRemoveDirectory(m_path, PATH_REMOVE_PARENTS);
}

InstallDeleteFilesAction::InstallDeleteFilesAction (unsigned flags, const wchar_t pattern[])
    : InstallAction(INSTALL_KIND_DELETE_FILES, flags, pattern) {}

void InstallDeleteFilesAction::Revert () {
    TArray<PathFindEntry> files(16);
    PathFindFiles(&files, m_path, PATH_FIND_FILES);
    for (const PathFindEntry & entry : files)
        OsDeleteFile(entry.path);
}

InstallRegistryAction::InstallRegistryAction (unsigned flags, HKEY root, const wchar_t keyPath[],
                                              const wchar_t valueName[], const wchar_t string[])
    : InstallAction(INSTALL_KIND_REG_STRING, flags, keyPath), m_root(root), m_key(nullptr), m_number(0) {
    StrCopy(m_valueName, valueName ? valueName : L"", OS_MAX_PATH);
    StrCopy(m_string, string ? string : L"", OS_MAX_PATH);
}

InstallRegistryAction::InstallRegistryAction (unsigned flags, HKEY root, const wchar_t keyPath[],
                                              const wchar_t valueName[], uint32_t number)
    : InstallAction(INSTALL_KIND_REG_NUMBER, flags, keyPath), m_root(root), m_key(nullptr), m_number(number) {
    StrCopy(m_valueName, valueName ? valueName : L"", OS_MAX_PATH);
    m_string[0] = 0;
}

InstallRegistryAction::~InstallRegistryAction () {
    RegKeyClose(m_key);
}

bool InstallRegistryAction::Apply () {
    if (!m_key)
        m_key = InstallGetSystem()->createKey(m_root, m_path, KEY_ALL_ACCESS);
    if (!m_key)
        return false;
    if (!m_valueName[0])
        return true;
    if (m_kind == INSTALL_KIND_REG_NUMBER)
        RegValueWriteNumber(m_key, m_valueName, m_number);
    else
        RegValueWriteString(m_key, m_valueName, m_string);
    return true;
}

void InstallRegistryAction::Revert () {
    RegKeyClose(m_key);
    m_key = nullptr;
    if (m_valueName[0]) {
        HKEY key = RegKeyOpen(m_root, m_path, KEY_ALL_ACCESS);
        RegValueDelete(key, m_valueName);
        RegKeyClose(key);
    }
    // Fails while the key still has subkeys, which belong to others.
    RegKeyDelete(m_root, m_path);
}

InstallGameExplorerAction::InstallGameExplorerAction (unsigned flags, const uint8_t guid[16], const wchar_t exePath[])
    : InstallAction(INSTALL_KIND_GAME_EXPLORER, flags, exePath) {
    MemCopy(m_guid, guid, sizeof(m_guid));
}

void InstallGameExplorerAction::Revert () {
    HRESULT initialized = CoInitialize(nullptr);
    IGameExplorer * explorer = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_GameExplorer, nullptr, CLSCTX_INPROC_SERVER, IID_IGameExplorer,
                                   (void **) &explorer))) {
        GUID guid;
        MemCopy(&guid, m_guid, sizeof(guid));
        explorer->RemoveGame(guid);
        explorer->Release();
    }
    if (SUCCEEDED(initialized))
        CoUninitialize();
}
