#include "testing/frametest.h"
#include "engine/frame/frdrive.h"

namespace {

constexpr unsigned MSG_NEWS  = 0x10000101;
constexpr unsigned MSG_OTHER = 0x10000102;

class FrameBcast : public FrameTestFixture {
protected:
    void SetUp () override {
        FrameTestFixture::SetUp();
        a = Make("A");
        b = Make("B");
        c = Make("C");
        log.entries.clear();
        log.only = { MSG_NEWS, FRAME_MSG_TICK };
    }

    FrameId a = 0;
    FrameId b = 0;
    FrameId c = 0;
};

TEST_F(FrameBcast, SubscribersReceiveInOrderOnceEach) {
    FrameBroadcastMsg(MSG_OTHER, nullptr, nullptr);  // never subscribed
    FrameRegisterMsg(a, MSG_NEWS);
    FrameRegisterMsg(b, MSG_NEWS);
    FrameRegisterMsg(a, MSG_NEWS);
    FrameUnregisterMsg(c, MSG_NEWS);  // never subscribed: nothing changes

    unsigned count = 0;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int *) {
        if (hdr.msgId == MSG_NEWS) {
            EXPECT_EQ(msg, (void *) &log);
            ++*(unsigned *) reply;
        }
        return false;
    };
    FrameBroadcastMsg(MSG_NEWS, &log, &count);
    EXPECT_EQ(log.Take(), "A 268435713, B 268435713");
    EXPECT_EQ(count, 2u);

    FrameUnregisterMsg(a, MSG_NEWS);
    FrameDestroy(b);
    FrameBroadcastMsg(MSG_NEWS, &log, &count);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(FrameBcast, AFrameDestroyedBeforeItsTurnIsSkipped) {
    for (FrameId f : { a, b, c })
        FrameRegisterMsg(f, MSG_NEWS);
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == MSG_NEWS && hdr.frameId == a)
            FrameDestroy(b);
        return false;
    };
    FrameBroadcastMsg(MSG_NEWS, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "A 268435713, C 268435713");
}

TEST_F(FrameBcast, ASubscriberAddedDuringABroadcastWaitsAndThenStandsBeforeTheRest) {
    for (FrameId f : { a, b, c })
        FrameRegisterMsg(f, MSG_NEWS);
    FrameId d = Make("D");
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == MSG_NEWS && hdr.frameId == a)
            FrameRegisterMsg(d, MSG_NEWS);
        return false;
    };
    FrameBroadcastMsg(MSG_NEWS, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "A 268435713, B 268435713, C 268435713");
    log.handler = nullptr;
    FrameBroadcastMsg(MSG_NEWS, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "A 268435713, D 268435713, B 268435713, C 268435713");
}

TEST_F(FrameBcast, ANestedBroadcastReachesOnlyFramesAlreadyReachedAndNewSubscribers) {
    for (FrameId f : { a, b, c })
        FrameRegisterMsg(f, MSG_NEWS);
    FrameId d     = Make("D");
    int     depth = 0;
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == MSG_NEWS && hdr.frameId == b && !depth++) {
            FrameRegisterMsg(d, MSG_NEWS);
            FrameBroadcastMsg(MSG_NEWS, nullptr, nullptr);
        }
        return false;
    };
    FrameBroadcastMsg(MSG_NEWS, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "A 268435713, B 268435713, A 268435713, B 268435713, D 268435713, C 268435713");
}

TEST_F(FrameBcast, SystemBroadcastsSkipTheIdCheckAndUserBroadcastsMayNot) {
    FrameRegisterMsg(c, FRAME_MSG_TICK);
    FrameBroadcastSystemMsg(FRAME_MSG_TICK, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "C 61");
    EXPECT_ASSERT(FrameBroadcastMsg(FRAME_MSG_TICK, nullptr, nullptr), "msgId >= FRAME_MSG_EX");
}

} // namespace
