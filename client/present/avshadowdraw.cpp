// Real shadows: the model drawn from the sun in flat fog into a shared
// target, inside a clear border, then copied into the shadow's own texture.

#include "client/present/avshadowdraw.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/array.h"
#include "client/present/avshadow.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodelbound.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/map/env/envapi.h"

namespace {

constexpr float    SUN_ELEVATION_MIN = 0.6981317f;  // 40 degrees
constexpr float    SUN_ELEVATION_MAX = 1.4835298f;  // 85 degrees
constexpr float    EYE_DISTANCE      = 12500;
constexpr float    VIEW_DEPTH        = 25000;
constexpr float    GROWTH_MARGIN     = 10;
constexpr unsigned QUIET_FRAMES      = 500;
constexpr unsigned DRAW_FLAGS        = 6;  // keep the level of detail, no clouds
// The fog flattens the model's shading into one silhouette colour.
constexpr uint32_t FOG_COLOR = 0xFFFFFFFF;
constexpr float    FOG_START = 0.0009765625f;
constexpr float    FOG_END   = 1.0009766f;
// The silhouette keeps off the texture's edges, so the border stays clear
// wherever the overlay samples it.
constexpr MathRect INSET_VIEWPORT = { 0.01015625f, 0.01015625f, 0.9898437f, 0.9898437f };
constexpr MathRect FULL_VIEWPORT  = { 0, 0, 1, 1 };
constexpr unsigned TARGET_SIZE    = 256;
constexpr MathRect QUAD_RECT      = { -1, -1, 1, 1 };
constexpr float    QUAD_DEPTH     = 1.0f / 1024;
constexpr uint32_t QUAD_LAYER_FLAGS = 0x192;
constexpr uint32_t QUAD_MTL_FLAGS   = 0x3e0;

struct SunState {
    float cos        = 0;
    float sin        = 1;
    float cosOverSin = 0;
};

SunState         s_sun;
TArray<HGrModel> s_scratch;
HGrTexture       s_target;
HGrModel         s_quad;

// The copy's quad: the whole target over the whole texture, in a flat
// projection of the unit square.
void MakeQuad () {
    const unsigned op        = GR_TEXOP_LOAD;
    HGrMaterial    material  = GrMaterialCreate(1, &s_target, &op, &QUAD_LAYER_FLAGS, nullptr, nullptr, QUAD_MTL_FLAGS, 0);
    s_quad                   = GrBuildQuadModel(QUAD_RECT, QUAD_DEPTH, 1, material);
    HandleClose(material);
    for (unsigned transform : { GR_TRANSFORM_WORLD, GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, QUAD_RECT, 1);
    GrModelSetWorldTransform(s_quad, 0);
    GrModelSetFrustum(s_quad);
    for (unsigned transform : { GR_TRANSFORM_WORLD, GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW })
        GrTransformPop(transform, 1);
}

// Grows at once by the margin; shrinks to the largest seen after a quiet spell.
bool Resize (AvShadowExtent * e, float radius, float height) {
    if (radius > e->half || height > e->length) {
        if (radius > e->half)
            e->half = radius + GROWTH_MARGIN;
        if (height > e->length)
            e->length = height + GROWTH_MARGIN;
        e->frames      = 0;
        e->largestHalf = e->largestLength = 0;
        return true;
    }
    e->largestHalf   = std::max(e->largestHalf, radius);
    e->largestLength = std::max(e->largestLength, height);
    if (++e->frames < QUIET_FRAMES)
        return false;
    const bool changed = e->half != e->largestHalf || e->length != e->largestLength;
    e->half            = e->largestHalf;
    e->length          = e->largestLength;
    e->frames          = 0;
    e->largestHalf = e->largestLength = 0;
    return changed;
}

} // namespace

void AvShadowModelBound (HModel model, float * radius, float * height) {
    float top = 0, bottom = 0;
    ModelGetAxisExtent(model, 0, radius, &top, &bottom);
    const float scale = ModelGetScale(model);
    *radius *= scale;
    *height  = fabsf(bottom - top) * scale;
}

void AvShadowSunInit () {
    const float elevation = std::clamp(MapGetEnvLightParams(1).angle, SUN_ELEVATION_MIN, SUN_ELEVATION_MAX);
    s_sun.cos             = cosf(elevation);
    s_sun.sin             = sinf(elevation);
    s_sun.cosOverSin      = s_sun.cos / s_sun.sin;
}

bool AvShadowMeasure (HModel model, const MathVec3 & position, float seconds, AvShadowExtent * extent) {
    s_scratch.SetCount(0);
    ModelDraw(model, seconds, &s_scratch, DRAW_FLAGS);
    const float centre[2] = { position.x, position.y };
    float       radius = 0, zRange[2] = {};
    GrBoundFromModels(s_scratch.Count(), s_scratch.Ptr(), centre, &radius, zRange);
    float height = zRange[1] - zRange[0];
    // Models without group spheres are sized by their bound cylinder.
    if (!(height >= 0))
        AvShadowModelBound(model, &radius, &height);
    return Resize(extent, std::min(radius, AV_SHADOW_MAX_RADIUS), std::min(height, AV_SHADOW_MAX_HEIGHT));
}

void AvShadowTargetMake () {
    if (s_target)
        return;
    s_target = GrTextureCreateRenderTarget({ TARGET_SIZE, TARGET_SIZE }, true);
    GrDevicePreloadTextures(nullptr, 1, &s_target);
    MakeQuad();
}

void AvShadowTargetRelease () {
    HandleCloseSafe(s_quad);
    HandleCloseSafe(s_target);
    s_quad   = nullptr;
    s_target = nullptr;
}

bool AvShadowTargetExists () {
    return s_target != nullptr;
}

void AvShadowRender (const MathVec3 & position, const AvShadowExtent & extent, HGrTexture texture) {
    if (!texture || !s_target || !s_scratch.Count() || extent.half <= 0)
        return;
    // Seen from 12500 toward the sun, the rectangle's width along the sun
    // holds the model's height laid down.
    const float middle = position.z - extent.length / 2;
    const float w      = extent.half * s_sun.sin + extent.length / 2 * s_sun.cos;
    const float h      = extent.half;
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { -w, -h, w, h }, VIEW_DEPTH);
    const MathVec3 eye = { position.x - EYE_DISTANCE * s_sun.cos, position.y, middle - EYE_DISTANCE * s_sun.sin };
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, { position.x, position.y, middle }, { 0, 1, 0 });
    GrModelArraySetFrustum(s_scratch.Count(), s_scratch.Ptr());

    const uint32_t clear = 0;
    GrDeviceFogPush(nullptr);
    GrDeviceSetFog(nullptr, &FOG_COLOR, FOG_START, FOG_END);
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, s_target, true);
    // A clear covers only the viewport: the border is cleared with the rest.
    GrDeviceSetViewport(nullptr, FULL_VIEWPORT);
    GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clear);
    GrDeviceSetViewport(nullptr, INSET_VIEWPORT);
    GrDeviceRenderModels(nullptr, s_scratch.Count(), s_scratch.Ptr(), 0);
    GrDeviceFlush(nullptr);
    GrDeviceFogPop(nullptr);
    GrDeviceSetRenderTarget(nullptr, texture, true);
    GrDeviceSetViewport(nullptr, FULL_VIEWPORT);
    GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clear);
    GrDeviceRenderModels(nullptr, 1, &s_quad, 0);
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

MathRect AvShadowOverlayRect (const AvShadowExtent & extent) {
    return { -extent.half, -extent.half, extent.half + extent.length * s_sun.cosOverSin, extent.half };
}
