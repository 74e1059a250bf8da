// The skill capture control. Each quad is one vertex group of one geoset, so
// a world transform per group turns and scales the quads apart in one model.

#include "client/ui/game/controls/gmctlskcapture.h"

#include "base/rtl/error.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t SKCAPTURE_ART            = 0x14C14;
constexpr uint32_t SKCAPTURE_TEXTURE_FLAGS  = 0;
constexpr unsigned SKCAPTURE_TEX_OP         = 4;
constexpr uint32_t SKCAPTURE_LAYER_FLAGS    = 0x19A;
constexpr uint32_t SKCAPTURE_MATERIAL_FLAGS = 0x3E0;
constexpr unsigned SKCAPTURE_SORT_GROUP     = 0;
constexpr unsigned SKCAPTURE_MODEL_LAYER    = 6;
constexpr float    SKCAPTURE_ART_TEXELS     = 256;
constexpr float    SKCAPTURE_SIZE           = 0.8f;
constexpr float    SKCAPTURE_FADE_SECONDS   = 0.3f;  // a tenth of the run, at either end
constexpr unsigned SKCAPTURE_VERTICES       = 4 * GM_CTL_SKCAPTURE_QUADS;
constexpr unsigned SKCAPTURE_INDICES        = 6 * GM_CTL_SKCAPTURE_QUADS;
constexpr uint32_t SKCAPTURE_FVF = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_GROUP | GR_FVF_TEXCOORDS(1);

struct SkCaptureVertex {
    float    x, y, z;
    uint32_t group;
    float    u, v;
};
static_assert(sizeof(SkCaptureVertex) == 24, "six words a vertex");

// Texel rects {uA, vA, uB, vB} of the quads in the art.
constexpr float SKCAPTURE_TEX_RECTS[GM_CTL_SKCAPTURE_QUADS][4] = {
    { -2, 6, 102, 110 },
    { -2, 6, 102, 110 },
    { 100, 96, 260, 256 },
};

struct GmSkCapture {
    FrameId  frameId;
    HGrModel model;
    float    elapsed;
};

HGrGeoset SkCaptureGeoset () {
    SkCaptureVertex vertices[SKCAPTURE_VERTICES];
    uint16_t        indices[SKCAPTURE_INDICES];
    for (unsigned k = 0; k < GM_CTL_SKCAPTURE_QUADS; ++k) {
        const float * r  = SKCAPTURE_TEX_RECTS[k];
        const float   uA = r[0] / SKCAPTURE_ART_TEXELS, vA = r[1] / SKCAPTURE_ART_TEXELS;
        const float   uB = r[2] / SKCAPTURE_ART_TEXELS, vB = r[3] / SKCAPTURE_ART_TEXELS;
        vertices[4 * k]     = { -1, 1, 0, k, uA, vB };
        vertices[4 * k + 1] = { 1, 1, 0, k, uB, vB };
        vertices[4 * k + 2] = { 1, -1, 0, k, uB, vA };
        vertices[4 * k + 3] = { -1, -1, 0, k, uA, vA };
        const uint16_t quad[] = { 0, 2, 1, 0, 3, 2 };
        for (unsigned i = 0; i < 6; ++i)
            indices[6 * k + i] = (uint16_t) (quad[i] + 4 * k);
    }
    const uint32_t transformCounts[GM_CTL_SKCAPTURE_QUADS] = { 1, 1, 1 };
    const uint32_t matrices[GM_CTL_SKCAPTURE_QUADS]        = { 0, 1, 2 };
    return GrGeosetCreateGrouped(SKCAPTURE_VERTICES, SKCAPTURE_FVF, vertices, SKCAPTURE_INDICES, indices,
                                 GM_CTL_SKCAPTURE_QUADS, transformCounts, GM_CTL_SKCAPTURE_QUADS, matrices, 0);
}

HGrModel SkCaptureModel () {
    HGrTexture     texture    = GrTextureLoad(UiArtName(SKCAPTURE_ART), SKCAPTURE_TEXTURE_FLAGS);
    const unsigned texOp      = SKCAPTURE_TEX_OP;
    const uint32_t layerFlags = SKCAPTURE_LAYER_FLAGS;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr,
                                                 SKCAPTURE_MATERIAL_FLAGS, SKCAPTURE_SORT_GROUP);
    HGrGeoset         geoset   = SkCaptureGeoset();
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    GrModelSetLayer(model, SKCAPTURE_MODEL_LAYER);
    HandleClose(texture);
    HandleClose(material);
    HandleClose(geoset);
    return model;
}

// Fades in over the first tenth of the run and out over the last. Measured
// in seconds rather than in parts of the run, so that the ends of the full
// stretch come out as exactly 1 and not a rounding below it.
float SkCaptureOpacity (float t) {
    const float fade = SKCAPTURE_FADE_SECONDS;
    const float a    = t <= fade                              ? t / fade
                       : t <= GM_CTL_SKCAPTURE_SECONDS - fade ? 1
                                                              : (GM_CTL_SKCAPTURE_SECONDS - t) / fade;
    return std::clamp(a, 0.0f, 1.0f);
}

void SkCapturePlace (const GmSkCapture & capture, float p) {
    const MathRect rect = FrameGetClientRect(capture.frameId);
    const float    w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    const float    size = SKCAPTURE_SIZE * (w + h) / 2;
    const float    pi   = std::numbers::pi_v<float>;
    const float    scales[GM_CTL_SKCAPTURE_QUADS] = { 1 - p / 4, 1 - p / 4, ((1 - p) * 0.5f + 0.5f) * 1.5f };
    const float    angles[GM_CTL_SKCAPTURE_QUADS] = { p * pi, -p * pi * 3 / 5, p * pi / 2 };
    GrTransformPush(GR_TRANSFORM_WORLD);
    for (unsigned k = 0; k < GM_CTL_SKCAPTURE_QUADS; ++k) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScaleTranslate(GR_TRANSFORM_WORLD, { size * scales[k], size * scales[k], 1 }, { w / 2, h / 2, 0 });
        GrTransformRotate(GR_TRANSFORM_WORLD, angles[k], { 0, 0, -1 });
        GrModelSetWorldTransform(capture.model, k);
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void SkCaptureAnimate (GmSkCapture * capture, float elapsed) {
    capture->elapsed += elapsed;
    const float p     = std::min(capture->elapsed / GM_CTL_SKCAPTURE_SECONDS, 1.0f);
    const auto  level = (uint32_t) std::floor(SkCaptureOpacity(capture->elapsed) * 255);
    const Argb  color = level << 24 | level << 16 | level << 8 | level;
    GrModelSetColor(capture->model, &color);
    SkCapturePlace(*capture, p);
    if (capture->elapsed > GM_CTL_SKCAPTURE_SECONDS)
        FrameDestroy(capture->frameId);
}

} // namespace

int GmCtlSkCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * obj = hdr.param ? (GmSkCapture *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!obj);
            *hdr.param = new GmSkCapture{ hdr.frameId, SkCaptureModel(), 0 };
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_PRE_RENDER);
            break;
        case FRAME_MSG_DESTROY:
            if (obj) {
                HandleClose(obj->model);
                delete obj;
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_PAINT:
            if (obj && (((const FrameMsgPaint *) msg)->layerMask & (1u << GM_CTL_SKCAPTURE_LAYER)))
                FrameAddModels(hdr.frameId, 1, &obj->model, GM_CTL_SKCAPTURE_LAYER);
            break;
        case FRAME_MSG_PRE_RENDER:
            if (obj) {
                SkCaptureAnimate(obj, ((const FrameMsgPreRender *) msg)->elapsed);
                return 1;
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
