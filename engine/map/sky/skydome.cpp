// The sky: a dome on the far plane with up to two blended sky layers, a
// second cloud dome, haze and a sun sprite.

#include "engine/map/sky/sky.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"
#include "engine/map/env/envdata.h"

namespace {

constexpr uint32_t SKY_FVF             = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);
constexpr unsigned SKY_RENDER_LAYER    = 4;
constexpr uint32_t SKY_CAPS_SHADERS    = 0x8000 | 0x800000;
constexpr uint32_t SKY_CAPS_PROGRAMS   = 0x200;
constexpr uint32_t SKY_DOME_FLAGS      = 0x1c0;
constexpr uint32_t SKY_SECOND_FLAGS    = 0x1c1;
constexpr unsigned SKY_DOME_SORT       = 3;
constexpr unsigned SKY_SUN_SORT        = 4;
constexpr float    SKY_SUN_SCALE       = 25000.0f;
constexpr float    SKY_TURN          = 6.2831855f;
constexpr unsigned SKY_LAYER_NAMES     = 3;
// Fixed-function layers of each selected environment: its base, then its
// clouds; low byte the operation, the rest layer flags.
constexpr uint32_t SKY_FIXED_LAYERS[4] = { 0x300, 0xb00, 0x312, 0xb12 };

const EnvSettings & SkySettings (const Environment & env, int32_t index) {
    return index < 0 || (unsigned) index >= env.envArray.Count() ? env.envGlobal.settings
                                                                 : env.envArray[index]->settings;
}

uint32_t SkyCaps () {
    return (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
}

HGrTexture SkyFindTexture (const Sky & sky, const wchar_t name[]) {
    for (const SkyTexture & entry : sky.textures) {
        if (!StrCmp(entry.name, name))
            return entry.texture;
    }
    return nullptr;
}

HGrModel SkyBuildDomeModel (float radius) {
    SkyGeometry dome;
    SkyBuildDome(radius, &dome);
    HGrGeoset   geoset   = GrGeosetCreate(dome.vertices.Count(), SKY_FVF, dome.vertices.Ptr(), dome.indexes.Count(),
                                          dome.indexes.Ptr(), 0);
    HGrMaterial material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(geoset);
    GrModelSetLayer(model, SKY_RENDER_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    return model;
}

void Create (Sky * sky) {
    if (sky->m_farDist == 0)
        ErrorAssert("m_farDist != 0", __FILE__, __LINE__);
    sky->radius               = sky->m_farDist;
    sky->created              = 1;
    sky->m_placeHolderTexture = GrTextureCreateSolid(0);
    sky->m_useShaders         = (SkyCaps() & SKY_CAPS_SHADERS) == SKY_CAPS_SHADERS;
    sky->domes[0]             = SkyBuildDomeModel(sky->radius);
    if (!sky->m_useShaders)
        return;
    sky->domes[1] = SkyBuildDomeModel(sky->radius);
    for (unsigned i = 0; i < SKY_PIXEL_PROGRAMS; ++i) {
        const MapBuiltinCode code = SkyPixelProgram(i);
        sky->pixel[i] = GrMaterialProgramCreate(0, code.bytes, code.tokens, code.constantCount, code.constants);
    }
    for (unsigned i = 0; i < SKY_VERTEX_PROGRAMS; ++i) {
        const MapBuiltinCode code = SkyVertexProgram(i);
        sky->vertex[i] = GrMaterialProgramCreate(1, code.bytes, code.tokens, code.constantCount, code.constants);
    }
    sky->blendConst[0]  = GrMatConstRegisterSingle("skyBlendWeights0");
    sky->blendConst[1]  = GrMatConstRegisterSingle("skyBlendWeights1");
    sky->scrollConst[0] = GrMatConstRegisterSingle("skyCloudScroll1");
    sky->scrollConst[1] = GrMatConstRegisterSingle("skyCloudScroll2");
    sky->hazeConst      = GrMatConstRegisterSingle("skyHazeScale");
}

// Without programs the first layer goes to the device as 16-bit colour; an
// image that cannot be read shows the placeholder.
HGrTexture FixedTexture (const Sky & sky, const wchar_t name[]) {
    ImgLevelChain bits    = nullptr;
    uint32_t *    palette = nullptr;
    int           format  = 0;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    if (!GrImageLoad(name, &bits, &palette, &format, &dims, &levels))
        return GrTextureClone(sky.m_placeHolderTexture);
    const unsigned all = GrImageCalcLevelCount(dims);
    ImgLevelChain  rgb = GrImageAlloc(GR_FORMAT_RGB_565, dims, all, nullptr);
    GrImageBuildMips(bits, palette, format, dims, levels, all, 0.0f);
    GrImageBlt(rgb, nullptr, GR_FORMAT_RGB_565, bits, palette, format, dims, 0, 0);
    HGrTexture texture = GrTextureCreate(rgb, GR_FORMAT_RGB_565, dims, all, 0);
    GrImageFree(rgb);
    GrImageFree(bits);
    return texture;
}

void SkyAddOne (Sky * sky, const wchar_t name[]) {
    if (!name || !name[0] || SkyFindTexture(*sky, name))
        return;
    HGrTexture texture = sky->m_useShaders ? GrTextureLoad(name, 0) : FixedTexture(*sky, name);
    sky->textures.Add({ StrDup(name), texture });
}

void FillTextureSet (Sky * sky, const Environment & env) {
    SkyAddOne(sky, env.envGlobal.settings.skyLayerTexture[0]);
    for (const EnvEntry * entry : env.envArray) {
        if (entry->settings.overrideMask & ENV_OVERRIDE_SKY)
            SkyAddOne(sky, entry->settings.skyLayerTexture[0]);
    }
}

void BuildSun (Sky * sky, const EnvSettings & s, const MathVec3 & sunDirection) {
    HandleCloseSafe(sky->sun);
    sky->sun        = nullptr;
    sky->sunSize    = s.skySunSize;
    sky->sunTexture = s.skySunTexture;
    sky->lightAngle = s.lightAngle;
    if (!s.skySunTexture || s.skySunSize == 0)
        return;
    const float    extent = s.skySunSize * SKY_SUN_SCALE;
    const MathVec3 centre = { -sunDirection.x * sky->radius, -sunDirection.y * sky->radius,
                              -sunDirection.z * sky->radius };
    // Two axes across the direction to the sun.
    MathVec3 side = { -sunDirection.y, sunDirection.x, 0 };
    if (side.x == 0 && side.y == 0)
        side = { 1, 0, 0 };
    MathNormalize3(&side);
    MathVec3 up = { sunDirection.y * side.z - sunDirection.z * side.y, sunDirection.z * side.x - sunDirection.x * side.z,
                    sunDirection.x * side.y - sunDirection.y * side.x };
    MathNormalize3(&up);
    SkyVertex quad[4];
    const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
    for (unsigned i = 0; i < 4; ++i) {
        const float a = corners[i][0] * extent, b = corners[i][1] * extent;
        quad[i] = { centre.x + side.x * a + up.x * b, centre.y + side.y * a + up.y * b, centre.z + side.z * a + up.z * b,
                    0xFFFFFFFF, (corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2 };
    }
    const uint16_t indexes[6] = { 0, 1, 2, 2, 1, 3 };
    HGrGeoset      geoset     = GrGeosetCreate(4, SKY_FVF, quad, 6, indexes, 0);
    HGrTexture     texture    = GrTextureLoad(s.skySunTexture, 0);
    const unsigned op         = 7;
    const uint32_t flags      = 0x180;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, SKY_DOME_FLAGS,
                                                 SKY_SUN_SORT);
    HGrGeometry    geometry   = GrGeometryHandle(geoset);
    sky->sun                  = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(texture);
    HandleClose(geoset);
    GrModelSetLayer(sky->sun, SKY_RENDER_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(sky->sun, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

HGrMaterial SkyProgramMaterial (const Sky & sky, unsigned pixel, unsigned vertex, unsigned count,
                             const HGrTexture textures[], uint32_t flags) {
    const unsigned blend = 0;
    return GrMaterialCreateFromProgram(1, &sky.pixel[pixel], &sky.vertex[vertex], &count, textures, nullptr,
                                       nullptr, nullptr, &blend, flags, GR_SORT_DEFAULT);
}

HGrMaterial DomeMaterial (const Sky & sky, unsigned layers, const HGrTexture base[], const HGrTexture clouds[]) {
    HGrTexture textures[4];
    for (unsigned i = 0; i < layers; ++i) {
        textures[2 * i]     = base[i];
        textures[2 * i + 1] = clouds[i];
    }
    const uint32_t caps = SkyCaps();
    if (sky.m_useShaders && (caps & SKY_CAPS_PROGRAMS)) {
        HGrMaterial material = SkyProgramMaterial(sky, layers == 1 ? SKY_PS_DOME_ONE : SKY_PS_DOME_TWO, SKY_VS_DOME,
                                               2 * layers, textures, SKY_DOME_FLAGS);
        if (GrDeviceValidateMaterial(nullptr, material))
            return material;
        HandleCloseSafe(material);
    }
    else if (sky.m_useShaders) {
        const MapBuiltinBlob blob = SkyBlob(layers == 1 ? SKY_PS_DOME_ONE : SKY_PS_DOME_TWO);
        return GrMaterialCreateFromData(blob.bytes, blob.data, blob.textureCount, textures, 0, nullptr,
                                        SKY_DOME_FLAGS);
    }
    unsigned ops[4];
    uint32_t flags[4];
    for (unsigned i = 0; i < 2 * layers; ++i) {
        ops[i]   = SKY_FIXED_LAYERS[i] & 0xff;
        flags[i] = SKY_FIXED_LAYERS[i] & ~0xffu;
    }
    return GrMaterialCreate(2 * layers, textures, ops, flags, nullptr, nullptr, SKY_DOME_FLAGS, SKY_DOME_SORT);
}

HGrMaterial SecondMaterial (const Sky & sky, unsigned layers, const HGrTexture textures[]) {
    if (SkyCaps() & SKY_CAPS_PROGRAMS)
        return SkyProgramMaterial(sky, layers == 1 ? SKY_PS_SECOND_ONE : SKY_PS_SECOND_TWO, SKY_VS_SECOND, layers,
                               textures, SKY_SECOND_FLAGS);
    const MapBuiltinBlob blob = SkyBlob(layers == 1 ? SKY_PS_SECOND_ONE : SKY_PS_SECOND_TWO);
    return GrMaterialCreateFromData(blob.bytes, blob.data, blob.textureCount, textures, 0, nullptr,
                                    SKY_SECOND_FLAGS);
}

void RebuildMaterials (Sky * sky, const Environment & env) {
    const TArray<EnvSelection> & list = env.skySelection.items;
    if (!list.Count())
        ErrorAssert("m_selectArray.Count()", __FILE__, __LINE__);
    if (list.Count() > SKY_MAX_LAYERS)
        ErrorAssert("m_selectArray.Count() <= MAX_LAYERS", __FILE__, __LINE__);
    const unsigned layers = list.Count();
    HGrTexture     slots[SKY_LAYER_NAMES][SKY_MAX_LAYERS] = {};
    sky->secondShown = 0;
    for (unsigned i = 0; i < layers; ++i) {
        const EnvSettings & s = SkySettings(env, list[i].index);
        for (unsigned j = 0; j < SKY_LAYER_NAMES; ++j) {
            const wchar_t * name  = s.skyLayerTexture[j];
            HGrTexture      found = name && !j ? SkyFindTexture(*sky, name) : nullptr;
            slots[j][i] = !name ? GrTextureClone(sky->m_placeHolderTexture)
                        : found ? GrTextureClone(found)
                                : GrTextureLoad(name, 0);
        }
        if (s.skyLayerTexture[2])
            sky->secondShown = 1;
    }
    HGrMaterial dome = DomeMaterial(*sky, layers, slots[0], slots[1]);
    GrModelSetMaterial(sky->domes[0], dome);
    HandleClose(dome);
    if (sky->domes[1]) {
        HGrMaterial second = SecondMaterial(*sky, layers, slots[2]);
        GrModelSetMaterial(sky->domes[1], second);
        HandleClose(second);
    }
    for (auto & slot : slots)
        for (HGrTexture texture : slot)
            HandleCloseSafe(texture);
}

void SkySetConstant (HGrModel model, unsigned id, const float value[4]) {
    GrModelSetSubmodelConstant(model, 0, id, value);
}

void SkyEnsureCreated (Sky * sky, const Environment & env) {
    if (sky->created)
        return;
    Create(sky);
    FillTextureSet(sky, env);
}

} // namespace

void SkyAddTexture (Sky * sky, const Environment & env, const wchar_t name[]) {
    SkyEnsureCreated(sky, env);
    SkyAddOne(sky, name);
}

void SkyUpdate (Sky * sky, Environment * env, float seconds, const EnvSettings & result) {
    SkyEnsureCreated(sky, *env);
    if (result.skySunSize != sky->sunSize || result.skySunTexture != sky->sunTexture ||
        result.lightAngle != sky->lightAngle)
        BuildSun(sky, result, env->light.sunDirection);

    EnvSelectionList & list = env->skySelection;
    if (list.changed) {
        sky->signature = SKY_SIGNATURE_REBUILD;
        list.changed   = false;
    }
    const int32_t signature = SkySelectionSettle(&list.items);
    if (signature != sky->signature) {
        RebuildMaterials(sky, *env);
        sky->signature = signature;
    }
    if (list.items.Count() == SKY_MAX_LAYERS) {
        if (!sky->m_useShaders) {
            const uint32_t byte  = 255 - (uint32_t) std::floor(list.items[0].weight * 255.0f);
            const Argb     color = byte << 24 | byte << 16 | byte << 8 | byte;
            GrModelSetColor(sky->domes[0], &color);
        }
        else {
            for (unsigned i = 0; i < SKY_MAX_LAYERS; ++i) {
                const float weights[4] = { 0, 0, 0, list.items[i].weight };
                SkySetConstant(sky->domes[0], sky->blendConst[i], weights);
            }
        }
    }
    sky->scroll[0] += result.skyScrollSpeed1 * seconds / 32.0f;
    sky->scroll[1] += result.skyScrollSpeed2 * seconds / 32.0f;
}

void SkyDraw (Sky * sky, const EnvSettings & current, TArray<HGrModel> * models) {
    if (!sky->created)
        return;
    const float g = std::fmod(sky->scroll[0] / SKY_TURN, 1.0f);
    if (sky->m_useShaders) {
        float haze[4];
        SkyHazeScale(current.skyHazeDensity, current.skyHazeBase, haze);
        const float scroll1[4] = { g, 0, 0, 0 };
        const float scroll2[4] = { std::fmod(sky->scroll[1] / SKY_TURN, 1.0f), 0, 0, 0 };
        for (HGrModel dome : sky->domes) {
            SkySetConstant(dome, sky->hazeConst, haze);
            SkySetConstant(dome, sky->scrollConst[0], scroll1);
            SkySetConstant(dome, sky->scrollConst[1], scroll2);
        }
    }
    else {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { g, 0, 0 });
        GrModelSetTextureTransform(sky->domes[0], 0);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    models->Add(sky->domes[0]);
    if (sky->domes[1] && sky->secondShown) {
        const float scale = 0.5f + 0.5f * std::fmin(current.skyDomeScale2, 0.95f);
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScale(GR_TRANSFORM_WORLD, scale);
        GrModelSetWorldTransform(sky->domes[1], 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        models->Add(sky->domes[1]);
    }
    if (sky->sun)
        models->Add(sky->sun);
}

void SkyDestroy (Sky * sky) {
    for (HGrModel & dome : sky->domes)
        HandleCloseSafe(dome);
    for (HGrMaterialProgram & program : sky->pixel)
        HandleCloseSafe(program);
    for (HGrMaterialProgram & program : sky->vertex)
        HandleCloseSafe(program);
    HandleCloseSafe(sky->sun);
    HandleCloseSafe(sky->m_placeHolderTexture);
    for (SkyTexture & entry : sky->textures) {
        HandleClose(entry.texture);
        MemFree(entry.name);
    }
    sky->textures.SetCount(0);
    sky->created = 0;
}
