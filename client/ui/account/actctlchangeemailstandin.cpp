// Stand-in until the change e-mail dialog is built: an empty frame that records its
// creation in the stand-in call log and never answers.

#include "client/ui/account/actsteps.h"
#include "engine/standin/standin.h"

int ActCtlChangeEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActCtlChangeEmailProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
