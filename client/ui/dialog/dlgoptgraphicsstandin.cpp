// Stand-in until the graphics options page is built: an empty page that records its
// creation in the stand-in call log.

#include "client/ui/dialog/dlgoptions.h"
#include "engine/standin/standin.h"

int DlgOptGraphicsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("DlgOptGraphicsProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
