#include "testing/world/win32/play/worldplay.h"
#include "testing/world/win32/play/bench/worldleast.h"

#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr auto WORLDLEAST_SETTLE = std::chrono::milliseconds(500);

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
