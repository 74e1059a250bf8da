// Material shader constants: one small id per constant name for the whole
// program, so that game code can store a value under the id and the back end
// can find it by the name a compiled shader gives. Entries live for the
// program.

#include "engine/gr/grmatlocal.h"
#include "base/rtl/log.h"

namespace {

class ConstKey {
public:
    explicit ConstKey (const char name[]) : m_name(name) {}
    uint32_t GetHash () const { return StrHashA(m_name); }
    bool     operator== (const ConstKey & key) const { return !StrCmpA(m_name, key.m_name); }

protected:
    const char * m_name;
};

struct ConstEntry : ConstKey {
    ConstEntry (const char name[], unsigned id, unsigned registerCount)
    : ConstKey(StrDupA(name)), m_id(id), m_registerCount(registerCount) {}
    ~ConstEntry () { MemFree((void *) m_name); }

    const char * Name () const { return m_name; }

    unsigned  m_id;
    unsigned  m_registerCount;
    THashLink m_hashLink;
};

struct Registry {
    THash<ConstEntry, ConstKey> hash { &ConstEntry::m_hashLink };
    unsigned                    nextId = 0;

    ~Registry () {
        while (ConstEntry * entry = hash.Head()) {
            entry->~ConstEntry();
            MemFree(entry);
        }
    }
};

Registry & GetRegistry () {
    static Registry s_registry;
    return s_registry;
}

} // namespace

unsigned GrMatConstRegister (const char name[], unsigned registerCount) {
    ASSERT(name);
    Registry & registry = GetRegistry();
    if (ConstEntry * entry = registry.hash.Find(ConstKey(name))) {
        if (entry->m_registerCount != registerCount) {
            LogPrintf(LOG_ERROR, "Constant %s already specified as %u registers not %u.", name,
                      entry->m_registerCount, registerCount);
            if (registerCount < entry->m_registerCount)
                entry->m_registerCount = registerCount;
        }
        return entry->m_id;
    }
    auto * entry = new (MEM_ALLOC(sizeof(ConstEntry))) ConstEntry(name, registry.nextId++, registerCount);
    registry.hash.Add(entry);
    return entry->m_id;
}

unsigned GrMatConstRegisterSingle (const char name[]) {
    return GrMatConstRegister(name, 1);
}

const char * DdiMatConstGetName (unsigned constantId) {
    const Registry & registry = GetRegistry();
    for (const ConstEntry * entry = registry.hash.Head(); entry; entry = registry.hash.Next(entry)) {
        if (entry->m_id == constantId)
            return entry->Name();
    }
    return "";
}
