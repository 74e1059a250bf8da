// The texture stage combiner: passes of layer lists under stage budgets.

#include "testing/qvtest.h"
#include "engine/gr/grmatlocal.h"

#include <vector>

namespace {

struct Pass {
    unsigned                     stages;
    bool                         isLast;
    std::vector<GrMaterialStage> records;
};

// Every pass of the layers, each asked with the budget.
std::vector<Pass> SplitAll (const std::vector<unsigned> & ops, const std::vector<uint32_t> & flags, unsigned budget) {
    std::vector<Pass>     passes;
    std::vector<unsigned> counts;
    for (unsigned pass = 0; pass < 8; ++pass) {
        counts.push_back(budget);
        std::vector<GrMaterialStage> records(budget);
        bool isLast = false;
        EXPECT_TRUE(GrMaterialStageSplit((unsigned) ops.size(), ops.data(), flags.data(), pass, counts.data(),
                                         records.data(), &isLast));
        records.resize(counts[pass]);
        passes.push_back({ counts[pass], isLast, records });
        if (isLast)
            break;
    }
    return passes;
}

// colour op, alpha op, texture slot of each record.
std::vector<std::vector<int>> Ops (const Pass & pass) {
    std::vector<std::vector<int>> ops;
    for (const GrMaterialStage & record : pass.records)
        ops.push_back({ record.colorOp, record.alphaOp, record.texture });
    return ops;
}

} // namespace

TEST(GrStage, OneLoadLayerIsOnePass) {
    std::vector<Pass> passes = SplitAll({ 0 }, { 0 }, 2);
    ASSERT_EQ(1u, passes.size());
    EXPECT_EQ(2u, passes[0].stages);
    EXPECT_TRUE(passes[0].isLast);
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 0 }, { 0, 24, -1 } }), Ops(passes[0]));
    EXPECT_EQ(-1, passes[0].records[0].program);
}

TEST(GrStage, ChainedLayersShareAPassAsTheBudgetAllows) {
    std::vector<Pass> two = SplitAll({ 0, 3, 3 }, { 0, 0, 0 }, 2);
    ASSERT_EQ(3u, two.size());
    for (unsigned pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(pass == 2, two[pass].isLast);
        EXPECT_EQ(pass ? 3 : 0, two[pass].records[1].colorOp) << pass;  // the blend
        EXPECT_EQ((int) pass, two[pass].records[0].texture);
        EXPECT_EQ(0, two[pass].records[0].colorOp);
    }

    std::vector<Pass> three = SplitAll({ 0, 3, 3 }, { 0, 0, 0 }, 3);
    ASSERT_EQ(2u, three.size());
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 0 }, { 3, 16, 1 }, { 0, 24, -1 } }), Ops(three[0]));
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 2 }, { 3, 24, -1 } }), Ops(three[1]));
    EXPECT_TRUE(three[1].isLast);
}

TEST(GrStage, NewPassFlagBreaksTheGroupAndStaysOnItsPass) {
    std::vector<Pass> passes = SplitAll({ 0, 3, 3 }, { 0, GR_TEXFLAG_NEW_PASS, 0 }, 4);
    ASSERT_EQ(3u, passes.size());
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 0 }, { 0, 24, -1 } }), Ops(passes[0]));
    EXPECT_FALSE(passes[0].isLast);
    // Layer 1 opens pass 1; the flag is sticky, so the pass ends after it.
    EXPECT_EQ(1, passes[1].records[0].texture);
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 1 }, { 3, 24, -1 } }), Ops(passes[1]));
    EXPECT_EQ((int32_t) GR_TEXFLAG_NEW_PASS, passes[1].records.back().flags);
    EXPECT_EQ((std::vector<std::vector<int>>{ { 0, 16, 2 }, { 3, 24, -1 } }), Ops(passes[2]));
    EXPECT_EQ(0, passes[2].records.back().flags);
    // Without the flag the budget keeps all three layers in one pass.
    EXPECT_EQ(1u, SplitAll({ 0, 3, 3 }, { 0, 0, 0 }, 4).size());
}

TEST(GrStage, ArgumentLayerGetsAStageOfItsOwn) {
    // An argument layer (0x1 with a colour argument: operation 3) after a load.
    std::vector<Pass> passes = SplitAll({ 0, 3 }, { 0, 0x1 | 0x8 }, 4);
    ASSERT_EQ(1u, passes.size());
    // The argument loads first with the reversed blend, then the load layer.
    EXPECT_EQ(3, passes[0].records[0].colorOp);
    EXPECT_EQ(1, passes[0].records[0].texture);
    EXPECT_EQ(3, passes[0].records[1].colorOp);
    EXPECT_EQ(0, passes[0].records[1].texture);
    EXPECT_EQ(24, passes[0].records.back().alphaOp);
}

TEST(GrStage, LaterPassesReplayTheStageCountsGiven) {
    unsigned        counts[2] = { 2, 2 };
    GrMaterialStage records[2];
    bool            isLast;
    unsigned        ops[3]   = { 0, 3, 3 };
    uint32_t        flags[3] = {};
    EXPECT_TRUE(GrMaterialStageSplit(3, ops, flags, 1, counts, records, &isLast));
    EXPECT_EQ(1, records[0].texture);
    // Pass 0 with a budget of 5 holds all three layers in 4 stages, not 5.
    counts[0] = 5;
    EXPECT_ASSERT(GrMaterialStageSplit(3, ops, flags, 1, counts, records, &isLast),
                  "(state.currentPass == state.pass) || (state.currentStage == stageCount[state.currentPass])");
    // A pass beyond the last does not exist.
    unsigned more[4] = { 2, 2, 2, 2 };
    GrMaterialStage extra[2];
    EXPECT_FALSE(GrMaterialStageSplit(3, ops, flags, 3, more, extra, &isLast));
}

// Layers from a material blob that no step can take in order (here an
// argument load whose layer reverses into an effect after a load) are
// refused, not asserted: the caller falls back to its plain pass.
TEST(GrStage, LayersTheStepsCannotTakeAreRefused) {
    const unsigned ops[7]   = { 0, 0, 0, 4, 0, 3, 3 };
    const uint32_t flags[7] = { 0, 0, 0, 0, 0x4a680, 0x601a4, 0x220009 };
    unsigned       counts[8];
    bool           refused = false;
    for (unsigned pass = 0; pass < 8 && !refused; ++pass) {
        counts[pass] = 7;
        GrMaterialStage records[7];
        bool            isLast = false;
        refused = !GrMaterialStageSplit(7, ops, flags, pass, counts, records, &isLast);
        if (isLast)
            break;
    }
    EXPECT_TRUE(refused);
}
