#pragma once
// The pool behind SpaceAlloc and SpaceFree.

#include <cstdint>

#include "base/os/oslock.h"
#include "base/rtl/hash.h"
#include "base/rtl/priq.h"

constexpr unsigned SPACE_POOL_MAX_BYTES = 65536;

class CSpacePool {
public:
    CSpacePool ();
    // Every buffer must have come back: one still lent out asserts.
    ~CSpacePool ();
    CSpacePool (const CSpacePool &) = delete;
    CSpacePool & operator= (const CSpacePool &) = delete;

    void * Alloc (unsigned bytes, bool zero);
    void   Free (void * buffer);

    // Buffers the pool knows (lent out or kept), and those kept for reuse.
    unsigned LiveCount ();
    unsigned FreeCount ();

private:
    struct BufferKey {
        void * m_buffer;
        uint32_t GetHash () const { return Hash32Compute(&m_buffer, sizeof(m_buffer)); }
        bool operator== (const BufferKey & key) const { return m_buffer == key.m_buffer; }
    };
    struct BufferRec : BufferKey {
        TPriQLink m_priority;
        uint32_t  m_bytes;
        THashLink m_link;

        void * Ptr () const { return m_buffer; }
        void   Grow (unsigned bytes);
    };

    static bool Larger (const BufferRec & a, const BufferRec & b) { return PriQBeforeLargest(a.m_bytes, b.m_bytes); }

    TPriQ<BufferRec>            m_free;
    THash<BufferRec, BufferKey> m_live;
    CCritSect                   m_lock;
};
