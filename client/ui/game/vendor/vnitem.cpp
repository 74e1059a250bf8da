// The vendor item entry. An item the vendor names may not be known or
// detailed yet when the entry shows it: the entry then shows no name and
// fills in when the item client reports the item changed.

#include "client/ui/game/vendor/vnitem.h"

#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/uiicon.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t VN_ITEM_CHILD_STYLES   = 0x300;
constexpr uint32_t VN_ITEM_DESC_STYLES    = 0x20000;
constexpr uint32_t VN_ITEM_DESC_PAGE      = 0x40000;
constexpr uint32_t VN_ITEM_IMAGE_FLAGS    = GM_CTL_ITEM_IMAGE_NO_BACKGROUND2;
constexpr uint32_t VN_ITEM_NAME_TEXT_FLAGS = 16;
constexpr int      VN_ITEM_DETAIL_TEXT_STYLE = 7;
constexpr int      VN_ITEM_SELECTION_LAYER = -1;
constexpr unsigned VN_ITEM_TEXT_EMPTY      = 1;

// The description text inside the detail form's scroll view.
FrameId VnItemDescText (FrameId entry) {
    return CtlViewGetPage(FrameGetChild(entry, VN_ITEM_CHILD_DESC));
}

} // namespace

void VnItem::GetShowFlags (unsigned * flags) {
    UI_ASSERT_NAMED(flags, "itemShowFlags");
}

bool VnItem::IsDetail () const {
    return FrameTestStyles(m_frameId, VN_ITEM_STYLE_DETAIL) != 0;
}

void VnItem::RefreshImageFlags () {
    uint32_t flags = VN_ITEM_IMAGE_FLAGS;
    if (m_itemId && ItemCliValidate(m_itemId) && ItemCliIsDetailed(m_itemId) &&
        (ItemCliGetEquipSetMask(m_itemId) || ItemCliGetEquipSlot(m_itemId) != ITEM_EQUIP_SLOTS))
        flags |= GM_CTL_ITEM_IMAGE_MARK_A;
    FrameSendMsg(FrameGetChild(m_frameId, VN_ITEM_CHILD_IMAGE), GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS,
                 FrameMsgFromValue(flags), nullptr);
}

void VnItem::Refresh (bool) {
    RefreshImageFlags();
    const unsigned plain = m_quantity ? VN_ITEM_NAME_FLAGS_QUANTITY : VN_ITEM_NAME_FLAGS;
    unsigned       flags = plain;
    GetShowFlags(&flags);
    CodedText name = nullptr, description = nullptr;
    if (m_itemId && ItemCliValidate(m_itemId) && ItemCliIsDetailed(m_itemId)) {
        ItemCliGetNameText(m_itemId, flags, m_quantity, &name, &description);
        if (IsDetail() && flags != plain)
            ItemCliGetNameText(m_itemId, plain, m_quantity, nullptr, &description);
    }
    CtlTextMlSetCodedText(FrameGetChild(m_frameId, VN_ITEM_CHILD_NAME), name ? name : TextEncode(VN_ITEM_TEXT_EMPTY));
    if (IsDetail())
        CtlTextMlSetCodedText(VnItemDescText(m_frameId),
                              description && *description ? description : TextEncode(VN_ITEM_TEXT_EMPTY));
}

void VnItem::SetTooltip () {
    const GmTipItemParam tip = { m_itemId, GM_TIP_ITEM_NAME_OPTIONS };
    FrameSetTooltip(m_frameId, 0, ItemTipProc, &tip, sizeof(tip));
}

void VnItem::Create (const VnItemInfo * info) {
    FrameRegisterMsg(m_frameId, UI_MSG_ICON_INVALIDATED);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_CHANGED);
    GmCtlItemImageCreate image = { VN_ITEM_IMAGE_FLAGS, 0, 0, GM_CTL_ITEM_INVENTORY };
    FrameCreate(m_frameId, VN_ITEM_CHILD_STYLES, VN_ITEM_CHILD_IMAGE, GmCtlItemImageProc, &image, L"ImgItem");
    const FrameId name = FrameCreate(m_frameId, VN_ITEM_CHILD_STYLES, VN_ITEM_CHILD_NAME, CtlTextMlProc, nullptr,
                                     L"TxtName");
    FrameSetMouseFlags(name, 0, ~0u);
    CtlTextMlSetFlags(name, VN_ITEM_NAME_TEXT_FLAGS);
    FrameSetLayer(FrameCreate(m_frameId, VN_ITEM_CHILD_STYLES, VN_ITEM_CHILD_SELECTION, GmCtlSelectionProc, nullptr,
                              L"Selection"),
                  VN_ITEM_SELECTION_LAYER);
    if (IsDetail()) {
        FrameSetTextStyle(name, VN_ITEM_DETAIL_TEXT_STYLE);
        const FrameId desc = FrameCreate(m_frameId, VN_ITEM_DESC_STYLES, VN_ITEM_CHILD_DESC, UiCtlViewProc, nullptr,
                                         L"TxtDesc");
        CtlViewSetPage(desc, VN_ITEM_DESC_PAGE, CtlTextMlProc, nullptr);
    }
    if (FrameTestStyles(m_frameId, VN_ITEM_STYLE_OWN_FORM))
        FrameSetForm(m_frameId, IsDetail() ? L"VnItem-Detail" : L"VnItem");
    if (info && info->itemId)
        SetItem(*info);
}

void VnItem::SetItem (const VnItemInfo & info) {
    m_itemId = info.itemId;
    const GmCtlItemImageItem image = { 0, m_itemId, GM_CTL_ITEM_INVENTORY };
    FrameSendMsg(FrameGetChild(m_frameId, VN_ITEM_CHILD_IMAGE), GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &image,
                 nullptr);
    if (!IsDetail())
        SetTooltip();
    Refresh(true);
}

VnItemTipPlacement VnItemTipPlacementAt (float centreX, float rootX0, float rootX1) {
    if (centreX > (rootX0 + rootX1) / 2)
        return { 3, 12 };
    return { 5, 10 };
}

const wchar_t * VnItemNameOf (uint32_t itemId, unsigned options, unsigned quantity) {
    if (!itemId || !ItemCliValidate(itemId) || !ItemCliIsDetailed(itemId))
        return nullptr;
    return ItemCliGetName(itemId, options, quantity);
}

void VnItem::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId selection = FrameGetChild(m_frameId, VN_ITEM_CHILD_SELECTION);
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && mouse.value)
                FrameNotify(m_frameId, (mouse.doubleClick & 1) ? VN_ITEM_NOTIFY_DOUBLE_CLICK : VN_ITEM_NOTIFY_CLICK, 0,
                            nullptr);
        } break;
        case FRAME_MSG_MOUSE_HOVER:
            if (!IsDetail())
                FrameSendMsg(selection, GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
            break;
        case FRAME_MSG_MOVED: {
            const MathRect           own  = FrameGetWindowRect(m_frameId);
            const MathRect           root = FrameGetWindowRect(0);
            const VnItemTipPlacement at   = VnItemTipPlacementAt((own.x0 + own.x1) / 2, root.x0, root.x1);
            FrameSetTooltipPlacement(m_frameId, at.ownerAnchor, at.tipAnchor, { 0, 0 });
        } break;
        case VN_ITEM_MSG_DESELECT:
        case VN_ITEM_MSG_SELECT:
            FrameSendMsg(selection, GM_CTL_SELECTION_MSG_SET_SELECTED,
                         FrameMsgFromValue(hdr.msgId == VN_ITEM_MSG_SELECT), nullptr);
            break;
        case VN_ITEM_MSG_CLEAR:
            m_itemId = 0;
            break;
        case VN_ITEM_MSG_GET_INFO:
            UI_ASSERT_NAMED(msg, "itemInfo");
            ((VnItemInfo *) msg)->itemId = m_itemId;
            break;
        case VN_ITEM_MSG_GET_ITEM:
            UI_ASSERT_NAMED(reply, "itemId");
            *(uint32_t *) reply = m_itemId;
            break;
        case VN_ITEM_MSG_SET_ITEM:
            SetItem(*(const VnItemInfo *) msg);
            break;
        case VN_ITEM_MSG_SET_QUANTITY:
            if (FrameMsgValue(msg) != m_quantity) {
                m_quantity = (unsigned) FrameMsgValue(msg);
                Refresh(false);
            }
            break;
        case UI_MSG_ITEM_CHANGED:
            if (m_itemId && *(const uint32_t *) msg == m_itemId)
                Refresh(false);
            break;
        case UI_MSG_ICON_INVALIDATED:
            if (m_itemId && FrameMsgValue(msg) == m_itemId) {
                RefreshImageFlags();
                FrameInvalidate(FrameGetChild(m_frameId, VN_ITEM_CHILD_IMAGE));
            }
            break;
    }
}

void VnItemAttach (const FrameMsgHdr & hdr, VnItem * item) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    item->m_frameId = hdr.frameId;
    *hdr.param      = item;
}

VnItem * VnItemGet (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(hdr.param && *hdr.param, "*hdr.param");
    return (VnItem *) *hdr.param;
}

int VnItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnItem * item = new VnItem;
            VnItemAttach(hdr, item);
            item->Create(*(const VnItemInfo * const *) msg);
        } break;
        case FRAME_MSG_DESTROY:
            delete VnItemGet(hdr);
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                VnItemGet(hdr)->Handle(hdr, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void FrameSendMsg72NoArg (FrameId frameId) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 2, nullptr, nullptr);
}

int FrameQueryMsg74 (FrameId frameId) {
    int value = 0;
    FrameSendMsg(frameId, FRAME_MSG_EX + 4, nullptr, &value);
    return value;
}

void FrameSendMsg73Out (FrameId frameId, void * out) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 3, out, nullptr);
}

void FrameSendMsg75 (FrameId frameId, const void * value) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 5, (void *) value, nullptr);
}

void FrameSendMsg76 (FrameId frameId, uintptr_t value) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 6, FrameMsgFromValue(value), nullptr);
}
