// Stand-in until the concise text offer is built: an empty frame that
// records its creation in the stand-in call log.

#include "client/ui/account/actdlgconciseskilltextoffer.h"
#include "engine/standin/standin.h"

int ActDlgConciseSkillTextOfferProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActDlgConciseSkillTextOfferProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
