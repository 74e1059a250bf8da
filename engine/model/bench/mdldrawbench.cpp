// Instance updates per second through ModelDraw: a few hundred animated
// instances, each with two children at an attach point, posed and drawn
// every frame. Steady frames allocate nothing: the live blocks and bytes of
// the run-time heap, where model allocations go, and the draw list's
// allocation before and after them are printed.
//
//   model_draw_bench.exe [instances=300] [frames=600]

#include "base/rtl/prop.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"
#include "testing/benchheap.h"
#include "testing/world/worldmodel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A looping sequence over a moving bone that carries the attach point.
const char * const BENCH_MODEL = R"(
texture skin.dds
geometry
layered
layer
geoset vertices=4 lod1=0,1,2,1,2,3 lod2=0,1,2 lod4=0,1,2
skeleton
bone flags=0x100 positions=0,50000,100000
sequence id=1 end=100000
attach key=5 position=0,0,10
)";

} // namespace

int main (int argc, char ** argv) {
    const unsigned count  = argc > 1 ? (unsigned) atoi(argv[1]) : 300;
    const unsigned frames = argc > 2 ? (unsigned) atoi(argv[2]) : 600;
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);

    std::vector<uint8_t> bytes, collision;
    std::string          error;
    if (!WorldModelWrite(BENCH_MODEL, &bytes, &collision, &error)) {
        fprintf(stderr, "model: %s\n", error.c_str());
        return 1;
    }
    const wchar_t path[] = L"model_draw_bench.mdl";
    std::ofstream("model_draw_bench.mdl", std::ios::binary)
        .write((const char *) bytes.data(), (std::streamsize) bytes.size());

    ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
    std::vector<HModel> models;
    for (unsigned i = 0; i < count; ++i) {
        HModel parent = ModelCreate(path, { (float) (i % 20) * 60, 100 + (float) (i / 20) * 60, 0 }, 0, nullptr);
        if (!ModelIsLoaded(parent)) {
            fprintf(stderr, "model not loaded\n");
            return 1;
        }
        ModelPlaySequence(parent, 1, 0);
        for (unsigned c = 0; c < 2; ++c) {
            HModel child = ModelCreate(path, { 0, 0, 0 }, 0, nullptr);
            ModelLink(parent, 5, child, 0);
            HandleClose(child);
        }
        models.push_back(parent);
    }

    TArray<HGrModel> list;
    const float      frame = 1.0f / 60;
    auto DrawFrame = [&] {
        ModelAdvanceTime(frame);
        list.ShrinkCount(0);
        for (HModel model : models)
            ModelDraw(model, frame, &list, 0);
    };
    // Warm-up: the draw list and every per-instance array reach their size,
    // and the file thread, which shares the heap, finishes its first reads.
    const auto warm = std::chrono::steady_clock::now();
    while (BenchSeconds(warm) < 0.5)
        DrawFrame();

    const unsigned drawn      = list.Count();
    const BenchHeapUse heapBefore = BenchRuntimeHeap();
    const unsigned listBefore = list.Alloc();
    const auto     start      = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < frames; ++i)
        DrawFrame();
    const double   seconds = BenchSeconds(start);
    const unsigned updates = frames * count * 3;
    const BenchHeapUse heapAfter = BenchRuntimeHeap();
    // A playing instance stays dirty, so every frame updated it and its children.
    unsigned playing = 0;
    for (HModel model : models)
        playing += (ModelResolve(model, "iModel")->m_flags & MODEL_INSTANCE_FLAG_DIRTY) != 0;
    printf("%u instances (%u playing) with 2 children, %u graphics models a frame: %.0f instance updates/s, "
           "%.0f frames/s\n",
           count, playing, drawn, updates / seconds, frames / seconds);
    printf("steady frames: heap %zu blocks, %zu bytes -> %zu blocks, %zu bytes; draw list allocation %u -> %u\n",
           heapBefore.blocks, heapBefore.bytes, heapAfter.blocks, heapAfter.bytes, listBefore, list.Alloc());

    for (HModel model : models)
        HandleClose(model);
    ModelShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
