// The list entry text look.

#include "client/ui/controls/uictllook.h"

#include "engine/controls/ctltextselectable.h"

int UiCtlTextSelectableProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlTextSelectableProc;
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 1, 0, 1, 2 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
