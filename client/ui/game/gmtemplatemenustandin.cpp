// Stand-in of the template storage menu until the template dialogs are
// built: an empty frame that records what it is told.

#include "client/ui/game/gmtemplatemenu.h"

#include "engine/standin/standin.h"

int GmTemplateMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case GM_TEMPLATE_MENU_MSG_SET_AGENT:
            StandInLog("GmTemplateMenu agent %u", *(const uint32_t *) msg);
            return 1;
        case GM_TEMPLATE_MENU_MSG_SET_KIND:
            StandInLog("GmTemplateMenu kind %u", (unsigned) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
