// The sex page: two cards, each a live portrait of the character in that
// sex rendered into a render target of its own in front of the sex's
// placeholder art, or the placeholder alone where the device has no render
// targets. The targets are shared by the page's instances and made again
// when the device was reset, since their contents live in video memory.

#include "client/ui/game/charcreate/crpages_local.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/uiart.h"
#include "client/ui/uicharmodel.h"
#include "engine/frame/frtext.h"
#include "engine/gr/gr.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr UiCardSelectParams CR_SEX_CAROUSEL       = { 0.4f, 0.8f, -0.2f, 0, 1.0f, 4 };
constexpr uint32_t           CR_SEX_PLACEHOLDER[CR_SEXES] = { 164467, 164465 };
constexpr uint32_t           CR_SEX_TITLE[CR_SEXES]       = { 421, 420 };
constexpr uint32_t           CR_SEX_CAPS_TARGETS   = 0x80000;
constexpr Coord2u            CR_SEX_TARGET_DIMS    = { 256, 512 };
constexpr uint32_t           CR_SEX_CARD_MATERIAL  = 0x180;
constexpr uint32_t           CR_SEX_MARKER_KEY     = 0x8EBF;
constexpr float              CR_SEX_EYE_Y          = 67.06707f;
constexpr float              CR_SEX_EYE_Z          = 1.401402f;
constexpr float              CR_SEX_LOOK_Z         = 0.700701f;
constexpr float              CR_SEX_HALF_FOV       = 0.1563035f;
constexpr float              CR_SEX_ASPECT         = 256.0f / 512.0f;
constexpr float              CR_SEX_FAR            = 1000.0f;
constexpr unsigned           CR_SEX_CLEAR_DEPTH    = 2;
constexpr int                CR_SEX_CAROUSEL_TEXT  = 9;

HGrTexture  s_crSexTextures[CR_SEXES];
HGrMaterial s_crSexMaterials[CR_SEXES];
unsigned    s_crSexResetCount;
unsigned    s_crSexUsers;

HGrMaterial CrSexMaterial (HGrTexture texture) {
    const unsigned texOp = 0;
    const uint32_t layer = 0x180;
    return GrMaterialCreate(1, &texture, &texOp, &layer, nullptr, nullptr, CR_SEX_CARD_MATERIAL, 0);
}

} // namespace

bool CrSexTargetsCreate () {
    CrSexTargetsRelease();
    s_crSexResetCount = GrDeviceGetResetCount(nullptr);
    bool passed       = true;
    for (unsigned i = 0; i < CR_SEXES && passed; ++i) {
        s_crSexTextures[i]  = GrTextureCreateRenderTarget(CR_SEX_TARGET_DIMS, true);
        s_crSexMaterials[i] = s_crSexTextures[i] ? CrSexMaterial(s_crSexTextures[i]) : nullptr;
        // A device that cannot draw a target's material gets the placeholders.
        passed = s_crSexMaterials[i] && GrDeviceValidateMaterial(nullptr, s_crSexMaterials[i]) &&
                 GrDeviceValidate(nullptr);
    }
    if (!passed)
        CrSexTargetsRelease();
    return passed;
}

void CrSexTargetsRelease () {
    for (unsigned i = 0; i < CR_SEXES; ++i) {
        HandleCloseSafe(s_crSexMaterials[i]);
        HandleCloseSafe(s_crSexTextures[i]);
        s_crSexMaterials[i] = nullptr;
        s_crSexTextures[i]  = nullptr;
    }
}

HGrMaterial CrSexTargetMaterial (unsigned sex) {
    return sex < CR_SEXES ? s_crSexMaterials[sex] : nullptr;
}

unsigned CrSexTargetsResetCount () {
    return s_crSexResetCount;
}

CrSexPage::~CrSexPage () {
    for (unsigned sex = 0; sex < CR_SEXES; ++sex) {
        if (m_models[sex])
            m_models[sex]->Release();
        HandleCloseSafe(m_placeholders[sex]);
        HandleCloseSafe(m_placeholderMaterials[sex]);
    }
    if (m_targets && !--s_crSexUsers)
        CrSexTargetsRelease();
    UiCharModelReleaseLight();
}

void CrSexPage::OnCreate (void * msg) {
    m_context = *(CharCreateContext **) msg;
    UI_ASSERT_NAMED(m_context, "msg.createParam");
    UiCharModelAcquireLight();
    if (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & CR_SEX_CAPS_TARGETS) {
        m_targets = (s_crSexUsers && s_crSexMaterials[0]) || CrSexTargetsCreate();
        s_crSexUsers += m_targets;
    }
    UiCardSelectParams params   = CR_SEX_CAROUSEL;
    const FrameId      carousel = FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CR_PAGE_CHILD_CAROUSEL,
                                              UiCardSelectProc, &params, nullptr);
    FrameSetTextStyle(carousel, CR_SEX_CAROUSEL_TEXT);
    for (unsigned sex = 0; sex < CR_SEXES; ++sex) {
        HGrTexture texture            = GrTextureLoad(UiArtName(CR_SEX_PLACEHOLDER[sex]), 0);
        m_placeholderMaterials[sex]   = CrSexMaterial(texture);
        HandleClose(texture);
        m_placeholders[sex]           = UiArtCreateScreenQuad(m_placeholderMaterials[sex], 0);
        m_models[sex]                 = new UiCharDisplayModel;
        UiCardSelectAddCard add       = { 1, m_targets ? s_crSexMaterials[sex] : m_placeholderMaterials[sex],
                                          { 0, 0, 1, 1 } };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
        UiCardSelectCardTitle title = { sex, 0, 0, TextEncode(CR_SEX_TITLE[sex]) };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &title, nullptr);
    }
    FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_SELECTION, FrameMsgFromValue(m_context->GetSex()), nullptr);
    UpdateModels();
    FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_PROFESSION);
}

void CrSexPage::UpdateModels () {
    unsigned campaign = m_context->TestOption(CHAR_CREATE_OPTION_PVP) ? m_context->GetRace() + 1
                                                                       : m_context->GetChapter();
    if (!campaign)
        campaign = 1;
    const FrameId carousel = FrameGetChild(m_frameId, CR_PAGE_CHILD_CAROUSEL);
    for (unsigned sex = 0; sex < CR_SEXES; ++sex) {
        m_models[sex]->SetAppearance(m_context->GetAppearanceOf(sex));
        m_models[sex]->DressStarter(campaign, m_context->GetSlotColor(0));
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ENABLE_CARD, FrameMsgFromValue(sex), nullptr);
    }
}

bool CrSexPage::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    *result = 0;
    if (hdr.msgId != UI_MSG_CHAR_CREATE_PROFESSION)
        return false;
    UpdateModels();
    return true;
}

void CrSexPage::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != CR_PAGE_CHILD_CAROUSEL || note.notifyId != UI_CARD_SELECT_NOTIFY_SELECT)
        return;
    const auto & select = *(const UiCardSelectSelect *) note.value;
    UI_ASSERT_NAMED(select.index < CR_SEXES, "index < SEXES");
    m_context->SetSex(select.index);
    if (select.activate)
        FrameNotify(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
}

void CrSexPage::OnShow (void * msg) {
    if (FrameMsgValue(msg))
        FrameSendMsg(FrameGetChild(m_frameId, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_RESTART_FADE, nullptr,
                     nullptr);
}

void CrSexPage::OnPreRender (void * msg) {
    if (!m_targets || !FrameIsVisible(m_frameId))
        return;
    const FrameId carousel = FrameGetChild(m_frameId, CR_PAGE_CHILD_CAROUSEL);
    if (GrDeviceGetResetCount(nullptr) != s_crSexResetCount) {
        if (!CrSexTargetsCreate())
            return;
        for (unsigned sex = 0; sex < CR_SEXES; ++sex) {
            UiCardSelectCardMaterial set = { sex, s_crSexMaterials[sex] };
            FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_MATERIAL, &set, nullptr);
        }
    }
    const float elapsed = ((const FrameMsgPreRender *) msg)->elapsed;
    for (unsigned sex = 0; sex < CR_SEXES; ++sex) {
        m_models[sex]->Update(elapsed, nullptr);
        Render(sex);
    }
}

void CrSexPage::Render (unsigned sex) {
    TArray<MathVec3> points{ 4 }, directions{ 4 };
    m_models[sex]->GetAttachPoints(CR_SEX_MARKER_KEY, &points, &directions);
    const bool     found = points.Count() != 0;
    const MathVec3 p     = found ? points[0] : MathVec3{ 0, 0, 0 };
    const MathVec3 eye   = { p.x, p.y + CR_SEX_EYE_Y, p.z + CR_SEX_EYE_Z };
    const MathVec3 at    = { p.x, p.y, p.z + CR_SEX_LOOK_Z };
    const float    d     = CR_SEX_FAR * std::tan(CR_SEX_HALF_FOV);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, at, { 0, 0, -1 });
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -d, -d / CR_SEX_ASPECT, d, d / CR_SEX_ASPECT },
                               CR_SEX_FAR);

    m_drawList.ShrinkCount(0);
    if (found) {
        m_models[sex]->AppendModels(&m_drawList);
        GrModelArraySetFrustum(m_drawList.Count(), m_drawList.Ptr());
        UiCharModelApplyLight(m_drawList.Count(), m_drawList.Ptr());
    }
    m_drawList.Add(m_placeholders[sex]);

    const uint32_t zero = 0;
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, s_crSexTextures[sex], true);
    GrDeviceClear(nullptr, CR_SEX_CLEAR_DEPTH, &zero);
    GrDeviceRenderModels(nullptr, m_drawList.Count(), m_drawList.Ptr(), 0);
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    GrDeviceFlush(nullptr);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

int CrSexProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrSexPage>(hdr, msg, reply);
}
