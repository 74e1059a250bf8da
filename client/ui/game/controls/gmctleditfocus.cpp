// The focus-releasing edit box.

#include "client/ui/game/controls/gmctleditfocus.h"

#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frinput.h"

namespace {

// The class flag that keeps the focus on the notification; 0 for those that
// never release it.
uint32_t EditFocusKeepFlag (unsigned notifyId) {
    switch (notifyId) {
        case CTL_EDIT_NOTIFY_ENTER:
            return GM_CTL_EDIT_FOCUS_KEEP_ON_ENTER;
        case CTL_EDIT_NOTIFY_ESCAPE:
            return GM_CTL_EDIT_FOCUS_KEEP_ON_ESCAPE;
        case CTL_EDIT_NOTIFY_TAB:
            return GM_CTL_EDIT_FOCUS_KEEP_ON_TAB;
    }
    return 0;
}

} // namespace

int GmCtlEditFocusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlEditProc;
            break;
        case FRAME_MSG_NOTIFY: {
            const uint32_t keep = EditFocusKeepFlag(((const FrameNotifyMsg *) msg)->notifyId);
            if (keep && !(hdr.classFlags & keep))
                FrameSetFocus(0);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
