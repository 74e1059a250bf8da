// Sequences on model instances: lookups with one fallback step, children
// that follow their parent, deformer sets, queries; and the per-frame update
// of an instance: clouds gathered into steps and the force on cloths.

#include "engine/model/tests/mdltest.h"
#include "engine/model/tests/mdlseqtest.h"

#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"

namespace {

constexpr uint32_t MDLSEQ_KEEP_TIME_KEY = 0x8EBF;

const char * const SEQUENCES = R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
skeleton
bone
bone
bone
sequence id=1 start=0 end=100000 value=0.5
sequence id=5 start=100000 end=300000
sequence id=5 start=300000 end=400000
sequence id=9 start=400000 end=500000
attach key=36543
attach key=5
deformer seq=5 key=2 bones=2,1
deformer seq=5 key=7 bones=1
)";

class ModelSeqInst : public ModelLoadTest {
protected:
    void SetUp () override {
        ModelLoadTest::SetUp();
        ModelSetKeepUnused(true);
        m_path = Disk("seq.mdl", MdlWrite(SEQUENCES));
        Forget(m_path);
    }
    void TearDown () override {
        for (auto it = m_models.rbegin(); it != m_models.rend(); ++it)
            HandleClose(*it);
        ModelSeqFallbackReset();
        ModelSetKeepUnused(false);
        ModelShutdown();
        ModelLoadTest::TearDown();
    }
    HModel Create () {
        m_models.push_back(ModelCreate(m_path.c_str(), { 0, 0, 0 }, 0, nullptr));
        return m_models.back();
    }
    static ModelInstance * Inst (HModel model) { return ModelResolve(model, "iModel"); }
    // The log lines since the last read that hold the text.
    unsigned Lines (const wchar_t text[]) {
        unsigned count = 0;
        for (const std::wstring & line : Log())
            count += line.find(text) != std::wstring::npos;
        return count;
    }
    static unsigned Playing (HModel model) {
        const ModelInstance * inst = Inst(model);
        return (unsigned) (inst->m_seq.m_mainSeq.seq - inst->m_skel->m_seqs);
    }

    std::wstring        m_path;
    std::vector<HModel> m_models;
};

TEST_F(ModelSeqInst, MissingIdsFallBackOnceThenPlayTheFirstSequence) {
    HModel model = Create();
    EXPECT_EQ(0u, Playing(model)) << "a new instance starts with its first sequence";
    ModelPlaySequence(model, 9, 0);
    EXPECT_EQ(3u, Playing(model));
    ModelPlaySequence(model, 7, 0);
    EXPECT_EQ(0u, Playing(model)) << "no fallback table yet";

    const uint32_t pairs[][2] = { { 7, 9 }, { 8, 6 }, { 6, 5 }, { 4, 0xFFFFFFFF } };
    ModelSetFallbackSequences(4, pairs);
    const struct {
        uint32_t id;
        unsigned index;
    } cases[] = { { 7, 3 }, { 8, 0 }, { 4, 0 }, { 5, 1 }, { 6, 1 } };
    for (const auto & c : cases) {
        ModelPlaySequence(model, 9, MODEL_SEQ_FLAG_NO_BLEND);
        ModelPlaySequence(model, c.id, 0);
        EXPECT_EQ(c.index, Playing(model)) << c.id;
    }
}

TEST_F(ModelSeqInst, ChildrenFollowAndTheKeepTimePointKeepsItsTime) {
    HModel parent = Create();
    HModel kept   = Create();
    HModel other  = Create();
    HModel own    = Create();
    ModelPlaySequence(parent, 9, MODEL_SEQ_FLAG_NO_BLEND);
    ModelLink(parent, MDLSEQ_KEEP_TIME_KEY, kept, 0);
    ModelLink(parent, 5, other, 0);
    ModelLink(parent, 5, own, MODEL_LINK_FLAG_OWN_SEQUENCE);
    EXPECT_EQ(3u, Playing(kept)) << "a new child takes its parent's sequence";
    EXPECT_EQ(MODEL_SEQ_FLAG_NO_BLEND, Inst(kept)->m_seq.m_mainSeq.flags);
    EXPECT_EQ(0u, Playing(own));

    ModelPlaySequenceIndex(parent, 1, 0);
    for (HModel child : { kept, other })
        EXPECT_EQ(1u, Playing(child));
    EXPECT_EQ(0u, Playing(own));
    for (HModel child : { kept, other }) {
        Inst(child)->m_seq.m_mainSeq.time = 150000;
        Inst(child)->m_seq.m_mainSeq.flags = 0;
    }

    // The playing sequence again with KEEP_TIME: the parent's time stays and
    // no child is touched.
    Inst(parent)->m_seq.m_mainSeq.time = 120000;
    ModelPlaySequenceIndex(parent, 1, MODEL_SEQ_FLAG_KEEP_TIME);
    EXPECT_EQ(120000, Inst(parent)->m_seq.m_mainSeq.time);
    EXPECT_EQ(0u, Inst(kept)->m_seq.m_mainSeq.flags);

    // Without it the parent restarts; the child at 0x8EBF keeps its time.
    ModelPlaySequenceIndex(parent, 1, 0);
    EXPECT_EQ(100000, Inst(parent)->m_seq.m_mainSeq.time);
    EXPECT_EQ(150000, Inst(kept)->m_seq.m_mainSeq.time);
    EXPECT_EQ(MODEL_SEQ_FLAG_KEEP_TIME, Inst(kept)->m_seq.m_mainSeq.flags);
    EXPECT_EQ(100000, Inst(other)->m_seq.m_mainSeq.time);

    // A blended sequence becomes the children's main one.
    ModelBlendSequence(parent, 3, 0, 0.5f, 0.1f, 0.1f, 1.0f);
    EXPECT_EQ(3u, Playing(other));
    EXPECT_EQ(1u, Playing(parent));
}

TEST_F(ModelSeqInst, DeformerSetsByKeyKeepBoneOrderAndReplayResetsTime) {
    HModel model = Create();
    ModelInstance * inst = Inst(model);
    const ModelSeq * five = &inst->m_skel->m_seqs[1];
    // Key 0 has no set of its own: the next one of that id, key 2, is taken.
    ModelPlayDeformerSequence(model, 5, 1.5f, 0);
    TArray<ModelDeformerPlayback> & d = inst->m_seq.m_deformerSeqs;
    ASSERT_EQ(2u, d.Count());
    EXPECT_EQ(0u, d[0].bone);
    EXPECT_EQ(1u, d[1].bone);
    EXPECT_EQ(1.0f, d[0].weight) << "weights clamp to 1";
    Log();
    ModelSeqPlayDeformers(inst, &inst->m_skel->m_seqs[3], 7, 0.25f, 0);
    EXPECT_EQ(2u, d.Count()) << "sequence 9 has no deformer set";
    EXPECT_EQ(1u, Lines(L"has no deformers for sequence 0x9:7"));

    d[0].playback.time = d[1].playback.time = 250000;
    ModelPlayDeformerSequence(model, 5, 0.5f, MODEL_SEQ_FLAG_KEEP_TIME);
    EXPECT_EQ(250000, d[0].playback.time);
    EXPECT_EQ(1.0f, d[0].weight) << "a replay keeps the weight";
    ModelPlayDeformerSequence(model, 5, 0.5f, MODEL_SEQ_FLAG_ONCE);
    EXPECT_EQ((ModelTime) five->start, d[1].playback.time);
    ModelSetSequencePhase(model, 5, 0.5f);
    EXPECT_EQ(200000, d[0].playback.time);
    ModelPlayDeformerSequence(model, 3, 0.5f, 0);
    EXPECT_EQ(1u, Lines(L"has no deformers for sequence 0x3"));
    ModelStopSequence(model, 5);
    EXPECT_EQ(0u, d.Count());
}

TEST_F(ModelSeqInst, QueriesAnswerIndexZeroPastTheEnd) {
    HModel   model = Create();
    unsigned count = 0, first = 0;
    ModelFindSequences(model, 5, &count, &first);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(1u, first);
    ModelFindSequences(model, 6, &count, &first);
    EXPECT_EQ(0u, count);
    ModelSequenceData data = {};
    ModelQuerySequence(model, 1, &data);
    EXPECT_EQ(5u, data.sequenceId);
    EXPECT_FLOAT_EQ(2.0f, data.seconds);
    Log();
    ModelQuerySequence(model, 4, &data);
    EXPECT_EQ(1u, data.sequenceId);
    EXPECT_EQ(0.5f, data.value);
    EXPECT_EQ(1u, Lines(L"Attempt to query invalid sequence 4 on model"));
    TArray<uint32_t> ids;
    ModelListSequences(model, &ids);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 5, 5, 9 }), std::vector<uint32_t>(ids.begin(), ids.end()));
    unsigned events = 1;
    EXPECT_EQ(nullptr, ModelGetSequenceEvents(model, 4, &events));
    EXPECT_EQ(0u, events);
}

// Without the log reader of the loader's fixture, which a child that ends in
// an assertion does not get back.
class ModelSeqAsserts : public GrTest {};

TEST_F(ModelSeqAsserts, BadIndexesOutPointersAndASecondFallbackTable) {
    HModel model = ModelCreate(MdlTestSequenceFile("asserts", { { 1, 1000 }, { 2, 1000 } }).c_str(), { 0, 0, 0 }, 0,
                               nullptr);
    unsigned first = 0;
    EXPECT_ASSERT(ModelPlaySequenceIndex(model, 2, 0), "seqIndex < m_skel->m_seqCount");
    EXPECT_ASSERT(ModelFindSequences(model, 5, nullptr, &first), "seqCount");
    EXPECT_ASSERT(ModelBlendSequence(model, 2, 0, 0.5f, 0, 0, 1.0f), "seqIndex < m_skel->m_seqCount");
    const uint32_t pairs[][2] = { { 7, 9 } };
    ModelSetFallbackSequences(1, pairs);
    EXPECT_ASSERT(ModelSetFallbackSequences(1, pairs), "!s_fallback");
    ModelSeqFallbackReset();
    HandleClose(model);
    ModelShutdown();
}

TEST(ModelClothWind, ForceIsTheWindOverTheMassAndTheWeight) {
    const MathVec3 force = ModelClothForce({ 10, 0, 0 }, 2);
    EXPECT_EQ(5.0f, force.x);
    EXPECT_EQ(0.0f, force.y);
    EXPECT_EQ(1960.0f, force.z);
}

} // namespace
