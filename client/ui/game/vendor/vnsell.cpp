// The merchant sell page and its item entry. An item's value comes from the
// server: one past the rounding range is logged and cannot be sold. Sell
// stays disabled while a request is pending, so one click sends one sale.

#include "client/ui/game/vendor/vnsell.h"

#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "client/char/chclireq.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnplayerinventory.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"

namespace {

constexpr float    VN_SELL_PRICE_MAX      = 0x3FFFFF;
constexpr uint32_t VN_SELL_HELP_STYLES    = 0x40000;
constexpr uint32_t VN_SELL_DETAIL_STYLES  = (uint32_t) VN_ITEM_STYLE_DETAIL | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_SELL_BTN_SELL_STYLES = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr uint32_t VN_SELL_BTN_STYLES     = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t VN_SELL_TEXT_QTY_STYLES = 0x20000;
constexpr uint32_t VN_SELL_CONFIRM_STYLES = DLG_MSG_STYLE_ICON_1 | DLG_MSG_STYLE_BTN4 | DLG_MSG_STYLE_BTN6;
constexpr unsigned VN_SELL_TEXT_HELP      = 1046;
constexpr unsigned VN_SELL_TEXT_SELL      = 1045;
constexpr unsigned VN_SELL_TEXT_EXIT      = 967;
constexpr unsigned VN_SELL_TEXT_QUANTITY  = 1044;
constexpr unsigned VN_SELL_TEXT_CONFIRM   = 36303;
constexpr unsigned VN_SELL_TEXT_YES       = 25;
constexpr unsigned VN_SELL_TEXT_NO        = 26;
constexpr unsigned VN_SELL_NAME_FULL      = 255;
constexpr unsigned VN_SELL_TEXT_EMPTY     = 1;
const wchar_t      VN_SELL_SOUND[]        = { 0x3878, 0x0102, 0 };

// The unit price of a known item, or false (logged) when it has none.
bool VnSellItemPrice (uint32_t itemId, uint32_t * price) {
    if (!itemId || !ItemCliValidate(itemId))
        return false;
    const uint32_t value = ItemCliGetData(itemId).price;
    if (VnSellUnitPrice(value, price))
        return true;
    LogPrintf(LOG_ERROR, "Merchant: item %u of value %u cannot be sold\n", itemId, value);
    return false;
}

// ---- The sell item entry ------------------------------------------------------

class VnSellItem : public VnItem {
public:
    void Refresh (bool firstTime) override;
    void CreateOwn ();
    void ShowPrice (uint32_t quantity);
};

void VnSellItem::CreateOwn () {
    FrameCreate(m_frameId, 0, VN_SELL_ITEM_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
    if (IsDetail())
        FrameCreate(m_frameId, 0, VN_SELL_ITEM_CHILD_QUANTITY, VnQuantityProc, nullptr, L"QuantityEdit");
    else
        FrameCreate(m_frameId, VN_SELL_TEXT_QTY_STYLES, VN_SELL_ITEM_CHILD_TEXT_QTY, UiCtlTextProc, nullptr,
                    L"TxtQuantity");
}

void VnSellItem::ShowPrice (uint32_t quantity) {
    uint32_t      price = 0;
    const bool    known = VnSellItemPrice(m_itemId, &price);
    const FrameId gold  = FrameGetChild(m_frameId, VN_SELL_ITEM_CHILD_GOLD);
    FrameShow(gold, known);
    FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(price * quantity), nullptr);
}

void VnSellItem::Refresh (bool firstTime) {
    VnItem::Refresh(firstTime);
    if (!m_itemId || !ItemCliValidate(m_itemId))
        return;
    const uint32_t stack = ItemCliGetQuantity(m_itemId);
    if (!IsDetail()) {
        const FrameId text = FrameGetChild(m_frameId, VN_SELL_ITEM_CHILD_TEXT_QTY);
        CtlTextSetCodedText(text, TextEncodeParams(VN_SELL_TEXT_QUANTITY, { { TEXT_PARAM_NUMBER_FIRST, stack } }));
        FrameShow(text, stack > 1);
        ShowPrice(stack);
        return;
    }
    const FrameId edit = FrameGetChild(m_frameId, VN_SELL_ITEM_CHILD_QUANTITY);
    FrameSendMsg72(edit, stack);
    if (firstTime)
        FrameSendMsg73(edit, stack);
    FrameShow(edit, stack > 1);
    ShowPrice(FrameQueryMsg70(edit));
}

int VnSellItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnSellItem * item = new VnSellItem;
            VnItemAttach(hdr, item);
            item->CreateOwn();
            item->Create(*(const VnItemInfo * const *) msg);
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnSell-Item-Detail" : L"VnSell-Item");
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_SELL_ITEM_MSG_GET_QUANTITY: {
            const FrameId edit = FrameGetChild(hdr.frameId, VN_SELL_ITEM_CHILD_QUANTITY);
            UI_ASSERT_NAMED(reply, "quantity");
            UI_ASSERT_NAMED(edit, "quantFrame");
            *(uint32_t *) reply = FrameQueryMsg70(edit);
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (hdr.param && *hdr.param && note.childCode == VN_SELL_ITEM_CHILD_QUANTITY &&
                note.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
                static_cast<VnSellItem *>(VnItemGet(hdr))->ShowPrice((uint32_t) note.value);
        } break;
    }
    return VnItemProc(hdr, msg, reply);
}

// ---- The page -----------------------------------------------------------------

class VnSell : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    OnSelected (const VnItemInfo * info);
    void    EnableSell ();
    bool    AsksFirst () const;
    void    Confirm ();
    void    Sell ();

    VnPagePending m_pending{ CHAR_TRANSACTION_SELL, VN_SELL_CHILD_MSG_BOX, VN_SELL_SOUND };
    uint32_t      m_selectedItemId = 0;
};

void VnSell::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_SELL, "service.service == CHAR_TRANSACTION_SELL");
    m_pending.Register(m_frameId);
    CtlTextSetCodedText(FrameCreate(m_frameId, VN_SELL_HELP_STYLES, VN_SELL_CHILD_HELP, UiCtlTextProc, nullptr,
                                    L"TxtHelp"),
                        TextEncode(VN_SELL_TEXT_HELP));
    FrameCreate(m_frameId, VN_SELL_DETAIL_STYLES, VN_SELL_CHILD_DETAIL, VnSellItemProc, nullptr, L"ItemDetail");
    CtlBtnSetText(FrameCreate(m_frameId, VN_SELL_BTN_SELL_STYLES, VN_SELL_CHILD_SELL, UiCtlBtnProc, nullptr,
                              L"BtnSell"),
                  TextEncode(VN_SELL_TEXT_SELL));
    CtlBtnSetText(FrameCreate(m_frameId, VN_SELL_BTN_STYLES, VN_SELL_CHILD_EXIT, UiCtlBtnProc, nullptr, L"BtnExit"),
                  TextEncode(VN_SELL_TEXT_EXIT));
    // Last: the pane selects its first item while it is created.
    VnPlayerInventoryParams params = { 0, nullptr, 0, VnSellItemProc };
    FrameCreate(m_frameId, 0, VN_SELL_CHILD_INVENTORY, VnPlayerInventoryProc, &params, L"PlayerInventory");
    FrameSetForm(m_frameId, L"VnSell");
}

void VnSell::EnableSell () {
    uint32_t price = 0;
    FrameEnable(Child(VN_SELL_CHILD_SELL),
                m_selectedItemId && !m_pending.IsPending() && VnSellItemPrice(m_selectedItemId, &price) && price);
}

void VnSell::OnSelected (const VnItemInfo * info) {
    if (const FrameId box = Child(VN_SELL_CHILD_CONFIRM))
        FrameDestroy(box);
    const FrameId detail = Child(VN_SELL_CHILD_DETAIL);
    if (info && info->itemId) {
        m_selectedItemId = info->itemId;
        FrameShow(detail, true);
        FrameSendMsg75(detail, info);
    } else {
        FrameSendMsg72NoArg(detail);
        m_selectedItemId = 0;
        FrameShow(detail, false);
    }
    EnableSell();
}

bool VnSell::AsksFirst () const {
    const bool inscribed = ItemCliIsDetailed(m_selectedItemId) && ItemCliHasInscription(m_selectedItemId);
    return inscribed || ItemCliGetEquipSlot(m_selectedItemId) != ITEM_EQUIP_SLOTS ||
           ItemCliGetEquipSetMask(m_selectedItemId) || (ItemCliGetData(m_selectedItemId).flags & VN_SELL_CONFIRM_FLAGS);
}

void VnSell::Confirm () {
    if (const FrameId open = Child(VN_SELL_CHILD_CONFIRM))
        FrameDestroy(open);
    const wchar_t * name = VnItemNameOf(m_selectedItemId, VN_SELL_NAME_FULL);
    const CodedText text = TextEncodeParams(VN_SELL_TEXT_CONFIRM,
                                            { { TEXT_PARAM_CODED_FIRST, name ? name : TextEncode(VN_SELL_TEXT_EMPTY) } });
    const FrameId   box  = FrameCreate(m_frameId, VN_SELL_CONFIRM_STYLES, VN_SELL_CHILD_CONFIRM, DlgMsgProc,
                                       (void *) text, nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(VN_SELL_TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(VN_SELL_TEXT_NO), nullptr);
}

void VnSell::Sell () {
    uint32_t price = 0;
    if (m_pending.IsPending() || !VnSellItemPrice(m_selectedItemId, &price))
        return;
    uint32_t quantity = 0;
    FrameSendMsg(Child(VN_SELL_CHILD_DETAIL), VN_SELL_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
    const uint8_t given = (uint8_t) quantity;
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_SELL, 0, 1, &m_selectedItemId, &given, price * quantity,
                                             0, nullptr, nullptr));
    EnableSell();
}

void VnSell::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_SELL_CHILD_INVENTORY:
            if (note.notifyId == VN_INV_NOTIFY_SELECTED)
                OnSelected((const VnItemInfo *) note.param);
            else if (note.notifyId == VN_INV_NOTIFY_ACTIVATED && note.value == m_selectedItemId)
                FrameSendMsg(Child(VN_SELL_CHILD_SELL), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case VN_SELL_CHILD_SELL:
            if (note.notifyId != CTL_NOTIFY_CLICKED)
                break;
            UI_ASSERT_NAMED(m_selectedItemId, "m_selectedItemId");
            if (AsksFirst())
                Confirm();
            else
                Sell();
            break;
        case VN_SELL_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                Sell();
            break;
        case VN_SELL_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

bool VnSell::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        EnableSell();
    return false;
}

} // namespace

bool VnSellUnitPrice (uint32_t value, uint32_t * price) {
    if ((float) value > VN_SELL_PRICE_MAX)
        return false;
    *price = MathRoundUnsigned((float) value);
    return true;
}

int VnSellProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnSell>(hdr, msg, reply);
}
