#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "testing/world/worldarchive.h"

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr unsigned WORLDTEST_START_TRIES   = 600;
constexpr DWORD    WORLDTEST_START_POLL_MS = 100;

// Every program a test starts ends with the test, even when the test dies
// without ending it: a world left running would hold the test's folder
// and keep the runner waiting for its timeout.
HANDLE ChildrenJob () {
    static HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags     = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created)
            SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        return created;
    }();
    return job;
}

} // namespace

bool CWorldTestProcess::Start (const std::wstring & folder, const std::wstring & commandLine,
                               const std::wstring & outputFile) {
    // The test's own output stays with the test runner, which reads it
    // until the last holder closes it.
    for (DWORD std : { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE })
        SetHandleInformation(GetStdHandle(std), HANDLE_FLAG_INHERIT, 0);
    SECURITY_ATTRIBUTES inherit = { sizeof(inherit), nullptr, TRUE };
    HANDLE in  = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    HANDLE out = outputFile.empty()
        ? CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr)
        : CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                      CREATE_ALWAYS, 0, nullptr);
    std::wstring line    = commandLine;
    STARTUPINFOW startup = { sizeof(startup) };
    startup.dwFlags      = STARTF_USESTDHANDLES;
    startup.hStdInput    = in;
    startup.hStdOutput   = out;
    startup.hStdError    = out;
    bool started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE
                && CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                  folder.c_str(), &startup, &m_process);
    CloseHandle(in);
    CloseHandle(out);
    if (!started)
        return false;
    // Joined before it runs, so nothing it starts escapes the job.
    if (ChildrenJob())
        AssignProcessToJobObject(ChildrenJob(), m_process.hProcess);
    ResumeThread(m_process.hThread);
    return true;
}

DWORD CWorldTestProcess::Wait (DWORD ms) {
    if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

void CWorldTestProcess::End () {
    if (!m_process.hProcess)
        return;
    TerminateProcess(m_process.hProcess, 1);
    WaitForSingleObject(m_process.hProcess, 30000);
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
    m_process = {};
}

std::wstring WorldTestExeFolder () {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path().wstring() + L"\\";
}

std::wstring WorldTestMakeFolder (const char name[]) {
    fs::path folder = fs::path(TestDataDir()) / "world" / name;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::path exe = WorldTestExeFolder();
    // The build leaves the client with its path kit and the portal library in
    // their own modules' folders.
    const fs::path client = exe / ".." / ".." / "client" / "main";
    for (const fs::path & file : { exe / "QvWorld.exe", exe / "QvContent.exe", exe / "worldglyphs.pack",
                                   exe / "uiart.pack", exe / "world.ini", exe / "strings.txt", exe / "forms.txt", exe / "uiart.txt",
                                   exe / "models.txt", exe / "map.txt", exe / "terrain.txt", client / "Qv.exe",
                                   client / "PathEngine.dll", exe / ".." / ".." / "net" / "portal" / "QvLoginClient.signed" })
        fs::copy_file(file, folder / file.filename());
    return folder.wstring() + L"\\";
}

DWORD WorldTestContent (const std::wstring & folder, const std::wstring & args) {
    CWorldTestProcess  tool;
    const std::wstring output = folder + L"QvContent.log";
    if (!tool.Start(folder, L"\"" + folder + L"QvContent.exe\" " + args, output))
        return STILL_ACTIVE;
    const DWORD code = tool.Wait(60000);
    // A failed run tells the test's output why.
    if (code) {
        for (const std::string & line : WorldTestLines(output))
            printf("%s\n", line.c_str());
        fflush(stdout);
    }
    return code;
}

std::vector<uint8_t> WorldTestReadFile (const std::wstring & path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> WorldTestLines (const std::wstring & path) {
    std::vector<uint8_t>     bytes = WorldTestReadFile(path);
    std::vector<std::string> lines;
    std::string              line;
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        }
        else if (byte != '\r')
            line += (char) byte;
    }
    return lines;
}

std::vector<uint8_t> WorldTestArchiveFile (const std::wstring & archivePath, uint32_t fileId) {
    HArchive archive = ArchiveOpen(archivePath.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    if (!archive)
        return {};
    std::vector<uint8_t> bytes = WorldArchiveRead(archive, fileId);
    HandleClose(archive);
    return bytes;
}

DWORD WorldTestBuildContent (const std::wstring & folder) {
    return WorldTestContent(folder, L"-build content.dat -strings strings.txt -glyphs worldglyphs.pack "
                                    L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt "
                                    L"-map map.txt -terrain terrain.txt");
}

bool WorldTestStartWorld (CWorldTestProcess & world, const std::wstring & folder, const wchar_t log[],
                          unsigned * port, unsigned * portalPort, bool samePorts) {
    std::wstring command = L"\"" + folder + L"QvWorld.exe\" -config world.ini -content content.dat";
    if (samePorts)
        command += L" -port " + std::to_wstring(*port) + L" -portalport " + std::to_wstring(*portalPort);
    *port = *portalPort = 0;
    if (!world.Start(folder, command, folder + log))
        return false;
    for (unsigned tries = 0; tries < WORLDTEST_START_TRIES; ++tries) {
        for (const std::string & line : WorldTestLines(folder + log))
            if (sscanf(line.c_str(), "world: listening on 127.0.0.1:%u, portal on 127.0.0.1:%u", port, portalPort) == 2)
                return true;
        if (!world.Running())
            return false;
        Sleep(WORLDTEST_START_POLL_MS);
    }
    return false;
}
