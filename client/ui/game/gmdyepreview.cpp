// The dye window's preview: the controlled character dressed in its
// equipment with the item to dye in the mixed colours, the camera on the
// item's body part and the ring tinted with the mix.

#include "client/ui/game/gmdye.h"

#include "base/services/color.h"
#include "client/char/charquest.h"
#include "client/const/constcolor.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned DYE_SLOT_NONE      = 9;
constexpr uint32_t DYE_SHOW_SLOT_7    = 0x20;
constexpr uint32_t DYE_SHOW_SLOT_8    = 0x80;
constexpr uint32_t DYE_PLAIN_TINT     = 0xFF808080;
constexpr uint32_t DYE_OPAQUE         = 0xFF000000;
constexpr unsigned DYE_TINT_COLORS    = 4;
constexpr unsigned DYE_COLOR_MATERIAL = 0;

class DyePreview final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    // Items of the bags dragged onto the preview; false passes the message on.
    bool OnDrag (unsigned msgId, void * msg);

private:
    unsigned ItemSlot () const;
    void     Dress ();
    void     ShowItem ();
    void     Tint ();

    uint32_t m_code   = 0;
    uint32_t m_itemId = 0;
};

void DyePreview::OnCreate (void * msg) {
    const uint32_t * item = *(const uint32_t * const *) msg;
    m_itemId              = item && ItemCliValidate(*item) ? *item : 0;
    FrameSubclass(m_frameId, UiCtlViewFrameProc, 0);
    CpsSummary summary = {};
    if (CpsGetSummary(nullptr, &summary))
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, &summary.appearance, nullptr);
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
    Dress();
    ShowItem();
    Tint();
}

unsigned DyePreview::ItemSlot () const {
    return m_itemId ? ItemCliGetTypeEquipSlot(ItemCliGetData(m_itemId).type) : DYE_SLOT_NONE;
}

void DyePreview::Dress () {
    if (!ItemCliHasOwnInventory())
        return;
    const unsigned inventory = ItemCliGetOwnInventoryId();
    const uint32_t display   = CharCliGetEquipDisplayFlags();
    const unsigned own       = ItemSlot();
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot) {
        if (slot == own || (slot == 7 && !(display & DYE_SHOW_SLOT_7)) || (slot == 8 && !(display & DYE_SHOW_SLOT_8)))
            continue;
        unsigned   visibility = 0;
        const auto equipped   = ItemCliInventoryGetEquipped(inventory, slot, &visibility);
        GmDollItem dress      = { visibility ? equipped : 0, slot, 0 };
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM, &dress, nullptr);
    }
}

void DyePreview::ShowItem () {
    const unsigned slot = ItemSlot();
    if (!m_itemId || slot >= CPS_SLOTS)
        return;
    GmDollItem item = { m_itemId, slot, m_code };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM, &item, nullptr);
    const uint32_t part   = GmDyePreviewPart(slot);
    GmDollCamera   camera = { 1, 1, part };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAMERA, &camera, nullptr);
    GmDollView view = { part, 0 };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
}

void DyePreview::Tint () {
    GmDollRingColor ring = { DYE_PLAIN_TINT, 0 };
    if (m_code) {
        uint8_t  bgr[DYE_TINT_COLORS * 3];
        unsigned count = 0;
        for (uint32_t rest = m_code; rest && count < DYE_TINT_COLORS; rest >>= 4)
            if ((rest & 0xf) < ITEM_COLORS)
                ConstColorRecordToRgb(ConstItemGetColorMaterial(rest & 0xf, DYE_COLOR_MATERIAL), &bgr[3 * count++]);
        uint8_t average[3] = {};
        if (count)
            ColorAverage(count, bgr, average);
        ring.color = DYE_OPAQUE | (uint32_t) average[2] << 16 | (uint32_t) average[1] << 8 | average[0];
    }
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_RING_COLOR, &ring, nullptr);
}

bool DyePreview::OnDrag (unsigned msgId, void * msg) {
    if (msgId != FRAME_MSG_DRAG_OVER && msgId != FRAME_MSG_DROP)
        return false;
    const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
    const uint32_t item = drag.type == GM_DYE_DRAG_ITEM && drag.data ? *(const uint32_t *) drag.data : 0;
    const bool     accept = item && GmDyeCanDyeItem(item);
    if (msgId == FRAME_MSG_DRAG_OVER) {
        *(uint32_t *) drag.result = accept ? GM_DYE_DRAG_ACCEPT : 0;
        return true;
    }
    if (accept) {
        m_itemId = item;
        Dress();
        ShowItem();
        FrameNotify(m_frameId, GM_DYE_NOTIFY_ITEM, m_itemId, nullptr);
    }
    return true;
}

bool DyePreview::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case GM_DYE_MSG_SET_CODE:
            m_code = (uint32_t) (uintptr_t) msg;
            ShowItem();
            Tint();
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (m_itemId && ((const uint32_t *) msg)[1] == m_itemId) {
                m_itemId = 0;
                FrameNotify(m_frameId, GM_DYE_NOTIFY_ITEM, 0, nullptr);
            }
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int DyePreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if ((hdr.msgId == FRAME_MSG_DRAG_OVER || hdr.msgId == FRAME_MSG_DROP) && hdr.param && *hdr.param &&
        static_cast<DyePreview *>(UiCtlInstance::Ptr(hdr))->OnDrag(hdr.msgId, msg))
        return 1;
    return UiCtlInstanceProc<DyePreview>(hdr, msg, reply);
}
