// Visibility updates per second, on the cheap path (the camera stays in its
// cell: only the view's culling and the mip levels) and with a full recast
// (the camera changes cell each time), on a 12 x 12-chunk map with a ridge;
// then a frame (MapUpdate and MapDraw, the camera in one cell) of the default
// map, whose components are few.
// Over the recording back end: the device's work is left out.

#include "base/rtl/prop.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/map/mapdata.h"
#include "engine/map/mapvis.h"
#include "engine/terrain/terrain.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned ROUNDS     = 3;
constexpr unsigned ITERATIONS = 200;

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class F>
double BestPerSecond (F && step) {
    double best = 0;
    for (unsigned round = 0; round < ROUNDS; ++round) {
        const Clock::time_point start = Clock::now();
        for (unsigned i = 0; i < ITERATIONS; ++i)
            step(i);
        const double rate = ITERATIONS / Seconds(start);
        best              = rate > best ? rate : best;
    }
    return best;
}

} // namespace

int main () {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    DdiRecReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device || !GrDeviceValidate(device)) {
        printf("no device\n");
        return 1;
    }
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.33f, GR_PERSPECTIVE_VERTICAL);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -3000, -2000 }, { 0, 0, 0 }, { 0, 0, -1 });

    MapProgress progress(nullptr, 0);
    Map *       map     = MapDataCreate(MAP_TYPE_CLIENT, { 12 * MAP_CHUNK_DIMS, 12 * MAP_CHUNK_DIMS }, &progress);
    TerrainRecord * terrain = map->terrain;
    for (uint32_t y = 0; y <= terrain->dims.y; ++y)
        for (uint32_t x = 200; x < 210; ++x)
            terrain->mapMgr.heights.Cell(x, y) = -2500;
    PropSet(PROP_SLOT_MAP, map);
    MapVisReset();
    bool recomputed = false, water = false;
    const double cheap = BestPerSecond([&](unsigned i) {
        MapVisUpdate(map, { (float) (i % 50), 0, -1000 }, 0, &recomputed, &water);
    });
    const double recast = BestPerSecond([&](unsigned i) {
        MapVisUpdate(map, { (float) (i % 2) * 192, 0, -1000 }, 0, &recomputed, &water);
    });
    MapClose();

    MapLoad(L"(null)", 0, nullptr, 0);
    TArray<HGrModel> models;
    const double frames = BestPerSecond([&](unsigned i) {
        MathVec3 dir;
        MapUpdate(0.016f, { (float) (i % 2) * 30, -1500, -1200 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
        models.SetCount(0);
        MapDraw(0.016f, &models, nullptr, nullptr, nullptr);
    });
    MapClose();
    printf("visibility updates per second: %.0f in one cell, %.0f with a recast each\n", cheap, recast);
    printf("MapUpdate and MapDraw of the default map per second: %.0f\n", frames);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
