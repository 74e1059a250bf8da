#include "base/rtl/priq.h"

void TPriQLink::Unlink () {
    if (m_queue)
        m_queue->RemoveAt(m_index);
}

void CPriQ::SetLinkOffset (unsigned linkOffset) {
    ASSERT(m_linkOffset == LINK_OFFSET_UNINIT);
    m_linkOffset = linkOffset;
}

void CPriQ::Store (void * node, unsigned index) {
    m_heap[index] = node;
    TPriQLink * link = GetLink(node);
    link->m_queue = this;
    link->m_index = index;
}

void CPriQ::SiftUp (void * node, unsigned index) {
    while (index) {
        unsigned parentIndex = (index - 1) / 2;
        void *   parent      = m_heap[parentIndex];
        if (!Before(node, parent))
            break;
        Store(parent, index);
        index = parentIndex;
    }
    Store(node, index);
}

void CPriQ::SiftDown (void * node, unsigned index) {
    unsigned count = m_heap.Count();
    for (;;) {
        unsigned childIndex = 2 * index + 1;
        if (childIndex >= count)
            break;
        if (childIndex + 1 < count && Before(m_heap[childIndex + 1], m_heap[childIndex]))
            ++childIndex;
        void * child = m_heap[childIndex];
        if (Before(node, child))
            break;
        Store(child, index);
        index = childIndex;
    }
    Store(node, index);
}

void CPriQ::Insert (void * node) {
    ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
    TPriQLink * priority = GetLink(node);
    ASSERT(!priority->IsLinked());
    unsigned index = m_heap.Add(node);
    SiftUp(node, index);
}

void CPriQ::RemoveAt (unsigned index) {
    TPriQLink * link = GetLink(m_heap[index]);
    link->m_queue = nullptr;
    link->m_index = 0;

    void * last = m_heap.Pop();
    if (index == m_heap.Count())
        return;
    if (index && Before(last, m_heap[(index - 1) / 2]))
        SiftUp(last, index);
    else
        SiftDown(last, index);
}

void CPriQ::Clear () {
    for (unsigned index = m_heap.Count(); index; --index) {
        TPriQLink * link = GetLink(m_heap[index - 1]);
        link->m_queue = nullptr;
        link->m_index = 0;
    }
    m_heap.Destroy();
}
