#include "testing/qvtest.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <filesystem>
#include <vector>

namespace {

std::string LastReport () {
    std::string log = TestReadCrashLog();
    size_t start = log.rfind("*--> Crash <--*\r\n");
    return start == std::string::npos ? std::string() : log.substr(start);
}

void ExpectCrLfOnly (const std::string & report) {
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\n') {
            ASSERT_TRUE(i > 0 && report[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
}

[[noreturn]] void FailWithSection () {
    ErrDumpAddSection("Widgets", "three widgets\nall idle");
    LogQueueCreate(0);
    LogPrintf(LOG_ERROR, "first line\nsecond half");
    for (int i = 0; i < 5; ++i)
        LogPrintf(LOG_ERROR, "repeated message");
    ASSERT(1 + 1 == 3);
    abort();
}

// Read at run time: an access through a null the compiler can see is
// undefined, and the optimiser may drop it instead of faulting.
int * volatile s_null = nullptr;

void WriteThroughNull () {
    *(volatile int *) s_null = 1;
}

int ReadThroughNull () {
    return *(volatile int *) s_null;
}

bool FailedExit (int status) {
    return status != 0;
}

} // namespace

TEST(ErrDumpDeathTest, AssertionReportHasItsSectionsInOrder) {
    EXPECT_ASSERT({ ErrDumpEnableTrace(true); FailWithSection(); }, "1 + 1 == 3");
    std::string report = LastReport();
    ASSERT_FALSE(report.empty());

    const std::vector<std::string> order = {
        "*--> Crash <--*\r\n",
        "Assertion: 1 + 1 == 3\r\nbase/os/win32/exe/tests/errdump_tests.cpp(",
        "App: Qv.exe\r\nBaseAddr: ",
        "ProgramId: 1\r\nBuild: 37276\r\nWhen: ",
        "*--> System <--*\r\nName: ",
        "IpAddr: ", "Processors: ", "OSVersion: ",
        "*--> Thread ",
        "*--> Code <--*\r\n",
        "*--> Trace <--*\r\n",
        "*--> Stack <--*\r\n",
        "*--> Error Logs <--*\r\n",
        "*--> Widgets <--*\r\nthree widgets all idle\r\n",
    };
    size_t at = 0;
    for (const std::string & piece : order) {
        size_t found = report.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
        at = found + piece.size();
    }
    ExpectCrLfOnly(report);
}

TEST(ErrDumpDeathTest, ErrorLogsTurnLineFeedsIntoSpacesAndSkipRepeats) {
    EXPECT_ASSERT(FailWithSection(), "1 + 1 == 3");
    std::string report = LastReport();
    EXPECT_THAT(report, ::testing::HasSubstr("(2) first line second half\r\n"));
    size_t first = report.find("(2) repeated message\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(report.find("(2) repeated message\r\n", first + 1), std::string::npos);
}

TEST(ErrDumpDeathTest, NullSourceFileNamesTheReportSource) {
    EXPECT_ASSERT(ErrorAssert("message only", nullptr, 0), "message only");
    EXPECT_THAT(LastReport(), ::testing::HasSubstr("Assertion: message only\r\nbase/os/win32/exe/errdump/ederror.cpp(0)\r\n"));
}

TEST(ErrDumpDeathTest, AssertionWritesAMiniDump) {
    std::filesystem::path dump = std::filesystem::path(TestDataDir()) / "Crash.dmp";
    std::error_code ignored;
    std::filesystem::remove(dump, ignored);
    EXPECT_ASSERT({ ErrDumpEnableMiniDump(true); ASSERT(!"dump me"); }, "!\"dump me\"");
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_GT(std::filesystem::file_size(dump), 0u);
}

TEST(ErrDumpDeathTest, AccessViolationsSayWhetherMemoryWasWrittenOrRead) {
    EXPECT_CHILD_EXIT(WriteThroughNull(), FailedExit);
    std::string report = LastReport();
    EXPECT_THAT(report, ::testing::HasSubstr("Exception: c0000005 \r\n"));
    EXPECT_THAT(report, ::testing::HasSubstr("could not be written\r\n"));
    ExpectCrLfOnly(report);

    EXPECT_CHILD_EXIT(ReadThroughNull(), FailedExit);
    EXPECT_THAT(LastReport(), ::testing::HasSubstr("could not be read\r\n"));
}

TEST(ErrDump, BreakpointContinuesAfterTheInstruction) {
    int reached = 0;
    __asm__ volatile ("int3");
    reached = 1;
    EXPECT_EQ(reached, 1);
}
