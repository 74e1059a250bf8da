#include "engine/terrain/terrain.h"
#include "engine/terrain/trnlod.h"
#include "engine/terrain/trntri.h"
#include "engine/terrain/trnupdate.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Chunks of a small terrain driven through box choice, triangulation, sent
// splits and modeling, the way the decimate task runs them.
struct Lod {
    TrnCoord                           dims;
    TrnChunkMgr                        mgr;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<uint32_t>              vertexCounts;
    TrnUpdateState                     state;
    TArray<TrnCoord> &                 triangulation = state.triangulation;
    TArray<TrnCoord> &                 modeling      = state.modeling;
    TArray<TrnSplitSend> &             sends         = state.splitsToSend;
    unsigned                           sent = 0;

    explicit Lod (TrnCoord d) : dims(d), indices(d.x * d.y), vertexCounts(d.x * d.y) {
        TrnTestInitTables();
        TrnChunkMgrInit(&mgr, d);
        for (uint32_t y = 0; y < d.y; ++y)
            for (uint32_t x = 0; x < d.x; ++x) {
                TrnChunk * c = TrnChunkGetOrCreate(&mgr, { x, y });
                TrnChunkSetPos(c, { x, y }, 0, 3072.0f * (float) d.y);
                c->flags |= CHUNK_FLAG_BUILT;
                TrnChunkLinkNeighbors(&mgr, { x, y });
                memset(c->m_errorField, 0, TRN_SPLITTABLE_BOXES);
            }
    }
    ~Lod () {
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            delete[] mgr.grid[i]->newIndices.indices;
        TrnChunkMgrFree(&mgr);
    }
    TrnChunk * At (uint32_t x, uint32_t y) { return TrnChunkGet(&mgr, { x, y }); }
    void Model (TrnChunk * c) {
        if (c->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
            return;
        c->flags |= CHUNK_FLAG_AWAITING_MODELING;
        modeling.Add(c->coord);
    }
    void Choose (const MathVec3 & eye) {
        for (uint32_t i = 0; i < dims.x * dims.y; ++i) {
            TrnChunkDetailClass(mgr.grid[i], 0, eye.x, eye.y);
            TrnChunkChooseBoxes(mgr.grid[i], eye, &triangulation);
        }
    }
    void Decimate () {
        for (unsigned i = 0; i < triangulation.Count(); ++i) {
            TrnChunk * c = TrnChunkGet(&mgr, triangulation[i]);
            TrnChunkTriangulate(c, &triangulation, &sends);
            TrnChunkRequestResend(c, &sends);
            Model(c);
        }
        for (unsigned i = 0; i < sends.Count(); ++i) {
            TrnChunk * c = TrnChunkGet(&mgr, sends[i].coord);
            TrnChunk * n = c->neighbors[sends[i].dir];
            if (n) {
                sent += n->FlagTest(CHUNK_FLAG_NEAR) ? 0 : c->splits[sends[i].dir].count;
                TrnChunkSendSplits(c, n, sends[i].dir, &sends);
                Model(n);
            }
        }
        for (unsigned i = 0; i < modeling.Count(); ++i) {
            TrnChunk * c = TrnChunkGet(&mgr, modeling[i]);
            TrnChunkModel(c);
            indices[c->coord.y * dims.x + c->coord.x].assign(c->newIndices.indices,
                                                             c->newIndices.indices + c->newIndices.indexCount);
            vertexCounts[c->coord.y * dims.x + c->coord.x] = c->newIndices.vertexCount;
            delete[] c->newIndices.indices;
            c->newIndices = {};
        }
        triangulation.SetCount(0);
        sends.SetCount(0);
        modeling.SetCount(0);
    }
    void Run (const MathVec3 & eye) {
        Choose(eye);
        Decimate();
    }
};

struct Faults {
    unsigned untiled = 0, tJunctions = 0;
};

// Each chunk's triangles cover every sample point of its square once, and no
// vertex used anywhere lies inside a triangle edge of any chunk.
Faults Check (const Lod & lod) {
    Faults            faults;
    unsigned          w = lod.dims.x * 32 + 1, h = lod.dims.y * 32 + 1;
    std::vector<char> used(w * h);
    const float       samples[4][2] = { { 0.2f, 0.5f }, { 0.5f, 0.2f }, { 0.8f, 0.5f }, { 0.5f, 0.8f } };
    for (uint32_t cy = 0; cy < lod.dims.y; ++cy)
        for (uint32_t cx = 0; cx < lod.dims.x; ++cx) {
            const std::vector<uint16_t> & list = lod.indices[cy * lod.dims.x + cx];
            std::vector<unsigned>         cover(32 * 32 * 4);
            for (size_t i = 0; i + 2 < list.size(); i += 3) {
                int px[3], py[3];
                for (unsigned k = 0; k < 3; ++k) {
                    px[k] = g_trnVertPos[list[i + k]].x;
                    py[k] = g_trnVertPos[list[i + k]].y;
                    used[(cy * 32 + py[k]) * w + cx * 32 + px[k]] = 1;
                }
                int area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
                if (!area) {
                    ++faults.untiled;
                    continue;
                }
                int x0 = std::min({ px[0], px[1], px[2] }), x1 = std::max({ px[0], px[1], px[2] });
                int y0 = std::min({ py[0], py[1], py[2] }), y1 = std::max({ py[0], py[1], py[2] });
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        for (unsigned s = 0; s < 4; ++s) {
                            float sx = (float) x + samples[s][0], sy = (float) y + samples[s][1];
                            bool  inside = true;
                            for (unsigned k = 0; k < 3; ++k) {
                                unsigned n = (k + 1) % 3;
                                float    c = (float) (px[n] - px[k]) * (sy - (float) py[k]) -
                                          (float) (py[n] - py[k]) * (sx - (float) px[k]);
                                inside = inside && (area > 0 ? c > 0 : c < 0);
                            }
                            cover[(y * 32 + x) * 4 + s] += inside;
                        }
            }
            for (unsigned c : cover)
                faults.untiled += c != 1;
        }
    for (uint32_t cy = 0; cy < lod.dims.y; ++cy)
        for (uint32_t cx = 0; cx < lod.dims.x; ++cx) {
            const std::vector<uint16_t> & list = lod.indices[cy * lod.dims.x + cx];
            for (size_t i = 0; i + 2 < list.size(); i += 3)
                for (unsigned k = 0; k < 3; ++k) {
                    TrnVertPos a = g_trnVertPos[list[i + k]], b = g_trnVertPos[list[i + (k + 1) % 3]];
                    int dx = b.x - a.x, dy = b.y - a.y, steps = std::max(std::abs(dx), std::abs(dy));
                    for (int s = 1; s < steps; ++s) {
                        int x = (int) (cx * 32) + a.x + dx * s / steps, y = (int) (cy * 32) + a.y + dy * s / steps;
                        faults.tJunctions += used[y * w + x];
                    }
                }
        }
    return faults;
}

// A terrain of 3 x 3 chunks with random heights within the amplitude.
TerrainRecord * RandomTerrain (std::mt19937 * rng, float amplitude) {
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, 3 * 3072, 3 * 3072 }, 0);
    EXPECT_TRUE(terrain && terrain->chunkDims.x == 3 && terrain->chunkDims.y == 3);
    std::uniform_real_distribution<float> height(-amplitude, amplitude);
    for (MapBlockGridIter<float> it = TrnHeightIterInit(terrain, { 0, 0, terrain->dims.x + 1, terrain->dims.y + 1 });
         !it.Done(); it.Next())
        *it = height(*rng);
    return terrain;
}

float HeightAt (TerrainRecord * terrain, unsigned x, unsigned y) {
    return *TrnHeightIterInit(terrain, { x, y, x + 1, y + 1 });
}

}  // namespace

TEST(TrnTri, FlatFarChunkIsTwoTriangles) {
    Lod lod({ 3, 3 });
    lod.Run({ -1e6f, -1e6f, 0 });
    const std::vector<uint16_t> & centre = lod.indices[4];
    ASSERT_EQ(centre.size(), 6u);
    std::vector<uint16_t> sorted(centre);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<uint16_t>{ 0, 0, 1, 2, 2, 3 }));
    EXPECT_EQ(lod.vertexCounts[4], 4u);
    EXPECT_EQ(lod.At(1, 1)->current->m_leafCount, 1u) << "box 0 stays the only leaf";
    EXPECT_EQ(Check(lod).untiled, 0u);
}

TEST(TrnTri, BorderChunksDropTheMissingSide) {
    // One chunk alone: every box touching the border is split, yet nothing is sent.
    Lod lod({ 1, 1 });
    for (unsigned b = 0; b < TRN_SPLITTABLE_BOXES; ++b)
        lod.At(0, 0)->m_errorField[b] = (uint8_t) (8 * __builtin_ctz(g_trnBoxes[b].size));
    lod.Run({ 100, 100, -50 });
    EXPECT_EQ(lod.At(0, 0)->splits[TRN_DIR_WEST].count + lod.At(0, 0)->splits[TRN_DIR_NORTH].count, 0u);
    Faults f = Check(lod);
    EXPECT_EQ(f.untiled, 0u);
    EXPECT_EQ(f.tJunctions, 0u);
}

TEST(TrnTri, NoCracksOverRandomHeightsAndEyes) {
    std::mt19937 rng(129);
    unsigned     sent = 0;
    const float  amplitudes[] = { 5, 30, 80, 400 };
    for (unsigned round = 0; round < 12; ++round) {
        Lod             lod({ 3, 3 });
        TerrainRecord * terrain = RandomTerrain(&rng, amplitudes[round % 4]);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x) {
                TrnChunk * c = lod.At(x, y);
                TrnChunkComputeNodeErrors(terrain, { x, y }, c->m_errorField);
                TrnChunkSetCorners(c, HeightAt(terrain, 32 * x, 32 * y), HeightAt(terrain, 32 * x + 32, 32 * y),
                                   HeightAt(terrain, 32 * x, 32 * y + 32), HeightAt(terrain, 32 * x + 32, 32 * y + 32));
            }
        TrnDestroy(terrain);
        std::uniform_real_distribution<float> place(-2000.0f, 3 * 3072.0f + 2000.0f);
        MathVec3 eye = { place(rng), place(rng), -(float) (rng() % 3000) };
        lod.Run(eye);
        sent += lod.sent;
        Faults f = Check(lod);
        EXPECT_EQ(f.untiled, 0u) << "round " << round;
        EXPECT_EQ(f.tJunctions, 0u) << "round " << round;
        // Coarsening everything re-triangulates the chunks that were split
        // and the neighbours that had received splits; the mesh stays closed.
        bool refined = false;
        for (uint32_t i = 0; i < 9; ++i) {
            refined = refined || lod.mgr.grid[i]->current->m_leafCount > 1;
            memset(lod.mgr.grid[i]->m_errorField, 0, TRN_SPLITTABLE_BOXES);
        }
        lod.Choose({ -1e6f, -1e6f, 0 });
        unsigned listed = lod.triangulation.Count();
        lod.Decimate();
        f = Check(lod);
        EXPECT_EQ(refined, listed > 0) << "round " << round;
        EXPECT_EQ(f.untiled, 0u) << "coarse, round " << round;
        EXPECT_EQ(f.tJunctions, 0u) << "coarse, round " << round;
        EXPECT_EQ(lod.indices[4].size(), 6u);
    }
    EXPECT_GT(sent, 0u) << "splits crossed chunk borders";
}

// A terrain's chunks live in its own manager; once the terrain is gone, the
// split pool keeps only the old lists' count and none of its blocks.
TEST(TrnTri, ATerrainsEndFreesTheSplitPool) {
    TrnTestInitTables();
    ASSERT_EQ(TrnSplitPoolUsers(), TRN_OLD_SPLIT_LISTS);
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, 9216, 9216 }, 0);
    ASSERT_TRUE(terrain);
    TrnChunkMgr * mgr = &terrain->chunkMgr;
    EXPECT_EQ(mgr->dims.x, terrain->chunkDims.x);
    EXPECT_EQ(mgr->dims.y, terrain->chunkDims.y);
    const TrnCoord corner = { terrain->chunkDims.x - 1, terrain->chunkDims.y - 1 };
    TrnChunk *     chunk  = TrnChunkGetOrCreate(mgr, corner);
    for (uint32_t box = 0; box < 40; ++box)
        TrnSplitListPush(&chunk->splits[TRN_DIR_WEST], box);
    EXPECT_GE(TrnSplitPoolBlocks(), 2u);
    // Its triangulation moves the lists aside and gives them back.
    chunk->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION | CHUNK_FLAG_NEAR;
    chunk->boxMaps[0].SplitAll();
    TrnChunkTriangulate(chunk, &terrain->update.triangulation, &terrain->update.splitsToSend);
    EXPECT_EQ(chunk->splits[TRN_DIR_WEST].count, 0u);
    TrnChunkRelease(mgr, corner);
    EXPECT_EQ(TrnSplitPoolUsers(), TRN_OLD_SPLIT_LISTS + 4) << "a released object still counts";
    EXPECT_GE(TrnSplitPoolBlocks(), 2u);
    TrnDestroy(terrain);
    EXPECT_EQ(TrnSplitPoolUsers(), TRN_OLD_SPLIT_LISTS);
    EXPECT_EQ(TrnSplitPoolBlocks(), 0u);
}
