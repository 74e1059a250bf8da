#include "engine/event/tests/evttest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Fired {
    unsigned argument;
    float    elapsed;
};

std::vector<Fired> s_fired;
CEvtTimers *       s_timers;
unsigned           s_now;

void Record (const EventRecord * record, const void * data) {
    EXPECT_EQ(record->id, (unsigned) EVENT_TIMER);
    EXPECT_EQ(record->bytes, 8u);
    const EventTimerData * timer = (const EventTimerData *) data;
    s_fired.push_back({ timer->argument, timer->elapsed });
}

void Other (const EventRecord *, const void * data) {
    s_fired.push_back({ 1000 + ((const EventTimerData *) data)->argument, 0 });
}

void SetsAnotherDueNow (const EventRecord * record, const void * data) {
    Record(record, data);
    s_timers->Set(s_now, 0.0f, Record, 77);
}

class EvtTimers : public ::testing::Test {
protected:
    void SetUp () override {
        s_fired.clear();
        s_timers = &m_timers;
    }
    std::vector<unsigned> Fire (unsigned now) {
        s_fired.clear();
        s_now = now;
        m_timers.Fire(now);
        std::vector<unsigned> arguments;
        for (const Fired & fired : s_fired)
            arguments.push_back(fired.argument);
        return arguments;
    }
    CEvtTimers m_timers;
};

} // namespace

TEST_F(EvtTimers, FiresInDueOrderOnceTheTimeIsReached) {
    const unsigned start = 0xFFFFF000;  // due times wrap past zero
    m_timers.Set(start, 5.0f, Record, 3);
    m_timers.Set(start, 1.0f, Record, 1);
    m_timers.Set(start, 2.5f, Record, 2);
    EXPECT_EQ(Fire(start + 999), std::vector<unsigned>{});
    EXPECT_EQ(Fire(start + 2500), (std::vector<unsigned>{ 1, 2 }));
    EXPECT_FLOAT_EQ(s_fired[0].elapsed, 2.5f);
    EXPECT_EQ(Fire(start + 10000), std::vector<unsigned>{ 3 });
    EXPECT_EQ(Fire(start + 20000), std::vector<unsigned>{});
}

TEST_F(EvtTimers, EqualDueTimesBothFire) {
    m_timers.Set(100, 0.25f, Record, 1);
    m_timers.Set(100, 0.25f, Record, 2);
    std::vector<unsigned> fired = Fire(350);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<unsigned>{ 1, 2 }));
}

TEST_F(EvtTimers, CancelRemovesOnlyTheMatchingTimerAndDoesNothingAfterFiring) {
    m_timers.Set(0, 1.0f, Record, 1);
    m_timers.Set(0, 1.0f, Record, 2);
    m_timers.Set(0, 1.0f, Other, 1);
    m_timers.Cancel(Record, 1);
    EXPECT_EQ(Fire(1000), (std::vector<unsigned>{ 2, 1001 }));

    m_timers.Set(1000, 0.5f, Record, 5);
    EXPECT_EQ(Fire(1500), std::vector<unsigned>{ 5 });
    m_timers.Set(1500, 0.5f, Record, 6);
    m_timers.Cancel(Record, 5);
    EXPECT_EQ(Fire(2000), std::vector<unsigned>{ 6 });
}

TEST_F(EvtTimers, TimerSetWhileFiringWithADueTimeNotAfterNowFiresInTheSamePass) {
    m_timers.Set(0, 0.1f, SetsAnotherDueNow, 1);
    EXPECT_EQ(Fire(100), (std::vector<unsigned>{ 1, 77 }));
}

TEST_F(EvtTimers, SecondsAreTruncatedToMilliseconds) {
    unsigned due = 0;
    const struct {
        float    seconds;
        unsigned ms;
    } cases[] = { { 0.0f, 0 }, { 0.0019f, 1 }, { 0.7f, 700 }, { 2.5f, 2500 }, { -0.5f, (unsigned) -500 },
                  { 1e30f, 0 } };
    for (const auto & c : cases) {
        CEvtTimers timers;
        timers.Set(1000, c.seconds, Record, 0);
        ASSERT_TRUE(timers.NextDue(&due));
        EXPECT_EQ(due, 1000 + c.ms) << c.seconds;
    }
}

namespace {

unsigned s_updates;
unsigned s_timerRenders;

void SetTimerOnFirstUpdate (const EventRecord * record, const void * data) {
    TestLogHandler(record, data);
    if (!s_updates++)
        EventTimerSet(0.0f, TestLogHandler, 1);
}

void SetTimerOnFirstRender (const EventRecord * record, const void * data) {
    TestLogHandler(record, data);
    if (!s_timerRenders++)
        EventTimerSet(0.0f, TestLogHandler, 2);
}

void RegisterTimerSetters (const EventRecord *, const void *) {
    EventHandlerRegister(EVENT_UPDATE, SetTimerOnFirstUpdate, 0);
    EventHandlerRegister(EVENT_RENDER, SetTimerOnFirstRender, 0);
}

EventTimerData TimerData (const LoggedEvent & event) {
    EventTimerData data;
    EXPECT_EQ(event.data.size(), sizeof(data));
    memcpy(&data, event.data.data(), sizeof(data));
    return data;
}

} // namespace

TEST_F(EvtManual, ZeroSecondTimerFiresInTheSameStepFromAnUpdateAndInTheNextFromARender) {
    s_updates = s_timerRenders = 0;
    EventContextCreate(RegisterTimerSetters, 0, nullptr, nullptr);
    Run(0);
    Run(16);
    Run(40);
    ASSERT_EQ(TestLogIds(), "1 39 2 1 39 2");
    EventTimerData fromUpdate = TimerData(TestLog()[1]);
    EXPECT_EQ(fromUpdate.argument, 1u);
    EXPECT_EQ(fromUpdate.elapsed, 0.0f);
    EventTimerData fromRender = TimerData(TestLog()[4]);
    EXPECT_EQ(fromRender.argument, 2u);
    EXPECT_FLOAT_EQ(fromRender.elapsed, 0.024f);
}
