// Stand-in until the account screens are built: an empty frame that records
// its creation in the stand-in call log and never answers.

#include "client/ui/account/actedit.h"
#include "engine/standin/standin.h"

int ActDlgAuthProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActDlgAuthProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
