// The ground queries over a synthetic 1024 x 1024-vertex terrain (32 x 32
// chunks) built around its middle chunk, over the recording back end:
// altitude queries per second on the full grid and on the drawn triangles,
// and a standing overlay's cost a frame (one collection and one hash, no new
// geoset), with the heap allocations of each.
//
//   terrain_query_bench.exe [queries=200000]

#include "base/rtl/prop.h"
#include "engine/terrain/tests/trnflight.h"
#include "engine/terrain/trntable.h"
#include "testing/alloccount.h"
#include "testing/benchheap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Footprints spread over the built chunks around the middle.
MathCircle Footprint (const TerrainRecord * terrain, unsigned i) {
    const MathVec3 middle = TrnChunkEye(terrain, 16, 16);
    const float    dx = (float) (i * 7919 % 20000) - 10000, dy = (float) (i * 104729 % 20000) - 10000;
    return { middle.x + dx, middle.y + dy, (float) (i % 4) * 40 };
}

}  // namespace

int main (int argc, char ** argv) {
    const unsigned queries = argc > 1 ? (unsigned) std::max(1, atoi(argv[1])) : 200000;
    PropContext *  context = nullptr;
    HGrDevice      device  = TrnFlightDevice(&context);
    TrnTableInitBoxes();
    TrnTableInitLeafOrder();
    TrnTableInitLevels();
    TerrainRecord * terrain = TrnFlightTerrain(32);
    TrnUpdate(terrain, TrnChunkEye(terrain, 16, 16), {}, 0);
    TrnFlushTasks(terrain);

    printf("%u footprints of radius 0 to 120 around the middle chunk\n", queries);
    printf("query                 per second  allocs/query\n");
    float sink = 0;
    for (int lod = 0; lod < 2; ++lod) {
        const uint64_t allocs = AllocCount();
        const auto     start  = std::chrono::steady_clock::now();
        for (unsigned i = 0; i < queries; ++i) {
            float altitude = 0;
            if (lod)
                TrnQueryAltitudeLod(terrain, Footprint(terrain, i), &altitude);
            else
                TrnQueryAltitude(terrain, Footprint(terrain, i), &altitude, nullptr);
            sink += altitude;
        }
        const double seconds = BenchSeconds(start);
        printf("%-20s  %10.0f  %12.3f\n", lod ? "altitude, drawn" : "altitude, full grid", queries / seconds,
               (double) (AllocCount() - allocs) / queries);
    }

    // A selection ring standing still: the first frame makes its geoset.
    const MathVec3 middle   = TrnChunkEye(terrain, 16, 16);
    HGrGeoset      geoset   = nullptr;
    uint32_t       checksum = 0, changed = 0, rebuilt = 0;
    const unsigned frames   = std::max(1u, queries / 100);
    TrnGetCircleGeoset(terrain, { middle.x + 300, middle.y, 250 }, &geoset, &checksum, &changed);
    const uint64_t allocs = AllocCount();
    const auto     start  = std::chrono::steady_clock::now();
    for (unsigned f = 0; f < frames; ++f) {
        TrnGetCircleGeoset(terrain, { middle.x + 300, middle.y, 250 }, &geoset, &checksum, &changed);
        rebuilt += changed;
    }
    const double seconds = BenchSeconds(start);
    printf("standing overlay: %.2f us a frame, %u rebuilt, %.3f allocs a frame (%u vertices)\n",
           1e6 * seconds / frames, rebuilt, (double) (AllocCount() - allocs) / frames,
           GrGeosetFromHandle(geoset)->m_data->vertexCount);
    HandleClose(geoset);
    printf("(checksum of the altitudes %g)\n", (double) sink);
    TrnDestroy(terrain);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
