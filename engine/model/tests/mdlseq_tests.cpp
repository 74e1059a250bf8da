// Main and second playbacks: cross-fades, explicit blends, the loop seam and
// deformers.

#include "engine/model/mdlseq.h"
#include "engine/model/mdlintern.h"

#include "testing/qvtest.h"

namespace {

ModelSeq IdSeq (uint32_t id, uint32_t start, uint32_t end, uint32_t loopOffset = 0) {
    ModelSeq seq{};
    seq.id         = id;
    seq.start      = start;
    seq.end        = end;
    seq.loopOffset = loopOffset;
    return seq;
}

class ModelSequences : public ::testing::Test {
protected:
    ModelSeq      seqs[4] = {IdSeq(1, 0, 100000), IdSeq(2, 100000, 150000), IdSeq(3, 150000, 160000),
                             IdSeq(4, 160000, 200000, 10000)};
    ModelSeqState state;
    uint32_t      flags = 0;

    float Advance (ModelTime ticks) { return ModelAdvanceSequences(&state, &flags, ticks, nullptr); }
};

TEST_F(ModelSequences, ExplicitBlendFollowsItsEnvelope) {
    state.m_mainSeq = {MODEL_SEQ_FLAG_NO_BLEND, 0, &seqs[0]};
    ModelSeqBlend(&state, &flags, seqs, 4, 1, 0, 1.0f, 0.25f, 0.75f, 0.8f);
    EXPECT_TRUE(flags & MODEL_INSTANCE_FLAG_BLENDING);
    EXPECT_EQ(100000, state.m_secondSeq.time);
    const struct {
        ModelTime step;
        float     weight;
    } steps[] = {
        {12500, 0.4f}, {12500, 0.8f}, {25000, 0.8f * (1 - 25000.0f / 75000)}, {37500, 0.8f * 12500 / 75000},
    };
    for (const auto & s : steps)
        EXPECT_NEAR(s.weight, Advance(s.step), 1e-5f) << state.m_blendElapsed;
    EXPECT_EQ(137500, state.m_secondSeq.time) << "the blended sequence plays along, looping";
    EXPECT_EQ(0.0f, Advance(12500)) << "the end of the blend";
    EXPECT_FALSE(flags & MODEL_INSTANCE_FLAG_BLENDING);
    EXPECT_EQ(0, state.m_blendTime);

    // Ramps must fit the blend; an offset past the end starts at the end.
    ModelSeqBlend(&state, &flags, seqs, 4, 2, 5.0f, 0.5f, 0.25f, 0.25f, 1.0f);
    EXPECT_EQ(160000, state.m_secondSeq.time);
    EXPECT_EQ(&seqs[2], state.m_secondSeq.seq);
    ModelSeqBlend(&state, &flags, seqs, 4, 1, 0, 0.5f, 0.25f, 0.25f, 1.0f);
    EXPECT_EQ(&seqs[2], state.m_secondSeq.seq) << "a second blend during a blend is ignored";
    flags = 0;
    EXPECT_ASSERT(ModelSeqBlend(&state, &flags, seqs, 4, 1, 0, 0.5f, 0.25f, 0.2501f, 1.0f),
                  "rampInTime+rampOutTime<=blendTime");
    EXPECT_ASSERT(ModelSeqBlend(&state, &flags, seqs, 4, 4, 0, 0.5f, 0, 0, 1.0f),
                  "seqIndex < m_skel->m_seqCount");
    ModelSeqBlend(&state, &flags, seqs, 0, 9, 0, 0.5f, 0, 0, 1.0f);
    EXPECT_FALSE(flags & MODEL_INSTANCE_FLAG_BLENDING) << "no sequences: nothing";
}

TEST_F(ModelSequences, LoopSeamBlendsWithTheOtherEnd) {
    const struct {
        ModelTime time;
        float     weight;
        ModelTime secondTime;
    } cases[] = {
        {0, 0.5f, 100000}, {5000, 0.25f, 100000}, {9999, 0.5f - 9999.0f / 20000, 100000},
        {50000, 0, -1}, {95000, 0.25f, 0}, {99999, 0.5f - 1.0f / 20000, 0},
    };
    for (const auto & c : cases) {
        state.m_mainSeq   = {0, c.time, &seqs[0]};
        state.m_secondSeq = {};
        EXPECT_FLOAT_EQ(c.weight, Advance(0)) << c.time;
        if (c.secondTime >= 0)
            EXPECT_EQ(c.secondTime, state.m_secondSeq.time) << c.time;
    }
    // Short loops, loops with an offset and single plays have no seam.
    for (const ModelSeqPlayback & pb : {ModelSeqPlayback{0, 150000, &seqs[2]},
                                        ModelSeqPlayback{0, 160000, &seqs[3]},
                                        ModelSeqPlayback{MODEL_SEQ_FLAG_ONCE, 0, &seqs[0]}}) {
        state.m_mainSeq = pb;
        EXPECT_EQ(0.0f, Advance(0));
    }
}

TEST_F(ModelSequences, PlaysCrossFadeKeepTimeAndDropQuickChanges) {
    ModelSeqPlay(&state, &flags, &seqs[0], MODEL_SEQ_FLAG_NO_BLEND);
    Advance(30000);
    ModelSeqPlay(&state, &flags, &seqs[0], MODEL_SEQ_FLAG_KEEP_TIME | MODEL_SEQ_FLAG_NO_BLEND);
    EXPECT_EQ(30000, state.m_mainSeq.time) << "the playing sequence keeps its time";
    EXPECT_EQ(0, state.m_blendTime);

    ModelSeqPlay(&state, &flags, &seqs[1], MODEL_SEQ_FLAG_NO_BLEND);
    flags = 0;
    ModelSeqPlay(&state, &flags, &seqs[3], MODEL_SEQ_FLAG_FROM_END);
    EXPECT_EQ(200000, state.m_mainSeq.time);
    EXPECT_EQ(&seqs[1], state.m_secondSeq.seq) << "the old main sequence fades out";
    EXPECT_EQ(MODEL_SEQ_CROSSFADE_TIME, state.m_blendTime);
    EXPECT_TRUE(flags & MODEL_INSTANCE_FLAG_DIRTY);
    EXPECT_FLOAT_EQ(0.75f, Advance(5000));

    // Within 0.1 s the fading sequence still weighs more: the middle one goes.
    ModelSeqPlay(&state, &flags, &seqs[2], 0);
    EXPECT_EQ(&seqs[1], state.m_secondSeq.seq);
    EXPECT_EQ(&seqs[2], state.m_mainSeq.seq);
    EXPECT_FLOAT_EQ(0.5f, Advance(5000));
    Advance(1);
    ModelSeqPlay(&state, &flags, &seqs[0], 0);
    EXPECT_EQ(&seqs[2], state.m_secondSeq.seq) << "past half the fade the last one fades instead";
    EXPECT_EQ(0, state.m_blendElapsed);
}

TEST_F(ModelSequences, FinishedDeformersLeaveAndOthersKeepBoneOrder) {
    state.m_mainSeq = {MODEL_SEQ_FLAG_ONCE, 100000, &seqs[0]};
    for (uint32_t bone : {1u, 2u, 3u}) {
        const uint32_t once = bone == 2 ? MODEL_SEQ_FLAG_ONCE : 0;
        state.m_deformerSeqs.Add({{once, 155000, &seqs[2]}, bone, 1.0f});
    }
    Advance(1000);
    EXPECT_EQ(3u, state.m_deformerSeqs.Count());
    EXPECT_TRUE(flags & MODEL_INSTANCE_FLAG_DIRTY);
    Advance(5000);
    Advance(5000);
    ASSERT_EQ(2u, state.m_deformerSeqs.Count());
    EXPECT_EQ(1u, state.m_deformerSeqs[0].bone);
    EXPECT_EQ(3u, state.m_deformerSeqs[1].bone);
    flags = 0;
    state.m_deformerSeqs.Destroy();
    Advance(1000);
    EXPECT_FALSE(flags & MODEL_INSTANCE_FLAG_DIRTY) << "a finished single play is still";
}

} // namespace
