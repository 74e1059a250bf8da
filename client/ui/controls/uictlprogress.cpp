// What the progress bar looks share: the fade curve, fill strips, plain
// quads and the rate arrows.

#include "client/ui/controls/uictlprogresslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t UICTLPROG_ARROW_ART     = 31522;  // 32 x 16: two arrows of 10 x 16
constexpr float    UICTLPROG_ARROW_ASPECT  = 10.0f / 16.0f;
constexpr uint32_t UICTLPROG_MATERIAL_FLAGS = 0x3e0;

HFrameImageList s_progressArrows;
HGrMaterial     s_progressWhite;
unsigned        s_progressReferences;

// One piece of a strip: [x0, x1) of the rect with the texture's [u0, u1).
void UiCtlProgressPiece (FrameId frameId, const UiCtlFillSource & source, const MathRect & rect, float x0, float x1,
                         float u0, float u1, float cut, unsigned layer, TArray<HGrModel> * models) {
    if (x1 <= x0 || cut <= x0)
        return;
    if (cut < x1) {
        u1 = u0 + (u1 - u0) * (cut - x0) / (x1 - x0);
        x1 = cut;
    }
    const float v0    = source.texRect.y0;
    const float v1    = source.texRect.y1;
    HGrModel    model = nullptr;
    FrameDrawMaterial(frameId, { x0, rect.y0, x1, rect.y1 }, source.material, { u1 - u0, v1 - v0 }, { u0, v0 },
                      layer, &model);
    if (model)
        models->Add(model);
}

} // namespace

float UiCtlProgressSmoothstep (float a, float b) {
    if (b <= 0)
        return 1;
    const float c = 1 - a / b;
    return std::clamp(3 * c * c - 2 * c * c * c, 0.0f, 1.0f);
}

Argb UiCtlProgressBlendColor (Argb a, Argb b, float x) {
    if (x <= 0)
        return b;
    if (x >= 0.5f)
        return a;
    const float s     = UiCtlProgressSmoothstep(x, 0.5f);
    Argb        blend = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const float from = (float) (a >> shift & 0xff);
        const float to   = (float) (b >> shift & 0xff);
        blend |= (Argb) std::floor(from + s * (to - from)) << shift;
    }
    return blend;
}

unsigned UiCtlProgressStatChooseSource (unsigned skin, unsigned colorId) {
    if (colorId == UI_CTL_PROGRESS_COLOR_IDS) {
        if (skin <= 6)
            return skin;
        if (skin == 7)
            return 8;
        if (skin == 8)
            return 9;
        return FILL_SOURCE_INDICES;
    }
    if (skin == 5) {
        ASSERT(colorId < UI_CTL_PROGRESS_COLOR_IDS);
        return FILL_SOURCE_INDEX_TEAM_HEALTH_FIRST + colorId;
    }
    return FILL_SOURCE_INDICES;
}

unsigned UiCtlProgressArrowSlots (int count, float arrowHeight, float textWidth, const MathRect & rect,
                                  float left[], unsigned capacity) {
    UI_ASSERT_NAMED(count != 0, "0 != arrows");
    UI_ASSERT_NAMED(arrowHeight > 0.0f, "arrowHeight > 0.0f");
    UI_ASSERT_NAMED(textWidth >= 0.0f, "textWidth >= 0.0f");
    const float    w      = arrowHeight * UICTLPROG_ARROW_ASPECT;
    const float    centre = (rect.x0 + rect.x1) / 2;
    const float    extent = textWidth > 0 ? (textWidth + 2 * w) / 2 : 1.5f * w;
    const unsigned n      = (unsigned) std::abs(count);
    unsigned       placed = 0;
    if (count > 0) {
        // Never before the left edge either: a bar too short for the row
        // shows the arrows that fit from its left end.
        const float start = std::max(std::min(centre + extent, rect.x1 - (float) (n + 1) * w), rect.x0);
        for (; placed < n && placed < capacity; ++placed) {
            const float x = start + (float) placed * w;
            if (x + w > rect.x1)
                break;
            left[placed] = x;
        }
    }
    else {
        const float right = std::min(std::max(centre - extent, rect.x0 + (float) (n + 1) * w), rect.x1);
        for (; placed < n && placed < capacity; ++placed) {
            const float x = right - (float) (placed + 1) * w;
            if (x < rect.x0)
                break;
            left[placed] = x;
        }
    }
    return placed;
}

void UiCtlProgressModels::Release (unsigned layer) {
    TArray<HGrModel> & models = layers[layer];
    for (unsigned i = 0; i < models.Count(); ++i)
        HandleClose(models[i]);
    models.ShrinkCount(0);
}

void UiCtlProgressModels::ReleaseRequested (uint32_t layerMask) {
    for (unsigned layer = 0; layer < UICTL_PROGRESS_LAYERS; ++layer)
        if (UiCtlProgressLayerRequested(layerMask, layer))
            Release(layer);
}

void UiCtlProgressModels::ReleaseAll () {
    for (unsigned layer = 0; layer < UICTL_PROGRESS_LAYERS; ++layer)
        Release(layer);
}

void UiCtlProgressModels::SetAlpha (unsigned layer, uint8_t alpha) {
    for (unsigned i = 0; i < layers[layer].Count(); ++i)
        GrModelSetAlpha(layers[layer][i], alpha);
}

void UiCtlProgressModels::SetColor (unsigned layer, Argb color) {
    for (unsigned i = 0; i < layers[layer].Count(); ++i)
        GrModelSetColor(layers[layer][i], &color);
}

bool UiCtlProgressLayerRequested (uint32_t layerMask, unsigned layer) {
    return (layerMask >> layer & 1) != 0;
}

HGrMaterial UiCtlProgressArtMaterial (uint32_t artId, const uint32_t args[2]) {
    HGrTexture  texture  = GrTextureLoad(UiArtName(artId), 0);
    HGrMaterial material = GrMaterialCreate(1, &texture, &args[0], &args[1], nullptr, nullptr,
                                            UICTLPROG_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    return material;
}

void UiCtlProgressFreeSources (unsigned count, UiCtlFillSource sources[]) {
    for (unsigned i = 0; i < count; ++i) {
        HandleCloseSafe(sources[i].material);
        sources[i].material = nullptr;
    }
}

float UiCtlProgressTextBarHeight (FrameId frameId) {
    return FrameGetTextHeight(frameId) + 2;
}

float UiCtlProgressFraction (uint32_t current, uint32_t max) {
    return max ? std::min((float) current / (float) max, 1.0f) : 0.0f;
}

void UiCtlProgressMakeStrip (FrameId frameId, const UiCtlFillSource & source, const MathRect & frameRect,
                             float fraction, unsigned layer, TArray<HGrModel> * models) {
    UI_ASSERT_NAMED(source.material, "ptr->material");
    const bool vertical = CtlProgressRectIsVertical(frameRect);
    MathRect   rect     = frameRect;
    if (vertical)
        CtlProgressRotateRect(&rect);
    const unsigned first = models->Count();
    // Caps keep the image's proportions at the bar's height and share a
    // bar too short for both.
    const float scale = (rect.y1 - rect.y0) / (float) source.imageSize.y;
    float       left  = source.leftCap * scale;
    float       right = source.rightCap * scale;
    const float width = rect.x1 - rect.x0;
    if (left + right > width) {
        const float shrink = width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    // Caps wider together than the image share it.
    const float image    = (float) source.imageSize.x;
    const float texShare = std::min(1.0f, image / (source.leftCap + source.rightCap));
    const float u0 = source.texRect.x0, u1 = source.texRect.x1;
    const float uLeft  = u0 + source.leftCap * texShare * (u1 - u0) / image;
    const float uRight = u1 - source.rightCap * texShare * (u1 - u0) / image;
    const float cut    = rect.x0 + width * std::clamp(fraction, 0.0f, 1.0f);
    UiCtlProgressPiece(frameId, source, rect, rect.x0, rect.x0 + left, u0, uLeft, cut, layer, models);
    UiCtlProgressPiece(frameId, source, rect, rect.x0 + left, rect.x1 - right, uLeft, uRight, cut, layer, models);
    UiCtlProgressPiece(frameId, source, rect, rect.x1 - right, rect.x1, uRight, u1, cut, layer, models);
    if (vertical && models->Count() > first)
        CtlProgressRotateModels(models->Count() - first, models->Ptr() + first);
}

HGrModel UiCtlProgressMakeQuad (FrameId frameId, const MathRect & rect, Argb color, unsigned layer) {
    ASSERT(s_progressWhite);
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return nullptr;
    HGrModel model = nullptr;
    FrameDrawMaterial(frameId, rect, s_progressWhite, { 1, 1 }, { 0, 0 }, layer, &model);
    if (model)
        GrModelSetColor(model, &color);
    return model;
}

HGrModel UiCtlProgressMakeExactQuad (FrameId frameId, const MathRect & rect, Argb color, unsigned layer) {
    ASSERT(s_progressWhite);
    HGrModel model = GrBuildQuadModel(rect, 0, 1, s_progressWhite);
    GrModelSetColor(model, &color);
    FrameAddModels(frameId, 1, &model, layer);
    return model;
}

void UiCtlProgressMakeQuads (FrameId frameId, const MathRect & frameRect, float fraction, Argb filled, Argb rest,
                             unsigned layer, TArray<HGrModel> * models) {
    const bool vertical = CtlProgressRectIsVertical(frameRect);
    MathRect   rect     = frameRect;
    if (vertical)
        CtlProgressRotateRect(&rect);
    const float    cut       = rect.x0 + (rect.x1 - rect.x0) * std::clamp(fraction, 0.0f, 1.0f);
    const MathRect parts[2]  = { { rect.x0, rect.y0, cut, rect.y1 }, { cut, rect.y0, rect.x1, rect.y1 } };
    const Argb     colors[2] = { filled, rest };
    const unsigned first     = models->Count();
    for (unsigned i = 0; i < 2; ++i)
        if (HGrModel model = UiCtlProgressMakeQuad(frameId, parts[i], colors[i], layer))
            models->Add(model);
    if (vertical && models->Count() > first)
        CtlProgressRotateModels(models->Count() - first, models->Ptr() + first);
}

void UiCtlProgressArrowsAcquire () {
    if (s_progressReferences++)
        return;
    ASSERT(!s_progressArrows && !s_progressWhite);
    s_progressArrows = FrameImageListCreateFromArt(17, UICTL_PROGRESS_ART_OP, 18, { 10, 16 }, { 32, 16 },
                                                   UiArtName(UICTLPROG_ARROW_ART), 2);
    HGrTexture     white      = GrTextureCreateSolid(0xffffffff);
    const unsigned texOp      = UICTL_PROGRESS_ART_OP;
    const uint32_t layerFlags = UICTL_PROGRESS_ART_FLAGS;
    s_progressWhite = GrMaterialCreate(1, &white, &texOp, &layerFlags, nullptr, nullptr, UICTLPROG_MATERIAL_FLAGS, 0);
    HandleClose(white);
}

void UiCtlProgressArrowsRelease () {
    ASSERT(s_progressReferences);
    if (--s_progressReferences)
        return;
    HandleClose(s_progressArrows);
    HandleClose(s_progressWhite);
    s_progressArrows = nullptr;
    s_progressWhite  = nullptr;
}

void UiCtlProgressDrawArrows (FrameId frameId, int count, float arrowHeight, float textWidth, const MathRect & rect,
                              unsigned layer, TArray<HGrModel> * models) {
    ASSERT(s_progressArrows);
    float          left[32];
    const unsigned placed = UiCtlProgressArrowSlots(count, arrowHeight, textWidth, rect, left, 32);
    const float    w      = arrowHeight * UICTLPROG_ARROW_ASPECT;
    const float    y0     = (rect.y0 + rect.y1 - arrowHeight) / 2;
    for (unsigned i = 0; i < placed; ++i) {
        HGrModel model = nullptr;
        FrameDrawImage(frameId, { left[i], y0, left[i] + w, y0 + arrowHeight }, s_progressArrows, count > 0 ? 1 : 0,
                       layer, &model);
        if (model)
            models->Add(model);
    }
}
