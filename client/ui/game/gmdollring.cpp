// The ring behind the doll: a band of two scrolling textures around the
// vertical axis, tinted by a colour that eases toward its target.

#include "client/ui/game/gmdolllocal.h"

#include "client/ui/uiart.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GM_DOLL_RING_ART[2]     = { 122669, 122670 };
constexpr float    GM_DOLL_RING_RADIUS     = 184.36874f;
constexpr float    GM_DOLL_RING_HALF       = 131.26253f;
constexpr unsigned GM_DOLL_RING_SEGMENTS   = 32;
constexpr float    GM_DOLL_RING_EYE_Y      = 220.22021f;
constexpr float    GM_DOLL_RING_FAR        = 48000;
constexpr float    GM_DOLL_RING_SCROLL     = 0.1f;  // offset units a second
constexpr float    GM_DOLL_RING_WRAP       = 4096;
constexpr float    GM_DOLL_RING_SPEED[2]   = { 0.4f, -0.6f };
constexpr float    GM_DOLL_RING_REPEAT[2]  = { 6.141414f, 3.878788f };
constexpr unsigned GM_DOLL_TEXOP_MODULATE  = 13;
// The ring's own projection puts it nearer than the model in depth: drawn
// in the sort group before the models' and without writing depth, it stays
// behind them when they are rendered together.
constexpr uint32_t GM_DOLL_RING_FLAGS      = 0x40;  // no depth writes
constexpr unsigned GM_DOLL_RING_SORT       = 1;

// One pass: the first texture tinted by the model colour, times the second.
HGrMaterial GmDollRingPasses (const HGrTexture textures[2]) {
    const unsigned bufferOps[]    = { 0 };
    const unsigned stageCounts[]  = { 2 };
    const uint32_t arguments[]    = { 0x3, 0x3 };
    const unsigned ops[]          = { GM_DOLL_TEXOP_MODULATE, GM_DOLL_TEXOP_MODULATE };
    const uint32_t texFlags[]     = { GR_TEXFLAG_TRANSFORM, GR_TEXFLAG_TRANSFORM };
    const int      texArray[]     = { 0, 0 };
    const int      texTransform[] = { 0, 1 };
    return GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, arguments, textures, ops, ops, texFlags, texArray,
                                  texTransform, GM_DOLL_RING_FLAGS, GM_DOLL_RING_SORT);
}

HGrMaterial GmDollRingLayers (const HGrTexture textures[2]) {
    const unsigned ops[]          = { GR_TEXOP_LOAD, GM_DOLL_TEXOP_MODULATE };
    const uint32_t layerFlags[]   = { GR_TEXFLAG_TRANSFORM, GR_TEXFLAG_TRANSFORM };
    const int      texTransform[] = { 0, 1 };
    return GrMaterialCreate(2, textures, ops, layerFlags, nullptr, texTransform, GM_DOLL_RING_FLAGS, GM_DOLL_RING_SORT);
}

} // namespace

GmDollBackground * GmDollRingCreate (bool opaque) {
    auto * ring   = new GmDollBackground;
    ring->opaque  = opaque;
    HGrTexture textures[2];
    for (unsigned i = 0; i < 2; ++i)
        textures[i] = GrTextureLoad(UiArtName(GM_DOLL_RING_ART[i]), 0);
    HGrMaterial material = nullptr;
    if (opaque) {
        material = GmDollRingPasses(textures);
        if (!GrDeviceValidateMaterial(nullptr, material)) {
            HandleCloseSafe(material);
            material = nullptr;
        }
    }
    if (!material)
        material = GmDollRingLayers(textures);
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    ring->model = GrBuildRingModel({ 0, 0 }, GM_DOLL_RING_RADIUS, { -GM_DOLL_RING_HALF, GM_DOLL_RING_HALF },
                                   GM_DOLL_RING_SEGMENTS, material);
    GrModelSetWorldTransform(ring->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    HandleClose(material);
    return ring;
}

void GmDollRingDestroy (GmDollBackground * ring) {
    if (!ring)
        return;
    HandleCloseSafe(ring->model);
    delete ring;
}

void GmDollRingSetColor (GmDollBackground * ring, uint32_t argb, bool snap) {
    for (unsigned channel = 0; channel < 4; ++channel) {
        ring->target[channel] = (float) ((argb >> (8 * channel)) & 0xff);
        if (snap)
            ring->color[channel] = ring->target[channel];
    }
}

uint32_t GmDollRingTargetColor (const GmDollBackground & ring) {
    uint32_t argb = 0;
    for (unsigned channel = 0; channel < 4; ++channel)
        argb |= (uint32_t) ring.target[channel] << (8 * channel);
    return argb;
}

void GmDollRingAdvance (GmDollBackground * ring, float elapsed) {
    for (unsigned channel = 0; channel < 4; ++channel) {
        SmoothFloat spring = { ring->smoothTime, ring->color[channel], ring->target[channel], ring->velocity[channel] };
        spring.Update(elapsed);
        ring->color[channel]    = spring.value;
        ring->velocity[channel] = spring.velocity;
    }
    ring->scroll = std::fmod(ring->scroll + elapsed * GM_DOLL_RING_SCROLL, GM_DOLL_RING_WRAP);
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    for (unsigned stage = 0; stage < 2; ++stage) {
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { ring->scroll * GM_DOLL_RING_SPEED[stage], 0, 0 });
        GrTransformScale(GR_TRANSFORM_TEXTURE, GM_DOLL_RING_REPEAT[stage]);
        GrModelSetTextureTransform(ring->model, stage);
    }
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    auto channel = [&](unsigned i) { return (Argb) std::max(ring->color[i], 0.0f) & 0xff; };
    const Argb color = channel(0) | channel(1) << 8 | channel(2) << 16 |
                       (Argb) std::floor(std::clamp(ring->opacity, 0.0f, 1.0f) * 255) << 24;
    GrModelSetColor(ring->model, &color);
}

void GmDollRingSetView (FrameId frame, GmDollBackground * ring) {
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, GM_DOLL_RING_EYE_Y, 0 }, { 0, 0, 0 }, { 0, 0, -1 });
    FrameSet3dView(frame, GM_DOLL_WIDE_FOV, GM_DOLL_RING_FAR, 0);
    GrModelSetFrustum(ring->model);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}
