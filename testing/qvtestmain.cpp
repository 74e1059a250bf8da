#include "testing/qvtest.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"

#include <gmock/gmock.h>  // InitGoogleMock; the tests use only the matchers
#include <filesystem>
#include <cstdio>
#include <cstring>

namespace {

std::filesystem::path s_dataDir;

bool IsDeathTestChild (int argc, char ** argv) {
    for (int i = 1; i < argc; ++i)
        if (strstr(argv[i], "internal_run_death_test"))
            return true;
    return false;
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
    if (IsDeathTestChild(argc, argv)) {
        ErrDumpEnableTrace(false);
    } else {
        std::error_code ignored;
        std::filesystem::remove(s_dataDir / "Kellomar.log", ignored);
    }
    PathSetDataDir(s_dataDir.wstring().c_str());
    ErrDumpEnableMiniDump(false);
    ErrDumpEnableDialog(false);

    // Children of death tests are started by re-running the executable.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
