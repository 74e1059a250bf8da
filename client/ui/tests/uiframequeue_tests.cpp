// Frame queues: one panel shown across all queues, the next picked by
// priority, then order value, then child order; hiding, leaving, enqueuing
// again, withdrawing and the one-shot queue; the shown broadcasts.

#include "client/ui/uiframequeue.h"

#include "client/ui/tests/uitest.h"

namespace {

class UiFrameQueue : public UiFixture {
protected:
    void SetUp () override {
        UiFixture::SetUp();
        if (HasFatalFailure())
            return;
        UiFrameQueueReset();
        const FrameId listener = Make("L", { 0, 0 }, { 1, 1 }, parent);
        FrameRegisterMsg(listener, UI_MSG_FRAME_QUEUE_SHOWN);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_FRAME_QUEUE_SHOWN)
                m_shown += std::to_string(FrameMsgValue(msg));
            if (hdr.msgId >= FRAME_MSG_EX && hdr.msgId <= UI_FRAME_QUEUE_PANEL_MSG_SIBLING_ADDED)
                m_panelMsgs.push_back(log.NameOf(hdr.frameId) + " " + std::to_string(hdr.msgId));
            if (hdr.msgId == UI_FRAME_QUEUE_PANEL_MSG_WITHDRAW && m_keepOnWithdraw)
                *(uint32_t *) reply = 0;
            if (hdr.msgId == FRAME_MSG_CREATE && m_optOut)
                FrameSetUserData(hdr.frameId, (uintptr_t) -1);
            return inner(hdr, msg, reply, result);
        };
    }
    void TearDown () override {
        FrameDestroyChildren(parent);
        UiFrameQueueReset();
        UiFixture::TearDown();
    }
    FrameId Queue (uint32_t priority, uint32_t styles = 0) {
        return FrameCreate(parent, styles, 0, UiFrameQueueProc, &priority, nullptr);
    }
    FrameId Enqueue (FrameId queue, const std::string & name, FrameChildCode code = 0) {
        log.NameNext(name);
        const FrameId panel = UiFrameQueueEnqueue(queue, 0, code, FrameTestProc, nullptr);
        log.Name(panel, name);
        return panel;
    }
    // The panels shown, by name, in child order of the queues given.
    std::string Shown (std::initializer_list<FrameId> queues) {
        std::string shown;
        for (FrameId queue : queues)
            for (FrameId child = FrameGetRelative(queue, FRAME_REL_CHILD_FIRST, 0); child;
                 child = FrameGetRelative(queue, FRAME_REL_CHILD_NEXT, child))
                if (FrameIsShown(child))
                    shown += log.NameOf(child);
        return shown;
    }
    uint32_t Ask (FrameId panel, unsigned notifyId) {
        uint32_t answer = 99;
        FrameNotify(panel, notifyId, 0, &answer);
        return answer;
    }
    std::string TakeShown () {
        std::string shown;
        shown.swap(m_shown);
        return shown;
    }
    std::string TakePanelMsgs () {
        std::string joined;
        for (const std::string & entry : m_panelMsgs)
            joined += (joined.empty() ? "" : ", ") + entry;
        m_panelMsgs.clear();
        return joined;
    }

    std::string              m_shown;
    std::vector<std::string> m_panelMsgs;
    bool                     m_keepOnWithdraw = false;
    bool                     m_optOut         = false;
};

TEST_F(UiFrameQueue, WithNothingShownALowPriorityPanelShowsAtOnce) {
    const FrameId high = Queue(3);
    const FrameId low  = Queue(0);
    const FrameId a    = Enqueue(low, "A");
    EXPECT_EQ("A", Shown({ high, low }));
    EXPECT_EQ("1", TakeShown());
    EXPECT_EQ("A 70", TakePanelMsgs());
    EXPECT_EQ(1u, Ask(a, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE));

    // The next one waits hidden, and the shown panel of its queue hears of it.
    const FrameId b = Enqueue(low, "B");
    EXPECT_EQ("A", Shown({ low }));
    EXPECT_EQ("A 72", TakePanelMsgs());
    EXPECT_EQ(0u, Ask(b, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE));
    EXPECT_EQ(1u, Ask(a, UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED));
    EXPECT_EQ(0u, Ask(b, UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED));
    EXPECT_EQ("", TakeShown());
}

TEST_F(UiFrameQueue, TheNextPanelComesFromTheHighestPriorityWithTheSmallerOrderFirst) {
    const FrameId low    = Queue(0);
    const FrameId hint   = Queue(2);
    const FrameId npc1   = Queue(3);
    const FrameId npc2   = Queue(3);
    const FrameId active = Enqueue(low, "A");
    Enqueue(hint, "H");    // priority 2, enqueued first
    Enqueue(npc1, "N");    // priority 3, order before M
    Enqueue(npc2, "M");    // the newer queue of priority 3 comes first in the registry
    const FrameId b      = Enqueue(low, "B");
    TakeShown();

    FrameNotify(active, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("N", Shown({ low, hint, npc1, npc2 }));
    EXPECT_EQ("01", TakeShown());
    FrameNotify(FrameGetChild(npc1, 0), UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("M", Shown({ low, hint, npc1, npc2 }));
    FrameNotify(FrameGetChild(npc2, 0), UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("H", Shown({ low, hint, npc1, npc2 }));
    FrameNotify(FrameGetChild(hint, 0), UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("B", Shown({ low, hint, npc1, npc2 }));
    FrameNotify(b, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("", Shown({ low, hint, npc1, npc2 }));
    EXPECT_EQ("0101010", TakeShown());
}

TEST_F(UiFrameQueue, WithinAQueueTheFirstWaitingChildIsTakenWhateverItsOrder) {
    const FrameId queue = Queue(1);
    const FrameId a     = Enqueue(queue, "A");
    const FrameId b     = Enqueue(queue, "B");
    const FrameId c     = Enqueue(queue, "C");
    // C, with the larger order value, ahead of B in child order.
    FrameSetChildOrder(c, 0, 0);
    ASSERT_GT(FrameGetUserData(c), FrameGetUserData(b));
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("C", Shown({ queue }));
    EXPECT_EQ(UI_FRAME_QUEUE_NOT_QUEUED, (uint32_t) FrameGetUserData(a));
}

TEST_F(UiFrameQueue, APanelEnqueuedAgainWaitsBehindItsSiblings) {
    const FrameId queue = Queue(0);
    const FrameId a     = Enqueue(queue, "A");
    const FrameId b     = Enqueue(queue, "B");
    const FrameId c     = Enqueue(queue, "C");
    TakeShown();
    // Done but visible: it leaves the queue without hiding, behind its siblings.
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_DONE_KEEP_VISIBLE, 0, nullptr);
    EXPECT_EQ("BA", Shown({ queue }));
    EXPECT_EQ("1", TakeShown());
    // The active panel is not enqueued again; A is, behind C.
    FrameNotify(b, UI_FRAME_QUEUE_NOTIFY_ENQUEUE_AGAIN, 0, nullptr);
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_ENQUEUE_AGAIN, 0, nullptr);
    EXPECT_EQ(a, FrameGetRelative(queue, FRAME_REL_CHILD_LAST, 0));
    EXPECT_EQ(1u, Ask(c, UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED));
    FrameNotify(b, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    FrameNotify(c, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ(1u, Ask(a, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE));

    // Enqueued again with nothing active, it shows at once.
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    TakeShown();
    FrameNotify(c, UI_FRAME_QUEUE_NOTIFY_ENQUEUE_AGAIN, 0, nullptr);
    EXPECT_EQ("C", Shown({ queue }));
    EXPECT_EQ("1", TakeShown());
}

TEST_F(UiFrameQueue, AHiddenPanelStaysActiveUntilItIsDone) {
    const FrameId queue = Queue(0);
    const FrameId a     = Enqueue(queue, "A");
    Enqueue(queue, "B");
    TakeShown();
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_HIDE, 0, nullptr);
    EXPECT_EQ("", Shown({ queue }));
    EXPECT_EQ("0", TakeShown());
    EXPECT_EQ(1u, Ask(a, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE));
    FrameNotify(a, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ("B", Shown({ queue }));
    EXPECT_EQ("1", TakeShown()) << "A was hidden already";
}

TEST_F(UiFrameQueue, WithdrawingAsksTheShownPanelAndDestroysAWaitingOne) {
    const FrameId queue = Queue(0);
    const FrameId a     = Enqueue(queue, "A", 1);
    Enqueue(queue, "B", 2);
    const FrameId c = Enqueue(queue, "C", 3);
    TakeShown();
    TakePanelMsgs();

    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_WITHDRAW, FrameMsgFromValue(3), nullptr);
    EXPECT_FALSE(FrameIsValid(c));
    EXPECT_EQ("", TakeShown()) << "C was never shown";

    m_keepOnWithdraw = true;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_WITHDRAW, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ("A 71, B 70", TakePanelMsgs());
    EXPECT_EQ("BA", Shown({ queue })) << "A cleared the flag and stays visible";
    // A shown panel out of the queue is left alone.
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_WITHDRAW, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ("", TakePanelMsgs());
    EXPECT_TRUE(FrameIsShown(a));

    m_keepOnWithdraw = false;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_WITHDRAW, FrameMsgFromValue(2), nullptr);
    EXPECT_EQ("A", Shown({ queue }));
    EXPECT_EQ("10", TakeShown());

    FrameId found = 99;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_GET_PANEL, FrameMsgFromValue(1), &found);
    EXPECT_EQ(a, found);
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_GET_PANEL, FrameMsgFromValue(3), &found);
    EXPECT_EQ(0u, found);
}

TEST_F(UiFrameQueue, DestroyingTheShownPanelShowsTheNextAndTheOneShotQueueGoesWithItsLast) {
    const FrameId blurb  = Queue(0);
    const FrameId unlock = Queue(1, UI_FRAME_QUEUE_STYLE_ONE_SHOT);
    const FrameId u1     = Enqueue(unlock, "U");
    const FrameId u2     = Enqueue(unlock, "V");
    Enqueue(blurb, "B");
    TakeShown();

    FrameDestroy(u1);
    EXPECT_TRUE(FrameIsValid(unlock));
    EXPECT_EQ("V", Shown({ unlock, blurb }));
    FrameDestroy(u2);
    EXPECT_FALSE(FrameIsValid(unlock));
    EXPECT_EQ("B", Shown({ blurb }));
    EXPECT_EQ("0101", TakeShown());

    // Destroying every panel of a queue shows nothing of it on the way.
    Enqueue(blurb, "C");
    FrameSendMsg(blurb, UI_FRAME_QUEUE_MSG_DESTROY_ALL, nullptr, nullptr);
    EXPECT_EQ(0u, FrameGetRelative(blurb, FRAME_REL_CHILD_FIRST, 0));
    EXPECT_EQ("0", TakeShown());
    const FrameId d = Enqueue(blurb, "D");
    EXPECT_TRUE(FrameIsShown(d)) << "nothing is active any more";
}

TEST_F(UiFrameQueue, APanelMayStayOutOfTheQueueWhileItIsCreated) {
    const FrameId queue = Queue(0);
    m_optOut            = true;
    const FrameId a     = Enqueue(queue, "A");
    m_optOut            = false;
    EXPECT_FALSE(FrameIsShown(a));
    EXPECT_EQ("", TakeShown());
    const FrameId b = Enqueue(queue, "B");
    EXPECT_TRUE(FrameIsShown(b));
}

TEST_F(UiFrameQueue, OrderValuesNeverReachTheNotQueuedMark) {
    const uint32_t cases[][2] = {
        { 0, 1 }, { 41, 42 }, { 0xFFFFFFFD, 0xFFFFFFFE }, { 0xFFFFFFFE, 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c[1], UiFrameQueueOrderAfter(c[0])) << c[0];
}

TEST_F(UiFrameQueue, APriorityIsRequired) {
    EXPECT_ASSERT(FrameCreate(parent, 0, 0, UiFrameQueueProc, nullptr, nullptr), "msg.createParam");
}

} // namespace
