// Stand-in until the message-of-the-day panel is built: an empty frame that records its
// creation in the stand-in call log and never answers.

#include "client/ui/account/actsteps.h"
#include "engine/standin/standin.h"

int ActMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActMotdProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
