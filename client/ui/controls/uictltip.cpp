#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllocal.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"

namespace {

constexpr uint32_t UITIP_ART            = 143005;
constexpr uint32_t UITIP_ART_BACKGROUND = 284000;
constexpr uint32_t UITIP_ART_CLOSE      = 134733;

HFrameImageList s_closeImgList;

// The background colour on a solid texture, 2 inside the frame's edges.
void UiTipDrawBackground (FrameId frameId, uint32_t color, const MathRect & frame) {
    HGrTexture     texture    = GrTextureCreateSolid(color);
    const unsigned texOp      = UI_ART_TEX_OP;
    const uint32_t layerFlags = 18;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0x3e0, 0);
    FrameDrawMaterial(frameId, { frame.x0 + 2, frame.y0 + 2, frame.x1 - 2, frame.y1 - 2 }, material, { 1, 1 },
                      { 0, 0 }, 0, nullptr);
    HandleClose(material);
    HandleClose(texture);
}

void UiTipPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    const MathRect frame      = paint.frameRect;
    const bool     background = UiCtlHasBackground(hdr);
    if ((paint.layerMask & UICTL_LAYER_0) && background)
        UiTipDrawBackground(hdr.frameId, UiCtlBackground(hdr), frame);
    if (paint.layerMask & UICTL_LAYER_1)
        UiArtDrawFrame(hdr.frameId, frame, background ? UITIP_ART_BACKGROUND : UITIP_ART, { 32, 32 }, 1);
    if ((paint.layerMask & UICTL_LAYER_2) && (hdr.classFlags & UI_TIP_CLOSE))
        FrameDrawImage(hdr.frameId, { frame.x1 - 20, frame.y1 - 20, frame.x1 - 4, frame.y1 - 4 }, s_closeImgList,
                       UiCtlCloseImageIndex(hdr.frameId), 2, nullptr);
}

} // namespace

int UiCtlTipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const bool close = (hdr.classFlags & UI_TIP_CLOSE) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_closeImgList, "!s_closeImgList");
            s_closeImgList = UiCtlCloseImageList(UITIP_ART_CLOSE, { 64, 16 }, 3);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_closeImgList);
            s_closeImgList = nullptr;
            break;
        case FRAME_MSG_PAINT:
            UiTipPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 7, 9, 7, close ? 20.0f : 9.0f };
            return 0;
        case FRAME_MSG_NC_HIT_TEST: {
            const FrameMsgHitTest & hit = *(const FrameMsgHitTest *) msg;
            const MathVec2 &        s   = hit.size;
            if (close)
                UiCtlHitRect(hit, { s.x - 20, s.y - 20, s.x - 4, s.y - 4 }, FRAME_ELEMENT_CLOSE);
            return 0;
        }
        case FRAME_MSG_NONCLIENT_STATE:
            UiCtlCloseStateChanged(hdr, msg);
            break;
        case UI_MSG_SET_BACKGROUND_COLOR:
            UiCtlSetBackground(hdr, msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
