// Stand-in until the options window is built.

#include "client/ui/dialog/dlgoptions.h"
#include "engine/standin/standin.h"

int DlgOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("DlgOptionsProc(create 0x%x)", hdr.styles);
    return FrameDefProc(hdr, msg, reply);
}
