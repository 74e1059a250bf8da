// Stand-ins until the account screens are built: empty frames that record
// their creation in the stand-in call log.

#include "client/ui/account/actcreate.h"
#include "client/ui/account/actedit.h"
#include "engine/standin/standin.h"

int ActCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActCreateProc(create 0x%x)", hdr.styles);
    return FrameDefProc(hdr, msg, reply);
}

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActEditProc(create 0x%x)", hdr.styles);
    return FrameDefProc(hdr, msg, reply);
}
