// The auxiliary window: one item slot per slot of the auxiliary bag as it
// was when the window opened (items arriving later are not added), and the
// "AcceptAll" button of the form "Inventory-Aux".

#include "client/ui/game/invaux.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/invslot.h"
#include "engine/controls/ctlbtn.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t AUX_BUTTON_STYLES = 0x20000;
constexpr unsigned AUX_TEXT_ACCEPT   = 803;
constexpr float    AUX_PITCH_X       = 41;
constexpr float    AUX_PITCH_Y       = 50;
constexpr unsigned AUX_COLUMNS       = 4;

struct InvAuxiliary {
    unsigned         m_count   = 0;
    FrameId          m_frameId = 0;
    TArray<uint32_t> m_slotItem{ 64 };
};

FrameId AuxSlot (const InvAuxiliary & aux, unsigned index) {
    ASSERT(index < aux.m_slotItem.Count());
    return FrameGetChild(aux.m_frameId, (FrameChildCode) index + 1);
}

void AuxRefresh (const InvAuxiliary & aux, unsigned index) {
    const FrameId slot = AuxSlot(aux, index);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_ITEM, FrameMsgFromValue(aux.m_slotItem[index]), nullptr);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_FLAGS, FrameMsgFromValue(INV_SLOT_FLAG_COUNT), nullptr);
}

void AuxCreate (const FrameMsgHdr & hdr) {
    ASSERT(!*hdr.param);
    auto * aux     = new InvAuxiliary;
    *hdr.param     = aux;
    aux->m_frameId = hdr.frameId;
    const bool own = ItemCliHasOwnInventory();
    aux->m_count   = own ? ItemCliGetBagItemCount(ITEM_BAG_SLOT_AUX) : 0;
    if (own)
        ItemCliEnumBag(ITEM_BAG_SLOT_AUX, &aux->m_slotItem);
    for (unsigned index = 0; index < aux->m_slotItem.Count(); ++index) {
        FrameCreate(hdr.frameId, 0, (FrameChildCode) index + 1, InvSlotProc, nullptr, nullptr);
        AuxRefresh(*aux, index);
    }
    const FrameId accept = FrameCreate(hdr.frameId, AUX_BUTTON_STYLES, INV_AUX_CHILD_ACCEPT, UiCtlBtnProc, nullptr,
                                       L"AcceptAll");
    CtlBtnSetText(accept, TextEncode(AUX_TEXT_ACCEPT));
    FrameSetSubclassFlags(accept, UiCtlBtnProc, UI_CTL_BTN_CLASS_CHECK_LOOK, 0);
    FrameSetForm(hdr.frameId, L"Inventory-Aux");
    FrameRegisterMsg(hdr.frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
}

// The window goes with the last item it showed.
void AuxItemRemoved (InvAuxiliary * aux, const uint32_t * words) {
    if (!InvIsOwnInventory(words[0]) || words[2] != ITEM_BAG_SLOT_AUX || !words[1])
        return;
    bool removed = false;
    for (unsigned index = 0; index < aux->m_slotItem.Count(); ++index) {
        if (aux->m_slotItem[index] != words[1])
            continue;
        aux->m_slotItem[index] = 0;
        AuxRefresh(*aux, index);
        if (aux->m_count)
            --aux->m_count;
        removed = true;
    }
    if (removed && !aux->m_count)
        FrameDestroy(aux->m_frameId);
}

void AuxLayout (const InvAuxiliary & aux, const MathVec2 & size) {
    for (unsigned index = 0; index < aux.m_slotItem.Count(); ++index) {
        const float x = (float) (index % AUX_COLUMNS) * AUX_PITCH_X;
        const float y = size.y - INV_SLOT_HEIGHT - (float) (index / AUX_COLUMNS) * AUX_PITCH_Y;
        FrameSetRect(AuxSlot(aux, index), { x, y }, { INV_SLOT_WIDTH, INV_SLOT_HEIGHT });
    }
}

} // namespace

int InvAuxiliaryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * aux = hdr.param ? (InvAuxiliary *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            AuxCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete aux;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == INV_AUX_CHILD_ACCEPT && note.notifyId == CTL_NOTIFY_CLICKED && aux->m_count)
                ItemCliRequestAcceptAuxItems(ITEM_BAG_SLOT_AUX);
        } return 1;
        case FRAME_MSG_RECT_CHANGED:
            AuxLayout(*aux, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            AuxItemRemoved(aux, (const uint32_t *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
