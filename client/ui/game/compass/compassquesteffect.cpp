// The mark of a new quest target: two orange rings that turn against each
// other, swell towards full size over the first half second and shrink back
// over the second, faded in and out at the ends; the frame then destroys
// itself.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t MARK_ART          = 111831;
constexpr uint32_t MARK_FVF          = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORD0;
constexpr unsigned MARK_TEX_OP       = 4;
constexpr uint32_t MARK_LAYER_FLAGS  = 410;
constexpr unsigned QUADS             = 2;
constexpr unsigned VERTICES          = 4 * QUADS;
constexpr unsigned INDICES           = 6 * QUADS;
constexpr unsigned CONTENT_LAYER     = 4;
constexpr float    SPRING_SECS       = 0.5f;
constexpr float    SMALLEST          = 0.0001f;
constexpr float    LIFE_SECS         = 1;
constexpr float    SWELL_SECS        = 0.5f;
constexpr float    FADE_SECS         = 0.1f;
constexpr float    MOST_OPAQUE       = 0.85f;
constexpr Argb     COLOR             = 0xFF8019;
constexpr float    OUTER_SCALE       = 1.65f;
constexpr float    TURNS[QUADS]      = { -0.9f * std::numbers::pi_v<float>, 1.5f * std::numbers::pi_v<float> };
constexpr MathVec3 TURN_AXIS         = { 0, 0, -1 };

struct MarkVertex {
    float    x, y, z;
    uint32_t group;
    float    u, v;
};
static_assert(sizeof(MarkVertex) == 24);

HGrModel MarkModel () {
    MarkVertex vertices[VERTICES];
    uint16_t   indices[INDICES];
    for (uint32_t k = 0; k < QUADS; ++k) {
        vertices[4 * k]     = { -1, 1, 0, k, 0, 1 };
        vertices[4 * k + 1] = { 1, 1, 0, k, 1, 1 };
        vertices[4 * k + 2] = { 1, -1, 0, k, 1, 0 };
        vertices[4 * k + 3] = { -1, -1, 0, k, 0, 0 };
        const uint16_t quad[] = { 0, 2, 1, 0, 3, 2 };
        for (unsigned i = 0; i < 6; ++i)
            indices[6 * k + i] = (uint16_t) (quad[i] + 4 * k);
    }
    const uint32_t transformCounts[QUADS] = { 1, 1 };
    const uint32_t matrices[QUADS]        = { 0, 1 };
    HGrGeoset      geoset = GrGeosetCreateGrouped(VERTICES, MARK_FVF, vertices, INDICES, indices, QUADS, transformCounts,
                                                  QUADS, matrices, 0);
    HGrTexture     texture    = GrTextureLoad(UiArtName(MARK_ART), 0);
    const unsigned texOp      = MARK_TEX_OP;
    const uint32_t layerFlags = MARK_LAYER_FLAGS;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr,
                                                 COMPASS_MATERIAL_FLAGS, 0);
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(texture);
    HandleClose(material);
    HandleClose(geoset);
    return model;
}

void CreateMark (const FrameMsgHdr & hdr, void * msg) {
    void * obj = *hdr.param;
    ASSERT(!obj);
    const auto * size = (const float *) *(void **) msg;
    ASSERT(size);
    auto * effect        = new CompassQuestEffect;
    *hdr.param           = effect;
    effect->size         = *size;
    effect->frameId      = hdr.frameId;
    effect->model        = MarkModel();
    effect->scale.smoothTime = SPRING_SECS;
    effect->scale.value  = SMALLEST;
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_PRE_RENDER);
    FrameSetMouseFlags(hdr.frameId, 0, ~0u);
}

float MarkOpacity (float p) {
    if (p <= FADE_SECS)
        return std::clamp(p / FADE_SECS, 0.0f, 1.0f);
    if (p <= LIFE_SECS - FADE_SECS)
        return 1;
    return std::clamp(1 - (p - (LIFE_SECS - FADE_SECS)) / FADE_SECS, 0.0f, 1.0f);
}

// False once the effect has destroyed its frame.
bool StepMark (CompassQuestEffect * effect, float seconds) {
    effect->elapsed += seconds;
    const float p        = std::min(effect->elapsed, LIFE_SECS);
    effect->scale.target = p < SWELL_SECS ? 1 : SMALLEST;
    effect->scale.Update(seconds);
    const Argb color = (Argb) std::floor(MarkOpacity(p) * MOST_OPAQUE * 255) << 24 | COLOR;
    GrModelSetColor(effect->model, &color);
    const MathRect rect = FrameGetClientRect(effect->frameId);
    const float    scales[QUADS] = { effect->size * effect->scale.value,
                                     effect->size * effect->scale.value * OUTER_SCALE };
    for (unsigned k = 0; k < QUADS; ++k) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { (rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2, 0 });
        GrTransformRotate(GR_TRANSFORM_WORLD, TURNS[k] * p, TURN_AXIS);
        GrTransformScale(GR_TRANSFORM_WORLD, scales[k]);
        GrModelSetWorldTransform(effect->model, k);
    }
    if (effect->elapsed <= LIFE_SECS)
        return true;
    FrameDestroy(effect->frameId);
    return false;
}

} // namespace

CompassQuestEffect * CompassQuestEffectGet (FrameId frameId) {
    CompassQuestEffect * effect = nullptr;
    FrameSendMsg(frameId, FRAME_MSG_PRIVATE_FIRST, nullptr, &effect);
    return effect;
}

int CompassQuestEffectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        CreateMark(hdr, msg);
        return FrameDefProc(hdr, msg, reply);
    }
    auto * effect = hdr.param ? (CompassQuestEffect *) *hdr.param : nullptr;
    if (!effect)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            HandleClose(effect->model);
            delete effect;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT:
            if (((const FrameMsgPaint *) msg)->layerMask & 1u << CONTENT_LAYER)
                FrameAddModels(hdr.frameId, 1, &effect->model, CONTENT_LAYER);
            return 1;
        case FRAME_MSG_PRE_RENDER:
            if (!StepMark(effect, ((const FrameMsgPreRender *) msg)->elapsed))
                return 1;
            break;
        case FRAME_MSG_PRIVATE_FIRST:
            *(CompassQuestEffect **) reply = effect;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
