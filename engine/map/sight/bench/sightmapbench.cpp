// The sight tests' synthetic map through the client: the time its bloat
// spends on each chunk kind, then frames per second of MapUpdate,
// MapDrawReflection and MapDraw over it on the recording back end, the
// camera moving along the wall.
//
//   sight_map_bench.exe [bloats=20] [frames=600]

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/map/map.h"
#include "engine/map/sight/tests/sightmaptext.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlload.h"
#include "engine/model/model.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldmodel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The client map's chunk kinds in the order its bloat handles them; each
// gets an equal share of the progress range and reports when it ends.
const char * const BENCH_KINDS[] = { "Header", "Map Parameters", "Props", "Zones", "Collision", "CubeMap", "Terrain",
                                     "Mission", "Water", "Path", "Environment", "Locations", "Light", "Shore",
                                     "Sight", "Sound", "VisData", "Occluders", "PathEngine" };
constexpr unsigned BENCH_KIND_COUNT = sizeof(BENCH_KINDS) / sizeof(BENCH_KINDS[0]);

struct KindClock {
    Clock::time_point last;
    double            seconds[BENCH_KIND_COUNT] = {};
};

// The time since the last report goes to the kind whose share holds it.
void OnProgress (unsigned, uintptr_t userData, float value) {
    KindClock *    clock = (KindClock *) userData;
    const auto     now   = Clock::now();
    const unsigned slot  = (unsigned) std::ceil(value * BENCH_KIND_COUNT - 1e-3f);
    const unsigned kind  = slot ? std::min(slot, BENCH_KIND_COUNT) - 1 : 0;
    clock->seconds[kind] += std::chrono::duration<double>(now - clock->last).count();
    clock->last = now;
}

bool ArchiveModels () {
    for (const SightMapModel & model : SightMapModels()) {
        std::vector<uint8_t> bytes, collision;
        std::string          error;
        if (!WorldModelWrite(model.text, &bytes, &collision, &error)) {
            fprintf(stderr, "model %#x: %s\n", model.fileId, error.c_str());
            return false;
        }
        for (const auto & [stream, data] : { std::pair{ (unsigned) MODEL_STREAM_COMPRESSED, &bytes },
                                              std::pair{ (unsigned) MODEL_STREAM_EXPANDED, &bytes },
                                              std::pair{ (unsigned) MODEL_STREAM_COLLISION, &collision } }) {
            HFile file = ArchiveOpenFile(nullptr, model.fileId, stream, FILE_OPEN_WRITE, nullptr);
            if (!file)
                return false;
            FileWrite(file, data->data(), (unsigned) data->size());
            HandleClose(file);
        }
    }
    return true;
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned bloats = argc > 1 ? (unsigned) atoi(argv[1]) : 20;
    const unsigned frames = argc > 2 ? (unsigned) atoi(argv[2]) : 600;
    // A failed check prints and ends the run instead of waiting on a dialog.
    ErrDumpEnableDialog(false);
    ErrDumpEnableEcho(true);
    // The archive opens in the default context, the rest in the game's.
    const std::filesystem::path archivePath = std::filesystem::temp_directory_path() / "sight_map_bench.dat";
    std::filesystem::remove(archivePath);
    HArchive archive = ArchiveOpen(archivePath.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (archive)
        ArchiveSetDefault(archive);
    PropContext *  context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    TimeUseOsClock();
    DdiRecReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!archive || !device || !GrDeviceValidate(device)) {
        fprintf(stderr, "no archive or no device\n");
        return 1;
    }
    std::vector<uint8_t> stripped;
    std::string          error;
    if (!ArchiveModels() || !WorldMapWrite(SIGHT_MAP, &stripped, &error)) {
        fprintf(stderr, "the map does not write: %s\n", error.c_str());
        return 1;
    }

    KindClock clock;
    for (unsigned i = 0; i < bloats; ++i) {
        TArray<uint8_t> out;
        clock.last = Clock::now();
        if (!MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &out, OnProgress,
                          (uintptr_t) &clock)) {
            fprintf(stderr, "the map does not bloat\n");
            return 1;
        }
    }
    printf("bloat of the sight map, microseconds per chunk kind (mean of %u):\n", bloats);
    for (unsigned kind = 0; kind < BENCH_KIND_COUNT; ++kind)
        printf("  %-15s %9.1f\n", BENCH_KINDS[kind], 1e6 * clock.seconds[kind] / bloats);

    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, SIGHT_MAP_ID);
    if (MapLoad(path, 0, nullptr, 0) != 1) {
        fprintf(stderr, "the map does not load\n");
        return 1;
    }
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.33f, GR_PERSPECTIVE_VERTICAL);
    TArray<HGrModel> models;
    unsigned         drawn = 0;
    const auto       start = Clock::now();
    for (unsigned frame = 0; frame < frames; ++frame) {
        const MathVec3 eye = { 400 + (float) (frame % 240) * 10, 600, -400 }, target = { eye.x, 1000, 0 };
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, { 0, 0, -1 });
        MathVec3 view;
        MapUpdate(1.0f / 60, eye, target, { 0, 0, -1 }, &view);
        ModelViewSet(eye, { target.x - eye.x, target.y - eye.y, target.z - eye.z });
        ModelViewPush();
        MapDrawReflection(1.0f / 60, 0, nullptr);
        ModelViewPop();
        models.SetCount(0);
        int  clear = 0;
        Argb color = 0;
        MapDraw(1.0f / 60, &models, nullptr, &clear, &color);
        drawn += models.Count();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printf("MapUpdate, MapDrawReflection and MapDraw of the sight map: %.0f frames/s (%.1f models a frame)\n",
           frames / seconds, (double) drawn / frames);

    MapClose();
    ModelShutdown();
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    HandleClose(archive);
    std::filesystem::remove(archivePath);
    return 0;
}
