// Stand-in until the e-mail validation error dialog is built: an empty frame that records its
// creation in the stand-in call log and never answers.

#include "client/ui/account/actsteps.h"
#include "engine/standin/standin.h"

int ActDlgValidationErrorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActDlgValidationErrorProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
