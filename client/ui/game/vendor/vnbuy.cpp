// The merchant buy page and its item entry. The merchant's ids and price
// factor come from the server: an item the client does not know, or one
// whose price would pass the rounding range, is shown without a price and
// cannot be bought. Buy stays disabled while a request is pending, so one
// click sends one request.

#include "client/ui/game/vendor/vnbuy.h"

#include <algorithm>

#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "client/char/chclireq.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr float    VN_BUY_PRICE_MAX      = 0x3FFFFF;
constexpr uint32_t VN_BUY_ENTRY_STYLES   = 0;
constexpr uint32_t VN_BUY_GOLD_STYLES    = GM_GOLD_STYLE_WARN_CARRIED;
constexpr uint32_t VN_BUY_QUANTITY_STYLES = FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_BUY_HELP_STYLES    = 0x40000;
constexpr uint32_t VN_BUY_GOLD_INV_STYLES = 0xC000;
constexpr uint32_t VN_BUY_TEXT_STYLES    = 0x28000;
constexpr uint32_t VN_BUY_LIST_STYLES    = 0x20000;
constexpr uint32_t VN_BUY_LIST_PAGE      = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t VN_BUY_DETAIL_STYLES  = (uint32_t) VN_ITEM_STYLE_DETAIL | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_BUY_BTN_BUY_STYLES = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr uint32_t VN_BUY_BTN_STYLES     = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr unsigned VN_BUY_TEXT_HELP      = 965;
constexpr unsigned VN_BUY_TEXT_GOLD      = 1043;
constexpr unsigned VN_BUY_TEXT_BUY       = 964;
constexpr unsigned VN_BUY_TEXT_EXIT      = 967;
constexpr Argb     VN_BUY_GOLD_COLOR     = 0xFFFFEAB8;
const wchar_t      VN_BUY_SOUND[]        = { 0x3876, 0x0102, 0 };

// ---- The buy item entry -----------------------------------------------------

class VnBuyItem : public VnItem {
public:
    void Refresh (bool firstTime) override;
    void CreateOwn ();
    void Handle (const FrameMsgHdr & hdr, void * msg);

private:
    // False for an item that cannot be bought.
    bool     UnitPrice (uint32_t * price);
    uint32_t UpdateMaxQuantity (bool reset);
    void     UpdatePrice (bool force, uint32_t quantity);

    bool m_affordable = false;
};

void VnBuyItem::CreateOwn () {
    FrameCreate(m_frameId, VN_BUY_GOLD_STYLES, VN_BUY_ITEM_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
    if (IsDetail())
        FrameCreate(m_frameId, VN_BUY_QUANTITY_STYLES, VN_BUY_ITEM_CHILD_QUANTITY, VnQuantityProc, nullptr,
                    L"QuantityEdit");
}

bool VnBuyItem::UnitPrice (uint32_t * price) {
    float factor = 1.0f;
    FrameNotify(m_frameId, VN_BUY_ITEM_NOTIFY_FACTOR, 0, &factor);
    if (!m_itemId || !ItemCliValidate(m_itemId)) {
        LogPrintf(LOG_ERROR, "Merchant: item %u unknown\n", m_itemId);
        return false;
    }
    if (!VnBuyUnitPrice(ItemCliGetData(m_itemId).price, factor, price)) {
        LogPrintf(LOG_ERROR, "Merchant: item %u of value %u at factor %g has no price\n", m_itemId,
                  ItemCliGetData(m_itemId).price, (double) factor);
        return false;
    }
    return true;
}

uint32_t VnBuyItem::UpdateMaxQuantity (bool reset) {
    const FrameId edit  = FrameGetChild(m_frameId, VN_BUY_ITEM_CHILD_QUANTITY);
    uint32_t      price = 0;
    const bool    known = UnitPrice(&price);
    const uint32_t maximum =
        known ? VnBuyMaxQuantity(price, ItemCliGetGold(), (ItemCliGetData(m_itemId).flags & ITEM_FLAG_STACKABLE) != 0)
              : 1;
    FrameSendMsg72(edit, maximum);
    FrameShow(edit, maximum > 1);
    if (reset) {
        FrameSendMsg73(edit, 1);
        return 1;
    }
    return FrameQueryMsg70(edit);
}

void VnBuyItem::UpdatePrice (bool force, uint32_t quantity) {
    uint32_t      price = 0;
    const bool    known = UnitPrice(&price);
    const uint32_t total = price * quantity;
    const FrameId gold  = FrameGetChild(m_frameId, VN_BUY_ITEM_CHILD_GOLD);
    FrameShow(gold, known);
    FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(total), nullptr);
    if (!IsDetail())
        return;
    const bool affordable = known && ItemCliGetGold() >= total;
    if (force || affordable != m_affordable) {
        m_affordable = affordable;
        FrameNotify(m_frameId, VN_BUY_ITEM_NOTIFY_AFFORDABLE, affordable, nullptr);
    }
}

void VnBuyItem::Refresh (bool firstTime) {
    VnItem::Refresh(firstTime);
    if (!m_itemId)
        return;
    UpdatePrice(true, IsDetail() ? UpdateMaxQuantity(firstTime) : 1);
}

void VnBuyItem::Handle (const FrameMsgHdr & hdr, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == VN_BUY_ITEM_CHILD_QUANTITY && note.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
                UpdatePrice(false, (uint32_t) note.value);
        } break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (IsDetail() && m_itemId)
                UpdatePrice(false, UpdateMaxQuantity(false));
            break;
    }
}

int VnBuyItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnBuyItem * item = new VnBuyItem;
            VnItemAttach(hdr, item);
            FrameRegisterMsg(hdr.frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
            item->CreateOwn();
            item->Create(*(const VnItemInfo * const *) msg);
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnBuy-Item-Detail" : L"VnBuy-Item");
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_BUY_ITEM_MSG_GET_QUANTITY: {
            VnItem *      item = VnItemGet(hdr);
            const FrameId edit = FrameGetChild(hdr.frameId, VN_BUY_ITEM_CHILD_QUANTITY);
            UI_ASSERT_NAMED(item->m_itemId, "m_itemId");
            UI_ASSERT_NAMED(reply, "quantity");
            UI_ASSERT_NAMED(edit, "quantFrame");
            *(uint32_t *) reply = FrameQueryMsg70(edit);
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY:
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (hdr.param && *hdr.param)
                static_cast<VnBuyItem *>(VnItemGet(hdr))->Handle(hdr, msg);
            break;
    }
    return VnItemProc(hdr, msg, reply);
}

// ---- The page -----------------------------------------------------------------

class VnBuy : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    FillList (const VendorMerchantRecord & record);
    void    Buy ();
    void    EnableBuy ();
    void    OnList (const FrameNotifyMsg & note);
    void    OnEntry (const FrameNotifyMsg & note);

    VnPagePending m_pending{ CHAR_TRANSACTION_BUY, VN_BUY_CHILD_MSG_BOX, VN_BUY_SOUND };
    float         m_factor     = 1.0f;
    bool          m_affordable = false;
};

void VnBuy::OnCreate (void * msg) {
    const auto * record = *(const VendorMerchantRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_BUY, "service.service == CHAR_TRANSACTION_BUY");
    m_pending.Register(m_frameId);
    m_factor = record->value;

    CtlTextSetCodedText(FrameCreate(m_frameId, VN_BUY_HELP_STYLES, VN_BUY_CHILD_HELP, UiCtlTextProc, nullptr,
                                    L"TxtHelp"),
                        TextEncode(VN_BUY_TEXT_HELP));
    FrameCreate(m_frameId, VN_BUY_GOLD_INV_STYLES, VN_BUY_CHILD_GOLD, GmGoldProc, nullptr, L"GoldInv");
    const FrameId gold = FrameCreate(m_frameId, VN_BUY_TEXT_STYLES, VN_BUY_CHILD_TXTGOLD, UiCtlTextProc, nullptr,
                                     L"TxtGold");
    CtlTextSetCodedText(gold, TextEncode(VN_BUY_TEXT_GOLD));
    CtlTextSetColor(gold, VN_BUY_GOLD_COLOR);
    const FrameId view = FrameCreate(m_frameId, VN_BUY_LIST_STYLES, VN_BUY_CHILD_LIST, UiCtlViewProc, nullptr,
                                     L"ListItems");
    CtlViewSetPage(view, VN_BUY_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    FrameCreate(m_frameId, VN_BUY_DETAIL_STYLES, VN_BUY_CHILD_DETAIL, VnBuyItemProc, nullptr, L"Detail");
    CtlBtnSetText(FrameCreate(m_frameId, VN_BUY_BTN_BUY_STYLES, VN_BUY_CHILD_BUY, UiCtlBtnProc, nullptr, L"BtnBuy"),
                  TextEncode(VN_BUY_TEXT_BUY));
    CtlBtnSetText(FrameCreate(m_frameId, VN_BUY_BTN_STYLES, VN_BUY_CHILD_EXIT, UiCtlBtnProc, nullptr, L"BtnExit"),
                  TextEncode(VN_BUY_TEXT_EXIT));
    // Filled once the detail exists: the list selects its only item at once.
    FillList(*record);
    FrameSetForm(m_frameId, L"VnBuy");
}

void VnBuy::FillList (const VendorMerchantRecord & record) {
    const FrameId list = CtlViewGetPage(Child(VN_BUY_CHILD_LIST));
    for (unsigned i = 0; i < record.count; ++i) {
        VnItemInfo             info = { record.words[i] };
        const CtlFrameListItem item = { VN_BUY_ENTRY_STYLES, (FrameChildCode) info.itemId, VnBuyItemProc, &info };
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
    }
}

void VnBuy::EnableBuy () {
    FrameEnable(Child(VN_BUY_CHILD_BUY), m_affordable && !m_pending.IsPending());
}

void VnBuy::Buy () {
    const FrameId detail = Child(VN_BUY_CHILD_DETAIL);
    const uint32_t itemId = (uint32_t) FrameQueryMsg74(detail);
    UI_ASSERT_NAMED(itemId, "itemId");
    uint32_t quantity = 0;
    FrameSendMsg(detail, VN_BUY_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
    uint32_t price = 0;
    if (!VnBuyUnitPrice(ItemCliGetData(itemId).price, m_factor, &price))
        return;
    const uint8_t recvQuantity = (uint8_t) quantity;
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_BUY, price * quantity, 0, nullptr, nullptr, 0, 1,
                                             &itemId, &recvQuantity));
    EnableBuy();
}

void VnBuy::OnList (const FrameNotifyMsg & note) {
    const FrameId detail = Child(VN_BUY_CHILD_DETAIL);
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameSendMsg72NoArg(detail);
            FrameShow(detail, false);
            m_affordable = false;
            EnableBuy();
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT: {
            const FrameId list  = CtlViewGetPage(Child(VN_BUY_CHILD_LIST));
            FrameId       entry = 0;
            FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, FrameMsgFromValue(note.value), &entry);
            VnItemInfo info = {};
            FrameSendMsg73Out(entry, &info);
            FrameSendMsg75(detail, &info);
            FrameShow(detail, true);
        } break;
        case CTL_FRAMELIST_NOTIFY_ITEM:
            OnEntry(*(const FrameNotifyMsg *) note.value);
            break;
    }
}

// An entry's own notifications, from the list or the detail.
void VnBuy::OnEntry (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case VN_ITEM_NOTIFY_DOUBLE_CLICK:
            FrameSendMsg(Child(VN_BUY_CHILD_BUY), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case VN_BUY_ITEM_NOTIFY_FACTOR:
            *(float *) note.param = m_factor;
            break;
        case VN_BUY_ITEM_NOTIFY_AFFORDABLE:
            if (note.childCode == VN_BUY_CHILD_DETAIL) {
                m_affordable = note.value != 0;
                EnableBuy();
            }
            break;
    }
}

void VnBuy::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_BUY_CHILD_BUY:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Buy();
            break;
        case VN_BUY_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_BUY_CHILD_LIST:
            OnList(note);
            break;
        case VN_BUY_CHILD_DETAIL:
            OnEntry(note);
            break;
    }
}

bool VnBuy::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        EnableBuy();
    return false;
}

} // namespace

bool VnBuyUnitPrice (uint32_t value, float factor, uint32_t * price) {
    const float product = 2.0f * (float) value * factor;
    if (!(product >= 0 && product <= VN_BUY_PRICE_MAX))
        return false;
    *price = MathRoundUnsigned(product);
    return true;
}

uint32_t VnBuyMaxQuantity (uint32_t unitPrice, uint32_t goldCarried, bool stackable) {
    const uint32_t byGold = unitPrice ? std::max<uint32_t>(1, goldCarried / unitPrice) : UINT32_MAX;
    return std::min(byGold, stackable ? VN_BUY_STACK_MAX : VN_BUY_NON_STACK_MAX);
}

int VnBuyProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnBuy>(hdr, msg, reply);
}
