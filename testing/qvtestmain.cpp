#include "testing/qvtest.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"

#include <gmock/gmock.h>  // InitGoogleMock; the tests use only the matchers
#include <filesystem>
#include <cstdio>
#include <cstdlib>

namespace {

std::filesystem::path s_dataDir;

// Wine kills a process whose threads have all ended once its exit has taken
// half a second; on a loaded machine a passed run can end that way, and its
// runner then sees the kill, not the result. The result is left in the file
// the runner names (tools/wine-run.sh).
void LeaveResult (int result) {
    const char * path = getenv("QV_TEST_RESULT_FILE");
    if (!path)
        return;
    if (FILE * file = fopen(path, "w")) {
        fprintf(file, "%d\n", result);
        fclose(file);
    }
}

} // namespace

std::string TestDataDir () {
    return s_dataDir.string();
}

int main (int argc, char ** argv) {
    // A run that ends abruptly still shows everything it printed, down to
    // the test it was in.
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::filesystem::path exe(argv[0]);
    s_dataDir = std::filesystem::temp_directory_path() / "qvtest" / exe.stem();
    std::filesystem::create_directories(s_dataDir);
    const bool child = TestChildParseFlag(argc, argv);
    if (child) {
        ErrDumpEnableTrace(false);
    } else {
        std::error_code ignored;
        std::filesystem::remove(s_dataDir / "Kellomar.log", ignored);
        ErrDumpEnableEcho(true);
    }
    PathSetDataDir(s_dataDir.wstring().c_str());
    ErrDumpEnableMiniDump(false);
    ErrDumpEnableDialog(false);

    ::testing::InitGoogleMock(&argc, argv);
    // A child check's output is its statement's alone.
    if (child) {
        ::testing::TestEventListeners & listeners = ::testing::UnitTest::GetInstance()->listeners();
        delete listeners.Release(listeners.default_result_printer());
    }
    TestWatchStart();
    const int result = RUN_ALL_TESTS();
    if (child) {
        fprintf(stderr, "The child's check was never reached.\n");
        return TEST_CHILD_UNREACHED;
    }
    LeaveResult(result);
    return result;
}
