// The device through the core: windows, creation and reset, frame end and
// read-back on the real Direct3D 9 device. Failures come from wrappers around
// the real calls (Dx9Calls), never from a device of our own.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/os/osinput.h"
#include "base/os/win32/ime/imeinputlocal.h"
#include "base/rtl/prop.h"
#include "engine/gr/grlocal.h"

#include <cmath>
#include <vector>

namespace {

// What the wrappers saw and what they refuse.
struct Faults {
    std::vector<DWORD>     createFlags;
    std::vector<D3DFORMAT> createDepth;
    bool                   refuseD24S8 = false;
    bool                   refusePure  = false;
    bool                   refuseAll   = false;
    unsigned               resets      = 0;
    unsigned               presents    = 0;
    HRESULT                presentResult = D3D_OK;
    uint64_t               now           = 0;
    std::vector<unsigned>  sleeps;
};
Faults s_faults;

HRESULT CreateDeviceWrapper (IDirect3D9 * d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                             D3DPRESENT_PARAMETERS * settings, IDirect3DDevice9 ** device) {
    s_faults.createFlags.push_back(flags);
    s_faults.createDepth.push_back(settings->AutoDepthStencilFormat);
    if (s_faults.refuseAll || (s_faults.refuseD24S8 && settings->AutoDepthStencilFormat == D3DFMT_D24S8) ||
        (s_faults.refusePure && (flags & D3DCREATE_PUREDEVICE))) {
        *device = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    return Dx9RealCalls().createDevice(d3d, adapter, type, focus, flags, settings, device);
}

HRESULT ResetWrapper (IDirect3DDevice9 * device, D3DPRESENT_PARAMETERS * settings) {
    ++s_faults.resets;
    return Dx9RealCalls().reset(device, settings);
}

HRESULT PresentWrapper (IDirect3DDevice9 * device) {
    ++s_faults.presents;
    HRESULT result = Dx9RealCalls().present(device);
    return FAILED(s_faults.presentResult) ? s_faults.presentResult : result;
}

uint64_t TestNow () {
    return s_faults.now;
}

void TestSleep (unsigned milliseconds) {
    s_faults.sleeps.push_back(milliseconds);
}

// The read-back callback's view: what the back end handed over.
struct Capture {
    int                  sourceFormat = -1;
    Coord2u              sourceSize   = {};
    bool                 hadBits      = false;
};
Capture s_capture;

void RecordCapture (uint8_t *, int, Coord2u, const uint8_t * sourceBits, int sourceFormat, Coord2u sourceSize,
                    unsigned) {
    s_capture.sourceFormat = sourceFormat;
    s_capture.sourceSize   = sourceSize;
    s_capture.hadBits      = sourceBits != nullptr;
}

// The first record of the type in the input queue; the queue is read up to it.
bool FindInput (unsigned type) {
    OsMsg msg;
    while (InputGetNext(&msg)) {
        if (msg.type == type)
            return true;
    }
    return false;
}

class Dx9Device : public Dx9Test {
protected:
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        s_faults         = {};
        s_capture        = {};
        Dx9Calls & calls = Dx9GetCalls();
        calls.createDevice = CreateDeviceWrapper;
        calls.reset        = ResetWrapper;
        calls.present      = PresentWrapper;
        calls.now          = TestNow;
        calls.sleep        = TestSleep;
        OsMsg msg;
        while (InputGetNext(&msg)) {}
    }
    void TearDown () override {
        for (HGrDevice device : m_devices)
            HandleClose(device);
        Dx9GetCalls() = Dx9RealCalls();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        Dx9Test::TearDown();
    }

    // A device whose window exists but whose Direct3D device waits for the
    // first validation.
    HGrDevice Open (unsigned mode = GR_MODE_WINDOWED, int width = 64, int height = 48) {
        HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        EXPECT_TRUE(device);
        m_devices.push_back(device);
        GrDeviceSetMode(device, mode);
        if (mode == GR_MODE_WINDOWED) {
            GrDeviceSetModeMetric(device, mode, GR_METRIC_SCREEN_CX, width);
            GrDeviceSetModeMetric(device, mode, GR_METRIC_SCREEN_CY, height);
        }
        return device;
    }
    HGrDevice Create (unsigned mode = GR_MODE_WINDOWED, int width = 64, int height = 48) {
        HGrDevice device = Open(mode, width, height);
        EXPECT_EQ(1u, GrDeviceValidate(device));
        return device;
    }
    static IDx9::DxContext * Context (HGrDevice device) {
        return Dx9DeviceTableGet(GrDeviceFromHandle(device)->GetId());
    }
    static unsigned Id (HGrDevice device) {
        return GrDeviceFromHandle(device)->GetId();
    }
    static unsigned ReadBackFormat (HGrDevice device) {
        PacketBlock block;
        auto * cmd     = block.Add<DdiCmdReadBack>(DDI_CMD_READ_BACK);
        cmd->callback  = RecordCapture;
        EXPECT_EQ(DDI_OK, block.Send(Id(device)));
        return (unsigned) s_capture.sourceFormat;
    }
    static void Present (HGrDevice device, uint32_t skip = 0) {
        PacketBlock block;
        block.Add<DdiCmdValue>(DDI_CMD_PRESENT)->value = skip;
        EXPECT_EQ(DDI_OK, block.Send(Id(device)));
    }
    static void Clear (HGrDevice device, uint32_t flags, uint32_t color) {
        PacketBlock block;
        auto * cmd  = block.Add<DdiCmdClear>(DDI_CMD_CLEAR);
        cmd->flags  = flags;
        cmd->color  = color;
        EXPECT_EQ(DDI_OK, block.Send(Id(device)));
    }
    static std::vector<uint32_t> Capture (HGrDevice device, Coord2u size) {
        std::vector<uint32_t> pixels(size.x * size.y, 0xDEADBEEF);
        GrDeviceCaptureScreen(device, GR_FORMAT_ARGB_8888, size, (uint8_t *) pixels.data());
        return pixels;
    }

    PropContext *          m_prop = nullptr;
    std::vector<HGrDevice> m_devices;
};

using Dx9Window = Dx9Device;
using Dx9State  = Dx9Device;

} // namespace

// ---------------------------------------------------------------------------
// Creation, frames and read-back
// ---------------------------------------------------------------------------

TEST_F(Dx9Device, ClearedFrameReadsBackThatColour) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    ASSERT_TRUE(context->device);
    EXPECT_EQ(64u, context->backBufferDesc.Width);
    EXPECT_EQ(48u, context->backBufferDesc.Height);
    EXPECT_EQ(64, GrDeviceGetMetric(device, GR_METRIC_SCREEN_CX));

    const uint32_t color = 0xFF336699;
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &color);
    std::vector<uint32_t> pixels = Capture(device, { 64, 48 });
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(color, pixels[i]) << "pixel " << i;

    GrDeviceEndFrame(device);
    EXPECT_EQ(1u, s_faults.presents);
    EXPECT_EQ(2u, context->frameCounter);
}

TEST_F(Dx9Device, FullScreenColourBitsPickTheBackBufferFormat) {
    struct Case {
        int       colorBits;
        D3DFORMAT format;
        unsigned  readBackFormat;
        int       metric;
    };
    for (const Case & c : { Case{ 16, D3DFMT_R5G6B5, GR_FORMAT_RGB_565, 16 },
                            Case{ 24, D3DFMT_X8R8G8B8, GR_FORMAT_ARGB_8888, 32 } }) {
        SCOPED_TRACE(c.colorBits);
        HGrDevice device = Open(GR_MODE_FULLSCREEN);
        GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, c.colorBits);
        ASSERT_EQ(1u, GrDeviceValidate(device));
        IDx9::DxContext * context = Context(device);
        EXPECT_EQ(GR_MODE_FULLSCREEN, context->devMode);
        EXPECT_EQ(c.format, context->backBufferDesc.Format);
        EXPECT_EQ(context->desktopMode.Width, context->backBufferDesc.Width);
        EXPECT_EQ(c.metric, GrDeviceGetMetric(device, GR_METRIC_COLOR_BITS));
        EXPECT_EQ(c.readBackFormat, ReadBackFormat(device));
        EXPECT_TRUE(s_capture.hadBits);
        HandleClose(device);
        m_devices.clear();
    }
}

TEST_F(Dx9Device, DisplayFormatOutsideTheTableAsserts) {
    EXPECT_EQ(GR_FORMAT_ARGB_1555, Dx9ReadBackFormat(D3DFMT_X1R5G5B5));
    EXPECT_EQ(GR_FORMAT_ARGB_4444, Dx9ReadBackFormat(D3DFMT_A4R4G4B4));
    EXPECT_EQ(GR_FORMAT_RGB_888, Dx9ReadBackFormat(D3DFMT_R8G8B8));
    EXPECT_ASSERT(Dx9ReadBackFormat(D3DFMT_A8R3G3B2), "No valid case for switch variable 'mode.Format'");
}

TEST_F(Dx9Device, CreationFallsBackFromPureHardwareToSoftwareThenToD16) {
    HGrDevice device = Open();
    IDx9::DxContext * context = Context(device);
    ASSERT_EQ((uint32_t) D3DDEVTYPE_HAL, context->deviceInfo.deviceType);
    context->deviceInfo.devCaps |= DX9_CAP_VERTEX_SHADER_11;
    context->deviceInfo.compatFlags &= ~COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING;
    s_faults.refuseD24S8 = true;
    ASSERT_EQ(1u, GrDeviceValidate(device));

    std::vector<DWORD>     flags = { 0x50, 0x40, 0x20, 0x50 };
    std::vector<D3DFORMAT> depth = { D3DFMT_D24S8, D3DFMT_D24S8, D3DFMT_D24S8, D3DFMT_D16 };
    EXPECT_EQ(flags, s_faults.createFlags);
    EXPECT_EQ(depth, s_faults.createDepth);
    EXPECT_EQ(0u, context->stencilAvailable);
    EXPECT_EQ((uint32_t) D3DFMT_D16, context->depthFormat);
    EXPECT_EQ(0u, context->softwareVertexProcessing);
    EXPECT_FALSE(GrDeviceGetMetric(device, GR_METRIC_CAPS) & DX9_CAP_STENCIL);
    EXPECT_EQ((int) context->deviceInfo.devCaps, GrDeviceGetMetric(device, GR_METRIC_CAPS));
}

// The adapter field holds up to 4 GB; the metric is a signed value, which a
// reading of 2 GB or more would turn negative.
TEST_F(Dx9Device, TheVideoMemoryMetricSaturatesAtTheLargestSignedValue) {
    const uint32_t MB = 1u << 20;
    const struct {
        uint32_t field;
        int      metric;
    } cases[] = { { 0xFFFFFFFFu, 0x7FFFFFFF }, { 2048 * MB, 0x7FFFFFFF }, { 256 * MB, 256 * (int) MB } };
    for (const auto & c : cases) {
        HGrDevice device = Open();
        Context(device)->deviceInfo.videoMemory = c.field;
        ASSERT_EQ(1u, GrDeviceValidate(device));
        for (unsigned mode : { GR_MODE_WINDOWED, GR_MODE_FULLSCREEN })
            EXPECT_EQ(c.metric, GrDeviceGetModeMetric(device, mode, GR_METRIC_VIDMEM)) << c.field / MB << " MB";
        HandleClose(device);
        m_devices.pop_back();
    }
}

TEST_F(Dx9Device, AllCreationAttemptsRefusedLeaveTheDeviceLostUntilTheCoreRetries) {
    HGrDevice device = Open();
    IDx9::DxContext * context = Context(device);
    s_faults.refuseAll = true;
    EXPECT_EQ(0u, GrDeviceValidate(device));
    EXPECT_EQ(nullptr, context->device);
    EXPECT_EQ(1u, context->devLost);
    EXPECT_EQ(6u, s_faults.createFlags.size()) << "three tries with each depth format";
    s_faults.refuseAll = false;
    EXPECT_EQ(1u, GrDeviceValidate(device)) << "the core kept its bits";
    EXPECT_TRUE(context->device);
    EXPECT_EQ(0u, context->devLost);
    EXPECT_EQ(1u, context->stencilAvailable);
}

TEST_F(Dx9Device, EmptyClientAreaGivesAOnePixelBackBuffer) {
    HGrDevice device = Create(GR_MODE_WINDOWED, 0, 0);
    IDx9::DxContext * context = Context(device);
    EXPECT_EQ(1u, context->backBufferDesc.Width);
    EXPECT_EQ(1u, context->backBufferDesc.Height);
    EXPECT_EQ(1, GrDeviceGetMetric(device, GR_METRIC_SCREEN_CX));
}

TEST_F(Dx9Device, FullScreenOnlyDriverCreatesFullScreenAndReportsIt) {
    HGrDevice device = Open();
    IDx9::DxContext * context = Context(device);
    context->deviceInfo.compatFlags |= COMPAT_FULLSCREEN_ONLY;
    ASSERT_EQ(1u, GrDeviceValidate(device));
    EXPECT_EQ(GR_MODE_FULLSCREEN, context->devMode);
    EXPECT_EQ(GR_MODE_FULLSCREEN, GrDeviceGetMode(device));
    EXPECT_EQ(context->desktopMode.Width, context->backBufferDesc.Width);
    EXPECT_EQ(context->desktopMode.Height, context->backBufferDesc.Height);
}

TEST_F(Dx9Device, FrameRateCapGivesTheFrameTime) {
    HGrDevice device = Create();
    for (auto [fps, ms] : { std::pair{ 60, 16u }, std::pair{ 0, 0u }, std::pair{ 1000, 1u } }) {
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_FRAME_RATE_LIMIT, fps);
        ASSERT_EQ(1u, GrDeviceValidate(device));
        EXPECT_EQ(ms, Context(device)->minFrameMs) << fps;
    }
}

TEST_F(Dx9Device, ResetTellsTheInputLayerAndTheCoreAndSkipsThePresent) {
    HGrDevice device = Create();
    ASSERT_FALSE(FindInput(OS_MSG_DEVICE_RESET));
    unsigned before = GrDeviceGetResetCount(device);
    EXPECT_EQ(DDI_OK, GrDeviceReset(device));
    EXPECT_EQ(1u, s_faults.resets);
    // One for asking, one for the back end's report.
    EXPECT_EQ(before + 2, GrDeviceGetResetCount(device));
    EXPECT_TRUE(FindInput(OS_MSG_DEVICE_RESET));

    const uint32_t color = 0xFF00FF00;
    GrDeviceClear(device, DDI_CLEAR_COLOR, &color);
    GrDeviceEndFrame(device);
    EXPECT_EQ(0u, s_faults.presents) << "the frame after a reset is not shown";
    GrDeviceClear(device, DDI_CLEAR_COLOR, &color);
    GrDeviceEndFrame(device);
    EXPECT_EQ(1u, s_faults.presents);
}

TEST_F(Dx9Device, LostDeviceIsNotResetByCommand13AndRecoversAtTheNextScene) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    s_faults.presentResult = D3DERR_DEVICELOST;
    Clear(device, DDI_CLEAR_COLOR, 0);
    Present(device);
    EXPECT_EQ(1u, context->devLost);
    EXPECT_EQ(0u, context->inScene);
    s_faults.presentResult = D3D_OK;

    context->inScene = 1;
    context->device->BeginScene();
    EXPECT_EQ(DDI_OK, SendOne(Id(device), DDI_CMD_RESET_DEVICE));
    EXPECT_EQ(0u, s_faults.resets);
    EXPECT_EQ(0u, context->inScene);
    EXPECT_EQ(1u, context->devLost);

    Clear(device, DDI_CLEAR_COLOR, 0xFF102030);
    EXPECT_EQ(1u, s_faults.resets);
    EXPECT_EQ(0u, context->devLost);
    EXPECT_EQ(1u, context->inScene);
    std::vector<uint32_t> pixels = Capture(device, { 64, 48 });
    EXPECT_EQ(0xFF102030u, pixels[0]);
}

TEST_F(Dx9Device, FrameEndPostsANeededResetAndWrapsTheCounter) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    Dx9DeviceSetNeedsReset(context);
    context->frameCounter = 0xFFFFFFFF;
    Present(device);
    EXPECT_EQ(0u, context->needsReset);
    EXPECT_EQ(1u, context->frameCounter);
    EXPECT_TRUE(FindInput(OS_MSG_DEVICE_ERROR));
    Present(device);
    EXPECT_EQ(2u, context->frameCounter);
    EXPECT_FALSE(FindInput(OS_MSG_DEVICE_ERROR));
}

TEST_F(Dx9Device, SkippedPresentStillEndsTheFrame) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_FRAME_RATE_LIMIT, 60);
    ASSERT_EQ(1u, GrDeviceValidate(device));
    context->frameVideoMemory = 1234;
    InputQueuePush({ context->devWindow, INPUT_MSG_DEVICE_RESET, 0, 0, nullptr });
    for (unsigned i = 0; i < 3; ++i)
        Present(device, 1);
    EXPECT_EQ(0u, s_faults.presents);
    EXPECT_TRUE(s_faults.sleeps.empty());
    EXPECT_EQ(4u, context->frameCounter);
    EXPECT_EQ(0u, context->frameVideoMemory);
    EXPECT_FALSE(FindInput(OS_MSG_DEVICE_RESET)) << "compaction dropped the unread record";
}

TEST_F(Dx9Device, LimiterSleepsTheRestOfTheFrame) {
    HGrDevice device = Create();
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_FRAME_RATE_LIMIT, 60);
    ASSERT_EQ(1u, GrDeviceValidate(device));
    const uint64_t ms = 10000;
    s_faults.now = 1000 * ms;
    Present(device);
    s_faults.sleeps.clear();
    s_faults.now += 5 * ms;
    Present(device);
    EXPECT_EQ(std::vector<unsigned>{ 11 }, s_faults.sleeps);
    s_faults.now += 20 * ms;
    Present(device);
    EXPECT_EQ(std::vector<unsigned>{ 11 }, s_faults.sleeps) << "a slow frame does not sleep";
    EXPECT_EQ(s_faults.now, Context(device)->lastPresentTime);
}

TEST_F(Dx9Device, VerticalSyncHoldsPresentsARefreshApart) {
    // Presents that return before the retrace (as on this virtual display)
    // are held a refresh apart, which whole-millisecond sleeps must not let
    // drift; a frame longer than a refresh shows at once. A slower cap keeps
    // its own limiter, whose sleep counts towards the next frame: every
    // other frame sleeps.
    HGrDevice         device  = Create();
    IDx9::DxContext * context = Context(device);
    const unsigned    refresh = context->desktopMode.RefreshRate ? context->desktopMode.RefreshRate : 60;
    const uint64_t    ms      = 10000;
    const uint64_t    period  = 1000 * ms / refresh;
    const struct {
        int      vsync;
        int      fps;
        uint64_t frame;      // each frame's own time
        uint64_t presented;  // from one present's end to the next
    } cases[] = {
        { 1, 0, 2 * ms, period },
        { 1, 1000, 2 * ms, period },
        { 1, 0, period + period / 5, period + period / 5 },
        { 0, 0, 2 * ms, 2 * ms },
        { 1, 20, 2 * ms, (50 + 2) * ms / 2 },
    };
    constexpr unsigned FRAMES = 60;
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::Message() << "vsync " << c.vsync << ", cap " << c.fps << ", frames of " << c.frame);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_VSYNC, c.vsync);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_FRAME_RATE_LIMIT, c.fps);
        ASSERT_EQ(1u, GrDeviceValidate(device));
        s_faults.now += 1000 * ms;
        s_faults.sleeps.clear();
        Present(device);
        if (!s_faults.sleeps.empty())
            s_faults.now += s_faults.sleeps.back() * ms;
        s_faults.sleeps.clear();
        const uint64_t start = s_faults.now;
        // The clock also passes over each sleep.
        for (unsigned frame = 0; frame < FRAMES; ++frame) {
            s_faults.now += c.frame;
            size_t slept = s_faults.sleeps.size();
            Present(device);
            if (s_faults.sleeps.size() > slept)
                s_faults.now += s_faults.sleeps.back() * ms;
        }
        const int64_t off = (int64_t) (s_faults.now - start) - (int64_t) (FRAMES * c.presented);
        EXPECT_LE(std::abs(off), (int64_t) ms) << "presents drifted " << off / 10 << " us from their times";
        if (!c.vsync && !c.fps)
            EXPECT_TRUE(s_faults.sleeps.empty());
    }
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TEST(Dx9Place, WindowedClientAreaFitsTheWorkArea) {
    Dx9Placement in = {};
    in.mode       = GR_MODE_WINDOWED;
    in.x          = 100;
    in.y          = 100;
    in.width      = 3000;
    in.height     = 3000;
    in.hasMonitor = true;
    in.workRect   = { 0, 0, 1920, 1040 };
    in.monitorRect = { 0, 0, 1920, 1080 };
    in.workArea   = in.workRect;
    in.topMargin  = 30;
    RECT rect = Dx9PlaceCompute(in);
    EXPECT_EQ(1920, rect.right - rect.left);
    EXPECT_EQ(1010, rect.bottom - rect.top);

    struct Case {
        unsigned mode;
        int      windowState;
        uint32_t bits;
        bool     parent;
        RECT     expected;
    };
    const Case cases[] = {
        { GR_MODE_WINDOWED, 0, DX9_CHANGE_PLACE_ON_WORK, false, { 0, 30, 1920, 1040 } },
        { GR_MODE_WINDOWED, 0, DX9_CHANGE_PLACE_ON_WORK, true, { 0, 0, 1920, 1040 } },
        { GR_MODE_WINDOWED, 1, 0, false, { 0, 0, 1920, 1040 } },
        { GR_MODE_WINDOWED, 2, 0, false, { 0, 0, 1920, 1080 } },
        { GR_MODE_FULLSCREEN, 0, 0, false, { 100, 100, 3100, 3100 } },
    };
    for (const Case & c : cases) {
        in.mode        = c.mode;
        in.windowState = c.windowState;
        in.bits        = c.bits;
        in.hasParent   = c.parent;
        RECT got       = Dx9PlaceCompute(in);
        EXPECT_EQ(c.expected.left, got.left);
        EXPECT_EQ(c.expected.top, got.top);
        EXPECT_EQ(c.expected.right, got.right);
        EXPECT_EQ(c.expected.bottom, got.bottom);
    }

    // Off the work area: pulled back so the caption stays reachable.
    in = {};
    in.mode = GR_MODE_WINDOWED, in.width = 200, in.height = 100, in.hasMonitor = true, in.topMargin = 30;
    in.workRect = in.workArea = { 0, 0, 1920, 1040 };
    in.x = -5000, in.y = -50;
    RECT pulled = Dx9PlaceCompute(in);
    EXPECT_EQ(30 - 200, pulled.left);
    EXPECT_EQ(30, pulled.top);
    in.x = 5000, in.y = 5000;
    pulled = Dx9PlaceCompute(in);
    EXPECT_EQ(1920 - 30, pulled.left);
    EXPECT_EQ(1040, pulled.top);
}

TEST_F(Dx9Window, CloseReachesTheInputLayerWithoutDestroyingTheWindow) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    HWND window = context->devWindow;
    EXPECT_EQ(window, GrDeviceGetWindow(device));
    EXPECT_EQ(0, SendMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_TRUE(IsWindow(window));
    // Reading the queued close destroys the window: the input layer had it.
    OsMsg msg;
    while (InputGetNext(&msg)) {}
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, context->devWindow);
    EXPECT_EQ(GR_MODE_HIDDEN, context->devMode);
    EXPECT_EQ(DDI_OK, SendOne(Id(device), DDI_CMD_APPLY_CHANGES)) << "no window, nothing to apply";
}

TEST_F(Dx9Window, DisplayChangeDuringAModeChangeIsKeptForTheNext) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    context->pendingChanges = 0x10;
    Dx9SetUpdating(true);
    SendMessageW(context->devWindow, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    Dx9SetUpdating(false);
    EXPECT_EQ(DX9_CHANGE_DISPLAY, context->pendingChanges);

    unsigned resets = s_faults.resets;
    EXPECT_TRUE(Dx9ApplyModeChanges(context, 0));
    EXPECT_EQ(0u, context->pendingChanges);
    EXPECT_EQ(resets + 1, s_faults.resets) << "0x2005 resets the device";
}

TEST_F(Dx9Window, AltEnterTogglesFullScreenExceptWhenHidden) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    HWND window = context->devWindow;
    EXPECT_EQ(0, SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN));
    EXPECT_EQ(GR_MODE_FULLSCREEN, context->devMode);
    EXPECT_EQ(GR_MODE_FULLSCREEN, GrDeviceGetMode(device));
    EXPECT_FALSE(context->backBufferDesc.Width == 64);
    SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN);
    EXPECT_EQ(GR_MODE_WINDOWED, context->devMode);
    EXPECT_EQ(64u, context->backBufferDesc.Width);

    GrDeviceSetMode(device, GR_MODE_HIDDEN);
    ASSERT_EQ(1u, GrDeviceValidate(device));
    EXPECT_EQ(GR_MODE_HIDDEN, context->devMode);
    EXPECT_FALSE(IsWindowVisible(window));
    unsigned resets = s_faults.resets;
    EXPECT_EQ(0, SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN));
    EXPECT_EQ(GR_MODE_HIDDEN, context->devMode);
    EXPECT_EQ(resets, s_faults.resets);
}

TEST_F(Dx9Window, DestroyWindowCommandLeavesTheContextHidden) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    HWND window = context->devWindow;
    unsigned visible = Dx9VisibleDeviceCount();
    EXPECT_EQ(DDI_OK, SendOne(Id(device), DDI_CMD_DESTROY_WINDOW));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GR_MODE_HIDDEN, context->devMode);
    EXPECT_EQ(visible - 1, Dx9VisibleDeviceCount());
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the last visible window ends the loop";
}

TEST_F(Dx9Window, UserResizeMarksTheMetricsAndTheNextValidationFollows) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    const int32_t * margin = context->frameMargins;
    SetWindowPos(context->devWindow, nullptr, 0, 0, 300 + margin[0] + margin[2], 200 + margin[1] + margin[3],
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(300, GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX));
    // The read applied the raised change: the back buffer has the new size.
    EXPECT_EQ(300u, context->backBufferDesc.Width);
    EXPECT_EQ(200u, context->backBufferDesc.Height);
    EXPECT_EQ(1u, s_faults.resets);
}

TEST_F(Dx9Window, CursorNeedsAHalDeviceAndFullScreenHitsTheClient) {
    HGrDevice device = Create(GR_MODE_FULLSCREEN);
    IDx9::DxContext * context = Context(device);
    EXPECT_EQ(HTCLIENT, SendMessageW(context->devWindow, WM_NCHITTEST, 0, MAKELPARAM(5000, 5000)));

    PacketBlock block;
    auto * cmd      = block.Add<DdiCmdSetCursor>(DDI_CMD_SET_CURSOR);
    cmd->textureId  = DDI_INVALID_ID;
    cmd->hotX       = 3;
    EXPECT_EQ(DDI_OK, block.Send(Id(device)));
    EXPECT_EQ(3, context->cursorHotX);
    EXPECT_EQ(nullptr, context->cursorIcon);
    context->deviceInfo.devCaps &= ~DX9_CAP_HAL;
    cmd->hotX = 9;
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, block.Send(Id(device)));
    EXPECT_EQ(3, context->cursorHotX) << "unchanged";
}

TEST_F(Dx9Window, TheFirstWindowHoldsTheInputMethodThatCommand11Drives) {
    HGrDevice first  = Create();
    HGrDevice second = Create();
    HWND      window = Context(first)->devWindow;
    EXPECT_EQ(window, ImeGetState().window) << "the second window leaves it to the first";
    ASSERT_TRUE(ImeGetState().composition) << "initialised";

    auto ime = [&](uint32_t command, HGrDevice device) {
        PacketBlock block;
        auto * cmd    = block.Add<DdiCmdIme>(DDI_CMD_IME);
        cmd->command  = command;
        return block.Send(Id(device));
    };
    EXPECT_EQ(DDI_OK, ime(0, first));
    EXPECT_FALSE(ImeGetState().enabled);
    EXPECT_EQ(DDI_OK, ime(1, first));
    EXPECT_TRUE(ImeGetState().enabled);
    for (uint32_t command = 2; command <= 6; ++command)
        EXPECT_EQ(DDI_OK, ime(command, first)) << command;
    EXPECT_ASSERT(ime(7, first), "No valid case for switch variable 'cmd.command'");

    // The second window's end leaves the input method to the first; the
    // first's end shuts it down, and a window made later takes it again.
    EXPECT_EQ(DDI_OK, SendOne(Id(second), DDI_CMD_DESTROY_WINDOW));
    EXPECT_EQ(window, ImeGetState().window);
    EXPECT_EQ(DDI_OK, SendOne(Id(first), DDI_CMD_DESTROY_WINDOW));
    EXPECT_FALSE(ImeGetState().window);
    EXPECT_FALSE(ImeGetState().composition);
    EXPECT_EQ(DDI_OK, ime(1, first)) << "without a window nothing happens";
    HGrDevice third = Create();
    EXPECT_EQ(Context(third)->devWindow, ImeGetState().window);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    // Last made, first closed: the ids come back in the order a test of one
    // device leaves them.
    for (auto device = m_devices.rbegin(); device != m_devices.rend(); ++device)
        HandleClose(*device);
    m_devices.clear();
}

TEST(Dx9Cursor, AlphaBelowHalfIsTransparent) {
    uint8_t  alpha[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE] = {};
    uint32_t colour[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE];
    for (uint32_t & c : colour)
        c = 0xFF123456;
    MemSet(alpha, 255, sizeof(alpha));
    alpha[0]      = 127;  // row 0, column 0: the top bit
    alpha[1]      = 128;
    alpha[32 + 9] = 0;    // row 1, column 9: second byte, bit 6
    uint8_t mask[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE / 8];
    Dx9CursorMask(alpha, colour, true, mask);
    EXPECT_EQ(0x80, mask[0]);
    EXPECT_EQ(0x00, mask[1]);
    EXPECT_EQ(0x00, mask[4]);
    EXPECT_EQ(0x40, mask[5]);
    EXPECT_EQ(0u, colour[0]);
    EXPECT_EQ(0xFF123456u, colour[1]);
    EXPECT_EQ(0u, colour[32 + 9]);

    uint16_t colour16[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE];
    for (uint16_t & c : colour16)
        c = 0xF800;
    Dx9CursorMask(alpha, colour16, false, mask);
    EXPECT_EQ(0u, colour16[0]);
    EXPECT_EQ(0xF800u, colour16[1]);
    EXPECT_EQ(0xF800u, colour16[32 * 32 - 1]) << "16-bit pixels stay inside their buffer";
}

// ---------------------------------------------------------------------------
// Gamma
// ---------------------------------------------------------------------------

TEST(Dx9Gamma, RampFollowsTheCurveAndAlwaysChanges) {
    D3DGAMMARAMP current = {};
    D3DGAMMARAMP ramp;
    Dx9GammaRamp(0x20000, current, &ramp);  // gamma 2: square root
    EXPECT_EQ(0, ramp.red[0]);
    EXPECT_EQ((WORD) std::floor(65535 * std::sqrt(128 / 255.0)), ramp.green[128]);
    EXPECT_EQ(65535, ramp.blue[255]);

    D3DGAMMARAMP linear;
    Dx9GammaRamp(0x10000, current, &linear);
    current = linear;
    Dx9GammaRamp(0x10000, current, &ramp);
    EXPECT_EQ(65534, ramp.red[255]);
    EXPECT_EQ(65534, ramp.green[255]);
    EXPECT_EQ(65534, ramp.blue[255]);
    EXPECT_EQ(current.red[254], ramp.red[254]);
    Dx9GammaRamp(0, current, &ramp);
    EXPECT_EQ(65534, ramp.red[255]) << "0 is gamma 1.0";
}

// ---------------------------------------------------------------------------
// Device state
// ---------------------------------------------------------------------------

TEST_F(Dx9State, AlwaysClearTargetDriverClearsWithoutTheFlag) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    Clear(device, DDI_CLEAR_COLOR, 0xFF0000FF);
    Clear(device, 0, 0xFFFF0000);
    EXPECT_EQ(0xFF0000FFu, Capture(device, { 8, 8 })[0]) << "flags 0 clear nothing";
    context->deviceInfo.compatFlags |= COMPAT_ALWAYS_CLEAR_TARGET;
    Clear(device, 0, 0xFFFF0000);
    EXPECT_EQ(0xFFFF0000u, Capture(device, { 8, 8 })[0]);
    Clear(device, DDI_CLEAR_DEPTH | DDI_CLEAR_STENCIL, 0xFF00FF00);
    EXPECT_EQ(0xFF00FF00u, Capture(device, { 8, 8 })[0]);
}

TEST_F(Dx9State, FogAndFadeRanges) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    struct Case {
        float start;
        float end;
        bool  fog;
        bool  fade;
    };
    for (const Case & c : { Case{ 0, 0, false, false }, Case{ 100, 50, false, false }, Case{ 10, 10, true, false },
                            Case{ 10, 30, true, true } }) {
        PacketBlock block;
        auto * fog   = block.Add<DdiCmdSetFog>(DDI_CMD_SET_FOG);
        fog->color   = 0xFF3366CC;
        fog->start   = c.start;
        fog->end     = c.end;
        auto * fade  = block.Add<DdiCmdSetFadeRange>(DDI_CMD_SET_FADE_RANGE);
        fade->start  = c.start;
        fade->end    = c.end;
        ASSERT_EQ(DDI_OK, block.Send(Id(device)));
        EXPECT_EQ(c.fog, context->fogEnabled != 0) << c.start << " " << c.end;
        EXPECT_EQ(c.fade, context->fadeEnabled != 0) << c.start << " " << c.end;
    }
    EXPECT_FLOAT_EQ(1 / 20.0f, context->fogParams[2]);
    EXPECT_FLOAT_EQ(1.5f, context->fogParams[3]);
    EXPECT_FLOAT_EQ(0.2f, context->fogColor[0]);
    EXPECT_FLOAT_EQ(0.8f, context->fogColor[2]);
    EXPECT_FLOAT_EQ(1 / 40.0f, context->fadeParams[1]);
    EXPECT_EQ(0xFF3366CCu, context->fogColorArgb);
}

TEST_F(Dx9State, ClipPlanesWithoutHardwareSupportOnlyCount) {
    s_faults.refusePure = true;  // a device whose state can be read back
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    const float planes[3][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 5 } };
    auto send = [&](uint32_t inFrame) {
        PacketBlock block;
        auto * cmd    = block.Add<DdiCmdSetClipPlanes>(DDI_CMD_SET_CLIP_PLANES, DdiCmdSetClipPlanes::Bytes(3));
        cmd->inFrame  = inFrame;
        cmd->count    = 3;
        MemCopy(cmd->planes, planes, sizeof(planes));
        ASSERT_EQ(DDI_OK, block.Send(Id(device)));
    };
    context->deviceInfo.compatFlags |= COMPAT_DISABLE_CLIP_PLANES;
    send(1);
    EXPECT_EQ(3u, context->clipPlanes);
    DWORD enabled = 0xDEAD;
    context->device->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    EXPECT_EQ(0u, enabled);

    context->deviceInfo.compatFlags &= ~COMPAT_DISABLE_CLIP_PLANES;
    send(1);
    context->device->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    EXPECT_EQ(7u, enabled);
    float plane[4] = {};
    context->device->GetClipPlane(2, plane);
    EXPECT_EQ(5.0f, plane[3]);

    // Planes are rows times the matrix: d' = c * M[2][3] + d * M[3][3].
    const float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1 };
    Dx9SetClipTransform(context, matrix, 7);
    EXPECT_EQ(7u, context->frustumId);
    context->device->GetClipPlane(2, plane);
    EXPECT_EQ(7.0f, plane[3]);
    EXPECT_ASSERT(Dx9SetClipTransform(context, nullptr, 7), "frustumId == DDI_INVALID_ID || matrix");
}

TEST_F(Dx9State, DisablingVertexShadersClearsTheirUseToo) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    context->deviceInfo.devCaps |= DX9_CAP_VERTEX_SHADER_11 | DX9_CAP_VERTEX_SHADERS_USED | DX9_CAP_PIXEL_SHADER_11;
    EXPECT_TRUE(GrDeviceDisableCaps(device, DX9_CAP_VERTEX_SHADER_11));
    EXPECT_FALSE(context->deviceInfo.devCaps & (DX9_CAP_VERTEX_SHADER_11 | DX9_CAP_VERTEX_SHADERS_USED));
    EXPECT_TRUE(context->deviceInfo.devCaps & DX9_CAP_PIXEL_SHADER_11);
    uint32_t expected = context->deviceInfo.devCaps | (context->stencilAvailable ? DX9_CAP_STENCIL : 0);
    EXPECT_EQ((int) expected, GrDeviceGetMetric(device, GR_METRIC_CAPS));

    PacketBlock block;
    block.Add<DdiCmdValue>(DDI_CMD_DISABLE_CAPS)->value = DX9_CAP_HAL;
    EXPECT_ASSERT(block.Send(Id(device)), "cmd.disabledDevCaps & allowDisable");
}

TEST_F(Dx9State, ViewportScalesToTheTarget) {
    const float quarter[4] = { 0.25f, 0.25f, 0.75f, 0.75f };
    D3DVIEWPORT9 rect = Dx9ViewportRect(quarter, 800, 600);
    EXPECT_EQ(200u, rect.X);
    EXPECT_EQ(150u, rect.Y);
    EXPECT_EQ(400u, rect.Width);
    EXPECT_EQ(300u, rect.Height);
    // y is measured up from the bottom.
    const float bottom[4] = { 0, 0, 1, 0.25f };
    rect = Dx9ViewportRect(bottom, 800, 600);
    EXPECT_EQ(450u, rect.Y);
    EXPECT_EQ(150u, rect.Height);

    s_faults.refusePure = true;
    HGrDevice device = Create(GR_MODE_WINDOWED, 800, 600);
    IDx9::DxContext * context = Context(device);
    PacketBlock block;
    auto * cmd    = block.Add<DdiCmdSetViewport>(DDI_CMD_SET_VIEWPORT);
    cmd->x0       = 0.25f, cmd->y0 = 0.25f, cmd->x1 = 0.75f, cmd->y1 = 0.75f, cmd->inFrame = 1;
    ASSERT_EQ(DDI_OK, block.Send(Id(device)));
    D3DVIEWPORT9 applied = {};
    context->device->GetViewport(&applied);
    EXPECT_EQ(200u, applied.X);
    EXPECT_EQ(300u, applied.Height);

    // Outside a frame it waits for the change bit.
    GrDeviceSetViewport(device, MathRect{ 0, 0, 1, 1 });
    GrDeviceFlush(device);
    context->device->GetViewport(&applied);
    EXPECT_EQ(0u, applied.X);
    EXPECT_EQ(800u, applied.Width);
    EXPECT_EQ(600u, applied.Height);
}

TEST_F(Dx9State, LightSlots) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    PacketBlock block;
    auto * light  = block.Add<DdiCmdSetLight>(DDI_CMD_SET_LIGHT);
    light->slot   = 31;
    light->type   = 1;
    light->color[0] = 0.1f, light->color[1] = 0.2f, light->color[2] = 0.3f;
    light->color2[0] = 0.4f, light->color2[1] = 0.5f, light->color2[2] = 0.6f;
    light->vector[0] = 7, light->vector[1] = 8, light->vector[2] = 9;
    light->farDist = 1e30f;
    auto * outside = block.Add<DdiCmdSetLight>(DDI_CMD_SET_LIGHT);
    outside->slot  = 32;
    ASSERT_EQ(DDI_OK, block.Send(Id(device)));
    const IDx9::DxLight & stored = context->lights[31];
    EXPECT_EQ(1u, stored.type);
    EXPECT_EQ(1e19f, stored.range);
    EXPECT_FLOAT_EQ(32 / 1e30f, stored.rangeScale);
    EXPECT_EQ(0.3f, stored.diffuse[0]);
    EXPECT_EQ(0.4f, stored.ambient[2]);
    EXPECT_EQ(9.0f, stored.position[2]);
}

TEST_F(Dx9State, RenderTargetBackToTheBackBuffer) {
    HGrDevice device = Create();
    IDx9::DxContext * context = Context(device);
    GrDeviceSetRenderTarget(device, nullptr, true);
    EXPECT_EQ(DDI_INVALID_ID, context->devRenderTarget);
    EXPECT_TRUE(context->backBufferSurface);
    EXPECT_TRUE(context->depthSurface);
    Present(device);
    EXPECT_FALSE(context->backBufferSurface) << "frame end lets go of the targets";
}
