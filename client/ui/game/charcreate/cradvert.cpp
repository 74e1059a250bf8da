// The campaign advertisement. Its picture is the left 799 of 1024 texels of
// a 1024 x 512 art; the form lays the children out.

#include "client/ui/game/charcreate/cradvert.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlweblink.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"
#include "base/rtl/handle.h"

namespace {

const uint32_t     CRAD_PICTURES[CHAR_CREATE_AD_CARDS] = { 205458, 164433, 205460 };
constexpr uint32_t CRAD_BASE_FLAGS      = 0x30;
constexpr uint32_t CRAD_TEXTURE_FLAGS   = 48;
constexpr unsigned CRAD_TEX_OP          = 7;
constexpr uint32_t CRAD_MATERIAL_FLAGS  = 0x3e0;
constexpr float    CRAD_TEX_WIDTH       = 0.7802734f;
constexpr float    CRAD_ART_WIDTH       = 1024;
constexpr float    CRAD_ART_HEIGHT      = 512;
constexpr uint32_t CRAD_PICTURE_STYLE   = 0x80;
constexpr uint32_t CRAD_OK_STYLE        = 0x26000;
constexpr unsigned CRAD_OK_TEXT         = 23;
constexpr uint32_t CRAD_CAPTION_STYLE   = 0x4000;
constexpr Argb     CRAD_CAPTION_COLOR   = 0xffffffff;
constexpr unsigned CRAD_CAPTION_TEXT    = 181;
constexpr int      CRAD_TEXT_STYLE      = 8;
constexpr int      CRAD_TEXT_LAYER      = 1;
constexpr unsigned CRAD_URL_ID          = 11;

class CCharCreateAd : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseFlags |= CRAD_BASE_FLAGS; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    void CreatePicture (unsigned card);
};

void CCharCreateAd::CreatePicture (unsigned card) {
    const FrameId picture = FrameCreate(m_frameId, CRAD_PICTURE_STYLE, CHAR_CREATE_AD_CHILD_PICTURE, CtlImgProc,
                                        nullptr, nullptr);
    HGrTexture     texture  = GrTextureLoad(UiArtName(CRAD_PICTURES[card]), CRAD_TEXTURE_FLAGS);
    const unsigned texOp    = CRAD_TEX_OP;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, CRAD_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    const CtlImgImage image = { material, { CRAD_TEX_WIDTH, 1 }, { 0, 0 }, { CRAD_ART_WIDTH, CRAD_ART_HEIGHT } };
    FrameSendMsg(picture, CTL_IMG_MSG_SET_IMAGE, (void *) &image, nullptr);
    HandleClose(material);
}

void CCharCreateAd::OnCreate (void * msg) {
    const unsigned card = (unsigned) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(card < CHAR_CREATE_AD_CARDS, "card < CHAR_CREATE_AD_CARDS");
    CreatePicture(card);

    const FrameId ok = FrameCreate(m_frameId, CRAD_OK_STYLE, CHAR_CREATE_AD_CHILD_OK, UiCtlBtnProc, nullptr, L"Ok");
    CtlBtnSetText(ok, TextEncode(CRAD_OK_TEXT));

    const FrameId caption = FrameCreate(m_frameId, CRAD_CAPTION_STYLE, CHAR_CREATE_AD_CHILD_CAPTION, CtlTextProc,
                                        (void *) TextEncode(CRAD_CAPTION_TEXT), L"ComingSoon");
    CtlTextSetColor(caption, CRAD_CAPTION_COLOR);
    FrameSetTextStyle(caption, CRAD_TEXT_STYLE);
    FrameSetLayer(caption, CRAD_TEXT_LAYER);

    const FrameId url = FrameCreate(m_frameId, 0, CHAR_CREATE_AD_CHILD_URL, UiCtlWebLinkProc, nullptr, L"Url");
    FrameSendMsg(url, UI_WEBLINK_MSG_SET_URL, FrameMsgFromValue(CRAD_URL_ID), nullptr);
    FrameSetTextStyle(url, CRAD_TEXT_STYLE);
    FrameSetLayer(url, CRAD_TEXT_LAYER);

    FrameSetForm(m_frameId, L"CharCreate-AdFactions");
}

void CCharCreateAd::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == CHAR_CREATE_AD_CHILD_OK && notify.notifyId == FRAME_NOTIFY_EX)
        FrameDestroy(m_frameId);
}

} // namespace

int CrAdProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCharCreateAd>(hdr, msg, reply);
}
