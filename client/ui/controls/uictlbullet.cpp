// The bullet look: an image list control showing one of two bullet images.

#include "client/ui/controls/uictllook.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"

namespace {

constexpr uint32_t BULLET_ART         = 108147;  // 32 x 16: two bullets of 13 x 13
constexpr int      BULLET_LIST_FORMAT = 2;
constexpr uint32_t BULLET_LIST_LAYERS = 18;

HFrameImageList s_bulletImageList;

} // namespace

int UiCtlBulletProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlImageListProc;
            break;
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_bulletImageList);
            s_bulletImageList = FrameImageListCreateFromArt(BULLET_LIST_FORMAT, UI_ART_TEX_OP, BULLET_LIST_LAYERS,
                                                            { 13, 13 }, { 32, 16 }, UiArtName(BULLET_ART), 2);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_bulletImageList);
            s_bulletImageList = nullptr;
            break;
        case FRAME_MSG_CREATED: {
            const int result = FrameDefProc(hdr, msg, reply);
            CtlImageListSetImage(hdr.frameId, s_bulletImageList, 0);
            return result;
        }
        case UI_CTL_BULLET_MSG_SET:
            FrameSendMsg(hdr.frameId, CTL_IMAGELIST_MSG_SET_INDEX, FrameMsgFromValue(FrameMsgValue(msg) ? 0 : 1),
                         nullptr);
            return 1;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 0, 2, 0 };
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { 10, 10 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
