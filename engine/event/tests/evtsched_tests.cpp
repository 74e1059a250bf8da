#include "engine/event/tests/evttest.h"
#include "base/os/exeio.h"
#include "base/os/exetimer.h"
#include "base/rtl/prop.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

const char CREATOR_DATA[] = "creator data";

unsigned ReadU32 (const std::string & data, size_t offset) {
    unsigned value;
    memcpy(&value, data.data() + offset, 4);
    return value;
}

void RegisterLogging (const EventRecord * record, const void * data) {
    TestLogHandler(record, data);
    EXPECT_FALSE(EventContextIsPlayback());
    for (unsigned id : { EVENT_UPDATE, EVENT_RENDER, EVENT_POSTED, EVENT_SHUTDOWN })
        EventHandlerRegister(id, TestLogHandler, 0);
}

void ShutdownOnSecondRender (const EventRecord *, const void *) {
    size_t renders = 0;
    for (const LoggedEvent & event : TestLog())
        renders += event.id == EVENT_RENDER && event.context == EventContextGetActive();
    if (renders == 2)
        EventContextRequestShutdown();
}

void RegisterShutdownOnSecondRender (const EventRecord * record, const void * data) {
    RegisterLogging(record, data);
    EventHandlerRegister(EVENT_RENDER, ShutdownOnSecondRender, -1);
}

std::atomic<unsigned> s_exitCalls;
void CountExit () {
    ++s_exitCalls;
}

} // namespace

TEST_F(EvtManual, FirstStepDeliversTheCreateEventWithTheCreatorData) {
    EventContext * context = EventContextCreate(RegisterLogging, sizeof(CREATOR_DATA), CREATOR_DATA, nullptr);
    ASSERT_TRUE(context);
    EXPECT_EQ(EvtContextCount(), 1u);
    EXPECT_EQ(Run(0), 0u);
    ASSERT_EQ(TestLogIds(), "4");
    const LoggedEvent & create = TestLog()[0];
    EXPECT_EQ(create.context, context);
    EXPECT_EQ(create.flags, EVENT_FLAG_LIVE);
    ASSERT_EQ(create.data.size(), 16 + sizeof(CREATOR_DATA));
    uint64_t fileTime;
    memcpy(&fileTime, create.data.data(), 8);
    EXPECT_NE(fileTime, 0u);
    EXPECT_EQ(ReadU32(create.data, 8), context->creationClock);
    EXPECT_EQ(ReadU32(create.data, 12), sizeof(CREATOR_DATA));
    EXPECT_STREQ(create.data.data() + 16, CREATOR_DATA);
    EXPECT_EQ(PropContextGet(), nullptr);
}

TEST_F(EvtManual, WithoutAFrameRateEveryRunStepsOnceAndAsksForNoWait) {
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    for (unsigned ms : { 0, 10, 25, 25, 40 })
        EXPECT_EQ(Run(ms), 0u);
    // create, then update and render of 10, 15, 0 and 15 ms.
    EXPECT_EQ(TestLogIds(), "4 1 2 1 2 1 2 1 2");
    std::vector<unsigned> elapsed;
    for (const LoggedEvent & event : TestLog())
        if (event.id == EVENT_UPDATE)
            elapsed.push_back(ReadU32(event.data, 0));
    EXPECT_EQ(elapsed, (std::vector<unsigned>{ 10, 15, 0, 15 }));
}

TEST_F(EvtManual, ElapsedTimeIsClampedToTenMinutes) {
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    Run(700000);
    Run(700000 + 600000);
    std::vector<unsigned> elapsed;
    for (const LoggedEvent & event : TestLog())
        if (event.id == EVENT_UPDATE || event.id == EVENT_RENDER)
            elapsed.push_back(ReadU32(event.data, 0));
    EXPECT_EQ(elapsed, (std::vector<unsigned>{ 600000, 600000, 600000, 600000 }));
}

TEST_F(EvtManual, ContextIsBoundToTheFirstWorkerThatStepsIt) {
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0, 2);
    EXPECT_EQ(Run(16, 1), 1u);
    EXPECT_EQ(TestLogIds(), "4");
    EXPECT_EQ(Run(16, 2), 0u);
    EXPECT_EQ(TestLogIds(), "4 1 2");
}

TEST_F(EvtManual, ScheduledContextsAreSteppedInOrderOfWakeTime) {
    EventContext * first  = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    EventContext * second = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    Run(16);
    ASSERT_EQ(TestLogIds(), "4 4 1 2 1 2");
    EXPECT_EQ(TestLog()[0].context, first);
    EXPECT_EQ(TestLog()[1].context, second);
}

TEST_F(EvtManual, PostsFromAnotherThreadAreDeliveredAsLiveEvents) {
    EventContext * context = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    std::thread poster([context] {
        EXPECT_TRUE(EventPost(context, 5, 9, "abc", 3));
        EXPECT_TRUE(EventPost(context, 6, 10, nullptr, 0));
    });
    poster.join();
    Run(16);
    ASSERT_EQ(TestLogIds(), "4 1 35 35 2");
    const LoggedEvent & posted = TestLog()[2];
    EXPECT_EQ(posted.flags, EVENT_FLAG_LIVE);
    EXPECT_EQ(posted.data, std::string("\x09\0\0\0\x05\0\0\0\x03\0\0\0abc", 15));
    EXPECT_EQ(TestLog()[3].data.size(), 12u);
}

TEST_F(EvtManual, RequestedShutdownEndsTheContextAndRefusesLaterPosts) {
    EventContext * context = EventContextCreate(RegisterShutdownOnSecondRender, 0, nullptr, nullptr);
    Run(0);
    Run(16);
    Run(32);
    EXPECT_FALSE(EventPost(context, 1, 1, nullptr, 0));
    EXPECT_EQ(EvtContextCount(), 1u);
    Run(48);
    EXPECT_EQ(TestLogIds(), "4 1 2 1 2 1 6");
    EXPECT_EQ(EvtContextCount(), 0u);
}

TEST_F(EvtManual, DestroyingAnyContextQuitsAllAndRunsTheExitCallbackOnce) {
    s_exitCalls = 0;
    EventSetExitCallback(CountExit);
    EventContext * ending = EventContextCreate(RegisterShutdownOnSecondRender, 0, nullptr, nullptr);
    EventContext * other  = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    for (unsigned ms = 0; EvtContextCount() && ms < 200; ms += 16)
        Run(ms);
    EXPECT_EQ(EvtContextCount(), 0u);
    EXPECT_EQ(s_exitCalls.load(), 1u);
    std::vector<EventContext *> shutdowns;
    for (const LoggedEvent & event : TestLog())
        if (event.id == EVENT_SHUTDOWN)
            shutdowns.push_back(event.context);
    EXPECT_EQ(shutdowns, (std::vector<EventContext *>{ ending, other }));
}

TEST_F(EvtManual, QuitDeliversShutdownToEveryContextAtItsNextStep) {
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    EventQuit();
    Run(16);
    EXPECT_EQ(TestLogIds(), "4 4 6 6");
    EXPECT_EQ(EvtContextCount(), 0u);
    // Once quitting, a new context is not scheduled.
    EventContext * late = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    EXPECT_EQ(Run(32), EXE_IDLE_NO_WISH);
    PropContextDestroy(late->prop);
}

TEST_F(EvtManual, QuitWithNoContextEndsTheQuitWaitAtOnce) {
    // Takes a quit signal that earlier tests left.
    ExeQuitSignal();
    ExeQuitWait();
    EventQuit();
    auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
    bool ended = waiter.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended)
        ExeQuitSignal();
    EXPECT_TRUE(ended);
}

TEST_F(EvtManual, FramePacingHoldsAStepUntilTheFramePeriodHasPassed) {
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    EXPECT_EQ(TestLogIds(), "4");
    EventSetFrameRate(5);
    // Due by the run's clock, but the 200 ms frame period has not passed.
    EXPECT_EQ(Run(300), 0u);
    EXPECT_EQ(TestLogIds(), "4");
    std::this_thread::sleep_for(std::chrono::milliseconds(210));
    EXPECT_EQ(Run(300), 0u);
    EXPECT_EQ(TestLogIds(), "4 1 2");
}

namespace {

bool s_noteActivity;

void NoteActivityOnRender (const EventRecord *, const void *) {
    if (s_noteActivity)
        EventNoteActivity();
}

void RegisterNotingActivity (const EventRecord * record, const void * data) {
    RegisterLogging(record, data);
    EventHandlerRegister(EVENT_RENDER, NoteActivityOnRender, 0);
}

} // namespace

// A second without input from the player: each frame waits until as much
// wall time has passed since the last began as the process spent processor
// time meanwhile, a quarter of a second at most; input, or a view that
// notes its picture moving, ends the rest.
TEST_F(EvtManual, ALeftAlonePageRestsForTheProcessorTimeItsFramesSpend) {
    EventSetIdleRest(true);
    EventContext * context = EventContextCreate(RegisterNotingActivity, 0, nullptr, nullptr);
    Run(0);
    ASSERT_EQ(TestLogIds(), "4");
    const struct {
        const char * what;
        uint64_t     spentUs;  // by the process in the last frame
        unsigned     waitMs;   // before the next run
        bool         input;    // a key in the frame before
        bool         moving;   // the frame before noted a moving picture
        bool         stepped;
    } cases[] = {
        { "resting, the time spent not yet past", 300000, 0, false, false, false },
        { "resting, a quarter second at most", 5000000, 260, false, false, true },
        { "resting, the time spent past", 100000, 110, false, false, true },
        { "the player's input ends the rest", 300000, 0, true, false, true },
        { "a moving picture ends the rest", 300000, 0, false, true, true },
    };
    unsigned at = 2000;
    for (const auto & c : cases) {
        // Whatever a resting run left due is stepped now, and the frame
        // starts anew, with the key when there is one.
        if (c.input)
            context->inputQueue.Post(EVENT_KEY_DOWN, 12, "key-down-66", false);
        s_noteActivity = c.moving;
        g_evtTestProcessUs += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        Run(at += 1000);
        s_noteActivity = false;
        TestLog().clear();
        g_evtTestProcessUs += c.spentUs;
        std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
        Run(at += 400);
        EXPECT_EQ(TestLogIds(), c.stepped ? "1 2" : "") << c.what;
    }
}

// The device draws a frame after the step that submitted it, and a frame
// rests a quarter second at most: processor time a frame's rest did not
// cover is owed by the next frames. Wall time that went unused is not
// saved up for later.
TEST_F(EvtManual, ProcessorTimeARestDidNotCoverIsOwedByTheNextFrames) {
    EventSetIdleRest(true);
    EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    Run(0);
    const struct {
        const char * what;
        uint64_t     spentUs;  // by the process before the run
        unsigned     waitMs;
        bool         stepped;
    } steps[] = {
        { "left alone", 1, 350, true },
        { "five seconds spent: a quarter second rested", 5000000, 260, true },
        { "the rest of it owed, not yet rested", 0, 0, false },
        { "a quarter second more rested", 0, 260, true },
        { "unused wall time", 0, 400, true },
        { "is not credit for time spent", 100000, 0, false },
    };
    unsigned at = 2000;
    for (const auto & step : steps) {
        TestLog().clear();
        g_evtTestProcessUs += step.spentUs;
        std::this_thread::sleep_for(std::chrono::milliseconds(step.waitMs));
        Run(at += 1000);
        EXPECT_EQ(TestLogIds(), step.stepped ? "1 2" : "") << step.what;
    }
}

TEST_F(EvtManual, ActiveContextAndMapIdBelongToTheSteppingThread) {
    EventContext * context = EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
    EXPECT_EQ(PropContextGet(), nullptr);
    Run(0);
    PropContextSet(context->prop);
    EXPECT_EQ(EventContextGetActive(), context);
    EventContextSetMapId(42);
    PropContextSet(nullptr);
    EXPECT_EQ(context->mapId, 42u);
}

TEST(EvtSchedDeathTest, CreatingAContextOnAThreadWithAPropertyContextIsAnAssertion) {
    EXPECT_ASSERT(
        {
            PropContextSet(PropContextCreate(PROP_CONTEXT_NO_CREATE));
            EventContextCreate(RegisterLogging, 0, nullptr, nullptr);
        },
        "!PropContextGet()");
}

namespace {

std::mutex            s_threadsLock;
std::set<std::thread::id> s_threads;
std::atomic<unsigned> s_renders;

void OnWorkerRender (const EventRecord *, const void *) {
    {
        std::lock_guard<std::mutex> guard(s_threadsLock);
        s_threads.insert(std::this_thread::get_id());
    }
    if (++s_renders == 5)
        EventContextRequestShutdown();
}

void OnWorkerCreate (const EventRecord *, const void *) {
    EventSetFrameRate(100);
    EventHandlerRegister(EVENT_RENDER, OnWorkerRender, 0);
}

// Idle procedures run one at a time, in turn: once this one runs after the
// quit, the scheduler run that signalled it has returned.
std::atomic<bool> s_quitSeen;
std::promise<void> s_schedulerRunEnded;

unsigned AfterTheQuit (unsigned, unsigned) {
    if (!s_quitSeen.exchange(false))
        return 1;
    s_schedulerRunEnded.set_value();
    return EXE_IDLE_NO_WISH;
}

} // namespace

TEST(EvtScheduler, IoWorkerStepsTheContextUntilItsEndReleasesTheQuitWait) {
    ASSERT_EQ(EvtContextCount(), 0u);
    EvtSchedulerReset();
    // Takes a quit signal that earlier tests left.
    ExeQuitSignal();
    ExeQuitWait();
    s_renders = 0;
    s_threads.clear();
    s_quitSeen = false;
    s_schedulerRunEnded = {};
    ExeIdleProcAdd(AfterTheQuit);
    EventContextCreate(OnWorkerCreate, 0, nullptr, nullptr);
    // As the program's main thread does: the wait wakes the workers.
    auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
    bool ended = waiter.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended)
        ExeQuitSignal();
    EXPECT_TRUE(ended);
    // The quit is signalled from inside the last step: that scheduler run
    // ends before later tests create contexts of their own.
    s_quitSeen = true;
    EXPECT_EQ(std::future_status::ready, s_schedulerRunEnded.get_future().wait_for(std::chrono::seconds(10)));
    ExeIdleProcRemove(AfterTheQuit);
    EXPECT_EQ(EvtContextCount(), 0u);
    EXPECT_EQ(s_renders.load(), 5u);
    std::lock_guard<std::mutex> guard(s_threadsLock);
    EXPECT_EQ(s_threads.size(), 1u);
    EXPECT_EQ(s_threads.count(std::this_thread::get_id()), 0u);
    EvtSchedulerReset();
}
