// Frames per second of drawing a frame tree: from the cached command list,
// against rebuilding the frame and command lists every frame, and against
// repainting every frame's layers as well. A few hundred frames each paint a
// background and two quads. Each frame's queue is dropped as a send would,
// so only the frame toolkit and the graphics core are timed.
//
//   frame_draw_bench.exe [frames per window=40] [rendered frames=1000]

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/bench/grbench.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodellocal.h"
#include "base/rtl/prop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

HGrMaterial s_benchMaterial;

int BenchProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = FrameFillProc;
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 0x10)
            FrameDrawMaterial(hdr.frameId, { 2, 2, 12, 12 }, s_benchMaterial, { 1, 1 }, { 0, 0 }, 4, nullptr);
        if (paint.layerMask & 0x40)
            FrameDrawMaterial(hdr.frameId, { 14, 2, 30, 12 }, s_benchMaterial, { 1, 1 }, { 0, 0 }, 6, nullptr);
        return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum { BENCH_CACHED, BENCH_REBUILT, BENCH_REPAINTED };

double Run (CGrDevice * device, unsigned mode, unsigned frames, const TArray<FrameId> & ids) {
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < frames; ++i) {
        if (mode == BENCH_REBUILT)
            FrameCacheInvalidateFrames();
        if (mode == BENCH_REPAINTED) {
            for (FrameId id : ids)
                FrameInvalidate(id);
        }
        FrameContentUpdate(0.016f);
        FrameCacheRender(0.016f);
        GrBenchDropQueue(device);
    }
    return Seconds(start);
}

} // namespace

int main (int argc, char ** argv) {
    unsigned perWindow = argc > 1 ? (unsigned) atoi(argv[1]) : 40;
    unsigned frames    = argc > 2 ? (unsigned) atoi(argv[2]) : 1000;

    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device) {
        printf("no Direct3D 9 device\n");
        return 1;
    }
    GrDeviceValidate(device);
    s_benchMaterial = GrMaterialCreateSolid(0xff40a040, 0x3e0, 0);

    FrameRectResetUnits();
    FrameRectSetScreenSize(1024, 768);
    FrameRootCreate();
    // Eight windows of rows of children: siblings of one window share levels.
    TArray<FrameId> ids;
    for (unsigned w = 0; w < 8; ++w) {
        FrameId window = FrameCreate(0, 0, (FrameChildCode) w, BenchProc, nullptr, nullptr);
        FrameSetRect(window, { 20.0f + (w % 4) * 240, 20.0f + (w / 4) * 380 }, { 220, 360 });
        ids.Add(window);
        for (unsigned c = 0; c < perWindow; ++c) {
            FrameId child = FrameCreate(window, 0, (FrameChildCode) c, BenchProc, nullptr, nullptr);
            FrameSetRect(child, { 5.0f + (c % 4) * 52, 5.0f + (c / 4) * 34 }, { 48, 30 });
            ids.Add(child);
        }
    }
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    CGrDevice * devicePtr = GrDeviceFromHandle(device);
    Run(devicePtr, BENCH_CACHED, 10, ids);  // warm: lists built, arrays grown

    const char * names[] = { "cached command list", "lists rebuilt every frame", "layers repainted every frame" };
    for (unsigned mode = BENCH_CACHED; mode <= BENCH_REPAINTED; ++mode) {
        double seconds = Run(devicePtr, mode, frames, ids);
        printf("%u frames, %s: %u rendered in %.3f s, %.0f per second\n", ids.Count(), names[mode], frames, seconds,
               frames / (seconds > 0 ? seconds : 1e-9));
    }

    FrameRootDestroy();
    FrameReleasePendingIds();
    HandleClose(s_benchMaterial);
    GrDeviceSendCommands(device);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
