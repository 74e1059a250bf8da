// The sequences of an instance: lookups by id with the process-wide
// fallbacks, the children that follow their parent's sequence, deformer
// playbacks and the queries on the skeleton's sequences.

#include "engine/model/mdlseq.h"

#include <algorithm>
#include <memory>

#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "engine/model/mdlintern.h"

namespace {

// A child at this attach point keeps its time when the parent replays.
constexpr uint32_t MODEL_ATTACH_KEEP_TIME_KEY = 0x8EBF;
constexpr uint32_t MODEL_NO_FALLBACK          = 0xFFFFFFFF;
constexpr unsigned MODEL_DEFORMER_HDR_WORDS   = 4;

struct Fallback : THashKeyVal<uint32_t> {
    THashLink link;
    uint32_t  fallbackId;
};

// The entries outlive the table, which unlinks them as it goes.
struct FallbackTable {
    std::unique_ptr<Fallback[]>            entries;
    THash<Fallback, THashKeyVal<uint32_t>> hash{ &Fallback::link };
};

std::unique_ptr<FallbackTable> s_fallback;

// The sequence with exactly that id, or null.
const ModelSeq * FindExact (const ModelSkeleton * skel, uint32_t id) {
    const unsigned at = ModelSeqLowerBound(skel, id);
    return at < skel->m_seqCount && skel->m_seqs[at].id == id ? &skel->m_seqs[at] : nullptr;
}

// One fallback step at most: a missing fallback leads to the first sequence.
const ModelSeq * Lookup (const ModelSkeleton * skel, uint32_t id) {
    if (const ModelSeq * seq = FindExact(skel, id))
        return seq;
    if (s_fallback) {
        const Fallback * entry = s_fallback->hash.Find(THashKeyVal<uint32_t>(id));
        if (entry && entry->fallbackId != MODEL_NO_FALLBACK) {
            if (const ModelSeq * seq = FindExact(skel, entry->fallbackId))
                return seq;
        }
    }
    return &skel->m_seqs[0];
}

// The first sequence carrying the id, or null.
const ModelSeq * FirstWithId (const ModelInstance * inst, uint32_t id) {
    return inst->m_skel->m_seqCount ? FindExact(inst->m_skel, id) : nullptr;
}

uint32_t U32 (const uint8_t * at) {
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

// The deformer set of (id, key), or the next of that id; null for none.
const uint8_t * FindDeformerSet (const ModelSkeleton * skel, uint32_t id, uint32_t key) {
    const ModelRecords & sets = skel->m_deformerSets;
    const uint8_t * const * at = std::lower_bound(sets.records, sets.records + sets.count, std::make_pair(id, key),
                                                  [] (const uint8_t * rec, const std::pair<uint32_t, uint32_t> & k) {
                                                      return std::make_pair(U32(rec + 4), U32(rec + 8)) < k;
                                                  });
    return at != sets.records + sets.count && U32(*at + 4) == id ? *at : nullptr;
}

// Quicksort with a stack of pending ranges: the order within a bone is free.
void SortDeformers (TArray<ModelDeformerPlayback> * playbacks) {
    if (playbacks->Count() < 2)
        return;
    ModelDeformerPlayback *     p = playbacks->Ptr();
    TArray<std::pair<int, int>> pending;
    pending.Add({ 0, (int) playbacks->Count() - 1 });
    while (pending.Count()) {
        const auto [lo, hi] = pending.Pop();
        const uint32_t pivot = p[lo + (hi - lo) / 2].bone;
        int            i = lo, j = hi;
        while (i <= j) {
            while (p[i].bone < pivot)
                ++i;
            while (p[j].bone > pivot)
                --j;
            if (i <= j)
                std::swap(p[i++], p[j--]);
        }
        if (lo < j)
            pending.Add({ lo, j });
        if (i < hi)
            pending.Add({ i, hi });
    }
}

} // namespace

const ModelSkeleton * ModelSeqOwner (const ModelInstance * inst, const ModelSeq * seq) {
    const ModelSkeleton * skel = inst->m_skel;
    if (!seq->bank)
        return skel;
    return skel->m_lineage && seq->bank <= skel->m_lineageNames.count ? skel->m_lineage[seq->bank - 1] : nullptr;
}

unsigned ModelSeqLowerBound (const ModelSkeleton * skel, uint32_t id) {
    const ModelSeq * begin = skel->m_seqs;
    const ModelSeq * at    = std::lower_bound(begin, begin + skel->m_seqCount, id,
                                              [] (const ModelSeq & seq, uint32_t key) { return seq.id < key; });
    return (unsigned) (at - begin);
}

void ModelSeqPlayById (ModelInstance * inst, uint32_t id, uint32_t flags) {
    if (inst->m_skel->m_seqCount)
        ModelSeqPlay(inst, Lookup(inst->m_skel, id), flags);
}

void ModelSeqPlay (ModelInstance * inst, const ModelSeq * seq, uint32_t flags) {
    const bool keep = (flags & MODEL_SEQ_FLAG_KEEP_TIME) && inst->m_seq.m_mainSeq.seq == seq;
    ModelSeqPlay(&inst->m_seq, &inst->m_flags, seq, flags);
    if (!keep)
        ModelSeqPropagate(inst, seq->id);
}

void ModelSeqPropagate (ModelInstance * inst, uint32_t id) {
    if (!inst->m_linkCount)
        return;
    for (const ModelActionPoint & point : inst->m_actionPoints) {
        for (unsigned i = 0; point.children && i < point.children->Count(); ++i) {
            ModelInstance * child = (*point.children)[i];
            if (!(child->m_flags & MODEL_INSTANCE_FLAG_FOLLOW_PARENT) || !child->m_skel->m_seqCount)
                continue;
            uint32_t flags = child->m_seq.m_mainSeq.flags;
            if (point.key == MODEL_ATTACH_KEEP_TIME_KEY || (child->m_flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME))
                flags |= MODEL_SEQ_FLAG_KEEP_TIME;
            ModelSeqPlay(child, Lookup(child->m_skel, id), flags);
        }
    }
}

void ModelSeqPlayDeformers (ModelInstance * inst, const ModelSeq * seq, uint32_t key, float weight, uint32_t flags) {
    if (!inst->m_skel->m_seqCount)
        return;
    weight = weight > 0 ? (weight < 1 ? weight : 1) : 0;
    TArray<ModelDeformerPlayback> & playbacks = inst->m_seq.m_deformerSeqs;
    bool                            found     = false;
    for (ModelDeformerPlayback & playback : playbacks) {
        if (playback.playback.seq != seq)
            continue;
        found                  = true;
        playback.playback.flags = flags;
        if (!(flags & MODEL_SEQ_FLAG_KEEP_TIME))
            playback.playback.time = (ModelTime) seq->start;
    }
    if (found) {
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
        return;
    }
    const ModelSkeleton * owner = ModelSeqOwner(inst, seq);
    const uint8_t *       set   = owner ? FindDeformerSet(owner, seq->id, key) : nullptr;
    if (!set) {
        wchar_t name[32];
        LogPrintfW(LOG_DEBUG, L"model %s has no deformers for sequence 0x%x:%d",
                   ModelLogName(inst->m_skel, name, 32), seq->id, key);
        return;
    }
    const uint32_t * bones = (const uint32_t *) set + MODEL_DEFORMER_HDR_WORDS;
    for (uint32_t i = 0, n = U32(set + 12); i < n; ++i) {
        // Bones are counted from 1; the pose skips any the skeleton lacks.
        const uint32_t bone = U32((const uint8_t *) (bones + i));
        playbacks.Add({ { flags, (ModelTime) seq->start, seq }, bone - 1, weight });
    }
    SortDeformers(&playbacks);
}

void ModelSeqFallbackReset () {
    s_fallback.reset();
}

// ---------------------------------------------------------------------------
// The model interface
// ---------------------------------------------------------------------------

void ModelPlaySequence (HModel model, uint32_t sequenceId, unsigned flags) {
    ModelSeqPlayById(ModelResolve(model, "iModel"), sequenceId, flags);
}

void ModelPlaySequenceIndex (HModel model, unsigned seqIndex, unsigned flags) {
    ModelInstance *       inst = ModelResolve(model, "iModel");
    const ModelSkeleton * skel = inst->m_skel;
    if (!skel->m_seqCount)
        return;
    if (seqIndex >= skel->m_seqCount)
        ErrorAssert("seqIndex < m_skel->m_seqCount", __FILE__, __LINE__);
    ModelSeqPlay(inst, &skel->m_seqs[seqIndex], flags);
}

void ModelBlendSequence (HModel model, unsigned index, float offset, float blendTime, float rampIn, float rampOut,
                         float blendRatio) {
    ModelInstance *       inst = ModelResolve(model, "iModel");
    const ModelSkeleton * skel = inst->m_skel;
    const uint32_t        was  = inst->m_flags & MODEL_INSTANCE_FLAG_BLENDING;
    ModelSeqBlend(&inst->m_seq, &inst->m_flags, skel->m_seqs, skel->m_seqCount, index, offset, blendTime, rampIn,
                  rampOut, blendRatio);
    // The blended sequence becomes the children's main one.
    if (!was && (inst->m_flags & MODEL_INSTANCE_FLAG_BLENDING))
        ModelSeqPropagate(inst, skel->m_seqs[index].id);
}

void ModelPlayDeformerSequence (HModel model, uint32_t sequenceId, float weight, unsigned flags) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (const ModelSeq * seq = FirstWithId(inst, sequenceId)) {
        ModelSeqPlayDeformers(inst, seq, 0, weight, flags);
        return;
    }
    wchar_t name[32];
    LogPrintfW(LOG_DEBUG, L"model %s has no deformers for sequence 0x%x", ModelLogName(inst->m_skel, name, 32),
               sequenceId);
}

void ModelSetSequencePhase (HModel model, uint32_t sequenceId, float fraction) {
    ModelInstance *  inst = ModelResolve(model, "iModel");
    const ModelSeq * seq  = FirstWithId(inst, sequenceId);
    if (!seq)
        return;
    fraction = fraction > 0 ? (fraction < 1 ? fraction : 1) : 0;
    const ModelTime time = (ModelTime) (seq->start + (uint32_t) (fraction * (float) (seq->end - seq->start)));
    for (ModelDeformerPlayback & playback : inst->m_seq.m_deformerSeqs) {
        if (playback.playback.seq == seq)
            playback.playback.time = time;
    }
}

void ModelStopSequence (HModel model, uint32_t sequenceId) {
    ModelInstance *  inst = ModelResolve(model, "iModel");
    const ModelSeq * seq  = FirstWithId(inst, sequenceId);
    if (!seq)
        return;
    TArray<ModelDeformerPlayback> & playbacks = inst->m_seq.m_deformerSeqs;
    for (unsigned i = playbacks.Count(); i--;) {
        if (playbacks[i].playback.seq == seq)
            playbacks.DeleteOrdered(i);
    }
}

void ModelFindSequences (HModel model, uint32_t sequenceId, unsigned * seqCount, unsigned * seqStartIndex) {
    ASSERT(seqCount);
    ASSERT(seqStartIndex);
    const ModelSkeleton * skel = ModelResolve(model, "iModel")->m_skel;
    unsigned              at   = ModelSeqLowerBound(skel, sequenceId);
    *seqStartIndex             = at;
    while (at < skel->m_seqCount && skel->m_seqs[at].id == sequenceId)
        ++at;
    *seqCount = at - *seqStartIndex;
}

void ModelQuerySequence (HModel model, unsigned index, ModelSequenceData * data) {
    ASSERT(data);
    const ModelSkeleton * skel = ModelResolve(model, "iModel")->m_skel;
    if (!skel->m_seqCount) {
        *data = {};
        return;
    }
    if (index >= skel->m_seqCount) {
        wchar_t name[32];
        LogPrintf(LOG_ERROR, "Attempt to query invalid sequence %d on model %S", index,
                   ModelLogName(skel, name, 32));
        index = 0;
    }
    const ModelSeq & seq = skel->m_seqs[index];
    *data = { seq.id, (float) (ModelTime) (seq.end - seq.start) * 0.00001f, seq.value };
}

const ModelSeqEvent * ModelGetSequenceEvents (HModel model, unsigned index, unsigned * count) {
    ASSERT(count);
    const ModelSkeleton * skel = ModelResolve(model, "iModel")->m_skel;
    if (index >= skel->m_seqCount) {
        *count = 0;
        return nullptr;
    }
    *count = skel->m_seqs[index].eventCount;
    return skel->m_seqs[index].events;
}

void ModelListSequences (HModel model, TArray<uint32_t> * sequenceArray) {
    ASSERT(sequenceArray);
    const ModelSkeleton * skel = ModelResolve(model, "iModel")->m_skel;
    sequenceArray->Reserve(skel->m_seqCount);
    for (unsigned i = 0; i < skel->m_seqCount; ++i)
        sequenceArray->Add(skel->m_seqs[i].id);
}

void ModelSetFallbackSequences (unsigned count, const uint32_t pairs[][2]) {
    ASSERT(!s_fallback);
    ASSERT(!count || pairs);
    s_fallback          = std::make_unique<FallbackTable>();
    s_fallback->entries = std::make_unique<Fallback[]>(count);
    for (unsigned i = 0; i < count; ++i) {
        Fallback & entry = s_fallback->entries[i];
        entry.SetValue(pairs[i][0]);
        entry.fallbackId = pairs[i][1];
        s_fallback->hash.Add(&entry);
    }
}
