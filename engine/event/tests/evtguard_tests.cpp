#include "engine/event/tests/evttest.h"
#include "base/rtl/prop.h"

// A routine whose body is a breakpoint and a return, as the system's own
// break routine is.
extern "C" void EvtTestDeliberateBreak () __asm__("evt_test_deliberate_break");
__asm__(".text\n"
        ".globl evt_test_deliberate_break\n"
        "evt_test_deliberate_break:\n"
        "\tint3\n"
        "\tret\n");

namespace {

volatile int s_progress;

void BreaksInTheMiddle (const EventRecord *, const void *) {
    s_progress = 1;
    __asm__ volatile("int3\n\tnop");
    s_progress = 2;
}

void CallsDeliberateBreak (const EventRecord *, const void *) {
    EventContextSetMapId(7);
    EvtTestDeliberateBreak();
}

void WritesThroughNull (const EventRecord *, const void *) {
    EventContextSetMapId(12);
    *(volatile int *) nullptr = 1;
}

bool FailedExit (int status) {
    return status != 0;
}

// Steps a new context once, 1 h 2 min 3 s after its creation.
void StepOnce (FEventHandler createHandler) {
    EvtSchedulerSetManual(true);
    EventContext * context = EventContextCreate(createHandler, 0, nullptr, nullptr);
    EvtSchedulerRun(context->creationClock + 3723000, 1);
}

std::string ReportSince (size_t logBytes) {
    std::string log = TestReadCrashLog();
    return log.size() > logBytes ? log.substr(logBytes) : std::string();
}

} // namespace

TEST_F(EvtManual, StrayBreakpointInAStepIsSteppedOver) {
    s_progress = 0;
    EventContextCreate(BreaksInTheMiddle, 0, nullptr, nullptr);
    Run(0);
    EXPECT_EQ(s_progress, 2);
    EXPECT_EQ(EvtContextCount(), 1u);
}

TEST(EvtGuardDeathTest, DeliberateBreakInAStepIsReportedWithTheGameContext) {
    size_t before = TestReadCrashLog().size();
    EXPECT_CHILD_EXIT(StepOnce(CallsDeliberateBreak), FailedExit);
    std::string report = ReportSince(before);
    EXPECT_THAT(report, ::testing::HasSubstr("Exception: c0000420"));
    EXPECT_THAT(report, ::testing::HasSubstr(
                            "*--> Game Context <--*\r\nMapId: 7\r\nFlags: 0x41\r\nElapsedTime: 01:02:03\r\n"));
}

TEST(EvtGuardDeathTest, FaultInAStepIsReportedWithTheGameContext) {
    size_t before = TestReadCrashLog().size();
    EXPECT_CHILD_EXIT(StepOnce(WritesThroughNull), FailedExit);
    std::string report = ReportSince(before);
    EXPECT_THAT(report, ::testing::HasSubstr("Exception: c0000005"));
    EXPECT_THAT(report, ::testing::HasSubstr("*--> Game Context <--*\r\nMapId: 12\r\nFlags: 0x41\r\n"));
    // One report per fault.
    EXPECT_EQ(report.find("*--> Crash <--*"), report.rfind("*--> Crash <--*"));
}
