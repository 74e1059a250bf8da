// The steps of the terrain's tasks and the installation of finished chunks.
// A step pays its cost in work units before it works; one that finds too
// few units left does nothing and waits for the next frame.

#include "engine/terrain/trntask.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/gr/grxform.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trnlod.h"
#include "engine/terrain/trntri.h"

using namespace ITerrain;

namespace {

constexpr unsigned COST_BUILD_START_HI   = 1000;
constexpr unsigned COST_BUILD_START_LO   = 120;
constexpr unsigned COST_BUILD_STALE_HI   = 1000;
constexpr unsigned COST_BUILD_STALE_LO   = 970;
constexpr unsigned COST_BUILD_FINISH_HI  = 130;
constexpr unsigned COST_BUILD_FINISH_LO  = 100;
constexpr unsigned COST_PREDECIMATE      = 45;
constexpr unsigned COST_SPLITS           = 5;
constexpr unsigned COST_LIGHT            = 1000;
constexpr unsigned TASK_STEP_COST_CAP              = 1000;
constexpr unsigned CHUNK_MODEL_LAYER           = 5;
constexpr uint32_t CHUNK_FVF_LO = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
constexpr uint32_t CHUNK_FVF_HI = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(4);

enum : uint32_t { DECIMATE_TRIANGULATE, DECIMATE_SPLITS, DECIMATE_MODEL };
enum : uint32_t { TEXTURE_CODES, TEXTURE_SHADOW, TEXTURE_LIGHT, TEXTURE_BLEND, TEXTURE_MIPS, TEXTURE_MATERIAL };

bool PayUnits (unsigned * units, unsigned cost) {
    if (*units < cost)
        return false;
    *units -= cost;
    return true;
}

TrnChunk * BuiltChunk (TerrainRecord * terrain, TrnCoord coord) {
    TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    return chunk && ChunkIsBuilt(chunk) ? chunk : nullptr;
}

void JoinList (TrnChunk * chunk, uint32_t flag, TArray<TrnCoord> * list) {
    if (chunk->FlagTest(flag))
        return;
    chunk->flags |= flag;
    list->Add(chunk->coord);
}

void JoinInstall (TerrainRecord * terrain, TrnChunk * chunk) {
    JoinList(chunk, CHUNK_FLAG_AWAITING_INSTALL, &terrain->update.awaitingInstall);
}

float CornerHeight (TerrainRecord * terrain, uint32_t x, uint32_t y) {
    return *TrnHeightIterInit(terrain, { x, y, x + 1, y + 1 });
}

bool BuildStart (TerrainRecord * terrain, BuildTask * task, unsigned * units) {
    TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, task->chunk);
    ASSERT(chunk);
    if (!PayUnits(units, chunk->FlagTest(CHUNK_FLAG_HIRES) ? COST_BUILD_START_HI : COST_BUILD_START_LO))
        return false;
    TrnUpdateState & st = terrain->update;
    const TrnCoord   c  = task->chunk;
    if (!ChunkIsBuilt(chunk)) {
        TrnChunkSetPos(chunk, c, terrain->rect.x0, terrain->rect.y1);
        TrnChunkLinkNeighbors(&terrain->chunkMgr, c);
        const uint32_t x = c.x * TRN_CHUNK_SIZE, y = c.y * TRN_CHUNK_SIZE, e = TRN_CHUNK_SIZE;
        TrnChunkSetCorners(chunk, CornerHeight(terrain, x, y), CornerHeight(terrain, x + e, y), CornerHeight(terrain, x, y + e),
                           CornerHeight(terrain, x + e, y + e));
        TrnChunkDetailClass(chunk, terrain->texturing.texQuality, st.lastEyeX, st.lastEyeY);
        chunk->flags |= CHUNK_FLAG_BUILT;
    }
    if (chunk->FlagTest(CHUNK_FLAG_HIRES))
        TrnStageHiVerts(&st, terrain, c);
    else
        TrnStageLowVerts(&st, terrain, c);
    chunk->flags = (chunk->flags & ~CHUNK_FLAG_BUILD_QUEUED) | CHUNK_FLAG_BUILDING;
    task->phase  = 1;
    return true;
}

HGrGeoset MakeGeoset (TerrainRecord * terrain, TrnChunk * chunk) {
    TrnUpdateState & st = terrain->update;
    if (!chunk->FlagTest(CHUNK_FLAG_HIRES)) {
        TrnStageLowVerts(&st, terrain, chunk->coord);
        return GrGeosetCreate(TRN_VERTS, CHUNK_FVF_LO, st.lowStaging, 0, nullptr, 0);
    }
    TrnHiVert * vertex = st.hiStaging;
    ASSERT(vertex);
    uint16_t * indices = (uint16_t *) MEM_ALLOC(sizeof(uint16_t) * TRN_HIRES_INDICES);
    TrnHiResIndexFill(indices);
    st.hiStaging = nullptr;
    return GrGeosetCreate(TRN_HIRES_VERTS, CHUNK_FVF_HI, vertex, TRN_HIRES_INDICES, indices,
                          GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
}

bool BuildFinish (TerrainRecord * terrain, BuildTask * task, unsigned * units) {
    TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, task->chunk);
    ASSERT(chunk);
    ASSERT(ChunkIsBuilt(chunk));
    const bool stale = chunk->FlagTest(CHUNK_FLAG_VERTS_STALE), hires = chunk->FlagTest(CHUNK_FLAG_HIRES);
    const unsigned cost = stale ? (hires ? COST_BUILD_STALE_HI : COST_BUILD_STALE_LO)
                                : (hires ? COST_BUILD_FINISH_HI : COST_BUILD_FINISH_LO);
    if (!PayUnits(units, cost))
        return false;
    if (stale) {
        TrnChunkComputeNodeErrors(terrain, chunk->coord, chunk->m_errorField);
        TrnChunkComputePeaks(terrain, chunk->coord, chunk->m_peakField, &chunk->lowest, &chunk->highest);
        chunk->flags &= ~CHUNK_FLAG_VERTS_STALE;
    }
    HGrGeoset geoset = MakeGeoset(terrain, chunk);
    TrnChunkSetGeoset(chunk, geoset);
    HandleClose(geoset);
    chunk->flags = (chunk->flags & ~CHUNK_FLAG_BUILDING) | CHUNK_FLAG_REBUILT;
    JoinInstall(terrain, chunk);
    ++terrain->taskMgr.m_built;
    TrnTaskFinish(&terrain->taskMgr, TASK_BUILD);
    return true;
}

bool Predecimate (TerrainRecord * terrain, PredecimateTask * task, unsigned * units) {
    if (!PayUnits(units, COST_PREDECIMATE))
        return false;
    if (TrnChunk * chunk = BuiltChunk(terrain, task->chunk)) {
        chunk->flags &= ~CHUNK_FLAG_PREDECIMATE_QUEUED;
        TrnChunkChooseBoxes(chunk, terrain->update.LastEye(), &terrain->update.triangulation);
    }
    TrnTaskFinish(&terrain->taskMgr, TASK_PREDECIMATE);
    return true;
}

bool Light (TerrainRecord * terrain, LightTask * task, unsigned * units) {
    if (!PayUnits(units, COST_LIGHT))
        return false;
    if (TrnChunk * chunk = BuiltChunk(terrain, task->chunk)) {
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_LIGHT_QUEUED) | CHUNK_FLAG_LIGHTING;
        const uint32_t x = task->chunk.x * TRN_CHUNK_SIZE, y = task->chunk.y * TRN_CHUNK_SIZE;
        TrnIntensityUpdateRect(terrain, { x, y, x + TRN_CHUNK_SIZE + 1, y + TRN_CHUNK_SIZE + 1 });
        chunk->flags &= ~CHUNK_FLAG_LIGHTING;
    }
    TrnTaskFinish(&terrain->taskMgr, TASK_LIGHT);
    return true;
}

bool Texture (TerrainRecord * terrain, TextureTask * task, unsigned * units) {
    ASSERT(task);
    TrnLightTask &  work  = task->work;
    TrnLightState * light = terrain->taskMgr.m_light;
    TrnChunk *      chunk = BuiltChunk(terrain, work.chunk);
    if (work.phase != TEXTURE_CODES)
        ASSERT(chunk);
    switch (work.phase) {
        case TEXTURE_CODES:
            if (!chunk) {
                TrnTaskFinish(&terrain->taskMgr, TASK_TEXTURE);
                return true;
            }
            chunk->textureClass = chunk->detailClass;
            chunk->flags        = (chunk->flags & ~CHUNK_FLAG_TEXTURE_QUEUED) | CHUNK_FLAG_TEXTURING;
            TrnTileCodes(terrain, work.chunk);
            work.level = (unsigned) chunk->textureClass;
            work.hires = chunk->FlagTest(CHUNK_FLAG_HIRES);
            work.phase = TEXTURE_SHADOW;
            work.step  = 0;
            return true;
        case TEXTURE_SHADOW: return TrnShadowStep(terrain, light, &work, units);
        case TEXTURE_LIGHT: return TrnLightStep(terrain, light, &work, units);
        case TEXTURE_BLEND: return TrnBlendLoStep(terrain, &work, units);
        case TEXTURE_MIPS: return TrnBlendLoMips(terrain, &work, units);
        case TEXTURE_MATERIAL: {
            const bool done = work.hires ? TrnMaterialStepHi(terrain, light, &work, units)
                                         : TrnMaterialStepLo(terrain, light, &work, units);
            if (!done)
                return false;
            JoinInstall(terrain, chunk);
            chunk->flags &= ~CHUNK_FLAG_TEXTURING;
            ++terrain->taskMgr.m_textured;
            TrnTaskFinish(&terrain->taskMgr, TASK_TEXTURE);
            return true;
        }
        default: ASSERT_SWITCH(task->phase);
    }
}

unsigned LeafCost (unsigned leaves) {
    return std::min((leaves * 1433 + 204800) / 1024, TASK_STEP_COST_CAP);
}

// Each phase works through its list from its cursor; entries appended
// meanwhile are handled in the same phase. False when the units ran out.
bool Decimate (TerrainRecord * terrain, DecimateTask * task, unsigned * units) {
    TrnUpdateState & st = terrain->update;
    for (;;) {
        switch (task->phase) {
            case DECIMATE_TRIANGULATE:
                for (; st.triangulationCursor < st.triangulation.Count(); ++st.triangulationCursor) {
                    TrnChunk * chunk = BuiltChunk(terrain, st.triangulation[st.triangulationCursor]);
                    if (!chunk || !chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
                        continue;
                    if (!PayUnits(units, LeafCost(chunk->boxMaps[0].m_leafCount)))
                        return false;
                    TrnChunkTriangulate(chunk, &st.triangulation, &st.splitsToSend);
                    ++terrain->taskMgr.m_triangulated;
                    TrnChunkRequestResend(chunk, &st.splitsToSend);
                    JoinList(chunk, CHUNK_FLAG_AWAITING_MODELING, &st.modeling);
                    JoinInstall(terrain, chunk);
                }
                task->phase = st.splitsToSend.Count() ? DECIMATE_SPLITS : DECIMATE_MODEL;
                break;
            case DECIMATE_SPLITS:
                for (; st.splitCursor < st.splitsToSend.Count(); ++st.splitCursor) {
                    const TrnSplitSend send     = st.splitsToSend[st.splitCursor];
                    TrnChunk *         chunk    = BuiltChunk(terrain, send.coord);
                    TrnChunk *         neighbor = chunk ? chunk->neighbors[send.dir] : nullptr;
                    if (!neighbor || !ChunkIsBuilt(neighbor))
                        continue;
                    if (!PayUnits(units, COST_SPLITS))
                        return false;
                    TrnChunkSendSplits(chunk, neighbor, send.dir, &st.splitsToSend);
                    JoinList(neighbor, CHUNK_FLAG_AWAITING_MODELING, &st.modeling);
                    JoinInstall(terrain, neighbor);
                }
                task->phase = DECIMATE_MODEL;
                break;
            case DECIMATE_MODEL:
                for (; st.modelingCursor < st.modeling.Count(); ++st.modelingCursor) {
                    TrnChunk * chunk = BuiltChunk(terrain, st.modeling[st.modelingCursor]);
                    if (!chunk || !chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
                        continue;
                    if (!PayUnits(units, std::min(chunk->current->m_leafCount + 100, TASK_STEP_COST_CAP)))
                        return false;
                    // A list not installed yet gives way to the newer one.
                    delete[] chunk->newIndices.indices;
                    chunk->newIndices = {};
                    TrnChunkModel(chunk);
                }
                st.triangulation.SetCount(0, st.triangulation.Count());
                st.splitsToSend.SetCount(0, st.splitsToSend.Count());
                st.modeling.SetCount(0, st.modeling.Count());
                st.triangulationCursor = st.splitCursor = st.modelingCursor = 0;
                TrnTaskFinish(&terrain->taskMgr, TASK_DECIMATE);
                return true;
            default: ASSERT_SWITCH(phase);
        }
    }
}

bool SameDetail (const TrnChunk * chunk, uint32_t a, uint32_t b) {
    return chunk->FlagTest(a) == chunk->FlagTest(b);
}

void SetModelTransforms (HGrModel model) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetLayer(model, CHUNK_MODEL_LAYER);
}

// The chunk's place in the overlay texture that covers the whole terrain.
void SetOverlayTransform (const TerrainRecord * terrain, const TrnChunk * chunk) {
    const float w = (float) terrain->chunkDims.x, h = (float) terrain->chunkDims.y;
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { (float) chunk->coord.x / w - 1 / (64 * w),
                                                 (float) chunk->coord.y / h - 1 / (64 * h), 0 });
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 1 / w, 1 / h, 0 });
    GrModelSetTextureTransform(chunk->model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void InstallIndices (TrnChunk * chunk) {
    TrnIndexList & list = chunk->newIndices;
    if (!list.indices && !list.indexCount)
        return;
    const bool hires = chunk->FlagTest(CHUNK_FLAG_HIRES) || chunk->FlagTest(CHUNK_FLAG_MODEL_HIRES);
    // Drawn by the geoset that will show: the current one, or the pending one before the first model.
    const HGrGeoset geoset = chunk->geoset ? chunk->geoset : chunk->pendingGeoset;
    if (!hires && geoset && list.indices) {
        GrGeosetReplaceIndices(geoset, list.indexCount, list.indices, list.vertexCount, 0);
        chunk->triCount = list.indexCount / 3;
    }
    delete[] list.indices;
    list = {};
}

}  // namespace

bool TrnRunStep (TerrainRecord * terrain, unsigned type, unsigned * units) {
    Task * task = TrnTaskHead(&terrain->taskMgr, type);
    ASSERT(task);
    switch (type) {
        case TASK_BUILD: {
            BuildTask * build = static_cast<BuildTask *>(task);
            return build->phase ? BuildFinish(terrain, build, units) : BuildStart(terrain, build, units);
        }
        case TASK_PREDECIMATE: return Predecimate(terrain, static_cast<PredecimateTask *>(task), units);
        case TASK_DECIMATE: return Decimate(terrain, static_cast<DecimateTask *>(task), units);
        case TASK_LIGHT: return Light(terrain, static_cast<LightTask *>(task), units);
        case TASK_TEXTURE: return Texture(terrain, static_cast<TextureTask *>(task), units);
        default: ASSERT_SWITCH(taskType);
    }
}

void TrnDecimateAll (TerrainRecord * terrain) {
    TrnTaskMgr * mgr = &terrain->taskMgr;
    while (mgr->m_activeTask == TASK_DECIMATE) {
        unsigned units = 1000 * TRN_BOOST_JUMP;
        TrnRunStep(terrain, TASK_DECIMATE, &units);
    }
}

void TrnChunkInstall (TrnChunk * chunk, TerrainRecord * terrain) {
    bool remake = !chunk->model;
    if (chunk->pendingGeoset) {
        HandleCloseSafe(chunk->debugModel);
        chunk->debugModel = nullptr;
        if (chunk->model && SameDetail(chunk, CHUNK_FLAG_GEOSET_HIRES, CHUNK_FLAG_MODEL_HIRES)) {
            GrModelSetGeometry(chunk->model, 0, GrGeometryHandle(chunk->pendingGeoset));
            HandleCloseSafe(chunk->geoset);
            chunk->geoset        = chunk->pendingGeoset;
            chunk->pendingGeoset = nullptr;
        } else {
            remake = true;
        }
    }
    if (chunk->pendingMaterial) {
        if (chunk->model && SameDetail(chunk, CHUNK_FLAG_MATERIAL_HIRES, CHUNK_FLAG_MODEL_HIRES)) {
            GrModelSetSubmodelMaterial(chunk->model, 0, chunk->pendingMaterial);
            HandleCloseSafe(chunk->material);
            chunk->material        = chunk->pendingMaterial;
            chunk->pendingMaterial = nullptr;
        } else {
            remake = true;
        }
    }
    if (remake && chunk->pendingGeoset && chunk->pendingMaterial
        && SameDetail(chunk, CHUNK_FLAG_GEOSET_HIRES, CHUNK_FLAG_MATERIAL_HIRES)) {
        HandleCloseSafe(chunk->geoset);
        HandleCloseSafe(chunk->material);
        HandleCloseSafe(chunk->model);
        chunk->geoset          = chunk->pendingGeoset;
        chunk->material        = chunk->pendingMaterial;
        chunk->pendingGeoset   = nullptr;
        chunk->pendingMaterial = nullptr;
        const HGrGeometry geometry = GrGeometryHandle(chunk->geoset);
        chunk->model               = GrModelCreate(1, &geometry, &chunk->material, nullptr, nullptr);
        SetModelTransforms(chunk->model);
        if (chunk->FlagTest(CHUNK_FLAG_GEOSET_HIRES))
            chunk->flags |= CHUNK_FLAG_MODEL_HIRES;
        else
            chunk->flags &= ~CHUNK_FLAG_MODEL_HIRES;
    }
    InstallIndices(chunk);
    chunk->flags &= ~(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_NEAR_PENDING);
    if (chunk->model && terrain->texturing.m_displayMode == 1)
        SetOverlayTransform(terrain, chunk);
}
