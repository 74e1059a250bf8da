// The doll's camera: the part table and its lookup, the focus and zoom, the
// springs, the lights and the drawing. All in single precision.

#include "client/ui/game/gmdolllocal.h"

#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/model/model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float GM_DOLL_PI       = std::numbers::pi_v<float>;
constexpr float GM_DOLL_COMPUTED = INFINITY;

struct GmDollPart {
    uint32_t attachKey;
    float    zOffset;
    float    fov;  // GM_DOLL_COMPUTED: from the head's size
    float    eyeHeight;
    bool     turn;
};

const GmDollPart s_dollParts[GM_DOLL_PARTS] = {
    { 36543, 8.7f, 0.22f, 0, false },
    { 36543, -13.5f, 0.51f, 0, true },
    { 39456, -9.5f, 0.53f, 0, false },
    { 39456, 0.1f, GM_DOLL_COMPUTED, 0, false },
    { 39456, 0, 0.09f, 0, false },
    { 39456, 0.1f, 0.18f, -27.7f, false },
    { 2393036, 34, 0.907571f, 0, false },
    { 1595533979, 3.7f, 0.42f, 0, false },
    { 154318968, 3.7f, 0.42f, 0, false },
    { 36543, 0, 0.33f, 0, false },
    { 36543, -20, 0.5f, 0, false },
    { 39456, 0, 0.22f, 0, false },
    { 154313745, 12, 0.4f, 0, false },
    { 154318968, 0, 0.25f, 0, false },
};

struct GmDollLight {
    uint32_t color;
    float    intensity;
    uint32_t secondColor;
    float    secondIntensity;
    float    turn;
    float    tilt;
};

const GmDollLight s_dollLights[GM_DOLL_LIGHTS] = {
    { 0xffd1a486, 0.347f, 0xff626270, 1.0f, 0.253866f, 0.507732f },
    { 0xff7dcdff, 0.323232f, 0, 0, 0, 0 },
};

constexpr float    GM_DOLL_DISTANCE     = 110;
constexpr float    GM_DOLL_OVERVIEW_COS = 0.99254614f;
constexpr float    GM_DOLL_OVERVIEW_UP  = 13.405627f;
constexpr float    GM_DOLL_FAR          = 250;
constexpr float    GM_DOLL_HEAD_SPREAD  = 0.7f;
constexpr float    GM_DOLL_LIGHT_BOOST  = 1.5f;
const MathVec3     GM_DOLL_UP           = { 0, 0, -1 };

struct GmDollLookup {
    MathVec3 point;
    float    fov;
    bool     turn;
    float    yaw;
    float    targetYaw;
};

MathVec3 GmDollLerp (const MathVec3 & a, const MathVec3 & b, float t) {
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
}

// Rodrigues' rotation of v about the unit axis k.
MathVec3 GmDollRotate (const MathVec3 & v, const MathVec3 & k, float angle) {
    const float    c = std::cos(angle), s = std::sin(angle);
    const float    d = k.x * v.x + k.y * v.y + k.z * v.z;
    const MathVec3 x = { k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x };
    return { v.x * c + x.x * s + k.x * d * (1 - c), v.y * c + x.y * s + k.y * d * (1 - c),
             v.z * c + x.z * s + k.z * d * (1 - c) };
}

void GmDollRgb (uint32_t argb, uint8_t rgb[3]) {
    rgb[0] = (uint8_t) (argb >> 16);
    rgb[1] = (uint8_t) (argb >> 8);
    rgb[2] = (uint8_t) argb;
}

bool GmDollLookupPart (GmDoll * doll, unsigned part, GmDollLookup * out) {
    if (part >= GM_DOLL_PARTS || !doll->model || !ModelIsLoaded(doll->model))
        return false;
    if (!ModelIsPosed(doll->model)) {
        ModelDraw(doll->model, 0, &doll->drawList, 0);
        doll->drawList.ShrinkCount(0);
    }
    const GmDollPart & row = s_dollParts[part];
    *out                   = { {}, row.fov, row.turn, 0, 0 };
    MathVec3 target        = {};
    float    radius        = 0;
    const bool hasTarget   = ModelGetTargetPoint(doll->model, 2, &target, &radius) == 1;
    if (hasTarget && !row.turn)
        out->point = target;
    TArray<MathVec3> positions, directions;
    MathVec3         first = {}, dir = { 0, 1, 0 };
    if (!hasTarget || row.turn) {
        ModelGetAttachPoints(doll->model, row.attachKey, &positions, &directions);
        if (positions.Count())
            first = positions[0];
        if (directions.Count())
            dir = directions[0];
        if (!hasTarget)
            out->point = { first.x, first.y, first.z - row.zOffset };
        if (row.turn) {
            out->yaw         = std::fmod(doll->yaw.value, 2 * GM_DOLL_PI);
            const float g    = std::atan2(-dir.y, -dir.x);
            out->targetYaw   = g;
            if (std::fabs(g - out->yaw) >= GM_DOLL_PI) {
                const float lower = g - 2 * GM_DOLL_PI, upper = g + 2 * GM_DOLL_PI;
                out->targetYaw    = std::fabs(lower - out->yaw) < std::fabs(upper - out->yaw) ? lower : upper;
            }
        }
    }
    if (row.fov == GM_DOLL_COMPUTED) {
        float size = 0;
        if (hasTarget) {
            size = ModelGetScale(doll->model) * radius;
        }
        else {
            float axisRadius = 0, top = 0, bottom = 0;
            ModelGetAxisExtent(doll->model, 1, &axisRadius, &top, &bottom);
            size = std::fabs(-ModelGetScale(doll->model) * top - first.z) * GM_DOLL_HEAD_SPREAD;
        }
        out->fov = std::max(2 * std::atan2(size, GM_DOLL_DISTANCE), GM_DOLL_NARROW_FOV);
    }
    doll->eyeHeight = row.eyeHeight;
    return true;
}

void GmDollPlaceCamera (GmDoll * doll, const MathVec3 & point, float fov) {
    const MathVec3 base = { 0, 0, doll->styles & GM_DOLL_STYLE_SCALED ? -34.0f : -40.12f };
    const float    t    = doll->blend.value;
    doll->fov.value = doll->fov.target = GM_DOLL_WIDE_FOV + (fov - GM_DOLL_WIDE_FOV) * t;
    doll->target.value = doll->target.target = GmDollLerp(base, point, t);
}

void GmDollSetLights (GmDoll * doll) {
    const float    k    = ModelGetShaderQuality() ? 0.5f : 1.0f;
    const float    a    = doll->yaw.value;
    const MathVec3 view = { -std::cos(a), -std::sin(a), 0 };
    for (unsigned i = 0; i < GM_DOLL_LIGHTS; ++i) {
        const GmDollLight & row = s_dollLights[i];
        uint8_t             rgb[3];
        GmDollRgb(row.color, rgb);
        GrLightSetColor(doll->light[i], rgb, row.intensity * GM_DOLL_LIGHT_BOOST * k);
        GmDollRgb(row.secondColor, rgb);
        GrLightSetSecondColor(doll->light[i], rgb, row.secondIntensity * k);
        const MathVec3 turned = GmDollRotate(view, GM_DOLL_UP, row.turn);
        MathVec3       axis   = {};
        MathVec3Normalize(&axis, { -turned.y, turned.x, 0 });
        GrLightSetDirection(doll->light[i], GmDollRotate(turned, axis, row.tilt), false);
    }
}

MathVec3 GmDollEye (const GmDoll & doll) {
    const MathVec3 & t = doll.target.value;
    const float      a = doll.yaw.value;
    const MathVec3   overview = { t.x + GM_DOLL_DISTANCE * GM_DOLL_OVERVIEW_COS * std::cos(a),
                                  t.y + GM_DOLL_DISTANCE * GM_DOLL_OVERVIEW_COS * std::sin(a),
                                  t.z - GM_DOLL_OVERVIEW_UP };
    const MathVec3   close    = { t.x + GM_DOLL_DISTANCE * std::cos(a), t.y + GM_DOLL_DISTANCE * std::sin(a),
                                  t.z + doll.eyeHeight };
    return GmDollLerp(overview, close, doll.blend.value);
}

void GmDollDraw (GmDoll * doll) {
    GmDollBackground * ring    = GrDeviceGetDebugMode(nullptr) ? nullptr : doll->background;
    const uint32_t     black   = 0xff000000;
    const unsigned     modelCount = doll->drawList.Count();
    GrModelArraySetFrustum(modelCount, doll->drawList.Ptr());
    GrModelArraySetLightZone(modelCount, doll->drawList.Ptr(), doll->lightZone);
    if (ring)
        GmDollRingSetView(doll->frame, ring);
    GrDeviceFogPush(nullptr);
    const uint32_t noFog = 0;
    GrDeviceSetFog(nullptr, &noFog, 0, 0);
    GrDeviceSetFadeRange(nullptr, 0, 0);
    if (doll->styles & GM_DOLL_STYLE_OPAQUE) {
        GrDeviceClear(nullptr, 2, &black);
        if (ring && (doll->styles & GM_DOLL_STYLE_BACKGROUND))
            GrDeviceRenderModels(nullptr, 1, &ring->model, 0);
        GrDeviceRenderModels(nullptr, modelCount, doll->drawList.Ptr(), 0);
    }
    else {
        if (ring)
            doll->drawList.Add(ring->model);
        GrDeviceClear(nullptr, 2, &black);
        GrDeviceRenderModels(nullptr, doll->drawList.Count(), doll->drawList.Ptr(), 0);
    }
    GrDeviceFogPop(nullptr);
}

} // namespace

void GmDollFocus (GmDoll * doll, unsigned part, bool snap) {
    GmDollLookup found;
    if (!GmDollLookupPart(doll, part, &found)) {
        doll->pendingPart = part;
        doll->pendingSnap = snap;
        return;
    }
    if (doll->cloned)
        found.fov = GM_DOLL_NARROW_FOV;
    doll->lastPart = part;
    float blend    = 0;
    if (part == doll->focusPart || part != GM_DOLL_PART_BODY || doll->focusPart == GM_DOLL_PARTS) {
        blend               = part == doll->focusPart ? 1.0f : 0.0f;
        doll->target.target = found.point;
        doll->blend.target  = blend;
        doll->fov.target    = found.fov;
        if (found.turn) {
            doll->yaw.value  = found.yaw;
            doll->yaw.target = found.targetYaw;
        }
    }
    else {
        // The whole body while a part is focused: keep the zoom unless it is
        // nearly all the way in.
        if (doll->blend.target > 0.9f)
            doll->blend.target = 0;
        blend = doll->blend.target;
    }
    if (snap) {
        doll->fov.value    = doll->fov.target;
        doll->yaw.value    = doll->yaw.target;
        doll->target.value = doll->target.target;
        doll->blend.value  = blend;
    }
}

void GmDollZoom (GmDoll * doll, float amount) {
    const float t      = std::clamp(doll->blend.value + 2 * amount, 0.0f, 1.0f);
    doll->blend.value  = t;
    doll->blend.target = t;
    GmDollLookup found;
    if (GmDollLookupPart(doll, doll->focusPart, &found))
        GmDollPlaceCamera(doll, found.point, found.fov);
}

void GmDollFocusCamera (GmDoll * doll) {
    GmDollLookup found;
    if (GmDollLookupPart(doll, doll->focusPart, &found))
        GmDollPlaceCamera(doll, found.point, found.fov);
    else
        GmDollPlaceCamera(doll, doll->target.value, doll->fov.value);
}

void GmDollRender (GmDoll * doll, float elapsed) {
    if (!doll->model)
        return;
    if (doll->opacityPending)
        GmDollApplyOpacity(doll);
    doll->fov.Update(elapsed);
    doll->yaw.Update(elapsed);
    doll->blend.Update(elapsed);
    MathSmoothDampVec3(&doll->target, elapsed);
    if (doll->background)
        GmDollRingAdvance(doll->background, elapsed);

    if (!doll->posed && ModelIsLoaded(doll->model) && ModelIsPosed(doll->model)) {
        doll->posed = true;
        if (doll->pendingPart != GM_DOLL_PARTS) {
            const unsigned part = doll->pendingPart;
            doll->pendingPart   = GM_DOLL_PARTS;
            GmDollFocus(doll, part, doll->pendingSnap != 0);
        }
    }
    GmDollLookup found;
    if (doll->focusPart != GM_DOLL_PARTS)
        GmDollFocusCamera(doll);
    else if (doll->lastPart == GM_DOLL_PART_HEAD && GmDollLookupPart(doll, GM_DOLL_PART_HEAD, &found))
        doll->target.value = doll->target.target = found.point;

    doll->eye = GmDollEye(*doll);
    GmDollSetLights(doll);
    const MathVec3 direction = { doll->target.value.x - doll->eye.x, doll->target.value.y - doll->eye.y,
                                 doll->target.value.z - doll->eye.z };
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformLookAt(GR_TRANSFORM_VIEW, doll->eye, doll->target.value, GM_DOLL_UP);
    FrameSet3dView(doll->frame, doll->fov.value, GM_DOLL_FAR, 0);
    ModelViewSet(doll->eye, direction);

    doll->drawList.ShrinkCount(0);
    float modelElapsed = elapsed;
    if (doll->holdTime > 0) {
        modelElapsed = 0;
        doll->holdTime -= elapsed;
    }
    if (doll->playerValues != ~0u)
        ModelDraw(doll->model, modelElapsed, &doll->drawList, 0);
    GmDollDraw(doll);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}
