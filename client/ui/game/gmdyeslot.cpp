// A dye slot of the dye window: an item image that holds one dye, takes dyes
// dragged in, gives its dye up when dragged out, names the dye's colours in
// its tooltip and empties itself when its dye leaves the bags.

#include "client/ui/game/gmdye.h"

#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t DYE_ITEM_TYPE      = 10;
constexpr uint32_t DYE_SLOT_FLAGS     = GM_CTL_ITEM_IMAGE_OWN_TIP;
constexpr uint32_t DYE_SLOT_HOVER     = GM_CTL_ITEM_IMAGE_OVERLAY_1;
constexpr MathVec2 DYE_DRAG_SIZE      = { 52, 64 };
constexpr MathVec2 DYE_DRAG_GRAB      = { 26, 32 };
constexpr unsigned DYE_TEXT_JOIN      = 9;
constexpr uint32_t DYE_TIP_OWNER_EDGE = 12;
constexpr uint32_t DYE_TIP_EDGE       = 3;
constexpr MathVec2 DYE_TIP_OFFSET     = { -20, -20 };

// A dye of the bags that has colours.
bool DyeAccepts (const FrameDragMsg & drag) {
    if ((drag.type != GM_DYE_DRAG_SLOT && drag.type != GM_DYE_DRAG_ITEM) || !drag.data)
        return false;
    const uint32_t item = *(const uint32_t *) drag.data;
    const auto *   data = ItemCliFindData(item);
    return data && data->type == DYE_ITEM_TYPE && GmDyeItemColors(item) != 0;
}

class DyeSlot final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmCtlItemImageProc; }
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    // Drag messages of the frame system; false passes them on.
    bool OnDrag (unsigned msgId, void * msg);

private:
    void Show (uint32_t dye);
    void Hover (bool hover);
    void Tip ();

    uint32_t m_dyeId   = 0;
    uint32_t m_dragged = 0;  // the dye being dragged out
};

void DyeSlot::OnCreate (void *) {
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    Hover(false);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
}

void DyeSlot::Hover (bool hover) {
    const uint32_t flags = DYE_SLOT_FLAGS | (hover ? DYE_SLOT_HOVER : 0);
    FrameSendMsg(m_frameId, GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS, FrameMsgFromValue(flags), nullptr);
}

void DyeSlot::Show (uint32_t dye) {
    m_dyeId                       = dye;
    const GmCtlItemImageItem item = { 0, dye, GM_CTL_ITEM_INVENTORY };
    FrameSendMsg(m_frameId, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr);
    Tip();
}

// The dye's colour names, lowest nibble first.
void DyeSlot::Tip () {
    uint32_t code = GmDyeItemColors(m_dyeId);
    if (!code) {
        FrameClearTooltip(m_frameId);
        return;
    }
    TArray<wchar_t> text;
    for (bool first = true; code; code >>= 4, first = false) {
        if (!first)
            TextAppendToBuffer(&text, DYE_TEXT_JOIN);
        TextAppendToBuffer(&text, ConstItemGetColorNameTextId(code & 0xF));
    }
    FrameSetTooltip(m_frameId, 0, UiTipTextProc, text.Ptr(), (unsigned) (text.Count() * sizeof(wchar_t)));
    FrameSetTooltipPlacement(m_frameId, DYE_TIP_OWNER_EDGE, DYE_TIP_EDGE, DYE_TIP_OFFSET);
}

// The first button drags a held dye out of the slot.
void DyeSlot::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button != 0 || !m_dyeId)
        return;
    m_dragged                        = m_dyeId;
    const GmCtlItemImageCreate image = { 0, 0, m_dragged, GM_CTL_ITEM_INVENTORY };
    FrameDragFrameCreate(0, GmCtlItemImageProc, (void *) &image, DYE_DRAG_SIZE, DYE_DRAG_GRAB);
    FrameDragStart(m_frameId, 0, 0, GM_DYE_DRAG_SLOT, &m_dragged, sizeof(m_dragged));
    Show(0);
    FrameNotify(m_frameId, GM_DYE_NOTIFY_DYE, 0, nullptr);
}

bool DyeSlot::OnDrag (unsigned msgId, void * msg) {
    switch (msgId) {
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag   = *(const FrameDragMsg *) msg;
            const bool           accept = DyeAccepts(drag);
            *(uint32_t *) drag.result   = accept ? GM_DYE_DRAG_ACCEPT : 0;
            Hover(accept);
            return true;
        }
        case FRAME_MSG_DRAG_HOVER:
            if (!FrameMsgValue(msg))
                Hover(false);
            return true;
        case FRAME_MSG_DROP: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            Hover(false);
            if (DyeAccepts(drag)) {
                Show(*(const uint32_t *) drag.data);
                FrameNotify(m_frameId, GM_DYE_NOTIFY_DYE, m_dyeId, nullptr);
            }
            return true;
        }
        case FRAME_MSG_DRAG_END:
            FrameDragFrameDestroy();
            m_dragged = 0;
            return true;
    }
    return false;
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
    if (hdr.msgId >= FRAME_MSG_DRAG_END && hdr.msgId <= FRAME_MSG_DRAG_OVER && hdr.param && *hdr.param &&
        static_cast<DyeSlot *>(UiCtlInstance::Ptr(hdr))->OnDrag(hdr.msgId, msg))
        return 1;
    return UiCtlInstanceProc<DyeSlot>(hdr, msg, reply);
}
