// Stand-in until the campaign advertisement is built: an empty frame that
// records its creation with the card index.

#include "client/ui/game/charcreate/crpages_local.h"
#include "engine/standin/standin.h"

int CrAdProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("CrAdProc(create card %u)", **(const uint32_t **) msg);
    return FrameDefProc(hdr, msg, reply);
}
