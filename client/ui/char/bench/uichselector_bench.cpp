// Per-frame cost of the character selector on the recording back end: ten
// cards, eight characters in the middle slots whose live portraits are
// rendered into the render targets each frame while their cards are on
// screen (the end slots empty and off screen), against the same selector on
// a device without render targets (the carousel alone, every card on its
// default picture).
// A frame is the models' update, the pre-render broadcast, the content
// update, the cached draw and the send to the back end, whose recorded trace
// is dropped each frame.
//
//   uichselector_bench.exe [frames=2000]

#include "client/ui/char/uichselector.h"
#include "client/ui/char/uichsummary.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr unsigned UICHSEL_BENCH_CARDS      = 10;
constexpr unsigned UICHSEL_BENCH_CHARACTERS = 8;
constexpr float    UICHSEL_BENCH_STEP       = 0.016f;
constexpr uint32_t UICHSEL_BENCH_APPEARANCE = 3u << 20;  // profession 3

struct UiChselBenchRun {
    double   seconds;
    unsigned portraits;  // render-target switches, two per portrait
};

UiChselBenchRun UiChselBenchMeasure (HGrDevice device, uint32_t caps, unsigned frames) {
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_CAPS, (int) caps);
    UiCharDisplayModel * models[UICHSEL_BENCH_CHARACTERS];
    const FrameId        selector = FrameCreate(0, 0, 0, UiCharSelectorProc, nullptr, nullptr);
    FrameSetRect(selector, { 0, 0 }, { 1024, 768 });
    for (unsigned i = 0; i < UICHSEL_BENCH_CARDS; ++i) {
        UiCharSelectorAdd add    = {};
        GcCharacterEntry  record = {};
        if (i >= 1 && i <= UICHSEL_BENCH_CHARACTERS) {
            swprintf(record.name, 20, L"Character%u", i);
            UiCharSummary summary;
            summary.mapId = i;
            TArray<uint8_t> bytes;
            summary.Write(&bytes);
            memcpy(record.summary, bytes.Ptr(), bytes.Count());
            record.summaryBytes = bytes.Count();
            UiCharDisplayModel *& model = models[i - 1];
            model                       = new UiCharDisplayModel;
            model->SetAppearance(UICHSEL_BENCH_APPEARANCE);
            add = { &record, model };
        }
        FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_ADD, &add, nullptr);
    }

    auto frame = [&] {
        for (UiCharDisplayModel * model : models)
            model->Update(UICHSEL_BENCH_STEP, nullptr);
        FrameRectLayoutPass();
        FrameMsgPreRender pre = { UICHSEL_BENCH_STEP };
        FrameBroadcastSystemMsg(FRAME_MSG_PRE_RENDER, &pre, nullptr);
        FrameContentUpdate(UICHSEL_BENCH_STEP);
        FrameCacheRender(UICHSEL_BENCH_STEP);
        GrDeviceSendCommands(device);
    };
    for (unsigned i = 0; i < 60; ++i)  // the fade-in done, arrays grown
        frame();
    DdiRecClearTrace();

    UiChselBenchRun run   = {};
    const auto      start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < frames; ++i) {
        frame();
        for (const DdiRecCall & call : DdiRecCalls())
            for (const std::string & packet : call.packets)
                run.portraits += packet.rfind("SET_RENDER_TARGET", 0) == 0;
        DdiRecClearTrace();
    }
    run.seconds   = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.portraits = run.portraits / 2;

    FrameDestroy(selector);
    for (UiCharDisplayModel * model : models)
        model->Release();
    return run;
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned frames = argc > 1 ? (unsigned) atoi(argv[1]) : 2000;

    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    // No event loop runs here to start the context's clock: the models'
    // animation times come from the system clock.
    TimeUseOsClock();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device) {
        printf("no device\n");
        return 1;
    }
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceValidate(device);
    FrameRectResetUnits();
    FrameRectSetScreenSize(1024, 768);
    FrameRootCreate();

    const UiChselBenchRun live  = UiChselBenchMeasure(device, 0x80000, frames);
    const UiChselBenchRun plain = UiChselBenchMeasure(device, 0, frames);
    printf("%u cards, %u characters, %u frames on the recording back end\n", UICHSEL_BENCH_CARDS,
           UICHSEL_BENCH_CHARACTERS, frames);
    printf("  live portraits:     %8.1f us a frame, %.1f portraits a frame\n", live.seconds / frames * 1e6,
           (double) live.portraits / frames);
    printf("  without targets:    %8.1f us a frame (the carousel alone)\n", plain.seconds / frames * 1e6);
    printf("  portraits cost:     %8.1f us a frame\n", (live.seconds - plain.seconds) / frames * 1e6);

    FrameRootDestroy();
    FrameReleasePendingIds();
    GrDeviceSendCommands(device);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
