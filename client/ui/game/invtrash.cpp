// The trash: items and empty bags dropped on it are destroyed once the
// player confirms.

#include "client/ui/game/invbag.h"

#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t       INV_ART_TRASH        = 122676;  // 32 x 32
constexpr uint32_t       INV_CONFIRM_STYLES   = 0x289010;
constexpr FrameChildCode INV_TRASH_CHILD_ASK  = 0;
constexpr unsigned       INV_TEXT_DESTROY     = 793;
constexpr unsigned       INV_TEXT_YES         = 23;
constexpr unsigned       INV_TEXT_NO          = 24;
constexpr unsigned       INV_NAME_FLAGS_ALL   = 255;
constexpr unsigned       INV_BAG_SLOT_STARTER = 0;  // the bag every character keeps

uint32_t InvTrashAnswer (const FrameDragMsg & drag) {
    const uint32_t item = drag.data ? *(const uint32_t *) drag.data : 0;
    if (!item || !ItemCliValidate(item))
        return INV_ACCEPT_NONE;
    if (drag.type == INV_DRAG_ITEM)
        return INV_ACCEPT_TRASH;
    if (drag.type != INV_DRAG_BAG)
        return INV_ACCEPT_NONE;
    unsigned held = 0;
    const unsigned bagSlot = InvBagItemSlot(item, &held);
    return !held && bagSlot != INV_BAG_SLOT_STARTER ? INV_ACCEPT_TRASH : INV_ACCEPT_NONE;
}

void InvTrashAsk (FrameId trash, uint32_t item) {
    if (const FrameId open = FrameGetChild(trash, INV_TRASH_CHILD_ASK))
        FrameDestroy(open);
    const FrameId dialog = FrameCreate(trash, INV_CONFIRM_STYLES, INV_TRASH_CHILD_ASK, UiCharDlgProc, nullptr, nullptr);
    if (!FrameIsValid(dialog))
        return;
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    const CodedText name = ItemCliGetName(item, INV_NAME_FLAGS_ALL, 0);
    FrameSendMsg(dialog, DLG_MSG_SET_TEXT, (void *) TextEncodeParams(INV_TEXT_DESTROY, { { TEXT_PARAM_CODED_FIRST, name } }),
                 nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN5, (void *) TextEncode(INV_TEXT_YES), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN2, (void *) TextEncode(INV_TEXT_NO), nullptr);
    FrameSetUserData(dialog, item);
}

} // namespace

int InvTrashProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                UiArtDrawImage(hdr.frameId, paint.frameRect, INV_ART_TRASH, { 32, 32 }, 0);
        } break;
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            *(uint32_t *) drag.result = InvTrashAnswer(drag);
        } return 1;
        case FRAME_MSG_DROP: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            if ((drag.type == INV_DRAG_ITEM || drag.type == INV_DRAG_BAG) && InvTrashAnswer(drag))
                InvTrashAsk(hdr.frameId, *(const uint32_t *) drag.data);
        } return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode != INV_TRASH_CHILD_ASK || note.notifyId != DLG_MSG_NOTIFY_BTN5)
                break;
            // The item may be gone while the player decided.
            const uint32_t item = (uint32_t) FrameGetUserData(note.childId);
            if (item && ItemCliValidate(item))
                ItemCliRequestDestroy(item);
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
