// Composite textures: component textures blitted into the rects of a body's
// blit textures, tinted through their masks, and guild tabards painted from
// cloth, pattern, trim and emblem.

#include "client/present/cpslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/const/constaccount.h"
#include "client/const/constchar.h"
#include "client/const/constcomposite.h"
#include "client/present/cps.h"
#include "client/present/cpscomponent.h"
#include "engine/gr/grtex.h"
#include "engine/gr/img/imgadj.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr unsigned s_scaleR[] = { 1, 2 };

// A blit list entry covers its landing size from its origin.
ImgRect CpsBlitRect (const ConstCompositeBlit & entry) {
    return { entry.x, entry.y, entry.x + entry.dims->width, entry.y + entry.dims->height };
}

const ConstCompositeBlit * CpsBlitList (const CpsBlitPlace & place, unsigned * count) {
    ASSERT(place.blitId < MODEL_NUM_TEX_BLITIDS);
    ASSERT(place.component < COMPOSITE_COMPONENTS);
    ASSERT(place.profession < CHAR_PROFESSIONS);
    ASSERT(place.resolution < arrsize(s_scaleR));
    return ConstCompositeGetBlitList(place.profession, place.sex, place.blitId, place.component, count);
}

// The body's blit texture of the blit id, or null; the caller closes it.
HGrTexture CpsModelBlitTexture (HModel model, unsigned blitId) {
    ASSERT(model);
    HGrTexture blit = nullptr;
    HGrTexture file = nullptr;
    ModelGetTexture(model, blitId, &blit, &file);
    HandleCloseSafe(file);
    return blit;
}

// The seven values of a guild cape record, in order.
struct CpsTabard {
    uint32_t primary;
    uint32_t secondary;
    uint32_t emblemColor;
    uint32_t shape;
    uint32_t pattern;
    uint32_t emblem;
    uint32_t style;
};

constexpr ColorTint s_styleTint[] = {
    { 0.15f, 0.6f, 0.0f, 0.0f, 1.0f },  { 0.15f, 1.0f, 0.8f, 0.65f, 1.0f }, { 0.15f, 1.0f, 0.6f, 0.9f, 0.4f },
    { 0.15f, 0.9f, 0.0f, 0.9f, 0.35f }, { 0.15f, 1.0f, 3.8f, 0.8f, 0.5f },  { 0.15f, 0.8f, 2.2f, 0.6f, 0.7f },
    { 0.15f, 0.5f, 5.0f, 1.0f, 0.2f },  { 0.15f, 1.0f, 0.5f, 0.8f, 0.7f },  { 0.15f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0.3f, 0.8f, 0.0f, 0.0f, 1.0f },   { 0.15f, 1.0f, 5.8f, 0.7f, 0.6f },  { 0.3f, 1.0f, 0.0f, 0.0f, 1.0f },
    { 0.9f, 1.0f, 2.8f, 0.9f, 1.0f },
};

HGrTexture CpsTabardLoad (uint32_t fileId, unsigned resolution) {
    bool substitute = false;
    return CpsCacheLoadTexture(fileId, resolution == 1 ? CPS_CACHE_HALF_RES | CPS_CACHE_ALLOW_SUBSTITUTE : 0,
                               &substitute);
}

// A clone of the file's texture tinted and unpacked, composed into the target
// at pos: first its alpha, then its colour.
void CpsTabardOverlay (HGrTexture target, Coord2u pos, uint32_t fileId, unsigned resolution, const ColorTint & tint) {
    HGrTexture source = CpsTabardLoad(fileId, resolution);
    HGrTexture clone  = GrTextureClone(source);
    HandleClose(source);
    GrTextureBltAll(target, pos, clone, CPS_BLT_BLEND_ALPHA);
    CpsApplyTint(clone, tint);
    GrTextureUnpack(clone, IMG_UNPACK_LOWER);
    GrTextureBltAll(target, pos, clone, CPS_BLT_BLEND_RGB);
    HandleClose(clone);
}

void CpsPaintCape (HGrTexture target, unsigned resolution, unsigned teamColorId, const CpsTabard & tabard,
                   HGrTexture cloth, uint32_t trimFile) {
    if (const uint32_t patternFile = ConstGuildGetTabardDesignFile(tabard.pattern)) {
        HGrTexture clone   = GrTextureClone(cloth);
        HGrTexture pattern = CpsTabardLoad(patternFile, resolution);
        GrTextureBltAll(clone, { 0, 0 }, pattern, CPS_BLT_ALPHA);
        HandleClose(pattern);
        ColorTint tint;
        if (teamColorId) {
            tint = ConstColorGetTeamTint(teamColorId);
            tint.offset -= 0.25f;
        }
        else {
            ConstColorGuildPackedGetTint(tabard.secondary, &tint);
        }
        CpsApplyTint(clone, tint);
        GrTextureBltAll(target, { 0, 0 }, clone, CPS_BLT_BLEND_RGB);
        HandleClose(clone);
    }
    if (tabard.style && trimFile)
        CpsTabardOverlay(target, { 0, 0 }, trimFile, resolution, s_styleTint[tabard.style - 1]);
    if (const uint32_t emblemFile = ConstGuildGetEmblemFileId(tabard.emblem)) {
        const unsigned width = ConstCompositeGetBlitDims(CPS_BLIT_TABARD).width;
        const unsigned x     = ((2 * width / 3) / 4 * 4 - 64) / s_scaleR[resolution];
        ColorTint      tint;
        ConstColorGuildPackedGetTint(tabard.emblemColor, &tint);
        CpsTabardOverlay(target, { x, 0 }, emblemFile, resolution, tint);
    }
}

} // namespace

void CpsApplyTint (HGrTexture texture, const ColorTint & tint) {
    GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
}

HGrTexture CpsCreateCompositeBlitTexture (unsigned blitId, unsigned resolution, uint32_t textureFlags) {
    ASSERT(resolution < arrsize(s_scaleR));
    const ConstCompositeDims & dims = ConstCompositeGetBlitDims(blitId);
    const unsigned             d    = s_scaleR[resolution];
    if (resolution == 1)
        textureFlags |= GR_TEXTURE_DETAIL_BIAS;
    return GrTextureCreateEmpty((int) ConstCompositeGetBlitFormat(blitId), { dims.width / d, dims.height / d }, 0,
                                textureFlags);
}

ImgRect CpsGetBlitBounds (unsigned profession, unsigned sex, unsigned blitId, unsigned component) {
    const ConstCompositeDims & dims  = ConstCompositeGetBlitDims(blitId);
    ImgRect                    box   = { dims.width, dims.height, 0, 0 };
    unsigned                   count = 0;
    const ConstCompositeBlit * list  = ConstCompositeGetBlitList(profession, sex, blitId, component, &count);
    for (unsigned i = 0; i < count; ++i) {
        const ImgRect rect = CpsBlitRect(list[i]);
        box.x0             = std::min(box.x0, rect.x0);
        box.y0             = std::min(box.y0, rect.y0);
        box.x1             = std::max(box.x1, rect.x1);
        box.y1             = std::max(box.y1, rect.y1);
    }
    return box;
}

void CpsBlitRects (HGrTexture target, const CpsBlitPlace & place, HGrTexture texture, unsigned flags) {
    unsigned                   count = 0;
    const ConstCompositeBlit * list  = CpsBlitList(place, &count);
    const unsigned             d     = s_scaleR[place.resolution];
    const ImgRect box = CpsGetBlitBounds(place.profession, place.sex, place.blitId, place.component);
    const unsigned bx = box.x0 / d;
    const unsigned by = box.y0 / d;
    for (unsigned i = 0; i < count; ++i) {
        const ImgRect rect = CpsBlitRect(list[i]);
        GrTextureBlt(target, { rect.x0 / d, rect.y0 / d }, texture,
                     { rect.x0 / d - bx, rect.y0 / d - by, rect.x1 / d - bx, rect.y1 / d - by }, 0, flags);
    }
}

void CpsBlitTinted (HGrTexture target, const CpsBlitPlace & place, HGrTexture texture, unsigned flags,
                    const ColorTint & tint, HGrTexture mask) {
    unsigned count = 0;
    CpsBlitList(place, &count);
    HGrTexture work = nullptr;
    if (mask) {
        const ImgRect box = CpsGetBlitBounds(place.profession, place.sex, place.blitId, place.component);
        ASSERT(box.x0 <= box.x1 && box.y0 <= box.y1);
        const unsigned d    = s_scaleR[place.resolution];
        const unsigned side = std::max(std::bit_ceil((box.x1 - box.x0) / d), std::bit_ceil((box.y1 - box.y0) / d));
        work = GrTextureCreateEmpty(GR_FORMAT_DXT5, { side, side }, 0, GR_TEXTURE_ENABLE_MODIFICATION);
        GrTextureBltAll(work, { 0, 0 }, texture, 0);
        GrTextureBltAll(work, { 0, 0 }, mask, CPS_BLT_ALPHA);
    }
    else {
        work = GrTextureClone(texture);
    }
    CpsApplyTint(work, tint);
    if (mask) {
        CpsBlitRects(target, place, texture, flags);
        CpsBlitRects(target, place, work, CPS_BLT_BLEND_RGB);
    }
    else {
        CpsBlitRects(target, place, work, flags);
    }
    HandleClose(work);
}

void CpsBlitComponentTexture (HModel model, const CpsBlitPlace & place, HGrTexture texture, unsigned flags) {
    if (HGrTexture target = CpsModelBlitTexture(model, place.blitId)) {
        CpsBlitRects(target, place, texture, flags);
        HandleClose(target);
    }
}

void CpsTextureBlit (HModel model, const CpsBlitPlace & place, HGrTexture texture, unsigned flags,
                     const ColorTint & tint, HGrTexture mask) {
    HGrTexture target = CpsModelBlitTexture(model, place.blitId);
    if (!target) {
        LogPrintf(LOG_ERROR, "Composite::ITextureBlit(): ModelGetTexture() with blit id %u failed", place.blitId);
        return;
    }
    CpsBlitTinted(target, place, texture, flags, tint, mask);
    HandleClose(target);
}

void CCpsComponent::Blit (HModel model, unsigned profession, unsigned sex, unsigned component,
                          unsigned resolution) const {
    ASSERT(model);
    constexpr unsigned TEXTURE_A = 0, MASK_A = 1, TEXTURE_B = 2, MASK_B = 3;
    if (m_texture[TEXTURE_B]) {
        const CpsBlitPlace place = { profession, sex, CPS_BLIT_SKIN, component, resolution };
        if ((m_flags & CPS_COMPONENT_TINT_B) && m_tintB)
            CpsTextureBlit(model, place, m_texture[TEXTURE_B], CPS_BLT_BLEND, *m_tintB, m_texture[MASK_B]);
        else
            CpsBlitComponentTexture(model, place, m_texture[TEXTURE_B], CPS_BLT_BLEND);
    }
    if (m_texture[TEXTURE_A]) {
        const CpsBlitPlace place = { profession, sex, CPS_BLIT_SECOND, component, resolution };
        if ((m_flags & CPS_COMPONENT_TINT_A) && m_tintA)
            CpsTextureBlit(model, place, m_texture[TEXTURE_A], 0, *m_tintA, m_texture[MASK_A]);
        else
            CpsBlitComponentTexture(model, place, m_texture[TEXTURE_A], 0);
    }
}

void CpsPaintTabard (HGrTexture target, unsigned resolution, unsigned teamColorId, const void * tabard) {
    ASSERT(teamColorId || tabard);
    ASSERT(resolution < arrsize(s_scaleR));
    CpsTabard cape = {};
    if (tabard)
        memcpy(&cape, tabard, sizeof(cape));
    // The record comes from guild data of the server: its indexes are checked
    // here rather than trusted.
    if (cape.shape >= ConstGuildGetTabardPatternCount() || cape.pattern >= ConstGuildGetTabardDesignCount() ||
        cape.emblem >= ConstGuildGetEmblemCount() || cape.style > arrsize(s_styleTint)) {
        LogPrintf(LOG_ERROR, "Composite: invalid tabard (shape %u, pattern %u, emblem %u, style %u)", cape.shape,
                  cape.pattern, cape.emblem, cape.style);
        return;
    }
    const ConstGuildTabardPattern & files = ConstGuildGetTabardPatternFiles(cape.shape);
    HGrTexture                      cloth = CpsTabardLoad(files.fileIds[0], resolution);
    GrTextureBltAll(target, { 0, 0 }, cloth, 0);
    ColorTint tint;
    if (teamColorId)
        tint = ConstColorGetTeamTint(teamColorId);
    else
        ConstColorGuildPackedGetTint(cape.primary, &tint);
    CpsApplyTint(target, tint);
    if (tabard)
        CpsPaintCape(target, resolution, teamColorId, cape, cloth, files.fileIds[1]);
    HandleClose(cloth);
}
