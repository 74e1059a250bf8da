// A check box in a tooltip frame: the window is the tooltip frame and
// forwards everything that concerns the box to its child 0, so that callers
// treat the window as the check box itself.

#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/uictllook.h"
#include "engine/frame/frinput.h"

#include <initializer_list>

namespace {

// Styles the child box takes over from the window: the control kinds' own bits.
constexpr uint32_t UITIPCHECK_OWN_STYLES   = ~0xfffu;
constexpr uint32_t UITIPCHECK_MOUSE_ENABLED = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;

FrameId UiTipCheckBox (FrameId frameId) {
    return FrameGetChild(frameId, 0);
}

void UiTipCheckCreate (const FrameMsgHdr & hdr, void * msg) {
    const FrameId box = FrameCreate(hdr.frameId,
                                    (hdr.styles & UITIPCHECK_OWN_STYLES) | FRAME_STYLE_FILL_PARENT |
                                        FRAME_STYLE_PARENT_SIZE,
                                    0, UiCtlBtnProc, *(void **) msg, nullptr);
    FrameSetSubclassFlags(box, UiCtlBtnProc, UI_CTL_BTN_CLASS_CHECK_LOOK, 0);
}

void UiTipCheckEnable (FrameId frameId, bool enabled) {
    const FrameId box = UiTipCheckBox(frameId);
    FrameEnable(box, enabled);
    for (FrameId id : { frameId, box }) {
        if (enabled)
            FrameSetMouseFlags(id, UITIPCHECK_MOUSE_ENABLED, 0);
        else
            FrameSetMouseFlags(id, 0, 0xffffffff);
    }
}

} // namespace

int UiCtlTipCheckProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId >= FRAME_MSG_EX && hdr.msgId < FRAME_MSG_UI_FIRST)
        return FrameSendMsg(UiTipCheckBox(hdr.frameId), hdr.msgId, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlTipProc;
            break;
        case FRAME_MSG_CREATE:
            UiTipCheckCreate(hdr, msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId >= FRAME_NOTIFY_EX)
                return FrameNotify(hdr.frameId, note.notifyId, note.value, note.param);
            break;
        }
        case FRAME_MSG_ENABLE:
            UiTipCheckEnable(hdr.frameId, FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_QUERY_INSETS: {
            const int result = FrameDefProc(hdr, msg, reply);
            auto &    insets = *(MathRect *) reply;
            insets           = { insets.x0 - 2, insets.y0 - 2, insets.x1 - 2, insets.y1 - 2 };
            return result;
        }
        case FRAME_MSG_MEASURE: {
            const int      result  = FrameDefProc(hdr, msg, reply);
            const auto &   measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(UiTipCheckBox(hdr.frameId), { measure.availableWidth, measure.availableHeight });
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
