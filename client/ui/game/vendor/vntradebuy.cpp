// The trader buy page and its item entry, and the price display that the
// trader sell entry shares. A request counts only when it was sent: a
// character that cannot act leaves the page where it was.

#include "client/ui/game/vendor/vntrade.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliui.h"
#include "client/char/charquestui.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/uiapi.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <cwchar>

namespace {

constexpr uint32_t VN_TRADE_GOLD_WARN_STYLES  = GM_GOLD_STYLE_WARN_CARRIED;
constexpr uint32_t VN_TRADE_LABEL_STYLES      = 0x8000;
constexpr Argb     VN_TRADE_LABEL_COLOR       = 0xFFA0A0A0;
constexpr uint32_t VN_TB_PROF_FIRST_STYLES    = (uint32_t) CTL_BTN_STYLE_RADIO | CTL_BTN_STYLE_GROUP | 0x100;
constexpr uint32_t VN_TB_PROF_STYLES          = (uint32_t) CTL_BTN_STYLE_RADIO | 0x100;
constexpr uint32_t VN_TB_BTN_STYLES           = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t VN_TB_GOLD_INV_STYLES      = 0xC000;
constexpr uint32_t VN_TB_DETAIL_STYLES        = VN_ITEM_STYLE_DETAIL;
constexpr uint32_t VN_TB_LIST_STYLES          = 0x20000;
constexpr uint32_t VN_TB_LIST_PAGE            = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t VN_TB_TEXT_GOLD_STYLES     = 0x28000;
constexpr Argb     VN_TB_GOLD_COLOR           = 0xFFFFEAB8;
constexpr unsigned VN_TB_TEXT_BUY             = 964;
constexpr unsigned VN_TB_TEXT_EXIT            = 967;
constexpr unsigned VN_TB_TEXT_QUOTE           = 1050;
constexpr unsigned VN_TB_TEXT_GOLD            = 1043;
constexpr unsigned VN_TB_TEXT_HELP            = 1051;
constexpr unsigned VN_TB_TEXT_HELP_ALT        = 99907;
constexpr unsigned VN_TB_TEXT_HELP_QUOTE      = 1052;
constexpr unsigned VN_TB_TEXT_PRICE_LABEL     = 1053;
constexpr unsigned VN_TB_TEXT_PRICE_UNKNOWN   = 1054;
constexpr unsigned VN_TB_MSG_BOX_VARIANT      = 0;
constexpr uint32_t VN_TB_RESULT_SOLD_OUT      = 10;
constexpr unsigned VN_TB_PROFESSIONS          = VN_TRADE_BUY_CHILD_PROF_LAST - VN_TRADE_BUY_CHILD_PROF_FIRST + 1;
const wchar_t      VN_TB_SOUND[]              = { 0x3876, 0x0102, 0 };

// The profession each filter button carries, from the first code on.
constexpr unsigned s_filterProfession[VN_TB_PROFESSIONS] = { 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 0 };

// ---- The trader buy entry -----------------------------------------------------

class VnTradeBuyItem : public VnItem {};

int VnTradeBuyItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnTradeBuyItem * item = new VnTradeBuyItem;
            VnItemAttach(hdr, item);
            item->m_frameId = hdr.frameId;
            VnTradeItemCreatePrice(hdr.frameId, item->IsDetail(), VN_TB_TEXT_PRICE_LABEL, VN_TB_TEXT_PRICE_UNKNOWN);
            item->Create(*(const VnItemInfo * const *) msg);
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnTradeBuy-Item-Detail" : L"VnTradeBuy-Item");
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_TRADE_ITEM_MSG_SET_PRICE:
            VnTradeItemShowPrice(hdr.frameId, VnItemGet(hdr)->IsDetail(), (uint32_t) FrameMsgValue(msg));
            return 1;
    }
    return VnItemProc(hdr, msg, reply);
}

// ---- The page -------------------------------------------------------------------

class VnTradeBuy : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return CtlViewGetPage(Child(VN_TRADE_BUY_CHILD_LIST)); }
    bool    HoldsQuote () const {
        return m_state == VN_TRADE_BUY_HAVE_QUOTE || m_state == VN_TRADE_BUY_REQUESTING_QUOTE;
    }
    void CreateProfessionButtons ();
    void Reset ();
    void Filter (unsigned profession);
    void RequestQuote ();
    void Buy ();
    void OnList (const FrameNotifyMsg & note);
    void OnQuoteList (const UiMsgTraderQuoteList & list);
    void OnQuote (const UiMsgTraderQuote & quote);
    void OnResult (const UiMsgMerchantResult & result);
    void OnDone ();

    uint32_t        m_quoteItemId   = 0;
    uint32_t        m_quotePrice    = 0;
    uint32_t        m_batchQuantity = 0;
    bool            m_professions   = false;
    VnTradeBuyState m_state         = VN_TRADE_BUY_NEW;
};

void VnTradeBuy::CreateProfessionButtons () {
    for (unsigned i = VN_TB_PROFESSIONS; i-- > 0;) {
        wchar_t name[16];
        swprintf(name, std::size(name), L"profBtn%u", i);
        const FrameId button = FrameCreate(m_frameId, i == VN_TB_PROFESSIONS - 1 ? VN_TB_PROF_FIRST_STYLES : VN_TB_PROF_STYLES,
                                           (FrameChildCode) (VN_TRADE_BUY_CHILD_PROF_FIRST + i),
                                           VnProfessionButtonProc, nullptr, name);
        FrameSendMsg(button, VN_PROF_BTN_MSG_SET_PROFESSION, FrameMsgFromValue(s_filterProfession[i]), nullptr);
    }
}

void VnTradeBuy::OnCreate (void * msg) {
    const auto * record = *(const CharCliOfferWords * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_TRADE_BUY,
                    "CHAR_TRANSACTION_TRADE_BUY == createParam.service");
    const uint32_t kind = record->word[VN_TRADE_WORD_KIND];
    m_professions       = kind == VN_TRADE_KIND_PROFESSIONS;
    m_batchQuantity     = record->word[VN_TRADE_WORD_BATCH];
    if (m_professions)
        CreateProfessionButtons();

    VnTradeCreateBackground(m_frameId, VN_TRADE_BUY_CHILD_BACKGROUND);
    CtlBtnSetText(FrameCreate(m_frameId, VN_TB_BTN_STYLES, VN_TRADE_BUY_CHILD_BUY, UiCtlBtnProc, nullptr, L"BtnBuy"),
                  TextEncode(VN_TB_TEXT_BUY));
    CtlBtnSetText(FrameCreate(m_frameId, VN_TB_BTN_STYLES, VN_TRADE_BUY_CHILD_EXIT, UiCtlBtnProc, nullptr, L"BtnExit"),
                  TextEncode(VN_TB_TEXT_EXIT));
    CtlBtnSetText(FrameCreate(m_frameId, VN_TB_BTN_STYLES, VN_TRADE_BUY_CHILD_QUOTE, UiCtlBtnProc, nullptr,
                              L"BtnRequestQuote"),
                  TextEncode(VN_TB_TEXT_QUOTE));
    FrameCreate(m_frameId, VN_TB_GOLD_INV_STYLES, VN_TRADE_BUY_CHILD_GOLD, GmGoldProc, nullptr, L"GoldInv");
    FrameCreate(m_frameId, VN_TB_DETAIL_STYLES, VN_TRADE_BUY_CHILD_DETAIL, VnTradeBuyItemProc, nullptr,
                L"ItemDetail");
    const FrameId view = FrameCreate(m_frameId, VN_TB_LIST_STYLES, VN_TRADE_BUY_CHILD_LIST, UiCtlViewProc, nullptr,
                                     L"ListItems");
    CtlViewSetPage(view, VN_TB_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    const FrameId gold = FrameCreate(m_frameId, VN_TB_TEXT_GOLD_STYLES, VN_TRADE_BUY_CHILD_TXTGOLD, UiCtlTextProc,
                                     nullptr, L"TxtGoldLabel");
    CtlTextSetCodedText(gold, TextEncode(VN_TB_TEXT_GOLD));
    CtlTextSetColor(gold, VN_TB_GOLD_COLOR);
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TRADE_BUY_CHILD_HELP, UiCtlTextProc, nullptr, L"TxtHelp"),
                        TextEncode(kind == VN_TRADE_KIND_ALT_HELP ? VN_TB_TEXT_HELP_ALT : VN_TB_TEXT_HELP));
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TRADE_BUY_CHILD_HELP_QUOTE, UiCtlTextProc, nullptr,
                                    L"TxtHelpQuote"),
                        TextEncode(VN_TB_TEXT_HELP_QUOTE));
    FrameSetForm(m_frameId, L"VnTradeBuy");
    Reset();
    for (unsigned msgId : { (unsigned) UI_MSG_MERCHANT_RESULT, (unsigned) UI_MSG_TRADER_QUOTE_LIST,
                            (unsigned) UI_MSG_MERCHANT_DONE, (unsigned) UI_MSG_TRADER_QUOTE,
                            (unsigned) UI_MSG_INVENTORY_GOLD_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

void VnTradeBuy::OnDestroy () {
    if (HoldsQuote())
        CharCliCancelQuote(CHAR_TRANSACTION_TRADE_BUY);
    UiCtlInstance::OnDestroy();
}

void VnTradeBuy::Reset () {
    if (HoldsQuote())
        CharCliCancelQuote(CHAR_TRANSACTION_TRADE_BUY);
    if (m_state != VN_TRADE_BUY_IDLE) {
        m_state       = VN_TRADE_BUY_IDLE;
        m_quoteItemId = 0;
        m_quotePrice  = 0;
    }
    FrameEnable(Child(VN_TRADE_BUY_CHILD_BUY), false);
    const FrameId quote = Child(VN_TRADE_BUY_CHILD_QUOTE);
    FrameEnable(quote, CtlFrameListGetSelection(List()).selected != 0);
    FrameShow(quote, true);
    const FrameId detail = Child(VN_TRADE_BUY_CHILD_DETAIL);
    FrameSendMsg72NoArg(detail);
    FrameShow(detail, false);
    FrameShow(Child(VN_TRADE_BUY_CHILD_HELP_QUOTE), true);
}

void VnTradeBuy::Filter (unsigned profession) {
    const FrameId list  = List();
    FrameId       entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
    while (entry) {
        const FrameChildCode code   = FrameGetChildCode(entry);
        const unsigned       itemOf = ItemCliValidate(code) ? ItemCliGetProfession(code) : ITEM_PROFESSION_NONE;
        const bool           show   = profession ? itemOf == profession
                                                 : itemOf == 0 || itemOf == ITEM_PROFESSION_NONE;
        CtlFrameListShowItem(list, code, show);
        entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, nullptr);
    }
}

void VnTradeBuy::RequestQuote () {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    UI_ASSERT_NAMED(m_state == VN_TRADE_BUY_IDLE, "m_state == STATE_IDLE");
    UI_ASSERT_NAMED(selection.selected, "haveSelection");
    const uint32_t itemId = selection.code;
    if (!CharCliRequestQuote(CHAR_TRANSACTION_TRADE_BUY, false, 0, 0, nullptr, 0, 1, &itemId))
        return;
    FrameEnable(Child(VN_TRADE_BUY_CHILD_QUOTE), false);
    m_quoteItemId = itemId;
    m_state       = VN_TRADE_BUY_REQUESTING_QUOTE;
}

void VnTradeBuy::Buy () {
    UI_ASSERT_NAMED(m_state == VN_TRADE_BUY_HAVE_QUOTE, "m_state == STATE_HAVE_QUOTE");
    UI_ASSERT_NAMED(m_quoteItemId, "m_quoteItemId");
    if (!CharCliRequestTransaction(CHAR_TRANSACTION_TRADE_BUY, m_quotePrice, 0, nullptr, nullptr, 0, 1,
                                   &m_quoteItemId, nullptr))
        return;
    m_state = VN_TRADE_BUY_BUYING;
    FrameEnable(Child(VN_TRADE_BUY_CHILD_BUY), false);
}

void VnTradeBuy::OnList (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            if (m_state != VN_TRADE_BUY_BUYING)
                Reset();
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT:
            FrameEnable(Child(VN_TRADE_BUY_CHILD_QUOTE), m_state == VN_TRADE_BUY_IDLE);
            break;
    }
}

void VnTradeBuy::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode >= VN_TRADE_BUY_CHILD_PROF_FIRST && note.childCode <= VN_TRADE_BUY_CHILD_PROF_LAST) {
        if (note.notifyId == CTL_NOTIFY_CHECKED) {
            int profession = 0;
            FrameSendMsg(Child(note.childCode), VN_PROF_BTN_MSG_GET_PROFESSION, nullptr, &profession);
            Filter((unsigned) profession);
        }
        return;
    }
    switch (note.childCode) {
        case VN_TRADE_BUY_CHILD_QUOTE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                RequestQuote();
            break;
        case VN_TRADE_BUY_CHILD_BUY:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Buy();
            break;
        case VN_TRADE_BUY_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_TRADE_BUY_CHILD_LIST:
            OnList(note);
            break;
    }
}

void VnTradeBuy::OnQuoteList (const UiMsgTraderQuoteList & quotes) {
    if (quotes.kind != CHAR_TRANSACTION_TRADE_BUY)
        return;
    Reset();
    const FrameId list = List();
    CtlFrameListRemoveAll(list);
    for (unsigned i = 0; i < quotes.count; ++i) {
        VnItemInfo    info  = { quotes.items[i] };
        const FrameId entry = CtlFrameListAddItem(list, 0, (FrameChildCode) info.itemId, VnTradeBuyItemProc, &info);
        if (!entry)
            continue;
        FrameSendMsg76(entry, m_batchQuantity);
        FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(quotes.prices[i]), nullptr);
    }
    if (!m_professions)
        return;
    uint32_t primary = CharCliAgentGetPrimaryProfession(CharCliAgentGetControlled());
    if (primary >= ITEM_PROFESSION_NONE)
        primary = 0;
    for (unsigned i = 0; i < VN_TB_PROFESSIONS; ++i) {
        if (s_filterProfession[i] == primary)
            FrameSendMsg(Child((FrameChildCode) (VN_TRADE_BUY_CHILD_PROF_FIRST + i)), CTL_BTN_MSG_SET_CHECKED,
                         FrameMsgFromValue(1), nullptr);
    }
    Filter(primary);
}

void VnTradeBuy::OnQuote (const UiMsgTraderQuote & quote) {
    if (m_state != VN_TRADE_BUY_REQUESTING_QUOTE || quote.item != m_quoteItemId)
        return;
    const FrameId entry = CtlFrameListGetItemFrameId(List(), (FrameChildCode) m_quoteItemId);
    if (!entry)
        return;
    m_state      = VN_TRADE_BUY_HAVE_QUOTE;
    m_quotePrice = quote.price;
    VnTradeShowQuote(entry, Child(VN_TRADE_BUY_CHILD_DETAIL), m_batchQuantity, m_quotePrice);
    FrameShow(Child(VN_TRADE_BUY_CHILD_QUOTE), false);
    FrameShow(Child(VN_TRADE_BUY_CHILD_HELP_QUOTE), false);
    FrameEnable(Child(VN_TRADE_BUY_CHILD_BUY), ItemCliGetGold() >= m_quotePrice);
}

void VnTradeBuy::OnResult (const UiMsgMerchantResult & result) {
    if (result.a != CHAR_TRANSACTION_TRADE_BUY ||
        (m_state != VN_TRADE_BUY_BUYING && m_state != VN_TRADE_BUY_REQUESTING_QUOTE))
        return;
    if (const FrameId box = Child(VN_TRADE_BUY_CHILD_MSG_BOX))
        FrameDestroy(box);
    if (result.b == VN_TB_RESULT_SOLD_OUT && m_state == VN_TRADE_BUY_REQUESTING_QUOTE)
        CtlFrameListRemoveItem(List(), (FrameChildCode) m_quoteItemId);
    UiMsgBoxCreate(m_frameId, VN_TRADE_BUY_CHILD_MSG_BOX, TextEncode(VnMerchantResultTextId(result.a, result.b)),
                   VN_TB_MSG_BOX_VARIANT, 0);
    Reset();
}

void VnTradeBuy::OnDone () {
    if (const FrameId entry = CtlFrameListGetItemFrameId(List(), (FrameChildCode) m_quoteItemId))
        FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(m_quotePrice), nullptr);
    Reset();
    UiPlaySound(VN_TB_SOUND, nullptr);
}

bool VnTradeBuy::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case VN_PAGE_MSG_TAB_CHANGED:
            Reset();
            break;
        case UI_MSG_TRADER_QUOTE_LIST:
            OnQuoteList(*(const UiMsgTraderQuoteList *) msg);
            break;
        case UI_MSG_TRADER_QUOTE:
            OnQuote(*(const UiMsgTraderQuote *) msg);
            break;
        case UI_MSG_MERCHANT_RESULT:
            OnResult(*(const UiMsgMerchantResult *) msg);
            break;
        case UI_MSG_MERCHANT_DONE:
            if (((const UiMsgCharWord *) msg)->value == CHAR_TRANSACTION_TRADE_BUY && m_state == VN_TRADE_BUY_BUYING)
                OnDone();
            break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (m_state == VN_TRADE_BUY_HAVE_QUOTE)
                FrameEnable(Child(VN_TRADE_BUY_CHILD_BUY), ItemCliGetGold() >= m_quotePrice);
            break;
    }
    return false;
}

} // namespace

void VnTradeCreateBackground (FrameId page, FrameChildCode code) {
    const FrameId panel = FrameCreate(page, 0, code, FrameDefProc, nullptr, L"QuoteBackground");
    FrameSubclass(panel, UiCtlPanelProc, UI_CTL_PANEL_CLASS_LIGHT);
    FrameSetLayer(panel, -1);
}

void VnTradeShowQuote (FrameId entry, FrameId detail, uint32_t batchQuantity, uint32_t price) {
    VnItemInfo info = {};
    FrameSendMsg73Out(entry, &info);
    FrameSendMsg75(detail, &info);
    FrameSendMsg76(detail, batchQuantity);
    FrameSendMsg(detail, VN_TRADE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(price), nullptr);
    FrameShow(detail, true);
}

void VnTradeItemCreatePrice (FrameId entry, bool detail, unsigned labelTextId, unsigned unknownTextId) {
    const FrameId gold = FrameCreate(entry, detail ? VN_TRADE_GOLD_WARN_STYLES : FRAME_STYLE_HIDDEN,
                                     VN_TRADE_ITEM_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
    if (detail || !gold)
        return;
    const FrameId label = FrameCreate(entry, VN_TRADE_LABEL_STYLES, VN_TRADE_ITEM_CHILD_GOLD_LABEL, UiCtlTextProc,
                                      nullptr, L"TxtGoldLabel");
    CtlTextSetCodedText(label, TextEncode(labelTextId));
    CtlTextSetColor(label, VN_TRADE_LABEL_COLOR);
    CtlTextSetCodedText(FrameCreate(entry, VN_TRADE_LABEL_STYLES, VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN, UiCtlTextProc,
                                    nullptr, L"TxtGoldUnknown"),
                        TextEncode(unknownTextId));
}

void VnTradeItemShowPrice (FrameId entry, bool detail, uint32_t price) {
    const FrameId gold = FrameGetChild(entry, VN_TRADE_ITEM_CHILD_GOLD);
    UI_ASSERT_NAMED(gold, "goldFrameId");
    FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(price), nullptr);
    if (detail)
        return;
    const FrameId unknown = FrameGetChild(entry, VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN);
    UI_ASSERT_NAMED(unknown, "goldUnknownFrameId");
    FrameShow(gold, price != 0);
    FrameShow(unknown, price == 0);
}

int VnTradeBuyProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnTradeBuy>(hdr, msg, reply);
}
