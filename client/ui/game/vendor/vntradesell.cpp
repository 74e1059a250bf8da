// The trader sell page and its item entry. A trader buys in batches; the
// batch quantity comes from the server and the entries divide by it, so a
// batch of 0 is taken as 1 (logged). Indicative prices are asked for every
// item the trader takes, in blocks of at most a transaction's item count.

#include "client/ui/game/vendor/vntrade.h"

#include <algorithm>
#include <vector>

#include "base/rtl/log.h"
#include "client/char/charmsgsend.h"
#include "client/char/charquestui.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnplayerinventory.h"
#include "client/ui/uiapi.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t VN_TS_BTN_STYLES        = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t VN_TS_DETAIL_STYLES     = VN_ITEM_STYLE_DETAIL;
constexpr uint32_t VN_TS_QUANTITY_STYLES   = 0x20000;
constexpr Argb     VN_TS_COLOR_SHORT       = 0xFFFC423B;
constexpr Argb     VN_TS_COLOR_BATCHES     = 0xFFFFEAB8;
constexpr unsigned VN_TS_TEXT_EXIT         = 967;
constexpr unsigned VN_TS_TEXT_QUOTE        = 1057;
constexpr unsigned VN_TS_TEXT_SELL         = 1045;
constexpr unsigned VN_TS_TEXT_HELP         = 1058;
constexpr unsigned VN_TS_TEXT_HELP_QUOTE   = 1059;
constexpr unsigned VN_TS_TEXT_PRICE_LABEL  = 1062;
constexpr unsigned VN_TS_TEXT_PRICE_UNKNOWN = 1063;
constexpr unsigned VN_TS_TEXT_BATCHES      = 1044;
constexpr unsigned VN_TS_MSG_BOX_VARIANT   = 0;
const wchar_t      VN_TS_SOUND[]           = { 0x3876, 0x0102, 0 };

// Item data the filter reads.
constexpr uint32_t VN_TS_FLAG_0x20     = 0x20;
constexpr uint32_t VN_TS_FLAG_0x100    = 0x100;
constexpr uint32_t VN_TS_FLAG_0x20000  = 0x20000;
constexpr uint32_t VN_TS_FLAG_0x800000 = 0x800000;
constexpr int      VN_TS_DYE_EXCLUDED  = 14;

uint32_t QuantityOf (uint32_t itemId) {
    return itemId && ItemCliValidate(itemId) ? ItemCliGetQuantity(itemId) : 0;
}

// ---- The trader sell entry ------------------------------------------------------

class VnTradeSellItem : public VnItem {
public:
    void Refresh (bool firstTime) override;
    void SetTooltip () override;

    uint32_t m_batchQuantity = 1;
};

void VnTradeSellItem::Refresh (bool firstTime) {
    VnItem::Refresh(firstTime);
    if (!m_itemId || !ItemCliValidate(m_itemId))
        return;
    if (firstTime) {
        const bool stackable = (ItemCliGetData(m_itemId).flags & ITEM_FLAG_STACKABLE) != 0;
        FrameSetForm(m_frameId, IsDetail()  ? L"VnTradeSell-Item-Detail"
                                : stackable ? L"VnTradeSell-Item"
                                            : L"VnTradeSell-Item-NonStackable");
    }
    const FrameId text = FrameGetChild(m_frameId, VN_TRADE_ITEM_CHILD_QUANTITY);
    if (!text)
        return;
    const uint32_t stack   = ItemCliGetQuantity(m_itemId);
    const uint32_t batches = stack / m_batchQuantity;
    CtlTextSetCodedText(text, TextEncodeParams(VN_TS_TEXT_BATCHES, { { TEXT_PARAM_NUMBER_FIRST, batches } }));
    CtlTextSetColor(text, stack < m_batchQuantity ? VN_TS_COLOR_SHORT : VN_TS_COLOR_BATCHES);
    FrameShow(text, m_batchQuantity > 1 || batches > 1);
}

void VnTradeSellItem::SetTooltip () {
    if (m_batchQuantity < 2) {
        VnItem::SetTooltip();
        return;
    }
    const GmTipItemStackParam tip = { m_itemId, m_batchQuantity, GM_TIP_ITEM_NAME_OPTIONS };
    FrameSetTooltip(m_frameId, 0, GmTipItemStackProc, &tip, sizeof(tip));
}

int VnTradeSellItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnTradeSellItem * item = new VnTradeSellItem;
            VnItemAttach(hdr, item);
            item->m_frameId = hdr.frameId;
            VnTradeItemCreatePrice(hdr.frameId, item->IsDetail(), VN_TS_TEXT_PRICE_LABEL, VN_TS_TEXT_PRICE_UNKNOWN);
            if (!item->IsDetail())
                FrameCreate(hdr.frameId, VN_TS_QUANTITY_STYLES, VN_TRADE_ITEM_CHILD_QUANTITY, UiCtlTextProc, nullptr,
                            L"TxtQuantity");
            item->Create(*(const VnItemInfo * const *) msg);
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_TRADE_ITEM_MSG_SET_PRICE:
            VnTradeItemShowPrice(hdr.frameId, VnItemGet(hdr)->IsDetail(), (uint32_t) FrameMsgValue(msg));
            return 1;
        case VN_TRADE_ITEM_MSG_SET_BATCH: {
            auto * item            = static_cast<VnTradeSellItem *>(VnItemGet(hdr));
            item->m_batchQuantity  = std::max<uint32_t>(1, (uint32_t) FrameMsgValue(msg));
            if (item->m_itemId) {
                item->SetTooltip();
                item->Refresh(false);
            }
            return 1;
        }
    }
    return VnItemProc(hdr, msg, reply);
}

bool VnTradeSellHides (uint32_t itemId, uintptr_t kind) {
    return !VnTradeSellTakes((uint32_t) kind, itemId);
}

// ---- The page -------------------------------------------------------------------

class VnTradeSell : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId PaneEntry (uint32_t itemId) const {
        FrameId entry = 0;
        FrameSendMsg(Child(VN_TRADE_SELL_CHILD_INVENTORY), VN_INV_MSG_GET_ITEM_FRAME, FrameMsgFromValue(itemId),
                     &entry);
        return entry;
    }
    bool HoldsQuote () const {
        return m_state == VN_TRADE_SELL_HAVE_QUOTE || m_state == VN_TRADE_SELL_REQUESTING_QUOTE;
    }
    bool WholeBatch (uint32_t itemId) const { return itemId && QuantityOf(itemId) >= m_batchQuantity; }
    void RequestPrices ();
    void Reset ();
    void RequestQuote ();
    void Sell ();
    void OnAdded (FrameId pane, uint32_t itemId);
    void OnQuote (const UiMsgTraderQuote & quote);
    void OnResult (const UiMsgMerchantResult & result);
    void OnRemoved (uint32_t itemId);
    void OnChanged (uint32_t itemId);
    void Confirm ();

    uint32_t              m_quoteItemId    = 0;
    uint32_t              m_quotePrice     = 0;
    std::vector<uint32_t> m_priceRequests;
    uint32_t              m_selectedItemId = 0;
    uint32_t              m_batchQuantity  = 1;
    VnTradeSellState      m_state          = VN_TRADE_SELL_NEW;
};

void VnTradeSell::OnCreate (void * msg) {
    const auto * record = *(const CharCliOfferWords * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_TRADE_SELL,
                    "CHAR_TRANSACTION_TRADE_SELL == createParam.service");
    const uint32_t kind = record->word[VN_TRADE_WORD_KIND];
    m_batchQuantity     = record->word[VN_TRADE_WORD_BATCH];
    if (!m_batchQuantity) {
        LogPrintf(LOG_ERROR, "Trader: kind %u sells in batches of 0; taken as 1\n", kind);
        m_batchQuantity = 1;
    }
    m_priceRequests.reserve(32);

    VnTradeCreateBackground(m_frameId, VN_TRADE_SELL_CHILD_BACKGROUND);
    CtlBtnSetText(FrameCreate(m_frameId, VN_TS_BTN_STYLES, VN_TRADE_SELL_CHILD_EXIT, UiCtlBtnProc, nullptr, L"BtnExit"),
                  TextEncode(VN_TS_TEXT_EXIT));
    CtlBtnSetText(FrameCreate(m_frameId, VN_TS_BTN_STYLES, VN_TRADE_SELL_CHILD_QUOTE, UiCtlBtnProc, nullptr,
                              L"BtnRequestQuote"),
                  TextEncode(VN_TS_TEXT_QUOTE));
    CtlBtnSetText(FrameCreate(m_frameId, VN_TS_BTN_STYLES, VN_TRADE_SELL_CHILD_SELL, UiCtlBtnProc, nullptr, L"BtnSell"),
                  TextEncode(VN_TS_TEXT_SELL));
    FrameCreate(m_frameId, VN_TS_DETAIL_STYLES, VN_TRADE_SELL_CHILD_DETAIL, VnTradeSellItemProc, nullptr,
                L"ItemDetail");
    VnPlayerInventoryParams params = { 0, VnTradeSellHides, kind, VnTradeSellItemProc };
    FrameCreate(m_frameId, 0, VN_TRADE_SELL_CHILD_INVENTORY, VnPlayerInventoryProc, &params, L"PlayerInventory");
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TRADE_SELL_CHILD_HELP, UiCtlTextProc, nullptr, L"TxtHelp"),
                        TextEncode(VN_TS_TEXT_HELP));
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TRADE_SELL_CHILD_HELP_QUOTE, UiCtlTextProc, nullptr,
                                    L"TxtHelpQuote"),
                        TextEncode(VN_TS_TEXT_HELP_QUOTE));
    FrameSetForm(m_frameId, L"VnTradeSell");
    RequestPrices();
    Reset();
    for (unsigned msgId : { (unsigned) UI_MSG_MERCHANT_RESULT, (unsigned) UI_MSG_TRADER_QUOTE_LIST,
                            (unsigned) UI_MSG_MERCHANT_DONE, (unsigned) UI_MSG_TRADER_QUOTE,
                            (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG, (unsigned) UI_MSG_ITEM_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

void VnTradeSell::OnDestroy () {
    if (HoldsQuote())
        CharCliCancelQuote(CHAR_TRANSACTION_TRADE_SELL);
    UiCtlInstance::OnDestroy();
}

// Blocks from the end of the list; a block that cannot go out now waits
// for the next item to come.
void VnTradeSell::RequestPrices () {
    while (!m_priceRequests.empty()) {
        const size_t count = std::min<size_t>(m_priceRequests.size(), CHAR_MAX_TRANSACT_ITEM_COUNT);
        const size_t first = m_priceRequests.size() - count;
        if (!CharCliRequestQuote(CHAR_TRANSACTION_TRADE_SELL, true, 0, (unsigned) count,
                                 m_priceRequests.data() + first, 0, 0, nullptr))
            return;
        m_priceRequests.resize(first);
    }
}

void VnTradeSell::Reset () {
    if (HoldsQuote())
        CharCliCancelQuote(CHAR_TRANSACTION_TRADE_SELL);
    if (m_state != VN_TRADE_SELL_IDLE) {
        m_state       = VN_TRADE_SELL_IDLE;
        m_quoteItemId = 0;
        m_quotePrice  = 0;
    }
    const FrameId detail = Child(VN_TRADE_SELL_CHILD_DETAIL);
    FrameSendMsg72NoArg(detail);
    const FrameId quote = Child(VN_TRADE_SELL_CHILD_QUOTE);
    FrameEnable(quote, WholeBatch(m_selectedItemId));
    FrameEnable(Child(VN_TRADE_SELL_CHILD_SELL), false);
    FrameShow(quote, true);
    FrameShow(detail, false);
    FrameShow(Child(VN_TRADE_SELL_CHILD_HELP_QUOTE), true);
}

void VnTradeSell::RequestQuote () {
    UI_ASSERT_NAMED(m_state == VN_TRADE_SELL_IDLE, "m_state == STATE_IDLE");
    UI_ASSERT_NAMED(m_selectedItemId, "m_selectedItemId");
    if (!CharCliRequestQuote(CHAR_TRANSACTION_TRADE_SELL, false, 0, 1, &m_selectedItemId, 0, 0, nullptr))
        return;
    FrameEnable(Child(VN_TRADE_SELL_CHILD_QUOTE), false);
    m_quoteItemId = m_selectedItemId;
    m_state       = VN_TRADE_SELL_REQUESTING_QUOTE;
}

void VnTradeSell::Sell () {
    UI_ASSERT_NAMED(m_state == VN_TRADE_SELL_HAVE_QUOTE, "m_state == STATE_HAVE_QUOTE");
    UI_ASSERT_NAMED(m_quoteItemId, "m_quoteItemId");
    if (!CharCliRequestTransaction(CHAR_TRANSACTION_TRADE_SELL, 0, 1, &m_quoteItemId, nullptr, m_quotePrice, 0,
                                   nullptr, nullptr))
        return;
    m_state = VN_TRADE_SELL_SELLING;
    FrameEnable(Child(VN_TRADE_SELL_CHILD_SELL), false);
}

void VnTradeSell::OnAdded (FrameId pane, uint32_t itemId) {
    FrameId entry = 0;
    FrameSendMsg(pane, VN_INV_MSG_GET_ITEM_FRAME, FrameMsgFromValue(itemId), &entry);
    if (!entry)
        return;
    FrameSendMsg76(entry, m_batchQuantity);
    FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_BATCH, FrameMsgFromValue(m_batchQuantity), nullptr);
    uint32_t shown = 0;
    FrameSendMsg(pane, VN_INV_MSG_IS_ITEM_SHOWN, FrameMsgFromValue(itemId), &shown);
    if (!shown)
        return;
    m_priceRequests.push_back(itemId);
    if (m_state != VN_TRADE_SELL_NEW)
        RequestPrices();
}

void VnTradeSell::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_TRADE_SELL_CHILD_INVENTORY:
            if (note.notifyId == VN_INV_NOTIFY_ADDED) {
                OnAdded(note.childId, (uint32_t) note.value);
            } else if (note.notifyId == VN_INV_NOTIFY_SELECTED) {
                const auto * info = (const VnItemInfo *) note.param;
                m_selectedItemId  = info ? info->itemId : 0;
                if (m_state != VN_TRADE_SELL_SELLING && m_state != VN_TRADE_SELL_NEW)
                    Reset();
            }
            break;
        case VN_TRADE_SELL_CHILD_QUOTE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                RequestQuote();
            break;
        case VN_TRADE_SELL_CHILD_SELL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Sell();
            break;
        case VN_TRADE_SELL_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

void VnTradeSell::OnQuote (const UiMsgTraderQuote & quote) {
    if (m_state != VN_TRADE_SELL_REQUESTING_QUOTE || quote.item != m_quoteItemId)
        return;
    const FrameId entry = PaneEntry(m_quoteItemId);
    if (!entry)
        return;
    m_state      = VN_TRADE_SELL_HAVE_QUOTE;
    m_quotePrice = quote.price;
    VnTradeShowQuote(entry, Child(VN_TRADE_SELL_CHILD_DETAIL), m_batchQuantity, m_quotePrice);
    FrameShow(Child(VN_TRADE_SELL_CHILD_QUOTE), false);
    FrameShow(Child(VN_TRADE_SELL_CHILD_HELP_QUOTE), false);
    FrameEnable(Child(VN_TRADE_SELL_CHILD_SELL), true);
}

void VnTradeSell::OnResult (const UiMsgMerchantResult & result) {
    if (result.a != CHAR_TRANSACTION_TRADE_SELL ||
        (m_state != VN_TRADE_SELL_REQUESTING_QUOTE && m_state != VN_TRADE_SELL_SELLING))
        return;
    if (const FrameId box = Child(VN_TRADE_SELL_CHILD_MSG_BOX))
        FrameDestroy(box);
    UiMsgBoxCreate(m_frameId, VN_TRADE_SELL_CHILD_MSG_BOX, TextEncode(VnMerchantResultTextId(result.a, result.b)),
                   VN_TS_MSG_BOX_VARIANT, 0);
    Reset();
}

void VnTradeSell::Confirm () {
    Reset();
    UiPlaySound(VN_TS_SOUND, nullptr);
}

void VnTradeSell::OnRemoved (uint32_t itemId) {
    if (itemId == m_quoteItemId) {
        if (m_state == VN_TRADE_SELL_SELLING)
            Confirm();
        else if (HoldsQuote())
            Reset();
    }
    const auto at = std::find(m_priceRequests.begin(), m_priceRequests.end(), itemId);
    if (at != m_priceRequests.end()) {
        *at = m_priceRequests.back();
        m_priceRequests.pop_back();
    }
}

void VnTradeSell::OnChanged (uint32_t itemId) {
    switch (m_state) {
        case VN_TRADE_SELL_IDLE:
            if (itemId == m_selectedItemId)
                FrameEnable(Child(VN_TRADE_SELL_CHILD_QUOTE), WholeBatch(itemId));
            break;
        case VN_TRADE_SELL_SELLING:
            if (itemId == m_quoteItemId && !WholeBatch(itemId))
                Confirm();
            break;
        case VN_TRADE_SELL_HAVE_QUOTE:
        case VN_TRADE_SELL_REQUESTING_QUOTE:
            if (itemId == m_quoteItemId && !WholeBatch(itemId))
                Reset();
            break;
        default:
            break;
    }
}

bool VnTradeSell::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case VN_PAGE_MSG_TAB_CHANGED:
            Reset();
            break;
        case UI_MSG_TRADER_QUOTE_LIST: {
            const auto & quotes = *(const UiMsgTraderQuoteList *) msg;
            if (quotes.kind != CHAR_TRANSACTION_TRADE_SELL)
                break;
            for (unsigned i = 0; i < quotes.count; ++i) {
                if (const FrameId entry = PaneEntry(quotes.items[i]))
                    FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(quotes.prices[i]), nullptr);
            }
        } break;
        case UI_MSG_TRADER_QUOTE:
            OnQuote(*(const UiMsgTraderQuote *) msg);
            break;
        case UI_MSG_MERCHANT_RESULT:
            OnResult(*(const UiMsgMerchantResult *) msg);
            break;
        case UI_MSG_MERCHANT_DONE:
            if (((const UiMsgCharWord *) msg)->value == CHAR_TRANSACTION_TRADE_SELL &&
                m_state == VN_TRADE_SELL_SELLING) {
                if (const FrameId entry = PaneEntry(m_quoteItemId))
                    FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(m_quotePrice), nullptr);
                Confirm();
            }
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            OnRemoved(((const uint32_t *) msg)[1]);
            break;
        case UI_MSG_ITEM_CHANGED:
            OnChanged(*(const uint32_t *) msg);
            break;
    }
    return false;
}

} // namespace

bool VnTradeSellTakes (uint32_t kind, uint32_t itemId) {
    if (!itemId || !ItemCliValidate(itemId))
        return false;
    const ItemData & data  = ItemCliGetData(itemId);
    const uint32_t   flags = data.flags;
    switch (kind) {
        case 10: {
            if (data.type != 10 || (flags & VN_TS_FLAG_0x100) || !ItemCliIsDetailed(itemId))
                return false;
            unsigned  components = 0;
            const int dye        = (int) ItemCliGetDyeColors(itemId, &components);
            return dye < 0 || (dye > 1 && dye != VN_TS_DYE_EXCLUDED);
        }
        case 11:
            return data.type == 11 && !(flags & VN_TS_FLAG_0x100) && (flags & VN_TS_FLAG_0x20);
        case 14:
        case 31:
            return data.type == kind;
        case 257:
            return data.type == ITEM_TYPE_UPGRADE && ItemCliIsDetailed(itemId) &&
                   ItemCliGetUpgradeTargetType(itemId) == 0 && !(flags & VN_TS_FLAG_0x800000);
        case 258:
            return data.type == 11 && !(flags & (VN_TS_FLAG_0x100 | VN_TS_FLAG_0x20)) && (flags & VN_TS_FLAG_0x20000);
        default:
            return false;
    }
}

int VnTradeSellProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnTradeSell>(hdr, msg, reply);
}
