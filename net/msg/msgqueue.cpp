// Send queues: a connection that packs a message moves to the tail of its
// queue's list, and one flush sends every listed connection's buffer. The
// network client flushes its queue every few milliseconds, so that many small
// messages leave in few TCP segments.

#include "net/msg/msglocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"

#include <limits>
#include <new>

struct MsgQueue {
    TList<MsgConn> list{ &MsgConn::queueLink };
    unsigned       lastFlush;
    unsigned       interval;
};

MsgQueue * MsgQueueCreate (unsigned intervalMs) {
    MsgQueue * msgQ  = new (MEM_ALLOC(sizeof(MsgQueue))) MsgQueue;
    msgQ->interval  = intervalMs;
    msgQ->lastFlush = TimeGetMs() - intervalMs - 1;
    return msgQ;
}

void MsgQueueDestroy (MsgQueue * msgQ) {
    ASSERT(msgQ);
    msgQ->list.UnlinkAll();
    msgQ->~MsgQueue();
    MemFree(msgQ);
}

void MsgQueueFlush (MsgQueue * msgQ) {
    ASSERT(msgQ);
    if (!msgQ->list.Head())
        return;
    msgQ->lastFlush = TimeGetMs();
    while (MsgConn * mc = msgQ->list.Head()) {
        MsgConnFlush(mc);
        msgQ->list.Unlink(mc);
    }
}

float MsgQueueGetTimeToFlush (MsgQueue * msgQ) {
    ASSERT(msgQ);
    if (!msgQ->list.Head())
        return std::numeric_limits<float>::infinity();
    int ms = (int) (msgQ->lastFlush + msgQ->interval - TimeGetMs());
    return (float) ms * 0.001f;
}

void MsgQueueSetInterval (MsgQueue * msgQ, unsigned intervalMs) {
    ASSERT(msgQ);
    msgQ->interval = intervalMs;
}

void MsgConnSetQueue (MsgConn * mc, MsgQueue * queue) {
    ASSERT(mc);
    if (mc->queue != queue)
        mc->queueLink.Unlink();
    mc->queue = queue;
}

void MsgConnQueueLink (MsgConn * mc) {
    if (mc->queue)
        mc->queue->list.LinkTail(mc);
}

void MsgQueueUnlink (MsgConn * mc) {
    mc->queueLink.Unlink();
}
