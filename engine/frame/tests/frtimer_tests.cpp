#include "testing/frametest.h"
#include "engine/frame/frdrive.h"

#include <cmath>

namespace {

class FrameTimer : public FrameTestFixture {
protected:
    void SetUp () override {
        FrameTestFixture::SetUp();
        log.only = { FRAME_MSG_TIMER };
    }

    // One entry per step: the timer messages of that step, "-" for none.
    std::string Steps (int count, float seconds) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            FrameTimerPass(seconds);
            std::string step = log.Take();
            text += (i ? " | " : "") + (step.empty() ? std::string("-") : step);
        }
        return text;
    }
};

TEST_F(FrameTimer, ATimerFiresInTheStepThatReachesItsPeriod) {
    FrameId t = Make("T");
    FrameSetTimer(t, 4, 1.0f);
    FrameSetTimer(t, 5, 0.0f);
    EXPECT_EQ(Steps(4, 0.4f), "T 55 c5 e0.4 | - | T 55 c4 e1.2 | -");
}

TEST_F(FrameTimer, ACodeSetTwiceFiresTwiceAndOneKillRemovesBoth) {
    FrameId t = Make("T");
    FrameSetTimer(t, 4, 0.5f);
    FrameSetTimer(t, 4, 0.0f);
    EXPECT_EQ(Steps(2, 0.5f), "T 55 c4 e0.5, T 55 c4 e0.5 | -");

    FrameSetTimer(t, 4, 0.5f);
    FrameSetTimer(t, 4, 1.0f);
    FrameSetTimer(t, 6, 0.5f);
    FrameKillTimer(t, 4);
    FrameKillTimer(t, 9);
    EXPECT_EQ(Steps(3, 0.5f), "T 55 c6 e0.5 | - | -");
}

TEST_F(FrameTimer, ATimerSetAgainFromItsMessageCountsFromTheNextStep) {
    FrameId t = Make("T");
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == FRAME_MSG_TIMER)
            FrameSetTimer(hdr.frameId, 4, 0.0f);
        return false;
    };
    FrameSetTimer(t, 4, 0.0f);
    EXPECT_EQ(Steps(3, 0.5f), "T 55 c4 e0.5 | T 55 c4 e0.5 | T 55 c4 e0.5");
}

TEST_F(FrameTimer, AHandlerThatDestroysItsFrameStopsThatFramesOtherTimersOnly) {
    FrameId a = Make("A");
    FrameId b = Make("B");
    FrameSetTimer(b, 2, 0.0f);
    FrameSetTimer(a, 1, 0.0f);  // older: would fire after code 3
    FrameSetTimer(a, 3, 0.0f);
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_TIMER && ((FrameMsgTimer *) msg)->code == 3)
            FrameDestroy(hdr.frameId);
        return false;
    };
    EXPECT_EQ(Steps(2, 0.1f), "A 55 c3 e0.1, B 55 c2 e0.1 | -");
    EXPECT_FALSE(FrameIsValid(a));
}

TEST_F(FrameTimer, AFrameWhoseTimerIsKilledBeforeItsTurnIsNotVisited) {
    FrameId a = Make("A");
    FrameId b = Make("B");
    FrameSetTimer(b, 2, 0.0f);
    FrameSetTimer(a, 1, 0.0f);
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == FRAME_MSG_TIMER && hdr.frameId == a)
            FrameKillTimer(b, 2);
        return false;
    };
    EXPECT_EQ(Steps(1, 0.1f), "A 55 c1 e0.1");
}

TEST_F(FrameTimer, PeriodsMustBeFiniteAndNotNegative) {
    FrameId t = Make("T");
    EXPECT_ASSERT(FrameSetTimer(t, 1, -0.5f), "seconds >= 0");
    EXPECT_ASSERT(FrameSetTimer(t, 1, INFINITY), "seconds < (float)HUGE_VAL");
    EXPECT_ASSERT(FrameSetTimer(t, 1, NAN), "seconds >= 0");
    EXPECT_ASSERT(FrameSetTimer(0, 1, 1.0f), "frameId");
}

} // namespace
