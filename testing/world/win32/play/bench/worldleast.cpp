#include "testing/world/win32/play/worldplay.h"
#include "testing/world/win32/play/bench/worldleast.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr auto WORLDLEAST_SETTLE = std::chrono::milliseconds(500);
// Linux counts a thread's processor time in hundredths of a second.
constexpr double WORLDLEAST_TICKS_A_SECOND = 100;
constexpr char   WORLDLEAST_PROC[]          = "Z:\\proc\\";

// The whole of a small file.
std::string WorldLeastReadFile (const std::string & path) {
    std::string text;
    FILE *      file = fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char   buffer[1024];
    size_t bytes;
    while ((bytes = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, bytes);
    fclose(file);
    return text;
}

// Linux's folder of this process ("self" there would be Wine's server,
// which opens the files): the one started as this program, in this Wine
// prefix. Empty when none is found.
std::string WorldLeastProcFolder () {
    char program[MAX_PATH], prefix[MAX_PATH] = {};
    if (!GetModuleFileNameA(nullptr, program, sizeof(program)))
        return {};
    GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix));
    const std::string inPrefix = std::string("WINEPREFIX=") + prefix + '\0';
    WIN32_FIND_DATAA  found;
    HANDLE            find = FindFirstFileA((std::string(WORLDLEAST_PROC) + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    std::string folder;
    do {
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9')
            continue;
        const std::string path    = std::string(WORLDLEAST_PROC) + found.cFileName + "\\";
        const std::string command = WorldLeastReadFile(path + "cmdline");
        // Linux gives the command's path with slashes, Windows with backslashes.
        if (command.empty() || _stricmp(std::filesystem::path(command.c_str()).filename().string().c_str(),
                                        std::filesystem::path(program).filename().string().c_str()))
            continue;
        if (!*prefix || WorldLeastReadFile(path + "environ").find(inPrefix) != std::string::npos)
            folder = path;
    } while (folder.empty() && FindNextFileA(find, &found));
    FindClose(find);
    return folder;
}

// One thread's record: its name and its user and system ticks, after the
// name's closing parenthesis as the 12th and 13th fields.
bool WorldLeastReadThread (const std::string & path, std::string * name, double * seconds) {
    const std::string text  = WorldLeastReadFile(path);
    const char *      open  = strchr(text.c_str(), '(');
    const char *      close = strrchr(text.c_str(), ')');
    if (!open || !close || close < open)
        return false;
    name->assign(open + 1, close);
    unsigned long long user = 0, system = 0;
    if (sscanf(close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return false;
    *seconds = (double) (user + system) / WORLDLEAST_TICKS_A_SECOND;
    return true;
}

// The least program's output, empty when it could not be started.
std::string WorldLeastRun (unsigned seconds, long width, long height) {
    std::wstring command = L"\"" + WorldPlayWinPath(QV_LEAST_PROGRAM) + L"\" " + std::to_wstring(seconds) + L" " +
                           std::to_wstring(width) + L" " + std::to_wstring(height);
    SECURITY_ATTRIBUTES inherit = { sizeof(inherit), nullptr, TRUE };
    HANDLE              read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return {};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW        startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    startup.dwFlags             = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = write;
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &process);
    CloseHandle(write);
    std::string output;
    char        buffer[512];
    DWORD       bytes = 0;
    while (started && ReadFile(read, buffer, sizeof(buffer), &bytes, nullptr) && bytes)
        output.append(buffer, bytes);
    CloseHandle(read);
    if (!started)
        return {};
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return output;
}

} // namespace

double WorldLeastProcessSeconds () {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [] (const FILETIME & t) { return (double) ((uint64_t) t.dwHighDateTime << 32 | t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

double WorldLeastFrameMs (unsigned seconds) {
    HWND window = WorldPlayWindow();
    RECT client = {};
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return 0;
    ShowWindowAsync(window, SW_MINIMIZE);
    for (unsigned i = 0; i < 100 && !IsIconic(window); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(WORLDLEAST_SETTLE);

    const unsigned frames  = WorldPlayFramesDrawn();
    const double   cpu     = WorldLeastProcessSeconds();
    const auto     started = std::chrono::steady_clock::now();
    const std::string least = WorldLeastRun(seconds, client.right, client.bottom);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double used = WorldLeastProcessSeconds() - cpu;
    printf("client minimised meanwhile  %5.1f frames/s  %5.2f cores\n", (WorldPlayFramesDrawn() - frames) / wall,
           used / wall);

    ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
    const unsigned restored = WorldPlayFramesDrawn();
    for (unsigned i = 0; i < 500 && WorldPlayFramesDrawn() < restored + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const size_t line = least.find("least program");
    if (line == std::string::npos)
        return 0;
    // The program's lines end in a carriage return and a line feed.
    const std::string text = least.substr(line, least.find_first_of("\r\n", line) - line);
    printf("%s (%ld x %ld)\n", text.c_str(), client.right, client.bottom);
    double rate = 0, ms = 0;
    return sscanf(text.c_str(), "least program %lf frames/s %lf", &rate, &ms) == 2 ? ms : 0;
}

WorldThreadSeconds WorldLeastThreadSeconds () {
    static const std::string tasks = WorldLeastProcFolder() + "task\\";
    WorldThreadSeconds       times;
    if (tasks == "task\\")
        return times;
    WIN32_FIND_DATAA found;
    HANDLE           find = FindFirstFileA((tasks + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return times;
    do {
        if (found.cFileName[0] < '0' || found.cFileName[0] > '9')
            continue;
        std::string name;
        double      seconds = 0;
        if (!WorldLeastReadThread(tasks + found.cFileName + "\\stat", &name, &seconds))
            continue;
        times.read = true;
        if (name.rfind("llvmpipe", 0) == 0)
            times.mesa += seconds;
        else if (name.rfind("wined3d_cs", 0) == 0)
            times.worker += seconds;
        else
            times.rest += seconds;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return times;
}

void WorldLeastPrintThreads (const char what[], const WorldThreadSeconds & from, const WorldThreadSeconds & to,
                             unsigned frames, double wallSeconds) {
    if (!from.read || !to.read || !frames || wallSeconds <= 0)
        return;
    const double spent[3] = { to.mesa - from.mesa, to.worker - from.worker, to.rest - from.rest };
    printf("%s by thread, ms a frame and cores: Mesa's drawing threads %.1f %.2f, Wine's command-stream worker "
           "%.1f %.2f, the client and Wine %.1f %.2f\n", what, 1000 * spent[0] / frames, spent[0] / wallSeconds,
           1000 * spent[1] / frames, spent[1] / wallSeconds, 1000 * spent[2] / frames, spent[2] / wallSeconds);
}
