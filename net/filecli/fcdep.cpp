// The dependency table: which base ids each file needs, as the file servers
// publish it, and the expansion of requested base ids into every file they
// need, in an order where each file follows its dependencies.

#include "net/filecli/fctasklocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

struct LookupFileDepend : THashKeyVal<uint32_t> {
    THashLink link;
    uint32_t  fileId;
    unsigned  depCount;
    unsigned  depFirst;  // into s_dep.depIds

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

struct DepTable {
    THash<LookupFileDepend, THashKeyVal<uint32_t>> entries{ &LookupFileDepend::link };
    TArray<uint32_t>                                depIds{ 1024 };

    ~DepTable () { Clear(); }
    void Clear () {
        while (LookupFileDepend * entry = entries.Head())
            delete entry;
        depIds.SetCount(0, 0);
    }
};

struct DepState {
    CCritSect lock;
    DepTable  table;
};

DepState s_dep;

// A cursor over the table's words.
struct Reader {
    const uint8_t * p;
    unsigned        left;

    uint32_t Next () {
        uint32_t word = FcGet32(p);
        p += 4;
        left -= 4;
        return word;
    }
};

// Calls entry(fileId, baseId, deps, depCount) for every entry.
template <class F> unsigned Walk (const void * data, unsigned bytes, F entry) {
    if (!data || bytes < 4)
        return FCDEP_ERR_SHORT;
    Reader r = { (const uint8_t *) data, bytes };
    if (r.Next())
        return FCDEP_ERR_VERSION;
    while (r.left) {
        if (r.left < 8)
            return FCDEP_ERR_SHORT;
        uint32_t fileId = r.Next();
        uint32_t baseId = r.Next();
        if (!fileId)
            return FCDEP_ERR_FILE_ID;
        if (!baseId)
            return FCDEP_ERR_BASE_ID;
        const uint8_t * deps  = r.p;
        unsigned        count = 0;
        for (;;) {
            if (r.left < 4)
                return FCDEP_ERR_UNTERMINATED;
            if (!r.Next())
                break;
            ++count;
        }
        entry(fileId, baseId, deps, count);
    }
    return FCDEP_OK;
}

LookupFileDepend * FindDepend (uint32_t baseId) {
    return s_dep.table.entries.Find(THashKeyVal<uint32_t>(baseId));
}

} // namespace

unsigned FcDepParse (const void * data, unsigned bytes) {
    DepTable table;
    unsigned code = Walk(data, bytes, [&] (uint32_t fileId, uint32_t baseId, const uint8_t * deps, unsigned count) {
        // Ids with the top bit would name saved slots.
        if ((fileId | baseId) & FILECLI_SAVED_SLOT) {
            LogPrintf(LOG_ERROR, "FcDep: entry %#x:%#x skipped", fileId, baseId);
            return;
        }
        if (table.entries.Find(THashKeyVal<uint32_t>(baseId))) {
            LogPrintf(LOG_ERROR, "FcDep: base id %#x listed twice; the first entry holds", baseId);
            return;
        }
        LookupFileDepend * entry = new LookupFileDepend;
        entry->SetValue(baseId);
        entry->fileId   = fileId;
        entry->depCount = count;
        entry->depFirst = table.depIds.Count();
        for (unsigned i = 0; i < count; ++i)
            table.depIds.Add(FcGet32(deps + 4 * i));
        table.entries.Add(entry);
    });
    if (code)
        return code;

    CLockGuard guard(s_dep.lock);
    s_dep.table.Clear();
    while (LookupFileDepend * entry = table.entries.Head()) {
        table.entries.Remove(entry);
        s_dep.table.entries.Add(entry);
    }
    s_dep.table.depIds.SetCount(table.depIds.Count());
    if (table.depIds.Count())
        memcpy(s_dep.table.depIds.Ptr(), table.depIds.Ptr(), table.depIds.Bytes());
    return FCDEP_OK;
}

unsigned FcDepParsePairs (const void * data, unsigned bytes, TArray<FcPair> * pairs) {
    ASSERT(pairs);
    pairs->SetCount(0);
    return Walk(data, bytes, [&] (uint32_t fileId, uint32_t baseId, const uint8_t *, unsigned) {
        pairs->Add({ fileId, baseId });
    });
}

void FcDepExpand (TArray<FcPair> * pairs, FcDepState * state, bool noDependencies) {
    ASSERT(pairs);
    ASSERT(state);
    // Bit 0 of a stack entry: its dependencies are on the stack already.
    constexpr uintptr_t TAGGED = 1;
    CLockGuard        guard(s_dep.lock);
    TArray<uintptr_t> stack;
    // Entries whose dependencies are being visited: a cycle in the table
    // would otherwise push them for ever.
    std::unordered_set<uint32_t> visiting;
    TArray<FcPair>               out(512);
    for (unsigned i = pairs->Count(); i--;) {
        if (LookupFileDepend * entry = FindDepend((*pairs)[i].baseId))
            stack.Add((uintptr_t) entry | (noDependencies ? TAGGED : 0));
    }
    while (stack.Count()) {
        uintptr_t          top   = stack.Pop();
        LookupFileDepend * entry = (LookupFileDepend *) (top & ~TAGGED);
        uint32_t           baseId = entry->GetValue();
        if (state->emitted.count(baseId))
            continue;
        if (!(top & TAGGED) && entry->depCount) {
            if (!visiting.insert(baseId).second) {
                LogPrintf(LOG_ERROR, "FcDep: %#x:%#x depends on itself", entry->fileId, baseId);
                continue;
            }
            stack.Add(top | TAGGED);
            for (unsigned d = 0; d < entry->depCount; ++d) {
                uint32_t           depId = s_dep.table.depIds[entry->depFirst + d];
                LookupFileDepend * dep   = FindDepend(depId);
                if (!dep) {
                    LogPrintf(LOG_ERROR, "FcDep (%#x, %#x:%#x)", depId, entry->fileId, baseId);
                    continue;
                }
                stack.Add((uintptr_t) dep);
            }
            continue;
        }
        state->emitted.insert(baseId);
        out.Add({ entry->fileId, baseId });
    }
    pairs->SetCount(out.Count());
    if (out.Count())
        memcpy(pairs->Ptr(), out.Ptr(), out.Bytes());
}

void FcDepListAll (TArray<FcPair> * pairs) {
    ASSERT(pairs);
    CLockGuard guard(s_dep.lock);
    for (LookupFileDepend * entry = s_dep.table.entries.Head(); entry; entry = s_dep.table.entries.Next(entry))
        pairs->Add({ entry->fileId, entry->GetValue() });
}

void FcDepClear () {
    CLockGuard guard(s_dep.lock);
    s_dep.table.Clear();
}

unsigned FcDepCount () {
    CLockGuard guard(s_dep.lock);
    unsigned   count = 0;
    for (LookupFileDepend * entry = s_dep.table.entries.Head(); entry; entry = s_dep.table.entries.Next(entry))
        ++count;
    return count;
}
