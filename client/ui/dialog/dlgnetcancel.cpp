// The wait dialog starts hidden and shows itself from a frame timer, so an
// answer that comes quickly never flashes a dialog at the player.

#include "client/ui/dialog/dlgnetcancel.h"
#include "client/param/param.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "base/rtl/error.h"

namespace {

constexpr uint32_t DLGNET_STYLES = (uint32_t) FRAME_STYLE_HIDDEN | DLG_MSG_STYLE_EXTRA_CANCEL | DLG_MSG_STYLE_KEEP_OPEN;
constexpr unsigned DLGNET_TEXT_CANCEL = 24;
constexpr unsigned DLGNET_TEXT_WAIT   = 342;
constexpr uint32_t DLGNET_TIMER       = 0;
constexpr uint32_t DLGNET_DIALOG_STYLE = 0;

void DlgNetCancelCreate (FrameId id) {
    FrameSendMsg(id, DLG_MSG_SET_BTN2, (void *) TextEncode(DLGNET_TEXT_CANCEL), nullptr);
    FrameSendMsg(id, DLG_MSG_SET_TEXT, (void *) TextEncode(DLGNET_TEXT_WAIT), nullptr);
    FrameSetTimer(id, DLGNET_TIMER, ParamGetFlag(PARAM_FLAG_NO_CANCEL_DELAY) ? 0.0f : DLG_NET_CANCEL_DELAY);
    FrameSubclass(id, UiCtlDlgProc, DLGNET_DIALOG_STYLE);
}

} // namespace

int DlgNetCancelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query = (FrameClassBaseQuery *) msg;
            *query->styles |= DLGNET_STYLES;
            query->baseProc = UiCharDlgProc;
            break;
        }
        case FRAME_MSG_CREATE:
            DlgNetCancelCreate(hdr.frameId);
            break;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code != DLGNET_TIMER)
                ErrorAssert("((FrameMsgTimer const *)msg)->code == 0", __FILE__, __LINE__);
            FrameShow(hdr.frameId, true);
            FrameSetFocus(hdr.frameId);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
