// Stand-in of the store frame until the store is built. It owns the store's
// cart and hands it to the pages.

#include "client/ui/store/store.h"
#include "client/ui/store/storecart.h"

#include "base/rtl/error.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr float    STORE_FADE_SECONDS = 0.25f;
const MathVec2     STORE_CLOSE_POS    = { 8, 8 };
const MathVec2     STORE_CLOSE_SIZE   = { 96, 24 };

void StoreCreate (const FrameMsgHdr & hdr, const uint32_t params[3]) {
    StoreCart * cart = new StoreCart;
    StoreCartSetStoreFlags(cart, params[1]);
    *hdr.param = cart;
    FrameRegisterMsg(hdr.frameId, StoreMsgGetContext);
    FrameId close = FrameCreate(hdr.frameId, CTL_BTN_STYLE_CANCEL, STORE_CHILD_CLOSE, CtlBtnProc, nullptr, nullptr);
    CtlBtnSetTextLiteral(close, L"X");
    FrameSetRect(close, STORE_CLOSE_POS, STORE_CLOSE_SIZE);
}

void StoreDestroy (const FrameMsgHdr & hdr) {
    delete (StoreCart *) *hdr.param;
    *hdr.param = nullptr;
    StoreFileReleaseAll();
}

} // namespace

int StoreFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(*(void * const *) msg);
            StoreCreate(hdr, *(const uint32_t * const *) msg);
            break;
        case FRAME_MSG_DESTROY:
            StoreDestroy(hdr);
            break;
        case StoreMsgGetContext:
            // Character creation's broadcasts share the id and carry no slot.
            if (reply)
                *(StoreCart **) reply = (StoreCart *) *hdr.param;
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == STORE_CHILD_CLOSE && note.notifyId == CTL_NOTIFY_CLICKED) {
                StoreFrameClose(hdr.frameId);
                return 1;
            }
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

void StoreFrameClose (FrameId frameId) {
    // A second close while fading would tell the game frame twice.
    if (!FrameIsEnabled(frameId))
        return;
    FrameEnable(frameId, false);
    FrameFadeOpacity(frameId, 1, 0, STORE_FADE_SECONDS, FRAME_FADE_DESTROY);
    FrameNotify(frameId, STORE_NOTIFY_CLOSED, 0, nullptr);
}
