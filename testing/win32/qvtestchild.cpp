// Child checks: the parent starts this executable again with the running
// test as the filter and the check's number; the child runs the test up to
// that check, runs its statement and ends. A child that cannot start, or does
// not end, fails the check with a message: the parent goes on.

#include "testing/qvtest.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char  CHILD_FLAG[]  = "--qvtest_child=";
constexpr DWORD CHILD_WAIT_MS = 300000;

// In a child: the number of the check to run; 0 in the parent.
unsigned s_childCheck;
// The running test's checks so far.
unsigned s_count;

// The count starts again with each run of a test, a repeated run's too.
class CheckCountReset : public ::testing::EmptyTestEventListener {
    void OnTestStart (const ::testing::TestInfo &) override { s_count = 0; }
};

std::wstring Widen (const std::string & text) {
    return std::wstring(text.begin(), text.end());
}

TestChild RunChild (unsigned check, int * exitCode) {
    const ::testing::TestInfo * test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        ADD_FAILURE() << "a child check runs inside a test";
        return TestChild::SKIP;
    }
    std::wstring command = std::wstring(GetCommandLineW()) + L" --gtest_filter=" + Widen(test->test_suite_name()) +
                           L"." + Widen(test->name()) + L" " + Widen(CHILD_FLAG) + std::to_wstring(check);
    fflush(stdout);
    fflush(stderr);
    STARTUPINFOW        startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    startup.dwFlags    = STARTF_USESTDHANDLES;
    startup.hStdInput  = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError  = GetStdHandle(STD_ERROR_HANDLE);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "the child process of check " << check << " did not start: error " << GetLastError();
        return TestChild::SKIP;
    }
    CloseHandle(process.hThread);
    TestChild role = TestChild::DONE;
    if (WaitForSingleObject(process.hProcess, CHILD_WAIT_MS) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the child process of check " << check << " did not end within " << CHILD_WAIT_MS / 1000
                      << " s";
        TerminateProcess(process.hProcess, 1);
        role = TestChild::SKIP;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    *exitCode = (int) code;
    return role;
}

} // namespace

bool TestChildParseFlag (int argc, char ** argv) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CheckCountReset);
    for (int i = 1; i < argc; ++i)
        if (!strncmp(argv[i], CHILD_FLAG, sizeof(CHILD_FLAG) - 1))
            s_childCheck = (unsigned) strtoul(argv[i] + sizeof(CHILD_FLAG) - 1, nullptr, 10);
    return s_childCheck != 0;
}

TestChild TestChildCheck (int * exitCode) {
    const unsigned check = ++s_count;
    if (!s_childCheck)
        return RunChild(check, exitCode);
    return check == s_childCheck ? TestChild::RUN : TestChild::SKIP;
}

void TestChildReturned () {
    fprintf(stderr, "The statement of check %u returned.\n", s_childCheck);
    fflush(stderr);
    _exit(TEST_CHILD_RETURNED);
}
