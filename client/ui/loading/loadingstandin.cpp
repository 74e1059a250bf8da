// Stand-in until the loading screen is built.

#include "client/ui/loading/loading.h"
#include "engine/standin/standin.h"

#include <cstdint>

int LoadingFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const uint32_t * words = *(const uint32_t **) msg;
            StandInLog("LoadingFrameProc(create %u %u %u)", words[0], words[1], words[2]);
            break;
        }
        case LOADING_MSG_MAP_READY: StandInLog("LoadingFrameProc(map ready)"); return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
