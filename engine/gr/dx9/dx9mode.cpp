// Mode changes: the core's change bits turned into a placed window and a
// Direct3D device created or reset for the mode in force. The same path
// restores a lost device (bit 0x80) when a scene opens or the window toggles
// full screen.

#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9tex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/os/osime.h"
#include "base/os/osinput.h"
#include "base/os/osstr.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/gr/gr.h"

namespace {

// Bits that need the window restyled and the device created or reset.
constexpr uint32_t CHANGE_DEVICE        = 0x2B8D;
constexpr uint32_t CHANGE_DESKTOP       = 0x880;
constexpr uint32_t CHANGE_PLACE         = 0x400;
constexpr uint32_t CHANGE_SHADERS       = 0x1000;
constexpr uint32_t CHANGE_FRAME_RATE    = 0x10;
constexpr uint32_t CHANGE_CLIP_PLANES   = 0x2082;
constexpr uint32_t CHANGE_CURSOR        = 0x2080;
constexpr uint32_t CHANGE_GAMMA         = 0x20A0;
constexpr uint32_t CHANGE_VIEWPORT      = 0x42080;
constexpr uint32_t CHANGE_FILTERING     = 0x24000;
constexpr uint32_t CHANGE_TEXTURE_LOD   = 0x8000;

constexpr DWORD CREATE_PURE     = D3DCREATE_PUREDEVICE;
constexpr DWORD CREATE_SOFTWARE = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
constexpr DWORD CREATE_HARDWARE = D3DCREATE_HARDWARE_VERTEXPROCESSING;

constexpr D3DMULTISAMPLE_TYPE MULTISAMPLE_BY_LEVEL[] = {
    D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_3_SAMPLES, D3DMULTISAMPLE_4_SAMPLES,
    D3DMULTISAMPLE_8_SAMPLES,
};

bool s_deviceInfoAdded;

const DdiCallbacks & Core () {
    return Dx9Callbacks();
}

HRESULT RealCreateDevice (IDirect3D9 * d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                          D3DPRESENT_PARAMETERS * settings, IDirect3DDevice9 ** device) {
    return d3d->CreateDevice(adapter, type, focus, flags, settings, device);
}

HRESULT RealReset (IDirect3DDevice9 * device, D3DPRESENT_PARAMETERS * settings) {
    return device->Reset(settings);
}

HRESULT RealPresent (IDirect3DDevice9 * device) {
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}

HRESULT RealSetRenderTarget (IDirect3DDevice9 * device, DWORD index, IDirect3DSurface9 * surface) {
    return device->SetRenderTarget(index, surface);
}

HRESULT RealCreateDepthStencil (IDirect3DDevice9 * device, UINT width, UINT height, D3DFORMAT format,
                                IDirect3DSurface9 ** surface) {
    return device->CreateDepthStencilSurface(width, height, format, D3DMULTISAMPLE_NONE, 0, TRUE, surface, nullptr);
}

uint64_t RealNow () {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return (uint64_t) time.dwHighDateTime << 32 | time.dwLowDateTime;
}

void RealSleep (unsigned milliseconds) {
    Sleep(milliseconds);
}

constexpr Dx9Calls REAL_CALLS = {
    RealCreateDevice, RealReset, RealPresent, RealSetRenderTarget, RealCreateDepthStencil, RealNow, RealSleep,
};
Dx9Calls s_calls = REAL_CALLS;

// Windows 95, 98, Me and NT up to 5.x show system dialogs over a full
// screen only with a lockable back buffer.
bool OldWindows () {
    DWORD version = GetVersion();
    return (version & 0x80000000) || LOBYTE(LOWORD(version)) <= 5;
}

void AddDeviceInfoSection (const IDx9::DxContext * context) {
    D3DADAPTER_IDENTIFIER9 id = {};
    if (FAILED(Dx9GetDirect3D()->GetAdapterIdentifier(context->deviceInfo.adapter, 0, &id)))
        return;
    uint64_t version = (uint64_t) id.DriverVersion.QuadPart;
    char     text[1024];
    StrPrintfA(text, arrsize(text),
               "VendorId    = 0x%04x\r\nDeviceId    = 0x%04x\r\nVersion     = %u.%u.%04u.%04u\r\n"
               "Description = %s\r\nCompat      = 0x%08x\r\nVidMem      = %u MB\r\n",
               (unsigned) id.VendorId, (unsigned) id.DeviceId, (unsigned) (version >> 48 & 0xFFFF),
               (unsigned) (version >> 32 & 0xFFFF), (unsigned) (version >> 16 & 0xFFFF), (unsigned) (version & 0xFFFF),
               id.Description, context->deviceInfo.compatFlags,
               (unsigned) (((uint64_t) context->deviceInfo.videoMemory + 0x80000) >> 20));
    ErrDumpAddSection("DirectX Device Info", text);
}

struct CreateArgs {
    IDx9::DxContext *       context;
    DWORD                   flags;
    D3DPRESENT_PARAMETERS * settings;
    HRESULT                 result;
};

void CreateInGuard (void * arg) {
    auto *                    args    = (CreateArgs *) arg;
    const IDx9::DxDeviceInfo & info   = args->context->deviceInfo;
    args->result = s_calls.createDevice(Dx9GetDirect3D(), info.adapter, (D3DDEVTYPE) info.deviceType,
                                        args->context->devWindow, args->flags, args->settings,
                                        &args->context->device);
}

// The restyle of step 12: style word, parent and z-order for the mode.
void RestyleWindow (IDx9::DxContext * context) {
    HWND window  = context->devWindow;
    HWND parent  = (HWND) Core().DdiDeviceGetParam(context->deviceIndex);
    LONG visible = IsWindowVisible(window) ? WS_VISIBLE : 0;
    HWND order   = HWND_NOTOPMOST;
    if (parent) {
        SetParent(window, parent);
        SetWindowLongW(window, GWL_STYLE, WS_CHILD | visible);
    } else if (context->devMode == GR_MODE_FULLSCREEN) {
        SetWindowLongW(window, GWL_STYLE, (LONG) (WS_POPUP | WS_SYSMENU) | visible);
        order = HWND_TOPMOST;
    } else if (context->devMode == GR_MODE_WINDOWED) {
        int windowState = 0;
        Dx9GetMetric(context, GR_METRIC_BORDERLESS, &windowState);
        ClipCursor(nullptr);
        SetWindowLongW(window, GWL_STYLE, (windowState ? 0 : WS_OVERLAPPEDWINDOW) | visible);
    } else {
        return;
    }
    SetWindowPos(window, order, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
}

void ReadBackBufferDesc (IDx9::DxContext * context) {
    if (!context->device) {
        context->backBufferDesc.Width  = 0;
        context->backBufferDesc.Height = 0;
        return;
    }
    IDirect3DSurface9 * backBuffer = nullptr;
    DX9_CHECK(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    DX9_CHECK(backBuffer->GetDesc(&context->backBufferDesc));
    backBuffer->Release();
    Dx9SetMetric(context, GR_METRIC_SCREEN_CX, (int) context->backBufferDesc.Width, false);
    Dx9SetMetric(context, GR_METRIC_SCREEN_CY, (int) context->backBufferDesc.Height, false);
}

void SetRenderState (IDx9::DxContext * context, D3DRENDERSTATETYPE state, DWORD value) {
    DX9_CHECK(context->device->SetRenderState(state, value));
}

// What a new or reset device lacks of the back end's state.
void InitDeviceState (IDx9::DxContext * context, bool lockable, bool trueColor) {
    IDirect3DDevice9 * device = context->device;
    if (context->devMode == GR_MODE_FULLSCREEN)
        device->SetDialogBoxMode(lockable);
    DX9_CHECK(device->GetDisplayMode(0, &context->displayMode));
    SetRenderState(context, D3DRS_NORMALIZENORMALS, (context->deviceInfo.devCaps & DX9_CAP_HW_TRANSFORM) ? 1 : 0);
    SetRenderState(context, D3DRS_DITHERENABLE, trueColor ? 0 : 1);
    SetRenderState(context, D3DRS_LOCALVIEWER, FALSE);
    D3DMATERIAL9 material = {};
    material.Diffuse      = { 1, 1, 1, 1 };
    material.Ambient      = { 1, 1, 1, 1 };
    DX9_CHECK(device->SetMaterial(&material));
}

} // namespace

Dx9Calls & Dx9GetCalls () {
    return s_calls;
}

const Dx9Calls & Dx9RealCalls () {
    return REAL_CALLS;
}

unsigned Dx9MinFrameMs (int framesPerSecond) {
    return framesPerSecond > 0 ? 1000 / (unsigned) framesPerSecond : 0;
}

// The scheduler leaves frames to vertical sync when it is on; a display
// whose presents return before the retrace (a virtual or remote one) would
// then draw as fast as it can, so frame end holds presents a refresh apart.
uint64_t Dx9RetracePeriod (bool vsync, unsigned refresh, unsigned desktopRefresh) {
    if (!vsync)
        return 0;
    if (!refresh)
        refresh = desktopRefresh ? desktopRefresh : 60;
    return 10000000ull / refresh;
}

HRESULT Dx9CreateDevice (IDx9::DxContext * context, DWORD flags, D3DPRESENT_PARAMETERS * settings) {
    CreateArgs args = { context, flags, settings, E_FAIL };
    if (!Dx9GuardRun(CreateInGuard, &args))
        args.result = E_FAIL;
    if (FAILED(args.result)) {
        context->device = nullptr;
        return args.result;
    }
    const IDx9::DxDeviceInfo & info = context->deviceInfo;
    for (unsigned mode = 0; mode < GR_MODES; ++mode) {
        auto set = [&](unsigned metric, uint32_t value) {
            Core().DdiDeviceSetModeMetric(context->deviceIndex, mode, metric, (int) value, false);
        };
        // Readers take the metric as a signed value.
        set(GR_METRIC_VIDMEM, std::min<uint32_t>(info.videoMemory, INT32_MAX));
        set(20, info.adapterValue1);
        set(21, info.adapterValue2);
        set(17, info.deviceId);
        set(18, info.vendorId);
    }
    if (!s_deviceInfoAdded) {
        s_deviceInfoAdded = true;
        AddDeviceInfoSection(context);
    }
    return args.result;
}

bool Dx9DeviceCreateOrReset (IDx9::DxContext * context) {
    Dx9ReleaseResources(context, false);
    IDirect3D9 * d3d = Dx9GetDirect3D();
    ASSERT(d3d);
    const IDx9::DxDeviceInfo & info = context->deviceInfo;

    D3DPRESENT_PARAMETERS settings = {};
    bool trueColor           = Dx9IsTrueColor(context->desktopMode.Format);
    settings.BackBufferFormat = context->desktopMode.Format;
    bool fullScreen          = context->devMode == GR_MODE_FULLSCREEN;
    if (fullScreen) {
        int colorBits = trueColor ? 32 : 16;
        Dx9GetMetric(context, GR_METRIC_COLOR_BITS, &colorBits);
        trueColor = colorBits > 16;
        Dx9SetMetric(context, GR_METRIC_COLOR_BITS, trueColor ? 32 : 16, false);
        int refresh = 0;
        Dx9GetMetric(context, GR_METRIC_REFRESH_RATE, &refresh);
        settings.FullScreen_RefreshRateInHz = (UINT) refresh;
        settings.BackBufferFormat       = trueColor ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    }
    int vsync = 0;
    if (!Dx9GetMetric(context, GR_METRIC_VSYNC, &vsync))
        settings.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    else
        settings.PresentationInterval = vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    context->retracePeriod = Dx9RetracePeriod(settings.PresentationInterval == D3DPRESENT_INTERVAL_ONE,
                                              fullScreen ? settings.FullScreen_RefreshRateInHz : 0,
                                              context->desktopMode.RefreshRate);

    int level = 0;
    if (!(info.compatFlags & COMPAT_DISABLE_MULTISAMPLE) && Dx9GetMetric(context, GR_METRIC_MULTISAMPLE, &level) &&
        level > 0) {
        // The metric is the caller's: a level past the table takes its last entry.
        unsigned index = level < (int) arrsize(MULTISAMPLE_BY_LEVEL) ? (unsigned) level : arrsize(MULTISAMPLE_BY_LEVEL) - 1;
        if (info.nonMaskableAa) {
            settings.MultiSampleType    = D3DMULTISAMPLE_NONMASKABLE;
            settings.MultiSampleQuality = info.aaQualityTable ? info.aaQualityTable[index] : 0;
        } else {
            settings.MultiSampleType = MULTISAMPLE_BY_LEVEL[index];
        }
    }
    int lockable = 0;
    if (OldWindows())
        Dx9GetMetric(context, 2, &lockable);
    // Full screen hides the system's own candidate windows behind the device.
    ImeSetTsfUiEnabled(fullScreen);

    const RECT & client = context->clientRect;
    LONG width  = client.right - client.left;
    LONG height = client.bottom - client.top;
    settings.BackBufferWidth        = width > 0 ? (UINT) width : 1;
    settings.BackBufferHeight       = height > 0 ? (UINT) height : 1;
    settings.SwapEffect             = D3DSWAPEFFECT_DISCARD;
    settings.hDeviceWindow          = context->devWindow;
    settings.Windowed               = !fullScreen;
    settings.EnableAutoDepthStencil = TRUE;
    settings.Flags                  = lockable ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    unsigned stencilAttempt = (fullScreen || !(info.compatFlags & COMPAT_NO_WINDOWED_STENCIL)) ? 1 : 0;

    bool      wasReset  = context->device != nullptr;
    D3DFORMAT depth     = D3DFMT_UNKNOWN;
    bool      succeeded = false;
    unsigned  attempt   = stencilAttempt + 1;
    D3DPRESENT_PARAMETERS used = {};
    if (wasReset)
        Dx9ReleaseSurfaces(context, false);
    while (!succeeded && attempt-- > 0) {
        depth = attempt ? D3DFMT_D24S8 : D3DFMT_D16;
        used  = settings;
        used.AutoDepthStencilFormat = depth;
        if (wasReset) {
            context->device->TestCooperativeLevel();
            succeeded = SUCCEEDED(s_calls.reset(context->device, &used));
            continue;
        }
        bool software = (info.compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING) ||
                        !(info.devCaps & DX9_CAP_VERTEX_SHADER_11);
        context->softwareVertexProcessing = software;
        DWORD flags = software ? CREATE_SOFTWARE : CREATE_HARDWARE;
        if (info.deviceType == D3DDEVTYPE_HAL) {
            succeeded = SUCCEEDED(Dx9CreateDevice(context, flags | CREATE_PURE, &used));
            if (!succeeded)
                succeeded = SUCCEEDED(Dx9CreateDevice(context, flags, &used));
        }
        if (!succeeded && SUCCEEDED(Dx9CreateDevice(context, CREATE_SOFTWARE, &used))) {
            succeeded                         = true;
            context->softwareVertexProcessing = 1;
        }
    }
    if (!succeeded) {
        context->devLost = 1;
        return false;
    }
    context->stencilAvailable = attempt == 1;
    context->devLost          = 0;
    context->depthFormat      = depth;
    context->multiSampleType    = used.MultiSampleType;
    context->multiSampleQuality = used.MultiSampleQuality;
    context->videoMemoryBudget  = info.videoMemory;
    InitDeviceState(context, lockable != 0, trueColor);
    // A reset keeps the device, and with it every shader of the cache.
    if (!context->shaderCache)
        context->shaderCache = Dx9ShaderCacheCreate(context->device);
    Dx9StateReset(context);
    Dx9DrawStateReset(context);
    Dx9TexRestore(context);
    Dx9ApplyGamma(context);
    Dx9WriteCapsMetric(context);
    if (wasReset) {
        InputPostMessage(context->devWindow, INPUT_MSG_DEVICE_RESET, 0, 0);
        Core().DdiDeviceNotifyReset(context->deviceIndex);
    }
    return true;
}

bool Dx9ApplyModeChanges (IDx9::DxContext * context, uint32_t bits) {
    if (!context->devWindow)
        return false;
    bits |= context->pendingChanges;
    context->pendingChanges = 0;
    Dx9EndScene(context);
    ASSERT(!Dx9IsUpdating());
    Dx9SetUpdating(true);

    if (context->devMode != GR_MODE_HIDDEN)
        Dx9VisibleDeviceUncount();
    unsigned mode = context->devMode;
    Core().DdiDeviceGetMode(context->deviceIndex, &mode);
    if ((context->deviceInfo.compatFlags & COMPAT_FULLSCREEN_ONLY) && mode == GR_MODE_WINDOWED)
        mode = GR_MODE_FULLSCREEN;
    context->devMode = mode;
    Core().DdiDeviceSetMode(context->deviceIndex, mode, false);
    if (context->devMode != GR_MODE_HIDDEN)
        Dx9VisibleDeviceCountAdd();

    if (context->devMode == GR_MODE_WINDOWED || (bits & CHANGE_DESKTOP))
        Dx9ReadDesktopMode(context);
    if (bits & GR_CHANGE_TITLE) {
        wchar_t title[256];
        StrAnsiToWide(title, Core().DdiDeviceGetTitle(context->deviceIndex), arrsize(title));
        SetWindowTextW(context->devWindow, title);
    }
    if (bits & CHANGE_FRAME_RATE) {
        int framesPerSecond = 0;
        Dx9GetMetric(context, GR_METRIC_FRAME_RATE_LIMIT, &framesPerSecond);
        context->minFrameMs = Dx9MinFrameMs(framesPerSecond);
    }

    // Shader objects are made for a quality; the next use makes them anew.
    if (bits & CHANGE_SHADERS)
        Dx9ShaderDestroyAll(context);
    if ((bits & CHANGE_DEVICE) && !IsIconic(context->devWindow)) {
        ASSERT(context->devWindow);
        ASSERT(IsWindow(context->devWindow));
        RestyleWindow(context);
        Dx9PlaceWindow(context, bits);
        bool usable = Dx9DeviceCreateOrReset(context);
        ReadBackBufferDesc(context);
        if (!usable) {
            ASSERT(context->devLost);
            Dx9SetUpdating(false);
            return false;
        }
        Dx9MoveWindow(context);
        ShowWindow(context->devWindow, context->devMode == GR_MODE_HIDDEN ? SW_HIDE : SW_SHOW);
    } else if (bits & CHANGE_PLACE) {
        Dx9PlaceWindow(context, bits);
        Dx9MoveWindow(context);
    }

    if (context->device && !context->devLost) {
        if (bits & CHANGE_CLIP_PLANES)
            Dx9ApplyClipPlanes(context, nullptr);
        if (bits & CHANGE_CURSOR)
            Dx9BuildCursor(context);
        if (bits & CHANGE_GAMMA)
            Dx9ApplyGamma(context);
        if (bits & CHANGE_VIEWPORT)
            Dx9ApplyViewport(context);
    }
    if (bits & CHANGE_FILTERING) {
        int trilinear = 0;
        Dx9GetMetric(context, GR_METRIC_MIP_FILTER, &trilinear);
        context->trilinearFiltering = trilinear && (context->deviceInfo.devCaps & DX9_CAP_MIP_LINEAR);
    }
    if (bits & CHANGE_SHADERS) {
        int quality = 3;
        Dx9GetMetric(context, GR_METRIC_SHADER_QUALITY, &quality);
        context->shaderQuality = (uint32_t) quality;
    }
    if (bits & CHANGE_TEXTURE_LOD) {
        int reduce = 0;
        Dx9GetMetric(context, GR_METRIC_TEXTURE_LOD, &reduce);
        Dx9TexSetLodReduce(context, reduce > 0 ? (uint32_t) reduce : 0);
    }
    Dx9SetUpdating(false);
    return true;
}

void Dx9GammaRamp (int gamma, const D3DGAMMARAMP & current, D3DGAMMARAMP * ramp) {
    double g = gamma ? gamma / 65536.0 : 1.0;
    for (unsigned i = 0; i < 256; ++i) {
        auto value = (WORD) std::floor(65535 * std::pow(i / 255.0, 1 / g));
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = value;
    }
    if (!MemCompare(ramp, &current, sizeof(*ramp))) {
        ramp->red[255] ^= 1;
        ramp->green[255] ^= 1;
        ramp->blue[255] ^= 1;
    }
}

void Dx9ApplyGamma (IDx9::DxContext * context) {
    int gamma = 0;
    if (!(context->deviceInfo.devCaps & DX9_CAP_FULLSCREEN_GAMMA) || !Dx9GetMetric(context, GR_METRIC_GAMMA, &gamma))
        return;
    D3DGAMMARAMP current = {};
    D3DGAMMARAMP ramp;
    context->device->GetGammaRamp(0, &current);
    Dx9GammaRamp(gamma, current, &ramp);
    context->device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

unsigned Dx9BeginScene (IDx9::DxContext * context) {
    if (context->inScene)
        return DDI_OK;
    if (context->devLost && !Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE))
        return DDI_ERR_DEVICE_LOST;
    ASSERT(context->device);
    if (FAILED(context->device->BeginScene()))
        return DDI_ERR_DEVICE_LOST;
    context->inScene = 1;
    return DDI_OK;
}

void Dx9EndScene (IDx9::DxContext * context) {
    if (!context->inScene)
        return;
    context->inScene = 0;
    context->device->EndScene();
}

unsigned Dx9CmdApplyChanges (IDx9::DxContext * context, const DdiCmdValue & cmd) {
    IDirect3D9 * d3d = Dx9GetDirect3D();
    ASSERT(d3d);
    if (!context->devWindow)
        return DDI_OK;
    return Dx9ApplyModeChanges(context, cmd.value) ? DDI_OK : DDI_ERR_FAILED;
}

unsigned Dx9CmdResetDevice (IDx9::DxContext * context) {
    ASSERT(context->device);
    Dx9EndScene(context);
    if (!context->devLost && !(context->deviceInfo.compatFlags & COMPAT_IGNORE_RESET))
        Dx9DeviceCreateOrReset(context);
    return DDI_OK;
}
