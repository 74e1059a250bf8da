#include "engine/terrain/trngeo.h"
#include "engine/terrain/trnupdate.h"
#include "engine/terrain/trndebug.h"
#include "base/rtl/handle.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

#include <cstring>

namespace {

struct Terrain {
    TerrainRecord * record;
    // 64 x 64 vertices: two chunks a side.
    Terrain () : record(TrnCreateEmpty({ 0, 0, 96.0f * 64, 96.0f * 64 }, 0)) {
        TrnTestInitTables();
        // An empty terrain need not lie at zero.
        for (unsigned y = 0; record && y <= 64; ++y)
            for (unsigned x = 0; x <= 64; ++x)
                H(x, y) = 0;
    }
    ~Terrain () { TrnDestroy(record); }
    float & H (unsigned x, unsigned y) { return record->mapMgr.heights.Cell(x, y); }
    // Height 100 x + y: every vertex tells where it came from.
    void Ramp () {
        for (unsigned y = 0; y <= 64; ++y)
            for (unsigned x = 0; x <= 64; ++x)
                H(x, y) = (float) (x * 100 + y);
    }
};

}  // namespace

TEST(TrnGeo, NormalsUseTheVertexItselfAtTheBorders) {
    Terrain t;
    ASSERT_TRUE(t.record);
    const TrnCoord at[] = { { 0, 0 }, { 64, 64 }, { 64, 0 }, { 0, 64 }, { 31, 17 } };
    for (TrnCoord v : at) {
        MathVec3 n = TrnVertexNormal(t.record, v);
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, -2.0f);
    }
    // Heights rising eastward by 96 a vertex: slope 2 inside, 1 at either edge.
    for (unsigned y = 0; y <= 64; ++y)
        for (unsigned x = 0; x <= 64; ++x)
            t.H(x, y) = 96.0f * (float) x - 10.0f * (float) y;
    const struct {
        TrnCoord v;
        float    nx, ny;
    } cases[] = { { { 10, 10 }, 2, 20.0f / 96 }, { { 64, 10 }, 1, 20.0f / 96 }, { { 0, 10 }, 1, 20.0f / 96 },
                  { { 10, 64 }, 2, 10.0f / 96 }, { { 10, 0 }, 2, 10.0f / 96 } };
    for (const auto & c : cases) {
        MathVec3 n = TrnVertexNormal(t.record, c.v);
        EXPECT_FLOAT_EQ(n.x, c.nx) << c.v.x << ", " << c.v.y;
        EXPECT_FLOAT_EQ(n.y, c.ny) << c.v.x << ", " << c.v.y;
    }
}

TEST(TrnGeo, LowVertsStandInVertexNumberOrder) {
    Terrain t;
    ASSERT_TRUE(t.record);
    t.Ramp();
    static TrnLowVert verts[TRN_VERTS];
    TrnBuildLowVerts(t.record, { 1, 1 }, verts);
    unsigned wrong = 0;
    for (unsigned k = 0; k < TRN_VERTS; ++k) {
        unsigned i = g_trnVertPos[k].x, j = g_trnVertPos[k].y;
        float    x = t.record->rect.x0 + 3072 + 96.0f * (float) i, y = t.record->rect.y1 - 3072 - 96.0f * (float) j;
        wrong += verts[k].pos.x != x || verts[k].pos.y != y || verts[k].pos.z != (float) ((32 + i) * 100 + 32 + j) ||
                 verts[k].u != g_trnTexCoord[i] || verts[k].v != g_trnTexCoord[j];
    }
    EXPECT_EQ(wrong, 0u);
    // Vertex 4 is the chunk centre; at the terrain's east edge the normal halves.
    EXPECT_EQ(verts[4].pos.z, (float) (48 * 100 + 48));
    EXPECT_FLOAT_EQ(verts[2].normal.x, 100.0f / 96);
    EXPECT_FLOAT_EQ(verts[4].normal.x, 200.0f / 96);
}

TEST(TrnGeo, HiVertsRepeatTheCornersOfEachCell) {
    Terrain t;
    ASSERT_TRUE(t.record);
    t.Ramp();
    static TrnHiVert hi[TRN_HIRES_VERTS];
    static TrnLowVert low[TRN_VERTS];
    memset(hi, 0x7F, sizeof(hi));
    TrnBuildHiVerts(t.record, { 1, 0 }, hi);
    TrnBuildLowVerts(t.record, { 1, 0 }, low);
    // Each of a cell's corners matches the low-detail vertex at that place.
    unsigned wrong = 0;
    for (unsigned cell = 0; cell < 1024; ++cell)
        for (unsigned k = 0; k < 4; ++k) {
            unsigned          i = cell % 32 + (k & 1), j = cell / 32 + (k >> 1);
            const TrnHiVert & v = hi[4 * cell + k];
            const TrnLowVert & l = low[g_trnVertIndex[j][i]];
            wrong += v.pos.x != l.pos.x || v.pos.y != l.pos.y || v.pos.z != l.pos.z || v.normal.x != l.normal.x ||
                     v.normal.y != l.normal.y || v.u != (float) i / 32 || v.v != (float) j / 32;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(TrnGeo, StagingSkipsTheChunkAlreadyStaged) {
    Terrain t;
    ASSERT_TRUE(t.record);
    TrnUpdateState * state = new TrnUpdateState;
    TrnStageLowVerts(state, t.record, { 0, 1 });
    EXPECT_EQ(state->lowStaging[4].pos.z, 0.0f);
    t.H(16, 48) = 7;
    TrnStageLowVerts(state, t.record, { 0, 1 });
    EXPECT_EQ(state->lowStaging[4].pos.z, 0.0f) << "the same chunk is not refilled";
    TrnStageLowVerts(state, t.record, { 1, 1 });
    TrnStageLowVerts(state, t.record, { 0, 1 });
    EXPECT_EQ(state->lowStaging[4].pos.z, 7.0f);
    TrnStageHiVerts(state, t.record, { 0, 1 });
    TrnHiVert * first = state->hiStaging;
    ASSERT_TRUE(first);
    EXPECT_EQ(first[4 * (16 * 32 + 16)].pos.z, 7.0f);
    TrnStageHiVerts(state, t.record, { 1, 1 });
    delete state;
}

TEST(TrnGeo, HiResIndexListCoversEveryCell) {
    static uint16_t list[TRN_HIRES_INDICES];
    TrnHiResIndexFill(list);
    unsigned wrong = 0;
    for (unsigned k = 0; k < 1024; ++k) {
        const uint16_t want[6] = { (uint16_t) (4 * k), (uint16_t) (4 * k + 1), (uint16_t) (4 * k + 2),
                                   (uint16_t) (4 * k + 2), (uint16_t) (4 * k + 1), (uint16_t) (4 * k + 3) };
        for (unsigned i = 0; i < 6; ++i)
            wrong += list[6 * k + i] != want[i];
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(list[TRN_HIRES_INDICES - 1], 4095);
}

TEST(TrnGeo, PeaksAreTheSmallestZFirstFound) {
    Terrain t;
    ASSERT_TRUE(t.record);
    uint16_t peaks[TRN_SPLITTABLE_BOXES];
    float    lowest, highest;
    // Flat: every box's peak is its north-west vertex.
    TrnChunkComputePeaks(t.record, { 0, 0 }, peaks, &lowest, &highest);
    unsigned wrong = 0;
    for (unsigned b = 0; b < TRN_SPLITTABLE_BOXES; ++b)
        wrong += peaks[b] != g_trnVertIndex[g_trnBoxes[b].y][g_trnBoxes[b].x];
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 0.0f);
    // Two equal summits in chunk (1, 0): the one in the earlier child wins the
    // whole chunk; a deeper valley sets the lowest height.
    t.H(32 + 20, 3)  = -50;  // north-east quadrant
    t.H(32 + 5, 20)  = -50;  // south-west quadrant
    t.H(32 + 30, 30) = 70;
    TrnChunkComputePeaks(t.record, { 1, 0 }, peaks, &lowest, &highest);
    EXPECT_EQ(peaks[0], g_trnVertIndex[3][20]);
    EXPECT_EQ(peaks[3], g_trnVertIndex[20][5]);
    EXPECT_EQ(lowest, 70.0f);
    EXPECT_EQ(highest, -50.0f);
}

TEST(TrnGeo, DebugFencesFollowTheDisplayFlag) {
    Terrain t;
    ASSERT_TRUE(t.record);
    TrnChunkMgr mgr;
    TrnChunkMgrInit(&mgr, t.record->chunkDims);
    TrnChunk * chunk = TrnChunkGetOrCreate(&mgr, { 1, 0 });
    TrnChunkSetPos(chunk, { 1, 0 }, t.record->rect.x0, t.record->rect.y1);
    unsigned handles, blocks;
    HandleGetCounts(&handles, &blocks);
    TrnChunkUpdateDebug(chunk, t.record);
    EXPECT_EQ(chunk->debugModel, nullptr);
    t.record->mapMgr.debugDisplay = 1;
    TrnChunkUpdateDebug(chunk, t.record);
    HGrModel model = chunk->debugModel;
    ASSERT_TRUE(model);
    TrnChunkUpdateDebug(chunk, t.record);
    EXPECT_EQ(chunk->debugModel, model) << "kept while the display stays on";
    t.record->mapMgr.debugDisplay = 0;
    TrnChunkUpdateDebug(chunk, t.record);
    EXPECT_EQ(chunk->debugModel, nullptr);
    unsigned after;
    HandleGetCounts(&after, &blocks);
    EXPECT_EQ(after, handles) << "the fences' geosets and materials are closed with the model";
    TrnChunkMgrFree(&mgr);
}
