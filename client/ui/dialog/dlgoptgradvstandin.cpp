// Stand-in until the advanced graphics panel is built: an empty panel that
// records its creation and every refresh the page asks for in the stand-in
// call log.

#include "client/ui/dialog/dlgoptgraphicsadv.h"
#include "engine/standin/standin.h"

int DlgOptGraphicsAdvProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("DlgOptGraphicsAdvProc(create)");
    else if (hdr.msgId == DLG_OPT_ADV_MSG_REFRESH)
        StandInLog("DlgOptGraphicsAdvProc(refresh)");
    return FrameDefProc(hdr, msg, reply);
}
