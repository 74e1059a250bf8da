#pragma once
// What the composite files share inside the module.

#include "client/const/constcolor.h"
#include "engine/gr/gr.h"
#include "engine/gr/img/imgblt.h"
#include "base/rtl/file.h"
#include "engine/model/modelinst.h"
#include "client/present/cps.h"

#include <cstdint>

// The archive path of a composite file; empty for file id 0.
struct CpsFilePath {
    explicit CpsFilePath (uint32_t fileId) {
        path[0] = 0;
        if (fileId)
            CpsDataGetFilePath(fileId, path, FILE_ID_MAX_PATH);
    }
    wchar_t path[FILE_ID_MAX_PATH];
};

// CpsCacheLoadTexture flags.
constexpr unsigned CPS_CACHE_HALF_RES         = 0x1;
constexpr unsigned CPS_CACHE_ALLOW_SUBSTITUTE = 0x2;

// A new handle to the cached texture of a composite texture file. With
// CPS_CACHE_ALLOW_SUBSTITUTE a file not downloaded yet is stood in for by its
// half-resolution companion (file id + 1) scaled up to full size; substitute
// then receives true, and a later call once the file is there replaces it.
HGrTexture CpsCacheLoadTexture (uint32_t fileId, unsigned flags, bool * substitute);
// A new handle to the skin texture cached for the monster class, or null.
HGrTexture CpsCacheGetMonsterTexture (unsigned monsterClass);
// Caches (a duplicate of) the texture for the class.
void       CpsCacheSetMonsterTexture (unsigned monsterClass, HGrTexture texture);
// Closes every cached texture of both caches.
void       CpsCacheClear ();
// The textures the caches hold.
unsigned   CpsCacheTextureCount ();

// ---------------------------------------------------------------------------
// Blitting component textures into a body model's blit textures
// ---------------------------------------------------------------------------

// Blit ids of a body's blit textures: the skin layer, the second layer and
// the tabard.
constexpr unsigned CPS_BLIT_SKIN   = 0;
constexpr unsigned CPS_BLIT_SECOND = 1;
constexpr unsigned CPS_BLIT_TABARD = 2;

// GrTextureBlt flags of the composite blits.
constexpr unsigned CPS_BLT_BLEND       = 0x1;
constexpr unsigned CPS_BLT_BLEND_RGB   = 0x3;
constexpr unsigned CPS_BLT_ALPHA       = 0x4;
constexpr unsigned CPS_BLT_BLEND_ALPHA = 0x5;

void CpsApplyTint (HGrTexture texture, const ColorTint & tint);

// An empty texture of the blit id's format and size at the resolution (0
// full, 1 half).
HGrTexture CpsCreateCompositeBlitTexture (unsigned blitId, unsigned resolution, uint32_t textureFlags);
// The box of the blit id's texture that a component's texture covers, in
// full-resolution texels; x0 > x1 when the component has no rects there.
ImgRect    CpsGetBlitBounds (unsigned profession, unsigned sex, unsigned blitId, unsigned component);

// Where a component's texture lands: the rects of its blit list for the
// profession, sex, blit id and component, at the resolution.
struct CpsBlitPlace {
    unsigned profession;
    unsigned sex;
    unsigned blitId;
    unsigned component;
    unsigned resolution;
};
void CpsBlitRects (HGrTexture target, const CpsBlitPlace & place, HGrTexture texture, unsigned flags);
// The texture tinted: through its mask when there is one, else all of it.
void CpsBlitTinted (HGrTexture target, const CpsBlitPlace & place, HGrTexture texture, unsigned flags,
                    const ColorTint & tint, HGrTexture mask);
// The same into the body's blit texture of the place's blit id; nothing
// (logged for a tinted texture) when the body has none.
void CpsBlitComponentTexture (HModel model, const CpsBlitPlace & place, HGrTexture texture, unsigned flags);
void CpsTextureBlit (HModel model, const CpsBlitPlace & place, HGrTexture texture, unsigned flags,
                     const ColorTint & tint, HGrTexture mask);

// tabard: the seven values of a guild cape, or null with a team colour.
void CpsPaintTabard (HGrTexture target, unsigned resolution, unsigned teamColorId, const void * tabard);

// ---------------------------------------------------------------------------
// Item geometry
// ---------------------------------------------------------------------------

// The sex of the controlled player's body, 0 without one.
unsigned CpsControlledPlayerSex ();
// The geometry file of an item composite for a body of the sex: its shared
// geometry, else the sex's own; 0 (logged) for ids that are no item or have
// no geometry.
uint32_t CpsGetCompositeGeometry (uint32_t id, unsigned sex);
