#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictllook.h"
#include "engine/dialog/dlgmsg.h"

int UiCharDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query            = (FrameClassBaseQuery *) msg;
            query->baseProc         = DlgMsgProc;
            query->baseCreateParam  = query->createParam;
            break;
        }
        case DLG_MSG_QUERY_CLASSES:
            *(DlgMsgClasses *) reply = { UiCtlBtnProc, UiCtlViewProc };
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
