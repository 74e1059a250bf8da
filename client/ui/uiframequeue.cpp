// The registry lists the queues by the complement of their priority, so an
// ascending walk meets the highest priority first; among equal keys the
// newest queue comes first. Picking the next panel stops at the first
// priority level that has a waiting panel, and within a queue takes the
// first waiting child in child order: a panel enqueued again moves to the
// end of its siblings.

#include "client/ui/uiframequeue.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "client/ui/controls/uictlinstance.h"

namespace {

struct UiFrameQueueEntry {
    FrameId  queue;
    uint32_t key;
};

TArray<UiFrameQueueEntry> s_queues;
FrameId                   s_activePanel;
uint32_t                  s_lastOrder;

uint32_t FrameQueueOrder (FrameId panel) {
    return (uint32_t) FrameGetUserData(panel);
}

bool FrameQueueIsQueued (FrameId panel) {
    return FrameQueueOrder(panel) != UI_FRAME_QUEUE_NOT_QUEUED;
}

uint32_t FrameQueueNextOrder () {
    s_lastOrder = UiFrameQueueOrderAfter(s_lastOrder);
    return s_lastOrder;
}

void FrameQueueBroadcastShown (bool shown) {
    FrameBroadcastMsg(UI_MSG_FRAME_QUEUE_SHOWN, FrameMsgFromValue(shown), nullptr);
}

FrameId FrameQueueFirstWaiting (FrameId queue) {
    for (FrameId child = FrameGetRelative(queue, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(queue, FRAME_REL_CHILD_NEXT, child))
        if (FrameQueueIsQueued(child))
            return child;
    return 0;
}

void FrameQueueActivate (FrameId panel) {
    s_activePanel = panel;
    FrameShow(panel, true);
    FrameSendMsg(panel, UI_FRAME_QUEUE_PANEL_MSG_SHOWN, nullptr, nullptr);
    FrameQueueBroadcastShown(true);
    if (!FrameIsValid(panel))
        return;
    const FrameId queue = FrameGetParent(panel);
    FrameSizeChanged(queue);
    FrameInvalidateLayout(queue);
}

void FrameQueuePickNext () {
    FrameId  best      = 0;
    uint32_t bestOrder = 0;
    for (unsigned i = 0; i < s_queues.Count(); ++i) {
        if (best && s_queues[i].key != s_queues[i - 1].key)
            break;
        // The panels of a queue on its way out are about to go too.
        if (FrameIsDestroying(s_queues[i].queue))
            continue;
        const FrameId panel = FrameQueueFirstWaiting(s_queues[i].queue);
        if (panel && (!best || FrameQueueOrder(panel) < bestOrder)) {
            best      = panel;
            bestOrder = FrameQueueOrder(panel);
        }
    }
    if (best)
        FrameQueueActivate(best);
}

void FrameQueueLeave (FrameId panel, bool hide) {
    FrameSetUserData(panel, UI_FRAME_QUEUE_NOT_QUEUED);
    FrameSetChildOrder(panel, 1, 0);
    // Only a panel that was on screen is reported hidden: listeners count
    // what is shown.
    if (hide && FrameIsShown(panel)) {
        FrameShow(panel, false);
        FrameQueueBroadcastShown(false);
    }
    if (panel == s_activePanel) {
        s_activePanel = 0;
        FrameQueuePickNext();
    }
}

void FrameQueueRegister (FrameId queue, uint32_t priority) {
    if (!s_queues.Count())
        s_lastOrder = 0;
    const UiFrameQueueEntry entry = { queue, ~priority };
    unsigned                index = 0;
    while (index < s_queues.Count() && s_queues[index].key < entry.key)
        ++index;
    s_queues.Insert(index, entry);
}

void FrameQueueUnregister (FrameId queue) {
    unsigned index = 0;
    while (index < s_queues.Count() && s_queues[index].queue != queue)
        ++index;
    UI_ASSERT_NAMED(index < s_queues.Count(), "ptr != term");
    s_queues.DeleteOrdered(index);
}

FrameId FrameQueueEnqueueMsg (FrameId queue, const UiPlacementAddMsg & add) {
    const FrameId panel = UiPlacementContainerAdd(queue, add.styles, add.childCode, add.proc, add.createParam);
    if (!panel)
        return 0;
    FrameShow(panel, false);
    if (!FrameQueueIsQueued(panel))
        return panel;
    FrameSetUserData(panel, FrameQueueNextOrder());
    if (s_activePanel && FrameGetParent(s_activePanel) == queue)
        FrameSendMsg(s_activePanel, UI_FRAME_QUEUE_PANEL_MSG_SIBLING_ADDED, nullptr, nullptr);
    else if (!s_activePanel)
        FrameQueueActivate(panel);
    return panel;
}

void FrameQueueWithdraw (FrameId queue, FrameChildCode childCode) {
    const FrameId panel = FrameGetChild(queue, childCode);
    if (!panel)
        return;
    if (!FrameIsShown(panel)) {
        FrameDestroy(panel);
        return;
    }
    if (!FrameQueueIsQueued(panel))
        return;
    uint32_t hide = 1;
    FrameSendMsg(panel, UI_FRAME_QUEUE_PANEL_MSG_WITHDRAW, nullptr, &hide);
    if (FrameIsValid(panel))
        FrameQueueLeave(panel, hide != 0);
}

bool FrameQueueHasOtherPanel (FrameId queue, FrameId panel) {
    for (FrameId child = FrameGetRelative(queue, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(queue, FRAME_REL_CHILD_NEXT, child))
        if (child != panel)
            return true;
    return false;
}

bool FrameQueueIsLaterSiblingQueued (FrameId queue, FrameId panel) {
    for (FrameId child = FrameGetRelative(queue, FRAME_REL_CHILD_NEXT, panel); child;
         child = FrameGetRelative(queue, FRAME_REL_CHILD_NEXT, child))
        if (FrameQueueIsQueued(child))
            return true;
    return false;
}

void FrameQueueOnNotify (const FrameMsgHdr & hdr, const FrameNotifyMsg & note) {
    const FrameId panel = note.childId;
    switch (note.notifyId) {
        case FRAME_NOTIFY_DESTROYED:
            FrameQueueLeave(panel, true);
            if ((hdr.styles & UI_FRAME_QUEUE_STYLE_ONE_SHOT) && !FrameIsDestroying(hdr.frameId)
                && !FrameQueueHasOtherPanel(hdr.frameId, panel))
                FrameDestroy(hdr.frameId);
            break;
        case UI_FRAME_QUEUE_NOTIFY_DONE:
            FrameQueueLeave(panel, true);
            break;
        case UI_FRAME_QUEUE_NOTIFY_DONE_KEEP_VISIBLE:
            FrameQueueLeave(panel, false);
            break;
        case UI_FRAME_QUEUE_NOTIFY_HIDE:
            FrameShow(panel, false);
            FrameQueueBroadcastShown(false);
            break;
        case UI_FRAME_QUEUE_NOTIFY_ENQUEUE_AGAIN:
            if (panel != s_activePanel && !FrameQueueIsQueued(panel)) {
                FrameSetUserData(panel, FrameQueueNextOrder());
                FrameSetChildOrder(panel, 1, 0);
            }
            if (!s_activePanel)
                FrameQueuePickNext();
            break;
        case UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE: {
            uint32_t * answer = (uint32_t *) note.param;
            UI_ASSERT_NAMED(answer, "isActive");
            *answer = panel == s_activePanel;
            break;
        }
        case UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED: {
            uint32_t * answer = (uint32_t *) note.param;
            UI_ASSERT_NAMED(answer, "isSiblingEnqueued");
            *answer = FrameQueueIsLaterSiblingQueued(hdr.frameId, panel);
            break;
        }
    }
}

} // namespace

int UiFrameQueueProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiPlacementContainerProc;
            break;

        case FRAME_MSG_CREATE: {
            const uint32_t * priority = *(const uint32_t * const *) msg;
            UI_ASSERT_NAMED(priority, "msg.createParam");
            FrameQueueRegister(hdr.frameId, *priority);
            break;
        }

        case FRAME_MSG_DESTROY:
            FrameQueueUnregister(hdr.frameId);
            break;

        case FRAME_MSG_CHILD_NOTIFY:
            FrameQueueOnNotify(hdr, *(const FrameNotifyMsg *) msg);
            break;

        case UI_FRAME_QUEUE_MSG_DESTROY_ALL:
            FrameDestroyChildren(hdr.frameId);
            return 1;

        case UI_FRAME_QUEUE_MSG_WITHDRAW:
            FrameQueueWithdraw(hdr.frameId, (FrameChildCode) FrameMsgValue(msg));
            return 1;

        case UI_FRAME_QUEUE_MSG_ENQUEUE: {
            const FrameId panel = FrameQueueEnqueueMsg(hdr.frameId, *(const UiPlacementAddMsg *) msg);
            if (reply)
                *(FrameId *) reply = panel;
            return 1;
        }

        case UI_FRAME_QUEUE_MSG_GET_PANEL: {
            FrameId * answer = (FrameId *) reply;
            UI_ASSERT_NAMED(answer, "childFrame");
            *answer = FrameGetChild(hdr.frameId, (FrameChildCode) FrameMsgValue(msg));
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId UiFrameQueueEnqueue (FrameId queue, uint32_t styles, FrameChildCode childCode, FrameProc proc,
                             void * createParam) {
    const UiPlacementAddMsg add   = { styles, childCode, proc, createParam };
    FrameId                 panel = 0;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_ENQUEUE, (void *) &add, &panel);
    return panel;
}

uint32_t UiFrameQueueOrderAfter (uint32_t order) {
    return order + 1 == UI_FRAME_QUEUE_NOT_QUEUED ? 0 : order + 1;
}

void UiFrameQueueReset () {
    s_queues.SetCount(0);
    s_activePanel = 0;
    s_lastOrder   = 0;
}
