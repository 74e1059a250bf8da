#include "engine/terrain/trnlod.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

#include <cstring>

namespace {

struct Chunks {
    TrnChunkMgr mgr;
    explicit Chunks (TrnCoord dims) {
        TrnTestInitTables();
        TrnChunkMgrInit(&mgr, dims);
    }
    ~Chunks () {
        TrnChunkMgrFree(&mgr);
        TrnSetLodScale(1);
    }
    TrnChunk * Built (TrnCoord c) {
        TrnChunk * chunk = TrnChunkGetOrCreate(&mgr, c);
        TrnChunkSetPos(chunk, c, 0, 3072.0f * (float) mgr.dims.y);
        chunk->flags |= CHUNK_FLAG_BUILT;
        TrnChunkLinkNeighbors(&mgr, c);
        memset(chunk->m_errorField, 0, TRN_SPLITTABLE_BOXES);
        return chunk;
    }
};

}  // namespace

TEST(TrnLod, DetailClassFollowsTheScaledDistance) {
    Chunks     t({ 1, 1 });
    TrnChunk * chunk = t.Built({ 0, 0 });  // square x 0..3072, y 0..3072
    const struct {
        float    scale, eyeX, eyeY;
        int      detail;
    } cases[] = {
        { 1, 1500, 1500, 0 },     { 1, 3072 + 3071, 100, 0 }, { 1, 3072 + 3073, 100, 1 },
        { 1, -6143.6f, 0, 1 },    { 1, -6143.8f, 0, 2 },      { 1, 100, 3072 + 9215.6f, 2 },
        { 1, 100, -9215.8f, 3 },  { 1, 1e9f, 0, 3 },          { 10, 3072 + 30700, 0, 0 },
        { 10, 3072 + 30750, 0, 1 }, { 0.01f, 3072 + 1535, 0, 3 },
    };
    for (const auto & c : cases) {
        TrnSetLodScale(c.scale);
        TrnChunkDetailClass(chunk, 2, c.eyeX, c.eyeY);
        EXPECT_EQ(chunk->detailClass, c.detail) << c.scale << ": " << c.eyeX << ", " << c.eyeY;
    }
    TrnSetLodScale(1);
    // Lower texture qualities switch 1536 units earlier.
    TrnChunkDetailClass(chunk, 1, 3072 + 1537, 0);
    EXPECT_EQ(chunk->detailClass, 1);
}

TEST(TrnLod, DetailAnswersFollowTheNearFlagAndClass) {
    Chunks     t({ 1, 1 });
    TrnChunk * chunk = t.Built({ 0, 0 });
    const struct {
        unsigned quality;
        float    eyeX;
        unsigned answer;
        uint32_t nearFlags;
    } steps[] = {
        { 2, 100, TRN_DETAIL_REBUILD, CHUNK_FLAG_NEAR | CHUNK_FLAG_HIRES | CHUNK_FLAG_NEAR_PENDING },
        { 2, 200, TRN_DETAIL_NONE, CHUNK_FLAG_NEAR | CHUNK_FLAG_HIRES | CHUNK_FLAG_NEAR_PENDING },
        { 2, 3072 + 4000, TRN_DETAIL_REBUILD, 0 },
        { 2, 3072 + 7000, TRN_DETAIL_RETEXTURE, 0 },
        { 2, 3072 + 7100, TRN_DETAIL_NONE, 0 },
        { 1, 100, TRN_DETAIL_RETEXTURE, CHUNK_FLAG_NEAR },
        { 1, 100, TRN_DETAIL_NONE, CHUNK_FLAG_NEAR },
        { 0, 3072 + 2000, TRN_DETAIL_RETEXTURE, 0 },
    };
    for (const auto & s : steps) {
        EXPECT_EQ(TrnChunkDetailClass(chunk, s.quality, s.eyeX, 1000), s.answer) << s.quality << " " << s.eyeX;
        EXPECT_EQ(chunk->flags & (CHUNK_FLAG_NEAR | CHUNK_FLAG_HIRES | CHUNK_FLAG_NEAR_PENDING), s.nearFlags);
    }
}

TEST(TrnLod, BoxChoiceFollowsMetricAndErrors) {
    Chunks           t({ 3, 3 });
    TArray<TrnCoord> list;
    TrnChunk *       around[4] = { t.Built({ 0, 1 }), t.Built({ 2, 1 }), t.Built({ 1, 0 }), t.Built({ 1, 2 }) };
    TrnChunk *       chunk     = t.Built({ 1, 1 });
    const MathVec3   far       = { -1e6f, 0, 0 };
    // A flat far chunk keeps its root; being fresh it tells all four neighbours.
    TrnChunkChooseBoxes(chunk, far, &list);
    EXPECT_EQ(chunk->boxMaps[0].m_leafCount, 1u);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    for (TrnChunk * n : around)
        EXPECT_TRUE(n->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    // An error above 40 splits a box the metric allows whole.
    chunk->flags &= ~CHUNK_FLAG_FRESH;
    chunk->m_errorField[0] = 41;
    TrnChunkChooseBoxes(chunk, far, &list);
    EXPECT_EQ(chunk->boxMaps[0].m_leafCount, 4u);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    EXPECT_EQ(chunk->current, &chunk->boxMaps[1]);
    EXPECT_EQ(list.Count(), 5u);
    // An eye at the north-west corner: the metric allows single cells, kept
    // only where errors drop by more than 6 from parent to child.
    // The south-east quadrant is nearly flat.
    for (unsigned b = 0; b < TRN_SPLITTABLE_BOXES; ++b) {
        unsigned top = b;
        while (top > 4)
            top = (top - 1) / 4;
        chunk->m_errorField[b] = (uint8_t) (top == 4 ? 5 : 8 * __builtin_ctz(g_trnBoxes[b].size));
    }
    TrnChunkChooseBoxes(chunk, { chunk->cornerX, chunk->cornerY, -10 }, &list);
    const TrnBoxMap & map = chunk->boxMaps[0];
    EXPECT_TRUE(map.IsSplit(85)) << "the north-west box of size 2";
    EXPECT_TRUE(map.IsSplit(1));
    EXPECT_FALSE(map.IsSplit(4)) << "the flat quadrant stays whole";
    EXPECT_GT(map.m_leafCount, 4u);
    // Near chunks are split entirely.
    chunk->flags |= CHUNK_FLAG_NEAR;
    TrnChunkChooseBoxes(chunk, far, &list);
    EXPECT_EQ(chunk->boxMaps[0].m_leafCount, 1024u);
}
