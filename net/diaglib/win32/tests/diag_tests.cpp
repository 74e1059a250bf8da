// The diagnostic tool against servers of its own on 127.0.0.1, with the
// system commands replaced by harmless ones of the system folder.

#include "testing/qvtest.h"
#include "net/diaglib/diag.h"
#include "base/os/exeaddr.h"
#include "base/os/oswindow.h"
#include "base/rtl/log.h"

#include <winsock2.h>
#include <windows.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Accepts on a loopback port; answers each connection with the response
// once the request has arrived, or closes it at once when there is none.
class LoopbackServer {
public:
    explicit LoopbackServer (std::string response) : m_response(std::move(response)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family      = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, (sockaddr *) &addr, sizeof(addr));
        int length = sizeof(addr);
        getsockname(m_listener, (sockaddr *) &addr, &length);
        m_port = ntohs(addr.sin_port);
        listen(m_listener, 16);
        m_thread = std::thread([this] { Serve(); });
    }
    // A socket closed while another thread enters accept on it may leave
    // that accept waiting for good (seen under Wine on a loaded machine): the
    // server is woken by a connection of its own and told to stop instead.
    ~LoopbackServer () {
        m_stop = true;
        SOCKET      wake = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family      = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port        = htons((u_short) m_port);
        connect(wake, (sockaddr *) &addr, sizeof(addr));
        m_thread.join();
        closesocket(wake);
        closesocket(m_listener);
        WSACleanup();
    }
    unsigned Port () const { return m_port; }

private:
    void Serve () {
        for (;;) {
            SOCKET conn = accept(m_listener, nullptr, nullptr);
            if (conn == INVALID_SOCKET)
                return;
            if (m_stop) {
                closesocket(conn);
                return;
            }
            if (!m_response.empty()) {
                std::string request;
                char buffer[1024];
                int got;
                while (request.find("\r\n\r\n") == std::string::npos && (got = recv(conn, buffer, sizeof(buffer), 0)) > 0)
                    request.append(buffer, got);
                send(conn, m_response.data(), (int) m_response.size(), 0);
            }
            shutdown(conn, SD_BOTH);
            closesocket(conn);
        }
    }
    std::string       m_response;
    std::atomic<bool> m_stop = false;
    SOCKET            m_listener;
    unsigned          m_port = 0;
    std::thread       m_thread;
};

unsigned ClosedPort () {
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family      = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, (sockaddr *) &addr, sizeof(addr));
    int length = sizeof(addr);
    getsockname(sock, (sockaddr *) &addr, &length);
    closesocket(sock);
    return ntohs(addr.sin_port);
}

// Names of the test domain resolve to the loopback address; others fail.
unsigned LoopbackHook (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    std::string name = host;
    if (maxAddrs && name.size() > 5 && name.substr(name.size() - 5) == ".test" && name != "nohost.test") {
        addrs[0] = 0x7F000001;
        return 1;
    }
    return 0;
}

std::string ReadFile (const std::filesystem::path & path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Separated (const std::string & title) {
    std::string line(78, '=');
    return "\r\n" + line + "\r\n= " + title + "\r\n" + line + "\r\n";
}

std::string SystemFolder () {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

// The text the window system holds, read without a message: the tool's
// thread stops answering messages once it closes the dialog, and a
// WM_GETTEXT sent just then would wait for good.
std::string Text (HWND window) {
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    return std::string(text, text + wcslen(text));
}

// A named callback: the window enumerator calls it with the system's convention.
BOOL CALLBACK DiagVisitWindow (HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof(className));
    // Set up once its button has its text: the caption is set before it.
    if (process == GetCurrentProcessId() && !strcmp(className, "#32770") && GetDlgItem(window, 3005)
        && !Text(GetDlgItem(window, IDCANCEL)).empty()) {
        *(HWND *) param = window;
        return FALSE;
    }
    return TRUE;
}

// Waits as long as the tool runs: a loaded machine can take Wine many
// seconds to make the first window, and a driver that gave up would leave
// the dialog waiting for a click that never comes.
HWND FindDialog (const std::atomic<bool> & done) {
    TestWaiting waiting("the diagnostic tool's dialog to show");
    while (!done) {
        HWND found = nullptr;
        EnumWindows(DiagVisitWindow, (LPARAM) &found);
        if (found)
            return found;
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// What the driver saw of the dialog while it lived.
struct Seen {
    std::string           caption;
    std::set<std::string> buttonTexts;
    std::string           rowStatus[6];
    bool                  firstRowCompleted = false;
};

class Diag : public ::testing::Test {
protected:
    void SetUp () override {
        IoLookupSetTestHook(LoopbackHook);
        m_log = std::filesystem::path(TestDataDir()) / "NetworkDiag.log";
        std::filesystem::remove(m_log);
        DiagSetHost(DIAG_HOST_ADDRESS_SERVICE, Host("web.test", m_web.Port()).c_str());
        DiagSetHost(DIAG_HOST_DIAG_SERVER, L"diag.test");
        DiagSetHost(DIAG_HOST_FILE_SERVER, L"nohost.test");
        DiagSetHost(DIAG_HOST_AUTH_SERVER, L"auth.test");
        DiagSetHost(DIAG_HOST_PORTAL_GATEWAY, L"portal.test");
        DiagSetHost(DIAG_HOST_ICMP, L"icmp.test");
        DiagSetConnectPorts(m_listener.Port(), m_closedPort);
        DiagSetCommand(DIAG_COMMAND_ADAPTERS, L"cmd.exe /c echo adapter one&echo adapter two");
        DiagSetCommand(DIAG_COMMAND_CONNECTIONS, L"cmd.exe /c echo connections&exit 1");
        DiagSetCommand(DIAG_COMMAND_TRACE, L"cmd.exe /c echo tracing");
        DiagSetCommand(DIAG_COMMAND_DIRECTX, L"cmd.exe /c echo dx report>%s");
    }
    void TearDown () override {
        IoLookupSetTestHook(nullptr);
        for (unsigned host = 0; host < DIAG_HOSTS; ++host)
            DiagSetHost(host, nullptr);
        for (unsigned command = 0; command < DIAG_COMMANDS; ++command)
            DiagSetCommand(command, nullptr);
        DiagSetConnectPorts(6112, 80);
    }
    static std::wstring Host (const char name[], unsigned port) {
        std::string host = std::string(name) + ":" + std::to_string(port);
        return std::wstring(host.begin(), host.end());
    }
    // Runs the tool; drive gets the dialog and returns whether to close it
    // when the results are offered.
    Seen Run (const std::function<void (HWND)> & drive = nullptr) {
        Seen seen;
        std::atomic<bool> done = false;
        // Under Wine a process's first window call starts the window system
        // and then needs the loader lock; loading the common controls holds
        // that lock and waits for the window system. The driver's first look
        // for the dialog and the tool's load at once deadlocked, so the
        // controls are loaded before the driver starts, as in the client,
        // where the tool opens over windows that exist already.
        OsWindowLoadCommonControls();
        std::thread driver([&] {
            HWND dialog = FindDialog(done);
            ASSERT_TRUE(dialog);
            seen.caption = Text(dialog);
            if (drive)
                drive(dialog);
            bool offered = false;
            while (IsWindow(dialog) && !done) {
                std::string button = Text(GetDlgItem(dialog, IDCANCEL));
                if (!button.empty() && IsWindowVisible(dialog))
                    seen.buttonTexts.insert(button);
                for (unsigned row = 0; row < 6; ++row) {
                    std::string status = Text(GetDlgItem(dialog, 3000 + row));
                    // A closing dialog is hidden before its controls go.
                    if (IsWindowVisible(dialog))
                        seen.rowStatus[row] = status;
                }
                seen.firstRowCompleted |= seen.rowStatus[0] == "Complete";
                if (button == "&View results" && !offered) {
                    offered = true;
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                }
                std::this_thread::sleep_for(5ms);
            }
        });
        {
            TestWaiting waiting("the diagnostic tool to end (DiagRun)");
            DiagRun(m_log.wstring().c_str());
        }
        done = true;
        driver.join();
        return seen;
    }

    LoopbackServer        m_web { "HTTP/1.1 200 OK\r\n\r\n<html><BODY>203.0.113.9</Body></html>" };
    LoopbackServer        m_listener { "" };
    unsigned              m_closedPort = ClosedPort();
    std::filesystem::path m_log;
};

TEST_F(Diag, LogFileName) {
    EXPECT_STREQ(DiagGetLogFileName(), L"NetworkDiag.log");
}

TEST_F(Diag, RunsTheSixTestsAndWritesTheReport) {
    Seen seen = Run();
    EXPECT_EQ(seen.caption, "Quenmark");
    for (const std::string & status : seen.rowStatus)
        EXPECT_EQ(status, "Complete");
    EXPECT_TRUE(seen.buttonTexts.count("&Cancel"));
    EXPECT_TRUE(seen.buttonTexts.count("&View results"));

    std::string report = ReadFile(m_log);
    std::string cmd = "\"" + SystemFolder() + "\\cmd.exe\"";
    std::string listening = "127.0.0.1:" + std::to_string(m_listener.Port());
    std::string closed = "127.0.0.1:" + std::to_string(m_closedPort);
    EXPECT_EQ(report.rfind("Kellomar diagnostic utility [37276]\r\n\r\nWindows version: ", 0), 0u) << report;
    TestFindInOrder(report, {
        Separated("Gathering adapter settings"),
        "*--> " + cmd + " /c echo adapter one&echo adapter two <--*\r\nadapter one\r\nadapter two\r\n",
        "Completed in ",
        Separated("Detecting network connections"),
        "connections\r\n'" + cmd + " /c echo connections&exit 1' exit code 1Completed in ",
        Separated("Discovering external address"),
        "203.0.113.9\r\n\r\nCompleted in ",
        Separated("Checking server connectivity"),
        "diag.test\r\n",
        "nohost.test - address lookup failed\r\nauth.test\r\n",
        "portal.test\r\n",
        Separated("Tracing network paths"),
        "*--> " + cmd + " /c echo tracing 127.0.0.1 <--*\r\ntracing 127.0.0.1\r\n",
        Separated("Running DirectX diagnostic"),
        "dx report",
        Separated("Result"),
        "Test complete\r\n<EOF>\r\n",
    });
    EXPECT_TRUE(report.size() >= 22 && report.substr(report.size() - 22) == "Test complete\r\n<EOF>\r\n");
    for (const std::string & line : { listening + " - connect succeeded", closed + " - connect failed" }) {
        std::string padded = std::string(line.find(' ') < 20 ? 20 - line.find(' ') : 0, ' ') + line + "\r\n";
        size_t count = 0;
        for (size_t at = report.find(padded); at != std::string::npos; at = report.find(padded, at + 1))
            ++count;
        EXPECT_EQ(count, 3u) << padded;
    }
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\n') {
            ASSERT_TRUE(i && report[i - 1] == '\r') << "bare line feed at " << i;
        }
        if (report[i] == '\r') {
            ASSERT_TRUE(i + 1 < report.size() && report[i + 1] == '\n') << "lone CR at " << i;
        }
        ASSERT_NE(report[i], 0) << i;
    }
}

TEST_F(Diag, AnswersWithoutABodyAndHostsThatDoNotResolveAreReported) {
    LoopbackServer bodiless("HTTP/1.1 200 OK\r\n\r\n<html>no page</html>");
    DiagSetHost(DIAG_HOST_ADDRESS_SERVICE, Host("web.test", bodiless.Port()).c_str());
    DiagSetHost(DIAG_HOST_ICMP, L"nohost.test");
    Run();
    std::string report = ReadFile(m_log);
    TestFindInOrder(report, {
        Separated("Discovering external address"), "Invalid http response\r\nCompleted in ",
        Separated("Tracing network paths"), "nohost.test - address lookup failed\r\nCompleted in ",
    });
}

TEST_F(Diag, CancelDuringTheFirstTestClosesWithoutOfferingTheResults) {
    // Waits for input that never comes.
    DiagSetCommand(DIAG_COMMAND_ADAPTERS, L"cmd.exe /c echo waiting&set /p answer=");
    auto start = std::chrono::steady_clock::now();
    // The status as the cancel is sent: the dialog may be gone before the
    // driver's next look at it.
    std::string statusAtCancel;
    Seen seen = Run([&] (HWND dialog) {
        HWND status = GetDlgItem(dialog, 3000);
        auto until  = std::chrono::steady_clock::now() + 10s;
        while ((statusAtCancel = Text(status)) != "Testing..." && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_EQ(statusAtCancel, "Testing...");
    EXPECT_FALSE(seen.firstRowCompleted);
    EXPECT_FALSE(seen.buttonTexts.count("&View results"));

    std::string report = ReadFile(m_log);
    size_t end = TestFindInOrder(report, {
        "Kellomar diagnostic utility [37276]\r\n", Separated("Gathering adapter settings"),
        "/c echo waiting&set /p answer= <--*\r\n", "Completed in ", Separated("Result"),
        "Test canceled\r\n<EOF>\r\n",
    });
    EXPECT_EQ(end, report.size());
    EXPECT_EQ(report.find("Detecting network connections"), std::string::npos);
}

TEST_F(Diag, AReportThatCannotBeWrittenIsLogged) {
    m_log = std::filesystem::path(TestDataDir()) / "no such folder" / "NetworkDiag.log";
    LogQueueReader * reader = LogQueueCreate(0);
    Run();
    std::wstring logged;
    unsigned severity;
    while (const wchar_t * message = LogQueueRead(reader, &severity))
        logged += std::wstring(message) + L"\n";
    LogQueueDestroy(reader);
    EXPECT_THAT(logged, ::testing::HasSubstr(L"Diag: unable to write the report " + m_log.wstring()));
}

TEST_F(Diag, AProcessLeftBehindWithTheOutputPipeDoesNotHoldTheTool) {
    // The one left behind waits for input that comes only when the tool lets go of its pipes.
    DiagSetCommand(DIAG_COMMAND_ADAPTERS, L"cmd.exe /c start /b cmd.exe /c set /p answer=&echo adapter one");
    Seen seen = Run();
    for (const std::string & status : seen.rowStatus)
        EXPECT_EQ(status, "Complete");
    TestFindInOrder(ReadFile(m_log), {
        Separated("Gathering adapter settings"), "adapter one\r\n", "Completed in ",
        Separated("Result"), "Test complete\r\n",
    });
}

TEST_F(Diag, AProgramPlantedInTheProgramFolderIsNotRun) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path folder = std::filesystem::path(exe).parent_path();
    std::filesystem::path planted = folder / "ipconfig.exe";
    // A run cut short leaves its copy, which the runtime will not overwrite under Wine.
    std::filesystem::remove(planted);
    std::filesystem::copy_file(folder / "diag_planted.exe", planted);
    std::filesystem::path marker = std::filesystem::path(TestDataDir()) / "planted-ran";
    std::filesystem::remove(marker);
    SetEnvironmentVariableW(L"QV_DIAG_PLANTED_MARKER", marker.wstring().c_str());
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(folder.wstring().c_str());

    DiagSetCommand(DIAG_COMMAND_ADAPTERS, nullptr);
    Run();

    SetCurrentDirectoryW(current);
    std::filesystem::remove(planted);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_THAT(ReadFile(m_log), ::testing::HasSubstr("*--> \"" + SystemFolder() + "\\ipconfig.exe\" /all <--*"));
}

TEST_F(Diag, CommandSettingsNameOnlyProgramsOfTheSystemFolder) {
    DiagSetCommand(DIAG_COMMAND_ADAPTERS, L"..\\ipconfig.exe /all");
    DiagSetCommand(DIAG_COMMAND_CONNECTIONS, L"C:netstat.exe -n");
    Run();
    std::string report = ReadFile(m_log);
    TestFindInOrder(report, {
        Separated("Gathering adapter settings"), "Bad command setting\r\nCompleted in ",
        Separated("Detecting network connections"), "Bad command setting\r\nCompleted in ",
    });
}

} // namespace
