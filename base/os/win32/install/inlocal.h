#pragma once
// Shared by the installer files: the actions an installation is made of, the
// list that runs them, the product's identity and the system answers the
// installer decides by.

#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"

#include <windows.h>
#include <shellapi.h>

// Action flags.
enum : unsigned {
    INSTALL_ACTION_MACHINE  = 1,  // HKEY_LOCAL_MACHINE, all-users folders
    INSTALL_ACTION_USER     = 2,  // per-user
    INSTALL_ACTION_OPTIONAL = 4,  // a failed Apply does not stop the installation
    INSTALL_ACTION_NOTIFY   = 8,  // shortcuts: tell the shell that the folder changed
    INSTALL_ACTION_SCOPE    = INSTALL_ACTION_MACHINE | INSTALL_ACTION_USER,
};

enum InstallActionKind : unsigned {
    INSTALL_KIND_WRITE_FILE,
    INSTALL_KIND_IMAGE,
    INSTALL_KIND_FOLDER,
    INSTALL_KIND_DELETE_FILES,
    INSTALL_KIND_SHORTCUT,
    INSTALL_KIND_URL_SHORTCUT,
    INSTALL_KIND_REG_STRING,
    INSTALL_KIND_REG_NUMBER,
    INSTALL_KIND_GAME_EXPLORER,
};

// One step of an installation, able to undo itself. An action without scope
// bits belongs to both scopes. Revert works without an Apply before it,
// which makes the same list the uninstall script.
class InstallAction {
public:
    static void * operator new (size_t bytes) { return MemAlloc(bytes, MEM_FLAG_ZERO, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }

    InstallAction (InstallActionKind kind, unsigned flags, const wchar_t path[]);
    InstallAction (const InstallAction &) = delete;
    InstallAction & operator= (const InstallAction &) = delete;
    virtual ~InstallAction () = default;

    virtual bool Apply () { return true; }
    virtual void Revert () {}

    InstallActionKind Kind () const { return m_kind; }
    unsigned          Flags () const { return m_flags; }
    // The file, folder, pattern or key the action works on; empty once a
    // failed Apply has forgotten it.
    const wchar_t *   Path () const { return m_path; }

    TLink m_link;

protected:
    InstallActionKind m_kind;
    unsigned          m_flags;
    wchar_t           m_path[OS_MAX_PATH];
};

class InstallWriteFileAction : public InstallAction {
public:
    InstallWriteFileAction (unsigned flags, const wchar_t path[], const void * data, unsigned bytes);
    ~InstallWriteFileAction () override;
    bool Apply () override;
    void Revert () override;

    const uint8_t * Data () const { return m_data; }
    unsigned        Bytes () const { return m_bytes; }

private:
    uint8_t * m_data;
    unsigned  m_bytes;
};

// The executable: the bytes stay the caller's.
class InstallImageAction : public InstallAction {
public:
    InstallImageAction (unsigned flags, const wchar_t path[], const void * image, unsigned bytes);
    bool Apply () override;
    void Revert () override;

private:
    const void * m_image;
    unsigned     m_bytes;
};

class InstallFolderAction : public InstallAction {
public:
    // Without revert the folder stays (shared Start-menu and desktop folders).
    InstallFolderAction (unsigned flags, const wchar_t path[], bool revert);
    bool Apply () override;
    void Revert () override;

    bool Reverts () const { return m_revert; }

private:
    bool m_revert;
};

// Applies as nothing; reverting deletes every file that matches the pattern.
class InstallDeleteFilesAction : public InstallAction {
public:
    InstallDeleteFilesAction (unsigned flags, const wchar_t pattern[]);
    void Revert () override;
};

// A ".lnk" file, or with url an internet shortcut (".url"). The path is
// folder + name + extension.
class InstallShortcutAction : public InstallAction {
public:
    InstallShortcutAction (unsigned flags, const wchar_t folder[], const wchar_t name[], const wchar_t target[],
                           const wchar_t arguments[]);
    InstallShortcutAction (unsigned flags, const wchar_t folder[], const wchar_t name[], const char url[]);
    ~InstallShortcutAction () override;
    bool Apply () override;
    void Revert () override;

    const wchar_t * Target () const { return m_target; }
    const wchar_t * Arguments () const { return m_arguments; }
    const char *    Url () const { return m_url; }

private:
    bool ApplyLink ();
    bool ApplyUrl ();

    wchar_t m_target[OS_MAX_PATH];
    wchar_t m_arguments[OS_MAX_PATH];
    char    m_url[OS_MAX_PATH];
    HRESULT m_comResult;
};

// A string or a 32-bit number under root\path; an empty value name only
// makes the key. The key stays open until the action is destroyed.
class InstallRegistryAction : public InstallAction {
public:
    InstallRegistryAction (unsigned flags, HKEY root, const wchar_t keyPath[], const wchar_t valueName[],
                           const wchar_t string[]);
    InstallRegistryAction (unsigned flags, HKEY root, const wchar_t keyPath[], const wchar_t valueName[],
                           uint32_t number);
    ~InstallRegistryAction () override;
    bool Apply () override;
    void Revert () override;

    HKEY            Root () const { return m_root; }
    const wchar_t * ValueName () const { return m_valueName; }
    const wchar_t * String () const { return m_string; }
    uint32_t        Number () const { return m_number; }

private:
    HKEY     m_root;
    HKEY     m_key;
    wchar_t  m_valueName[OS_MAX_PATH];
    wchar_t  m_string[OS_MAX_PATH];
    uint32_t m_number;
};

// Games Explorer keeps its own record of the game; only removing it is ours.
class InstallGameExplorerAction : public InstallAction {
public:
    InstallGameExplorerAction (unsigned flags, const uint8_t guid[16], const wchar_t exePath[]);
    void Revert () override;

private:
    uint8_t m_guid[16];
};

using InstallActionList = TList<InstallAction>;

// The installation of exePath, or with no image the uninstall script.
void InstallBuildActions (InstallActionList * list, const wchar_t exePath[], const wchar_t imagePath[],
                          const void * image, unsigned bytes);
// The Games Explorer and Media Center records; legacy: before Vista.
void InstallAddGameExplorerActions (InstallActionList * list, const wchar_t exePath[], bool legacy);
// Applies the actions in order, choosing the scope on the way; on a failure
// that stops the installation reverts what was applied, in reverse order.
bool InstallApplyActions (InstallActionList * list);
// Reverts the actions from the last to the first, skipping the other scope.
void InstallRevertActions (InstallActionList * list, unsigned scope);
void InstallDestroyActions (InstallActionList * list);

// The script that deletes the running executable once it has ended: exe,
// then its folder (ending with a slash) when empty, then the script itself.
void InstallFormatUninstallBatch (char dest[], unsigned chars, const wchar_t exe[], const wchar_t folder[],
                                  const wchar_t batch[]);
// The text of the Media Center program description.
void InstallFormatMediaCenterText (char dest[], unsigned chars, const wchar_t gameName[], const wchar_t shortcut[]);
// The Media Center thumbnail, a JPEG.
const uint8_t * InstallGetThumbnail (unsigned * bytes);

// The product's registry folder, "Software\Kellomar\" and its name; empty
// before the strings are set.
const wchar_t * InstallGetRegistryFolder ();
const wchar_t * InstallGetProductName ();
const uint8_t * InstallGetGuid ();
// InstallSetStrings for another product name; a reset makes the strings
// settable again.
void InstallSetProductStrings (const wchar_t productName[], const char * const strings[INSTR_COUNT],
                               const uint8_t guid[16]);
void InstallResetStrings ();

// Finds "Path" like InstallUninstall: the first found, and the roots that hold it.
bool InstallRegFindPath (unsigned chars, wchar_t dest[], unsigned * scope);

// ShellExecuteEx on a wide argument block, narrowed on Windows 9x.
BOOL InShellExecuteEx (SHELLEXECUTEINFOW * cmd);
bool InstallIsRelaunchScheduled ();
void InstallCancelRelaunch ();

// What the installer asks the system. Tests replace members to play a
// denied machine scope, an old system, a full disk and the like; every
// member starts as the system's own answer.
struct InstallSystem {
    void     (*getOsVersion)(unsigned * major, unsigned * minor);  // the true version
    unsigned (*getVersionWord)();                                  // GetVersion, shimmed by the system
    bool     (*isWin9x)();
    bool     (*isMediaCenter)();
    bool     (*isAdminMember)();
    bool     (*isUacEnabled)();
    uint64_t (*getDiskFreeBytes)(const wchar_t path[]);
    bool     (*getFolderPath)(int csidl, unsigned chars, wchar_t dest[]);
    void     (*getExeFile)(wchar_t dest[], unsigned chars);
    HKEY     (*createKey)(HKEY root, const wchar_t keyName[], REGSAM access);
    unsigned (*createDirectory)(const wchar_t path[], unsigned flags);
    BOOL     (*shellExecute)(SHELLEXECUTEINFOW * cmd);
};
InstallSystem * InstallGetSystem ();
// The true OS major version, through the system table.
unsigned InstallOsMajor ();
