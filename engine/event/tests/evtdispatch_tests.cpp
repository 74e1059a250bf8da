#include "testing/qvtest.h"
#include "engine/event/evtlocal.h"

#include <string>

namespace {

std::string      s_calls;
CEvtDispatcher * s_dispatcher;

void A (const EventRecord *, const void *) { s_calls += "A"; }
void B (const EventRecord *, const void *) { s_calls += "B"; }
void C (const EventRecord *, const void *) { s_calls += "C"; }
void D (const EventRecord *, const void *) { s_calls += "D"; }

void Stopper (const EventRecord * record, const void *) {
    s_calls += "S";
    *record->stop = 1;
}

void UnregistersB (const EventRecord *, const void *) {
    s_calls += "U";
    s_dispatcher->Unregister(EVENT_CHAR, B);
}

void UnregistersItself (const EventRecord *, const void *) {
    s_calls += "I";
    s_dispatcher->Unregister(EVENT_CHAR, UnregistersItself);
}

// Registers D behind itself (priority 0) and C in front of itself (priority 9).
void RegistersMore (const EventRecord *, const void *) {
    s_calls += "R";
    s_dispatcher->Register(EVENT_CHAR, D, 0);
    s_dispatcher->Register(EVENT_CHAR, C, 9);
}

unsigned s_depth;

void DispatchesAgain (const EventRecord *, const void *) {
    s_calls += "[";
    if (!s_depth++)
        s_dispatcher->Dispatch(0, EVENT_CHAR, 0, nullptr, nullptr);
    --s_depth;
    s_calls += "]";
}

void CheckRecord (const EventRecord * record, const void * data) {
    EXPECT_EQ(record->flags, EVENT_FLAG_LIVE);
    EXPECT_EQ(record->id, (unsigned) EVENT_RENDER);
    EXPECT_EQ(record->bytes, 4u);
    EXPECT_EQ(*record->stop, 0u);
    EXPECT_EQ(*(const unsigned *) data, 16u);
    ((EventFrameStats *) record->extra)->word[1] = 99;
    s_calls += "K";
}

class EvtDispatch : public ::testing::Test {
protected:
    void SetUp () override {
        s_calls.clear();
        s_dispatcher = &m_dispatcher;
    }
    std::string Dispatch (unsigned id = EVENT_CHAR) {
        s_calls.clear();
        m_dispatcher.Dispatch(0, id, 0, nullptr, nullptr);
        return s_calls;
    }
    CEvtDispatcher m_dispatcher;
};

} // namespace

TEST_F(EvtDispatch, HigherPriorityFirstAndEqualPrioritiesInRegistrationOrder) {
    m_dispatcher.Register(EVENT_CHAR, A, 5);
    m_dispatcher.Register(EVENT_CHAR, B, 0);
    m_dispatcher.Register(EVENT_CHAR, C, 5);
    m_dispatcher.Register(EVENT_CHAR, D, -3);
    EXPECT_EQ(Dispatch(), "ACBD");
    EXPECT_EQ(Dispatch(EVENT_KEY_DOWN), "");
}

TEST_F(EvtDispatch, StopWordEndsTheDispatch) {
    m_dispatcher.Register(EVENT_CHAR, A, 2);
    m_dispatcher.Register(EVENT_CHAR, Stopper, 1);
    m_dispatcher.Register(EVENT_CHAR, B, 0);
    EXPECT_EQ(Dispatch(), "AS");
    EXPECT_EQ(Dispatch(), "AS");
}

TEST_F(EvtDispatch, HandlerUnregisteredDuringTheDispatchIsSkipped) {
    m_dispatcher.Register(EVENT_CHAR, UnregistersB, 1);
    m_dispatcher.Register(EVENT_CHAR, B, 0);
    m_dispatcher.Register(EVENT_CHAR, C, 0);
    EXPECT_EQ(Dispatch(), "UC");
    EXPECT_EQ(Dispatch(), "UC");
}

TEST_F(EvtDispatch, HandlerMayUnregisterItself) {
    m_dispatcher.Register(EVENT_CHAR, UnregistersItself, 1);
    m_dispatcher.Register(EVENT_CHAR, A, 0);
    EXPECT_EQ(Dispatch(), "IA");
    EXPECT_EQ(Dispatch(), "A");
}

TEST_F(EvtDispatch, HandlerRegisteredBehindTheRunningOneIsCalledInTheSameDispatch) {
    m_dispatcher.Register(EVENT_CHAR, RegistersMore, 5);
    EXPECT_EQ(Dispatch(), "RD");
    m_dispatcher.Unregister(EVENT_CHAR, RegistersMore);
    EXPECT_EQ(Dispatch(), "CD");
}

TEST_F(EvtDispatch, NestedDispatchReachesOnlyTheHandlersInFrontOfTheOuterOne) {
    m_dispatcher.Register(EVENT_CHAR, A, 2);
    m_dispatcher.Register(EVENT_CHAR, DispatchesAgain, 1);
    m_dispatcher.Register(EVENT_CHAR, B, 0);
    s_calls.clear();
    m_dispatcher.Dispatch(0, EVENT_CHAR, 0, nullptr, nullptr);
    // The inner dispatch calls A and the dispatching handler, then stops at
    // the outer dispatch's cursor: B is called once, by the outer dispatch.
    EXPECT_EQ(s_calls, "A[A[]]B");
}

TEST_F(EvtDispatch, RecordCarriesFlagsIdBytesAndExtra) {
    m_dispatcher.Register(EVENT_RENDER, CheckRecord, 0);
    EventFrameStats stats = {};
    unsigned ms = 16;
    m_dispatcher.Dispatch(EVENT_FLAG_LIVE, EVENT_RENDER, sizeof(ms), &ms, &stats);
    EXPECT_EQ(s_calls, "K");
    EXPECT_EQ(stats.word[1], 99u);
}

TEST_F(EvtDispatch, UnregisteringWhatIsNotThereDoesNothing) {
    m_dispatcher.Register(EVENT_CHAR, A, 0);
    m_dispatcher.Unregister(EVENT_CHAR, B);
    m_dispatcher.Unregister(EVENT_KEY_UP, A);
    EXPECT_EQ(Dispatch(), "A");
}
