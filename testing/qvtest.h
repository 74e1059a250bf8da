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
// The memory this process holds: resident, as the host counts it under
// Wine; else what it committed for itself.
size_t TestMemoryBytes ();
// What this process committed for itself through the system, its Windows
// libraries' included; under Wine the host side's own memory is not.
size_t TestCommittedBytes ();
// Finds each piece in order; returns the position after the last, or npos
// after a failure that names the missing piece.
size_t TestFindInOrder (const std::string & text, const std::vector<std::string> & pieces);

// A hung test ends its executable well within the runner's timeout, named
// with what it waits for: a test case, or the global environments'
// tear-down, that runs past QV_TEST_HANG_SECONDS (300 by default, 0: never).
// TestWatchStart is the test main's; a TestWaiting names a wait while it
// lasts.
void TestWatchStart ();
class TestWaiting {
public:
    explicit TestWaiting (std::string what);
    ~TestWaiting ();
    TestWaiting (const TestWaiting &) = delete;
    TestWaiting & operator= (const TestWaiting &) = delete;

private:
    const std::string * m_entry;
};

// Child checks: the statement runs in a child process, this executable run
// again up to the check within the same test. In the parent TestChildCheck
// starts the child and waits for its end (DONE, with its exit code), or fails
// the test with a message when it cannot (SKIP); in a child it answers RUN
// for the check the child was started for and SKIP for the checks before it.
enum class TestChild { RUN, SKIP, DONE };
TestChild TestChildCheck (int * exitCode);
// The exit codes of a child whose statement returned, and of one whose
// test ended before it reached the check.
constexpr int TEST_CHILD_RETURNED  = 125;
constexpr int TEST_CHILD_UNREACHED = 126;
[[noreturn]] void TestChildReturned ();
// For the test main: whether this process is a child, from its arguments;
// from then on each test's checks count from its start.
bool TestChildParseFlag (int argc, char ** argv);

// Runs statement in a child process, whose exit code must satisfy predicate.
#define EXPECT_CHILD_EXIT(statement, predicate)                                   \
    do {                                                                          \
        int qvExit_ = 0;                                                          \
        switch (TestChildCheck(&qvExit_)) {                                       \
            case TestChild::RUN: { statement; } TestChildReturned();              \
            case TestChild::DONE:                                                 \
                EXPECT_TRUE((predicate)(qvExit_)) << "exit code " << qvExit_;     \
                break;                                                            \
            case TestChild::SKIP: break;                                          \
        }                                                                         \
    } while (0)

// Runs statement in a child process, which must end through ErrorAssert (exit
// code 1) with text as the failed expression of the report it appends.
#define EXPECT_ASSERT(statement, text)                                            \
    do {                                                                          \
        size_t qvLogBefore_ = TestReadCrashLog().size();                          \
        int    qvExit_      = 0;                                                  \
        switch (TestChildCheck(&qvExit_)) {                                       \
            case TestChild::RUN: { statement; } TestChildReturned();              \
            case TestChild::DONE: {                                               \
                EXPECT_EQ(1, qvExit_) << "the child ends through the assertion";  \
                std::string qvReport_ = TestReadCrashLog();                       \
                qvReport_ = qvReport_.size() > qvLogBefore_ ? qvReport_.substr(qvLogBefore_) : ""; \
                EXPECT_THAT(qvReport_, ::testing::HasSubstr(std::string("Assertion: ") + (text) + "\r\n")); \
                break;                                                            \
            }                                                                     \
            case TestChild::SKIP: break;                                          \
        }                                                                         \
    } while (0)
