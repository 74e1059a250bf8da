// The animation data cache: one entry per model file, shared by the views of
// that file, kept a minute after its last view let it go.

#include "client/present/avanim.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "base/rtl/time.h"
#include "client/present/avseq.h"

namespace {

constexpr unsigned AV_ANIM_SLOTS        = AV_ANIMS * AV_STANCES;
constexpr unsigned AV_ANIM_PURGE_MS     = 15000;
constexpr unsigned AV_ANIM_KEEP_MS      = 60000;
constexpr unsigned AV_ANIM_RUNS_MAX     = AV_ANIM_SLOT_NONE - 1;
constexpr uint32_t AV_ANIM_IDLE_SET[]   = { 0x3036F616, 0x313AC9D1, 0x358F8A7B, 0x48A1B171, 0x5E4178FF, 0xBEC590C6 };

struct AvAnimCache {
    THash<AvAnimData, THashKeyStrI> hash { &AvAnimData::m_hashLink };
    TList<AvAnimData>               unused { &AvAnimData::m_unusedLink };  // oldest release first
    unsigned                        lastPurgeMs = 0;
    FAvAnimClock                    clock       = TimeGetMs;
};

AvAnimCache & Cache () {
    static AvAnimCache s_cache;
    return s_cache;
}

// Unsigned differences keep the ages right across the clock's wrap.
void AvAnimPurgeCheck () {
    AvAnimCache &  cache = Cache();
    const unsigned now   = cache.clock();
    if (!cache.unused.Head() || now - cache.lastPurgeMs < AV_ANIM_PURGE_MS)
        return;
    cache.lastPurgeMs = now;
    for (AvAnimData * entry = cache.unused.Head(); entry;) {
        AvAnimData * next = cache.unused.Next(entry);
        if (now - entry->m_releaseMs > AV_ANIM_KEEP_MS)
            delete entry;
        entry = next;
    }
}

bool AvAnimIsIdle (uint32_t id) {
    return (id - 0x30000000u) % 23 == 4 && std::find(std::begin(AV_ANIM_IDLE_SET), std::end(AV_ANIM_IDLE_SET), id) !=
                                               std::end(AV_ANIM_IDLE_SET);
}

AvAnimData * AvAnimBuild (HModel model, const wchar_t fileName[], bool idles) {
    auto *           entry = new AvAnimData(fileName);
    TArray<uint32_t> ids;
    ModelListSequences(model, &ids);
    ModelGetAttachKeys(model, &entry->m_attachKeys);
    std::sort(entry->m_attachKeys.begin(), entry->m_attachKeys.end());
    for (unsigned index = 0; index < ids.Count(); ++index) {
        AvAnimSeq * last = entry->m_dataArray.Count() ? entry->m_dataArray.Top() : nullptr;
        if (last && last->id == ids[index]) {
            ++last->count;
            continue;
        }
        // Model files are downloaded: a slot keeps a run index in 16 bits.
        if (entry->m_dataArray.Count() == AV_ANIM_RUNS_MAX) {
            LogPrintf(LOG_ERROR, "Animation data of %S: sequences beyond %u ids left out", fileName, AV_ANIM_RUNS_MAX);
            break;
        }
        entry->m_dataArray.Add({ ids[index], index, 1 });
        if (idles && AvAnimIsIdle(ids[index]))
            entry->m_idles.Add(ids[index]);
    }
    entry->m_lookup.SetCount(AV_ANIM_SLOTS);
    entry->m_lookup.ZeroRange(0, AV_ANIM_SLOTS);
    return entry;
}

const AvAnimSeq * AvAnimFind (const AvAnimData * entry, uint32_t id) {
    const AvAnimSeq * end = entry->m_dataArray.end();
    const AvAnimSeq * run = std::lower_bound(entry->m_dataArray.begin(), end, id,
                                             [] (const AvAnimSeq & seq, uint32_t key) { return seq.id < key; });
    return run != end && run->id == id ? run : nullptr;
}

// The run of the first stance of the preference list (count of them, then
// with more than one every other stance ascending) that the model has.
const AvAnimSeq * AvAnimTryStances (const AvAnimData * entry, unsigned stance, uint32_t group, unsigned count) {
    bool tried[AV_STANCES] = {};
    for (unsigned i = 0; i < count; ++i) {
        const unsigned s = g_avStanceRows[stance].prefs[i];
        tried[s]         = true;
        if (const AvAnimSeq * run = AvAnimFind(entry, AvSeqLetterVariant(group, g_avStanceRows[s].letter)))
            return run;
    }
    for (unsigned s = 0; count > 1 && s < AV_STANCES; ++s) {
        if (tried[s])
            continue;
        if (const AvAnimSeq * run = AvAnimFind(entry, AvSeqLetterVariant(group, g_avStanceRows[s].letter)))
            return run;
    }
    return nullptr;
}

uint16_t AvAnimResolve (const AvAnimData * entry, unsigned stance, unsigned animation) {
    const AvAnimRow & row = g_avAnimRows[animation];
    for (int64_t group : row.groups) {
        // Only real name ids: none and the caller's own sequences are negative.
        if (group < 0)
            continue;
        // The group itself, then its fallbacks in their order.
        for (unsigned fallback = 0; fallback <= SEQ_FALLBACKS; ++fallback) {
            const uint32_t candidate = AvSeqGetFallback((uint32_t) group, fallback);
            if (candidate == AV_SEQ_NONE)
                continue;
            const unsigned count = fallback == 0 && (row.lookup & 1) ? 1 : AV_STANCE_PREFS;
            if (const AvAnimSeq * run = AvAnimTryStances(entry, stance, candidate, count))
                return (uint16_t) (run - entry->m_dataArray.begin() + 1);
        }
    }
    return AV_ANIM_SLOT_NONE;
}

} // namespace

void AvCharAnimCacheInit (FAvAnimClock clock) {
    AvAnimCache & cache = Cache();
    cache.clock         = clock ? clock : TimeGetMs;
    cache.lastPurgeMs   = cache.clock();
}

AvAnimData * AvCharAnimGet (HModel model, bool idles) {
    AvAnimPurgeCheck();
    wchar_t fileName[260];
    ModelGetFileName(model, 260, fileName);
    AvAnimCache & cache = Cache();
    AvAnimData *  entry = cache.hash.Find(THashKeyStrI(fileName));
    if (entry) {
        entry->m_unusedLink.Unlink();
    } else {
        entry = AvAnimBuild(model, fileName, idles);
        cache.hash.Add(entry);
        entry->m_refs = 1;
    }
    ++entry->m_refs;
    return entry;
}

void AvCharAnimRelease (AvAnimData * entry) {
    AvAnimPurgeCheck();
    if (!entry->m_refs)
        ErrorAssert("prevCount", __FILE__, __LINE__);
    if (--entry->m_refs == 1) {
        entry->m_releaseMs = Cache().clock();
        Cache().unused.LinkTail(entry);
    } else if (!entry->m_refs) {
        delete entry;
    }
}

void AvCharAnimDestroyAll () {
    TList<AvAnimData> & unused = Cache().unused;
    while (AvAnimData * entry = unused.Head()) {
        if (entry->m_refs != 1)
            ErrorAssert("ptr->GetRefCount() == 1", __FILE__, __LINE__);
        delete entry;
    }
}

unsigned AvCharAnimCount () {
    unsigned count = 0;
    for (AvAnimData * entry = Cache().hash.Head(); entry; entry = Cache().hash.Next(entry))
        ++count;
    return count;
}

bool AnimLookup (AvAnimData * entry, unsigned stance, unsigned animation, uint32_t * seqId, int * seqIndex) {
    ASSERT(stance < AV_STANCES && animation < AV_ANIMS);
    uint16_t & slot = entry->m_lookup[stance + animation * AV_STANCES];
    if (!slot)
        slot = AvAnimResolve(entry, stance, animation);
    if (slot == AV_ANIM_SLOT_NONE) {
        *seqId    = AV_SEQ_NONE;
        *seqIndex = 0;
        return false;
    }
    const AvAnimSeq & run = entry->m_dataArray[slot - 1u];
    *seqId                = run.id;
    *seqIndex             = (int) (run.first + (run.count >= 2 ? RandomNext() % run.count : 0));
    return true;
}

bool AnimHasAttachKey (const AvAnimData * entry, uint32_t key) {
    return std::binary_search(entry->m_attachKeys.begin(), entry->m_attachKeys.end(), key);
}

bool AnimHasGroup (const AvAnimData * entry, unsigned stance, uint32_t group, int * index) {
    ASSERT(stance < AV_STANCES);
    const uint8_t * prefs     = g_avStanceRows[stance].prefs;
    const unsigned  tries[]   = { prefs[0], prefs[1], prefs[2], 0 };
    for (unsigned s : tries) {
        if (const AvAnimSeq * run = AvAnimFind(entry, AvSeqLetterVariant(group, g_avStanceRows[s].letter))) {
            *index = (int) run->first;
            return true;
        }
    }
    return false;
}

uint32_t AnimRandomIdle (const AvAnimData * entry) {
    const unsigned count = entry->m_idles.Count();
    return count ? entry->m_idles[RandomNext() % count] : AV_SEQ_NONE;
}
