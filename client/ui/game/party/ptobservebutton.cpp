// The observe button: a party's guild emblem over its team colour, or, in
// the plain look, a picture of the button sheet. Each button owns its
// emblem material.

#include "client/ui/game/party/ptobserve.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "client/const/constaccount.h"
#include "client/const/constcolor.h"
#include "client/mission/mscliserver.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/gr/img/imgadj.h"

namespace {

constexpr uint32_t PT_OBSERVE_ART_BUTTONS   = 158269;
constexpr uint32_t PT_OBSERVE_ART_HIGHLIGHT = 152636;
constexpr unsigned PT_OBSERVE_BUTTON_IMAGES = 6;
constexpr float    PT_OBSERVE_BUTTON_SIDE   = 32;
constexpr float    PT_OBSERVE_CHECKED_GROW  = 4;
constexpr float    PT_OBSERVE_INSET         = 2;
constexpr uint32_t PT_OBSERVE_SOLID_COLOR   = 0xFFFF0000;
constexpr uint32_t PT_OBSERVE_EMBLEM_FLAGS  = 80;
constexpr unsigned PT_OBSERVE_NO_TEAM_COLOR = 7;
constexpr float    PT_OBSERVE_SOLID_SHIFT   = -0.3f;
constexpr float    PT_OBSERVE_EMBLEM_SHIFT  = 0.6f;
constexpr unsigned PT_OBSERVE_CAPE_EMBLEM   = 5;  // the emblem index among a guild's cape values
constexpr uint32_t PT_OBSERVE_LAYER_FLAGS   = GR_TEXFLAG_TRANSFORM | 0x12;
constexpr uint32_t PT_OBSERVE_STYLE_HOVER   = 0x10000;

// Parts of the paint record.
constexpr uint32_t PT_PART_CONTENT   = 0x1;
constexpr uint32_t PT_PART_FRAME     = 0x2;
constexpr uint32_t PT_PART_HIGHLIGHT = 0x100;
constexpr unsigned PT_LAYER_FRAME     = 1;
constexpr unsigned PT_LAYER_HIGHLIGHT = 8;

enum : unsigned {
    PT_OBS_IMAGE_NORMAL  = 0,
    PT_OBS_IMAGE_CHECKED = 1,
    PT_OBS_IMAGE_PUSHED  = 2,
    PT_OBS_IMAGE_HOVER   = 3,
    PT_OBS_IMAGE_PLAIN   = 4,  // + 1 while pushed
};

HFrameImageList s_btnImageList;
HFrameImageList s_observeHighlightImages;

void PtObserveClassInit () {
    PT_ASSERT_NAMED(!s_btnImageList, "!s_btnImageList");
    PT_ASSERT_NAMED(!s_observeHighlightImages, "!s_observeHighlightImages");
    s_btnImageList       = FrameImageListCreateFromArt(2, UI_ART_TEX_OP, 0x12, { 32, 32 }, { 128, 64 },
                                                       UiArtName(PT_OBSERVE_ART_BUTTONS), PT_OBSERVE_BUTTON_IMAGES);
    s_observeHighlightImages = FrameImageListCreateFromArt(21, UI_ART_TEX_OP, 0x100000, { 32, 32 }, { 32, 32 },
                                                       UiArtName(PT_OBSERVE_ART_HIGHLIGHT), 1);
}

void PtObserveClassShutdown () {
    HandleCloseSafe(s_btnImageList);
    HandleCloseSafe(s_observeHighlightImages);
    s_btnImageList       = nullptr;
    s_observeHighlightImages = nullptr;
}

class PtObserveButton : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlBtnProc; }
    void OnNcDraw (void * msg) override;
    void OnQueryInsets (void * reply) override;
    void OnMeasure (void * msg) override {
        *((const FrameMsgMeasure *) msg)->answer = { PT_OBSERVE_BUTTON_SIDE, PT_OBSERVE_BUTTON_SIDE };
    }
    void OnDestroy () override { HandleCloseSafe(m_material); }
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    bool Plain () const { return FrameTestStyles(m_frameId, PT_OBSERVE_BUTTON_STYLE_PLAIN) != 0; }
    void MakeMaterial (uint32_t partyId);
    void DrawEmblem (const MathRect & rect) const;
    unsigned FrameImage () const;

    HGrMaterial m_material = nullptr;
};

// The team colour's tint, darkened for the ground and brightened for the
// emblem over it.
void PtObserveButton::MakeMaterial (uint32_t partyId) {
    HandleCloseSafe(m_material);
    m_material              = nullptr;
    const unsigned   color  = MissionCliGetPartyTeamColor(partyId);
    const ColorTint & tint  = ConstColorGetTeamTint(color ? color : PT_OBSERVE_NO_TEAM_COLOR);
    HGrTexture       textures[2] = {};
    textures[0] = GrTextureCreateSolidEx(PT_OBSERVE_SOLID_COLOR, GR_TEXTURE_ENABLE_MODIFICATION);
    GrTextureAdjustColor(textures[0], tint.offset + PT_OBSERVE_SOLID_SHIFT, tint.scale, tint.hue, tint.saturation,
                         tint.lightness);
    unsigned count = 1;
    if (const uint32_t * cape = MissionCliGetPartyGuildInfo(partyId)) {
        if (const unsigned fileId = ConstGuildGetEmblemFileId(cape[PT_OBSERVE_CAPE_EMBLEM])) {
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, fileId);
            if ((textures[1] = GrTextureLoad(path, PT_OBSERVE_EMBLEM_FLAGS)) != nullptr) {
                GrTextureRemoveLevel(textures[1], true);
                GrTextureRemoveLevel(textures[1], true);
                GrTextureUnpack(textures[1], IMG_UNPACK_LOWER);
                GrTextureAdjustColor(textures[1], tint.offset + PT_OBSERVE_EMBLEM_SHIFT, tint.scale, tint.hue,
                                     tint.saturation, tint.lightness);
                count = 2;
            }
        }
    }
    const unsigned ops[2]   = { UI_ART_TEX_OP, UI_ART_TEX_OP };
    const uint32_t flags[2] = { PT_OBSERVE_LAYER_FLAGS, PT_OBSERVE_LAYER_FLAGS };
    m_material              = GrMaterialCreate(count, textures, ops, flags, nullptr, nullptr, 0, GR_SORT_DEFAULT);
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    FrameInvalidate(m_frameId);
}

// The emblem lies on its side in its file: a quarter turn puts it upright.
void PtObserveButton::DrawEmblem (const MathRect & rect) const {
    HGrModel model = nullptr;
    FrameDrawMaterial(m_frameId, rect, m_material, { 1, 1 }, { 0, 0 }, 0, &model);
    if (!model)
        return;
    const float row0[4] = { 0, -1, 0, 0 };
    const float row1[4] = { 1, 0, 0, 0 };
    const float row2[4] = { 0, 0, 1, 0 };
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, row0, row1, row2);
    GrModelSetTextureTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    HandleClose(model);
}

unsigned PtObserveButton::FrameImage () const {
    const bool over = FrameIsMouseOver(m_frameId);
    if (CtlBtnIsChecked(m_frameId))
        return PT_OBS_IMAGE_CHECKED;
    if (FrameTestStyles(m_frameId, PT_OBSERVE_STYLE_HOVER))
        return over ? PT_OBS_IMAGE_HOVER : PT_OBS_IMAGE_NORMAL;
    return CtlBtnIsPushed(m_frameId) ? PT_OBS_IMAGE_PUSHED : over ? PT_OBS_IMAGE_HOVER : PT_OBS_IMAGE_NORMAL;
}

void PtObserveButton::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    MathRect     rect  = paint.frameRect;
    if (CtlBtnIsChecked(m_frameId)) {
        const float g = PT_OBSERVE_CHECKED_GROW;
        rect          = { rect.x0 - g, rect.y0 - g, rect.x1 + g, rect.y1 + g };
    }
    if (paint.layerMask & PT_PART_CONTENT) {
        if (Plain())
            FrameDrawImage(m_frameId, rect, s_btnImageList, PT_OBS_IMAGE_PLAIN + (CtlBtnIsPushed(m_frameId) ? 1 : 0), 0,
                           nullptr);
        else if (m_material)
            DrawEmblem(rect);
    }
    if ((paint.layerMask & PT_PART_FRAME) && !Plain())
        FrameDrawImage(m_frameId, rect, s_btnImageList, FrameImage(), PT_LAYER_FRAME, nullptr);
    if ((paint.layerMask & PT_PART_HIGHLIGHT) && FrameIsMouseOver(m_frameId))
        FrameDrawImage(m_frameId, rect, s_observeHighlightImages, 0, PT_LAYER_HIGHLIGHT, nullptr);
}

// {left, bottom, right, top}: pushed or checked, the insets move by one
// (top - 1, bottom + 1).
void PtObserveButton::OnQueryInsets (void * reply) {
    if (Plain()) {
        *(MathRect *) reply = {};
        return;
    }
    const float shift = CtlBtnIsPushed(m_frameId) || CtlBtnIsChecked(m_frameId) ? 1.0f : 0.0f;
    *(MathRect *) reply = { PT_OBSERVE_INSET, PT_OBSERVE_INSET + shift, PT_OBSERVE_INSET, PT_OBSERVE_INSET - shift };
}

bool PtObserveButton::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != PT_OBSERVE_MSG_EMBLEM)
        return false;
    MakeMaterial((uint32_t) FrameMsgValue(msg));
    *result = 1;
    return true;
}

} // namespace

// The button's own insets and size replace the base button's.
int PtObserveButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            PtObserveClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            PtObserveClassShutdown();
            break;
        case FRAME_MSG_QUERY_INSETS:
        case FRAME_MSG_MEASURE:
            if (!hdr.param || !*hdr.param)
                break;
            if (hdr.msgId == FRAME_MSG_QUERY_INSETS)
                static_cast<PtObserveButton *>(UiCtlInstance::Ptr(hdr))->OnQueryInsets(reply);
            else
                static_cast<PtObserveButton *>(UiCtlInstance::Ptr(hdr))->OnMeasure(msg);
            return 1;
    }
    return UiCtlInstanceProc<PtObserveButton>(hdr, msg, reply);
}
