#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/uictllocal.h"

namespace {

constexpr uint32_t UIHINT_ART             = 151817;
constexpr uint32_t UIHINT_ART_WARNING     = 151819;
constexpr uint32_t UIHINT_ART_ALTERNATIVE = 344369;
constexpr uint32_t UIHINT_ART_CLOSE       = 151818;
// The warning and the alternative look share their close button.
constexpr uint32_t UIHINT_ART_CLOSE_WARNING = 151820;

HFrameImageList s_closeStandardImgList;
HFrameImageList s_closeWarningImgList;

void UiHintPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    const MathRect frame = paint.frameRect;
    const uint32_t flags = hdr.classFlags;
    if (paint.layerMask & UICTL_LAYER_1) {
        const uint32_t art = (flags & UI_HINT_WARNING)     ? UIHINT_ART_WARNING
                           : (flags & UI_HINT_ALTERNATIVE) ? UIHINT_ART_ALTERNATIVE
                                                           : UIHINT_ART;
        UiArtDrawFrame(hdr.frameId, frame, art, { 32, 32 }, 1);
    }
    if ((paint.layerMask & UICTL_LAYER_2) && (flags & UI_HINT_CLOSE)) {
        HFrameImageList list = (flags & (UI_HINT_WARNING | UI_HINT_ALTERNATIVE)) ? s_closeWarningImgList
                                                                                 : s_closeStandardImgList;
        unsigned click = 0, track = 0;
        FrameGetNonClientState(hdr.frameId, &click, &track);
        const unsigned image = click == FRAME_ELEMENT_CLOSE || track == FRAME_ELEMENT_CLOSE ? 1 : 0;
        FrameDrawImage(hdr.frameId, { frame.x1 - 18, frame.y1 - 26, frame.x1 - 2, frame.y1 - 10 }, list, image, 2,
                       nullptr);
    }
}

} // namespace

int UiCtlHintProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const bool close = (hdr.classFlags & UI_HINT_CLOSE) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_closeStandardImgList, "!s_closeStandardImgList");
            UI_ASSERT_NAMED(!s_closeWarningImgList, "!s_closeWarningImgList");
            s_closeStandardImgList = UiCtlCloseImageList(UIHINT_ART_CLOSE, { 32, 16 }, 2);
            s_closeWarningImgList  = UiCtlCloseImageList(UIHINT_ART_CLOSE_WARNING, { 32, 16 }, 2);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_closeStandardImgList);
            HandleCloseSafe(s_closeWarningImgList);
            s_closeStandardImgList = nullptr;
            s_closeWarningImgList  = nullptr;
            break;
        case FRAME_MSG_PAINT:
            UiHintPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 10, 12, 10, close ? 26.0f : 12.0f };
            return 0;
        case FRAME_MSG_NC_HIT_TEST: {
            const FrameMsgHitTest & hit = *(const FrameMsgHitTest *) msg;
            const MathVec2 &        s   = hit.size;
            if (close)
                UiCtlHitRect(hit, { s.x - 18, s.y - 26, s.x - 2, s.y - 10 }, FRAME_ELEMENT_CLOSE);
            return 0;
        }
        case FRAME_MSG_NONCLIENT_STATE:
            UiCtlCloseStateChanged(hdr, msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
