// Handler lists. A dispatch walks its list with a cursor node linked in
// front of the next handler, so handlers may register and unregister any
// handler, themselves included, while it runs.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

constexpr unsigned MARKER_HANDLER = 0;
constexpr unsigned MARKER_CURSOR  = 1;

} // namespace

CEvtDispatcher::CEvtDispatcher () {
    for (TList<EvtHandlerNode> & list : m_handler)
        list.SetLink(&EvtHandlerNode::link);
}

CEvtDispatcher::~CEvtDispatcher () {
    for (TList<EvtHandlerNode> & list : m_handler) {
        while (EvtHandlerNode * node = list.Head()) {
            ASSERT(node->marker == MARKER_HANDLER);
            node->~EvtHandlerNode();
            MemFree(node);
        }
    }
}

void CEvtDispatcher::Register (unsigned id, FEventHandler proc, int priority) {
    ASSERT(id < arrsize(m_handler));
    TList<EvtHandlerNode> & list = m_handler[id];
    EvtHandlerNode * node = new (MEM_ALLOC(sizeof(EvtHandlerNode))) EvtHandlerNode;
    node->marker   = MARKER_HANDLER;
    node->proc     = proc;
    node->priority = priority;

    EvtHandlerNode * before = list.Head();
    while (before && (before->marker != MARKER_HANDLER || before->priority >= priority))
        before = list.Next(before);
    if (before)
        list.Link(node, LIST_LINK_BEFORE, before);
    else
        list.LinkTail(node);
}

void CEvtDispatcher::Unregister (unsigned id, FEventHandler proc) {
    ASSERT(id < arrsize(m_handler));
    TList<EvtHandlerNode> & list = m_handler[id];
    for (EvtHandlerNode * node = list.Head(); node; node = list.Next(node)) {
        if (node->marker == MARKER_HANDLER && node->proc == proc) {
            node->~EvtHandlerNode();
            MemFree(node);
            return;
        }
    }
}

void CEvtDispatcher::Dispatch (unsigned flags, unsigned id, unsigned bytes, const void * data, void * extra) {
    unsigned stop = 0;
    EventRecord record = { flags, id, bytes, &stop, extra };
    ASSERT(id < arrsize(m_handler));
    TList<EvtHandlerNode> & list = m_handler[id];

    EvtHandlerNode cursor;
    cursor.marker = MARKER_CURSOR;
    list.LinkHead(&cursor);
    const EvtHandlerNode * existingNode = &cursor;
    while (EvtHandlerNode * node = list.Next(&cursor)) {
        ASSERT(node != existingNode);
        list.Link(&cursor, LIST_LINK_AFTER, node);
        // Another dispatch of this id is running further down the list: a
        // nested dispatch reaches only the handlers in front of it.
        if (node->marker != MARKER_HANDLER)
            break;
        node->proc(&record, data);
        if (stop)
            break;
    }
    cursor.link.Unlink();
}
