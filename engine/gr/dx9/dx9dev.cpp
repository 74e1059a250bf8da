// Device contexts: one per core device, made by DDI_CMD_CREATE_DEVICE and
// released by DDI_CMD_DESTROY_DEVICE. Creation makes the window but not the
// Direct3D device: the core starts every device with all change bits set, so
// its first DDI_CMD_APPLY_CHANGES makes the device for the mode it reports.

#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9perf.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9tex.h"

#include "engine/gr/gr.h"

namespace {

bool     s_updating;
unsigned s_visibleDevices;

} // namespace

IDx9::DxContext::DxContext ()
: geosetIndexAllocs(32)
, geosetVertexAllocs(21)
, clipPlaneArray(16)
, shaderArray(64)
, texArray(64) {}

unsigned Dx9DeviceCreate (IDx9::DxContext * context, const DdiCmdCreateDevice & cmd) {
    context->devMode = GR_MODE_HIDDEN;
    if (!Dx9BindAcquire())
        return DDI_ERR_NO_DIRECT3D;
    if (!Dx9GetDeviceInfo(cmd.adapter, &context->deviceInfo))
        return DDI_ERR_NO_DEVICE;
    if (!Dx9CreateDeviceWindow(context))
        return DDI_ERR_NO_DEVICE;
    ++s_visibleDevices;

    context->viewport[0]     = 0;
    context->viewport[1]     = 0;
    context->viewport[2]     = 1;
    context->viewport[3]     = 1;
    context->frameCounter    = 1;
    context->frustumId       = DDI_INVALID_ID;
    context->cursorTexture   = DDI_INVALID_ID;
    context->devMode         = GR_MODE_WINDOWED;
    context->devRenderTarget = DDI_INVALID_ID;
    context->maxGroupMatrices = Dx9MaxGroupMatrices(context->deviceInfo);
    return DDI_OK;
}

unsigned Dx9MaxGroupMatrices (const IDx9::DxDeviceInfo & device) {
    if (!(device.devCaps & DX9_CAP_VERTEX_SHADER_11))
        return 0;
    return (device.maxVsConsts - DX9_VS_FIXED_CONSTS) / 3;
}

unsigned Dx9DeviceDestroy (IDx9::DxContext * context) {
    ASSERT(!s_updating);
    s_updating = true;
    Dx9ReleaseResources(context, true);
    Dx9ReleaseSurfaces(context, true);
    if (context->devWindow) {
        DestroyWindow(context->devWindow);
        ASSERT(!context->devWindow);
    } else {
        ASSERT(context->devMode == GR_MODE_HIDDEN);
    }
    s_updating = false;
    Dx9Unbind();
    return DDI_OK;
}

void Dx9ReleaseSurfaces (IDx9::DxContext * context, bool releaseDevice) {
    Dx9Release(&context->backBufferSurface);
    Dx9Release(&context->depthSurface);
    Dx9Release(&context->readBackSurface);
    Dx9Release(&context->presentQuery);
    if (releaseDevice) {
        if (context->perfHud) {
            Dx9PerfHudDestroy((IDx9::DxPerfHud *) context->perfHud);
            context->perfHud = nullptr;
        }
        Dx9Release(&context->device);
    }
}

// destroyAll is for the owners of shader objects, buffers and textures,
// which release theirs here too.
void Dx9ReleaseResources (IDx9::DxContext * context, bool destroyAll) {
    if (context->cursorIcon) {
        DestroyCursor(context->cursorIcon);
        context->cursorIcon = nullptr;
    }
    Dx9VertexDeclCacheClear(context);
    Dx9BufferAllocatorDestroy(context);
    Dx9TexReleaseAll(context, destroyAll);
    if (destroyAll) {
        // Shader objects hold entries of the cache.
        Dx9ShaderDestroyAll(context);
        Dx9ShaderCacheDestroy(context->shaderCache);
        context->shaderCache = nullptr;
    }
    Dx9Release(&context->rtDepthSurface);
    context->rtDepthWidth  = 0;
    context->rtDepthHeight = 0;
}

void Dx9DeviceSetNeedsReset (IDx9::DxContext * context) {
    context->needsReset = 1;
}

D3DFORMAT Dx9DeviceGetDisplayFormat (const IDx9::DxContext * context) {
    return context->displayMode.Format;
}

unsigned Dx9DeviceGetFrustumId (const IDx9::DxContext * context) {
    return context->frustumId;
}

unsigned IDxDeviceGetRenderTarget (const IDx9::DxContext * context) {
    return context->devRenderTarget;
}

unsigned Dx9VisibleDeviceCount () {
    return s_visibleDevices;
}

void Dx9VisibleDeviceUncount () {
    ASSERT(s_visibleDevices);
    --s_visibleDevices;
}

bool Dx9IsUpdating () {
    return s_updating;
}

void Dx9VisibleDeviceCountAdd () {
    ++s_visibleDevices;
}

void Dx9SetUpdating (bool updating) {
    s_updating = updating;
}

bool Dx9GetMetric (const IDx9::DxContext * context, unsigned metric, int * value) {
    return Dx9Callbacks().DdiDeviceGetMetric(context->deviceIndex, metric, value);
}

void Dx9SetMetric (const IDx9::DxContext * context, unsigned metric, int value, bool raiseChange) {
    Dx9Callbacks().DdiDeviceSetModeMetric(context->deviceIndex, context->devMode, metric, value, raiseChange);
}

bool Dx9IsTrueColor (D3DFORMAT format) {
    return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}
