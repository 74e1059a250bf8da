#include "engine/event/tests/evttest.h"

namespace {

std::vector<LoggedEvent> s_log;

uint64_t TestProcessUs () {
    return g_evtTestProcessUs;
}

} // namespace

uint64_t g_evtTestProcessUs;

void TestLogHandler (const EventRecord * record, const void * data) {
    s_log.push_back({ EventContextGetActive(), record->flags, record->id,
                      std::string((const char *) data, record->bytes) });
}

std::vector<LoggedEvent> & TestLog () {
    return s_log;
}

std::string TestLogIds () {
    std::string ids;
    for (const LoggedEvent & event : s_log)
        ids += (ids.empty() ? "" : " ") + std::to_string(event.id);
    return ids;
}

void EvtManual::SetUp () {
    ASSERT_EQ(EvtContextCount(), 0u);
    EvtSchedulerSetManual(true);
    EvtSchedulerReset();
    g_evtTestProcessUs = 0;
    EvtSchedulerSetProcessClock(TestProcessUs);
    s_log.clear();
    Restart();
}

void EvtManual::Restart () {
    m_start  = TimeGetOsMs() + 1000;
    m_lastMs = 0;
}

void EvtManual::TearDown () {
    if (EvtContextCount()) {
        EventSetFrameRate(0);
        EventQuit();
        EXPECT_TRUE(RunUntilNoContext());
    }
    EvtSchedulerReset();
    EvtSchedulerSetProcessClock(nullptr);
    EvtSchedulerSetManual(false);
}

unsigned EvtManual::Run (unsigned ms, unsigned worker) {
    m_lastMs     = ms;
    m_lastWorker = worker;
    return EvtSchedulerRun(m_start + ms, worker);
}

bool EvtManual::RunUntilNoContext (unsigned runs) {
    while (EvtContextCount() && runs--)
        Run(m_lastMs + 16, m_lastWorker);
    return !EvtContextCount();
}
