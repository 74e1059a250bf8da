#pragma once
// Progress of a map load or bloat: a stack of tasks over the range 0 to 1.
// Progress moves, and the callback hears of it, only when a task ends.

#include <cstdint>

#include "base/rtl/array.h"

using FMapProgress = void (*)(unsigned reserved, uintptr_t userData, float value);

struct MapProgressTask {
    float start;
    float end;
};

struct MapProgress {
    FMapProgress             callback;
    uintptr_t                userData;
    float                    current;
    float                    base;
    float                    reported;
    TArray<MapProgressTask>  m_tasks;

    MapProgress (FMapProgress callback, uintptr_t userData);
};

// cost: the share of the task on top, at most 1.
void MapProgressPush (MapProgress * progress, float cost);
void MapProgressPop (MapProgress * progress);
