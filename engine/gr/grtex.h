#pragma once
// Textures: the images materials sample. A texture is loaded from an image
// file by name (shared through a name cache), made from the caller's pixels,
// made empty for later modification, or made as a render target. The core
// keeps the pixels; the back end builds its device texture from them through
// the texture callbacks and is told which part to refresh when they change.
//
// Files are read in the background, polled at each end of frame. File and
// image errors never fail a texture: they are logged and the texture shows a
// transparent 4 x 4 placeholder. Modifiable textures can be blitted into,
// colour-adjusted, unpacked and trimmed; changes that cannot run now queue
// and run in order within a per-frame budget. Texture sheets pack many small
// rectangles into one texture. Cube textures share the handle type.
//
// Everything runs on the drawing thread; bad arguments are assertions.

#include "engine/gr/gr.h"
#include "engine/gr/img/imgadj.h"
#include "engine/gr/img/imgblt.h"

HANDLE_DECLARE(HGrTextureSheet);

constexpr uint32_t GR_TEXTURE_SHEET_KEY = HandleKey("grts");

// Texture flags: callers pass the creation flags, the texture keeps them.
enum : uint32_t {
    GR_TEXTURE_TRANSFER_OWNERSHIP = 0x1,      // creation only: the texture takes the caller's bits
    GR_TEXTURE_BLIT_SOURCE        = 0x2,      // comes with GR_TEXTURE_ENABLE_MODIFICATION
    GR_TEXTURE_CURSOR             = 0x4,      // a 32 x 32 cursor image; implies SINGLE_LEVEL
    GR_TEXTURE_DETAIL_BIAS        = 0x8,      // the back end drops one level fewer for texture detail
    GR_TEXTURE_FULL_DETAIL        = 0x10,     // the back end never drops levels; comes with SINGLE_LEVEL
    GR_TEXTURE_SINGLE_LEVEL       = 0x20,     // one level; part of the name-cache key
    GR_TEXTURE_ENABLE_MODIFICATION = 0x40,
    GR_TEXTURE_FORCE_MIP_LEVELS   = 0x100,    // keep exactly the level count given
    GR_TEXTURE_PRIORITY           = 0x200,    // high residency priority, preloaded
    DDI_TEXTURE_RENDER_TARGET     = 0x10000,  // no bits; implies SINGLE_LEVEL
    DDI_TEXTURE_TRANSFER_DEVICE   = 0x20000,  // the CPU copy may be dropped once the back end holds it
};

// Texture types as the back end sees them.
enum : unsigned {
    DDI_TEXTURE_2D   = 0,
    DDI_TEXTURE_CUBE = 2,
};

// A texture blit with this flag counts against the per-frame budget. It
// shares its bit with the library's blending, which texture blits do not do;
// GR_BLT_PRESERVE_DEST_RGB and GR_BLT_PRESERVE_DEST_ALPHA pass through.
constexpr unsigned GR_BLT_COUNTED = 0x1;

// Changes a modifiable texture may queue per frame while the limit is on.
constexpr unsigned GR_TEXTURE_MODIFY_LIMIT = 60;

// ---------------------------------------------------------------------------
// 2D textures
// ---------------------------------------------------------------------------

// Returns at once; the pixels arrive later. Not with TRANSFER_OWNERSHIP.
// The display name of a file for messages and keys: the archive file id a
// name encodes as "%#08x", any other name copied.
void       GrFileKeyInit (wchar_t key[], unsigned chars, const wchar_t fileName[]);
HGrTexture GrTextureLoad (const wchar_t fileName[], uint32_t flags);
// bits is a level chain of levels levels (ImgAlloc layout) of an unpaletted
// format; dims are powers of two, at least 4. Missing levels are generated;
// without FORCE_MIP_LEVELS the texture has the full chain (or one level).
HGrTexture GrTextureCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags);
// Always modifiable; levels 0, or a count given with FORCE_MIP_LEVELS.
HGrTexture GrTextureCreateEmpty (int format, Coord2u dims, unsigned levels, uint32_t flags);
// Render targets have one level and may have any nonzero size.
HGrTexture GrTextureCreateRenderTarget (Coord2u dims, bool withAlpha);
HGrTexture GrTextureCreateRenderTargetEx (Coord2u dims, int format, bool priority);
void       GrTextureSetRenderTargetDesc (HGrTexture texture, Coord2u dims, int format);
// Modifiable data gets a texture object of its own; other textures a new
// handle to the same object.
HGrTexture GrTextureClone (HGrTexture texture);
// The alpha (0 to 255) at uv of a DXT5 texture's level (the last level when
// beyond the chain); waits for a pending load or modification.
unsigned   GrTextureSampleAlpha (HGrTexture texture, unsigned level, ImgUv uv);
// On: at most GR_TEXTURE_MODIFY_LIMIT units of change per frame; off: no limit.
void       GrTextureSetModifyLimit (bool on);
// The 2D texture data alive.
unsigned   GrTextureGetCount ();

// ---------------------------------------------------------------------------
// Modifications of GR_TEXTURE_ENABLE_MODIFICATION textures
// ---------------------------------------------------------------------------

// brightness (identity 0) and contrast (identity 1), then a hue change
// {angle, saturation, value} (identity 0, 1, 1).
void GrTextureAdjustColor (HGrTexture texture, float brightness, float contrast, float hueAngle,
                           float hueSaturation, float hueValue);
// sourceRect is in texels of the source's level sourceLevel; it is clamped to
// that level and to the destination.
void GrTextureBlt (HGrTexture dest, Coord2u destPos, HGrTexture source, ImgRect sourceRect, unsigned sourceLevel,
                   unsigned flags);
void GrTextureBltAll (HGrTexture dest, Coord2u destPos, HGrTexture source, unsigned flags);
// Drops level 0; markChanged makes the back end rebuild its copy.
void GrTextureRemoveLevel (HGrTexture texture, bool markChanged);
// key: IMG_UNPACK_UPPER or IMG_UNPACK_LOWER.
void GrTextureUnpack (HGrTexture texture, unsigned key);

// ---------------------------------------------------------------------------
// Texture sheets
// ---------------------------------------------------------------------------

// An ARGB 8888 sheet of power-of-two dims.
HGrTextureSheet GrTextureSheetCreate (Coord2u dims);
// The texture of the whole sheet.
HGrTexture      GrTextureSheetGetTexture (HGrTextureSheet sheet);
// A texture that shows the whole sheet texture; rect receives the texels that
// belong to it, which are given back when the texture is destroyed. Null
// when the sheet has no room.
HGrTexture      GrTextureSheetAllocTexture (HGrTextureSheet sheet, Coord2u dims, ImgRect * rect);
bool            GrTextureSheetCanFit (HGrTextureSheet sheet, Coord2u dims);
bool            GrTextureSheetIsFull (HGrTextureSheet sheet);

// ---------------------------------------------------------------------------
// Cube textures
// ---------------------------------------------------------------------------

// bits is a cube block (ImgAllocCube) of square faces +X, -X, +Y, -Y, +Z, -Z.
// Never modifiable.
HGrTexture GrTextureCubeCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags);
// A DDS cube map, read in the background.
HGrTexture GrTextureCubeLoad (const wchar_t fileName[], uint32_t flags);
// The cube texture data alive.
unsigned   GrTextureCubeGetCount ();
