// Textures: the core owns the pixels, the back end the device copy. A copy is
// made the first time an id is preloaded, bound or asked for as a surface;
// the core's blitters write every level straight into the locked Direct3D
// memory, so the back end never holds pixels of its own.

#include "engine/gr/dx9/dx9tex.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/log.h"
#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/grint.h"
#include "engine/gr/grtex.h"

using IDx9::DxContext;
using IDx9::DxDeviceInfo;
using IDx9::DxTexture;

namespace {

// A DXT1 texture that needs its one-bit alpha; some drivers lose it.
constexpr uint32_t DX9TEX_DXT1_ALPHA = 0x80;
constexpr unsigned DX9TEX_MAX_SAMPLERS = 7;

struct Dx9texFormat {
    D3DFORMAT format;
    bool      alpha;
};

const Dx9texFormat s_dx9texFormats[GR_FORMATS + 1] = {
    { D3DFMT_A8R8G8B8, true },  { D3DFMT_X8R8G8B8, false }, { D3DFMT_A4R4G4B4, true },
    { D3DFMT_A1R5G5B5, true },  { D3DFMT_R8G8B8, false },   { D3DFMT_R5G6B5, false },
    { D3DFMT_X1R5G5B5, false }, { D3DFMT_R32F, false },     { D3DFMT_A8L8, true },
    { D3DFMT_A4L4, true },      { D3DFMT_UNKNOWN, false },  { D3DFMT_L8, false },
    { D3DFMT_A8, true },        { D3DFMT_UNKNOWN, false },  { D3DFMT_V8U8, false },
    { D3DFMT_DXT1, true },      { D3DFMT_DXT2, true },      { D3DFMT_DXT3, true },
    { D3DFMT_DXT4, true },      { D3DFMT_DXT5, true },      { D3DFMT_UNKNOWN, true },
    { D3DFMT_DXT5, false },     { D3DFMT_DXT5, false },     { D3DFMT_UNKNOWN, false },
};

HRESULT Dx9texCreateTexture (IDirect3DDevice9 * device, UINT width, UINT height, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9 ** texture) {
    return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

HRESULT Dx9texCreateCubeTexture (IDirect3DDevice9 * device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, IDirect3DCubeTexture9 ** texture) {
    return device->CreateCubeTexture(edge, levels, usage, format, pool, texture, nullptr);
}

HRESULT Dx9texGetRenderTargetData (IDirect3DDevice9 * device, IDirect3DSurface9 * target, IDirect3DSurface9 * dest) {
    return device->GetRenderTargetData(target, dest);
}

const Dx9TexCalls s_dx9texRealCalls = { Dx9texCreateTexture, Dx9texCreateCubeTexture, Dx9texGetRenderTargetData };
Dx9TexCalls       s_dx9texCalls     = s_dx9texRealCalls;

const DdiCallbacks & Dx9texCore () {
    return Dx9Callbacks();
}

IDirect3DTexture9 * Dx9tex2d (const DxTexture * texture) {
    return static_cast<IDirect3DTexture9 *>(texture->texture);
}

IDirect3DCubeTexture9 * Dx9texCube (const DxTexture * texture) {
    return static_cast<IDirect3DCubeTexture9 *>(texture->texture);
}

void Dx9texReach (DxContext * context, unsigned count) {
    unsigned old = context->texArray.Count();
    if (count <= old)
        return;
    context->texArray.SetCount(count);
    context->texArray.ZeroRange(old, count - old);
}

DxTexture * Dx9texGetOrCreate (DxContext * context, unsigned textureId) {
    Dx9texReach(context, textureId + 1);
    DxTexture * texture = context->texArray[textureId];
    if (!texture)
        texture = Dx9TexCreate(context, textureId);
    ASSERT(texture);
    return texture;
}

bool Dx9texFormatAccepted (const DxContext * context, const DxTexture * texture, int format, unsigned bits) {
    if (format < 0 || format >= GR_FORMATS)
        return false;
    uint32_t compat = context->deviceInfo.compatFlags;
    if (format == GR_FORMAT_DXT1 && (texture->flags & DX9TEX_DXT1_ALPHA) && (compat & COMPAT_DISABLE_DXT1_ALPHA))
        return false;
    if (!(texture->flags & DDI_TEXTURE_RENDER_TARGET))
        return (context->texSupportedFormats >> format & 1) != 0;
    if (bits == 16 && (compat & COMPAT_16BIT_RENDER_TARGETS)) {
        D3DFORMAT display = context->displayMode.Format;
        if (display != D3DFMT_R5G6B5 && display != D3DFMT_X1R5G5B5 && display != D3DFMT_A1R5G5B5 &&
            display != D3DFMT_A4R4G4B4 && display != D3DFMT_X4R4G4B4)
            return false;
    }
    return (context->texSupportedRenderTargets >> format & 1) != 0;
}

HRESULT Dx9texCreateDevice (DxTexture * texture, D3DFORMAT format, DWORD usage) {
    IDirect3DDevice9 * device = texture->m_context->device;
    if (texture->m_type == DDI_TEXTURE_2D) {
        IDirect3DTexture9 * created = nullptr;
        HRESULT result = s_dx9texCalls.createTexture(device, texture->width, texture->height, texture->levelCount,
                                                     usage, format, (D3DPOOL) texture->pool, &created);
        texture->texture = SUCCEEDED(result) ? created : nullptr;
        return result;
    }
    if (texture->m_type == DDI_TEXTURE_CUBE) {
        IDirect3DCubeTexture9 * created = nullptr;
        HRESULT result = s_dx9texCalls.createCubeTexture(device, texture->width, texture->levelCount, usage, format,
                                                         (D3DPOOL) texture->pool, &created);
        texture->texture = SUCCEEDED(result) ? created : nullptr;
        return result;
    }
    ErrorAssert("0", __FILE__, __LINE__);
}

void Dx9texFill (DxTexture * texture) {
    const DdiCallbacks & core = Dx9texCore();
    unsigned             id   = texture->m_textureId;
    D3DLOCKED_RECT       locked;
    if (texture->m_type == DDI_TEXTURE_2D) {
        IDirect3DTexture9 * d3dTexture = Dx9tex2d(texture);
        for (unsigned level = 0; level < texture->levelCount; ++level) {
            if (FAILED(d3dTexture->LockRect(level, &locked, nullptr, 0)))
                continue;
            core.DdiTextureBlt(id, (uint8_t *) locked.pBits, (int) texture->m_format, (unsigned) locked.Pitch, level);
            d3dTexture->UnlockRect(level);
        }
    } else {
        IDirect3DCubeTexture9 * cube = Dx9texCube(texture);
        for (unsigned face = 0; face < 6; ++face) {
            for (unsigned level = 0; level < texture->levelCount; ++level) {
                if (FAILED(cube->LockRect((D3DCUBEMAP_FACES) face, level, &locked, nullptr, 0)))
                    continue;
                core.DdiTextureCubeBlt(id, face, (uint8_t *) locked.pBits, (int) texture->m_format,
                                       (unsigned) locked.Pitch, level);
                cube->UnlockRect((D3DCUBEMAP_FACES) face, level);
            }
        }
    }
    if (texture->flags & DDI_TEXTURE_TRANSFER_DEVICE)
        core.DdiTextureReleaseSource(id);
}

void Dx9texTouch (DxTexture * texture, bool bound, float nearest) {
    DxContext * context = texture->m_context;
    if (texture->lastUsedFrame != context->frameCounter) {
        texture->lastUsedFrame = context->frameCounter;
        context->frameVideoMemory += texture->memorySize;
        if (bound)
            texture->nearest = nearest;
    } else if (bound && nearest < texture->nearest) {
        texture->nearest = nearest;
    }
    context->texList.LinkTail(texture);
}

// Render targets first, then high priority, then the larger.
bool Dx9texRestoresBefore (const DxTexture * a, const DxTexture * b) {
    bool targetA = (a->flags & DDI_TEXTURE_RENDER_TARGET) != 0;
    bool targetB = (b->flags & DDI_TEXTURE_RENDER_TARGET) != 0;
    if (targetA != targetB)
        return targetA;
    bool priorityA = (a->flags & GR_TEXTURE_PRIORITY) != 0;
    bool priorityB = (b->flags & GR_TEXTURE_PRIORITY) != 0;
    if (priorityA != priorityB)
        return priorityA;
    return a->memorySize > b->memorySize;
}

} // namespace

Dx9TexCalls & Dx9GetTexCalls () {
    return s_dx9texCalls;
}

const Dx9TexCalls & Dx9RealTexCalls () {
    return s_dx9texRealCalls;
}

D3DFORMAT Dx9TexD3dFormat (unsigned grFormat) {
    return grFormat <= GR_FORMATS ? s_dx9texFormats[grFormat].format : D3DFMT_UNKNOWN;
}

unsigned Dx9FormatBits (D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_G16R16:
        case D3DFMT_V16U16:
            return 32;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_V8U8:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return 8;
        case D3DFMT_DXT1:
            return 4;
        default:
            return 0;
    }
}

uint32_t Dx9SurfaceBytes (const D3DSURFACE_DESC & desc) {
    return Dx9FormatBits(desc.Format) * desc.Width * desc.Height / 8;
}

uint32_t Dx9TexSizeAt (const DxTexture * texture, uint32_t lod) {
    uint32_t shift  = texture->levelCount != 1 ? lod : 0;
    uint32_t width  = texture->width >> shift;
    uint32_t height = texture->height >> shift;
    uint32_t bytes  = (width ? width : 1) * (height ? height : 1) * texture->bitsPerPixel / 8;
    return texture->levelCount > 1 ? bytes * 4 / 3 : bytes;
}

void Dx9TexUpdateFormats (DxContext * context) {
    IDirect3DDevice9 * device      = context->device;
    IDirect3DSurface9 * depthBuffer = nullptr;
    DX9_CHECK(device->GetDepthStencilSurface(&depthBuffer));
    ASSERT(depthBuffer);
    D3DSURFACE_DESC depthDesc;
    HRESULT described = depthBuffer->GetDesc(&depthDesc);
    depthBuffer->Release();
    DX9_CHECK(described);
    IDirect3D9 *   d3d  = Dx9GetDirect3D();
    DxDeviceInfo & info = context->deviceInfo;
    D3DDISPLAYMODE mode;
    DX9_CHECK(d3d->GetAdapterDisplayMode(info.adapter, &mode));

    info.devCaps &= ~(DX9_CAP_RENDER_TARGETS | DX9_CAP_RENDER_TARGETS_ALPHA);
    context->texSupportedFormats       = 0;
    context->texSupportedRenderTargets = 0;
    auto type = (D3DDEVTYPE) info.deviceType;
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        D3DFORMAT d3dFormat = s_dx9texFormats[format].format;
        if (d3dFormat == D3DFMT_UNKNOWN)
            continue;
        if ((info.compatFlags & COMPAT_DISABLE_32BIT_TEXTURES) &&
            (format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_RGB_888))
            continue;
        HRESULT result = d3d->CheckDeviceFormat(info.adapter, type, mode.Format, 0, D3DRTYPE_TEXTURE, d3dFormat);
        ASSERT((result == D3D_OK) || (result == D3DERR_NOTAVAILABLE));
        if (result == D3D_OK)
            context->texSupportedFormats |= 1u << format;
        if (info.compatFlags & COMPAT_DISABLE_RENDER_TARGET_TEXTURES)
            continue;
        result = d3d->CheckDeviceFormat(info.adapter, type, mode.Format, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                        d3dFormat);
        ASSERT((result == D3D_OK) || (result == D3DERR_NOTAVAILABLE));
        if (result != D3D_OK)
            continue;
        result = d3d->CheckDepthStencilMatch(info.adapter, type, mode.Format, d3dFormat, depthDesc.Format);
        ASSERT((result == D3D_OK) || (result == D3DERR_NOTAVAILABLE));
        if (result != D3D_OK)
            continue;
        context->texSupportedRenderTargets |= 1u << format;
        info.devCaps |= DX9_CAP_RENDER_TARGETS;
        if (s_dx9texFormats[format].alpha)
            info.devCaps |= DX9_CAP_RENDER_TARGETS_ALPHA;
    }
}

DxTexture * Dx9TexCreate (DxContext * context, unsigned textureId) {
    ASSERT(textureId < context->texArray.Count());
    ASSERT(!context->texArray[textureId]);
    const DdiCallbacks & core = Dx9texCore();
    auto * texture            = new DxTexture{};
    texture->m_context        = context;
    texture->m_textureId      = textureId;
    texture->m_format         = GR_FORMATS;
    texture->pool             = D3DPOOL_MANAGED;
    texture->nearest          = INFINITY;
    texture->lastUsedFrame    = context->frameCounter;

    texture->m_type = core.DdiTextureGetType(textureId);
    Coord2u  dims   = {};
    unsigned levels = 0;
    unsigned flags  = 0;
    core.DdiTextureGetDesc(textureId, &dims, &levels, &flags);
    texture->width      = dims.x;
    texture->height     = dims.y;
    texture->levelCount = levels;
    texture->flags      = flags;
    if (texture->m_type == DDI_TEXTURE_CUBE && !(context->deviceInfo.devCaps & DX9_CAP_CUBE_MIPMAP))
        texture->levelCount = 1;

    int      format = GR_FORMATS;
    unsigned bits   = 0;
    for (unsigned candidate = 0; core.DdiTextureGetFormat(textureId, candidate, &format, &bits); ++candidate) {
        if (Dx9texFormatAccepted(context, texture, format, bits)) {
            texture->m_format = (uint32_t) format;
            break;
        }
    }
    bool renderTarget = (texture->flags & DDI_TEXTURE_RENDER_TARGET) != 0;
    if (renderTarget && texture->m_format != GR_FORMATS &&
        !(context->texSupportedRenderTargets & (1u << texture->m_format))) {
        LogPrintf(LOG_ERROR, "Format %u, BB format %u, Tex formats 0x%x, Rt formats 0x%x, devCaps 0x%x",
                  texture->m_format, (unsigned) context->displayMode.Format, context->texSupportedFormats,
                  context->texSupportedRenderTargets, context->deviceInfo.devCaps);
        ASSERT(context->texSupportedRenderTargets & (1 << texture->m_format));
    }

    D3DFORMAT d3dFormat = Dx9TexD3dFormat(texture->m_format);
    if (d3dFormat == D3DFMT_UNKNOWN) {
        // A visible placeholder beats a crash in the draw code; it is never filled.
        texture->flags &= ~DDI_TEXTURE_RENDER_TARGET;
        texture->width = texture->height = 4;
        texture->levelCount = 1;
        texture->pool       = D3DPOOL_MANAGED;
        Dx9texCreateDevice(texture, D3DFMT_A4R4G4B4, 0);
    } else {
        DWORD usage = 0;
        if (renderTarget) {
            texture->pool = D3DPOOL_DEFAULT;
            usage         = D3DUSAGE_RENDERTARGET;
        }
        texture->bitsPerPixel = Dx9FormatBits(d3dFormat);
        HRESULT result        = Dx9texCreateDevice(texture, d3dFormat, usage);
        if (FAILED(result) && renderTarget) {
            context->device->EvictManagedResources();
            if (!context->drawInBatch)
                Dx9BufferAllocatorDestroy(context);
            Dx9texCreateDevice(texture, d3dFormat, usage);
        }
    }

    if (texture->texture && (texture->flags & GR_TEXTURE_PRIORITY)) {
        texture->texture->SetPriority(1);
        texture->texture->PreLoad();
    }
    if (texture->texture && texture->pool == D3DPOOL_MANAGED) {
        texture->lod = Dx9TexReducedLod(context, texture);
        if (texture->lod)
            texture->texture->SetLOD(texture->lod);
    }
    if (texture->texture && !renderTarget && d3dFormat != D3DFMT_UNKNOWN)
        Dx9texFill(texture);

    texture->memorySize             = Dx9TexSizeAt(texture, texture->lod);
    context->texArray[textureId]    = texture;
    context->texList.LinkTail(texture);
    core.DdiIdMarkDevice(context->deviceIndex, DDI_ID_TEXTURE, textureId);
    return texture;
}

void Dx9TexDestroy (DxTexture * texture) {
    DxContext * context = texture->m_context;
    ASSERT(texture == context->texArray[texture->m_textureId]);
    context->texArray[texture->m_textureId] = nullptr;
    if (texture->lod > context->texLodReduce) {
        ASSERT(context->texOverReducedCount);
        --context->texOverReducedCount;
    }
    Dx9Release(&texture->texture);
    Dx9Release(&texture->m_bufferStaging);
    Dx9Release(&texture->m_readBackStaging);
    delete texture;
}

void Dx9TexDestroyId (DxContext * context, unsigned textureId) {
    if (textureId >= context->texArray.Count())
        return;
    DxTexture * texture = context->texArray[textureId];
    if (!texture)
        return;
    if (texture->flags & DDI_TEXTURE_RENDER_TARGET)
        ASSERT(textureId != IDxDeviceGetRenderTarget(context));
    // A sampler that still holds the id would skip binding its successor.
    for (unsigned sampler = 0; sampler < context->boundSamplerCount; ++sampler) {
        if (context->boundTexture[sampler] == textureId) {
            if (context->device)
                context->device->SetTexture(sampler, nullptr);
            context->boundTexture[sampler] = DDI_INVALID_ID;
        }
    }
    Dx9TexDestroy(texture);
    ASSERT(!context->texArray[textureId]);
}

unsigned Dx9TexPreload (DxContext * context, const DdiCmdPreloadTextures & cmd) {
    ASSERT(context->device);
    unsigned maxWords = (cmd.head.size - (unsigned) offsetof(DdiCmdPreloadTextures, words)) / 4;
    unsigned words    = cmd.wordCount < maxWords ? cmd.wordCount : maxWords;
    Dx9texReach(context, 32 * words + 1);
    for (unsigned word = 0; word < words; ++word) {
        for (unsigned bit = 32; bit-- > 0;) {
            if (!(cmd.words[word] >> bit & 1))
                continue;
            unsigned    id      = 32 * word + bit;
            DxTexture * texture = Dx9texGetOrCreate(context, id);
            ASSERT(texture == context->texArray[texture->m_textureId]);
            Dx9texTouch(texture, false, 0);
        }
    }
    return DDI_OK;
}

unsigned Dx9TexUpdateRectCmd (DxContext * context, const DdiCmdUpdateTextureRect & cmd) {
    if (cmd.textureId >= context->texArray.Count() || !context->texArray[cmd.textureId])
        return DDI_OK;
    if (context->devLost) {
        // The next use remakes it from the core's pixels.
        Dx9TexDestroyId(context, cmd.textureId);
        return DDI_OK;
    }
    Dx9TexUpdateRect(context->texArray[cmd.textureId], cmd.left, cmd.top, cmd.right, cmd.bottom);
    return DDI_OK;
}

void Dx9TexUpdateRect (DxTexture * texture, int x0, int y0, int x1, int y1) {
    ASSERT(texture->m_type == DDI_TEXTURE_2D);
    if (!texture->texture)
        return;
    DxContext * context = texture->m_context;
    if (texture->pool == D3DPOOL_DEFAULT && !texture->m_bufferStaging) {
        if (FAILED(s_dx9texCalls.createTexture(context->device, texture->width, texture->height, texture->levelCount,
                                               0, Dx9TexD3dFormat(texture->m_format), D3DPOOL_SYSTEMMEM,
                                               &texture->m_bufferStaging))) {
            texture->m_bufferStaging = nullptr;
            return;
        }
    }
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 > (int) texture->width)
        x1 = (int) texture->width;
    if (y1 > (int) texture->height)
        y1 = (int) texture->height;
    if (x0 >= x1 || y0 >= y1)
        return;

    IDirect3DTexture9 * target = texture->m_bufferStaging ? texture->m_bufferStaging : Dx9tex2d(texture);
    unsigned            levels = target->GetLevelCount();
    uint8_t *           bits[16];
    unsigned            pitches[16];
    ASSERT(levels <= arrsize(bits));
    for (unsigned level = 0; level < levels; ++level) {
        D3DLOCKED_RECT locked;
        DX9_CHECK(target->LockRect(level, &locked, nullptr, D3DLOCK_NO_DIRTY_UPDATE));
        ASSERT(locked.pBits);
        bits[level]    = (uint8_t *) locked.pBits;
        pitches[level] = (unsigned) locked.Pitch;
    }
    ImgRect source = { (unsigned) x0, (unsigned) y0, (unsigned) x1, (unsigned) y1 };
    Dx9texCore().DdiTextureBltRect(texture->m_textureId, bits, (int) texture->m_format,
                                   Coord2u{ (unsigned) x0, (unsigned) y0 }, Coord2u{ texture->width, texture->height },
                                   pitches, source, levels);
    for (unsigned level = 0; level < levels; ++level)
        DX9_CHECK(target->UnlockRect(level));
    RECT dirty = { x0, y0, x1, y1 };
    DX9_CHECK(target->AddDirtyRect(&dirty));
    if (texture->m_bufferStaging)
        DX9_CHECK(context->device->UpdateTexture(texture->m_bufferStaging, texture->texture));
}

void Dx9TexBind (DxContext * context, unsigned count, const uint32_t ids[], float nearest) {
    ASSERT(count <= DX9TEX_MAX_SAMPLERS);
    IDirect3DDevice9 * device = context->device;
    for (unsigned sampler = context->boundSamplerCount; sampler < count; ++sampler)
        context->boundTexture[sampler] = DDI_INVALID_ID;
    if (context->boundSamplerCount < count)
        context->boundSamplerCount = count;
    for (unsigned sampler = context->boundSamplerCount; sampler-- > 0;) {
        if (context->boundTexture[sampler] == DDI_INVALID_ID)
            continue;
        if (sampler >= count || ids[sampler] == DDI_INVALID_ID) {
            DX9_CHECK(device->SetTexture(sampler, nullptr));
            context->boundTexture[sampler] = DDI_INVALID_ID;
        }
    }
    for (unsigned sampler = count; sampler-- > 0;) {
        unsigned id = ids[sampler];
        if (id == DDI_INVALID_ID || id == context->boundTexture[sampler])
            continue;
        DxTexture * texture = Dx9texGetOrCreate(context, id);
        Dx9texTouch(texture, true, nearest);
        // A texture without a device copy samples as nothing, never as the
        // sampler's previous texture.
        DX9_CHECK(device->SetTexture(sampler, texture->texture));
        context->boundTexture[sampler] = id;
    }
}

void Dx9TexUnbindAll (DxContext * context) {
    for (unsigned sampler = context->boundSamplerCount; sampler-- > 0;) {
        if (context->boundTexture[sampler] == DDI_INVALID_ID)
            continue;
        DX9_CHECK(context->device->SetTexture(sampler, nullptr));
        context->boundTexture[sampler] = DDI_INVALID_ID;
    }
    context->boundSamplerCount = 0;
}

bool Dx9TexGetSize (DxContext * context, unsigned textureId, Coord2u * size) {
    if (textureId >= context->texArray.Count() || !context->texArray[textureId]) {
        *size = {};
        return false;
    }
    const DxTexture * texture = context->texArray[textureId];
    *size = { texture->width, texture->height };
    return true;
}

unsigned Dx9TexGetSurface (DxContext * context, unsigned textureId, bool readBack, bool requireRenderTarget,
                           IDirect3DSurface9 ** surface, D3DFORMAT * format, Coord2u * size) {
    *surface            = nullptr;
    DxTexture * texture = Dx9texGetOrCreate(context, textureId);
    *format             = Dx9TexD3dFormat(texture->m_format);
    *size               = { texture->width, texture->height };
    bool renderTarget   = (texture->flags & DDI_TEXTURE_RENDER_TARGET) != 0;
    if (requireRenderTarget && !renderTarget)
        return DDI_ERR_NULL_INTERFACE;
    ASSERT(texture->m_type == DDI_TEXTURE_2D);
    if (!texture->texture)
        return DDI_ERR_OUT_OF_VIDEO_MEMORY;
    IDirect3DSurface9 * textureSurface = nullptr;
    DX9_CHECK(Dx9tex2d(texture)->GetSurfaceLevel(0, &textureSurface));
    ASSERT(textureSurface);
    if (!readBack || !renderTarget) {
        *surface = textureSurface;
        return DDI_OK;
    }

    if (!texture->m_readBackStaging) {
        HRESULT created = s_dx9texCalls.createTexture(context->device, texture->width, texture->height, 1, 0, *format,
                                                      D3DPOOL_SYSTEMMEM, &texture->m_readBackStaging);
        if (FAILED(created)) {
            texture->m_readBackStaging = nullptr;
            textureSurface->Release();
            return DDI_ERR_OUT_OF_VIDEO_MEMORY;
        }
        ASSERT(texture->m_readBackStaging);
    }
    IDirect3DSurface9 * stagingSurface = nullptr;
    DX9_CHECK(texture->m_readBackStaging->GetSurfaceLevel(0, &stagingSurface));
    ASSERT(stagingSurface);
    HRESULT result = s_dx9texCalls.getRenderTargetData(context->device, textureSurface, stagingSurface);
    textureSurface->Release();
    unsigned answer = DDI_OK;
    if (result == D3DERR_DRIVERINTERNALERROR) {
        context->needsReset = 1;
        answer              = DDI_ERR_SKIPPED;
    } else if (result == D3DERR_DEVICELOST) {
        answer = DDI_ERR_DEVICE_LOST;
    } else if (result == D3DERR_NOTAVAILABLE) {
        answer = DDI_ERR_NULL_INTERFACE;
    } else if (FAILED(result)) {
        Dx9CheckResult(result, __FILE__, __LINE__);
    }
    if (answer != DDI_OK) {
        stagingSurface->Release();
        return answer;
    }
    *surface = stagingSurface;
    return DDI_OK;
}

void Dx9TexRestore (DxContext * context) {
    Dx9TexUpdateFormats(context);
    TArray<DxTexture *> lost;
    for (DxTexture * texture = context->texList.Head(); texture; texture = context->texList.Next(texture)) {
        if (!texture->texture)
            lost.Add(texture);
    }
    std::sort(lost.begin(), lost.end(), Dx9texRestoresBefore);
    for (DxTexture * texture : lost) {
        unsigned id = texture->m_textureId;
        Dx9TexDestroy(texture);
        Dx9TexCreate(context, id);
    }
}

void Dx9TexReleaseAll (DxContext * context, bool destroy) {
    if (destroy) {
        while (DxTexture * texture = context->texList.Head())
            Dx9TexDestroy(texture);
        context->texArray.Destroy();
        context->boundSamplerCount = 0;
        return;
    }
    for (DxTexture * texture = context->texList.Head(); texture; texture = context->texList.Next(texture)) {
        if (texture->pool != D3DPOOL_DEFAULT)
            continue;
        Dx9Release(&texture->texture);
        Dx9Release(&texture->m_bufferStaging);
        Dx9Release(&texture->m_readBackStaging);
    }
}
