// The cloud layers: textured discs at the layers' heights, scrolled with the
// wind and hidden by a per-height alpha mask where the terrain rises into
// them.

#include "engine/map/sky/sky.h"

#include <cmath>
#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"
#include "engine/map/env/envdata.h"
#include "engine/terrain/terrain.h"

namespace {

constexpr uint32_t CLOUD_FVF          = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);
constexpr unsigned CLOUD_RENDER_LAYER = 4;
constexpr float    CLOUD_SCROLL_SPAN  = 56144.0f;  // the disc's diameter, one texture repeat
constexpr unsigned CLOUD_BLEND        = 7;        // source alpha over the frame
constexpr unsigned CLOUD_MASK_MIN     = 4;        // a texture's smallest side

const EnvSettings & CloudSettings (const Environment & env, int32_t index) {
    return index < 0 || (unsigned) index >= env.envArray.Count() ? env.envGlobal.settings
                                                                 : env.envArray[index]->settings;
}

// Rounded up to a power of two, then halved.
unsigned MaskSide (unsigned vertices) {
    unsigned side = 1;
    while (side < vertices)
        side <<= 1;
    side >>= 1;
    return side < CLOUD_MASK_MIN ? CLOUD_MASK_MIN : side;
}

HGrTexture CloudBuildMask (TerrainRecord * terrain, float height, float fadeDepth) {
    Coord2u          dims;
    TArray<uint32_t> texels;
    CloudMaskTexels(terrain, height, fadeDepth, &dims, &texels);
    const unsigned levels = GrImageCalcLevelCount(dims);
    ImgLevelChain  argb   = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, levels, nullptr);
    memcpy(ImgLevels(argb)[0], texels.Ptr(), texels.Count() * sizeof(uint32_t));
    GrImageBuildMips(argb, nullptr, GR_FORMAT_ARGB_8888, dims, 1, levels, 0.0f);
    ImgLevelChain dxt = GrImageAlloc(GR_FORMAT_DXT5, dims, levels, nullptr);
    GrImageBlt(dxt, nullptr, GR_FORMAT_DXT5, argb, nullptr, GR_FORMAT_ARGB_8888, dims, 0, 0);
    HGrTexture texture = GrTextureCreate(dxt, GR_FORMAT_DXT5, dims, levels, 0);
    GrImageFree(dxt);
    GrImageFree(argb);
    return texture;
}

HGrGeoset CloudDiscGeoset () {
    SkyGeometry disc;
    CloudBuildDisc(&disc);
    return GrGeosetCreate(disc.vertices.Count(), CLOUD_FVF, disc.vertices.Ptr(), disc.indexes.Count(),
                          disc.indexes.Ptr(), 0);
}

// The cloud texture modulated by the vertex colour, its alpha by the mask
// on the second stage when there is one.
HGrMaterial CloudMaterial (HGrTexture cloud, HGrTexture mask) {
    const unsigned blend = CLOUD_BLEND;
    if (mask) {
        const unsigned   stages       = 3;
        const uint32_t   arguments[3] = { 0x23, 0x3, 0x8 };
        const HGrTexture textures[3]  = { cloud, mask, nullptr };
        const unsigned   ops[3]       = { 0xd, 0xd, 0x10 };
        const uint32_t   flags[3]     = { 0xe00, 0x980, 0 };
        const int        xforms[3]    = { 0, 1, -1 };
        return GrMaterialCreatePasses(1, &blend, &stages, stages, arguments, textures, ops, ops, flags, nullptr,
                                      xforms, 0, GR_SORT_DEFAULT);
    }
    const unsigned   stages       = 2;
    const uint32_t   arguments[2] = { 0x23, 0x8 };
    const HGrTexture textures[2]  = { cloud, nullptr };
    const unsigned   ops[2]       = { 0xd, 0x10 };
    const uint32_t   flags[2]     = { 0xe00, 0 };
    const int        xforms[2]    = { 0, -1 };
    return GrMaterialCreatePasses(1, &blend, &stages, stages, arguments, textures, ops, ops, flags, nullptr, xforms,
                                  0, GR_SORT_DEFAULT);
}

HGrMaterial CloudValidated (HGrMaterial material) {
    if (material && GrDeviceValidateMaterial(nullptr, material))
        return material;
    HandleCloseSafe(material);
    return nullptr;
}

void CloudRebuild (CloudLayers * clouds, const Environment & env) {
    if (!clouds->disc)
        clouds->disc = CloudDiscGeoset();
    HGrModel old[SKY_MAX_LAYERS];
    for (unsigned k = 0; k < SKY_MAX_LAYERS; ++k) {
        old[k]                = clouds->models[k];
        clouds->models[k]     = nullptr;
        clouds->maskFlags[k]  = 0;
    }
    const TArray<EnvSelection> & list = env.cloudSelection.items;
    for (unsigned k = 0; k < list.Count() && k < SKY_MAX_LAYERS; ++k) {
        const EnvSettings & s = CloudSettings(env, list[k].index);
        if (!s.cloudTexture)
            continue;
        HGrTexture  texture  = GrTextureLoad(s.cloudTexture, 0);
        HGrMaterial material = nullptr;
        for (unsigned i = 0; i < CLOUD_MAX_ALPHA && !material; ++i) {
            if (clouds->alpha[i] && clouds->heights[i] == s.cloudHeight) {
                material = CloudValidated(CloudMaterial(texture, clouds->alpha[i]));
                clouds->maskFlags[k] = material ? 1 : 0;
            }
        }
        if (!material)
            material = CloudValidated(CloudMaterial(texture, nullptr));
        HandleClose(texture);
        if (!material)
            continue;
        const HGrGeometry geometry = GrGeometryHandle(clouds->disc);
        clouds->models[k]          = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        GrModelSetLayer(clouds->models[k], CLOUD_RENDER_LAYER);
        HandleClose(material);
    }
    for (HGrModel model : old)
        HandleCloseSafe(model);
}

} // namespace

// Texel rows run from the map's north edge, as the terrain's vertex rows and
// the draw's transform do.
void CloudMaskTexels (TerrainRecord * terrain, float height, float fadeDepth, Coord2u * dims,
                      TArray<uint32_t> * texels) {
    MapGridRect vertices;
    TrnGetVertexRect(&vertices, terrain);
    const unsigned columns = vertices.x1 - vertices.x0;
    const unsigned rows    = vertices.y1 - vertices.y0;
    *dims                  = { MaskSide(columns), MaskSide(rows) };
    texels->SetCount(dims->x * dims->y);
    TArray<float> row;
    row.SetCount(columns);
    for (unsigned j = 0; j < dims->y; ++j) {
        const uint32_t y = vertices.y0 + j * rows / dims->y;
        unsigned       i = 0;
        for (auto it = TrnHeightIterInit(terrain, { vertices.x0, y, vertices.x1, y + 1 }); !it.Done(); it.Next())
            row[i++] = *it;
        for (i = 0; i < dims->x; ++i) {
            const float alpha = CloudMaskAlpha(-row[i * columns / dims->x], height, fadeDepth);
            (*texels)[j * dims->x + i] = (uint32_t) std::lround(alpha * 255.0f) << 24 | 0xFFFFFF;
        }
    }
}

void CloudLayersSetup (CloudLayers * clouds, const Environment & env, TerrainRecord * terrain,
                       const MathRect & mapRect) {
    clouds->mapRect = mapRect;
    bool used[CLOUD_MAX_ALPHA] = {};
    for (unsigned i = 0; i < CLOUD_MAX_ALPHA; ++i) {
        HandleCloseSafe(clouds->alpha[i]);
        clouds->alpha[i]   = nullptr;
        clouds->heights[i] = 0;
    }
    if (!terrain)
        return;
    for (int32_t index = -1; index < (int32_t) env.envArray.Count(); ++index) {
        const EnvSettings & s = CloudSettings(env, index);
        if (!(s.overrideMask & ENV_OVERRIDE_CLOUD) || !s.cloudTexture || s.cloudFadeDepth == 0)
            continue;
        bool      exists = false;
        const int slot   = CloudAlphaSlot(clouds->heights, used, s.cloudHeight, &exists);
        if (slot < 0)
            continue;
        used[slot]          = true;
        clouds->alpha[slot] = CloudBuildMask(terrain, s.cloudHeight, s.cloudFadeDepth);
    }
}

void CloudLayersAdvance (CloudLayers * clouds, Environment * env, float seconds, const MathVec3 & wind) {
    EnvSelectionList & list = env->cloudSelection;
    if (list.changed) {
        clouds->signature = SKY_SIGNATURE_REBUILD;
        list.changed      = false;
    }
    const int32_t signature = SkySelectionSettle(&list.items);
    if (signature != clouds->signature) {
        clouds->signature = signature;
        CloudRebuild(clouds, *env);
    }
    float speed = 0;
    for (const EnvSelection & item : list.items)
        speed += item.weight * CloudSettings(*env, item.index).cloudScrollSpeed;
    clouds->scrollU += wind.x * seconds * speed * 0.01f;
    clouds->scrollV += wind.y * seconds * speed * 0.01f;
}

void CloudLayersDraw (const CloudLayers & clouds, const Environment & env, const MathVec3 & eye,
                      TArray<HGrModel> * models) {
    const TArray<EnvSelection> & list = env.cloudSelection.items;
    const MathRect &             r    = clouds.mapRect;
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformPush(GR_TRANSFORM_WORLD);
    for (unsigned k = 0; k < list.Count() && k < SKY_MAX_LAYERS; ++k) {
        const EnvSettings & s     = CloudSettings(env, list[k].index);
        HGrModel            model = clouds.models[k];
        if (!s.cloudTexture || !model)
            continue;
        const unsigned alpha = CloudLayerAlpha(-eye.z, s.cloudHeight, s.cloudOpacity, list[k].weight);
        if (!alpha)
            break;
        const float scale = s.cloudTextureScale;
        const float u = clouds.scrollU + eye.x / CLOUD_SCROLL_SPAN, v = clouds.scrollV + eye.y / CLOUD_SCROLL_SPAN;
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { scale, scale, 0 }, { scale * u, scale * v, 0 });
        GrModelSetTextureTransform(model, 0);
        if (clouds.maskFlags[k]) {
            const float w = r.x1 - r.x0, h = r.y1 - r.y0;
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { CLOUD_SCROLL_SPAN / w, -CLOUD_SCROLL_SPAN / h, 0 },
                                      { (eye.x - r.x0) / w, 1 - (eye.y - r.y0) / h, 0 });
            GrModelSetTextureTransform(model, 1);
        }
        const Argb color = alpha << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(model, 0, &color);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 0, -s.cloudHeight });
        GrModelSetWorldTransform(model, 0);
        models->Add(model);
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void CloudLayersDestroy (CloudLayers * clouds) {
    for (HGrTexture & texture : clouds->alpha) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
    for (HGrModel & model : clouds->models) {
        HandleCloseSafe(model);
        model = nullptr;
    }
    HandleCloseSafe(clouds->disc);
    clouds->disc = nullptr;
}
