// Frame end and read-back. A lost device does not stop a frame from ending:
// the counters and the input queue are served either way, and the next scene
// opening or mode change restores the device.

#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9perf.h"
#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9tex.h"

#include "base/os/osinput.h"
#include "base/rtl/log.h"
#include "engine/gr/gr.h"
#include "engine/gr/img/img.h"

namespace {

unsigned FormatBytes (D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return 3;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D24FS8:
            return 4;
        default:
            return 2;
    }
}

uint32_t SurfaceBytes (IDirect3DSurface9 * surface) {
    if (!surface)
        return 0;
    D3DSURFACE_DESC desc;
    DX9_CHECK(surface->GetDesc(&desc));
    return desc.Width * desc.Height * FormatBytes(desc.Format);
}

// A point-sampled single-sample copy of a multisampled back buffer, or null.
IDirect3DSurface9 * Resolve (IDx9::DxContext * context, IDirect3DSurface9 * backBuffer, unsigned width,
                             unsigned height, D3DFORMAT format) {
    IDirect3DDevice9 *  device  = context->device;
    IDirect3DSurface9 * resolve = nullptr;
    HRESULT             result  = E_FAIL;
    for (unsigned attempt = 0; attempt < 2 && !resolve; ++attempt) {
        if (attempt)
            device->EvictManagedResources();
        result = device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0, FALSE, &resolve, nullptr);
        if (FAILED(result))
            resolve = nullptr;
    }
    if (!resolve) {
        LogPrintfW(LOG_ERROR, L"Unable to create temp resolving surface for anti-aliased back buffer. (%u, %u) %u 0x%08x",
                   width, height, (unsigned) format, (unsigned) result);
        return nullptr;
    }
    result = device->StretchRect(backBuffer, nullptr, resolve, nullptr, D3DTEXF_POINT);
    if (FAILED(result)) {
        LogPrintfW(LOG_ERROR, L"StretchRect to resolve surface failed. (%u, %u) %u 0x%08x", width, height,
                   (unsigned) format, (unsigned) result);
        Dx9Release(&resolve);
    }
    return resolve;
}

// The back buffer into readBackSurface; the read-back result.
unsigned ReadBackBuffer (IDx9::DxContext * context, unsigned width, unsigned height, D3DFORMAT format) {
    IDirect3DDevice9 * device = context->device;
    if (!context->readBackSurface || context->readBackWidth != width || context->readBackHeight != height ||
        context->readBackFormat != (uint32_t) format) {
        Dx9Release(&context->readBackSurface);
        HRESULT result = device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM,
                                                             &context->readBackSurface, nullptr);
        if (result == D3DERR_INVALIDCALL)
            LogPrintf(LOG_ERROR, "(%u, %u, %u)\n", width, height, (unsigned) format);
        if (FAILED(result))
            Dx9CheckResult(result, __FILE__, __LINE__);
        context->readBackWidth  = width;
        context->readBackHeight = height;
        context->readBackFormat = format;
    }
    IDirect3DSurface9 * backBuffer = nullptr;
    DX9_CHECK(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    IDirect3DSurface9 * resolve = context->multiSampleType ? Resolve(context, backBuffer, width, height, format)
                                                           : nullptr;
    HRESULT result = device->GetRenderTargetData(resolve ? resolve : backBuffer, context->readBackSurface);
    Dx9Release(&resolve);
    backBuffer->Release();
    if (result == D3DERR_DEVICELOST)
        return DDI_ERR_DEVICE_LOST;
    if (result == D3DERR_DEVICENOTRESET)
        return DDI_ERR_NULL_INTERFACE;
    return FAILED(result) ? DDI_ERR_UNKNOWN_COMMAND : DDI_OK;
}

// A driver that draws on a worker of its own lets presents run a few frames
// ahead and spins the calling thread, a whole processor, until the worker
// catches up. Waiting here for the last presented frame to be drawn, in
// sleeps, keeps that processor free and still hands the worker this frame
// before the last one is done. A query that never answers stops the wait
// after about a second. The frame-rate cap's clock is not involved.
constexpr unsigned PRESENT_WAIT_POLLS = 1000;

void WaitForLastPresent (IDx9::DxContext * context) {
    IDirect3DQuery9 * query = context->presentQuery;
    for (unsigned poll = 0; query && poll < PRESENT_WAIT_POLLS; ++poll) {
        if (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) != S_FALSE)
            break;
        Sleep(1);
    }
}

void MarkPresent (IDx9::DxContext * context) {
    if (!context->presentQuery && FAILED(context->device->CreateQuery(D3DQUERYTYPE_EVENT, &context->presentQuery)))
        context->presentQuery = nullptr;
    if (context->presentQuery)
        context->presentQuery->Issue(D3DISSUE_END);
}

// Presents that return before the retrace (a virtual or remote display) are
// held a refresh after the last one shown, counted from when it was due, so
// that whole-millisecond sleeps do not add up; a late frame shows at once and
// the next counts from it.
void WaitForRetrace (IDx9::DxContext * context, const Dx9Calls & calls) {
    const uint64_t now  = calls.now();
    const uint64_t next = context->lastRetrace + context->retracePeriod;
    if (now < context->lastRetrace || now >= next) {
        context->lastRetrace = now;
        return;
    }
    if (const unsigned sleepMs = (unsigned) ((next - now + 5000) / 10000))
        calls.sleep(sleepMs);
    context->lastRetrace = next;
}

// The overlay goes over the finished frame, in its own state.
void Dx9frameDrawOverlay (IDx9::DxContext * context) {
    if (!context->perfHud || context->devLost)
        return;
    Dx9StateSetOverlay(context);
    Dx9PerfHudDraw((IDx9::DxPerfHud *) context->perfHud, context->device);
    Dx9DrawForgetFvf(context);
}

} // namespace

int Dx9ReadBackFormat (D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return GR_FORMAT_RGB_888;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return GR_FORMAT_ARGB_8888;
        case D3DFMT_R5G6B5:
            return GR_FORMAT_RGB_565;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            return GR_FORMAT_ARGB_1555;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            return GR_FORMAT_ARGB_4444;
        default:
            ErrorAssert("No valid case for switch variable 'mode.Format'", __FILE__, __LINE__);
    }
}

unsigned Dx9CmdPresent (IDx9::DxContext * context, const DdiCmdValue & cmd) {
    ASSERT(context->device);
    if (!context->devWindow)
        return DDI_OK;
    Dx9EndScene(context);

    const D3DDISPLAYMODE & mode = context->displayMode;
    uint32_t surfaceBytes = mode.Width * mode.Height * (Dx9IsTrueColor(mode.Format) ? 4 : 2) +
                            SurfaceBytes(context->backBufferSurface) + SurfaceBytes(context->depthSurface) +
                            SurfaceBytes(context->rtDepthSurface);
    Dx9Callbacks().GrPerfAddCounter(GR_COUNTER_VIDMEM_RESOURCES, context->frameVideoMemory);
    Dx9Callbacks().GrPerfAddCounter(GR_COUNTER_VIDMEM_TOTAL, context->frameVideoMemory + surfaceBytes);
    Dx9Release(&context->backBufferSurface);
    Dx9Release(&context->depthSurface);
    Dx9frameDrawOverlay(context);

    if (!cmd.value) {
        const Dx9Calls & calls = Dx9GetCalls();
        WaitForLastPresent(context);
        if (calls.present(context->device) == D3DERR_DEVICELOST)
            context->devLost = 1;
        else
            MarkPresent(context);
        // The frame-rate cap is measured present to present, so its sleep
        // counts towards the next frame; presents under vertical sync come
        // a refresh apart.
        const unsigned floorMs = context->minFrameMs;
        if (context->retracePeriod > floorMs * 10000ull) {
            WaitForRetrace(context, calls);
        } else if (floorMs) {
            uint64_t now     = calls.now();
            int64_t  elapsed = (int64_t) (now - context->lastPresentTime) / 10000;
            unsigned sleepMs = elapsed < 0 ? floorMs : elapsed < floorMs ? floorMs - (unsigned) elapsed : 0;
            if (sleepMs)
                calls.sleep(sleepMs);
            context->lastPresentTime = now;
        }
    }
    Dx9BufferFrameEnd(context);
    Dx9TexManageMemory(context, surfaceBytes);
    if (!++context->frameCounter)
        context->frameCounter = 1;
    context->frameVideoMemory = 0;
    InputQueueCompact(context->devWindow);
    if (context->needsReset) {
        context->needsReset = 0;
        InputPostMessage(context->devWindow, INPUT_MSG_DEVICE_ERROR, 0, 0);
    }
    return DDI_OK;
}

unsigned Dx9CmdReadBack (IDx9::DxContext * context, const DdiCmdReadBack & cmd) {
    ASSERT(context->device);
    if (context->devLost)
        return DDI_ERR_DEVICE_LOST;
    Dx9EndScene(context);
    Dx9frameDrawOverlay(context);

    unsigned            result  = DDI_OK;
    IDirect3DSurface9 * surface = nullptr;
    int                 format  = 0;
    Coord2u             size    = {};
    if (context->devRenderTarget != DDI_INVALID_ID) {
        D3DFORMAT textureFormat;
        result = Dx9TexGetSurface(context, context->devRenderTarget, true, true, &surface, &textureFormat, &size);
        if (result)
            return result;
        if (!size.x || !size.y) {
            Dx9Release(&surface);
            return DDI_OK;
        }
        format = Dx9ReadBackFormat(textureFormat);
    } else {
        size = { context->backBufferDesc.Width, context->backBufferDesc.Height };
        if (!size.x || !size.y)
            return DDI_OK;
        D3DFORMAT displayFormat = context->displayMode.Format;
        format = Dx9ReadBackFormat(displayFormat);
        result = ReadBackBuffer(context, size.x, size.y, displayFormat);
        surface = context->readBackSurface;
        if (surface)
            surface->AddRef();
    }

    Coord2u        destSize = { cmd.width, cmd.height };
    D3DLOCKED_RECT locked;
    if (surface && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        cmd.callback(cmd.bits, cmd.format, destSize, (const uint8_t *) locked.pBits, format, size,
                     (unsigned) locked.Pitch);
        DX9_CHECK(surface->UnlockRect());
    } else {
        cmd.callback(cmd.bits, cmd.format, destSize, nullptr, format, size, 0);
    }
    Dx9Release(&surface);
    return result;
}

unsigned Dx9CmdCopyToTexture (IDx9::DxContext * context, const DdiCmdId & cmd) {
    if (context->devLost)
        return DDI_ERR_DEVICE_LOST;
    Dx9EndScene(context);
    ASSERT(context->devRenderTarget == DDI_INVALID_ID);

    IDirect3DSurface9 * backBuffer = nullptr;
    DX9_CHECK(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    IDirect3DSurface9 * surface = nullptr;
    D3DFORMAT           format  = D3DFMT_UNKNOWN;
    Coord2u             size    = {};
    Dx9TexGetSurface(context, cmd.id, false, false, &surface, &format, &size);

    unsigned result = DDI_ERR_NULL_INTERFACE;
    if (surface && size.x == context->backBufferDesc.Width && size.y == context->backBufferDesc.Height) {
        HRESULT copied = context->device->StretchRect(backBuffer, nullptr, surface, nullptr, D3DTEXF_NONE);
        result         = DDI_OK;
        if (copied == D3DERR_DEVICELOST) {
            result = DDI_ERR_DEVICE_LOST;
        } else if (FAILED(copied)) {
            LogPrintf(LOG_ERROR, "Failed to copy %u to %u.\n", (unsigned) context->displayMode.Format,
                      (unsigned) format);
            Dx9CheckResult(copied, __FILE__, __LINE__);
        }
    }
    Dx9Release(&surface);
    backBuffer->Release();
    return result;
}
