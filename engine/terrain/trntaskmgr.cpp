// The task queues: records from per-type pools, the choice of the next key
// and type, finishing and removing tasks.

#include "engine/terrain/trntask.h"

#include <new>

#include "base/rtl/error.h"
#include "engine/gr/grimage.h"

using namespace ITerrain;

namespace {

struct RecordType {
    unsigned     bytes;
    const char * tag;
};

const RecordType RECORD[TASKS] = {
    { sizeof(BuildTask), "ITerrain::BuildTask" },
    { sizeof(PredecimateTask), "ITerrain::PredecimateTask" },
    { sizeof(DecimateTask), "ITerrain::DecimateTask" },
    { sizeof(LightTask), "ITerrain::LightTask" },
    { sizeof(TextureTask), "ITerrain::TextureTask" },
};

Task * NewRecord (TrnTaskMgr * mgr, unsigned type, uint32_t key) {
    void * block = PoolAlloc(&mgr->m_pools[type], RECORD[type].bytes, RECORD[type].tag);
    Task * task  = nullptr;
    switch (type) {
        case TASK_BUILD: task = new (block) BuildTask(); break;
        case TASK_PREDECIMATE: task = new (block) PredecimateTask(); break;
        case TASK_DECIMATE: task = new (block) DecimateTask(); break;
        case TASK_LIGHT: task = new (block) LightTask(); break;
        default: task = new (block) TextureTask(); break;
    }
    task->key = key;
    return task;
}

void FreeRecord (TrnTaskMgr * mgr, unsigned type, Task * task) {
    task->~Task();  // unlinks
    PoolFree(&mgr->m_pools[type], task);
}

void Append (TrnTaskMgr * mgr, unsigned type, Task * task) {
    TrnTaskQueue & queue = mgr->m_queue[type];
    if (!queue.list.Head())
        queue.headKey = task->key;
    queue.list.LinkTail(task);
    ++queue.count;
    ++mgr->m_taskCount;
}

void Unlink (TrnTaskMgr * mgr, unsigned type, Task * task) {
    TrnTaskQueue & queue = mgr->m_queue[type];
    FreeRecord(mgr, type, task);
    --queue.count;
    --mgr->m_taskCount;
    const Task * head = queue.list.Head();
    queue.headKey     = head ? head->key : 0;
}

bool QueueLeftKey (const TrnTaskMgr * mgr, unsigned type) {
    const TrnTaskQueue & queue = mgr->m_queue[type];
    return !queue.list.Head() || queue.headKey != mgr->m_activeKey;
}

// The chunk of a task of any type but TASK_DECIMATE.
TrnCoord * ChunkOf (unsigned taskType, Task * task) {
    switch (taskType) {
        case TASK_BUILD: return &static_cast<BuildTask *>(task)->chunk;
        case TASK_PREDECIMATE: return &static_cast<PredecimateTask *>(task)->chunk;
        case TASK_LIGHT: return &static_cast<LightTask *>(task)->chunk;
        case TASK_TEXTURE: return &static_cast<TextureTask *>(task)->work.chunk;
        default: ASSERT_SWITCH(taskType);
    }
}

}  // namespace

void TrnTaskMgrInit (TrnTaskMgr * mgr) {
    for (ObjectPool & pool : mgr->m_pools)
        PoolInit(&pool);
    mgr->m_light = new TrnLightState;
}

void TrnTaskMgrFree (TrnTaskMgr * mgr) {
    TrnTaskFreeAll(mgr);
    for (const TrnTaskQueue & queue : mgr->m_queue)
        ASSERT(!queue.list.Head() && "!m_queue.Head()");
    for (ObjectPool & pool : mgr->m_pools)
        PoolDestroy(&pool);
    // A texture task cut short leaves its light map.
    if (mgr->m_light->m_lightMap)
        GrImageFree(mgr->m_light->m_lightMap);
    delete mgr->m_light;
    mgr->m_light = nullptr;
}

void TrnTaskAdd (TrnTaskMgr * mgr, unsigned taskType, uint32_t key, TrnCoord chunk) {
    if (taskType == TASK_DECIMATE || taskType >= TASKS)
        ASSERT_SWITCH(taskType);
    Task * task              = NewRecord(mgr, taskType, key);
    *ChunkOf(taskType, task) = chunk;
    Append(mgr, taskType, task);
}

void TrnTaskAddDecimate (TrnTaskMgr * mgr, unsigned taskType, uint32_t key) {
    ASSERT(taskType == TASK_DECIMATE);
    Append(mgr, taskType, NewRecord(mgr, taskType, key));
}

uint32_t TrnTaskGetActiveKey (TrnTaskMgr * mgr) {
    if (mgr->m_taskCount && mgr->m_activeTask == TASK_NONE)
        TrnTaskChooseNext(mgr);
    return mgr->m_activeKey;
}

void TrnTaskChooseNext (TrnTaskMgr * mgr) {
    if (!mgr->m_taskCount) {
        mgr->m_activeKey = 0;
        return;
    }
    unsigned bestTask = TASK_NONE;
    uint32_t bestKey  = UINT32_MAX;
    // A later queue wins only with a strictly lower key: ties go to the lower type.
    for (unsigned type = 0; type < TASKS; ++type) {
        const TrnTaskQueue & queue = mgr->m_queue[type];
        if (queue.list.Head() && queue.headKey < bestKey) {
            bestTask = type;
            bestKey  = queue.headKey;
        }
    }
    ASSERT(bestTask != TASK_NONE);
    mgr->m_activeTask = bestTask;
    mgr->m_activeKey  = bestKey;
}

void TrnTaskAdvance (TrnTaskMgr * mgr) {
    ASSERT(mgr->m_activeTask < TASKS && "m_activeTask < TASKS");
    do
        ++mgr->m_activeTask;
    while (mgr->m_activeTask < TASKS && QueueLeftKey(mgr, mgr->m_activeTask));
    ASSERT(mgr->m_activeTask <= TASK_NONE && "m_activeTask <= TASK_NONE");
    if (mgr->m_activeTask != TASK_NONE)
        return;
    if (!mgr->m_taskCount)
        mgr->m_activeKey = 0;
    else
        TrnTaskChooseNext(mgr);
}

Task * TrnTaskHead (TrnTaskMgr * mgr, unsigned type) {
    ASSERT(type < TASKS);
    return mgr->m_queue[type].list.Head();
}

void TrnTaskFinish (TrnTaskMgr * mgr, unsigned type) {
    ASSERT(type < TASKS);
    if (Task * head = mgr->m_queue[type].list.Head())
        Unlink(mgr, type, head);
    if (QueueLeftKey(mgr, type))
        TrnTaskAdvance(mgr);
}

void TrnTaskRemoveForChunk (TrnTaskMgr * mgr, unsigned type, TrnCoord chunk) {
    TrnTaskQueue & queue = mgr->m_queue[type];
    for (Task * task = queue.list.Head(); task;) {
        Task *         next = queue.list.Next(task);
        const TrnCoord c    = *ChunkOf(type, task);
        if (c.x == chunk.x && c.y == chunk.y)
            Unlink(mgr, type, task);
        task = next;
    }
    if (type == mgr->m_activeTask && QueueLeftKey(mgr, type))
        TrnTaskAdvance(mgr);
}

void TrnTaskFreeAll (TrnTaskMgr * mgr) {
    for (unsigned type = 0; type < TASKS; ++type)
        while (Task * task = mgr->m_queue[type].list.Head())
            Unlink(mgr, type, task);
    mgr->m_activeKey  = 0;
    mgr->m_activeTask = TASK_NONE;
}
