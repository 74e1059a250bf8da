// Per-frame cost of 200 skill images with their effects on the recording
// back end: each image with a running recharge clock, an adrenaline charge
// (both ticking and animating), a countdown bar, a key hint and requirement
// marks, against the same 200 pictures without effects.
// A frame is the tick broadcast, the content update, the cached draw and the
// send to the back end, whose recorded trace is dropped each frame.
//
//   gmctlskimage_bench.exe [frames=2000]

#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"

#include "base/rtl/prop.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned GM_SKBENCH_IMAGES  = 200;
constexpr unsigned GM_SKBENCH_COLUMNS = 20;
constexpr float    GM_SKBENCH_SIZE    = 48;
constexpr float    GM_SKBENCH_STEP    = 0.016f;

double GmSkbenchMeasure (HGrDevice device, bool effects, unsigned frames) {
    FrameId images[GM_SKBENCH_IMAGES];
    for (unsigned i = 0; i < GM_SKBENCH_IMAGES; ++i) {
        const FrameId image = FrameCreate(0, GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME, 0, GmCtlSkillImageProc, nullptr,
                                          nullptr);
        images[i]           = image;
        FrameSetRect(image, { (i % GM_SKBENCH_COLUMNS) * GM_SKBENCH_SIZE, (i / GM_SKBENCH_COLUMNS) * GM_SKBENCH_SIZE },
                     { GM_SKBENCH_SIZE, GM_SKBENCH_SIZE });
        const unsigned skill = GM_SKILL_TEST_FIRST_SKILL + i % (GM_SKILL_TEST_LAST_SKILL - GM_SKILL_TEST_FIRST_SKILL);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
        if (!effects)
            continue;
        // Long enough that nothing runs out while measured.
        const GmCtlSkillImageTime       recharge = { 1e6f, 2e6f };
        const GmCtlSkillImageTime       duration = { 1e6f, 2e6f };
        const GmCtlSkillImageAdrenaline charge   = { 1, 3 };
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, (void *) &recharge, nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, (void *) &charge, nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, (void *) &duration, nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_KEY, FrameMsgFromValue(49 + i % 9), nullptr);
    }
    auto frame = [&] {
        FrameRectLayoutPass();
        FrameMsgUpdate tick = { GM_SKBENCH_STEP, GM_SKBENCH_STEP, nullptr };
        FrameBroadcastSystemMsg(FRAME_MSG_TICK, &tick, nullptr);
        FrameContentUpdate(GM_SKBENCH_STEP);
        FrameCacheRender(GM_SKBENCH_STEP);
        GrDeviceSendCommands(device);
        DdiRecClearTrace();
    };
    for (unsigned i = 0; i < 60; ++i)  // the art loaded, arrays grown
        frame();
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < frames; ++i)
        frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (FrameId image : images)
        FrameDestroy(image);
    frame();
    return seconds;
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned frames = argc > 1 ? (unsigned) atoi(argv[1]) : 2000;

    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    HArchive archive =
        UiTestOpenArtArchiveAt(std::filesystem::temp_directory_path() / "gmskimagebench.dat", GmSkillTestArt());
    PropContextSet(context);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!archive || !device) {
        printf("no archive or device\n");
        return 1;
    }
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceValidate(device);
    FrameRectResetUnits();
    FrameRectSetScreenSize(1024, 768);
    FrameRootCreate();

    const double effects = GmSkbenchMeasure(device, true, frames);
    const double plain   = GmSkbenchMeasure(device, false, frames);
    printf("%u skill images, %u frames on the recording back end\n", GM_SKBENCH_IMAGES, frames);
    printf("  with effects:       %8.1f us a frame (clock, adrenaline, bar, key hint, marks)\n",
           effects / frames * 1e6);
    printf("  pictures alone:     %8.1f us a frame\n", plain / frames * 1e6);
    printf("  effects cost:       %8.1f us a frame, %.2f us an image\n", (effects - plain) / frames * 1e6,
           (effects - plain) / frames / GM_SKBENCH_IMAGES * 1e6);

    FrameRootDestroy();
    FrameReleasePendingIds();
    GrDeviceSendCommands(device);
    HandleClose(device);
    // The default archive is closed with no property context current.
    PropContextSet(nullptr);
    HandleClose(archive);
    PropContextDestroy(context);
    return 0;
}
