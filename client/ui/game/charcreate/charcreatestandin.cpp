// Stand-in until character creation is built.

#include "client/ui/game/charcreate/charcreate.h"
#include "engine/standin/standin.h"

#include <cstdint>

int CharCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const uint32_t * words = *(const uint32_t **) msg;
        StandInLog("CharCreateProc(create pvp %u)", words[0]);
    }
    return FrameDefProc(hdr, msg, reply);
}
