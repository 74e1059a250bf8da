#pragma once
// Screen post-processing of the 3D view: bloom, colour grading, a motion
// trail and a ripple distortion. Each effect has a base (set by the map's
// environment every frame) and a target (set by game events); a master fade
// weight blends every effect from base to target, and critically damped
// springs smooth every change. Used only on the game loop's thread.

#include <cstdint>

#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "base/rtl/array.h"

enum : uint32_t {
    POSTPROC_EFFECT_BLOOM   = 0x1,
    POSTPROC_EFFECT_OVERLAY = 0x2,  // added by the render call for overlay models
    POSTPROC_EFFECT_MOTION  = 0x4,
    POSTPROC_EFFECT_GRADE   = 0x8,
};

// Settings; colours are three bytes in memory order blue, green, red.
void PostProcDetectSupport ();
void PostProcShutdown ();
bool PostProcIsInitialized ();
// The device passed the support check of the last detection: the effects draw.
bool PostProcIsSupported ();
void PostProcClearEffects ();
void PostProcSetBloomBase (float amount, bool addSmooth);
// The bloom base under the name the scenes use: the level is the amount, a
// nonzero mode the screen blend.
void PostProcSetBlurLevel (float level, unsigned mode);
void PostProcSetColorRamp (float tintAmount, const uint8_t color[3], float saturation);
void PostProcFadeIn (float smoothTime);
// 0 drops the fade weight at once.
void PostProcFadeOut (float smoothTime);
void PostProcSetBloomTarget (float amount);
void PostProcSetDistortion (float amplitude, float frequency, float phaseSpeed);
void PostProcSetMotionTrail (float alpha, float zoom);
void PostProcSetTint (float tintAmount, const uint8_t color[3], float saturation);

// Per frame: dt in the unit of the smooth times (1.0 is the default).
void PostProcUpdate (float dt);
// Draws the models (on the default device) with the effects that are on;
// the fallback grey quad may be appended to models. clearColor selects
// clearing the colour as well as the depth.
void PostProcRender (TArray<HGrModel> * models, const TArray<HGrModel> * overlays, bool clearColor,
                     const Argb * color);
// Null for 0, the back buffer.
HGrTexture PostProcGetRenderTarget (unsigned index);

// The current values, for the passes and for inspection.
struct PostProcValues {
    float    fade;
    float    bloom;
    float    motion[2];  // alpha, zoom
    float    grade[2];   // tint amount, saturation
    float    tint[3];    // red, green, blue
    float    distortion[3];  // amplitude, frequency, phase speed
    float    phase;
    uint32_t rampFlags;  // 1 bloom, 2 distortion, 4 motion trail, 8 grading
    uint32_t effects;    // POSTPROC_EFFECT_*
    bool     supported;  // the device passed the support check
};
void PostProcGetValues (PostProcValues * values);
// The motion-trail pass constant "MotionBlur": ((zoom - 1) / 2, 2 - zoom, 0, alpha).
void PostProcGetMotionBlur (float constant[4]);
// The grey of the fallback quad for a bloom amount.
uint8_t PostProcFallbackGrey (float amount, bool screenBlend);
