#pragma once
// The lock of every module: the operating system's critical section, kept in
// storage the portable code can embed without the system headers.

struct CritSect {
    alignas(8) unsigned char m_storage[48];
};

void CritSectInit (CritSect * cs);
void CritSectDelete (CritSect * cs);
void CritSectEnter (CritSect * cs);
void CritSectLeave (CritSect * cs);

// A critical section that lives as long as its owner.
class CCritSect {
public:
    CCritSect ()  { CritSectInit(&m_cs); }
    ~CCritSect () { CritSectDelete(&m_cs); }
    CCritSect (const CCritSect &) = delete;
    CCritSect & operator= (const CCritSect &) = delete;
    void Enter () { CritSectEnter(&m_cs); }
    void Leave () { CritSectLeave(&m_cs); }
private:
    CritSect m_cs;
};

// Holds a lock for the enclosing scope.
class CLockGuard {
public:
    explicit CLockGuard (CCritSect & lock) : m_lock(lock) { m_lock.Enter(); }
    ~CLockGuard () { m_lock.Leave(); }
    CLockGuard (const CLockGuard &) = delete;
    CLockGuard & operator= (const CLockGuard &) = delete;
private:
    CCritSect & m_lock;
};
