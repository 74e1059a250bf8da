// Stand-in of the skill bar until the game screen's bar is built: it shows
// nothing and leaves a dragged skill at the size its list chose.

#include "client/ui/game/gmskillbar.h"

int GmSkillBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case GM_SKILL_BAR_MSG_GET_DRAG_SIZE:
        case GM_SKILL_BAR_MSG_SET_AGENT:
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
