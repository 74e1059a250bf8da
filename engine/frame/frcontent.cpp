// Content layers: each frame's models in ten layers, repainted on demand by
// the frame's own procedure; opacity set at once or faded; the caret blink of
// layer 7; and the dimming quad behind modal frames.
//
// A frame whose layers turn invalid goes to the tail of the redraw list, and
// the next update paints the list off from its head, so a frame invalidated
// while painting is painted again in the same update.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t CONTENT_ALL_LAYERS   = 0xffffffff;
constexpr uint32_t CONTENT_OUTER_LAYERS = 0x20f;  // clipped to the whole rect
constexpr uint32_t CONTENT_CLIENT_LAYERS = 0x1f0; // clipped to the client rect
constexpr unsigned CONTENT_CARET_LAYER  = 7;
constexpr float    CONTENT_BLINK_SEC    = 0.5f;
constexpr float    CONTENT_DIM_SEC      = 0.25f;
constexpr float    CONTENT_DIM_ALPHA    = 0.2f;
constexpr uint32_t CONTENT_DIM_COLOR    = 0xff000000;
constexpr unsigned CONTENT_DIM_TEX_OP   = 7;
constexpr uint32_t CONTENT_DIM_LAYER_FLAGS = 0x12;
constexpr uint32_t CONTENT_MATERIAL_FLAGS  = 0x3e0;
constexpr unsigned CONTENT_DIM_SORT     = 10;

enum : uint8_t { CONTENT_FADE_NONE, CONTENT_FADE_RUNNING, CONTENT_FADE_DESTROYING };

template <class M>
unsigned ContentLinkOffset (M FrameContentPart::* member) {
    return LinkOffsetOf(&CFrame::content) + LinkOffsetOf(member);
}

TList<CFrame>       s_redrawList(ContentLinkOffset(&FrameContentPart::m_redrawLink));
TList<CFrame>       s_fadeList(ContentLinkOffset(&FrameContentPart::m_fadeLink));
TList<CFrame>       s_destroyList(ContentLinkOffset(&FrameContentPart::m_fadeLink));
TList<FrameDimming> s_dimmingList(&FrameDimming::link);
HGrMaterial         s_material;
unsigned            s_materialUses;
float               s_blinkTimer;
unsigned            s_blinkPhase;
CFrame *            s_blinkFrame;
uint32_t            s_layerInvalid;

uint8_t ContentAlpha (float opacity) {
    return (uint8_t) MathRoundF(opacity * 255);
}

uint8_t ContentDimAlpha (float elapsed) {
    float c = std::max(0.0f, (CONTENT_DIM_SEC - elapsed) * 4);
    return (uint8_t) MathRoundF(255 * CONTENT_DIM_ALPHA * (1 - c * c));
}

void ContentSetTextureIndex (CFrame * frame, unsigned index) {
    const TArray<HGrModel> & caret = frame->content.m_layers[CONTENT_CARET_LAYER];
    for (HGrModel model : caret)
        GrModelSetTextureTransformIndex(model, index);
}

void ContentReleaseLayer (TArray<HGrModel> * layer) {
    if (!layer->Count())
        return;
    FrameCacheInvalidateCommands();  // lets go of the cached uses first
    for (unsigned i = layer->Count(); i-- > 0;)
        HandleClose((*layer)[i]);
    layer->ShrinkCount(0);
}

void ContentReleaseLayers (CFrame * frame, uint32_t mask) {
    for (unsigned layer = 0; layer < frame->content.m_layerCount; ++layer) {
        if (mask & 1u << layer)
            ContentReleaseLayer(&frame->content.m_layers[layer]);
    }
}

} // namespace

// Binds models to a view that maps rect (frame-relative) onto the viewport
// the render cache sets for it.
void FrameContentBindView (const MathRect & rect, unsigned count, const HGrModel models[]) {
    if (!count || !(rect.x1 > rect.x0) || !(rect.y1 > rect.y0))
        return;
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, rect, 1);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformTranslate(GR_TRANSFORM_VIEW, { 0, 0, 0.5f });
    GrModelArraySetFrustum(count, models);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

namespace {

// A rect of the screen relative to the frame's corner, where its models are.
MathRect ContentFrameRelative (const CFrame * frame, const MathRect & rect) {
    const MathRect & w = frame->rect.m_window;
    return { rect.x0 - w.x0, rect.y0 - w.y0, rect.x1 - w.x0, rect.y1 - w.y0 };
}

MathRect ContentClientRect (const CFrame * frame) {
    return ContentFrameRelative(frame, frame->rect.m_client);
}

// The views cover only what the frame's clip leaves, the part the render
// cache sets as the viewport, so that a frame scrolled half out of its
// parent's view draws its visible half in place and nothing beyond.
void ContentBindLayers (CFrame * frame, uint32_t mask) {
    const MathRect outer  = ContentFrameRelative(frame, FrameRectDrawView(frame, false));
    const MathRect client = ContentFrameRelative(frame, FrameRectDrawView(frame, true));
    for (unsigned layer = 0; layer < frame->content.m_layerCount; ++layer) {
        if (!(mask & 1u << layer))
            continue;
        const TArray<HGrModel> & models = frame->content.m_layers[layer];
        FrameContentBindView(CONTENT_OUTER_LAYERS & 1u << layer ? outer : client, models.Count(), models.Ptr());
    }
}

void ContentInvalidate (CFrame * frame, uint32_t layerFlags) {
    ASSERT(layerFlags);
    frame->content.m_invalidLayers |= layerFlags;
    frame->content.m_redrawLink.Unlink();
    s_redrawList.LinkTail(frame);
}

void ContentInvalidateTree (CFrame * frame) {
    ContentInvalidate(frame, CONTENT_ALL_LAYERS);
    const FrameRelationList & children = frame->relation.m_children;
    for (FrameRelation * child = children.Head(); child; child = children.Next(child)) {
        if (!child->IsMarker())
            ContentInvalidateTree(child->m_frame);
    }
}

void ContentRebuildDimming (CFrame * frame) {
    FrameDimming * dimming = frame->content.m_dimming;
    if (dimming->model) {
        FrameCacheInvalidateCommands();
        HandleClose(dimming->model);
        dimming->model = nullptr;
    }
    const CFrame * root = FrameRelationRoot();
    MathVec2 size = FrameRectSize(root->rect.m_client);
    if (!(size.x > 0) || !(size.y > 0))
        return;
    const MathRect screen = { 0, 0, size.x, size.y };
    dimming->model = FrameModelBuildQuad(screen, s_material, { 0, 0 }, { 1, 1 });
    FrameContentBindView(screen, 1, &dimming->model);
    GrModelSetAlpha(dimming->model, ContentDimAlpha(dimming->elapsed));
    FrameCacheInvalidateCommands();
}

void ContentRepaint (CFrame * frame) {
    FrameContentPart & content = frame->content;
    const FrameId      id      = frame->msg.m_id;
    MathVec2           client  = FrameRectSize(frame->rect.m_client);
    if (FrameContentIsHidden(frame) || !(client.x > 0) || !(client.y > 0)) {
        ContentReleaseLayers(frame, CONTENT_ALL_LAYERS);
        content.m_invalidLayers = 0;
        return;
    }
    const uint32_t painting = content.m_invalidLayers;
    ContentReleaseLayers(frame, painting);
    // A paint handler may repaint another frame before adding its own models:
    // the layers open for this frame come back when that nested paint ends.
    const uint32_t outer    = s_layerInvalid;
    s_layerInvalid          = painting;
    content.m_invalidLayers = 0;

    if (painting & 1) {
        if (content.m_dimming)
            ContentRebuildDimming(frame);
        FrameMsgDraw draw = { 0, 0, ContentClientRect(frame), 0, nullptr };
        FrameMsgSend(frame, FRAME_MSG_DRAW, &draw, nullptr);
    }
    if (FrameIsValid(id)) {
        MathVec2      size  = FrameRectSize(frame->rect.m_window);
        FrameMsgPaint paint = { painting, size.x, size.y, { 0, 0, size.x, size.y }, ContentClientRect(frame) };
        FrameMsgSend(frame, FRAME_MSG_PAINT, &paint, nullptr);
    }
    if (FrameIsValid(id)) {
        ContentBindLayers(frame, painting & (CONTENT_OUTER_LAYERS | CONTENT_CLIENT_LAYERS));
        if (content.m_invalidLayers)
            LogPrintf(LOG_INFO, "Frame: Cyclical model invalidation detected (layers:%u)", content.m_invalidLayers);
    }
    s_layerInvalid = outer;
}

void ContentApplyOpacity (CFrame * frame, float effective) {
    const FrameId id    = frame->msg.m_id;
    const uint8_t alpha = ContentAlpha(effective);
    FrameSetState(frame, alpha ? 0 : FRAME_STATE_TRANSPARENT, alpha ? FRAME_STATE_TRANSPARENT : 0);
    if (frame->state.Test(FRAME_STATE_CALLER_400)) {
        FrameMsgSend(frame, FRAME_MSG_OPACITY, &effective, nullptr);
        if (!FrameIsValid(id))
            return;
    } else {
        for (unsigned layer = 0; layer < frame->content.m_layerCount; ++layer) {
            for (HGrModel model : frame->content.m_layers[layer])
                GrModelSetAlpha(model, alpha);
        }
    }
    const FrameRelationList & children = frame->relation.m_children;
    for (FrameRelation * child = children.Head(); child; child = children.Next(child)) {
        if (child->IsMarker() || (child->m_frame->styles & (FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY)))
            continue;
        ContentApplyOpacity(child->m_frame, std::clamp(effective * child->m_frame->content.m_opacity, 0.0f, 1.0f));
    }
}

void ContentStoreOpacity (CFrame * frame, float opacity) {
    frame->content.m_opacity = opacity;
    ContentApplyOpacity(frame, FrameContentEffectiveOpacity(frame));
}

// Where the fade path passes the frame's opacity; its end when the path is a point.
float ContentFadeProgress (const FrameContentPart & content) {
    if (content.m_fadeSeconds > 0 && content.m_fadeTarget != content.m_fadeSource)
        return content.m_fadeSeconds * (content.m_opacity - content.m_fadeSource)
             / (content.m_fadeTarget - content.m_fadeSource);
    return content.m_fadeSeconds;
}

void ContentStepFade (CFrame * frame, float elapsed) {
    FrameContentPart & content = frame->content;
    const FrameId      id      = frame->msg.m_id;
    content.m_fadeElapsed += elapsed;
    float opacity = content.m_fadeTarget;
    if (content.m_fadeSeconds > 0)
        opacity = content.m_fadeSource + (content.m_fadeTarget - content.m_fadeSource)
                * std::min(1.0f, content.m_fadeElapsed / content.m_fadeSeconds);
    ContentStoreOpacity(frame, opacity);
    if (!FrameIsValid(id) || content.m_fadeElapsed < content.m_fadeSeconds)
        return;
    content.m_fadeLink.Unlink();
    content.m_fadeState = CONTENT_FADE_NONE;
    if (content.m_fadeFlags & FRAME_FADE_FOCUS)
        FrameSetFocus(id);
    if (!FrameIsValid(id))
        return;
    if (content.m_fadeFlags & FRAME_FADE_DESTROY) {
        content.m_fadeState = CONTENT_FADE_DESTROYING;
        s_destroyList.LinkTail(frame);
    }
}

void ContentCreateMaterial () {
    ASSERT(!s_material);
    HGrTexture texture = GrTextureCreateSolid(CONTENT_DIM_COLOR);
    const unsigned texOp      = CONTENT_DIM_TEX_OP;
    const uint32_t layerFlags = CONTENT_DIM_LAYER_FLAGS;
    s_material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, CONTENT_MATERIAL_FLAGS,
                                  CONTENT_DIM_SORT);
    HandleClose(texture);
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks of the frame core
// ---------------------------------------------------------------------------

void FramePartContentClassesBuilt (CFrame * frame) {
    s_redrawList.LinkTail(frame);
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    if (!s_materialUses++)
        ContentCreateMaterial();
    frame->content.m_dimming = new (MEM_ALLOC(sizeof(FrameDimming))) FrameDimming;
    s_dimmingList.LinkTail(frame->content.m_dimming);
}

void FramePartContentState (CFrame * frame, uint32_t state, uint32_t changed) {
    if (changed & FRAME_STATE_NOT_VISIBLE)
        ContentInvalidateTree(frame);
    if (!(changed & FRAME_STATE_FOCUS))
        return;
    if (state & FRAME_STATE_FOCUS) {
        ContentSetTextureIndex(frame, 1);
        s_blinkFrame = frame;
        s_blinkPhase = 1;
        s_blinkTimer = 0;
    } else {
        ContentSetTextureIndex(frame, 0);
        if (s_blinkFrame == frame)
            s_blinkFrame = nullptr;
    }
}

void FramePartContentRect (CFrame * frame, bool repaint) {
    if (repaint)
        ContentInvalidate(frame, CONTENT_ALL_LAYERS);
    else
        ContentBindLayers(frame, CONTENT_OUTER_LAYERS | CONTENT_CLIENT_LAYERS);
}

void FramePartContentDestroy (CFrame * frame) {
    FrameContentPart & content = frame->content;
    content.m_fadeLink.Unlink();
    content.m_redrawLink.Unlink();
    if (s_blinkFrame == frame)
        s_blinkFrame = nullptr;
    if (FrameDimming * dimming = content.m_dimming) {
        if (dimming->model) {
            FrameCacheInvalidateCommands();
            HandleClose(dimming->model);
        }
        dimming->~FrameDimming();
        MemFree(dimming);
        content.m_dimming = nullptr;
        if (!--s_materialUses) {
            HandleClose(s_material);
            s_material = nullptr;
        }
    }
    ContentReleaseLayers(frame, CONTENT_ALL_LAYERS);
    content.m_layerCount = 0;
    for (TArray<HGrModel> & layer : content.m_layers)
        layer.Destroy();
}

// ---------------------------------------------------------------------------
// Inside the folder
// ---------------------------------------------------------------------------

float FrameContentEffectiveOpacity (const CFrame * frame) {
    float opacity = 1;
    for (const FrameRelation * node = &frame->relation; node; node = node->m_parent) {
        opacity *= node->m_frame->content.m_opacity;
        if (node->m_frame->styles & (FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY))
            break;
    }
    return std::clamp(opacity, 0.0f, 1.0f);
}

bool FrameContentIsHidden (const CFrame * frame) {
    for (const FrameRelation * node = &frame->relation; node; node = node->m_parent) {
        if (node->m_frame->state.Test(FRAME_STATE_NOT_VISIBLE))
            return true;
    }
    return false;
}

HGrModel FrameContentDimmingModel (const CFrame * frame) {
    return frame->content.m_dimming ? frame->content.m_dimming->model : nullptr;
}

void FrameContentAdd (CFrame * frame, unsigned layer, unsigned modelCount, const HGrModel models[], bool duplicate) {
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    ASSERT(modelCount);
    ASSERT(models);
    ASSERT(s_layerInvalid & 1 << layer);
    FrameContentPart & content = frame->content;
    content.m_layerCount = std::max(content.m_layerCount, layer + 1);
    TArray<HGrModel> & target = content.m_layers[layer];
    const unsigned     first  = target.Count();
    for (unsigned i = 0; i < modelCount; ++i)
        target.Add(duplicate ? (HGrModel) HandleDuplicate(models[i]) : models[i]);
    if (!frame->state.Test(FRAME_STATE_CALLER_400)) {
        const uint8_t alpha = ContentAlpha(FrameContentEffectiveOpacity(frame));
        for (unsigned i = first; alpha != 255 && i < target.Count(); ++i)
            GrModelSetAlpha(target[i], alpha);
    }
    FrameCacheInvalidateCommands();
    if (layer == CONTENT_CARET_LAYER)
        ContentSetTextureIndex(frame, frame == s_blinkFrame && s_blinkPhase);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void FrameAddModels (FrameId frameId, unsigned modelCount, const HGrModel models[], unsigned layer) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(!modelCount || models);
    if (modelCount)
        FrameContentAdd(frame, layer, modelCount, models, true);
}

int FrameDrawElement (FrameId frameId, uint32_t element, uint32_t flags, const MathRect & rect, unsigned layer,
                      HGrModel * out) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    FrameMsgDraw draw = { element, flags, rect, layer, out };
    return FrameMsgSend(frame, FRAME_MSG_DRAW, &draw, nullptr);
}

void FrameInvalidate (FrameId frameId) {
    ContentInvalidate(FrameGet(frameId), CONTENT_ALL_LAYERS);
}

void FrameInvalidateLayers (FrameId frameId, uint32_t flags) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(flags);
    ContentInvalidate(frame, flags);
}

void FrameSetOpacity (FrameId frameId, float opacity) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(opacity >= 0);
    ASSERT(opacity <= 1);
    FrameContentPart & content = frame->content;
    if (opacity == content.m_opacity)
        return;
    content.m_opacity = opacity;
    if (content.m_fadeState == CONTENT_FADE_RUNNING)
        content.m_fadeElapsed = ContentFadeProgress(content);
    ContentApplyOpacity(frame, FrameContentEffectiveOpacity(frame));
}

float FrameGetOpacity (FrameId frameId) {
    return FrameGet(frameId)->content.m_opacity;
}

void FrameFadeOpacity (FrameId frameId, float sourceOpacity, float targetOpacity, float seconds, uint32_t flags) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(sourceOpacity >= 0);
    ASSERT(sourceOpacity <= 1);
    ASSERT(targetOpacity >= 0);
    ASSERT(targetOpacity <= 1);
    ASSERT(seconds >= 0);
    const FrameId id = frameId;
    if (flags & FRAME_FADE_FROM_SOURCE) {
        ContentStoreOpacity(frame, sourceOpacity);
        if (!FrameIsValid(id))
            return;
    }
    FrameContentPart & content = frame->content;
    content.m_fadeSeconds = seconds;
    content.m_fadeFlags   = flags;
    content.m_fadeSource  = sourceOpacity;
    content.m_fadeTarget  = targetOpacity;
    content.m_fadeElapsed = ContentFadeProgress(content);
    content.m_fadeLink.Unlink();
    content.m_fadeState = CONTENT_FADE_RUNNING;
    s_fadeList.LinkTail(frame);
}

void FrameContentUpdate (float elapsed) {
    while (CFrame * frame = s_redrawList.Head()) {
        frame->content.m_redrawLink.Unlink();
        ContentRepaint(frame);
    }
    while (CFrame * frame = s_destroyList.Head())
        FrameDestroyRecord(frame);

    s_blinkTimer += elapsed;
    if (s_blinkTimer > CONTENT_BLINK_SEC) {
        if (s_blinkFrame)
            ContentSetTextureIndex(s_blinkFrame, 1 - s_blinkPhase);
        s_blinkTimer = 0;
        s_blinkPhase = 1 - s_blinkPhase;
    }

    for (CFrame * frame = s_fadeList.Head(); frame;) {
        CFrame * next = s_fadeList.Next(frame);
        ContentStepFade(frame, elapsed);
        frame = next;
    }

    for (FrameDimming * dimming = s_dimmingList.Head(); dimming;) {
        FrameDimming * next = s_dimmingList.Next(dimming);
        dimming->elapsed += elapsed;
        if (dimming->model)
            GrModelSetAlpha(dimming->model, ContentDimAlpha(dimming->elapsed));
        if (dimming->elapsed >= CONTENT_DIM_SEC)
            dimming->link.Unlink();
        dimming = next;
    }
}
