#include "engine/gr/dx9/tests/dx9test.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <future>
#include <string>
#include <thread>

using Dx9Adapters = Dx9Test;
using Dx9Binding  = Dx9Test;

namespace {

struct ModeAnswer {
    uint32_t width, height, colorBits, refreshRate;
};

unsigned EnumMode (unsigned adapter, unsigned mode, ModeAnswer * answer) {
    PacketBlock block;
    auto * cmd        = block.Add<DdiCmdEnumMode>(DDI_CMD_ENUM_MODE);
    cmd->adapter      = adapter;
    cmd->mode         = mode;
    cmd->width        = &answer->width;
    cmd->height       = &answer->height;
    cmd->colorBits    = &answer->colorBits;
    cmd->refreshRate  = &answer->refreshRate;
    return block.Send(0);
}

unsigned DeviceInfo (unsigned deviceId, uint32_t * verdict, wchar_t * text, unsigned capacity) {
    PacketBlock block;
    auto * cmd     = block.Add<DdiCmdDeviceInfo>(DDI_CMD_DEVICE_INFO);
    cmd->flag      = verdict;
    cmd->capacity  = capacity;
    cmd->text      = text;
    return block.Send(deviceId);
}

bool LogHas (LogQueueReader * reader, const char text[]) {
    std::string all;
    unsigned    severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity)) {
        for (; *line; ++line)
            all += (char) *line;
        all += '\n';
    }
    return all.find(text) != std::string::npos;
}

void WriteToNull (void * param) {
    *(volatile int *) param = 1;
    *(volatile int *) nullptr = 2;
    *(volatile int *) param = 3;
}

void FaultInsideTheBinding () {
    static int progress;
    WriteToNull(&progress);
}

} // namespace

TEST_F(Dx9Adapters, QueryDescribesAdapterZeroFromTheList) {
    PacketBlock   block;
    AdapterAnswer answer;
    AddQueryAdapter(&block, &answer);
    ASSERT_EQ(DDI_OK, block.Send(0));

    IDirect3D9 * d3d = Dx9GetDirect3D();
    ASSERT_NE(nullptr, d3d);
    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(D3D_OK, d3d->GetAdapterIdentifier(0, 0, &identifier));
    std::wstring description(identifier.Description, identifier.Description + strlen(identifier.Description));
    EXPECT_EQ(description, answer.description);
    EXPECT_FALSE(description.empty());

    IDx9::DxDeviceInfo info;
    ASSERT_TRUE(Dx9GetDeviceInfo(0, &info));
    EXPECT_EQ(info.devCaps, answer.caps);
    EXPECT_EQ(info.videoMemory, answer.vidMem);
    EXPECT_TRUE(answer.caps & DX9_CAP_HAL);
    EXPECT_TRUE(answer.caps & DX9_CAP_ALWAYS);
    EXPECT_FALSE(answer.caps & DX9_CAP_REFERENCE) << "the core's probe keeps this interface";
    EXPECT_TRUE(info.compatFlags & COMPAT_DISABLE_CLIP_PLANES);
    EXPECT_EQ((uint32_t) D3DDEVTYPE_HAL, info.deviceType);

    // The work-arounds are those of the adapter's own ids.
    IDx9::DxDeviceInfo expected = {};
    Dx9CompatDetect(&expected, { identifier.VendorId, identifier.DeviceId, Dx9OsCode(LOWORD(GetVersion())),
                                 (uint64_t) identifier.DriverVersion.QuadPart });
    if (!info.maxUserClipPlanes)
        expected.compatFlags |= COMPAT_DISABLE_CLIP_PLANES;
    EXPECT_EQ(expected.compatFlags, info.compatFlags);
    EXPECT_STREQ(expected.vendorName, info.vendorName);

    // The memory as DxDiag (or else DirectDraw) measures it, saturated.
    uint64_t measured = Dx9QueryVideoMemory();
    if (!measured)
        measured = SysInfoProbeVideoMemory();
    uint32_t fixed = Dx9CompatVideoMemory(info.compatFlags);
    EXPECT_EQ(fixed ? fixed : Dx9VideoMemoryFromBytes(measured), answer.vidMem);
    EXPECT_NE(0u, answer.vidMem);

    // Without buffers only the result is given; past the list, NO_DEVICE.
    EXPECT_EQ(DDI_OK, Probe(0));
    PacketBlock beyond;
    AddQueryAdapter(&beyond, &answer, Dx9AdapterCount());
    EXPECT_EQ(DDI_ERR_NO_DEVICE, beyond.Send(0));
    EXPECT_EQ(0xDEADBEEFu, answer.caps);
}

TEST_F(Dx9Adapters, ModesAreTheTrueColourModesOfTheAdapter) {
    IDirect3D9 * d3d = Dx9GetDirect3D();
    ASSERT_NE(nullptr, d3d);
    unsigned count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_LT(0u, count);
    for (unsigned mode = 0; mode < count; ++mode) {
        ModeAnswer answer = {};
        ASSERT_EQ(DDI_OK, EnumMode(0, mode, &answer)) << mode;
        D3DDISPLAYMODE expected;
        ASSERT_EQ(D3D_OK, d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, mode, &expected));
        EXPECT_EQ(expected.Width, answer.width);
        EXPECT_EQ(expected.Height, answer.height);
        EXPECT_EQ(24u, answer.colorBits);
        EXPECT_EQ(expected.RefreshRate, answer.refreshRate);
    }
    ModeAnswer answer = { 7, 7, 7, 7 };
    EXPECT_EQ(DDI_ERR_NO_SUCH_MODE, EnumMode(0, count, &answer));
    EXPECT_EQ(DDI_ERR_NO_DEVICE, EnumMode(Dx9AdapterCount(), 0, &answer));
    EXPECT_EQ(7u, answer.width);
}

TEST_F(Dx9Adapters, DeviceInfoGivesTheVendorAndTheDriverVerdict) {
    ASSERT_EQ(DDI_OK, CreateDevice(1));
    IDx9::DxContext * context = Dx9DeviceTableGet(1);

    uint32_t verdict = 7;
    wchar_t  text[DX9_VENDOR_NAME_CHARS];
    EXPECT_EQ(DDI_OK, DeviceInfo(1, &verdict, text, arrsize(text)));
    EXPECT_STREQ(context->deviceInfo.vendorName, text);
    EXPECT_EQ((context->deviceInfo.compatFlags & COMPAT_OLD_DRIVER) ? 0u : 1u, verdict);

    // The context's copy answers, not the list: an old driver, a short buffer.
    context->deviceInfo.compatFlags |= COMPAT_OLD_DRIVER;
    StrCopy(context->deviceInfo.vendorName, L"nvidia", DX9_VENDOR_NAME_CHARS);
    EXPECT_EQ(DDI_OK, DeviceInfo(1, &verdict, text, 3));
    EXPECT_EQ(0u, verdict);
    EXPECT_STREQ(L"nv", text);
}

TEST(Dx9Guard, AFaultInsideTheGuardIsCaughtAndTheRestIsSkipped) {
    int progress = 0;
    EXPECT_FALSE(Dx9GuardRun(WriteToNull, &progress));
    EXPECT_EQ(1, progress);

    // Disarmed afterwards: the guard catches again, and a clean run passes.
    EXPECT_FALSE(Dx9GuardRun(WriteToNull, &progress));
    EXPECT_TRUE(Dx9GuardRun([](void * param) { *(int *) param = 5; }, &progress));
    EXPECT_EQ(5, progress);

    // Outside the guard a fault reaches the crash handler.
    EXPECT_CHILD_EXIT(WriteToNull(&progress), [](int code) { return code != 0; });
}

TEST(Dx9Guard, AnInnerGuardCatchesItsFaultAndTheOuterOneStaysArmed) {
    struct Nested {
        int  progress = 0;
        bool inner    = true;
    } nested;
    EXPECT_FALSE(Dx9GuardRun(
        [](void * param) {
            Nested * nested = (Nested *) param;
            nested->inner   = Dx9GuardRun(WriteToNull, &nested->progress);
            WriteToNull(&nested->progress);
        },
        &nested));
    EXPECT_FALSE(nested.inner);
    EXPECT_EQ(1, nested.progress);
}

TEST(Dx9Guard, GuardsOnTwoThreadsCatchTheirOwnFaults) {
    // The video memory probe runs guarded beside the guarded binding: a
    // fault on one thread lands in that thread's guard, and the other
    // thread's guard stays armed and completes.
    struct Shared {
        std::promise<void> armed;
        std::promise<void> faulted;
        int                progress = 0;
        bool               caught   = false;
    } shared;
    std::thread other([&shared] {
        shared.caught = !Dx9GuardRun(
            [](void * param) {
                Shared * shared = (Shared *) param;
                shared->armed.set_value();
                shared->faulted.get_future().wait();
                WriteToNull(&shared->progress);
            },
            &shared);
    });
    shared.armed.get_future().wait();
    int progress = 0;
    EXPECT_FALSE(Dx9GuardRun(WriteToNull, &progress));
    EXPECT_EQ(1, progress);
    shared.faulted.set_value();
    other.join();
    EXPECT_TRUE(shared.caught);
    EXPECT_EQ(1, shared.progress);
}

TEST_F(Dx9Binding, AFaultWhileBindingLeavesItEmptyAndIsLogged) {
    // Asking for the interface binds without a reference, so an earlier test
    // may have left it bound: a reference given back unloads it.
    if (Dx9BindIsLoaded()) {
        Dx9BindAcquire();
        Dx9Unbind();
    }
    ASSERT_FALSE(Dx9BindIsLoaded());
    LogQueueReader * reader = LogQueueCreate(0);
    Dx9BindSetTestHook(FaultInsideTheBinding);
    EXPECT_FALSE(Dx9BindAcquire());
    Dx9BindSetTestHook(nullptr);
    EXPECT_TRUE(LogHas(reader, "Direct3D9 initialization exception caught"));
    LogQueueDestroy(reader);
    EXPECT_FALSE(Dx9BindIsLoaded());
    EXPECT_EQ(0u, Dx9AdapterCount());
    EXPECT_EQ(1u, Dx9BindRefCount());
    Dx9Unbind();

    // The next request binds anew.
    EXPECT_TRUE(Dx9BindAcquire());
    EXPECT_TRUE(Dx9BindIsLoaded());
    EXPECT_LT(0u, Dx9AdapterCount());
    Dx9Unbind();
    EXPECT_FALSE(Dx9BindIsLoaded());
    EXPECT_EQ(0u, Dx9AdapterCount());
}

TEST(Dx9BindingContract, ReleasingWithoutAReferenceIsFatal) {
    EXPECT_ASSERT(Dx9Unbind(), "m_refCount");
    EXPECT_ASSERT((Dx9BindAcquire(), std::exit(0)), "!m_refCount");
    EXPECT_ASSERT(Dx9CheckResult(D3DERR_INVALIDCALL, __FILE__, __LINE__), "!FAILED(result), result = 0x8876086c");
}
