// Work on rects of chunks and the task loop of a frame.

#include "engine/terrain/trntask.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trnlod.h"

namespace {

constexpr uint32_t QUEUED_REBUILD = CHUNK_FLAG_BUILD_QUEUED | CHUNK_FLAG_PREDECIMATE_QUEUED | CHUNK_FLAG_TEXTURE_QUEUED;

bool RectContains (const MapGridRect & rect, TrnCoord c) {
    return c.x >= rect.x0 && c.x < rect.x1 && c.y >= rect.y0 && c.y < rect.y1;
}

template <class F>
void ForEachChunk (TerrainRecord * terrain, const MapGridRect & rect, F f) {
    ASSERT(rect.x1 <= terrain->chunkDims.x && rect.y1 <= terrain->chunkDims.y);
    for (uint32_t y = rect.y0; y < rect.y1; ++y)
        for (uint32_t x = rect.x0; x < rect.x1; ++x)
            if (TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, { x, y }))
                f(chunk);
}

// Build, predecimate and texture, flagged as queued.
void QueueRebuild (TerrainRecord * terrain, TrnChunk * chunk) {
    TrnTaskMgr *   mgr = &terrain->taskMgr;
    const uint32_t key = terrain->update.generation;
    chunk->flags |= QUEUED_REBUILD;
    TrnTaskAdd(mgr, TASK_BUILD, key, chunk->coord);
    TrnTaskAdd(mgr, TASK_PREDECIMATE, key, chunk->coord);
    TrnTaskAdd(mgr, TASK_TEXTURE, key, chunk->coord);
}

void QueueOne (TerrainRecord * terrain, TrnChunk * chunk, unsigned type, uint32_t flag) {
    chunk->flags |= flag;
    TrnTaskAdd(&terrain->taskMgr, type, terrain->update.generation, chunk->coord);
}

void QueueDecimate (TerrainRecord * terrain) {
    TrnTaskAddDecimate(&terrain->taskMgr, TASK_DECIMATE, terrain->update.generation);
}

void ForgetAwaitingInstall (TArray<TrnCoord> * list, TrnCoord coord) {
    TrnCoord * ptr  = list->Ptr();
    TrnCoord * term = ptr + list->Count();
    while (ptr != term && (ptr->x != coord.x || ptr->y != coord.y))
        ++ptr;
    ASSERT(ptr != term);
    *ptr = term[-1];
    list->SetCount(list->Count() - 1);
}

void ReleaseChunk (TerrainRecord * terrain, TrnChunk * chunk) {
    TrnTaskMgr * mgr = &terrain->taskMgr;
    if (chunk->FlagTest(CHUNK_FLAG_BUILDING)) {
        TrnTaskFinish(mgr, TASK_BUILD);
        chunk->flags &= ~CHUNK_FLAG_BUILDING;
    } else if (chunk->FlagTest(CHUNK_FLAG_TEXTURING)) {
        TrnTexturingReleaseWork(terrain, mgr->m_light);
        TrnTaskFinish(mgr, TASK_TEXTURE);
        chunk->flags &= ~CHUNK_FLAG_TEXTURING;
    }
    const struct {
        unsigned type;
        uint32_t flag;
    } queued[] = { { TASK_BUILD, CHUNK_FLAG_BUILD_QUEUED },
                   { TASK_PREDECIMATE, CHUNK_FLAG_PREDECIMATE_QUEUED },
                   { TASK_LIGHT, CHUNK_FLAG_LIGHT_QUEUED },
                   { TASK_TEXTURE, CHUNK_FLAG_TEXTURE_QUEUED } };
    for (const auto & q : queued)
        if (chunk->FlagTest(q.flag))
            TrnTaskRemoveForChunk(mgr, q.type, chunk->coord);
    chunk->flags &= ~(QUEUED_REBUILD | CHUNK_FLAG_LIGHT_QUEUED);
    if (chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL))
        ForgetAwaitingInstall(&terrain->update.awaitingInstall, chunk->coord);
    TrnChunkRelease(&terrain->chunkMgr, chunk->coord);
}

void InstallGeneration (TerrainRecord * terrain) {
    TArray<TrnCoord> & list = terrain->update.awaitingInstall;
    for (unsigned i = 0; i < list.Count(); ++i) {
        TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, list[i]);
        ASSERT(chunk);
        ASSERT(ChunkIsBuilt(chunk) && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL));
        TrnChunkInstall(chunk, terrain);
    }
    list.SetCount(0, list.Count());
}

}  // namespace

void TrnRequestChunks (TerrainRecord * terrain, const MapGridRect & rect, unsigned options) {
    ASSERT(rect.x1 <= terrain->chunkDims.x && rect.y1 <= terrain->chunkDims.y);
    bool queued = false;
    for (uint32_t y = rect.y0; y < rect.y1; ++y)
        for (uint32_t x = rect.x0; x < rect.x1; ++x) {
            TrnChunk * chunk = TrnChunkGetOrCreate(&terrain->chunkMgr, { x, y });
            if (chunk->FlagTest(CHUNK_FLAG_BUILD_QUEUED))
                continue;
            if (options & TRN_REFRESH_REBUILD)
                chunk->flags |= CHUNK_FLAG_VERTS_STALE;
            QueueRebuild(terrain, chunk);
            if (options & TRN_REFRESH_RELIGHT)
                QueueOne(terrain, chunk, TASK_LIGHT, CHUNK_FLAG_LIGHT_QUEUED);
            queued = true;
        }
    if (queued)
        QueueDecimate(terrain);
}

void TrnRefreshChunks (TerrainRecord * terrain, const MapGridRect & rect, unsigned options) {
    bool rebuilt = false;
    ForEachChunk(terrain, rect, [&](TrnChunk * chunk) {
        if (!ChunkIsBuilt(chunk))
            return;
        // Refresh lights are not marked: the light step skips chunks that went.
        if (options & TRN_REFRESH_RELIGHT)
            TrnTaskAdd(&terrain->taskMgr, TASK_LIGHT, terrain->update.generation, chunk->coord);
        if ((options & TRN_REFRESH_REBUILD)
            && (chunk->flags & (CHUNK_FLAG_BUILD_QUEUED | CHUNK_FLAG_HIRES)) == CHUNK_FLAG_HIRES) {
            QueueRebuild(terrain, chunk);
            rebuilt = true;
        } else if (!chunk->FlagTest(CHUNK_FLAG_TEXTURE_QUEUED)) {
            QueueOne(terrain, chunk, TASK_TEXTURE, CHUNK_FLAG_TEXTURE_QUEUED);
        }
    });
    if (rebuilt)
        QueueDecimate(terrain);
}

void TrnRequestRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options) {
    ++terrain->update.generation;
    TrnRequestChunks(terrain, rect, options);
    // The columns east of the rect share its border vertices.
    const MapGridRect & visible = terrain->update.visible;
    const MapGridRect   east    = { std::max(rect.x1, visible.x0), rect.y0, std::min(rect.x1 + 2, visible.x1),
                                    rect.y1 };
    if (east.x0 < east.x1 && east.y0 < east.y1)
        TrnRefreshChunks(terrain, east, TRN_REFRESH_REBUILD);
}

void TrnRefreshRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options) {
    TrnValidate(terrain);
    ++terrain->update.generation;
    TrnRefreshChunks(terrain, rect, options);
}

void TrnReleaseChunks (TerrainRecord * terrain, const MapGridRect & rect) {
    if (terrain->taskMgr.m_activeTask == TASK_DECIMATE)
        TrnDecimateAll(terrain);
    if (RectContains(rect, terrain->update.staged))
        terrain->update.staged = { UINT32_MAX, UINT32_MAX };
    if (RectContains(rect, terrain->texturing.codesChunk))
        terrain->texturing.codesChunk = { UINT32_MAX, UINT32_MAX };
    ForEachChunk(terrain, rect, [terrain](TrnChunk * chunk) { ReleaseChunk(terrain, chunk); });
}

void TrnRescan (TerrainRecord * terrain, const MapGridRect & rect) {
    TrnUpdateState & st    = terrain->update;
    bool             built = false;
    st.flags &= ~TRN_UPDATE_RESCAN;
    ForEachChunk(terrain, rect, [&](TrnChunk * chunk) {
        if (!ChunkIsBuilt(chunk))
            return;
        built = true;
        const unsigned detail = TrnChunkDetailClass(chunk, terrain->texturing.texQuality, st.lastEyeX, st.lastEyeY);
        if (detail == TRN_DETAIL_REBUILD && !chunk->FlagTest(CHUNK_FLAG_BUILD_QUEUED))
            QueueRebuild(terrain, chunk);
        else if (detail == TRN_DETAIL_RETEXTURE && !chunk->FlagTest(CHUNK_FLAG_TEXTURE_QUEUED))
            QueueOne(terrain, chunk, TASK_TEXTURE, CHUNK_FLAG_TEXTURE_QUEUED);
        if (!chunk->FlagTest(CHUNK_FLAG_PREDECIMATE_QUEUED))
            QueueOne(terrain, chunk, TASK_PREDECIMATE, CHUNK_FLAG_PREDECIMATE_QUEUED);
    });
    if (built)
        QueueDecimate(terrain);
}

void TrnRunTasks (TerrainRecord * terrain, unsigned override) {
    TrnUpdateState & st  = terrain->update;
    TrnTaskMgr *     mgr = &terrain->taskMgr;
    if (st.flags & TRN_UPDATE_PAUSED)
        return;
    if (!mgr->m_taskCount && (st.flags & TRN_UPDATE_RESCAN)) {
        TrnRescan(terrain, st.visible);
        if (!mgr->m_taskCount)
            return;
    }
    unsigned units = 1000 * (override ? override : std::max(st.budget, st.boost));
    st.boost       = st.boost == TRN_BOOST_JUMP ? TRN_BOOST_MIN : std::max(st.boost - 1, TRN_BOOST_MIN);
    if (!units)
        return;
    for (;;) {
        const uint32_t key = TrnTaskGetActiveKey(mgr);
        if (key != st.lastActiveKey) {
            // A generation ended: its chunks show together.
            InstallGeneration(terrain);
            st.lastActiveKey = key;
            if (st.flags & TRN_UPDATE_RESCAN)
                TrnRescan(terrain, st.visible);
        }
        if (mgr->m_activeTask == TASK_NONE || !TrnRunStep(terrain, mgr->m_activeTask, &units))
            return;
        if (!mgr->m_taskCount) {
            st.generation    = 0;
            st.lastActiveKey = TRN_KEY_IDLE;
        }
        if (units < 1)
            return;
    }
}

void TrnFlushTasks (TerrainRecord * terrain) {
    TrnValidate(terrain);
    if (terrain->taskMgr.m_taskCount)
        TrnRunTasks(terrain, TRN_BOOST_JUMP);
}

void TrnFlushChunk (TerrainRecord * terrain, TrnChunk * chunk, unsigned override) {
    TrnValidate(terrain);
    ASSERT(chunk);
    TrnUpdateState & st     = terrain->update;
    const uint32_t   paused = st.flags & TRN_UPDATE_PAUSED;
    st.flags &= ~TRN_UPDATE_PAUSED;
    if (st.boost == TRN_BOOST_JUMP) {
        TrnRunTasks(terrain, TRN_BOOST_JUMP);
    } else {
        // Nothing queued can triangulate a chunk no task waits for.
        while (chunk->FlagTest(CHUNK_FLAG_FRESH) && terrain->taskMgr.m_taskCount)
            TrnRunTasks(terrain, override);
    }
    st.flags |= paused;
}
