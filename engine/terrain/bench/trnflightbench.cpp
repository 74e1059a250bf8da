// A flight across a synthetic 1024 x 1024-vertex terrain (32 x 32 chunks)
// at each work budget: the frame work time of TrnUpdate and TrnDraw, the
// chunks built, triangulated and textured per second of that time, and the
// heap allocations per frame, over the recording back end (the device's
// work is left out).
//
//   terrain_flight_bench.exe [frames=600]

#include "base/rtl/prop.h"
#include "engine/map/mapvis.h"
#include "engine/terrain/tests/trnflight.h"
#include "engine/terrain/trntable.h"
#include "testing/alloccount.h"
#include "testing/benchheap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main (int argc, char ** argv) {
    const unsigned frames = argc > 1 ? (unsigned) std::max(1, atoi(argv[1])) : 600;
    PropContext *  context = nullptr;
    HGrDevice      device  = TrnFlightDevice(&context);
    TrnTableInitBoxes();
    TrnTableInitLeafOrder();
    TrnTableInitLevels();
    MapVisSetAllVisible();
    printf("%u frames from corner to corner, texture quality %u\n", frames, TrnPrefGet(MAP_PREF_TERRAIN_QUALITY));
    printf("budget  mean ms  max ms  built/s  triangulated/s  textured/s  allocs/frame  allocs/steady frame\n");
    for (unsigned budget = 0; budget < MAP_TERRAIN_BUDGETS; ++budget) {
        TerrainRecord * terrain = TrnFlightTerrain(32);
        TrnSetBudget(terrain, budget);
        TArray<HGrModel> models;
        double           total = 0, worst = 0;
        const uint64_t   allocs = AllocCount();
        for (unsigned f = 0; f <= frames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            TrnUpdate(terrain, TrnFlightEye(terrain, f, frames), {}, 1);
            models.SetCount(0);
            TrnDraw(terrain, 0, &models);
            const double seconds = BenchSeconds(start);
            total += seconds;
            worst = std::max(worst, seconds);
        }
        const double flightAllocs = (double) (AllocCount() - allocs) / (frames + 1);
        const TrnTaskMgr & mgr = terrain->taskMgr;
        const double built = (double) mgr.m_built, tri = (double) mgr.m_triangulated, tex = (double) mgr.m_textured;
        // Hover until the queues are empty, then steady frames.
        for (unsigned f = 0; f < 10000 && mgr.m_taskCount; ++f)
            TrnUpdate(terrain, TrnFlightEye(terrain, frames, frames), {}, 1);
        const uint64_t steady = AllocCount();
        for (unsigned f = 0; f < 100; ++f) {
            TrnUpdate(terrain, TrnFlightEye(terrain, frames, frames), {}, 1);
            models.SetCount(0);
            TrnDraw(terrain, 0, &models);
        }
        printf("%6u  %7.3f  %6.2f  %7.0f  %14.0f  %10.0f  %12.1f  %19.2f\n", budget, 1000 * total / (frames + 1),
               1000 * worst, built / total, tri / total, tex / total, flightAllocs,
               (double) (AllocCount() - steady) / 100);
        TrnDestroy(terrain);
    }
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
