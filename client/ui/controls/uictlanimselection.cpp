#include "client/ui/controls/uictlanimselection.h"

#include "client/ui/uiart.h"
#include "base/rtl/error.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr uint32_t UI_ANIMSEL_ART            = 164397;
constexpr uint32_t UI_ANIMSEL_TEXTURE_FLAGS  = 32;
constexpr unsigned UI_ANIMSEL_TEX_OP         = 4;
constexpr uint32_t UI_ANIMSEL_LAYER_FLAGS    = 794;
constexpr uint32_t UI_ANIMSEL_LAYER_ADD      = 0x800;
constexpr uint32_t UI_ANIMSEL_MATERIAL_FLAGS = 480;
constexpr unsigned UI_ANIMSEL_SORT_GROUP     = 15;
constexpr unsigned UI_ANIMSEL_CONTENT_LAYER  = 9;
constexpr uint32_t UI_ANIMSEL_TIMER          = 0;
constexpr float    UI_ANIMSEL_PERIOD         = 0.01666f;
constexpr float    UI_ANIMSEL_SPEED          = 0.5f;
constexpr float    UI_ANIMSEL_SPEED_THIN     = 0.2f;
constexpr float    UI_ANIMSEL_THICKNESS      = 0.12987f;
constexpr float    UI_ANIMSEL_THICKNESS_THIN = 0.051948f;
constexpr unsigned UI_ANIMSEL_RING_VERTICES  = 10;
constexpr unsigned UI_ANIMSEL_RING_INDICES   = 24;
constexpr uint32_t UI_ANIMSEL_RING_FVF       = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_TEXCOORD0;

struct UiAnimSelVertex {
    float x, y, z;
    float u, v;
};

struct UiCtlAnimSelection {
    FrameId  frameId = 0;
    float    offset  = 0;
    float    speed   = UI_ANIMSEL_SPEED;
    HGrModel model   = nullptr;
};

void UiAnimSelSetOffset (const UiCtlAnimSelection & sel) {
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { -sel.offset, 0, 0 });
    GrModelSetTextureTransform(sel.model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

// A ring around the unit square: outer and inner corner pairs going round,
// the first pair again at the end, u running 0 to 1 along it.
HGrGeoset UiAnimSelRing (float inset, float v0, float v1) {
    const MathVec2 outer[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    const MathVec2 inner[] = { { inset, inset }, { 1 - inset, inset }, { 1 - inset, 1 - inset }, { inset, 1 - inset } };
    UiAnimSelVertex vertices[UI_ANIMSEL_RING_VERTICES];
    for (unsigned pair = 0; pair < UI_ANIMSEL_RING_VERTICES / 2; ++pair) {
        const unsigned corner = pair % 4;
        const float    u      = pair * 0.25f;
        vertices[pair * 2]     = { outer[corner].x, outer[corner].y, 0, u, v1 };
        vertices[pair * 2 + 1] = { inner[corner].x, inner[corner].y, 0, u, v0 };
    }
    uint16_t indices[UI_ANIMSEL_RING_INDICES];
    for (unsigned side = 0; side < 4; ++side) {
        const uint16_t first = (uint16_t) (side * 2);
        const uint16_t quad[] = { first, (uint16_t) (first + 1), (uint16_t) (first + 2),
                                  (uint16_t) (first + 2), (uint16_t) (first + 1), (uint16_t) (first + 3) };
        for (unsigned i = 0; i < 6; ++i)
            indices[side * 6 + i] = quad[i];
    }
    return GrGeosetCreate(UI_ANIMSEL_RING_VERTICES, UI_ANIMSEL_RING_FVF, vertices, UI_ANIMSEL_RING_INDICES, indices, 0);
}

void UiCtlAnimSelectionBuild (UiCtlAnimSelection * sel, uint32_t styles) {
    const float inset = (styles & UI_ANIMSEL_STYLE_THIN) ? UI_ANIMSEL_THICKNESS_THIN : UI_ANIMSEL_THICKNESS;
    HGrTexture     texture = GrTextureLoad(UiArtName(UI_ANIMSEL_ART), UI_ANIMSEL_TEXTURE_FLAGS);
    const unsigned texOp   = UI_ANIMSEL_TEX_OP;
    const uint32_t flags[] = { UI_ANIMSEL_LAYER_FLAGS, UI_ANIMSEL_LAYER_FLAGS | UI_ANIMSEL_LAYER_ADD };
    HGrMaterial    materials[2];
    for (unsigned i = 0; i < 2; ++i)
        materials[i] = GrMaterialCreate(1, &texture, &texOp, &flags[i], nullptr, nullptr, UI_ANIMSEL_MATERIAL_FLAGS,
                                        UI_ANIMSEL_SORT_GROUP);
    const HGrGeoset   rings[]      = { UiAnimSelRing(inset, 0.5f, 1), UiAnimSelRing(inset, 0, 0.5f) };
    const HGrGeometry geometries[] = { GrGeometryHandle(rings[0]), GrGeometryHandle(rings[1]) };
    sel->model = GrModelCreate(2, geometries, materials, nullptr, nullptr);
    for (unsigned i = 0; i < 2; ++i) {
        HandleClose(rings[i]);
        HandleClose(materials[i]);
    }
    HandleClose(texture);
    UiAnimSelSetOffset(*sel);
}

void UiAnimSelPaint (const UiCtlAnimSelection & sel, const FrameMsgPaint & paint) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, { paint.width, paint.height, 1 });
    GrModelSetWorldTransform(sel.model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    FrameAddModels(sel.frameId, 1, &sel.model, UI_ANIMSEL_CONTENT_LAYER);
}

void UiAnimSelTimer (UiCtlAnimSelection * sel, const FrameMsgTimer & timer) {
    FrameSetTimer(sel->frameId, UI_ANIMSEL_TIMER, UI_ANIMSEL_PERIOD);
    const float offset = sel->offset + sel->speed * timer.elapsed;
    sel->offset        = offset - std::floor(offset);
    // Rounding can leave a tiny negative fraction at exactly 1.
    if (sel->offset >= 1)
        sel->offset = 0;
    UiAnimSelSetOffset(*sel);
    FrameInvalidate(sel->frameId);
}

} // namespace

int UiCtlAnimSelectionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * sel = hdr.param ? (UiCtlAnimSelection *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            ASSERT(!sel);
            sel          = new UiCtlAnimSelection;
            *hdr.param   = sel;
            sel->frameId = hdr.frameId;
            if (hdr.styles & UI_ANIMSEL_STYLE_THIN)
                sel->speed = UI_ANIMSEL_SPEED_THIN;
            UiCtlAnimSelectionBuild(sel, hdr.styles);
            FrameSetTimer(hdr.frameId, UI_ANIMSEL_TIMER, UI_ANIMSEL_PERIOD);
            break;
        }
        case FRAME_MSG_DESTROY:
            if (sel) {
                HandleClose(sel->model);
                delete sel;
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_PAINT:
            if (sel && (((const FrameMsgPaint *) msg)->layerMask & (1u << UI_ANIMSEL_CONTENT_LAYER)))
                UiAnimSelPaint(*sel, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_TIMER:
            if (sel && ((const FrameMsgTimer *) msg)->code == UI_ANIMSEL_TIMER)
                UiAnimSelTimer(sel, *(const FrameMsgTimer *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
