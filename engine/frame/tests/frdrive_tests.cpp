// The drive runs in a real event context, stepped by the event layer's
// manual scheduler, and is fed update, render and resize records; time comes
// from those records alone.

#include "testing/frametest.h"
#include "engine/frame/frlocal.h"
#include "engine/frame/tests/frdrivetest.h"
#include "engine/event/evtlocal.h"
#include "engine/event/evtinput.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cmath>
#include <sstream>

namespace {

class FrameDrive : public FrameDriveFixture {
protected:
    void SetUp () override {
        StartContext(0);
        if (HasFatalFailure())
            return;

        m_listener = FrameCreate(0, 0, 0, FrameTestProc, nullptr, nullptr);
        for (unsigned msgId : { FRAME_MSG_UPDATE, FRAME_MSG_TICK, FRAME_MSG_PRE_RENDER, FRAME_MSG_POST_RENDER })
            FrameRegisterMsg(m_listener, msgId);
        log.Name(m_listener, "L");
        log.skip = { FRAME_MSG_QUERY_INSETS, FRAME_MSG_MEASURE, FRAME_MSG_MOVED, FRAME_MSG_RECT_CHANGED,
                     FRAME_MSG_NOTIFY, FRAME_MSG_CHILD_NOTIFY };
        log.handler = [this](const FrameMsgHdr & hdr, void * msg, void *, int *) {
            if (hdr.msgId == FRAME_MSG_TICK)
                ticks.push_back(((FrameMsgUpdate *) msg)->smoothed);
            if (hdr.msgId == FRAME_MSG_PRE_RENDER)
                renders.push_back(((FrameMsgPreRender *) msg)->elapsed);
            return false;
        };
    }

    void TearDown () override {
        log.handler = nullptr;
        StopContext();
    }

    FrameTestLog       log;
    FrameId            m_listener = 0;
    std::vector<float> ticks;
    std::vector<float> renders;
};

TEST_F(FrameDrive, SmoothedStepsConvergeAndLongStepsPassThrough) {
    for (int i = 0; i < 200; ++i)
        Step(16);
    ASSERT_EQ(200u, ticks.size());
    EXPECT_FLOAT_EQ(0.002f, ticks[0]) << "the average starts at 0";
    EXPECT_NEAR(0.016f, ticks.back(), 0.0001f);
    float sum = 0;
    for (float tick : ticks)
        sum += tick;
    EXPECT_NEAR(200 * 0.016f, sum, 0.01f) << "the remainder carries what the smoothing held back";
    EXPECT_EQ(200u, renders.size());
}

// Frames draw only where they are: each drawn frame starts from a cleared
// back buffer, and the first after a resize from a cleared depth buffer too.
TEST_F(FrameDrive, EveryDrawnFrameClearsTheBackBuffer) {
    auto clears = [] {
        std::string seen;
        std::istringstream in(DdiRecTrace());
        for (std::string line; std::getline(in, line);)
            if (!line.rfind("CLEAR ", 0))
                seen += line + "; ";
        DdiRecClearTrace();
        return seen;
    };
    Step(16);
    clears();
    Step(16);
    Step(16);
    EXPECT_EQ("CLEAR 1 0x00000000; CLEAR 1 0x00000000; ", clears());
    Resize(800, 600);
    Step(16);
    EXPECT_EQ("CLEAR 3 0x00000000; ", clears());
    Resize(0, 0);
    Step(16);
    EXPECT_EQ("", clears()) << "nothing is drawn in a minimised window";
}

TEST_F(FrameDrive, ALongStepPassesThroughAndClearsTheRemainder) {
    Step(16);
    Step(300);
    Step(16);
    ASSERT_EQ(3u, ticks.size());
    EXPECT_FLOAT_EQ(0.314f, ticks[1]);
    EXPECT_FLOAT_EQ(0.00375f, ticks[2]);
}

TEST_F(FrameDrive, AZeroStepReleasesNothingTicksNothingAndRendersNothing) {
    FrameId dead = FrameCreate(0, 0, 0, FrameTestProc, nullptr, nullptr);
    FrameDestroy(dead);
    log.Take();
    Step(0);
    EXPECT_EQ("", log.Take());
    FrameId next = FrameCreate(0, 0, 0, FrameTestProc, nullptr, nullptr);
    EXPECT_NE(dead, next) << "the dead id is still pending";
    FrameDestroy(next);
    log.Take();

    Step(16);
    EXPECT_EQ("L 61, L 60, L 67, L 68", log.Take());
    EXPECT_EQ(next, FrameCreate(0, 0, 0, FrameTestProc, nullptr, nullptr)) << "released: the last freed comes first";
}

TEST_F(FrameDrive, AMinimisedWindowKeepsTimeAndPassesSavedTimeToTheFirstDrawnFrame) {
    FrameSetTimer(m_listener, 9, 2.0f);
    Resize(0, 0);
    log.Take();
    log.only = { FRAME_MSG_TIMER, FRAME_MSG_UPDATE, FRAME_MSG_PRE_RENDER };
    for (int i = 0; i < 188; ++i)  // 3.008 s
        Step(16);
    std::string seen = log.Take();
    EXPECT_NE(std::string::npos, seen.find("L 55 c9")) << "timers go on";
    EXPECT_EQ(std::string::npos, seen.find("L 67")) << "nothing is drawn";
    EXPECT_NE(std::string::npos, seen.find("L 60"));
    EXPECT_TRUE(renders.empty());

    Resize(640, 480);
    Step(16);
    ASSERT_EQ(1u, renders.size());
    EXPECT_FLOAT_EQ(1.0f, renders[0]) << "the saved time, at most a second";
}

TEST_F(FrameDrive, ResizingLaysEverythingOutAgainAndRecordsOfTheWrongSizeAreDropped) {
    FrameId f = FrameCreate(0, 0, 0, FrameTestProc, nullptr, nullptr);
    FrameSetRect(f, { 10, 10 }, { 100, 100 });
    Step(16);
    EXPECT_NEAR(792, FrameGetScreenSize().x, 0.01f);
    Resize(800, 600);
    EXPECT_NEAR(888.9f, FrameGetScreenSize().x, 0.1f);
    log.Take();
    log.skip.clear();
    log.only = { FRAME_MSG_MOVED };
    log.Name(f, "f");
    Step(16);
    EXPECT_EQ("L 48, f 48", log.Take()) << "every frame placed again";

    const uint8_t shortUpdate[2] = { 16, 0 };
    ticks.clear();
    Deliver(EVENT_UPDATE, shortUpdate, sizeof(shortUpdate));
    EXPECT_TRUE(ticks.empty());

    EXPECT_ASSERT(FrameInit(s_frameTestDevice), "!s_initialized");
    FrameShutdown();
    EXPECT_FALSE(FrameIsValid(f));
    FrameShutdown();
}

// A second start defines the same fonts and styles as the first.
TEST_F(FrameDrive, ShutDownForgetsFontsAndStylesSoTheNextStartDefinesThemAgain) {
    for (unsigned start = 0; start < 2; ++start) {
        FrameDefineFont(0, 0, 0, 0, { 10, 20 }, 0, nullptr, nullptr);
        FrameDefineTextStyle(1, 0, 0, 0xff102030, L"Title");
        EXPECT_EQ(1, FrameFindTextStyle(L"Title"));
        EXPECT_EQ(20.0f, FrameGetTextStyleHeight(1) / FrameGetPixelSize());
        EXPECT_EQ(1u, FrameFontGetMadeCount());

        StopContext();
        EXPECT_EQ(0u, FrameFontGetMadeCount());
        EXPECT_EQ(-1, FrameFindTextStyle(L"Title"));
        EXPECT_EQ(0xffffffffu, FrameGetTextStyle(1).color) << "the built-in style";
        StartContext(0);
    }
}

} // namespace
