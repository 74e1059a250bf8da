// Broadcast subscriptions. A delivery moves the id's whole list aside and
// puts each node back at the end just before its frame runs. Removing a node
// unlinks it from whichever list holds it, so frames destroyed or
// unsubscribed before their turn are skipped, frames subscribed meanwhile
// wait for the next broadcast, and a nested broadcast of the same id reaches
// only the nodes already put back. The order survives every broadcast.

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

// An id's subscriptions; made on first subscription, kept until exit.
struct BcastEntry : THashKeyVal<unsigned> {
    explicit BcastEntry (unsigned msgId) : THashKeyVal<unsigned>(msgId), nodes(&FrameBcastNode::idLink) {}

    THashLink             link;
    TList<FrameBcastNode> nodes;
};

struct BcastRegistry {
    BcastRegistry () : table(&BcastEntry::link) {}
    ~BcastRegistry () {
        while (BcastEntry * entry = table.Head()) {
            entry->~BcastEntry();
            MemFree(entry);
        }
    }

    THash<BcastEntry, THashKeyVal<unsigned>> table;
};

// Built on first use, so no heap work runs during static initialisation.
BcastRegistry & Registry () {
    static BcastRegistry s_registry;
    return s_registry;
}

void FreeNode (FrameBcastNode * node) {
    node->~FrameBcastNode();
    MemFree(node);
}

} // namespace

void FrameRegisterMsg (FrameId frameId, unsigned msgId) {
    CFrame * frame = FrameGet(frameId);
    TList<FrameBcastNode> & regs = frame->msg.m_regs;
    for (FrameBcastNode * node = regs.Head(); node; node = regs.Next(node)) {
        if (node->msgId == msgId)
            return;
    }

    auto &       table = Registry().table;
    BcastEntry * entry = table.Find(THashKeyVal<unsigned>(msgId));
    if (!entry) {
        entry = new (MEM_ALLOC(sizeof(BcastEntry))) BcastEntry(msgId);
        table.Add(entry);
    }
    FrameBcastNode * node = new (MEM_ALLOC(sizeof(FrameBcastNode))) FrameBcastNode;
    node->frame = frame;
    node->msgId = msgId;
    entry->nodes.LinkTail(node);
    regs.LinkTail(node);
}

void FrameUnregisterMsg (FrameId frameId, unsigned msgId) {
    TList<FrameBcastNode> & regs = FrameGet(frameId)->msg.m_regs;
    for (FrameBcastNode * node = regs.Head(); node; node = regs.Next(node)) {
        if (node->msgId == msgId) {
            FreeNode(node);
            return;
        }
    }
}

void FrameBcastDropAll (CFrame * frame) {
    while (FrameBcastNode * node = frame->msg.m_regs.Head())
        FreeNode(node);
}

void FrameBcastDeliver (unsigned msgId, void * msg, void * reply) {
    BcastEntry * entry = Registry().table.Find(THashKeyVal<unsigned>(msgId));
    if (!entry)
        return;
    TList<FrameBcastNode> waiting(&FrameBcastNode::idLink);
    waiting.Splice(&entry->nodes, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    while (FrameBcastNode * node = waiting.Head()) {
        entry->nodes.LinkTail(node);
        FrameMsgSend(node->frame, msgId, msg, reply);
    }
}

void FrameBroadcastMsg (unsigned msgId, void * msg, void * reply) {
    ASSERT(msgId >= FRAME_MSG_EX);
    FrameBcastDeliver(msgId, msg, reply);
}

void FrameBroadcastSystemMsg (unsigned msgId, void * msg, void * reply) {
    FrameBcastDeliver(msgId, msg, reply);
}
