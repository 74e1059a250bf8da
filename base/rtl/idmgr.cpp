#include "base/rtl/idmgr.h"

IdMgr::IdMgr () : m_refArray(64), m_freeList(64) {
    m_refArray.Add(nullptr);
}

unsigned IdMgr::New (void * object) {
    ASSERT(object);
    if (m_freeList.Count()) {
        unsigned id = m_freeList.Pop();
        ASSERT(!m_refArray[id]);
        m_refArray[id] = object;
        return id;
    }
    return m_refArray.Add(object);
}

void IdMgr::Delete (unsigned id) {
    ASSERT(id);
    ASSERT(Get(id));
    m_refArray[id] = nullptr;
    m_freeList.Add(id);
}

void * IdMgr::Get (unsigned index) const {
    ASSERT(index < m_refArray.Count());
    ASSERT(!index || m_refArray[index]);
    return m_refArray[index];
}

bool IdMgr::Has (unsigned id) const {
    return id && id < m_refArray.Count() && m_refArray[id];
}
