#include "base/os/win32/install/tests/intest.h"
#include "base/os/win32/osreg.h"

#include <shlobj.h>
#include <chrono>
#include <fstream>

const char * const TEST_TEXTS[INSTR_COUNT] = {
    "Qv Test Game",
    "&Location",
    "&Folders",
    "Select installation folder",
    "Invalid folder name",
    "Error: unable to create folder.",
    "OK",
    "Cancel",
    "C:\\Program Files",
    "Qv Test Game Web Site",
    "Qv Test Game Support Web Site",
    "http://www.example.com/",
    "http://www.example.com/support/support.html",
    "The location you've chosen to install Qv Test Game is on a disk that doesn't have enough free space.\n"
    "    Required:  %u MB\n    Available: %u MB\n\nPlease choose an alternate location or free additional disk "
    "space to proceed with installation.",
    "Uninstall Successful",
};

const uint8_t TEST_GUID[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                               0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};

namespace {

fs::path s_shellRoot;

bool RedirectedFolderPath (int csidl, unsigned chars, wchar_t dest[]) {
    fs::path folder = TestShellFolder(csidl);
    if (csidl & CSIDL_FLAG_CREATE)
        fs::create_directories(folder);
    return wcscpy_s(dest, chars, folder.wstring().c_str()) == 0;
}

void DeleteTree (HKEY root, const std::wstring & key) {
    RegDeleteTreeW(root, key.c_str());
    RegDeleteKeyW(root, key.c_str());
}

struct FindContext {
    const std::string * caption;
    HWND                found;
};

BOOL CALLBACK FindDialog (HWND window, LPARAM param) {
    auto context = (FindContext *) param;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32], caption[256];
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !GetClassNameA(window, className, 32) ||
        strcmp(className, "#32770"))
        return TRUE;
    GetWindowTextA(window, caption, sizeof(caption));
    if (*context->caption != caption)
        return TRUE;
    context->found = window;
    return FALSE;
}

} // namespace

std::wstring TestProductName () {
    return L"QvTest-" + std::to_wstring(GetCurrentProcessId());
}

std::wstring TestRegistryFolder () {
    return L"Software\\Kellomar\\" + TestProductName();
}

std::wstring TestUninstallKey () {
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + TestProductName();
}

std::wstring TestReadString (HKEY root, const std::wstring & key, const wchar_t value[]) {
    HKEY opened = RegKeyOpen(root, key.c_str(), KEY_READ);
    wchar_t text[MAX_PATH] = L"";
    RegValueReadString(opened, value, MAX_PATH, text);
    RegKeyClose(opened);
    return text;
}

bool TestKeyExists (HKEY root, const std::wstring & key) {
    HKEY opened = RegKeyOpen(root, key.c_str(), KEY_READ);
    RegKeyClose(opened);
    return opened != nullptr;
}

std::string TestReadAll (const fs::path & path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

fs::path TestShellFolder (int csidl) {
    return s_shellRoot / (L"shell" + std::to_wstring(csidl & ~CSIDL_FLAG_MASK));
}

HKEY TestDenyMachineKey (HKEY root, const wchar_t keyName[], REGSAM access) {
    if (root == HKEY_LOCAL_MACHINE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return RegKeyCreate(root, keyName, access);
}

uint64_t TestNoDisk (const wchar_t[]) {
    return 0;
}

void InstallTest::SetUp () {
    m_saved = *InstallGetSystem();
    InstallResetStrings();
    InstallSetProductStrings(TestProductName().c_str(), TEST_TEXTS, TEST_GUID);
    // The keys carry the process id, which Wine gives out again: a death
    // test's child ends without its tear-down and leaves them behind.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        DeleteTree(root, TestRegistryFolder());
        DeleteTree(root, TestUninstallKey());
    }
    m_root = fs::path(TestDataDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
    fs::create_directories(m_root);
    // Removing emptied parents stops here.
    std::ofstream(m_root / "keep.txt") << "keep";
    s_shellRoot = m_root / "shell";
    InstallGetSystem()->getFolderPath = RedirectedFolderPath;
}

void InstallTest::TearDown () {
    *InstallGetSystem() = m_saved;
    InstallCancelRelaunch();
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        DeleteTree(root, TestRegistryFolder());
        DeleteTree(root, TestUninstallKey());
        RegDeleteKeyW(root, L"Software\\Kellomar");  // only when no other product is left
    }
    InstallResetStrings();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

fs::path InstallTest::Fresh (const wchar_t name[]) {
    fs::path dir = m_root / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

DialogWatcher::DialogWatcher (const char caption[], std::function<void (HWND)> act)
    : m_caption(caption), m_act(std::move(act)) {
    m_thread = std::thread([this] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            FindContext context = {&m_caption, nullptr};
            EnumWindows(FindDialog, (LPARAM) &context);
            if (context.found) {
                m_found = true;
                m_act(context.found);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

DialogWatcher::~DialogWatcher () {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool DialogWatcher::Found () {
    if (m_thread.joinable())
        m_thread.join();
    return m_found;
}

std::function<void (HWND)> CloseMessageBox (MessageBoxSeen * seen) {
    return [seen](HWND box) {
        char text[1024] = "";
        seen->caption.resize(256);
        seen->caption.resize(GetWindowTextA(box, seen->caption.data(), 256));
        GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        seen->text = text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
}
