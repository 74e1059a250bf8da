#pragma once
// What the event layer's tests share: a fixture whose contexts the test
// steps itself, on its own thread, and a log of the events the handlers saw.

#include "testing/qvtest.h"
#include "engine/event/evtlocal.h"
#include "base/rtl/time.h"

#include <string>
#include <vector>

struct LoggedEvent {
    EventContext * context;
    unsigned       flags;
    unsigned       id;
    std::string    data;
};

// Appends to TestLog(); for any id.
void TestLogHandler (const EventRecord * record, const void * data);
std::vector<LoggedEvent> & TestLog ();
// The ids of the log, as a string of decimal ids separated by spaces.
std::string TestLogIds ();

// The process's processor time that EvtManual's scheduler reads, in
// microseconds; it stands still unless a test advances it, so that no
// context rests on what the test process itself spends.
extern uint64_t g_evtTestProcessUs;

class EvtManual : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;
    // Runs are timed from a start a second ahead of the clock, so that every
    // context created since is due at Run(0).
    void Restart ();
    // One scheduler run, ms after the start.
    unsigned Run (unsigned ms, unsigned worker = 1);
    // Runs until no context is left; false when that takes more than runs.
    bool RunUntilNoContext (unsigned runs = 100);

    unsigned m_start = 0;
    unsigned m_lastMs = 0;
    unsigned m_lastWorker = 1;
};
