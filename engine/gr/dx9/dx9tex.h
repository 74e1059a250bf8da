#pragma once
// Textures of the Direct3D 9 back end: one device copy per core texture id,
// made on first use from the core's pixels, bound to samplers, updated by
// rectangle, and the level-of-detail step that keeps the frame's textures
// within the video memory budget.

#include "engine/gr/dx9/dx9local.h"

// The Direct3D calls whose failures the texture code handles; tests wrap
// them to inject faults.
struct Dx9TexCalls {
    HRESULT (*createTexture) (IDirect3DDevice9 * device, UINT width, UINT height, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9 ** texture);
    HRESULT (*createCubeTexture) (IDirect3DDevice9 * device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture9 ** texture);
    HRESULT (*getRenderTargetData) (IDirect3DDevice9 * device, IDirect3DSurface9 * target,
                                    IDirect3DSurface9 * dest);
};
Dx9TexCalls &       Dx9GetTexCalls ();
const Dx9TexCalls & Dx9RealTexCalls ();

// The Direct3D format of a core pixel format; D3DFMT_UNKNOWN for none.
D3DFORMAT Dx9TexD3dFormat (unsigned grFormat);
unsigned  Dx9FormatBits (D3DFORMAT format);
uint32_t  Dx9SurfaceBytes (const D3DSURFACE_DESC & desc);
// Estimated bytes of the texture with lod top levels skipped.
uint32_t  Dx9TexSizeAt (const IDx9::DxTexture * texture, uint32_t lod);

// Makes the object of a texture id, whose texArray entry must be empty.
IDx9::DxTexture * Dx9TexCreate (IDx9::DxContext * context, unsigned textureId);
void     Dx9TexDestroy (IDx9::DxTexture * texture);
// Command 28 kind 10, and command 34 while the device is lost.
void     Dx9TexDestroyId (IDx9::DxContext * context, unsigned textureId);
unsigned Dx9TexPreload (IDx9::DxContext * context, const DdiCmdPreloadTextures & cmd);
unsigned Dx9TexUpdateRectCmd (IDx9::DxContext * context, const DdiCmdUpdateTextureRect & cmd);
void     Dx9TexUpdateRect (IDx9::DxTexture * texture, int x0, int y0, int x1, int y1);
// ids[i] for sampler i, DDI_INVALID_ID for none; count at most 7.
void     Dx9TexBind (IDx9::DxContext * context, unsigned count, const uint32_t ids[], float nearest);
void     Dx9TexUnbindAll (IDx9::DxContext * context);
bool     Dx9TexGetSize (IDx9::DxContext * context, unsigned textureId, Coord2u * size);
// The level-0 surface of a texture, or with readBack a system-memory copy of
// its render-target contents; DDI_OK with a referenced surface, else 2 (lost),
// 3 (driver fault, reset needed), 7 (not a render target when one is
// required, or not available) or 8 (no device texture or no copy).
unsigned Dx9TexGetSurface (IDx9::DxContext * context, unsigned textureId, bool readBack, bool requireRenderTarget,
                           IDirect3DSurface9 ** surface, D3DFORMAT * format, Coord2u * size);
void     Dx9TexUpdateFormats (IDx9::DxContext * context);
// After every device creation and reset: remakes what the device lost.
void     Dx9TexRestore (IDx9::DxContext * context);
// Before a reset the default-pool copies go; with destroy every object goes.
void     Dx9TexReleaseAll (IDx9::DxContext * context, bool destroy);

// Texture detail (dx9texlod.cpp).
bool     Dx9TexCanReduce (const IDx9::DxTexture * texture);
// True when the texture's lod changed.
bool     Dx9TexSetLod (IDx9::DxTexture * texture, uint32_t lod);
// The lod the global reduction gives a texture.
uint32_t Dx9TexReducedLod (const IDx9::DxContext * context, const IDx9::DxTexture * texture);
void     Dx9TexSetLodReduce (IDx9::DxContext * context, uint32_t reduction);
// Once a frame, with the bytes of the display surfaces.
void     Dx9TexManageMemory (IDx9::DxContext * context, uint32_t displayBytes);
