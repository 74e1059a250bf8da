// A dye slot of the dye window: an item image that holds one dye and empties
// itself when its dye leaves the bags.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlitemimage.h"

namespace {

class DyeSlot final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmCtlItemImageProc; }
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Show (uint32_t dye);

    uint32_t m_dyeId = 0;
};

void DyeSlot::OnCreate (void *) {
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
}

void DyeSlot::Show (uint32_t dye) {
    m_dyeId                       = dye;
    const GmCtlItemImageItem item = { 0, dye, GM_CTL_ITEM_INVENTORY };
    FrameSendMsg(m_frameId, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr);
}

bool DyeSlot::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case GM_DYE_MSG_EMPTY:
            Show(0);
            break;
        case GM_DYE_MSG_SET_DYE:
            Show((uint32_t) (uintptr_t) msg);
            FrameNotify(m_frameId, GM_DYE_NOTIFY_DYE, m_dyeId, nullptr);
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            // {inventory, item, ...}: a dye sold or moved away leaves the slot.
            if (m_dyeId && ((const uint32_t *) msg)[1] == m_dyeId) {
                Show(0);
                FrameNotify(m_frameId, GM_DYE_NOTIFY_DYE, 0, nullptr);
            }
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int DyeSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<DyeSlot>(hdr, msg, reply);
}
