#include "base/os/oslock.h"
#include "base/rtl/error.h"

#include <windows.h>

STATIC_ASSERT(sizeof(CRITICAL_SECTION) <= sizeof(CritSect::m_storage));

void CritSectInit (CritSect * cs) {
    InitializeCriticalSection((CRITICAL_SECTION *) cs->m_storage);
}

void CritSectDelete (CritSect * cs) {
    DeleteCriticalSection((CRITICAL_SECTION *) cs->m_storage);
}

void CritSectEnter (CritSect * cs) {
    EnterCriticalSection((CRITICAL_SECTION *) cs->m_storage);
}

void CritSectLeave (CritSect * cs) {
    LeaveCriticalSection((CRITICAL_SECTION *) cs->m_storage);
}
