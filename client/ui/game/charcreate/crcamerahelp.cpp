// The camera help beside the name step: how to turn the character in the
// scene.

#include "client/ui/game/charcreate/crlocal.h"

#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t CRHELP_ART_IMAGE  = 175120;
constexpr unsigned CRHELP_TEXT       = 438;
// Light body text over the scene: the style table ends at 14, and a style
// past it would take that last one, dark blue headings made for light panels.
constexpr int      CRHELP_TEXT_STYLE = 3;

enum : FrameChildCode {
    CRHELP_CHILD_TEXT  = 0,
    CRHELP_CHILD_IMAGE = 1,
};

class CCrCameraHelp : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId text = FrameCreate(m_frameId, 0, CRHELP_CHILD_TEXT, CtlTextProc,
                                         (void *) TextEncode(CRHELP_TEXT), L"TxtHelp");
        FrameSetTextStyle(text, CRHELP_TEXT_STYLE);
        const FrameId image      = FrameCreate(m_frameId, 0, CRHELP_CHILD_IMAGE, CtlImgProc, nullptr, L"ImgHelp");
        HGrTexture    texture    = GrTextureLoad(UiArtName(CRHELP_ART_IMAGE), 0);
        unsigned      texOp      = 0;
        uint32_t      layerFlags = 0;
        CtlImgImage   picture    = { GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0, 0),
                                     { 1, 1 }, { 0, 0 }, { 64, 128 } };
        FrameSendMsg(image, CTL_IMG_MSG_SET_IMAGE, &picture, nullptr);
        HandleClose(picture.material);
        HandleClose(texture);
        FrameSetForm(m_frameId, L"CharCreate-CameraHelp");
    }
};

} // namespace

int CrCameraHelpProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCrCameraHelp>(hdr, msg, reply);
}
