#pragma once
// Id tables: small integer ids for objects that other code names by number
// (packets, callbacks, records of a store). Id 0 is reserved and never names
// an object, so it serves as "none" and as the start and end of iterations.
// A new object takes the most recently released id, else the next index.
//
// An IdMgr takes no lock; owners that share one between threads guard it.

#include "base/rtl/array.h"

class IdMgr {
public:
    IdMgr ();

    // The id of the new entry (at least 1).
    unsigned New (void * object);
    // Releases a live id for reuse.
    void     Delete (unsigned id);

    // The object of a live id, null for id 0; other ids assert.
    void *   Get (unsigned id) const;
    // Whether the id is in range and names an object.
    bool     Has (unsigned id) const;
    // Ids lie below this bound (it counts the reserved id 0).
    unsigned Bound () const { return m_refArray.Count(); }

private:
    TArray<void *>   m_refArray;
    TArray<unsigned> m_freeList;
};

inline void * IdMgrGetObject (const IdMgr & mgr, unsigned id) { return mgr.Get(id); }
inline bool   IdMgrHasObject (const IdMgr & mgr, unsigned id) { return mgr.Has(id); }
