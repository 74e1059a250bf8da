// The water surface's life: the technique it draws with, its per-frame
// transforms and constants, and the reflection it renders.

#include "engine/map/water/water.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

namespace {

constexpr unsigned WATER_RENDER_LAYER  = 7;
constexpr uint32_t WATER_FVF           = GR_FVF_POSITION | GR_FVF_NORMAL;
constexpr float    WATER_FRAMES_PER_S  = 32.0f / 3.0f;
// Colour as well as depth: where the mirrored world draws nothing the
// target would keep what it last held.
constexpr unsigned WATER_CLEAR         = 1 | 2;
constexpr float    WATER_NO_OFFSET[2]  = { 0, 0 };
constexpr float    WATER_UNIT_SCALE[2] = { 1, 1 };

MathVec2 s_waterBaseOffset;
MathVec2 s_waterPerturbOffset;
float    s_waterFramePosition;

void WaterDropModel (Water * water) {
    HandleCloseSafe(water->m_model);
    water->m_model     = nullptr;
    water->m_technique = WATER_TECHNIQUE_NONE;
}

void WaterReleaseAll (Water * water) {
    WaterDropModel(water);
    for (HGrMaterial & material : water->m_material) {
        HandleCloseSafe(material);
        material = nullptr;
    }
    WaterReleaseTextures(water, WATER_TECHNIQUE_NONE);
}

void WaterSetName (wchar_t ** stored, const wchar_t name[]) {
    MemFree(*stored);
    *stored = name ? StrDup(name) : nullptr;
}

void WaterBuildModel (Water * water) {
    TArray<WaterVertex> vertices{ 64 };
    TArray<uint16_t>    indexes{ 64 };
    WaterBuildDisc(water->discRadius, &vertices, &indexes);
    HGrGeoset   geoset   = GrGeosetCreate(vertices.Count(), WATER_FVF, vertices.Ptr(), indexes.Count(), indexes.Ptr(), 0);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    water->m_model       = GrModelCreate(1, &geometry, &water->m_material[0], nullptr, nullptr);
    HandleClose(geoset);
    GrModelSetLayer(water->m_model, WATER_RENDER_LAYER);
}

bool WaterTryTechnique (Water * water, unsigned technique) {
    HGrMaterial material = WaterBuildMaterial(water, technique, 0);
    if (!material || !GrDeviceValidateMaterial(nullptr, material)) {
        HandleCloseSafe(material);
        return false;
    }
    water->m_material[0] = material;
    if (technique == 1)
        for (unsigned k = 1; k < WATER_PATTERN_FRAMES; ++k)
            water->m_material[k] = WaterBuildMaterial(water, 1, k);
    return true;
}

void WaterBuildTechnique (Water * water, unsigned desired) {
    WaterBuildTextures(water);
    WaterApplyCaps((uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS), water->allowed);
    unsigned technique = WaterChooseTechnique(desired, water->allowed, [water] (unsigned t) {
        return WaterTryTechnique(water, t);
    });
    if (!technique)
        water->m_material[0] = WaterBuildMaterial(water, 0, 0);
    water->m_technique = technique;
    WaterReleaseTextures(water, technique);
    WaterBuildModel(water);
}

void WaterChoose (Water * water, const EnvWaterInput & input) {
    const unsigned desired = WaterDesiredTechnique(input);
    if ((desired != water->m_technique && water->allowed[desired]) || input.discRadius != water->discRadius) {
        WaterReleaseAll(water);
        water->discRadius = input.discRadius;
    }
    if (!water->m_model) {
        WaterBuildTechnique(water, desired);
        return;
    }
    if (WaterUsesReflection(water->m_technique) && WaterUpdateTarget(water)) {
        // The materials hold the old target: rebuild them over the new one.
        const unsigned technique = water->m_technique;
        WaterDropModel(water);
        for (HGrMaterial & material : water->m_material) {
            HandleCloseSafe(material);
            material = nullptr;
        }
        water->m_material[0] = WaterBuildMaterial(water, technique, 0);
        if (technique == 1)
            for (unsigned k = 1; k < WATER_PATTERN_FRAMES; ++k)
                water->m_material[k] = WaterBuildMaterial(water, 1, k);
        water->m_technique = technique;
        WaterBuildModel(water);
    }
}

void WaterColorFloats (uint32_t argb, float out[4]) {
    out[0] = (float) (argb >> 16 & 0xff) / 255.0f;
    out[1] = (float) (argb >> 8 & 0xff) / 255.0f;
    out[2] = (float) (argb & 0xff) / 255.0f;
    out[3] = (float) (argb >> 24) / 255.0f;
}

// Texture transform 3: the specular texture centred on the sun's mirror
// image in the surface, as the camera projects it.
void WaterSpecularTransform (const Water & water, const MathVec3 & target, const MathVec3 & sun, float spotSize) {
    MathVec3 p = { target.x - sun.x * water.discRadius, target.y - sun.y * water.discRadius,
                   target.z - sun.z * water.discRadius };
    p.z = water.surfaceHeight - (p.z - water.surfaceHeight);
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    float focal[2];
    GrTransformGetFocalScale(focal);
    const float k  = spotSize > 0 ? 1.0f / (2.0f * spotSize) : 1.0f;
    const float px = p.z != 0 ? p.x / p.z : 0, py = p.z != 0 ? p.y / p.z : 0;
    const MathRect focalRect = { px - focal[0] / k, py - focal[1] / k, px + focal[0] / k, py + focal[1] / k };
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMultiplyTextureProjection(GR_TRANSFORM_TEXTURE, focalRect, { 0, 0, 1, 1 }, WATER_NO_OFFSET,
                                         WATER_UNIT_SCALE, true);
    GrModelSetTextureTransform(water.m_model, 3);
}

void WaterFrameValues (Water * water, float seconds, const MathVec3 & target, const MathVec3 & sunDirection,
                  const uint8_t sunColor[3], const EnvWaterInput & in) {
    const Argb color2 = in.color2;
    GrModelSetSubmodelColor(water->m_model, 0, &color2);
    water->visible = WaterIsVisible(in.color1, in.color2);
    if (!water->visible)
        return;
    const unsigned t = water->m_technique;

    GrTransformPush(GR_TRANSFORM_TEXTURE);
    const float baseStep = seconds * 0.01f * in.floats[WATER_BASE_SPEED];
    s_waterBaseOffset    = { s_waterBaseOffset.x + in.wind.x * baseStep, s_waterBaseOffset.y + in.wind.y * baseStep };
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { s_waterBaseOffset.x, s_waterBaseOffset.y, 0 });
    GrTransformScale(GR_TRANSFORM_TEXTURE, in.floats[WATER_BASE_SCALE] * 0.00025f);
    GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
    GrModelSetTextureTransform(water->m_model, 0);
    if (t >= 1) {
        float focal[2];
        GrTransformGetFocalScale(focal);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformMultiplyTextureProjection(GR_TRANSFORM_TEXTURE, { -focal[0], -focal[1], focal[0], focal[1] },
                                             { 0, 0, 1, 1 }, WATER_NO_OFFSET, WATER_UNIT_SCALE, true);
        GrModelSetTextureTransform(water->m_model, 1);
    }
    // The surface's vertex programs read transform 3 in both techniques.
    if (t == 4)
        WaterSpecularTransform(*water, target, sunDirection, in.floats[WATER_SPECULAR_SIZE]);
    else if (t == 3) {
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(water->m_model, 3);
    }
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    if (t >= 2) {
        const float step     = seconds * 0.02f * in.floats[WATER_PERTURB_SPEED];
        s_waterPerturbOffset = { s_waterPerturbOffset.x - in.wind.x * step, s_waterPerturbOffset.y - in.wind.y * step };
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { s_waterPerturbOffset.x, s_waterPerturbOffset.y, 0 });
        GrTransformScale(GR_TRANSFORM_TEXTURE, in.floats[WATER_PATTERN_SCALE] * 0.0005f);
        GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(water->m_model, 2);
        GrTransformPush(GR_TRANSFORM_PERTURB);
        GrTransformLoadIdentity(GR_TRANSFORM_PERTURB);
        GrTransformScale(GR_TRANSFORM_PERTURB, in.floats[WATER_PERTURB_SCALE] * 0.04f);
        for (unsigned index : { 0u, 1u, 2u, 3u }) {
            if ((t == 2 && index == 2) || (t >= 3 && index < 2) || (t == 4 && index == 3))
                GrModelSetPerturbTransform(water->m_model, index);
        }
        GrTransformPop(GR_TRANSFORM_PERTURB, 1);
    }
    else if (t == 1) {
        GrTransformScale(GR_TRANSFORM_TEXTURE, in.floats[WATER_PATTERN_SCALE] * 0.001f);
        GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(water->m_model, 2);
    }
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);

    uint32_t absorption = in.color1;
    const uint32_t alpha = absorption >> 24;
    absorption           = (absorption & 0xffffff) | (alpha < 1 ? 1u : alpha > 254 ? 254u : alpha) << 24;
    if (WaterUsesAbsorption(t) && absorption != water->absorptionColor) {
        water->absorptionColor = absorption;
        HGrTexture texture     = GrTextureCreateSolidEx(absorption, 0x40);
        GrTextureBltAll(water->absorption, { 0, 0 }, texture, 0);
        HandleClose(texture);
    }
    if (t >= 3) {
        float value[4];
        WaterColorFloats(absorption, value);
        GrModelSetSubmodelConstant(water->m_model, 0, water->constAbsorption, value);
        WaterColorFloats(in.color2, value);
        GrModelSetSubmodelConstant(water->m_model, 0, water->constPattern, value);
        const float fresnel = in.floats[WATER_FRESNEL];
        const float strength[4] = { fresnel, fresnel, fresnel, fresnel };
        GrModelSetSubmodelConstant(water->m_model, 0, water->constFresnel, strength);
        if (t == 4) {
            const float s = in.floats[WATER_SPECULAR] / 255.0f;
            const float specular[4] = { sunColor[2] * s, sunColor[1] * s, sunColor[0] * s, 1 };
            GrModelSetSubmodelConstant(water->m_model, 0, water->constSpecular, specular);
        }
    }
    if (t == 1 && in.floats[WATER_PATTERN_SCALE] != 0) {
        s_waterFramePosition = std::fmod(s_waterFramePosition + seconds * WATER_FRAMES_PER_S, 32.0f);
        const unsigned frame = (unsigned) std::floor(s_waterFramePosition) % WATER_PATTERN_FRAMES;
        if (frame != water->frame) {
            water->frame = frame;
            if (!water->m_material[frame])
                ErrorAssert("m_material[layer]", __FILE__, __LINE__);
            GrModelSetSubmodelMaterial(water->m_model, 0, water->m_material[frame]);
        }
    }
}

void WaterRegisterConstants (Water * water) {
    if (water->constAbsorption)
        return;
    water->constAbsorption = GrMatConstRegisterSingle("waterAbsorption");
    water->constFresnel    = GrMatConstRegisterSingle("waterFresnel");
    water->constPattern    = GrMatConstRegisterSingle("waterPattern");
    water->constSpecular   = GrMatConstRegisterSingle("waterSpecularColor");
}

} // namespace

Water * WaterCreate () {
    return new Water;
}

Water * WaterLoad (unsigned bytes, const void * data, const wchar_t deps[]) {
    Water * water = WaterCreate();
    WaterLoadData(bytes, data, deps, &water->m_reflectQuality, &water->patternNames);
    return water;
}

void WaterDestroy (Water * water) {
    if (!water)
        return;
    WaterReleaseAll(water);
    for (unsigned i = 0; i < 2; ++i) {
        HandleCloseSafe(water->pixel[i]);
        HandleCloseSafe(water->vertex[i]);
    }
    MemFree(water->baseName);
    MemFree(water->perturbationName);
    delete water;
}

void WaterSetBaseTexture (Water * water, const wchar_t name[]) {
    WaterReleaseAll(water);
    WaterSetName(&water->baseName, name);
}

void WaterSetPerturbationTexture (Water * water, const wchar_t name[]) {
    WaterReleaseAll(water);
    WaterSetName(&water->perturbationName, name);
}

void WaterSetReflectQuality (Water * water, int32_t quality) {
    if (quality != 0 && quality != 1)
        ErrorAssert("No valid case for switch variable 'm_reflectQuality'", __FILE__, __LINE__);
    if (quality == water->m_reflectQuality)
        return;
    water->m_reflectQuality = quality;
    WaterReleaseAll(water);
}

void WaterUpdate (Water * water, float seconds, const MathVec3 & target, const MathVec3 & sunDirection,
                  const uint8_t sunColor[3], const EnvWaterInput & input, int32_t * reflective) {
    const float wave     = WaterAdvanceWave(water->phases, seconds);
    water->surfaceHeight = WaterSurfaceHeight(wave, input.floats[WATER_WAVE_AMPLITUDE], input.altitude);
    WaterRegisterConstants(water);
    WaterChoose(water, input);
    WaterFrameValues(water, seconds, target, sunDirection, sunColor, input);
    *reflective = WaterIsReflective(water->m_technique, input.color1, input.color2) ? 1 : 0;
}

void WaterDraw (const Water & water, const MathVec3 & eye, TArray<HGrModel> * models) {
    if (!water.visible || !water.m_model)
        return;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 0, water.surfaceHeight - eye.z });
    GrModelSetWorldTransform(water.m_model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    models->Add(water.m_model);
}

void WaterRenderReflection (Water * water, unsigned count, const HGrModel models[]) {
    if (!water->target)
        return;
    const float plane[1][4] = { { 0, 0, -1, water->surfaceHeight + 1 } };
    const uint32_t black    = 0;
    GrDeviceSetRenderTarget(nullptr, water->target, true);
    GrDeviceSetClipPlanes(nullptr, 1, plane);
    GrDeviceClear(nullptr, WATER_CLEAR, &black);
    GrDeviceRenderModels(nullptr, count, models, 0);
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    GrDeviceSetClipPlanes(nullptr, 0, nullptr);
}
