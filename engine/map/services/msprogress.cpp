// Map load and bloat progress.

#include "engine/map/services/msprogress.h"

#include "base/rtl/error.h"

namespace {

constexpr unsigned MAP_PROGRESS_GROWTH   = 32;
constexpr unsigned MAP_PROGRESS_RESERVED = 4;

} // namespace

MapProgress::MapProgress (FMapProgress callback_, uintptr_t userData_)
    : callback(callback_), userData(userData_), current(0), base(0), reported(0), m_tasks(MAP_PROGRESS_GROWTH) {
    m_tasks.Reserve(MAP_PROGRESS_RESERVED);
    m_tasks.Add({ 0.0f, 1.0f });
}

void MapProgressPush (MapProgress * progress, float cost) {
    ASSERT(progress);
    TArray<MapProgressTask> & m_tasks = progress->m_tasks;
    ASSERT(cost <= 1.0f);
    ASSERT(m_tasks.Count());
    const MapProgressTask & top = *m_tasks.Top();
    float                   end = progress->base + cost * (top.end - top.start);
    m_tasks.Add({ progress->base, end });
}

void MapProgressPop (MapProgress * progress) {
    ASSERT(progress);
    TArray<MapProgressTask> & m_tasks = progress->m_tasks;
    ASSERT(m_tasks.Count() > 1);
    float value        = m_tasks.Top()->end;
    progress->current  = value;
    progress->base     = value;
    m_tasks.ShrinkCount(m_tasks.Count() - 1);
    if (progress->callback) {
        progress->reported = value;
        progress->callback(0, progress->userData, value);
    }
}
