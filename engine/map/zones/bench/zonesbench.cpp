// Zone population: cells populated per second while the placements of a
// whole map are collected (no models are made), and the refill of every
// window after the eye jumps across the map, with its models. Steady jumps
// allocate nothing beyond the models: the live blocks and bytes of the
// run-time heap before and after them are printed. Over the recording back
// end: no device work.
//
//   zones_bench.exe [chunks=24] [jumps=40]

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapvis.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/zones/zones.h"
#include "engine/model/model.h"
#include "engine/terrain/terrain.h"
#include "testing/benchheap.h"
#include "testing/world/worldmapzones.h"
#include "testing/world/worldmodel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

const char * const BENCH_TREE = R"(
geometry
layered
layer
geoset vertices=3 lod1=0,1,2 positions=0,-100,100,0,100,100,0,0,-100
skeleton
bone
cylinder level=1 radius=30 top=200 bottom=0
)";

// Grass, bushes and trees over the whole map: one square zone.
std::string BenchZones (float half) {
    const std::string h = std::to_string(half - 1);
    return "zonedef id=1\n"
           "zonelayer size=4 density=0.8 pattern=0 files=grass:1:1\n"
           "zonelayer size=12 radius=20 density=0.5 pattern=1 files=zones_bench.mdl:1:1\n"
           "zonelayer size=60 radius=80 density=0.7 pattern=0 scale=0.3 files=zones_bench.mdl:1:1\n"
           "zonelayer size=200 radius=300 density=0.5 pattern=2 files=zones_bench.mdl:1:1\n"
           "zonemodels names=grass sizes=4\n"
           "zone def=1 seed=9 altitude=0 points=-" + h + ",-" + h + ",-" + h + "," + h + "," + h + "," + h + "," + h
           + ",-" + h + "\n";
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned chunks = argc > 1 ? (unsigned) atoi(argv[1]) : 24;
    const unsigned jumps  = argc > 2 ? (unsigned) atoi(argv[2]) : 40;
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    TimeUseOsClock();
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    MapVisSetAllVisible();

    std::vector<uint8_t> bytes, collision;
    std::string          error;
    if (!WorldModelWrite(BENCH_TREE, &bytes, &collision, &error)) {
        fprintf(stderr, "model: %s\n", error.c_str());
        return 1;
    }
    std::ofstream("zones_bench.mdl", std::ios::binary).write((const char *) bytes.data(), (std::streamsize) bytes.size());

    const float    half = 1536.0f * (float) chunks;
    const MathRect rect = { -half, -half, half, half };
    WorldMapZones  writer;
    if (!WorldReadRecords(BenchZones(half),
                          [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
                              writer.Read(keyword, fields, fault);
                          },
                          &error)) {
        fprintf(stderr, "zones: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> block = writer.Block();
    const wchar_t              names[] = L"grass\0zones_bench.mdl\0zones_bench.mdl\0zones_bench.mdl\0";
    TArray<uint8_t>            full;
    TerrainRecord *            terrain = TrnCreateEmpty({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0);
    Zones *                    zones   = nullptr;
    if (ZonesBloat(rect, 0, (unsigned) block.size(), block.data(), &full))
        zones = ZonesImport(rect, 0, full.Count(), full.Ptr(), names);
    if (!zones || !terrain) {
        fprintf(stderr, "the zones block does not read\n");
        return 1;
    }
    ZonesSetTerrain(zones, terrain);
    // The clusters take the ground's light maps from the current map.
    std::optional<MapTestCurrentGround> ground(std::in_place, terrain);

    // Every cell of levels 1 to 4, each once.
    double cells = 0;
    for (unsigned level = 1; level < 5; ++level) {
        const double side = 2 * half / (96.0 * (1u << level));
        cells += side * side;
    }
    TArray<ZonePlacement> placements(4096);
    auto                  start = std::chrono::steady_clock::now();
    ZonesGetPlacements(zones, 1, false, &placements);
    const double collect = BenchSeconds(start);
    printf("%.0f cells of levels 1 to 4, %u placements: %.0f cells/s collected (no models)\n", cells,
           placements.Count(), cells / collect);

    // A jump across the map refills every window, models and all.
    const MathVec3 eyes[2] = { { -half / 2, -half / 2, -500 }, { half / 2, half / 2, -500 } };
    ZonesUpdate(zones, eyes[0], { 0, 0, 0 });
    ZonesUpdate(zones, eyes[1], { 0, 0, 0 });
    const BenchHeapUse heapBefore = BenchRuntimeHeap();
    start                         = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < jumps; ++i)
        ZonesUpdate(zones, eyes[i % 2], { 0, 0, 0 });
    const double       seconds   = BenchSeconds(start);
    const BenchHeapUse heapAfter = BenchRuntimeHeap();
    printf("refill after a jump: %.2f ms (every window of 5 levels, models made and closed)\n",
           1e3 * seconds / jumps);
    printf("steady jumps: heap %zu blocks, %zu bytes -> %zu blocks, %zu bytes\n", heapBefore.blocks,
           heapBefore.bytes, heapAfter.blocks, heapAfter.bytes);

    ZonesDestroy(zones);
    ground.reset();
    TrnDestroy(terrain);
    ModelShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
