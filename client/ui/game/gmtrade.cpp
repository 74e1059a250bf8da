// The trade window's behaviour. The window moves its state only when the
// trade client reports a request's outcome; items the player takes out are
// queued and withdrawn one at a time, after the offer has returned to
// editing. Once the trade client reports the final phase the own offer is
// locked: a queued withdrawal can no longer happen and is dropped.
//
// The trade client's requests behind the transactions: accept is its submit,
// un-accept its un-submit, submitting the offer is its gold offer and
// un-submitting the gold's retraction (which returns the offer to editing).

#include "client/ui/game/gmtrade_local.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/comm/commcli.h"
#include "client/trade/trdcli.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctltradecart.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t TRADE_SOUND_CLOSED    = 134907;
constexpr uint32_t TRADE_SOUND_COMPLETED = 134909;

} // namespace

CodedText GmTrade::PartnerName () const {
    const CodedText name = CharCliPlayerGetName(m_partnerPlayer);
    if (name)
        return name;
    LogPrintf(LOG_ERROR, "Trade: player %u has no name\n", m_partnerPlayer);
    return TextEncode(GM_TEXT_MISSING);
}

void GmTrade::OnCreate (void * msg) {
    const GmTradeOpen * open = *(const GmTradeOpen * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_partnerPlayer = open->partnerPlayer;
    for (unsigned msgId : { UI_MSG_TRADE_ABORTED, UI_MSG_TRADE_PARTNER_GOLD_CHANGED, UI_MSG_TRADE_COMPLETED,
                            UI_MSG_TRADE_STATE_CHANGED, UI_MSG_TRADE_PARTNER_OFFER_CLEARED, UI_MSG_TRADE_ENDED,
                            UI_MSG_TRADE_STATUS, UI_MSG_TRADE_REQUEST_REFUSED, UI_MSG_TRADE_REQUEST_ACCEPTED })
        FrameRegisterMsg(m_frameId, msgId);
    if (open->incoming) {
        m_tradeState = TRADE_STATE_NONE;
        CreatePrompt();
    } else {
        m_tradeState = TRADE_STATE_EDIT;
        TradeCliSetPartnerName(CharCliPlayerGetCharName(m_partnerPlayer));
        CreateOfferView();
    }
    FrameSetTitle(m_frameId, TextEncodeParams(TRADE_TEXT_TITLE, { { TEXT_PARAM_CODED_FIRST, PartnerName() } }));
}

// Every way of closing becomes a cancel request; the window goes once the
// trade is over.
void GmTrade::OnCloseQuery (void * reply) {
    *(uint32_t *) reply = 1;
    if (TradeCliIsRequestPending() || m_tradeTransaction != TRADE_TRANSACT_NONE)
        return;
    BeginTransaction(TRADE_TRANSACT_CANCEL);
    // Without an open trade the trade client answers at once, sending nothing.
    if (m_tradeTransaction == TRADE_TRANSACT_CANCEL && !TradeCliIsRequestPending())
        EndTransaction(true);
}

void GmTrade::OpenFromPrompt () {
    UI_ASSERT_NAMED(m_tradeState == TRADE_STATE_NONE, "m_tradeState == TRADE_STATE_NONE");
    m_tradeState = TRADE_STATE_EDIT;
    for (FrameChildCode code : { GM_TRADE_CHILD_PROMPT, GM_TRADE_CHILD_DECLINE, GM_TRADE_CHILD_VIEW })
        FrameDestroy(Child(code));
    CreateOfferView();
    TradeCliSetPartnerName(CharCliPlayerGetCharName(m_partnerPlayer));
    FrameNotify(m_frameId, GM_TRADE_NOTIFY_VIEW_OPENED, 0, nullptr);
    FrameInvalidateLayout(m_frameId);
}

void GmTrade::OnModify () {
    switch (m_tradeState) {
        case TRADE_STATE_EDIT: {
            uint32_t gold = 0;
            FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_GOLD), GM_GOLD_EDIT_MSG_GET_AMOUNT, nullptr, &gold);
            BeginTransaction(TRADE_TRANSACT_SUBMIT, gold);
            break;
        }
        case TRADE_STATE_SUBMITTED:
            BeginTransaction(TRADE_TRANSACT_UNSUBMIT);
            break;
        case TRADE_STATE_ACCEPTED:
            BeginTransaction(TRADE_TRANSACT_UNACCEPT);
            break;
        default:
            // The locked offer leaves the button without a label: nothing to do.
            LogPrintf(LOG_ERROR, "Trade: modify in state %d ignored\n", m_tradeState);
            break;
    }
}

void GmTrade::OnDroppedIn (const FrameNotifyMsg & note) {
    const FrameId          cart = Child(GM_TRADE_CHILD_PLAYER_CART);
    const GmTradeCartItem & item = *(const GmTradeCartItem *) note.param;
    // The request's quantity field is 8 bits wide: a larger stack could not go out.
    if (TradeCliIsRequestPending() || item.quantity > TRADE_QUANTITY_MAX) {
        FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
        return;
    }
    BeginTransaction(TRADE_TRANSACT_ADD_ITEM, item.itemId, item.quantity);
}

// Lowering the gold below the submitted amount returns the offer to editing;
// the new amount goes out with the next submit.
void GmTrade::OnGoldChanged (uint32_t amount) {
    if (m_tradeState == TRADE_STATE_EDIT || m_tradeState == TRADE_STATE_FINAL || m_revokeQueue.Count())
        return;
    uint32_t offered = 0;
    TradeCliGetOwnOffer(&offered, nullptr, nullptr);
    if (amount >= offered)
        return;
    m_revokeQueue.Add(0);
    ProcessRevokes();
}

void GmTrade::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case GM_TRADE_CHILD_VIEW:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                OpenFromPrompt();
            break;
        case GM_TRADE_CHILD_DECLINE:
        case GM_TRADE_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameClose(m_frameId);
            break;
        case GM_TRADE_CHILD_MODIFY:
            if (note.notifyId == CTL_NOTIFY_CLICKED && !TradeCliIsRequestPending())
                OnModify();
            break;
        case GM_TRADE_CHILD_ACCEPT:
            if (note.notifyId == CTL_NOTIFY_CLICKED && !TradeCliIsRequestPending())
                ConfirmAccept();
            break;
        case GM_TRADE_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6 && !TradeCliIsRequestPending())
                BeginTransaction(TRADE_TRANSACT_ACCEPT);
            break;
        case GM_TRADE_CHILD_PLAYER_CART:
            if (note.notifyId == GM_TRADE_CART_NOTIFY_DROPPED_IN) {
                OnDroppedIn(note);
            } else if (note.notifyId == GM_TRADE_CART_NOTIFY_TAKEN_OUT && m_tradeState != TRADE_STATE_FINAL) {
                m_revokeQueue.Add((uint32_t) note.value);
                ProcessRevokes();
            }
            break;
        case GM_TRADE_CHILD_PLAYER_GOLD:
            if (note.notifyId == GM_GOLD_EDIT_NOTIFY_CHANGED)
                OnGoldChanged((uint32_t) note.value);
            break;
    }
}

// ---------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------

bool GmTrade::BeginTransaction (int32_t transaction, uint32_t item, uint32_t quantity) {
    UI_ASSERT_NAMED(m_tradeTransaction == TRADE_TRANSACT_NONE, "m_tradeTransaction == TRADE_TRANSACT_NONE");
    bool sent = false;
    switch (transaction) {
        case TRADE_TRANSACT_CANCEL: sent = TradeCliCancel(); break;
        case TRADE_TRANSACT_ACCEPT: sent = TradeCliSubmit(); break;
        case TRADE_TRANSACT_UNACCEPT: sent = TradeCliUnsubmit(); break;
        case TRADE_TRANSACT_ADD_ITEM: sent = TradeCliOfferItem(item, quantity); break;
        case TRADE_TRANSACT_REVOKE_ITEM: sent = TradeCliRemoveItem(item); break;
        case TRADE_TRANSACT_SUBMIT: sent = TradeCliOfferGold(item); break;
        case TRADE_TRANSACT_UNSUBMIT: sent = TradeCliRetractGold(); break;
    }
    UI_ASSERT_NAMED(sent, "success");
    m_tradeTransaction = transaction;
    if (PastPrompt())
        SetViewEnabled(false);
    else
        for (FrameChildCode code : { GM_TRADE_CHILD_VIEW, GM_TRADE_CHILD_DECLINE })
            FrameEnable(Child(code), false);
    return sent;
}

void GmTrade::ApplyOutcome (int32_t transaction, bool success) {
    switch (transaction) {
        case TRADE_TRANSACT_CANCEL:
            if (success)
                m_tradeState = TRADE_STATE_CLOSING;
            break;
        case TRADE_TRANSACT_ACCEPT:
            if (success)
                m_tradeState = TRADE_STATE_ACCEPTED;
            break;
        case TRADE_TRANSACT_UNACCEPT:
        case TRADE_TRANSACT_UNSUBMIT:
            if (success)
                m_tradeState = TRADE_STATE_EDIT;
            break;
        case TRADE_TRANSACT_SUBMIT:
            if (success)
                m_tradeState = TRADE_STATE_SUBMITTED;
            break;
        case TRADE_TRANSACT_ADD_ITEM:
            FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART),
                         success ? GM_TRADE_CART_MSG_KEEP_LAST : GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
            break;
        case TRADE_TRANSACT_REVOKE_ITEM:
            UI_ASSERT_NAMED(m_revokeQueue.Count(), "m_revokeQueue.Count()");
            m_revokeQueue.DeleteOrdered(0);
            break;
        default:
            UI_ASSERT_NAMED(false, "No valid case for switch variable 'm_tradeTransaction'");
            break;
    }
}

void GmTrade::EndTransaction (bool success) {
    if (m_tradeTransaction == TRADE_TRANSACT_NONE)
        return;
    const int32_t stateBefore = m_tradeState;
    ApplyOutcome(m_tradeTransaction, success);
    m_tradeTransaction = TRADE_TRANSACT_NONE;
    if (m_tradeState == TRADE_STATE_CLOSING) {
        Close(stateBefore != TRADE_STATE_NONE);
        return;
    }
    ProcessRevokes();
    if (!m_revokeQueue.Count() && m_tradeTransaction == TRADE_TRANSACT_NONE) {
        if (PastPrompt())
            ResetControls();
        else
            for (FrameChildCode code : { GM_TRADE_CHILD_VIEW, GM_TRADE_CHILD_DECLINE })
                FrameEnable(Child(code), true);
    }
}

void GmTrade::ProcessRevokes () {
    if (!m_revokeQueue.Count() || TradeCliIsRequestPending())
        return;
    switch (m_tradeState) {
        case TRADE_STATE_EDIT:
            // A 0 entry only asked for the return to editing.
            while (m_revokeQueue.Count() && !m_revokeQueue[0])
                m_revokeQueue.DeleteOrdered(0);
            if (m_revokeQueue.Count())
                BeginTransaction(TRADE_TRANSACT_REVOKE_ITEM, m_revokeQueue[0]);
            break;
        case TRADE_STATE_SUBMITTED:
            BeginTransaction(TRADE_TRANSACT_UNSUBMIT);
            break;
        case TRADE_STATE_ACCEPTED:
            BeginTransaction(TRADE_TRANSACT_UNACCEPT);
            break;
        case TRADE_STATE_FINAL:
        case TRADE_STATE_CLOSING:
            // The offer is locked: nothing can be withdrawn any more.
            m_revokeQueue.SetCount(0);
            break;
        default:
            UI_ASSERT_NAMED(false, "No valid case for switch variable 'm_tradeState'");
            break;
    }
}

// ---------------------------------------------------------------------------
// The end of the trade
// ---------------------------------------------------------------------------

void GmTrade::Close (bool pastPrompt) {
    if (pastPrompt) {
        TradeCliSetPartnerName(nullptr);
        FrameNotify(m_frameId, GM_TRADE_NOTIFY_OVER, 0, nullptr);
    }
    CommCliPostCodedText(GM_TRADE_CHAT_CHANNEL, TextEncode(TRADE_TEXT_CLOSED));
    FrameDestroy(m_frameId);
    UiPlaySound(UiArtName(TRADE_SOUND_CLOSED), nullptr);
}

void GmTrade::Complete () {
    PostResult();
    TradeCliSetPartnerName(nullptr);
    FrameNotify(m_frameId, GM_TRADE_NOTIFY_OVER, 0, nullptr);
    FrameDestroy(m_frameId);
    UiPlaySound(UiArtName(TRADE_SOUND_COMPLETED), nullptr);
}

void GmTrade::OnPartnerOfferCleared () {
    m_partnerFlags = TRADE_PARTNER_CHANGED;
    if (!PastPrompt())
        return;
    if (m_tradeState == TRADE_STATE_ACCEPTED)
        m_tradeState = TRADE_STATE_SUBMITTED;
    RefreshPartner();
    UpdateAccept();
}

void GmTrade::OnFinalizing () {
    m_tradeState = TRADE_STATE_FINAL;
    FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_SET_LOCKED, FrameMsgFromValue(1), nullptr);
    FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_GOLD), GM_GOLD_EDIT_MSG_LOCK, nullptr, nullptr);
}

bool GmTrade::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case GM_TRADE_MSG_VIEW:
            if (const FrameId view = Child(GM_TRADE_CHILD_VIEW))
                FrameSendMsg(view, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case GM_TRADE_MSG_IS_VIEW_OPEN:
            *(uint32_t *) reply = PastPrompt() ? 1 : 0;
            break;
        case GM_TRADE_MSG_GET_PARTNER:
            *(uint32_t *) reply = m_partnerPlayer;
            break;
        case UI_MSG_TRADE_ABORTED:
            Close(PastPrompt());
            break;
        case UI_MSG_TRADE_PARTNER_GOLD_CHANGED:
            m_partnerFlags |= TRADE_PARTNER_FINAL;
            if (PastPrompt()) {
                UpdateAccept();
                RefreshPartner();
            }
            break;
        case UI_MSG_TRADE_COMPLETED:
            Complete();
            break;
        case UI_MSG_TRADE_STATE_CHANGED:
            CommCliPostCodedText(GM_TRADE_CHAT_CHANNEL,
                                 TextEncodeParams(TRADE_TEXT_STATE_CHANGED, { { TEXT_PARAM_CODED_FIRST, PartnerName() } }));
            break;
        case UI_MSG_TRADE_PARTNER_OFFER_CLEARED:
            OnPartnerOfferCleared();
            break;
        case UI_MSG_TRADE_ENDED:
            OnFinalizing();
            break;
        case UI_MSG_TRADE_STATUS:
            m_partnerOfferCount = (int32_t) *(const uint32_t *) msg;
            if (PastPrompt() && !(m_partnerFlags & TRADE_PARTNER_FINAL))
                UpdateStatus();
            break;
        case UI_MSG_TRADE_REQUEST_REFUSED:
        case UI_MSG_TRADE_REQUEST_ACCEPTED:
            EndTransaction(hdr.msgId == UI_MSG_TRADE_REQUEST_ACCEPTED);
            break;
        default:
            *result = 0;
            return false;
    }
    return true;
}

int DlgTradeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GmTrade>(hdr, msg, reply);
}
