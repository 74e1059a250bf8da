// Stand-in until the matrix card dialog is built: an empty frame that records its
// creation in the stand-in call log and never answers.

#include "client/ui/account/actsteps.h"
#include "engine/standin/standin.h"

#include <cstdint>

int ActMatrixCardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const uint32_t * cells = (const uint32_t *) *(void **) msg;
        if (cells)
            StandInLog("ActMatrixCardProc(create %u %u %u)", cells[0], cells[1], cells[2]);
    }
    return FrameDefProc(hdr, msg, reply);
}
