// Stand-in until the PvP or PvM choice page is built.

#include "client/ui/game/charcreate/charcreate.h"
#include "engine/standin/standin.h"

int UiCharPvpChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("UiCharPvpChoiceProc(create)");
    return FrameDefProc(hdr, msg, reply);
}
