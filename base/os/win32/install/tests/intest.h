#pragma once
// Shared by the installer tests: a product of the test's own name, shell
// folders redirected into a scratch folder, the system table restored after
// every test, and a watcher that answers the dialogs the installer shows.

#include "testing/qvtest.h"
#include "base/os/win32/install/inlocal.h"

#include <windows.h>
#include <filesystem>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

extern const char * const TEST_TEXTS[INSTR_COUNT];
extern const uint8_t      TEST_GUID[16];
constexpr wchar_t         TEST_GAME[] = L"Qv Test Game";

// The registry keys an installation of the test product writes.
std::wstring TestProductName ();
std::wstring TestRegistryFolder ();
std::wstring TestUninstallKey ();

// A string or number value, "" or -1 when missing.
std::wstring TestReadString (HKEY root, const std::wstring & key, const wchar_t value[]);
bool         TestKeyExists (HKEY root, const std::wstring & key);

// A file's bytes, empty when it cannot be read.
std::string TestReadAll (const fs::path & path);

// The scratch folder of the running test, and the folder a redirected
// special folder resolves to.
fs::path TestShellFolder (int csidl);

// Play other system answers, as plain functions so they fit the table.
HKEY     TestDenyMachineKey (HKEY root, const wchar_t keyName[], REGSAM access);
uint64_t TestNoDisk (const wchar_t path[]);

class InstallTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // A folder of the scratch folder, made empty.
    fs::path Fresh (const wchar_t name[]);
    InstallSystem * System () { return InstallGetSystem(); }

    fs::path      m_root;
    InstallSystem m_saved;
};

// Waits in a thread for a dialog of this process whose caption is caption,
// and runs act on it (on the watcher's thread). Found() waits for it and
// tells whether it came; destruction stops the waiting.
class DialogWatcher {
public:
    DialogWatcher (const char caption[], std::function<void (HWND)> act);
    ~DialogWatcher ();
    bool Found ();

private:
    std::string                m_caption;
    std::function<void (HWND)> m_act;
    std::thread                m_thread;
    std::atomic<bool>          m_found = false;
    std::atomic<bool>          m_stop  = false;
};

// A message box's text; the box is closed with OK.
struct MessageBoxSeen {
    std::string caption;
    std::string text;
};
std::function<void (HWND)> CloseMessageBox (MessageBoxSeen * seen);
