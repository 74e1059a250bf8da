#pragma once
// The terrain's task scheduler. Building, triangulating, lighting and
// texturing chunks is cut into tasks of five types, one queue per type, run a
// little each frame within a budget of work units. Tasks are keyed by the
// generation they were queued in: every task of one key finishes, type by
// type, before a task of a later key starts, and the chunks a key finished
// are installed together when the key changes, so the picture never mixes
// two generations. Task records come from per-type pools.

#include <cstdint>

#include "base/rtl/list.h"
#include "base/rtl/pool.h"
#include "engine/terrain/trngrid.h"
#include "engine/terrain/trntexlight.h"
#include "engine/terrain/trntypes.h"

struct TerrainRecord;
struct TrnChunk;

enum : unsigned {
    TASK_BUILD       = 0,
    TASK_PREDECIMATE = 1,
    TASK_DECIMATE    = 2,
    TASK_LIGHT       = 3,
    TASK_TEXTURE     = 4,
    TASKS            = 5,
    TASK_NONE        = 5,
};

constexpr unsigned TRN_REFRESH_REBUILD = 1;  // rebuild the vertex data; high-detail chunks are rebuilt
constexpr unsigned TRN_REFRESH_RELIGHT = 2;

namespace ITerrain {

struct Task {
    uint32_t key;
    TLink    link;
};

struct BuildTask : Task {
    TrnCoord chunk;
    uint32_t phase;
};

struct PredecimateTask : Task {
    TrnCoord chunk;
};

struct DecimateTask : Task {
    uint32_t phase;
};

struct LightTask : Task {
    TrnCoord chunk;
};

// The light and blend steps work on the task's TrnLightTask.
struct TextureTask : Task {
    TrnLightTask work;
};

}  // namespace ITerrain

struct TrnTaskQueue {
    TList<ITerrain::Task> list{ &ITerrain::Task::link };
    uint32_t              count   = 0;
    uint32_t              headKey = 0;  // 0 when empty
};

struct TrnTaskMgr {
    TrnTaskQueue    m_queue[TASKS];
    ObjectPool      m_pools[TASKS];  // by type
    uint32_t        m_activeKey  = 0;
    uint32_t        m_activeTask = TASK_NONE;
    uint32_t        m_taskCount  = 0;
    TrnLightState * m_light      = nullptr;  // the texture task's light-map work
    // Chunks since creation, for measurements.
    uint64_t        m_built = 0, m_triangulated = 0, m_textured = 0;

    TrnTaskMgr () = default;
    TrnTaskMgr (const TrnTaskMgr &) = delete;
    TrnTaskMgr & operator= (const TrnTaskMgr &) = delete;
};

// Empty queues and pools; the free frees every queued record and the pools.
void     TrnTaskMgrInit (TrnTaskMgr * mgr);
void     TrnTaskMgrFree (TrnTaskMgr * mgr);

// ---------------------------------------------------------------------------
// Queues
// ---------------------------------------------------------------------------

// Any type but TASK_DECIMATE.
void     TrnTaskAdd (TrnTaskMgr * mgr, unsigned taskType, uint32_t key, TrnCoord chunk);
void     TrnTaskAddDecimate (TrnTaskMgr * mgr, unsigned taskType, uint32_t key);
// Chooses a key when tasks wait and no type is active.
uint32_t TrnTaskGetActiveKey (TrnTaskMgr * mgr);
void     TrnTaskChooseNext (TrnTaskMgr * mgr);
void     TrnTaskAdvance (TrnTaskMgr * mgr);
ITerrain::Task * TrnTaskHead (TrnTaskMgr * mgr, unsigned type);
// Frees the head of the type's queue.
void     TrnTaskFinish (TrnTaskMgr * mgr, unsigned type);
void     TrnTaskRemoveForChunk (TrnTaskMgr * mgr, unsigned type, TrnCoord chunk);
// Frees every queued record; the pools stay usable.
void     TrnTaskFreeAll (TrnTaskMgr * mgr);

// ---------------------------------------------------------------------------
// Work on chunk rects {x0, y0, x1, y1}, x1 and y1 exclusive; tasks take the
// current generation as their key
// ---------------------------------------------------------------------------

void TrnRequestChunks (TerrainRecord * terrain, const MapGridRect & rect, unsigned options);
void TrnRefreshChunks (TerrainRecord * terrain, const MapGridRect & rect, unsigned options);
// Under a new generation.
void TrnRequestRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options);
void TrnRefreshRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options);
// The chunks go, with their queued work; an active decimate task ends first.
void TrnReleaseChunks (TerrainRecord * terrain, const MapGridRect & rect);
// Queues what the built chunks need for the last eye.
void TrnRescan (TerrainRecord * terrain, const MapGridRect & rect);

// ---------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------

constexpr unsigned TRN_BOOST_JUMP = 5000;  // thousands of units: everything queued

// override: thousands of units, 0 for the larger of budget and boost.
void TrnRunTasks (TerrainRecord * terrain, unsigned override);
// Runs every queued task to its end.
void TrnFlushTasks (TerrainRecord * terrain);
// Runs tasks until the chunk has its first triangles.
void TrnFlushChunk (TerrainRecord * terrain, TrnChunk * chunk, unsigned override);
// One step of the active type: false when it could not pay.
bool TrnRunStep (TerrainRecord * terrain, unsigned type, unsigned * units);
// The decimate task's phases while it is active, with no limit.
void TrnDecimateAll (TerrainRecord * terrain);
// Swaps in what a generation finished for the chunk.
void TrnChunkInstall (TrnChunk * chunk, TerrainRecord * terrain);
