#include "engine/terrain/trnchain.h"

#include "base/rtl/error.h"

TrnChainNodes::TrnChainNodes () {
    m_chunkBuffer.Add(TrnChainNode{});
}

unsigned TrnChainNodes::Alloc (unsigned values) {
    unsigned nodes = (values + TRN_CHAIN_NODE_VALUES - 1) / TRN_CHAIN_NODE_VALUES, first = 0, last = 0;
    for (unsigned i = 0; i < nodes; ++i) {
        unsigned index;
        if (m_freeHead) {
            index      = m_freeHead;
            m_freeHead = m_chunkBuffer[index].next;
        } else {
            ASSERT(m_chunkBuffer.Count() < (1 << 16) - 1);
            index = m_chunkBuffer.Add(TrnChainNode{});
        }
        m_chunkBuffer[index].next = 0;
        if (last)
            m_chunkBuffer[last].next = (uint16_t) index;
        else
            first = index;
        last = index;
    }
    return first;
}

void TrnChainNodes::Free (unsigned first) {
    while (first) {
        ASSERT(first < m_chunkBuffer.Count());
        unsigned next             = m_chunkBuffer[first].next;
        m_chunkBuffer[first].next = m_freeHead;
        m_freeHead                = (uint16_t) first;
        first                     = next;
    }
}

void TrnChain::SetAllocator (TrnChainNodes * allocator) {
    Clear();
    m_allocator = allocator;
}

void TrnChain::Clear () {
    if (m_first)
        m_allocator->Free(m_first);
    m_first = m_cursorNode = m_count = m_read = 0;
}

void TrnChain::Move (TrnChain * from) {
    ASSERT(from->m_allocator == m_allocator);
    if (from == this)
        return;
    Clear();
    for (unsigned i = 0; i < TRN_CHAIN_INLINE; ++i)
        m_inline[i] = from->m_inline[i];
    m_first      = from->m_first;
    m_cursorNode = from->m_cursorNode;
    m_count      = from->m_count;
    m_read       = from->m_read;
    from->m_first = from->m_cursorNode = from->m_count = from->m_read = 0;
}

void TrnChain::Set (const uint16_t * values, unsigned count) {
    ASSERT(count <= 1024);
    Clear();
    unsigned inlined = count < TRN_CHAIN_INLINE ? count : TRN_CHAIN_INLINE;
    for (unsigned i = 0; i < inlined; ++i)
        m_inline[i] = values[i];
    if (count > TRN_CHAIN_INLINE) {
        m_first = (uint16_t) m_allocator->Alloc(count - TRN_CHAIN_INLINE);
        unsigned node = m_first;
        for (unsigned i = TRN_CHAIN_INLINE; i < count; ++i) {
            unsigned slot = (i - TRN_CHAIN_INLINE) % TRN_CHAIN_NODE_VALUES;
            if (slot == 0 && i > TRN_CHAIN_INLINE)
                node = m_allocator->m_chunkBuffer[node].next;
            m_allocator->m_chunkBuffer[node].values[slot] = values[i];
        }
    }
    m_count = (uint16_t) count;
    Rewind();
}

unsigned TrnChain::NodeCount () const {
    unsigned nodes = 0;
    for (unsigned n = m_first; n; n = m_allocator->m_chunkBuffer[n].next)
        ++nodes;
    return nodes;
}

void TrnChain::Rewind () {
    m_read       = 0;
    m_cursorNode = m_first;
}

uint16_t TrnChain::Next () {
    ASSERT(m_read < m_count);
    unsigned i = m_read++;
    if (i < TRN_CHAIN_INLINE)
        return m_inline[i];
    unsigned slot = (i - TRN_CHAIN_INLINE) % TRN_CHAIN_NODE_VALUES;
    if (slot == 0 && i > TRN_CHAIN_INLINE)
        m_cursorNode = m_allocator->m_chunkBuffer[m_cursorNode].next;
    return m_allocator->m_chunkBuffer[m_cursorNode].values[slot];
}
