// A character's card in the selector: the region art behind the portrait and
// the portrait itself, rendered into one of the selector's targets.

#include "client/ui/char/uichselector.h"
#include "client/const/constmission.h"
#include "client/ui/char/uichsummary.h"
#include "client/ui/uiart.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr unsigned UI_CHSEL_REGION_UNKNOWN   = 7;
constexpr unsigned UI_CHSEL_REGIONS          = 27;
constexpr uint32_t UI_CHSEL_REGION_LAYER     = 384;
constexpr uint32_t UI_CHSEL_REGION_MATERIAL  = 0x1C0;
constexpr unsigned UI_CHSEL_REGION_SORT      = 1;
constexpr float    UI_CHSEL_BACKGROUND_DEPTH = 0.999f;  // behind the character in the ortho view
constexpr uint32_t UI_CHSEL_MARKER_KEY       = 39456;
constexpr MathVec3 UI_CHSEL_MARKER_DEFAULT   = { 0, 0, -72.0f };
constexpr MathVec3 UI_CHSEL_EYE_OFFSET       = { 0, 77.07708f, 27.727728f };
constexpr float    UI_CHSEL_HALF_FOV         = 0.105275f;  // vertical, radians
constexpr float    UI_CHSEL_FAR              = 1000.0f;
constexpr unsigned UI_CHSEL_CLEAR_DEPTH      = 2;

// Archive art by region index.
constexpr uint32_t s_chselRegionArt[UI_CHSEL_REGIONS] = {
    164400, 164406, 164414, 164418, 164410, 164402, 164422, 164404, 164420, 164408, 164416, 164412, 256676, 256674,
    256670, 256672, 256678, 283980, 283986, 283982, 283984, 293931, 256674, 283984, 164412, 164400, 164400,
};

} // namespace

uint32_t UiCharSelectorRegionArt (const GcCharacterEntry & record) {
    UiCharSummary summary;
    unsigned      region = UI_CHSEL_REGION_UNKNOWN;
    // The summary and the map id come from the server: anything out of the
    // tables shows the unknown region's art.
    if (record.summaryBytes <= sizeof(record.summary) && summary.Parse(record.summaryBytes, record.summary, nullptr) &&
        summary.mapId < MISSIONS)
        region = ConstMissionGetClientData(summary.mapId).viewStyle;
    return s_chselRegionArt[region < UI_CHSEL_REGIONS ? region : UI_CHSEL_REGION_UNKNOWN];
}

// A quad over the whole ortho view, world transform identity.
HGrModel UiCharSelectorBackgroundCreate (const GcCharacterEntry & record) {
    HGrTexture  texture  = GrTextureLoad(UiArtName(UiCharSelectorRegionArt(record)), 0);
    unsigned    texOp    = UI_ART_TEX_OP;
    uint32_t    layer    = UI_CHSEL_REGION_LAYER;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, &layer, nullptr, nullptr, UI_CHSEL_REGION_MATERIAL,
                                            UI_CHSEL_REGION_SORT);
    HGrModel    model    = UiArtCreateScreenQuad(material, UI_CHSEL_BACKGROUND_DEPTH);
    HandleClose(material);
    HandleClose(texture);
    return model;
}

void UiCharSelector::RenderPortrait (CharCard * card, unsigned target) {
    card->markerPoints.ShrinkCount(0);
    card->markerDirections.ShrinkCount(0);
    card->model->GetAttachPoints(UI_CHSEL_MARKER_KEY, &card->markerPoints, &card->markerDirections);
    const MathVec3 marker = card->markerPoints.Count() ? card->markerPoints[0] : UI_CHSEL_MARKER_DEFAULT;
    const MathVec3 eye    = { marker.x + UI_CHSEL_EYE_OFFSET.x, marker.y + UI_CHSEL_EYE_OFFSET.y,
                              marker.z + UI_CHSEL_EYE_OFFSET.z };
    const float    half   = UI_CHSEL_FAR * std::tan(UI_CHSEL_HALF_FOV);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, marker, { 0, 0, -1 });
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -half, -half, half, half }, UI_CHSEL_FAR);

    card->drawList.ShrinkCount(0);
    card->model->AppendModels(&card->drawList);
    GrModelArraySetFrustum(card->drawList.Count(), card->drawList.Ptr());
    card->drawList.Add(card->background);

    const uint32_t zero = 0;
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, targetTextures[target], true);
    GrDeviceClear(nullptr, UI_CHSEL_CLEAR_DEPTH, &zero);
    GrDeviceRenderModels(nullptr, card->drawList.Count(), card->drawList.Ptr(), 0);
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    GrDeviceFlush(nullptr);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}
