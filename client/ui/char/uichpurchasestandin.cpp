// Stand-in until the purchase offer banner is built: an empty frame that
// records its creation and the offer word it is given in the stand-in call
// log.

#include "client/ui/char/uichpurchase.h"
#include "engine/standin/standin.h"

int UiCharPurchaseProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: StandInLog("UiCharPurchaseProc(create)"); break;
        case UI_CHAR_PURCHASE_MSG_SET_WORD:
            StandInLog("UiCharPurchaseProc(word %u)", (unsigned) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
