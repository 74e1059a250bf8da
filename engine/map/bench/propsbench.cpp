// Props frames per second: PropsUpdate and both draw passes over about
// 2,000 animated props on a 24-chunk map, the camera circling over them.
// Steady frames allocate nothing: the live blocks and bytes of the run-time
// heap and the draw lists' allocations before and after them are printed.
// Over the recording back end: the device's work is left out.
//
//   props_bench.exe [props=2000] [frames=600]

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapvis.h"
#include "engine/map/props/props.h"
#include "engine/map/services/msprogress.h"
#include "engine/model/model.h"
#include "testing/benchheap.h"
#include "testing/world/worldmapprops.h"
#include "testing/world/worldmodel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A tall wall in a cylinder of radius 100, its one bone swaying.
const char * const BENCH_PROP = R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2 positions=0,-100,100,0,100,100,0,0,-100
skeleton
bone positions=0,50000,100000
sequence id=1 end=100000
cylinder level=0 radius=100 top=120 bottom=0
)";

constexpr float    MAP_HALF     = 12 * 3072.0f;
constexpr float    SPACING      = 700.0f;
constexpr float    CAMERA_ORBIT = 9000.0f;
constexpr unsigned ORBIT_FRAMES = 240;

// The stripped block of count props in rows around the map's centre.
std::vector<uint8_t> BenchBlock (unsigned count) {
    WorldMapProps     writer;
    WorldRecordFields fields;
    std::string       fault;
    writer.Read("props", fields, &fault);
    const unsigned side = (unsigned) std::ceil(std::sqrt((double) count));
    for (unsigned i = 0; i < count; ++i) {
        const float x = ((float) (i % side) - side / 2.0f) * SPACING;
        const float y = ((float) (i / side) - side / 2.0f) * SPACING;
        fields = { { "model", "props_bench.mdl" },
                   { "pos", std::to_string(x) + "," + std::to_string(y) + ",0" },
                   { "angles", "0,0," + std::to_string(i % 256) } };
        writer.Read("prop", fields, &fault);
    }
    return writer.Block();
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned count  = argc > 1 ? (unsigned) atoi(argv[1]) : 2000;
    const unsigned frames = argc > 2 ? (unsigned) atoi(argv[2]) : 600;
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    // No event loop runs here to start the context's clock: the models'
    // release times come from the system clock.
    TimeUseOsClock();
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);

    std::vector<uint8_t> bytes, collision;
    std::string          error;
    if (!WorldModelWrite(BENCH_PROP, &bytes, &collision, &error)) {
        fprintf(stderr, "model: %s\n", error.c_str());
        return 1;
    }
    std::ofstream("props_bench.mdl", std::ios::binary).write((const char *) bytes.data(), (std::streamsize) bytes.size());

    const std::vector<uint8_t> block = BenchBlock(count);
    const wchar_t              names[] = L"props_bench.mdl\0";
    MapProgress                progress(nullptr, 0);
    TArray<uint8_t>            full;
    Props *                    props = nullptr;
    if (PropsBloat((unsigned) block.size(), block.data(), names, &progress, &full))
        props = PropsImport({ -MAP_HALF, -MAP_HALF, MAP_HALF, MAP_HALF }, full.Count(), full.Ptr(), names, false);
    if (!props) {
        fprintf(stderr, "the props block does not read\n");
        return 1;
    }
    MapVisSetAllVisible();

    TArray<HGrModel> models, reflected, targets;
    unsigned         frame = 0;
    const float      step  = 1.0f / 60;
    auto DrawFrame = [&] {
        ++frame;
        const float    angle = 6.2831853f * (float) (frame % ORBIT_FRAMES) / ORBIT_FRAMES;
        const MathVec3 eye   = { CAMERA_ORBIT * std::cos(angle), CAMERA_ORBIT * std::sin(angle), -2000 };
        const MathVec3 target = { eye.x * 0.8f, eye.y * 0.8f, -50 };
        ModelAdvanceTime(step);
        ModelViewSet(eye, { target.x - eye.x, target.y - eye.y, target.z - eye.z });
        PropsUpdate(props, eye, target, 1e9f);
        reflected.SetCount(0);
        PropsDraw(props, true, step, frame, &reflected, nullptr);
        models.SetCount(0);
        targets.SetCount(0);
        PropsDraw(props, false, step, frame, &models, &targets);
    };
    // Warm-up: one orbit makes every prop's model and sizes every list.
    for (unsigned i = 0; i < ORBIT_FRAMES; ++i)
        DrawFrame();

    const BenchHeapUse heapBefore = BenchRuntimeHeap();
    const unsigned listBefore = models.Alloc() + reflected.Alloc();
    const auto     start      = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < frames; ++i)
        DrawFrame();
    const double  seconds   = BenchSeconds(start);
    const BenchHeapUse heapAfter = BenchRuntimeHeap();
    printf("%u props, %u drawn a frame (%u reflected): %.0f frames/s, %.1f us a frame "
           "(PropsUpdate and both passes, the camera circling)\n",
           PropsGetCount(props), models.Count(), reflected.Count(), frames / seconds, 1e6 * seconds / frames);
    printf("steady frames: heap %zu blocks, %zu bytes -> %zu blocks, %zu bytes; list allocations %u -> %u\n",
           heapBefore.blocks, heapBefore.bytes, heapAfter.blocks, heapAfter.bytes, listBefore,
           models.Alloc() + reflected.Alloc());

    PropsDestroy(props);
    ModelShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
