#pragma once
// Which sequences an instance plays and how they blend: the main and second
// playbacks, cross-fades, explicit blends, the loop seam and deformers.

#include "base/rtl/array.h"
#include "engine/model/mdlanim.h"

const ModelTime MODEL_SEQ_CROSSFADE_TIME = 20000;
const ModelTime MODEL_SEQ_SEAM_TICKS     = 10000;

struct ModelDeformerPlayback {
    ModelSeqPlayback playback;
    uint32_t         bone;
    float            weight;
};

struct ModelSeqState {
    ModelSeqPlayback m_mainSeq      = {};
    ModelSeqPlayback m_secondSeq    = {};
    int32_t          m_blendElapsed = 0;
    float            m_blendRatio   = 0;
    int32_t          m_blendTime    = 0;
    int32_t          m_rampInTime   = 0;
    int32_t          m_rampOutTime  = 0;
    TArray<ModelDeformerPlayback> m_deformerSeqs{ 12 };  // sorted by bone
};

// The second playback's weight before its ratio: rising over the ramp-in,
// falling to 0 at the blend's end.
float ModelBlendEnvelope (const ModelSeqState & state);
// Starts seq as the main sequence; instFlags is the instance's flag word.
void  ModelSeqPlay (ModelSeqState * state, uint32_t * instFlags, const ModelSeq * seq, uint32_t flags);
// Blends seqs[seqIndex] in over the main sequence; times in seconds.
void  ModelSeqBlend (ModelSeqState * state, uint32_t * instFlags, const ModelSeq seqs[], unsigned seqCount,
                     unsigned seqIndex, float offset, float blendSeconds, float rampInSeconds,
                     float rampOutSeconds, float blendRatio);
// Returns the second playback's weight.
float ModelAdvanceSequences (ModelSeqState * state, uint32_t * instFlags, ModelTime ticks, ModelSeqEventSink * sink);

class ModelInstance;

// The skeleton whose animation holds seq: the instance's own or the lineage
// entry its bank names; null when that entry is missing.
const ModelSkeleton * ModelSeqOwner (const ModelInstance * inst, const ModelSeq * seq);
// The first of the skeleton's sequences whose id is not below id.
unsigned ModelSeqLowerBound (const ModelSkeleton * skel, uint32_t id);
// The sequence with the id, else its fallback's, else the first one.
void ModelSeqPlayById (ModelInstance * inst, uint32_t id, uint32_t flags);
// Starts seq as the main sequence and passes its id on to the children.
void ModelSeqPlay (ModelInstance * inst, const ModelSeq * seq, uint32_t flags);
void ModelSeqPlayDeformers (ModelInstance * inst, const ModelSeq * seq, uint32_t key, float weight, uint32_t flags);
void ModelSeqPropagate (ModelInstance * inst, uint32_t id);
// Tests: no fallback table again.
void ModelSeqFallbackReset ();
