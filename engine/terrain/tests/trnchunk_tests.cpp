#include "engine/terrain/trnchunk.h"
#include "engine/terrain/trnstack.h"
#include "base/rtl/handle.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

namespace {

TrnChunk * Built (TrnChunkMgr * mgr, TrnCoord c) {
    TrnChunk * chunk = TrnChunkGetOrCreate(mgr, c);
    TrnChunkSetPos(chunk, c, 0, 0);
    chunk->flags |= CHUNK_FLAG_BUILT;
    TrnChunkLinkNeighbors(mgr, c);
    return chunk;
}

}  // namespace

TEST(TrnChunk, ChunksAreKeptAndRecycled) {
    TrnTestInitTables();
    unsigned    users = TrnSplitPoolUsers();
    TrnChunkMgr mgr;
    TrnChunkMgrInit(&mgr, { 3, 2 });
    TrnChunk * a = TrnChunkGetOrCreate(&mgr, { 1, 1 });
    EXPECT_EQ(TrnChunkGetOrCreate(&mgr, { 1, 1 }), a);
    EXPECT_EQ(a->flags, CHUNK_FLAG_VERTS_STALE | CHUNK_FLAG_FRESH);
    EXPECT_EQ(a->detailClass, -1);
    EXPECT_EQ(a->current->m_leafCount, 1u);
    EXPECT_EQ(TrnSplitPoolUsers(), users + 4);
    EXPECT_EQ(TrnChunkGet(&mgr, { 3, 0 }), nullptr);
    // A released object, with its peak block, serves the next coordinate asked.
    uint16_t * peaks = a->m_peakField;
    a->boxMaps[0].Split(0);
    TrnSplitListPush(&a->splits[TRN_DIR_EAST], 7);
    TrnChunkRelease(&mgr, { 1, 1 });
    EXPECT_EQ(TrnChunkGet(&mgr, { 1, 1 }), nullptr);
    TrnChunk * b = TrnChunkGetOrCreate(&mgr, { 0, 0 });
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->m_peakField, peaks);
    EXPECT_EQ(b->boxMaps[0].m_leafCount, 1u);
    EXPECT_EQ(b->splits[TRN_DIR_EAST].count, 0u);
    EXPECT_EQ(b->flags, CHUNK_FLAG_VERTS_STALE | CHUNK_FLAG_FRESH);
    EXPECT_EQ(TrnSplitPoolUsers(), users + 4);
    TrnChunkMgrFree(&mgr);
    EXPECT_EQ(TrnSplitPoolUsers(), users);
}

TEST(TrnChunk, NeighboursLinkAndExchangeEdgeBits) {
    TrnTestInitTables();
    TrnChunkMgr mgr;
    TrnChunkMgrInit(&mgr, { 3, 3 });
    TrnChunk * centre = Built(&mgr, { 1, 1 });
    TrnSplitListPush(&centre->splits[TRN_DIR_WEST], 21);
    TrnSplitListPush(&centre->splits[TRN_DIR_WEST], 22);
    EXPECT_EQ(centre->splits[TRN_DIR_WEST].count, 2u);
    // An unbuilt chunk is not linked.
    TrnChunk * north = TrnChunkGetOrCreate(&mgr, { 1, 0 });
    TrnChunk * west  = Built(&mgr, { 0, 1 });
    EXPECT_EQ(west->neighbors[TRN_DIR_EAST], centre);
    EXPECT_EQ(centre->neighbors[TRN_DIR_WEST], west);
    EXPECT_EQ(centre->neighbors[TRN_DIR_NORTH], nullptr);
    EXPECT_EQ(north->neighbors[TRN_DIR_SOUTH], nullptr);
    EXPECT_EQ(west->edgeBits, 1u << TRN_DIR_EAST);
    EXPECT_EQ(centre->edgeBits, 0u);
    // The other way round: the new chunk holds the splits toward an old one.
    TrnChunk * east = TrnChunkGetOrCreate(&mgr, { 2, 1 });
    east->flags |= CHUNK_FLAG_BUILT;
    TrnSplitListPush(&east->splits[TRN_DIR_WEST], 5);
    TrnChunkLinkNeighbors(&mgr, { 2, 1 });
    EXPECT_EQ(centre->edgeBits, 1u << TRN_DIR_EAST);
    EXPECT_EQ(centre->neighbors[TRN_DIR_EAST], east);
    // Release: both neighbours forget the centre and their edge bits toward it.
    TrnChunkRelease(&mgr, { 1, 1 });
    EXPECT_EQ(west->neighbors[TRN_DIR_EAST], nullptr);
    EXPECT_EQ(east->neighbors[TRN_DIR_WEST], nullptr);
    EXPECT_EQ(west->edgeBits, 0u);
    east->edgeBits = 1u << TRN_DIR_WEST;
    TrnChunkRelease(&mgr, { 0, 1 });
    EXPECT_EQ(east->edgeBits, 1u << TRN_DIR_WEST) << "a chunk two away keeps its bits";
    TrnChunkMgrFree(&mgr);
}

TEST(TrnChunk, PendingGeosetsAreOwnedAndClosedOnRelease) {
    TrnTestInitTables();
    TrnChunkMgr mgr;
    TrnChunkMgrInit(&mgr, { 1, 1 });
    const float position[3][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    HGrGeoset   lo = GrGeosetCreate(3, GR_FVF_POSITION, position, 0, nullptr, 0);
    HGrGeoset   hi = GrGeosetCreate(3, GR_FVF_POSITION, position, 0, nullptr, 0);
    ASSERT_TRUE(lo && hi);
    unsigned handles, chunks;
    HandleGetCounts(&handles, &chunks);
    TrnChunk * chunk = TrnChunkGetOrCreate(&mgr, { 0, 0 });
    TrnChunkSetGeoset(chunk, lo);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_GEOSET_HIRES));
    chunk->flags |= CHUNK_FLAG_HIRES;
    TrnChunkSetGeoset(chunk, hi);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_GEOSET_HIRES));
    EXPECT_EQ(GrGeosetFromHandle(chunk->pendingGeoset), GrGeosetFromHandle(hi));
    // The caller's handles stay valid after the chunk drops its own.
    TrnChunkRelease(&mgr, { 0, 0 });
    unsigned after;
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(after, handles);
    EXPECT_ASSERT(TrnChunkSetGeoset(chunk, lo), "!chunk->FlagTest(CHUNK_FLAG_DESTROYED)");
    HandleClose(lo);
    HandleClose(hi);
    TrnChunkMgrFree(&mgr);
}

TEST(TrnChunk, ScratchStacksGuardTheirSlots) {
    TrnStackAlloc(3);
    char * stack = (char *) TrnStackGet(3);
    stack[0] = stack[TRN_STACK_BYTES - 1] = 1;
    EXPECT_ASSERT(TrnStackAlloc(3), "!s_stack[index]");
    EXPECT_ASSERT(TrnStackGet(2), "s_stack[index]");
    EXPECT_ASSERT(TrnStackAlloc(4), "index < TRN_STACK_SLOTS");
    TrnStackFree(3);
    EXPECT_ASSERT(TrnStackFree(3), "s_stack[index]");
}
