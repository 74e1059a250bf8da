// Post-processing settings: bases, targets, the springs that ramp between
// them under the master fade, and the frame's draw call with its pass chain.

#include "engine/services/postproc/postproclocal.h"
#include "engine/services/mathsmooth.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grxform.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr float    POSTPROC_EPSILON      = 1.0f / 512;
constexpr float    POSTPROC_SAT_OFF      = 0.98f;
constexpr uint32_t POSTPROC_RAMP_BLOOM   = 0x1;
constexpr uint32_t POSTPROC_RAMP_DISTORT = 0x2;
constexpr uint32_t POSTPROC_RAMP_MOTION  = 0x4;
constexpr uint32_t POSTPROC_RAMP_GRADE   = 0x8;
constexpr uint32_t POSTPROC_CAPS_MASK    = 0x84200;
constexpr uint32_t POSTPROC_CAPS_NEEDED  = 0x84000;
constexpr uint32_t POSTPROC_VIDMEM_MIN   = 0x2000000;
constexpr uint32_t POSTPROC_REQUESTS     = 14;  // targets 1, 2 and 3

struct PostProcSettings {
    SmoothFloat    fade;
    float          bloomBase = 0;
    uint32_t       bloomAddSmooth = 0;  // nonzero: screen blend
    SmoothFloat    bloom;
    float          bloomCurrent = 0;
    MathSmoothVec3 distortion;
    float          phase = 0;
    MathVec2       motionBase{ 0, 1 };
    SmoothVec2     motion;
    MathVec2       motionCurrent{ 0, 1 };
    MathVec2       gradeBase{ 0, 1 };
    MathVec3       tintBase{ 1, 1, 1 };
    SmoothVec2     grade;
    MathSmoothVec3 tint;
    MathVec2       gradeCurrent{ 0, 1 };
    MathVec3       tintCurrent{ 1, 1, 1 };
    uint32_t       rampFlags = 0;
    uint32_t       effects   = 0;
    uint32_t       enabled   = 0;
    bool           initialized = false;
    bool           supported   = false;
    HGrModel       fallback    = nullptr;
};

PostProcSettings s_postProc;

// The pass constants, registered in this order when the passes are prepared.
const char * const s_postProcConstNames[] = { "BloomAmount",       "BlurParams",           "DistortAFT",
                                              "MotionBlur",        "Levels",               "PostProcSaturation",
                                              "ScreenDimsInv",     "PostProcTintColor",    "PostProcTintColorComp",
                                              "TransferAmount" };
unsigned s_postProcConstIds[std::size(s_postProcConstNames)];
enum : unsigned {
    POSTPROC_CONST_BLOOM,
    POSTPROC_CONST_BLUR_PARAMS,
    POSTPROC_CONST_DISTORT,
    POSTPROC_CONST_MOTION,
    POSTPROC_CONST_LEVELS,
    POSTPROC_CONST_SATURATION,
    POSTPROC_CONST_SCREEN_DIMS_INV,
    POSTPROC_CONST_TINT,
    POSTPROC_CONST_TINT_COMP,
    POSTPROC_CONST_TRANSFER,
};

MathVec3 PostProcColor (const uint8_t color[3]) {
    // Memory order blue, green, red.
    return { color[2] / 255.0f, color[1] / 255.0f, color[0] / 255.0f };
}

void PostProcComputeMask () {
    PostProcSettings & s = s_postProc;
    s.effects = 0;
    if (s.bloomCurrent > POSTPROC_EPSILON)
        s.effects |= POSTPROC_EFFECT_BLOOM;
    if (s.motionCurrent.x > POSTPROC_EPSILON)
        s.effects |= POSTPROC_EFFECT_MOTION;
    if (s.gradeCurrent.x > POSTPROC_EPSILON || s.gradeCurrent.y < POSTPROC_SAT_OFF)
        s.effects |= POSTPROC_EFFECT_GRADE;
}

MathVec2 PostProcBlend2 (const MathVec2 & base, const MathVec2 & value, float w) {
    MathVec2 out;
    MathVec2Lerp(&out, base, value, w);
    return out;
}

HGrModel PostProcFallbackModel () {
    PostProcSettings & s = s_postProc;
    if (s.fallback)
        return s.fallback;
    HGrTexture     texture    = GrTextureCreateSolid(0xffffffff);
    const unsigned op         = 14;
    const uint32_t layerFlags = 26;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0x3e0, 15);
    HandleClose(texture);
    const MathRect unit = { 0, 0, 1, 1 };
    s.fallback = GrBuildQuadModel(unit, 0, 1, material);
    HandleClose(material);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, unit, 1);
    GrModelSetFrustum(s.fallback);
    GrModelSetWorldTransform(s.fallback, 0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    return s.fallback;
}

void PostProcSetConstant (unsigned constant, float x, float y, float z, float w) {
    const float value[4] = { x, y, z, w };
    GrDeviceSetConstant(nullptr, s_postProcConstIds[constant], value);
}

// Amounts reach the shaders as amount x 0.98 + 0.008 in every component.
void PostProcSetAmount (unsigned constant, float amount) {
    const float mapped = amount * 0.98f + 0.008f;
    PostProcSetConstant(constant, mapped, mapped, mapped, mapped);
}

void PostProcSetGradeConstants () {
    const PostProcSettings & s = s_postProc;
    const MathVec3 &         t = s.tintCurrent;
    const float              a = s.gradeCurrent.x;
    PostProcSetAmount(POSTPROC_CONST_SATURATION, s.gradeCurrent.y);
    PostProcSetConstant(POSTPROC_CONST_TINT, t.x, t.y, t.z, a);
    PostProcSetConstant(POSTPROC_CONST_TINT_COMP, 1 - t.x, 1 - t.y, 1 - t.z, a);
}

// The scene, then the passes of the effects that are on; the back buffer may
// be left for a target.
void PostProcDrawEffects (uint32_t effects, TArray<HGrModel> * models, unsigned clearFlags, const Argb * color) {
    const PostProcSettings & s     = s_postProc;
    HGrTexture               full  = PostProcGetRenderTarget(3);
    HGrTexture               blur  = PostProcGetRenderTarget(1);
    HGrTexture               other = PostProcGetRenderTarget(2);
    const Coord2u            dims  = PostProcTargetDims(3);
    const Coord2u            small = PostProcTargetDims(1);

    // A multisampled scene is drawn where it can be, into the back buffer,
    // and copied; so is one that the trail of the previous frame (still in
    // the full-size target) blends onto.
    if (GrDeviceGetMetric(nullptr, GR_METRIC_MULTISAMPLE) || (effects & POSTPROC_EFFECT_MOTION)) {
        if (PostProcActiveTarget())
            PostProcSetTarget(nullptr, true);
        GrDeviceClear(nullptr, clearFlags, color);
        GrDeviceRenderModels(nullptr, models->Count(), models->Ptr(), 0);
        if (effects & POSTPROC_EFFECT_MOTION) {
            float motion[4];
            PostProcGetMotionBlur(motion);
            GrDeviceSetConstant(nullptr, s_postProcConstIds[POSTPROC_CONST_MOTION], motion);
            PostProcDrawPass(POSTPROC_SLOT_MOTION, POSTPROC_BLOB_MOTION, full, nullptr, nullptr, POSTPROC_GEOSET_QUAD);
        }
        GrDeviceFlush(nullptr);
        GrDeviceCaptureToTexture(nullptr, full);
    } else {
        PostProcSetTarget(full, true);
        GrDeviceClear(nullptr, clearFlags, color);
        GrDeviceRenderModels(nullptr, models->Count(), models->Ptr(), 0);
    }

    if (effects & (POSTPROC_EFFECT_BLOOM | POSTPROC_EFFECT_GRADE)) {
        PostProcSetConstant(POSTPROC_CONST_SCREEN_DIMS_INV, 1.0f / float(dims.x), 1.0f / float(dims.y), 0, 0);
        PostProcDrawPass(POSTPROC_SLOT_DOWNSAMPLE, POSTPROC_BLOB_DOWNSAMPLE, full, nullptr, blur, POSTPROC_GEOSET_QUAD);
        PostProcSetConstant(POSTPROC_CONST_BLUR_PARAMS, 1.0f / float(small.x), 1.0f / float(small.y), 0, 1);
        for (unsigned round = 0; round < 2; ++round) {
            PostProcDrawPass(POSTPROC_SLOT_BLUR_X, POSTPROC_BLOB_BLUR_X, blur, nullptr, other, POSTPROC_GEOSET_QUAD);
            PostProcDrawPass(POSTPROC_SLOT_BLUR_Y, POSTPROC_BLOB_BLUR_Y, other, nullptr, blur, POSTPROC_GEOSET_QUAD);
        }
        PostProcSetAmount(POSTPROC_CONST_BLOOM, s.bloomCurrent);
        if (s.rampFlags & POSTPROC_RAMP_DISTORT) {
            PostProcSetGradeConstants();
            const MathVec3 & wave = s.distortion.value;
            PostProcSetConstant(POSTPROC_CONST_DISTORT, wave.x * s.fade.value, wave.y * std::numbers::pi_v<float>, s.phase, 0);
            PostProcDrawPass(POSTPROC_SLOT_DISTORT, POSTPROC_BLOB_DISTORT, full, blur, nullptr, POSTPROC_GEOSET_GRID);
        } else if (effects & POSTPROC_EFFECT_GRADE) {
            ASSERT(!s.bloomAddSmooth);
            PostProcSetGradeConstants();
            const unsigned blob = s.gradeCurrent.x > 0 ? POSTPROC_BLOB_GRADE : POSTPROC_BLOB_SATURATION;
            PostProcDrawPass(POSTPROC_SLOT_COMPOSE, blob, full, blur, nullptr, POSTPROC_GEOSET_QUAD);
        } else {
            const unsigned blob = s.bloomAddSmooth ? POSTPROC_BLOB_BLOOM_SCREEN : POSTPROC_BLOB_BLOOM_ADD;
            PostProcDrawPass(POSTPROC_SLOT_COMPOSE, blob, full, blur, nullptr, POSTPROC_GEOSET_QUAD);
        }
    } else if (effects & POSTPROC_EFFECT_OVERLAY) {
        PostProcSetConstant(POSTPROC_CONST_SCREEN_DIMS_INV, 1.0f / float(dims.x), 1.0f / float(dims.y), 0, 0);
        PostProcDrawPass(POSTPROC_SLOT_COPY, POSTPROC_BLOB_COPY, full, nullptr, nullptr, POSTPROC_GEOSET_QUAD);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void PostProcDetectSupport () {
    PostProcSettings & s = s_postProc;
    s.supported = false;
    s.enabled   = 0;
    const uint32_t caps   = uint32_t(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS));
    // Bytes, saturated at 0xffffffff: a large card must not read as negative.
    const uint32_t vidMem = uint32_t(GrDeviceGetMetric(nullptr, GR_METRIC_VIDMEM));
    if ((caps & POSTPROC_CAPS_MASK) == POSTPROC_CAPS_NEEDED && vidMem >= POSTPROC_VIDMEM_MIN) {
        s.supported = true;
        s.enabled   = ~0u;
        PostProcPreparePasses();
        PostProcRequestTargets(POSTPROC_REQUESTS);
        PostProcMakeTargets();
        for (unsigned i = 0; i < std::size(s_postProcConstNames); ++i)
            s_postProcConstIds[i] = GrMatConstRegisterSingle(s_postProcConstNames[i]);
    }
    s.initialized = true;
}

void PostProcShutdown () {
    PostProcSettings & s = s_postProc;
    PostProcReleasePasses();
    PostProcReleaseTargets();
    PostProcClearEffects();
    s.enabled     = 0;
    s.initialized = false;
    s.supported   = false;
    if (s.fallback)
        HandleClose(s.fallback);
    s.fallback = nullptr;
}

bool PostProcIsInitialized () {
    return s_postProc.initialized;
}

bool PostProcIsSupported () {
    return s_postProc.supported;
}

void PostProcClearEffects () {
    PostProcSettings & s = s_postProc;
    s.fade.value = s.fade.target = 0;
    s.bloomBase      = 0;
    s.bloomAddSmooth = 0;
    s.motionBase     = { 0, 1 };
    s.gradeBase      = { 0, 1 };
    s.tintBase       = { 1, 1, 1 };
    s.rampFlags      = 0;
}

void PostProcSetBloomBase (float amount, bool addSmooth) {
    s_postProc.bloomBase      = amount;
    s_postProc.bloomAddSmooth = addSmooth ? 1 : 0;
}

void PostProcSetBlurLevel (float level, unsigned mode) {
    PostProcSetBloomBase(level, mode != 0);
}

void PostProcSetColorRamp (float tintAmount, const uint8_t color[3], float saturation) {
    s_postProc.gradeBase = { tintAmount, saturation };
    s_postProc.tintBase  = PostProcColor(color);
}

void PostProcFadeIn (float smoothTime) {
    s_postProc.fade.smoothTime = smoothTime;
    s_postProc.fade.target     = 1;
}

void PostProcFadeOut (float smoothTime) {
    SmoothFloat & fade = s_postProc.fade;
    fade.target = 0;
    if (smoothTime == 0) {
        fade.value    = 0;
        fade.velocity = 0;
    } else {
        fade.smoothTime = smoothTime;
    }
}

void PostProcSetBloomTarget (float amount) {
    PostProcSettings & s = s_postProc;
    if (!(s.rampFlags & POSTPROC_RAMP_BLOOM)) {
        s.bloom.value    = s.bloomBase;
        s.bloom.velocity = 0;
        s.rampFlags |= POSTPROC_RAMP_BLOOM;
    }
    s.bloom.target = amount;
}

void PostProcSetDistortion (float amplitude, float frequency, float phaseSpeed) {
    PostProcSettings & s = s_postProc;
    if (!(s.rampFlags & POSTPROC_RAMP_DISTORT)) {
        s.distortion.value    = { 0, frequency, phaseSpeed };
        s.distortion.velocity = {};
        s.phase = 0;
        s.rampFlags |= POSTPROC_RAMP_DISTORT;
    }
    s.distortion.target = { amplitude, frequency, phaseSpeed };
}

void PostProcSetMotionTrail (float alpha, float zoom) {
    PostProcSettings & s = s_postProc;
    if (!(s.rampFlags & POSTPROC_RAMP_MOTION)) {
        s.motion.value    = { alpha, zoom };
        s.motion.velocity = {};
        s.rampFlags |= POSTPROC_RAMP_MOTION;
    }
    s.motion.target = { alpha, zoom };
}

void PostProcSetTint (float tintAmount, const uint8_t color[3], float saturation) {
    PostProcSettings & s = s_postProc;
    const MathVec3 tint = PostProcColor(color);
    if (!(s.rampFlags & POSTPROC_RAMP_GRADE)) {
        s.grade.value    = { tintAmount, saturation };
        s.grade.velocity = {};
        s.tint.value     = tint;
        s.tint.velocity  = {};
        s.rampFlags |= POSTPROC_RAMP_GRADE;
    }
    s.grade.target = { tintAmount, saturation };
    s.tint.target  = tint;
}

// ---------------------------------------------------------------------------
// Per frame
// ---------------------------------------------------------------------------

void PostProcUpdate (float dt) {
    PostProcSettings & s = s_postProc;
    s.effects = 0;
    s.fade.Update(dt);
    if (s.fade.value <= POSTPROC_EPSILON && s.fade.target <= 0) {
        s.bloomCurrent  = s.bloomBase;
        s.motionCurrent = s.motionBase;
        s.gradeCurrent  = s.gradeBase;
        s.tintCurrent   = s.tintBase;
        s.rampFlags     = 0;
        PostProcComputeMask();
        return;
    }
    s.fade.Update(dt);
    const float w = s.fade.value;
    if (s.rampFlags & POSTPROC_RAMP_DISTORT) {
        MathSmoothDampVec3(&s.distortion, dt);
        s.phase += dt * s.distortion.value.z;
    }
    if (s.rampFlags & POSTPROC_RAMP_BLOOM) {
        s.bloom.Update(dt);
        s.bloomCurrent = s.bloomBase + (s.bloom.value - s.bloomBase) * w;
    } else {
        s.bloomCurrent = s.bloomBase;
    }
    if (s.rampFlags & POSTPROC_RAMP_MOTION) {
        s.motion.Update(dt);
        s.motionCurrent = PostProcBlend2(s.motionBase, s.motion.value, w);
    } else {
        s.motionCurrent = s.motionBase;
    }
    if (s.rampFlags & POSTPROC_RAMP_GRADE) {
        s.grade.Update(dt);
        MathSmoothDampVec3(&s.tint, dt);
        s.gradeCurrent = PostProcBlend2(s.gradeBase, s.grade.value, w);
        // The tint eases from its own current value, not from the base.
        s.tintCurrent.x += (s.tint.value.x - s.tintCurrent.x) * w;
        s.tintCurrent.y += (s.tint.value.y - s.tintCurrent.y) * w;
        s.tintCurrent.z += (s.tint.value.z - s.tintCurrent.z) * w;
    } else {
        s.gradeCurrent = s.gradeBase;
        s.tintCurrent  = s.tintBase;
    }
    PostProcComputeMask();
}

uint8_t PostProcFallbackGrey (float amount, bool screenBlend) {
    const float k = screenBlend ? 0.125f : 0.25f;
    return uint8_t(std::clamp(std::floor(amount * k * 255.0f + 128.0f), 0.0f, 255.0f));
}

void PostProcRender (TArray<HGrModel> * models, const TArray<HGrModel> * overlays, bool clearColor,
                     const Argb * color) {
    ASSERT(models);
    PostProcSettings & s = s_postProc;
    const bool hasOverlays = overlays && overlays->Count();
    uint32_t   effects     = s.effects;
    if (hasOverlays)
        effects |= POSTPROC_EFFECT_OVERLAY;
    effects &= s.enabled;
    const unsigned debugMode = GrDeviceGetDebugMode(nullptr);
    if (GrDeviceGetMetric(nullptr, GR_METRIC_SHADER_QUALITY) == 0 || debugMode > 1)
        effects = 0;
    if (effects) {
        ASSERT(!PostProcActiveTarget());
        if (!PostProcMakeTargets())
            effects = 0;
    }
    const unsigned clearFlags = clearColor ? 3 : 2;
    if (!effects) {
        if (s.bloomCurrent > 0 && debugMode <= 1) {
            HGrModel      fallback = PostProcFallbackModel();
            const uint8_t grey     = PostProcFallbackGrey(s.bloomCurrent, s.bloomAddSmooth != 0);
            const Argb    argb     = 0x01010101u * grey;
            GrModelSetColor(fallback, &argb);
            models->Add(fallback);
        }
        GrDeviceClear(nullptr, clearFlags, color);
        GrDeviceRenderModels(nullptr, models->Count(), models->Ptr(), 0);
        GrDeviceFlush(nullptr);
        return;
    }
    PostProcDrawEffects(effects, models, clearFlags, color);
    if (PostProcActiveTarget())
        PostProcSetTarget(nullptr, true);
    if (hasOverlays) {
        GrDeviceRenderModels(nullptr, overlays->Count(), overlays->Ptr(), GR_RENDER_GROUP_16);
        GrDeviceFlush(nullptr);
    }
}

void PostProcGetMotionBlur (float constant[4]) {
    const MathVec2 & motion = s_postProc.motionCurrent;
    constant[0] = (motion.y - 1) / 2;
    constant[1] = 2 - motion.y;
    constant[2] = 0;
    constant[3] = motion.x;
}

void PostProcGetValues (PostProcValues * values) {
    const PostProcSettings & s = s_postProc;
    *values = { s.fade.value,
                s.bloomCurrent,
                { s.motionCurrent.x, s.motionCurrent.y },
                { s.gradeCurrent.x, s.gradeCurrent.y },
                { s.tintCurrent.x, s.tintCurrent.y, s.tintCurrent.z },
                { s.distortion.value.x, s.distortion.value.y, s.distortion.value.z },
                s.phase,
                s.rampFlags,
                s.effects,
                s.supported };
}
