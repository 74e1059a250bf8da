// The designer's image buttons: a game button whose face is one cell of a
// shared arrow sheet, chosen by the class param and pushed state.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr uint32_t VN_ARROW_ART    = 111776;
constexpr Coord2u  VN_ARROW_DIMS   = { 21, 21 };
constexpr Coord2u  VN_ARROW_SHEET  = { 128, 64 };
constexpr unsigned VN_ARROW_IMAGES = 10;

HFrameImageList s_arrowImages;

// The first of the param's two cells (released, pushed).
unsigned VnArrowImage (uint32_t param) {
    if (param & VN_TABARD_ARROW_LEFT_LARGE)
        return 0;
    if (param & VN_TABARD_ARROW_RIGHT)
        return 4;
    if (param & VN_TABARD_ARROW_RIGHT_LARGE)
        return 6;
    if (param & VN_TABARD_ARROW_ZOOM)
        return 8;
    return 2;
}

bool VnArrowPushed (FrameId button) {
    uint32_t pushed = 0;
    FrameSendMsg(button, CTL_BTN_MSG_IS_PUSHED, nullptr, &pushed);
    return pushed != 0;
}

} // namespace

int VnTabardArrowBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_arrowImages = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, VN_ARROW_DIMS, VN_ARROW_SHEET,
                                                        UiArtName(VN_ARROW_ART), VN_ARROW_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_arrowImages);
            s_arrowImages = nullptr;
            break;
        case FRAME_MSG_QUERY_INSETS:
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != 0)
                break;
            const unsigned image = VnArrowImage(hdr.classFlags) + (VnArrowPushed(hdr.frameId) ? 1 : 0);
            FrameDrawImage(hdr.frameId, draw.rect, s_arrowImages, image, draw.layer, draw.out);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
