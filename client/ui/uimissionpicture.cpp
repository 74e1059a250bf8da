#include "client/ui/uimissionpicture.h"

#include "client/const/constmission.h"
#include "client/download/download.h"
#include "client/ui/uiart.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t UI_MISSION_PICTURE_DEFAULT_ART   = 164483;  // the picture of map 0
constexpr uint32_t UI_MISSION_PICTURE_NONE_COLOR    = 0xffff00ff;
constexpr uint32_t UI_MISSION_PICTURE_DOWNLOAD      = DOWNLOAD_FLAG_HIGH_PRIORITY;
constexpr unsigned UI_MISSION_PICTURE_TEX_OP        = 7;
constexpr uint32_t UI_MISSION_PICTURE_LAYER_FLAGS   = 0x192;
constexpr uint32_t UI_MISSION_PICTURE_MATERIAL      = 0x3e0;
constexpr float    UI_MISSION_PICTURE_NATURAL_SIDE  = 256;
constexpr uint32_t UI_MISSION_PICTURE_IMAGE_STYLE   = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t UI_MISSION_PICTURE_CAPTION_STYLE = 0xa4080;
constexpr unsigned UI_MISSION_PICTURE_CAPTION_TEXT  = 691;
constexpr int      UI_MISSION_PICTURE_CAPTION_FONT  = 8;
constexpr Argb     UI_MISSION_PICTURE_CAPTION_COLOR = 0xffe6e6e6;
constexpr int      UI_MISSION_PICTURE_IMAGE_LAYER   = 1;

class CUiMissionPicture : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void SetPicture (unsigned missionId);
};

HGrMaterial UiMissionPictureMaterial (uint32_t fileId) {
    if (!fileId)
        return GrMaterialCreateSolid(UI_MISSION_PICTURE_NONE_COLOR, UI_MISSION_PICTURE_MATERIAL, 0);
    DownloadRequest(1, &fileId, UI_MISSION_PICTURE_DOWNLOAD);
    HGrTexture     texture  = GrTextureLoad(UiArtName(fileId), 0);
    const unsigned texOp    = UI_MISSION_PICTURE_TEX_OP;
    const uint32_t flags    = UI_MISSION_PICTURE_LAYER_FLAGS;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &texOp, &flags, nullptr, nullptr,
                                               UI_MISSION_PICTURE_MATERIAL, 0);
    HandleClose(texture);
    return material;
}

// An id the tables do not know (it may come from a server) shows no picture.
void CUiMissionPicture::SetPicture (unsigned missionId) {
    uint32_t fileId = 0;
    if (!missionId)
        fileId = UI_MISSION_PICTURE_DEFAULT_ART;
    else if (missionId < MISSIONS)
        fileId = ConstMissionGetClientData(missionId).loadingFileId;
    HGrMaterial       material = UiMissionPictureMaterial(fileId);
    const CtlImgImage image    = { material, { 1, 1 }, { 0, 0 },
                                   { UI_MISSION_PICTURE_NATURAL_SIDE, UI_MISSION_PICTURE_NATURAL_SIDE } };
    FrameSendMsg(FrameGetChild(m_frameId, UI_MISSION_PICTURE_CHILD_IMAGE), CTL_IMG_MSG_SET_IMAGE, (void *) &image,
                 nullptr);
    HandleClose(material);
}

void CUiMissionPicture::OnCreate (void * msg) {
    const FrameId image = FrameCreate(m_frameId, UI_MISSION_PICTURE_IMAGE_STYLE, UI_MISSION_PICTURE_CHILD_IMAGE,
                                      CtlImgProc, nullptr, nullptr);
    FrameSetLayer(image, UI_MISSION_PICTURE_IMAGE_LAYER);
    if (!FrameTestStyles(m_frameId, UI_MISSION_PICTURE_STYLE_NO_BORDER))
        FrameSubclass(image, UiCtlPanelProc, UI_CTL_PANEL_CLASS_OVERLAY);
    if (!FrameTestStyles(m_frameId, UI_MISSION_PICTURE_STYLE_NO_CAPTION)) {
        const FrameId caption = FrameCreate(m_frameId, UI_MISSION_PICTURE_CAPTION_STYLE,
                                            UI_MISSION_PICTURE_CHILD_CAPTION, CtlTextProc,
                                            (void *) TextEncode(UI_MISSION_PICTURE_CAPTION_TEXT), nullptr);
        FrameSetTextStyle(caption, UI_MISSION_PICTURE_CAPTION_FONT);
        CtlTextSetColor(caption, UI_MISSION_PICTURE_CAPTION_COLOR);
    }
    const unsigned missionId = (unsigned) (uintptr_t) *(void **) msg;
    if (missionId != MISSIONS)
        SetPicture(missionId);
    FrameSetMouseFlags(m_frameId, 0, (uint32_t) -1);
}

void CUiMissionPicture::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    const float  side    = std::min(measure.availableWidth, measure.availableHeight);
    *measure.answer      = { side, side };
}

bool CUiMissionPicture::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != UI_MISSION_PICTURE_MSG_SET)
        return false;
    SetPicture((unsigned) FrameMsgValue(msg));
    *result = 0;
    return true;
}

} // namespace

int UiMissionPictureProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiMissionPicture>(hdr, msg, reply);
}
