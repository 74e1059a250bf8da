#pragma once
// Shared test helpers. Every test executable runs with its own data folder,
// so crash reports written by assertion tests land where the test reads them.

#include <gtest/gtest.h>
#include <gmock/gmock-more-matchers.h>
#include <string>
#include <vector>

// The whole crash log of this test executable's data folder, or "" when none.
std::string TestReadCrashLog ();
// The data folder of this test executable (UTF-8), ending without a separator.
std::string TestDataDir ();
// Finds each piece in order; returns the position after the last, or npos
// after a failure that names the missing piece.
size_t TestFindInOrder (const std::string & text, const std::vector<std::string> & pieces);

// Runs statement in a child process, which must end through ErrorAssert (exit
// code 1) with text as the failed expression of the report it appends.
#define EXPECT_ASSERT(statement, text)                                            \
    do {                                                                          \
        size_t qvLogBefore_ = TestReadCrashLog().size();                          \
        EXPECT_EXIT({ statement; }, ::testing::ExitedWithCode(1), "");            \
        std::string qvReport_ = TestReadCrashLog();                               \
        qvReport_ = qvReport_.size() > qvLogBefore_ ? qvReport_.substr(qvLogBefore_) : ""; \
        EXPECT_THAT(qvReport_, ::testing::HasSubstr(std::string("Assertion: ") + (text) + "\r\n")); \
    } while (0)
