// Per-device state set by small commands. Each keeps its value in the
// context; what lives in Direct3D is applied now inside a frame, or by the
// next mode change when the core sent it outside one.

#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9tex.h"

#include <cmath>

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "engine/gr/gr.h"

namespace {

constexpr uint32_t ALLOW_DISABLE = DX9_CAP_VERTEX_SHADER_11 | DX9_CAP_VERTEX_SHADERS_USED | DX9_CAP_PIXEL_SHADER_11;
constexpr float    MAX_LIGHT_RANGE = 1e19f;

// The depth surface for a render-target texture of the size, growing the
// shared one when the texture is larger; the command's result in *result.
IDirect3DSurface9 * RenderTargetDepth (IDx9::DxContext * context, const Coord2u & size, unsigned * result) {
    const D3DSURFACE_DESC & backBuffer = context->backBufferDesc;
    if (size.x <= backBuffer.Width && size.y <= backBuffer.Height && !context->multiSampleType)
        return context->depthSurface;
    if (size.x > context->rtDepthWidth || size.y > context->rtDepthHeight) {
        unsigned width  = size.x > context->rtDepthWidth ? size.x : context->rtDepthWidth;
        unsigned height = size.y > context->rtDepthHeight ? size.y : context->rtDepthHeight;
        Dx9Release(&context->rtDepthSurface);
        context->rtDepthWidth  = 0;
        context->rtDepthHeight = 0;
        context->device->EvictManagedResources();
        HRESULT created = Dx9GetCalls().createDepthStencil(context->device, width, height,
                                                           (D3DFORMAT) context->depthFormat, &context->rtDepthSurface);
        if (created == D3DERR_OUTOFVIDEOMEMORY) {
            context->rtDepthSurface = nullptr;
            *result                 = DDI_ERR_OUT_OF_VIDEO_MEMORY;
            return nullptr;
        }
        if (FAILED(created))
            Dx9CheckResult(created, __FILE__, __LINE__);
        context->rtDepthWidth  = width;
        context->rtDepthHeight = height;
    }
    return context->rtDepthSurface;
}

} // namespace

unsigned Dx9CmdClear (IDx9::DxContext * context, const DdiCmdClear & cmd) {
    ASSERT(context->device);
    unsigned opened = Dx9BeginScene(context);
    if (opened)
        return opened;
    DWORD flags = 0;
    if ((cmd.flags & DDI_CLEAR_COLOR) ||
        (context->devRenderTarget == DDI_INVALID_ID && (context->deviceInfo.compatFlags & COMPAT_ALWAYS_CLEAR_TARGET)))
        flags |= D3DCLEAR_TARGET;
    if (cmd.flags & DDI_CLEAR_DEPTH) {
        ASSERT(!context->depthDisabled);
        flags |= D3DCLEAR_ZBUFFER;
    }
    if ((cmd.flags & DDI_CLEAR_STENCIL) && context->stencilAvailable) {
        ASSERT(!context->depthDisabled);
        flags |= D3DCLEAR_STENCIL;
    }
    if (flags)
        context->device->Clear(0, nullptr, flags, cmd.color, 1.0f, 0);
    return DDI_OK;
}

unsigned Dx9CmdSetClipPlanes (IDx9::DxContext * context, const DdiCmdSetClipPlanes & cmd) {
    ASSERT(context->device);
    ASSERT(cmd.head.size >= DdiCmdSetClipPlanes::Bytes(cmd.count));
    context->clipPlaneArray.SetCount(cmd.count);
    if (cmd.count)
        MemCopy(context->clipPlaneArray.Ptr(), cmd.planes, sizeof(IDx9::DxClipPlane) * cmd.count);
    if (cmd.inFrame && !context->devLost)
        Dx9ApplyClipPlanes(context, nullptr);
    return DDI_OK;
}

unsigned Dx9ApplyClipPlanes (IDx9::DxContext * context, const float * matrix) {
    unsigned count      = context->clipPlaneArray.Count();
    context->clipPlanes = count;
    // Without hardware user clip planes the draw code clips.
    if (context->deviceInfo.compatFlags & COMPAT_DISABLE_CLIP_PLANES)
        return DDI_OK;
    if (!matrix)
        context->frustumId = DDI_INVALID_ID;
    bool failed = false;
    for (unsigned i = 0; i < count; ++i) {
        const float * p = context->clipPlaneArray[i].plane;
        float         plane[4];
        for (unsigned j = 0; j < 4; ++j) {
            plane[j] = matrix ? p[0] * matrix[j] + p[1] * matrix[4 + j] + p[2] * matrix[8 + j] + p[3] * matrix[12 + j]
                              : p[j];
        }
        failed |= FAILED(context->device->SetClipPlane(i, plane));
    }
    failed |= FAILED(context->device->SetRenderState(D3DRS_CLIPPLANEENABLE, (1u << count) - 1));
    return failed ? DDI_ERR_NULL_INTERFACE : DDI_OK;
}

void Dx9SetClipTransform (IDx9::DxContext * context, const float * matrix, unsigned transformId) {
    unsigned frustumId = transformId;
    ASSERT(frustumId == DDI_INVALID_ID || matrix);
    context->frustumId = frustumId;
    Dx9ApplyClipPlanes(context, matrix);
}

void Dx9WriteCapsMetric (const IDx9::DxContext * context) {
    uint32_t caps = context->deviceInfo.devCaps | (context->stencilAvailable ? DX9_CAP_STENCIL : 0);
    Dx9SetMetric(context, GR_METRIC_CAPS, (int) caps, false);
}

unsigned Dx9CmdDisableCaps (IDx9::DxContext * context, const DdiCmdValue & cmd) {
    uint32_t bits = cmd.value;
    if (!(bits & ALLOW_DISABLE))
        ErrorAssert("cmd.disabledDevCaps & allowDisable", __FILE__, __LINE__);
    if (bits & DX9_CAP_VERTEX_SHADER_11)
        bits |= DX9_CAP_VERTEX_SHADERS_USED;
    context->deviceInfo.devCaps &= ~bits;
    Dx9WriteCapsMetric(context);
    return DDI_OK;
}

unsigned Dx9CmdSetFog (IDx9::DxContext * context, const DdiCmdSetFog & cmd) {
    context->fogEnabled = cmd.end != 0 && cmd.start <= cmd.end;
    if (!context->fogEnabled)
        return DDI_OK;
    float range = cmd.end - cmd.start;
    context->fogParams[0] = cmd.start;
    context->fogParams[1] = cmd.end;
    context->fogParams[2] = 1 / range;
    context->fogParams[3] = cmd.end / range;
    context->fogColor[0]  = (float) (cmd.color >> 16 & 0xFF) / 255;
    context->fogColor[1]  = (float) (cmd.color >> 8 & 0xFF) / 255;
    context->fogColor[2]  = (float) (cmd.color & 0xFF) / 255;
    context->fogColor[3]  = 1;
    context->fogColorArgb = cmd.color;
    return DDI_OK;
}

unsigned Dx9CmdSetFadeRange (IDx9::DxContext * context, const DdiCmdSetFadeRange & cmd) {
    if (context->deviceInfo.compatFlags & COMPAT_DISABLE_FADE)
        return DDI_OK;
    context->fadeEnabled = cmd.end > cmd.start;
    if (!context->fadeEnabled)
        return DDI_OK;
    float range = cmd.end - cmd.start;
    context->fadeParams[0] = cmd.start;
    context->fadeParams[1] = 1 / (2 * range);
    context->fadeParams[2] = 1 / range;
    context->fadeParams[3] = cmd.end / range;
    return DDI_OK;
}

unsigned Dx9CmdSetRenderTarget (IDx9::DxContext * context, const DdiCmdSetRenderTarget & cmd) {
    ASSERT(context->device);
    if (context->devLost)
        return DDI_ERR_DEVICE_LOST;
    IDirect3DDevice9 * device = context->device;
    if (!context->backBufferSurface)
        DX9_CHECK(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &context->backBufferSurface));
    if (!context->depthSurface)
        DX9_CHECK(device->GetDepthStencilSurface(&context->depthSurface));

    if (cmd.textureId == DDI_INVALID_ID) {
        context->devRenderTarget = DDI_INVALID_ID;
        context->depthDisabled   = 0;
        Dx9GetCalls().setRenderTarget(device, 0, context->backBufferSurface);
        device->SetDepthStencilSurface(context->depthSurface);
        Dx9ApplyViewport(context);
        return DDI_OK;
    }

    // A texture without a surface leaves the target as it was.
    IDirect3DSurface9 * surface = nullptr;
    D3DFORMAT           format;
    Coord2u             size;
    unsigned            found = Dx9TexGetSurface(context, cmd.textureId, false, true, &surface, &format, &size);
    if (!surface)
        return found;
    context->devRenderTarget = cmd.textureId;
    context->depthDisabled   = !cmd.useDepthBuffer;

    unsigned            result = DDI_OK;
    IDirect3DSurface9 * depth  = nullptr;
    if (cmd.useDepthBuffer || (context->deviceInfo.compatFlags & COMPAT_ALWAYS_DEPTH_RENDER_TARGETS))
        depth = RenderTargetDepth(context, size, &result);
    if (Dx9GetCalls().setRenderTarget(device, 0, surface) == D3DERR_DRIVERINTERNALERROR) {
        surface->Release();
        context->needsReset = 1;
        return DDI_ERR_SKIPPED;
    }
    device->SetDepthStencilSurface(depth);
    surface->Release();
    return result;
}

D3DVIEWPORT9 Dx9ViewportRect (const float viewport[4], unsigned width, unsigned height) {
    auto  w      = (float) width;
    auto  h      = (float) height;
    float left   = std::nearbyint(viewport[0] * w);
    float right  = std::nearbyint(viewport[2] * w);
    float top    = std::nearbyint((1 - viewport[3]) * h);
    float bottom = std::nearbyint((1 - viewport[1]) * h);
    D3DVIEWPORT9 rect = {};
    rect.X      = (DWORD) left;
    rect.Y      = (DWORD) top;
    rect.Width  = (DWORD) (right - left);
    rect.Height = (DWORD) (bottom - top);
    rect.MinZ   = 0;
    rect.MaxZ   = 1;
    return rect;
}

unsigned Dx9ApplyViewport (IDx9::DxContext * context) {
    ASSERT(context->device);
    unsigned width  = context->backBufferDesc.Width;
    unsigned height = context->backBufferDesc.Height;
    if (context->devRenderTarget != DDI_INVALID_ID) {
        Coord2u size;
        if (Dx9TexGetSize(context, context->devRenderTarget, &size)) {
            width  = size.x;
            height = size.y;
        }
    }
    if ((int) width < 0 || (int) height < 0) {
        LogPrintf(LOG_ERROR, "rt 0x%x, width %u, height %u, bb width %u, bb height %u", context->devRenderTarget,
                  width, height, context->backBufferDesc.Width, context->backBufferDesc.Height);
        ASSERT((int)width >= 0);
        ASSERT((int)height >= 0);
    }
    D3DVIEWPORT9 rect = Dx9ViewportRect(context->viewport, width, height);
    return FAILED(context->device->SetViewport(&rect)) ? DDI_ERR_NULL_INTERFACE : DDI_OK;
}

unsigned Dx9CmdSetViewport (IDx9::DxContext * context, const DdiCmdSetViewport & cmd) {
    context->viewport[0] = cmd.x0;
    context->viewport[1] = cmd.y0;
    context->viewport[2] = cmd.x1;
    context->viewport[3] = cmd.y1;
    if (!cmd.inFrame)
        return DDI_OK;
    ASSERT(context->device);
    if (!context->devLost)
        Dx9ApplyViewport(context);
    return DDI_OK;
}

unsigned Dx9CmdSetLight (IDx9::DxContext * context, const DdiCmdSetLight & cmd) {
    if (cmd.slot >= arrsize(context->lights)) {
        LogPrintf(LOG_ERROR, "Light slot %u out of range", cmd.slot);
        return DDI_OK;
    }
    IDx9::DxLight & light = context->lights[cmd.slot];
    light.type = cmd.type;
    MemCopy(light.position, cmd.vector, sizeof(light.position));
    for (unsigned i = 0; i < 3; ++i) {
        light.diffuse[i] = cmd.color[2 - i];
        light.ambient[i] = cmd.color2[2 - i];
    }
    light.diffuse[3] = 0;
    light.ambient[3] = 0;
    light.rangeScale = 32 / cmd.farDist;
    light.range      = cmd.farDist < MAX_LIGHT_RANGE ? cmd.farDist : MAX_LIGHT_RANGE;
    return DDI_OK;
}
