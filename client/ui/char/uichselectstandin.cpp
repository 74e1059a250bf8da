// Stand-in until the character-select page is built: an empty page that
// records its creation in the stand-in call log and has no selection.

#include "client/ui/char/uichselect.h"
#include "client/ui/uipregame.h"
#include "engine/standin/standin.h"

int UiCharSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: StandInLog("UiCharSelectProc(create)"); break;
        case UI_CHAR_SELECT_MSG_GET_SLOT: *(uint32_t *) reply = UI_PREGAME_NONE; return 1;
        case UI_CHAR_SELECT_MSG_SHOWN: return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
