// The frontier build of a map of the frontier world 8192 x 8192 map pixels
// wide: 60 control points, the two factions alternating, at raster spacing
// 25. A build is the trace of both factions' lines, their band geometry and
// the release of the crossings, as a rebuild runs it; compared with the
// field evaluations alone (one per raster sample and faction), the cost the
// trace cannot go below.
//
//   gmmapfrontier_bench.exe [builds=20]

#include "client/ui/game/map/gmmapfrontier_local.h"
#include "base/rtl/random.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned BENCH_POINTS = 60;
constexpr float    BENCH_SIDE   = 8192;

unsigned BuildOnce (const GmMapFrontierData & data) {
    unsigned vertexCount = 0;
    for (int32_t faction : { 0, 1 }) {
        TArray<FrontierIntercept *> chains;
        TArray<FrontierBandVertex>  vertices;
        TArray<uint16_t>            indices;
        GmMapFrontierTrace(data, faction, &chains);
        GmMapFrontierBuildBand(data, 0.5f, chains, &vertices, &indices);
        GmMapFrontierFreeChains(&chains);
        vertexCount += vertices.Count();
    }
    return vertexCount;
}

float EvaluateOnce (const GmMapFrontierData & data) {
    const FrontierRaster raster = GmMapFrontierRaster(data);
    float                sum    = 0;
    for (int32_t faction : { 0, 1 }) {
        for (unsigned j = 1; j <= raster.rows; ++j) {
            for (unsigned i = 1; i <= raster.columns; ++i) {
                const MathVec2 p = { raster.x0 + (float) i * data.spacing, raster.y0 + (float) j * data.spacing };
                sum += GmMapFrontierEvaluate(data, faction, p).value;
            }
        }
    }
    return sum;
}

template <class F>
double MillisecondsPer (unsigned runs, F run) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < runs; ++i)
        run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned builds = argc > 1 ? (unsigned) atoi(argv[1]) : 20;
    GmMapFrontier  frontier = {};
    // Another world: the falloff and raster of the set-up, no materials.
    GmMapFrontierInit(&frontier, 0);
    RandomSeed(1, 2);
    for (unsigned i = 0; i < BENCH_POINTS; ++i) {
        const MathVec2 position = { RandomFloat() * BENCH_SIDE, -RandomFloat() * BENCH_SIDE };
        GmMapFrontierSetControlPoint(frontier.data, i, (int32_t) (i % 2), position);
    }
    const FrontierRaster raster = GmMapFrontierRaster(*frontier.data);

    unsigned     vertices = 0;
    float        sink     = 0;
    const double build    = MillisecondsPer(builds, [&] { vertices = BuildOnce(*frontier.data); });
    const double field    = MillisecondsPer(builds, [&] { sink += EvaluateOnce(*frontier.data); });
    printf("frontier build, %u points on %u x %u samples, both factions: %.1f ms (%u band vertices)\n", BENCH_POINTS,
           raster.columns, raster.rows, build, vertices);
    printf("field evaluations alone, the same samples:                 %.1f ms%s\n", field, sink == 0.5f ? " " : "");
    GmMapFrontierDestroy(&frontier);
    return 0;
}
