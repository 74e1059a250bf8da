// QvTestDesktop.exe: holds Wine's desktop for a whole test run; tools/common.sh
// starts it before the tests and Wine's server ends it after them.
// Wine starts the desktop's window process the first time a process asks for
// the desktop window, hands it that process's error output, and ends it a
// second after the desktop's last other process has ended. Started by a test,
// it kept CTest waiting on that test's output for minutes, until a gap between
// tests ended it. Started here, it writes nowhere CTest reads, and this
// process keeps it in use for the whole run.
#include <windows.h>
#include <cstdio>

int main () {
    // One holder per Wine server: a second start finds the desktop held.
    CreateMutexW(nullptr, FALSE, L"QvTestDesktop");
    bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    GetDesktopWindow();
    // The desktop is up: the caller waits for this line before the tests start.
    std::puts("ready");
    std::fflush(stdout);
    if (!held)
        Sleep(INFINITE);
}
