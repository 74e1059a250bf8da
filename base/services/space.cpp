#include "base/services/space.h"
#include "base/services/space_local.h"

#include <new>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

CSpacePool s_pool;

} // namespace

void CSpacePool::BufferRec::Grow (unsigned bytes) {
    void * grown = MemRealloc(m_buffer, bytes, MEM_FLAG_IN_PLACE, __FILE__, __LINE__);
    if (!grown) {
        ASSERT(Ptr() != NULL);
        MemFree(m_buffer);
        grown = MEM_ALLOC(bytes);
    }
    m_buffer = grown;
    m_bytes  = bytes;
}

CSpacePool::CSpacePool ()
: m_free(Larger, &BufferRec::m_priority)
, m_live(&BufferRec::m_link) {
}

CSpacePool::~CSpacePool () {
    while (BufferRec * rec = m_live.Head()) {
        bool spaceReleased = rec->m_priority.IsLinked();
        ASSERT(spaceReleased);
        m_live.Remove(rec);
        MemFree(rec->m_buffer);
        rec->~BufferRec();
        MemFree(rec);
    }
}

void * CSpacePool::Alloc (unsigned bytes, bool zero) {
    ASSERT(bytes > 0);
    void * buffer;
    {
        CLockGuard lock(m_lock);
        BufferRec * rec = m_free.Root();
        if (rec && bytes <= SPACE_POOL_MAX_BYTES) {
            rec->m_priority.Unlink();
            if (rec->m_bytes < bytes) {
                m_live.Remove(rec);
                rec->Grow(bytes);
                m_live.Add(rec);
            }
        } else {
            rec = new (MEM_ALLOC(sizeof(BufferRec))) BufferRec;
            rec->m_buffer = MEM_ALLOC(bytes);
            rec->m_bytes  = bytes;
            m_live.Add(rec);
        }
        buffer = rec->m_buffer;
    }
    if (zero)
        MemZero(buffer, bytes);
    return buffer;
}

void CSpacePool::Free (void * buffer) {
    CLockGuard lock(m_lock);
    BufferRec * space = m_live.Find(BufferKey{buffer});
    ASSERT(space);
    if (space->m_bytes <= SPACE_POOL_MAX_BYTES) {
        m_free.Insert(space);
        return;
    }
    m_live.Remove(space);
    MemFree(space->m_buffer);
    space->~BufferRec();
    MemFree(space);
}

unsigned CSpacePool::LiveCount () {
    CLockGuard lock(m_lock);
    unsigned count = 0;
    for (BufferRec * rec = m_live.Head(); rec; rec = m_live.Next(rec))
        ++count;
    return count;
}

unsigned CSpacePool::FreeCount () {
    CLockGuard lock(m_lock);
    return m_free.Count();
}

void * SpaceAlloc (unsigned bytes, bool zero) {
    return s_pool.Alloc(bytes, zero);
}

void SpaceFree (void * buffer) {
    s_pool.Free(buffer);
}
