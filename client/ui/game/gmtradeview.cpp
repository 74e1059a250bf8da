// The trade window's children: the prompt, the two offers and the buttons,
// their states and their layout, and the texts that list what is traded.
// The partner's offer comes from the server: an item the client cannot name
// shows the missing text, a count without items shows an empty cart.

#include "client/ui/game/gmtrade_local.h"

#include "base/rtl/log.h"
#include "client/comm/commcli.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/trade/trdcli.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/dialog/dlgmsg.h"
#include "client/ui/controls/uictlfade.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctltradecart.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t TRADE_STYLE_BUTTON        = 0x20300;
constexpr uint32_t TRADE_STYLE_PROMPT        = 0x40300;
constexpr uint32_t TRADE_STYLE_TEXT          = 0x20300;
constexpr uint32_t TRADE_STYLE_TIP_TEXT      = 0x24300;
constexpr uint32_t TRADE_STYLE_PARTNER_GOLD  = 0x80300;
constexpr uint32_t TRADE_STYLE_PLAYER_GOLD   = 0x4300;
constexpr uint32_t TRADE_STYLE_PARTNER_CART  = 0x1300;
constexpr uint32_t TRADE_STYLE_PLAYER_CART   = 0x300;
constexpr uint32_t TRADE_STYLE_CONFIRM       = 0x294030;
constexpr Argb     TRADE_WARN_COLOR          = 0xfffc423b;
constexpr uint32_t TRADE_WARN_EFFECT         = 8;
constexpr int      TRADE_WARN_LAYER          = 1;
constexpr float    TRADE_BUTTON_WIDTH        = 100;
constexpr float    TRADE_GOLD_HEIGHT         = 14;
// Item data flag of items the player confirms before accepting them.
constexpr uint32_t TRADE_ITEM_FLAG_CONFIRM   = 0x40000000;
constexpr unsigned TRADE_NAME_FORM           = ITEM_NAME_OPT_COLOR;
constexpr unsigned TRADE_NAME_FORM_COUNTED   = ITEM_NAME_OPT_COLOR | ITEM_NAME_OPT_QUANTITY | ITEM_NAME_OPT_ALWAYS_COUNT;

// Placements.
constexpr uint32_t TRADE_PLACE_FILL_TOP    = 0x130;
constexpr uint32_t TRADE_PLACE_BUTTON      = 0x98;
constexpr uint32_t TRADE_PLACE_BUTTON_LAST = 0x198;
constexpr uint32_t TRADE_PLACE_LABEL       = 0x14;
constexpr uint32_t TRADE_PLACE_GOLD        = 0x118;
constexpr uint32_t TRADE_PLACE_EDIT        = 0x18;
constexpr uint32_t TRADE_PLACE_CART        = 0x114;

// The item's name, or the missing text for one the client holds no details of.
CodedText TradeItemName (const TradeEntry & entry, unsigned form, unsigned quantity) {
    if (!ItemCliFindData(entry.item) || !ItemCliIsDetailed(entry.item)) {
        LogPrintf(LOG_ERROR, "Trade: item %u has no name\n", entry.item);
        return TextEncode(GM_TEXT_MISSING);
    }
    return ItemCliGetName(entry.item, form, quantity);
}

void TradeAppendName (TArray<wchar_t> * list, CodedText name, unsigned separator) {
    if (list->Count())
        TextAppendToBuffer(list, separator);
    TextAppendCodedToBuffer(list, name);
}

FrameId TradeMake (FrameId parent, uint32_t styles, FrameChildCode code, FrameProc proc, CodedText text,
                   const wchar_t name[]) {
    return FrameCreate(parent, styles, code, proc, (void *) text, name);
}

} // namespace

void GmTrade::CreatePrompt () {
    TradeMake(m_frameId, TRADE_STYLE_PROMPT, GM_TRADE_CHILD_PROMPT, CtlTextProc,
              TextEncodeParams(TRADE_TEXT_PROMPT, { { TEXT_PARAM_CODED_FIRST, PartnerName() } }), L"TxtPrompt");
    TradeMake(m_frameId, TRADE_STYLE_BUTTON, GM_TRADE_CHILD_VIEW, UiCtlBtnProc, TextEncode(TRADE_TEXT_VIEW), L"BtnView");
    TradeMake(m_frameId, TRADE_STYLE_BUTTON, GM_TRADE_CHILD_DECLINE, UiCtlBtnProc, TextEncode(TRADE_TEXT_DECLINE),
              L"BtnDecline");
}

void GmTrade::CreateOfferView () {
    const FrameId parent = m_frameId;
    TradeMake(parent, TRADE_STYLE_BUTTON, GM_TRADE_CHILD_MODIFY, UiCtlBtnProc, TextEncode(TRADE_TEXT_SUBMIT), L"BtnModify");
    TradeMake(parent, TRADE_STYLE_BUTTON, GM_TRADE_CHILD_CANCEL, UiCtlBtnProc, TextEncode(TRADE_TEXT_CANCEL), L"BtnCancel");
    TradeMake(parent, TRADE_STYLE_BUTTON, GM_TRADE_CHILD_ACCEPT, UiCtlBtnProc, TextEncode(TRADE_TEXT_ACCEPT), L"BtnAccept");
    TradeMake(parent, TRADE_STYLE_TEXT, GM_TRADE_CHILD_PARTNER_OFFER, CtlTextProc,
              TextEncodeParams(TRADE_TEXT_PARTNER_OFFER, { { TEXT_PARAM_CODED_FIRST, PartnerName() } }),
              L"TxtPartnerOffer");
    TradeMake(parent, TRADE_STYLE_PARTNER_GOLD, GM_TRADE_CHILD_PARTNER_GOLD, GmGoldProc, nullptr, L"GoldPartner");
    const FrameId status = TradeMake(parent, TRADE_STYLE_TIP_TEXT, GM_TRADE_CHILD_PARTNER_STATUS, CtlTextProc,
                                     TextEncodeParams(TRADE_TEXT_STATUS, { { TEXT_PARAM_CODED_FIRST, PartnerName() },
                                                                           { TEXT_PARAM_NUMBER_FIRST, 0u } }),
                                     L"TxtPartnerModifying");
    FrameSubclass(status, UiCtlTipProc, 0);
    const FrameId warn = TradeMake(parent, TRADE_STYLE_TIP_TEXT, GM_TRADE_CHILD_WARN_MODIFIED, UiCtlTextShyProc,
                                   TextEncode(TRADE_TEXT_WARN_MODIFIED), L"TxtWarnModified");
    FrameSubclass(warn, UiCtlTipProc, 0);
    CtlTextSetColor(warn, TRADE_WARN_COLOR);
    FrameSendMsg(warn, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(TRADE_WARN_EFFECT), nullptr);
    FrameSetLayer(warn, TRADE_WARN_LAYER);
    TradeMake(parent, TRADE_STYLE_TEXT, GM_TRADE_CHILD_PLAYER_OFFER, CtlTextProc, TextEncode(TRADE_TEXT_PLAYER_OFFER),
              L"TxtPlayerOffer");
    TradeMake(parent, TRADE_STYLE_PLAYER_GOLD, GM_TRADE_CHILD_PLAYER_GOLD, GmGoldEditProc, nullptr, L"GoldEditPlayer");
    const FrameId partnerCart = TradeMake(parent, TRADE_STYLE_PARTNER_CART, GM_TRADE_CHILD_PARTNER_CART,
                                          GmTradeCartProc, nullptr, L"CartPartner");
    TradeMake(parent, TRADE_STYLE_PLAYER_CART, GM_TRADE_CHILD_PLAYER_CART, GmTradeCartProc, nullptr, L"CartPlayer");
    // The warning lies over the partner's cart and fades while the mouse is there.
    FrameSendMsg(warn, UI_TEXTSHY_MSG_SET_WATCHED, FrameMsgFromValue(partnerCart), nullptr);

    UpdateAccept();
    RefreshPartner();
    if (!(m_partnerFlags & TRADE_PARTNER_FINAL))
        UpdateStatus();
}

void GmTrade::UpdateAccept () {
    FrameEnable(Child(GM_TRADE_CHILD_ACCEPT),
                m_tradeState == TRADE_STATE_SUBMITTED && (m_partnerFlags & TRADE_PARTNER_FINAL));
}

void GmTrade::RefreshPartner () {
    UI_ASSERT_NAMED(m_tradeState != TRADE_STATE_NONE, "m_tradeState != TRADE_STATE_NONE");
    const bool final = (m_partnerFlags & TRADE_PARTNER_FINAL) != 0;
    FrameShow(Child(GM_TRADE_CHILD_PARTNER_STATUS), !final);
    for (FrameChildCode code : { GM_TRADE_CHILD_PARTNER_OFFER, GM_TRADE_CHILD_PARTNER_GOLD, GM_TRADE_CHILD_PARTNER_CART })
        FrameShow(Child(code), final);
    FrameShow(Child(GM_TRADE_CHILD_WARN_MODIFIED), final && (m_partnerFlags & TRADE_PARTNER_CHANGED));

    uint32_t           gold    = 0;
    unsigned           count   = 0;
    const TradeEntry * entries = nullptr;
    TradeCliGetPartnerOffer(&gold, &count, &entries);
    FrameSendMsg(Child(GM_TRADE_CHILD_PARTNER_GOLD), GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(gold), nullptr);
    const FrameId cart = Child(GM_TRADE_CHILD_PARTNER_CART);
    FrameSendMsg(cart, GM_TRADE_CART_MSG_EMPTY, nullptr, nullptr);
    if (count && !entries) {
        LogPrintf(LOG_ERROR, "Trade: %u partner items without records\n", count);
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        const GmTradeCartItem item = { entries[i].item, entries[i].quantity };
        FrameSendMsg(cart, GM_TRADE_CART_MSG_ADD, (void *) &item, nullptr);
    }
    FrameInvalidateLayout(m_frameId);
}

void GmTrade::UpdateStatus () {
    const FrameId status = Child(GM_TRADE_CHILD_PARTNER_STATUS);
    UI_ASSERT_NAMED(status, "statusFrame");
    const unsigned textId = (m_partnerFlags & TRADE_PARTNER_CHANGED) ? TRADE_TEXT_STATUS_CHANGED : TRADE_TEXT_STATUS;
    CtlTextSetCodedText(status, TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, PartnerName() },
                                                           { TEXT_PARAM_NUMBER_FIRST, (uint32_t) m_partnerOfferCount } }));
}

void GmTrade::SetViewEnabled (bool enabled) {
    FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_SET_DISABLED, FrameMsgFromValue(!enabled), nullptr);
    for (FrameChildCode code : { GM_TRADE_CHILD_PLAYER_GOLD, GM_TRADE_CHILD_ACCEPT, GM_TRADE_CHILD_CANCEL,
                                 GM_TRADE_CHILD_MODIFY })
        FrameEnable(Child(code), enabled);
}

void GmTrade::ResetControls () {
    const FrameId modify = Child(GM_TRADE_CHILD_MODIFY);
    switch (m_tradeState) {
        case TRADE_STATE_EDIT: CtlBtnSetText(modify, TextEncode(TRADE_TEXT_SUBMIT)); break;
        case TRADE_STATE_SUBMITTED:
        case TRADE_STATE_ACCEPTED: CtlBtnSetText(modify, TextEncode(TRADE_TEXT_UNSUBMIT)); break;
        default: CtlBtnSetText(modify, TextEncode(TRADE_TEXT_NONE)); break;
    }
    FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_SET_DISABLED,
                 FrameMsgFromValue(m_tradeState != TRADE_STATE_EDIT), nullptr);
    FrameEnable(Child(GM_TRADE_CHILD_PLAYER_GOLD), m_tradeState == TRADE_STATE_EDIT);
    FrameEnable(Child(GM_TRADE_CHILD_CANCEL), true);
    FrameEnable(modify, true);
    UpdateAccept();
}

// Items that matter more than their looks are named before the accept.
void GmTrade::ConfirmAccept () {
    uint32_t           gold    = 0;
    unsigned           count   = 0;
    const TradeEntry * entries = nullptr;
    TradeCliGetPartnerOffer(&gold, &count, &entries);
    TArray<wchar_t> flagged, inscribed;
    for (unsigned i = 0; i < count && entries; ++i) {
        const ItemData * data = ItemCliFindData(entries[i].item);
        if (!data || !ItemCliIsDetailed(entries[i].item))
            continue;
        if (data->flags & TRADE_ITEM_FLAG_CONFIRM)
            TradeAppendName(&flagged, TradeItemName(entries[i], TRADE_NAME_FORM, 0), TRADE_TEXT_SEPARATOR);
        else if (ItemCliHasInscription(entries[i].item))
            TradeAppendName(&inscribed, TradeItemName(entries[i], TRADE_NAME_FORM, 0), TRADE_TEXT_SEPARATOR);
    }
    if (!flagged.Count() && !inscribed.Count()) {
        BeginTransaction(TRADE_TRANSACT_ACCEPT);
        return;
    }
    TArray<wchar_t> body;
    for (const auto & [list, textId] : { std::pair{ &inscribed, TRADE_TEXT_INSCRIBED },
                                         std::pair{ &flagged, TRADE_TEXT_FLAGGED } }) {
        if (!list->Count())
            continue;
        TextAppendParamsToBuffer(&body, textId, { { TEXT_PARAM_CODED_FIRST, list->Ptr() } });
        TextAppendToBuffer(&body, TRADE_TEXT_SEPARATOR);
        TextAppendToBuffer(&body, TRADE_TEXT_SEPARATOR);
    }
    TextAppendToBuffer(&body, TRADE_TEXT_CONFIRM);
    if (const FrameId open = Child(GM_TRADE_CHILD_CONFIRM))
        FrameDestroy(open);
    const FrameId box = FrameCreate(m_frameId, TRADE_STYLE_CONFIRM, GM_TRADE_CHILD_CONFIRM, UiCharDlgProc,
                                    (void *) body.Ptr(), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(TRADE_TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(TRADE_TEXT_NO), nullptr);
}

void GmTrade::ListItems (TArray<wchar_t> * list, uint32_t gold, unsigned count, const TradeEntry * entries) const {
    for (unsigned i = 0; i < count && entries; ++i) {
        const ItemData * data    = ItemCliFindData(entries[i].item);
        const bool       counted = data && (data->flags & ITEM_FLAG_STACKABLE);
        TradeAppendName(list, TradeItemName(entries[i], counted ? TRADE_NAME_FORM_COUNTED : TRADE_NAME_FORM,
                                            counted ? entries[i].quantity : 0),
                        TRADE_TEXT_LIST_SEPARATOR);
    }
    if (gold)
        TradeAppendName(list, ItemCliFormatMoney(gold, false), TRADE_TEXT_LIST_SEPARATOR);
}

// One chat line for each side that gave something.
void GmTrade::PostResult () {
    TArray<wchar_t> name;
    TextAppendCodedToBuffer(&name, PartnerName());
    const struct {
        unsigned textId;
        void (*get) (uint32_t *, unsigned *, const TradeEntry **);
    } sides[] = { { TRADE_TEXT_RECEIVED, TradeCliGetPartnerOffer }, { TRADE_TEXT_GIVEN, TradeCliGetOwnOffer } };
    for (const auto & side : sides) {
        uint32_t           gold    = 0;
        unsigned           count   = 0;
        const TradeEntry * entries = nullptr;
        side.get(&gold, &count, &entries);
        if (!gold && !count)
            continue;
        TArray<wchar_t> list;
        ListItems(&list, gold, count, entries);
        CommCliPostCodedText(GM_TRADE_CHAT_CHANNEL,
                             TextEncodeParams(side.textId, { { TEXT_PARAM_CODED_FIRST, name.Ptr() },
                                                             { TEXT_PARAM_CODED_FIRST + 1, list.Count() ? list.Ptr() : TextEncode(GM_TEXT_MISSING) } }));
    }
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void GmTrade::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    const float    gap     = FrameGetTextHeight(m_frameId) / 2;
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, TRADE_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    if (!PastPrompt()) {
        const FrameId decline = Child(GM_TRADE_CHILD_DECLINE), view = Child(GM_TRADE_CHILD_VIEW);
        UI_ASSERT_NAMED(decline && view, "declineBtn && viewBtn");
        FramePlaceInMargins(Child(GM_TRADE_CHILD_PROMPT), TRADE_PLACE_FILL_TOP, &margins, nullptr);
        FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(decline, TRADE_PLACE_BUTTON, &margins, &wide);
        FramePlaceInMargins(view, TRADE_PLACE_BUTTON, &margins, &wide);
        return;
    }
    auto shown = [&] (FrameChildCode code) { return FrameIsShown(Child(code)) ? Child(code) : 0; };
    if (const FrameId offer = shown(GM_TRADE_CHILD_PARTNER_OFFER)) {
        FrameMarginsParams tall = { FrameMarginsParams::HEIGHT_MAX, 0, TRADE_GOLD_HEIGHT, 0, 0, 0, 0 };
        FramePlaceInMargins(offer, TRADE_PLACE_LABEL, &margins, &tall);
    }
    if (const FrameId gold = shown(GM_TRADE_CHILD_PARTNER_GOLD)) {
        FrameMarginsParams tall = { FrameMarginsParams::HEIGHT_GIVEN, 0, TRADE_GOLD_HEIGHT, 0, 0, 0, 0 };
        FramePlaceInMargins(gold, TRADE_PLACE_GOLD, &margins, &tall);
        FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
    }
    if (const FrameId status = shown(GM_TRADE_CHILD_PARTNER_STATUS))
        FramePlaceInMargins(status, TRADE_PLACE_FILL_TOP, &margins, nullptr);
    if (const FrameId cart = shown(GM_TRADE_CHILD_PARTNER_CART)) {
        FrameMarginsParams placed = {};
        FramePlaceInMargins(cart, TRADE_PLACE_CART, &margins, &placed);
        FrameSetRect(Child(GM_TRADE_CHILD_WARN_MODIFIED), { placed.outX, placed.outY },
                     { placed.outWidth, placed.outHeight });
    }
    FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
    const FrameId label = Child(GM_TRADE_CHILD_PLAYER_OFFER), edit = Child(GM_TRADE_CHILD_PLAYER_GOLD);
    const float   line  = std::max(FrameMeasure(label, { 0, 0 }).y, FrameMeasure(edit, { 0, 0 }).y);
    MathRect      row   = { margins.x0, std::max(margins.y0, margins.y1 - line), margins.x1, margins.y1 };
    FramePlaceInMargins(label, TRADE_PLACE_LABEL, &row, nullptr);
    FramePlaceInMargins(edit, TRADE_PLACE_EDIT, &row, nullptr);
    FrameMarginsShrink(line + gap, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(GM_TRADE_CHILD_PLAYER_CART), TRADE_PLACE_CART, &margins, nullptr);
    FramePlaceInMargins(Child(GM_TRADE_CHILD_CANCEL), TRADE_PLACE_BUTTON, &margins, &wide);
    FramePlaceInMargins(Child(GM_TRADE_CHILD_MODIFY), TRADE_PLACE_BUTTON, &margins, &wide);
    FramePlaceInMargins(Child(GM_TRADE_CHILD_ACCEPT), TRADE_PLACE_BUTTON_LAST, &margins, &wide);
}

// The same steps, measured.
void GmTrade::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure  = *(const FrameMsgMeasure *) msg;
    MathRect                margins  = { 0, 0, measure.availableWidth, measure.availableHeight };
    MathVec2                occupied = { 0, 0 };
    const float             gap      = FrameGetTextHeight(m_frameId) / 2;
    FrameMarginsParams      wide     = { FrameMarginsParams::WIDTH_MAX, TRADE_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    auto step = [&] (FrameChildCode code, uint32_t flags, FrameMarginsParams * params) {
        const FrameId child = Child(code);
        if (child && FrameIsShown(child))
            FrameMeasureInMargins(child, flags, &margins, &occupied, params);
    };
    auto shrink = [&] (float amount) { FrameMarginsShrinkOccupied(amount, FRAME_EDGE_TOP, &margins, &occupied); };
    if (!PastPrompt()) {
        step(GM_TRADE_CHILD_PROMPT, TRADE_PLACE_FILL_TOP, nullptr);
        shrink(gap);
        step(GM_TRADE_CHILD_DECLINE, TRADE_PLACE_BUTTON, &wide);
        step(GM_TRADE_CHILD_VIEW, TRADE_PLACE_BUTTON, &wide);
    } else {
        FrameMarginsParams tall = { FrameMarginsParams::HEIGHT_MAX, 0, TRADE_GOLD_HEIGHT, 0, 0, 0, 0 };
        step(GM_TRADE_CHILD_PARTNER_OFFER, TRADE_PLACE_LABEL, &tall);
        FrameMarginsParams given = { FrameMarginsParams::HEIGHT_GIVEN, 0, TRADE_GOLD_HEIGHT, 0, 0, 0, 0 };
        step(GM_TRADE_CHILD_PARTNER_GOLD, TRADE_PLACE_GOLD, &given);
        shrink(gap);
        step(GM_TRADE_CHILD_PARTNER_STATUS, TRADE_PLACE_FILL_TOP, nullptr);
        step(GM_TRADE_CHILD_PARTNER_CART, TRADE_PLACE_CART, nullptr);
        shrink(gap);
        const float line = std::max(FrameMeasure(Child(GM_TRADE_CHILD_PLAYER_OFFER), { 0, 0 }).y,
                                    FrameMeasure(Child(GM_TRADE_CHILD_PLAYER_GOLD), { 0, 0 }).y);
        shrink(line + gap);
        step(GM_TRADE_CHILD_PLAYER_CART, TRADE_PLACE_CART, nullptr);
        step(GM_TRADE_CHILD_CANCEL, TRADE_PLACE_BUTTON, &wide);
        step(GM_TRADE_CHILD_MODIFY, TRADE_PLACE_BUTTON, &wide);
        step(GM_TRADE_CHILD_ACCEPT, TRADE_PLACE_BUTTON_LAST, &wide);
    }
    *measure.answer = occupied;
}
