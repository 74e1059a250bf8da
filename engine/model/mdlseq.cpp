// Main and second playbacks, their blends, the loop seam and deformers.

#include "engine/model/mdlseq.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "engine/model/mdlintern.h"

namespace {

// Half the range keeps sums of two durations inside 32 bits.
ModelTime SecondsToTicks (float seconds) {
    return ModelSecondsToTicks(seconds, INT32_MAX / 2);
}

// Blends the start of a loop into its end and back, so that the seam does not jump.
float SmoothSeam (ModelSeqState * state) {
    const ModelSeqPlayback & main = state->m_mainSeq;
    const ModelSeq &         seq  = *main.seq;
    const int64_t            start = (ModelTime) seq.start;
    const int64_t            end   = (ModelTime) seq.end;
    if ((main.flags & (MODEL_SEQ_FLAG_NO_BLEND | MODEL_SEQ_FLAG_ONCE)) || seq.loopOffset
        || end - start <= 2 * MODEL_SEQ_SEAM_TICKS)
        return 0;
    const int64_t fromStart = main.time - start;
    const int64_t toEnd     = end - main.time;
    if (fromStart >= 0 && fromStart < MODEL_SEQ_SEAM_TICKS) {
        state->m_secondSeq  = { main.flags, (ModelTime) end, main.seq };
        state->m_blendRatio = 0;
        return 0.5f - (float) fromStart / (2 * MODEL_SEQ_SEAM_TICKS);
    }
    if (toEnd >= 0 && toEnd < MODEL_SEQ_SEAM_TICKS) {
        state->m_secondSeq  = { main.flags, (ModelTime) start, main.seq };
        state->m_blendRatio = 0;
        return 0.5f - (float) toEnd / (2 * MODEL_SEQ_SEAM_TICKS);
    }
    return 0;
}

// Runs the blend one step; false once it has run out.
bool StepBlend (ModelSeqState * state, uint32_t * instFlags, ModelTime ticks, ModelSeqEventSink * sink,
                float * weight) {
    state->m_blendElapsed = (int32_t) std::min<int64_t>((int64_t) state->m_blendElapsed + ticks, INT32_MAX);
    if (state->m_blendElapsed <= 0 || state->m_blendElapsed >= state->m_blendTime)
        return false;
    *weight = ModelBlendEnvelope(*state) * state->m_blendRatio;
    if (ModelSeqAdvance(&state->m_secondSeq, ticks, sink))
        *instFlags |= MODEL_INSTANCE_FLAG_DIRTY;
    return true;
}

} // namespace

float ModelBlendEnvelope (const ModelSeqState & state) {
    const int32_t e = state.m_blendElapsed;
    const int32_t t = state.m_blendTime;
    const int32_t in  = state.m_rampInTime;
    const int32_t out = state.m_rampOutTime;
    if (e < in)
        return 1 - (float) (in - e) / (float) in;
    if ((int64_t) e > (int64_t) t - out)
        return out > 0 ? 1 - (float) ((int64_t) e + out - t) / (float) out : 0;
    return 1;
}

void ModelSeqPlay (ModelSeqState * state, uint32_t * instFlags, const ModelSeq * seq, uint32_t flags) {
    ModelSeqPlayback & main = state->m_mainSeq;
    if ((flags & MODEL_SEQ_FLAG_KEEP_TIME) && main.seq == seq) {
        main.flags = flags;
        *instFlags |= MODEL_INSTANCE_FLAG_DIRTY;
        return;
    }
    if (flags & MODEL_SEQ_FLAG_NO_BLEND) {
        state->m_blendRatio   = 0;
        state->m_blendElapsed = 0;
        state->m_blendTime    = 0;
        *instFlags &= ~MODEL_INSTANCE_FLAG_BLENDING;
    } else if (*instFlags & MODEL_INSTANCE_FLAG_BLENDING) {
        const float a = ModelBlendEnvelope(*state) * state->m_blendRatio;
        if (a < 0.5f && main.seq) {
            state->m_secondSeq   = main;
            state->m_blendRatio  = 1 - a;
            state->m_blendTime   = (int32_t) (a * 0.2f * 100000);
            state->m_rampOutTime = state->m_blendTime;
            state->m_rampInTime  = 0;
        }
    } else if (main.seq && (state->m_blendElapsed >= state->m_blendTime
                            || ModelBlendEnvelope(*state) * state->m_blendRatio < 0.5f)) {
        state->m_secondSeq    = main;
        state->m_blendRatio   = 1;
        state->m_blendTime    = MODEL_SEQ_CROSSFADE_TIME;
        state->m_rampOutTime  = MODEL_SEQ_CROSSFADE_TIME;
        state->m_rampInTime   = 0;
        state->m_blendElapsed = 0;
    }
    main = { flags, (ModelTime) ((flags & MODEL_SEQ_FLAG_FROM_END) ? seq->end : seq->start), seq };
    *instFlags |= MODEL_INSTANCE_FLAG_DIRTY;
}

void ModelSeqBlend (ModelSeqState * state, uint32_t * instFlags, const ModelSeq seqs[], unsigned seqCount,
                    unsigned seqIndex, float offset, float blendSeconds, float rampInSeconds,
                    float rampOutSeconds, float blendRatio) {
    ASSERT(blendRatio > 0 && blendRatio <= 1.0f);
    const ModelTime offsetTicks = SecondsToTicks(offset);
    const ModelTime blendTime   = SecondsToTicks(blendSeconds);
    const ModelTime rampInTime  = SecondsToTicks(rampInSeconds);
    const ModelTime rampOutTime = SecondsToTicks(rampOutSeconds);
    if (!seqCount)
        return;
    ASSERT(rampInTime+rampOutTime<=blendTime);
    if (*instFlags & MODEL_INSTANCE_FLAG_BLENDING)
        return;
    if (seqIndex >= seqCount)
        ErrorAssert("seqIndex < m_skel->m_seqCount", __FILE__, __LINE__);
    const ModelSeq & seq   = seqs[seqIndex];
    const int64_t    start = (ModelTime) seq.start + (int64_t) offsetTicks;
    state->m_secondSeq    = { 0, (ModelTime) std::min<int64_t>(start, (ModelTime) seq.end), &seq };
    state->m_blendTime    = blendTime;
    state->m_blendRatio   = blendRatio;
    state->m_rampInTime   = rampInTime;
    state->m_rampOutTime  = rampOutTime;
    state->m_blendElapsed = 0;
    *instFlags |= MODEL_INSTANCE_FLAG_BLENDING | MODEL_INSTANCE_FLAG_DIRTY;
}

float ModelAdvanceSequences (ModelSeqState * state, uint32_t * instFlags, ModelTime ticks, ModelSeqEventSink * sink) {
    if (!state->m_mainSeq.seq)
        return 0;
    if (ModelSeqAdvance(&state->m_mainSeq, ticks, sink))
        *instFlags |= MODEL_INSTANCE_FLAG_DIRTY;
    float weight = 0;
    bool  seam   = true;
    if (*instFlags & MODEL_INSTANCE_FLAG_BLENDING) {
        if (!StepBlend(state, instFlags, ticks, sink, &weight)) {
            state->m_blendElapsed = 0;
            state->m_blendTime    = 0;
            *instFlags &= ~MODEL_INSTANCE_FLAG_BLENDING;
        } else {
            seam = false;
        }
    } else if (state->m_blendTime) {
        seam = false;
        if (!StepBlend(state, instFlags, ticks, sink, &weight)) {
            state->m_blendElapsed = 0;
            state->m_blendTime    = 0;
        }
    }
    if (seam)
        weight = SmoothSeam(state);
    TArray<ModelDeformerPlayback> & deformers = state->m_deformerSeqs;
    for (unsigned i = 0; i < deformers.Count();) {
        if (ModelSeqAdvance(&deformers[i].playback, ticks, sink)) {
            *instFlags |= MODEL_INSTANCE_FLAG_DIRTY;
            ++i;
        } else {
            deformers.DeleteOrdered(i);
        }
    }
    return weight;
}
