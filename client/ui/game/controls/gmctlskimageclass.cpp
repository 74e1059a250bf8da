// What every skill image shares: the icon texture cache (also held by the
// game frame), the frame atlas, the grey fallback texture, the empty-slot
// materials, one quad geoset per atlas cell, and the two material
// descriptions a skill's picture is made from.
//
// The descriptions are material blobs of the graphics core, written here
// field by field: the icon (texture coordinates set 0) under the atlas cell
// (set 1), each blended by its texture's alpha; the desaturated one lays
// the translucent grey fallback over the icon before the frame.

#include "client/ui/game/controls/gmctlskimagelocal.h"

#include "base/rtl/file.h"
#include "client/ui/game/controls/gmctltexturecache.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grkmat.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grvert.h"

#include <vector>

namespace {

constexpr uint32_t GM_SKCLASS_ATLAS_FILE      = 0x40D54;
constexpr uint32_t GM_SKCLASS_EMPTY_FILE      = 0x40D57;
constexpr uint32_t GM_SKCLASS_ATLAS_FLAGS     = 0x10;
constexpr uint32_t GM_SKCLASS_FALLBACK_COLOR  = 0xC0404040;
constexpr uint32_t GM_SKCLASS_MATERIAL_FLAGS  = 0x3E2;
constexpr unsigned GM_SKCLASS_RENDER_LAYER    = 6;
constexpr float    GM_SKCLASS_ATLAS_TEXELS    = 256;
constexpr float    GM_SKCLASS_CELL_TEXELS     = 56;
constexpr float    GM_SKCLASS_ICON_INSET      = 0.0625f;
// Device metric 19: the icons are kept as loaded when these bits read 0x8000.
constexpr unsigned GM_SKCLASS_METRIC_FORMATS  = 19;
constexpr int      GM_SKCLASS_KEEP_MASK       = 0x8200;
constexpr int      GM_SKCLASS_KEEP_VALUE      = 0x8000;
constexpr CtlTextureFormat GM_SKCLASS_ICON_FORMAT = { 15, 64, 64 };  // DXT1

struct GmSkclassCell {
    float x, y;
};

constexpr GmSkclassCell GM_SKCLASS_CELLS[GM_SKILL_IMAGE_CELLS] = {
    { 0, 56 },  { 56, 56 },  { 112, 56 }, { 168, 56 }, { 0, 112 },   { 56, 112 },
    { 112, 0 }, { 168, 0 },  { 0, 0 },    { 56, 0 },   { 112, 112 }, { 168, 112 },
};

CtlTextureCache * s_iconTextureCache;
uint32_t          s_iconTextureCacheReferenceCount;
HGrTexture        sm_framesTexture;
HGrTexture        sm_desaturationFallbackTexture;
HGrMaterial       sm_emptySkillMaterial;
HGrMaterial       sm_emptySkillDesaturatedMaterial;
HGrGeoset         sm_skillIconGeosets[GM_SKILL_IMAGE_CELLS];

// ---------------------------------------------------------------------------
// Material descriptions
// ---------------------------------------------------------------------------

// Stored layer codes: operation 6 blends by the texture's alpha; flag 0x2
// modulates by the model colour; 0x4 | 0x8 take colour and alpha from the
// texture; 0x40 | 0x80 clamp the coordinates.
constexpr int32_t GM_SKCLASS_OP_ALPHA_BLEND = 6;
constexpr int32_t GM_SKCLASS_FLAGS_ICON     = 0xCE;
constexpr int32_t GM_SKCLASS_FLAGS_OVER     = 0xCC;
constexpr uint8_t GM_SKCLASS_SORT_KIND      = 1;

struct GmSkclassLayer {
    int32_t texArray;  // texture coordinate set
    int32_t flags;
    int32_t texture;   // slot
};

class GmSkclassBlobWriter {
public:
    void Put32 (uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void PutTag (uint32_t tag) { Put32(tag); }
    void Set32 (size_t at, uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            m_bytes[at + i] = uint8_t(value >> (8 * i));
    }
    size_t Size () const { return m_bytes.size(); }
    std::vector<uint8_t> & Bytes () { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> GmSkclassWriteBlob (unsigned textureCount, const std::vector<GmSkclassLayer> & layers) {
    GmSkclassBlobWriter w;
    w.PutTag(KMAT_SIGNATURE);
    w.Put32(KMAT_VERSION);

    w.PutTag(KMAT_CHUNK_HEADER);
    w.Put32(KMAT_HEADER_BYTES);
    const uint32_t all = (1u << textureCount) - 1;
    // Two coordinate sets, no transforms; no flags, no cube textures.
    w.Put32(2u | uint32_t(textureCount) << 8 | uint32_t(GM_SKCLASS_SORT_KIND) << 24);
    w.Put32(0);
    for (uint32_t usage : { 0u, 0u, all, all })
        w.Put32(usage);

    const unsigned count = (unsigned) layers.size();
    w.PutTag(KMAT_CHUNK_LAYERS);
    w.Put32(KMAT_LAYERS_BYTES + KMAT_LAYER_ARRAYS * 4 * count);
    const size_t payload = w.Size();
    w.Put32(count);
    for (unsigned a = 0; a < KMAT_LAYER_ARRAYS; ++a)
        w.Put32(0);
    // Each array through the self-relative offset of its field.
    for (unsigned a = 0; a < KMAT_LAYER_ARRAYS; ++a) {
        const size_t field = payload + 4 + 4 * a;
        w.Set32(field, uint32_t(w.Size() - field));
        for (const GmSkclassLayer & layer : layers) {
            const int32_t words[KMAT_LAYER_ARRAYS] = { GM_SKCLASS_OP_ALPHA_BLEND, layer.texArray, -1, layer.flags,
                                                       layer.texture };
            w.Put32((uint32_t) words[a]);
        }
    }
    return std::move(w.Bytes());
}

const std::vector<uint8_t> & GmSkclassBlob (bool desaturated) {
    static const std::vector<uint8_t> normal = GmSkclassWriteBlob(2, {
        { 0, GM_SKCLASS_FLAGS_ICON, 0 },
        { 1, GM_SKCLASS_FLAGS_OVER, 1 },
    });
    static const std::vector<uint8_t> grey = GmSkclassWriteBlob(3, {
        { 0, GM_SKCLASS_FLAGS_ICON, 0 },
        { 0, GM_SKCLASS_FLAGS_OVER, 2 },
        { 1, GM_SKCLASS_FLAGS_OVER, 1 },
    });
    return desaturated ? grey : normal;
}

// ---------------------------------------------------------------------------
// Geosets
// ---------------------------------------------------------------------------

// The icon without its outer sixteenth, the atlas cell inset by half a
// texel; the model's y axis runs against the textures' v axis.
HGrGeoset GmSkclassBuildGeoset (unsigned cell) {
    struct Vertex {
        float x, y, z;
        float iconU, iconV;
        float frameU, frameV;
    };
    static_assert(sizeof(Vertex) == 28);
    const float half = 0.5f / GM_SKCLASS_ATLAS_TEXELS;
    const float uA   = GM_SKCLASS_CELLS[cell].x / GM_SKCLASS_ATLAS_TEXELS + half;
    const float vA   = GM_SKCLASS_CELLS[cell].y / GM_SKCLASS_ATLAS_TEXELS + half;
    const float uB   = (GM_SKCLASS_CELLS[cell].x + GM_SKCLASS_CELL_TEXELS) / GM_SKCLASS_ATLAS_TEXELS - half;
    const float vB   = (GM_SKCLASS_CELLS[cell].y + GM_SKCLASS_CELL_TEXELS) / GM_SKCLASS_ATLAS_TEXELS - half;
    const float lo   = GM_SKCLASS_ICON_INSET, hi = 1 - GM_SKCLASS_ICON_INSET;
    const Vertex vertices[4] = {
        { 0, 0, 0, lo, hi, uA, vB },
        { 1, 0, 0, hi, hi, uB, vB },
        { 0, 1, 0, lo, lo, uA, vA },
        { 1, 1, 0, hi, lo, uB, vA },
    };
    const uint16_t indices[6] = { 0, 2, 1, 1, 2, 3 };
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(2), vertices, 6, indices, 0);
}

bool GmSkclassKeepsIconsAsLoaded () {
    const int metric = GrDeviceGetMetric(FrameGetDevice(), GM_SKCLASS_METRIC_FORMATS);
    return (metric & GM_SKCLASS_KEEP_MASK) == GM_SKCLASS_KEEP_VALUE;
}

} // namespace

// ---------------------------------------------------------------------------
// Class-wide state
// ---------------------------------------------------------------------------

CtlTextureCache * GmSkillImageIconCache () {
    CTL_ASSERT_NAMED(s_iconTextureCache, "Controls::SkillImage::s_iconTextureCache");
    return s_iconTextureCache;
}

uint32_t GmSkillImageIconCacheReferences () {
    return s_iconTextureCacheReferenceCount;
}

const uint8_t * GmSkillImageMaterialBlob (bool desaturated, unsigned * bytes) {
    const std::vector<uint8_t> & blob = GmSkclassBlob(desaturated);
    *bytes = (unsigned) blob.size();
    return blob.data();
}

HGrMaterial GmSkillImageMaterialCreate (HGrTexture icon, bool desaturated) {
    const HGrTexture textures[3] = { icon, sm_framesTexture, sm_desaturationFallbackTexture };
    unsigned         bytes       = 0;
    const uint8_t *  blob        = GmSkillImageMaterialBlob(desaturated, &bytes);
    return GrMaterialCreateFromData(bytes, blob, desaturated ? 3 : 2, textures, 0, nullptr, GM_SKCLASS_MATERIAL_FLAGS);
}

HGrMaterial GmSkillImageEmptyMaterial (bool desaturated) {
    return (HGrMaterial) HandleDuplicate(desaturated ? sm_emptySkillDesaturatedMaterial : sm_emptySkillMaterial);
}

HGrModel GmSkillImageModelCreate (unsigned cell, HGrMaterial material) {
    ASSERT(cell < GM_SKILL_IMAGE_CELLS);
    const HGrGeometry geometry = GrGeometryHandle(sm_skillIconGeosets[cell]);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    GrModelSetLayer(model, GM_SKCLASS_RENDER_LAYER);
    return model;
}

void GmSkillImageClassInit () {
    SkillImageIconCacheAddRef();
    CTL_ASSERT_NAMED(!sm_desaturationFallbackTexture, "!sm_desaturationFallbackTexture");
    CTL_ASSERT_NAMED(!sm_framesTexture, "!sm_framesTexture");
    CTL_ASSERT_NAMED(!sm_emptySkillMaterial, "!sm_emptySkillMaterial");
    CTL_ASSERT_NAMED(!sm_emptySkillDesaturatedMaterial, "!sm_emptySkillDesaturatedMaterial");
    sm_desaturationFallbackTexture = GrTextureCreateSolid(GM_SKCLASS_FALLBACK_COLOR);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, GM_SKCLASS_ATLAS_FILE);
    sm_framesTexture = GrTextureLoad(path, GM_SKCLASS_ATLAS_FLAGS);
    if (!GmSkclassKeepsIconsAsLoaded())
        s_iconTextureCache->SetFormat(&GM_SKCLASS_ICON_FORMAT);

    HGrTexture empty = nullptr;
    s_iconTextureCache->AddRef(GM_SKCLASS_EMPTY_FILE, &empty);
    sm_emptySkillDesaturatedMaterial = GmSkillImageMaterialCreate(empty, true);
    sm_emptySkillMaterial            = GmSkillImageMaterialCreate(empty, false);
    HandleCloseSafe(empty);
    for (unsigned geosetIndex = GM_SKILL_IMAGE_CELLS; geosetIndex-- > 0;) {
        CTL_ASSERT_NAMED(!sm_skillIconGeosets[geosetIndex], "!sm_iconGeosets[geosetIndex]");
        sm_skillIconGeosets[geosetIndex] = GmSkclassBuildGeoset(geosetIndex);
    }
}

void GmSkillImageClassShutdown () {
    CTL_ASSERT_NAMED(sm_desaturationFallbackTexture, "sm_desaturationFallbackTexture");
    HandleClose(sm_desaturationFallbackTexture);
    s_iconTextureCache->Release(GM_SKCLASS_EMPTY_FILE);
    CTL_ASSERT_NAMED(sm_emptySkillDesaturatedMaterial, "sm_emptySkillDesaturatedMaterial");
    HandleClose(sm_emptySkillDesaturatedMaterial);
    CTL_ASSERT_NAMED(sm_emptySkillMaterial, "sm_emptySkillMaterial");
    HandleClose(sm_emptySkillMaterial);
    CTL_ASSERT_NAMED(sm_framesTexture, "sm_framesTexture");
    HandleClose(sm_framesTexture);
    for (unsigned geosetIndex = GM_SKILL_IMAGE_CELLS; geosetIndex-- > 0;) {
        CTL_ASSERT_NAMED(sm_skillIconGeosets[geosetIndex], "sm_iconGeosets[geosetIndex]");
        HandleClose(sm_skillIconGeosets[geosetIndex]);
        sm_skillIconGeosets[geosetIndex] = nullptr;
    }
    sm_desaturationFallbackTexture   = nullptr;
    sm_emptySkillDesaturatedMaterial = nullptr;
    sm_emptySkillMaterial            = nullptr;
    sm_framesTexture                 = nullptr;
    SkillImageIconCacheRelease();
}

// ---------------------------------------------------------------------------
// Class operations
// ---------------------------------------------------------------------------

void SkillImageIconCacheAddRef () {
    if (!s_iconTextureCacheReferenceCount) {
        CTL_ASSERT_NAMED(!s_iconTextureCache, "!Controls::SkillImage::s_iconTextureCache");
        s_iconTextureCache = new CtlTextureCache;
    }
    ++s_iconTextureCacheReferenceCount;
}

void SkillImageIconCacheRelease () {
    CTL_ASSERT_NAMED(s_iconTextureCacheReferenceCount, "Controls::SkillImage::s_iconTextureCacheReferenceCount");
    if (--s_iconTextureCacheReferenceCount)
        return;
    s_iconTextureCache->Clear();
    delete s_iconTextureCache;
    s_iconTextureCache = nullptr;
}

void SkillImagePreloadIcons (unsigned count, const uint32_t fileIds[]) {
    CtlTextureCache * cache = GmSkillImageIconCache();
    if (!count)
        return;
    CTL_ASSERT_NAMED(fileIds, "iconFileIdFirst");
    for (unsigned i = 0; i < count; ++i)
        cache->Preload(fileIds[i]);
}

void SkillImageIconCacheTrim (unsigned keep) {
    GmSkillImageIconCache()->Trim(keep);
}

HGrModel SkillImageDrawQuad (const MathRect & rect, HGrMaterial material, const MathVec2 & texOrigin,
                             const MathVec2 & texSize) {
    CTL_ASSERT_NAMED(material, "material");
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    const float  u = texOrigin.x, v = texOrigin.y, du = texSize.x, dv = texSize.y;
    const Vertex vertices[4] = {
        { rect.x0, rect.y0, 0, u, v + dv },
        { rect.x1, rect.y0, 0, u + du, v + dv },
        { rect.x0, rect.y1, 0, u, v },
        { rect.x1, rect.y1, 0, u + du, v },
    };
    const uint16_t    indices[6] = { 0, 2, 1, 1, 2, 3 };
    HGrGeoset         geoset     = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
    const HGrGeometry geometry   = GrGeometryHandle(geoset);
    HGrModel          model      = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    GrModelSetLayer(model, GM_SKCLASS_RENDER_LAYER);
    HandleClose(geoset);
    return model;
}
