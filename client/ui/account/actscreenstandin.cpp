// Stand-ins until account editing and the concise text offer are built:
// empty frames that record their creation in the stand-in call log.

#include "client/ui/account/actdlgconciseskilltextoffer.h"
#include "client/ui/account/actedit.h"
#include "engine/standin/standin.h"

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActEditProc(create 0x%x)", hdr.styles);
    return FrameDefProc(hdr, msg, reply);
}

int ActDlgConciseSkillTextOfferProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("ActDlgConciseSkillTextOfferProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
