// Adapter descriptions: what each adapter's hardware device can do in the
// back end's own capability bits, its work-arounds and its video memory. The
// list is made when Direct3D is bound and answers the adapter, mode and
// device-info commands; device contexts copy their entry.

#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9probe.h"

#include <initguid.h>
#include <dxdiag.h>

#include "base/os/oslock.h"
#include "base/os/osstr.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <cstdlib>

namespace {

TArray<IDx9::DxDeviceInfo> s_adapters(1);

// Measured once per process: DxDiag can take long (it gathers the whole
// system's report first), so the program may start it on a thread of its own
// long before the first adapter list needs it.
CCritSect s_videoMemoryLock;
bool      s_videoMemoryMeasured;
uint64_t  s_videoMemory;
HANDLE    s_probeThread;
uint64_t  s_probedMemory;  // written by the probe thread before it ends

const uint32_t s_aaQualityNvidia[5] = { 0, 0, 1, 2, 2 };
const uint32_t s_aaQualityOther[5]  = { 0, 0, 0, 1, 1 };

constexpr uint32_t VENDOR_NVIDIA = 0x10DE;

const D3DMULTISAMPLE_TYPE s_sampleTypes[4] = {
    D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_3_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_8_SAMPLES,
};
const uint32_t s_sampleCaps[4] = {
    DX9_CAP_MULTISAMPLE_2, DX9_CAP_MULTISAMPLE_3, DX9_CAP_MULTISAMPLE_4, DX9_CAP_MULTISAMPLE_8,
};

Dx9MultiSample QueryMultiSample (IDirect3D9 * d3d, unsigned adapter, D3DDEVTYPE type) {
    Dx9MultiSample result = {};
    for (unsigned i = 0; i < 4; ++i)
        result.samples[i] = SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, type, D3DFMT_X8R8G8B8, FALSE,
                                                                      s_sampleTypes[i], nullptr));
    DWORD levels = 0;
    if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, type, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_NONMASKABLE,
                                                  &levels))) {
        result.nonMaskable       = true;
        result.nonMaskableLevels = levels;
    }
    return result;
}

DWORD WINAPI ProbeThread (void *) {
    s_probedMemory = Dx9QueryVideoMemory();
    return 0;
}

// A program that ends before its first adapter list (an early quit, a failed
// install check) must not leave the probe inside the provider's libraries:
// process exit would end it there, and those libraries' detach would then
// work on state the thread had half built (a slow or stuck exit under Wine).
void WaitProbeAtExit () {
    CLockGuard guard(s_videoMemoryLock);
    if (s_probeThread)
        WaitForSingleObject(s_probeThread, INFINITE);
}

uint64_t MeasureVideoMemory () {
    CLockGuard guard(s_videoMemoryLock);
    if (!s_videoMemoryMeasured) {
        if (s_probeThread) {
            WaitForSingleObject(s_probeThread, INFINITE);
            CloseHandle(s_probeThread);
            s_probeThread = nullptr;
            s_videoMemory = s_probedMemory;
        }
        else {
            s_videoMemory = Dx9QueryVideoMemory();
        }
        if (!s_videoMemory)
            s_videoMemory = SysInfoProbeVideoMemory();
        s_videoMemoryMeasured = true;
    }
    return s_videoMemory;
}

struct DxDiagQuery {
    IDxDiagProvider *  provider;
    IDxDiagContainer * root;
    IDxDiagContainer * devices;
    IDxDiagContainer * device;
    uint64_t           megabytes;
};

void DxDiagSteps (void * param) {
    DxDiagQuery * query = (DxDiagQuery *) param;
    if (FAILED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                (void **) &query->provider)))
        return;
    DXDIAG_INIT_PARAMS params = {};
    params.dwSize                 = sizeof(params);
    params.dwDxDiagHeaderVersion  = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks       = FALSE;
    if (FAILED(query->provider->Initialize(&params)) || FAILED(query->provider->GetRootContainer(&query->root)))
        return;
    if (FAILED(query->root->GetChildContainer(L"DxDiag_DisplayDevices", &query->devices)) ||
        FAILED(query->devices->GetChildContainer(L"0", &query->device)))
        return;
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(query->device->GetProp(L"szDisplayMemoryEnglish", &value)) && value.vt == VT_BSTR && value.bstrVal)
        query->megabytes = StrToUnsigned(value.bstrVal, nullptr, 0);
    VariantClear(&value);
}

} // namespace

void Dx9DescribeCaps (IDx9::DxDeviceInfo * device, const D3DCAPS9 & caps, const Dx9MultiSample & multiSample) {
    uint32_t devCaps = DX9_CAP_ALWAYS;
    if (device->deviceType == D3DDEVTYPE_HAL) {
        devCaps |= DX9_CAP_HAL;
        if (caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION)
            devCaps |= DX9_CAP_HW_RASTERIZATION;
        if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            devCaps |= DX9_CAP_HW_TRANSFORM;
    } else if (device->deviceType == D3DDEVTYPE_REF) {
        devCaps |= DX9_CAP_REFERENCE;
    }
    if (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA)
        devCaps |= DX9_CAP_FULLSCREEN_GAMMA;
    if ((caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) && !(device->compatFlags & COMPAT_ISOTROPIC_ONLY)) {
        if (caps.MaxAnisotropy >= 4)
            devCaps |= DX9_CAP_ANISOTROPY_4;
        if (caps.MaxAnisotropy >= 8)
            devCaps |= DX9_CAP_ANISOTROPY_8;
        if (caps.MaxAnisotropy >= 16)
            devCaps |= DX9_CAP_ANISOTROPY_16;
    }
    if (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR)
        devCaps |= DX9_CAP_MIP_LINEAR;
    if (caps.CubeTextureFilterCaps & D3DPTFILTERCAPS_MIPFPOINT)
        devCaps |= DX9_CAP_CUBE_MIPMAP;
    if (caps.PixelShaderVersion >= D3DPS_VERSION(1, 1))
        devCaps |= DX9_CAP_PIXEL_SHADER_11;
    if (caps.PixelShaderVersion >= D3DPS_VERSION(1, 4))
        devCaps |= DX9_CAP_PIXEL_SHADER_14;
    if (caps.PixelShaderVersion >= D3DPS_VERSION(2, 0))
        devCaps |= DX9_CAP_PIXEL_SHADER_20;
    if (caps.VertexShaderVersion >= D3DVS_VERSION(1, 1))
        devCaps |= DX9_CAP_VERTEX_SHADER_11;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) || !(caps.TextureCaps & D3DPTEXTURECAPS_POW2))
        devCaps |= DX9_CAP_TEXTURE_ANY_SIZE;

    if (device->compatFlags & COMPAT_SOFTWARE_VERTEX_SHADERS) {
        ASSERT(device->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING);
        device->vertexShaderVersion = D3DVS_VERSION(1, 1);
        devCaps |= DX9_CAP_VERTEX_SHADER_11 | DX9_CAP_HW_TRANSFORM;
    }
    // Vertex shaders are only used together with pixel shaders.
    if ((devCaps & DX9_CAP_VERTEX_SHADER_11) && !(devCaps & DX9_CAP_PIXEL_SHADER_11))
        devCaps &= ~DX9_CAP_VERTEX_SHADER_11;
    if (device->compatFlags & COMPAT_DISABLE_PIXEL_SHADERS)
        devCaps &= ~DX9_CAP_PIXEL_SHADER_11;
    if (device->compatFlags & COMPAT_DISABLE_VERTEX_SHADERS)
        devCaps &= ~DX9_CAP_VERTEX_SHADER_11;

    if (devCaps & DX9_CAP_VERTEX_SHADER_11) {
        devCaps |= DX9_CAP_VERTEX_SHADERS_USED;
        device->maxVsInstructions = 128;
        device->maxVsConsts       = caps.MaxVertexShaderConst < 96 ? 96
                                  : caps.MaxVertexShaderConst > 256 ? 256
                                  : caps.MaxVertexShaderConst;
    } else {
        device->maxVsInstructions = 0;
        device->maxVsConsts       = 0;
    }

    if (!(device->compatFlags & COMPAT_DISABLE_MULTISAMPLE)) {
        for (unsigned i = 0; i < 4; ++i) {
            if (multiSample.samples[i])
                devCaps |= s_sampleCaps[i];
        }
        bool maskable = multiSample.samples[0] || multiSample.samples[1] || multiSample.samples[2];
        if (!maskable && multiSample.nonMaskable) {
            devCaps |= DX9_CAP_MULTISAMPLE_2;
            device->nonMaskableAa = 1;
            if (device->vendorId == VENDOR_NVIDIA) {
                device->aaQualityTable = s_aaQualityNvidia;
                if (multiSample.nonMaskableLevels >= 1)
                    devCaps |= DX9_CAP_MULTISAMPLE_3;
                if (multiSample.nonMaskableLevels >= 2)
                    devCaps |= DX9_CAP_MULTISAMPLE_4;
            } else {
                device->aaQualityTable = s_aaQualityOther;
                if (multiSample.nonMaskableLevels >= 1)
                    devCaps |= DX9_CAP_MULTISAMPLE_4;
            }
        }
    }
    device->devCaps = devCaps;
}

uint32_t Dx9VideoMemoryFromBytes (uint64_t bytes) {
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t) bytes;
}

void Dx9DescribeDevice (TArray<IDx9::DxDeviceInfo> * list, IDirect3D9 * d3d, unsigned adapter, D3DDEVTYPE type) {
    D3DCAPS9 caps;
    if (FAILED(d3d->GetDeviceCaps(adapter, type, &caps)))
        return;
    bool hardware = (caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    if (hardware != (type == D3DDEVTYPE_HAL))
        return;

    IDx9::DxDeviceInfo device = {};
    device.adapter             = adapter;
    device.deviceType          = type;
    device.maxUserClipPlanes   = caps.MaxUserClipPlanes;
    device.pixelShaderVersion  = caps.PixelShaderVersion;
    device.maxTextureStages    = caps.MaxTextureBlendStages < caps.MaxSimultaneousTextures
                               ? caps.MaxTextureBlendStages : caps.MaxSimultaneousTextures;
    device.vertexShaderVersion = caps.VertexShaderVersion;

    device.adapterValue1 = 2;
    device.adapterValue2 = 2;
    if (type == D3DDEVTYPE_HAL) {
        D3DADAPTER_IDENTIFIER9 identifier;
        DX9_CHECK(d3d->GetAdapterIdentifier(adapter, 0, &identifier));
        Dx9AdapterIds ids = {};
        ids.vendorId      = identifier.VendorId;
        ids.deviceId      = identifier.DeviceId;
        ids.osCode        = Dx9OsCode(LOWORD(GetVersion()));
        ids.driverVersion = (uint64_t) identifier.DriverVersion.QuadPart;
        Dx9CompatDetect(&device, ids);
    }
    if (!device.maxUserClipPlanes)
        device.compatFlags |= COMPAT_DISABLE_CLIP_PLANES;

    uint32_t fixed = Dx9CompatVideoMemory(device.compatFlags);
    device.videoMemory = fixed ? fixed : Dx9VideoMemoryFromBytes(MeasureVideoMemory());

    Dx9MultiSample multiSample = {};
    if (!(device.compatFlags & COMPAT_DISABLE_MULTISAMPLE))
        multiSample = QueryMultiSample(d3d, adapter, type);
    Dx9DescribeCaps(&device, caps, multiSample);
    list->Add(device);
}

void Dx9EnumAdapters (IDirect3D9 * d3d) {
    s_adapters.SetCount(0);
    unsigned count = d3d->GetAdapterCount();
    for (unsigned adapter = 0; adapter < count; ++adapter)
        Dx9DescribeDevice(&s_adapters, d3d, adapter, D3DDEVTYPE_HAL);
    s_adapters.SetAlloc(s_adapters.Count(), s_adapters.Count());
}

uint64_t Dx9QueryVideoMemory () {
    HRESULT     com   = CoInitialize(nullptr);
    DxDiagQuery query = {};
    if (!Dx9GuardRun(DxDiagSteps, &query)) {
        LogPrintf(LOG_ERROR, "Exception while retrieving local video memory from dxdiag.");
        query.megabytes = 0;
    }
    if (query.device)
        query.device->Release();
    if (query.devices)
        query.devices->Release();
    if (query.root)
        query.root->Release();
    if (query.provider)
        query.provider->Release();
    if (SUCCEEDED(com))
        CoUninitialize();
    return query.megabytes << 20;
}

void Dx9ProbeStart () {
    CLockGuard guard(s_videoMemoryLock);
    if (s_videoMemoryMeasured || s_probeThread)
        return;
    // The process's first window call loads the display driver. Made here,
    // before the probe's libraries load: under Wine, a library that
    // registers a window class while it loads (holding the loader lock) and
    // a thread loading the driver (which needs that lock) wait on each other.
    GetDesktopWindow();
    s_probeThread = CreateThread(nullptr, 0, ProbeThread, nullptr, 0, nullptr);
    if (s_probeThread)
        std::atexit(WaitProbeAtExit);
}

bool Dx9GetDeviceInfo (unsigned index, IDx9::DxDeviceInfo * dest) {
    if (index >= s_adapters.Count())
        return false;
    *dest = s_adapters[index];
    return true;
}

unsigned Dx9AdapterCount () {
    return s_adapters.Count();
}

void Dx9EnumFree () {
    s_adapters.Destroy();
}

unsigned Dx9CmdQueryAdapter (const DdiCmdQueryAdapter & cmd) {
    IDirect3D9 * d3d = Dx9GetDirect3D();
    if (!d3d)
        return DDI_ERR_NO_DIRECT3D;
    if (cmd.adapter >= s_adapters.Count())
        return DDI_ERR_NO_DEVICE;
    const IDx9::DxDeviceInfo & device = s_adapters[cmd.adapter];
    D3DADAPTER_IDENTIFIER9 identifier;
    HRESULT result = d3d->GetAdapterIdentifier(device.adapter, 0, &identifier);
    ASSERT(!FAILED(result));
    if (cmd.description && cmd.capacity)
        StrAnsiToWide(cmd.description, identifier.Description, cmd.capacity);
    if (cmd.caps)
        *cmd.caps = device.devCaps;
    if (cmd.vidMem)
        *cmd.vidMem = device.videoMemory;
    return DDI_OK;
}

unsigned Dx9CmdEnumMode (const DdiCmdEnumMode & cmd) {
    IDirect3D9 * d3d = Dx9GetDirect3D();
    if (!d3d)
        return DDI_ERR_NO_DIRECT3D;
    if (cmd.adapter >= s_adapters.Count())
        return DDI_ERR_NO_DEVICE;
    unsigned adapter = s_adapters[cmd.adapter].adapter;
    if (cmd.mode >= d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8))
        return DDI_ERR_NO_SUCH_MODE;
    D3DDISPLAYMODE mode;
    HRESULT result = d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, cmd.mode, &mode);
    ASSERT(!FAILED(result));
    bool trueColor = mode.Format == D3DFMT_R8G8B8 || mode.Format == D3DFMT_A8R8G8B8 || mode.Format == D3DFMT_X8R8G8B8;
    *cmd.width       = mode.Width;
    *cmd.height      = mode.Height;
    *cmd.colorBits   = trueColor ? 24 : 16;
    *cmd.refreshRate = mode.RefreshRate;
    return DDI_OK;
}

unsigned Dx9CmdDeviceInfo (const IDx9::DxContext * context, const DdiCmdDeviceInfo & cmd) {
    *cmd.flag = (context->deviceInfo.compatFlags & COMPAT_OLD_DRIVER) ? 0 : 1;
    StrCopy(cmd.text, context->deviceInfo.vendorName, cmd.capacity);
    return DDI_OK;
}
