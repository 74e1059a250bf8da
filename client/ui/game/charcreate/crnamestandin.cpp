// Stand-ins until the equipment colour and name pages are built: empty
// frames that record their creation; the name page reads as empty.

#include "client/ui/game/charcreate/crpages.h"
#include "engine/standin/standin.h"

int CrItemColorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("CrItemColorProc(create)");
    return FrameDefProc(hdr, msg, reply);
}

int CrNameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("CrNameProc(create)");
    if (hdr.msgId == CR_NAME_MSG_GET_NAME && reply) {
        *(wchar_t *) reply = 0;
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
