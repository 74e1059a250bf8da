// The watch over a test executable: a test case that runs past the bound is
// a hang. The executable then names the test and what it waits for, and
// ends, well before the runner's timeout would end it without a word; the
// programs it started end with it (their job closes with the process).

#include "testing/qvtest.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace {

using WatchClock = std::chrono::steady_clock;

// The bound, in seconds: QV_TEST_HANG_SECONDS, else this; the longest test
// program ran two minutes on two cores of a loaded machine.
constexpr unsigned WATCH_HANG_SECONDS = 300;

std::mutex             s_watchLock;
std::string            s_watchTest;  // empty between tests
std::list<std::string> s_watchWaits;
WatchClock::time_point s_watchStart;

class WatchListener : public ::testing::EmptyTestEventListener {
    void OnTestStart (const ::testing::TestInfo & test) override {
        std::lock_guard<std::mutex> hold(s_watchLock);
        s_watchTest  = std::string(test.test_suite_name()) + "." + test.name();
        s_watchStart = WatchClock::now();
    }
    void OnTestEnd (const ::testing::TestInfo &) override {
        std::lock_guard<std::mutex> hold(s_watchLock);
        s_watchTest.clear();
    }
    // What a program's cases shared, ended after the last of them.
    void OnEnvironmentsTearDownStart (const ::testing::UnitTest &) override {
        std::lock_guard<std::mutex> hold(s_watchLock);
        s_watchTest  = "the environments' tear-down";
        s_watchStart = WatchClock::now();
    }
    void OnEnvironmentsTearDownEnd (const ::testing::UnitTest &) override {
        std::lock_guard<std::mutex> hold(s_watchLock);
        s_watchTest.clear();
    }
};

[[noreturn]] void WatchLoop (unsigned bound) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::lock_guard<std::mutex> hold(s_watchLock);
        if (s_watchTest.empty() || WatchClock::now() - s_watchStart < std::chrono::seconds(bound))
            continue;
        std::string waits;
        for (const std::string & wait : s_watchWaits)
            waits += "\n  waiting for " + wait;
        fprintf(stdout, "\n%s ran past %u s and is ended as hung.%s\n", s_watchTest.c_str(), bound,
                waits.empty() ? "\n  (no named wait)" : waits.c_str());
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
}

} // namespace

TestWaiting::TestWaiting (std::string what) {
    std::lock_guard<std::mutex> hold(s_watchLock);
    s_watchWaits.push_back(std::move(what));
    m_entry = &s_watchWaits.back();
}

TestWaiting::~TestWaiting () {
    std::lock_guard<std::mutex> hold(s_watchLock);
    s_watchWaits.remove_if([this] (const std::string & wait) { return &wait == m_entry; });
}

void TestWatchStart () {
    unsigned bound = WATCH_HANG_SECONDS;
    if (const char * set = getenv("QV_TEST_HANG_SECONDS"))
        bound = (unsigned) strtoul(set, nullptr, 10);
    if (!bound)
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchListener);
    std::thread(WatchLoop, bound).detach();
}
