// One-shot frame timers in seconds of UI time. Only frames with timers are in
// the pass's list. The pass keeps its place in both lists with cursor nodes,
// so timer messages may set, kill and destroy anything: what is removed is
// not visited, and what is added goes to the front of a list the pass has
// already gone past, to be advanced first in the next step.

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "base/rtl/error.h"
#include "base/rtl/pool.h"

#include <cmath>
#include <new>

namespace {

struct NodePool {
    NodePool () { PoolInit(&pool); }
    ~NodePool () { PoolDestroy(&pool); }
    ObjectPool pool;
} s_nodes;

// Frames with at least one timer; the most recently set first.
TList<FrameTimerPart> s_timerFrames(&FrameTimerPart::m_link);

void FreeNode (FrameTimerPart * part, FrameTimerNode * node) {
    ASSERT(!node->cursor);
    ASSERT(part->m_count);
    node->~FrameTimerNode();
    PoolFree(&s_nodes.pool, node);
    if (!--part->m_count)
        s_timerFrames.Unlink(part);
}

// Advances the frame's timers; false when a timer message destroyed it.
bool AdvanceFrame (FrameTimerPart * part, float seconds) {
    CFrame *         frame = part->m_frame;
    FrameId          id    = frame->msg.m_id;
    FrameTimerNode   cursor{};
    cursor.cursor = true;

    TList<FrameTimerNode> & timers = part->m_timers;
    timers.LinkHead(&cursor);
    while (FrameTimerNode * node = timers.Next(&cursor)) {
        timers.Link(&cursor, LIST_LINK_AFTER, node);
        if (node->cursor)
            continue;
        node->elapsed += seconds;
        if (node->elapsed < node->period)
            continue;
        FrameMsgTimer record = { node->code, node->elapsed };
        FreeNode(part, node);
        FrameMsgSend(frame, FRAME_MSG_TIMER, &record, nullptr);
        if (!FrameIsValid(id))
            return false;
    }
    return true;
}

} // namespace

void FrameTimerPartInit (CFrame * frame) {
    frame->timer.m_frame = frame;
    frame->timer.m_count = 0;
}

void FrameTimerPartDestroy (CFrame * frame) {
    FrameTimerPart & part = frame->timer;
    while (FrameTimerNode * node = part.m_timers.Head()) {
        if (node->cursor)
            part.m_timers.Unlink(node);
        else
            FreeNode(&part, node);
    }
    ASSERT(!part.m_link.IsLinked());
}

void FrameSetTimer (FrameId frameId, uint32_t code, float seconds) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(seconds >= 0);
    ASSERT(seconds < (float)HUGE_VAL);
    void *           memory = PoolAlloc(&s_nodes.pool, sizeof(FrameTimerNode), "IFrame::CTimer::Node");
    FrameTimerNode * node   = new (memory) FrameTimerNode;
    node->code    = code;
    node->period  = seconds;
    node->elapsed = 0;
    node->cursor  = false;

    FrameTimerPart & part = frame->timer;
    part.m_timers.LinkHead(node);
    ++part.m_count;
    s_timerFrames.LinkHead(&part);
}

void FrameKillTimer (FrameId frameId, uint32_t code) {
    FrameTimerPart & part = FrameGet(frameId)->timer;
    FrameTimerNode * node = part.m_timers.Head();
    while (node) {
        FrameTimerNode * next = part.m_timers.Next(node);
        if (!node->cursor && node->code == code)
            FreeNode(&part, node);
        node = next;
    }
}

unsigned FrameTimerGetCount () {
    unsigned count = 0;
    for (const FrameTimerPart * part = s_timerFrames.Head(); part; part = s_timerFrames.Next(part))
        count += part->m_count;
    return count;
}

void FrameTimerPass (float seconds) {
    FrameTimerPart cursor;
    s_timerFrames.LinkHead(&cursor);
    while (FrameTimerPart * part = s_timerFrames.Next(&cursor)) {
        s_timerFrames.Link(&cursor, LIST_LINK_AFTER, part);
        if (part->m_frame)
            AdvanceFrame(part, seconds);
    }
}
