// The trade client's descriptions of the game protocol (requests 0 to 7 to
// the server; messages 0 to 9 from it) and the handlers of the messages.
// Replies arriving while no trade is open are dropped.

#include "client/trade/trdclimsg.h"

#include "base/rtl/log.h"
#include "client/trade/trdcli_local.h"
#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_0[] = { 0, MsgFieldInt(4) };
constexpr MsgField CMSG_1[] = { 1 };
constexpr MsgField CMSG_2[] = { 2, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_3[] = { 3, MsgFieldInt(4) };
constexpr MsgField CMSG_4[] = { 4 };
constexpr MsgField CMSG_5[] = { 5, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_6[] = { 6 };
constexpr MsgField CMSG_7[] = { 7 };

// Server to client.
constexpr MsgField SMSG_0[] = { 0, MsgFieldInt(4) };
constexpr MsgField SMSG_1[] = { 1, MsgFieldInt(1) };
constexpr MsgField SMSG_2[] = { 2, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_3[] = { 3, MsgFieldInt(4) };
constexpr MsgField SMSG_4[] = { 4, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_5[] = { 5, MsgFieldInt(4) };
constexpr MsgField SMSG_6[] = { 6 };
constexpr MsgField SMSG_7[] = { 7 };
constexpr MsgField SMSG_8[] = { 8 };
constexpr MsgField SMSG_9[] = { 9 };

enum : uint32_t {
    TRD_REPLY_ACCEPTED  = 0,
    TRD_REPLY_REFUSED   = 1,
    TRD_REPLY_CANCELLED = 2,
    TRD_REPLY_ENDED     = 3,
};

constexpr uint32_t TRADE_STATUS_OFFER_COUNT = 0;

struct TrdMsgPair {
    uint32_t msgId;
    uint32_t first;
    uint32_t second;
};

const TrdMsgWord & TrdWord (const void * record) {
    return *(const TrdMsgWord *) record;
}

const TrdMsgPair & TrdPair (const void * record) {
    return *(const TrdMsgPair *) record;
}

void TrdClearArgs (TradeCliContext * context) {
    context->pendingArgs[0] = context->pendingArgs[1] = 0;
}

// The player's answer to another player's trade request is the server's
// business: the peer protocol expects the echo at once.
int OnAsked (const void * record, void *) {
    uint32_t agent = TrdWord(record).value;
    TradeCliGetContext()->flags |= TRADE_FLAG_OPEN;
    TrdSend(TrdMsgWord{ 0, agent });
    uint32_t payload[2] = { 1, agent };
    TrdBroadcast(UI_MSG_TRADE_REQUESTED, payload);
    return 1;
}

int OnOpened (const void * record, void *) {
    TradeCliGetContext()->flags |= TRADE_FLAG_OPEN;
    uint32_t payload[2] = { 0, TrdWord(record).value };
    TrdBroadcast(UI_MSG_TRADE_REQUESTED, payload);
    return 1;
}

void TrdAccepted (TradeCliContext * context) {
    switch (context->pendingRequest) {
        case TRADE_REQUEST_OFFER_ITEM:
            context->own.items.Add({ context->pendingArgs[0], context->pendingArgs[1] });
            TrdBroadcastWord(UI_MSG_TRADE_ITEM_ADDED, context->pendingArgs[0]);
            TrdClearArgs(context);
            break;
        case TRADE_REQUEST_UNSUBMIT:
            context->flags &= ~(TRADE_FLAG_GOLD | TRADE_FLAG_SUBMITTED);
            break;
        case TRADE_REQUEST_REMOVE_ITEM: {
            TArray<TradeEntry> & items = context->own.items;
            for (unsigned i = 0; i < items.Count(); ++i) {
                if (items[i].item != context->pendingArgs[0] || items[i].quantity != context->pendingArgs[1])
                    continue;
                items.DeleteOrdered(i);
                TrdBroadcastWord(UI_MSG_TRADE_ITEM_REMOVED, context->pendingArgs[0]);
                break;
            }
            TrdClearArgs(context);
            break;
        }
        case TRADE_REQUEST_RETRACT_GOLD:
            context->flags &= ~TRADE_FLAG_GOLD;
            break;
        case TRADE_REQUEST_OFFER_GOLD:
            context->own.gold       = context->pendingArgs[0];
            context->pendingArgs[0] = 0;
            break;
        default:
            break;
    }
    context->pendingRequest = TRADE_REQUEST_NONE;
    TrdBroadcast(UI_MSG_TRADE_REQUEST_ACCEPTED, nullptr);
}

void TrdRefused (TradeCliContext * context) {
    switch (context->pendingRequest) {
        case TRADE_REQUEST_SUBMIT:
            context->flags &= ~TRADE_FLAG_SUBMITTED;
            break;
        case TRADE_REQUEST_OFFER_ITEM:
        case TRADE_REQUEST_REMOVE_ITEM:
            TrdClearArgs(context);
            break;
        case TRADE_REQUEST_OFFER_GOLD:
            context->pendingArgs[0] = 0;
            context->flags &= ~TRADE_FLAG_GOLD;
            break;
        default:
            break;
    }
    context->pendingRequest = TRADE_REQUEST_NONE;
    TrdBroadcast(UI_MSG_TRADE_REQUEST_REFUSED, nullptr);
}

int OnReply (const void * record, void *) {
    TradeCliContext * context = TradeCliGetContext();
    if (!(context->flags & TRADE_FLAG_OPEN))
        return 1;
    switch (TrdWord(record).value) {
        case TRD_REPLY_ACCEPTED:
            TrdAccepted(context);
            break;
        case TRD_REPLY_REFUSED:
            TrdRefused(context);
            break;
        case TRD_REPLY_CANCELLED:
            // The window reads both offers during the broadcast.
            TrdBroadcastOwnRemoved(context);
            TrdBroadcast(UI_MSG_TRADE_ABORTED, nullptr);
            TrdEnd(context);
            break;
        case TRD_REPLY_ENDED:
            TrdBroadcast(UI_MSG_TRADE_ENDED, nullptr);
            break;
        default:
            break;
    }
    return 1;
}

int OnStatus (const void * record, void *) {
    const TrdMsgPair & msg = TrdPair(record);
    if (msg.first != TRADE_STATUS_OFFER_COUNT) {
        LogPrintf(2, "Trade: status %u dropped", msg.first);
        return 1;
    }
    TrdBroadcastWord(UI_MSG_TRADE_STATUS, msg.second);
    return 1;
}

int OnPartnerGold (const void * record, void *) {
    TradeCliGetContext()->partner.gold = TrdWord(record).value;
    TrdBroadcast(UI_MSG_TRADE_PARTNER_GOLD_CHANGED, nullptr);
    return 1;
}

int OnPartnerItem (const void * record, void *) {
    const TrdMsgPair & msg = TrdPair(record);
    TradeCliGetContext()->partner.items.Add({ msg.first, msg.second });
    return 1;
}

int OnStateChanged (const void *, void *) {
    TrdBroadcast(UI_MSG_TRADE_STATE_CHANGED, nullptr);
    return 1;
}

void TrdClearPartner (TradeCliContext * context) {
    context->partner.gold = 0;
    context->partner.items.SetCount(0);
    TrdBroadcast(UI_MSG_TRADE_PARTNER_OFFER_CLEARED, nullptr);
}

int OnPartnerReset (const void *, void *) {
    TradeCliContext * context = TradeCliGetContext();
    context->flags &= ~TRADE_FLAG_SUBMITTED;
    TrdClearPartner(context);
    return 1;
}

int OnPartnerCleared (const void *, void *) {
    TrdClearPartner(TradeCliGetContext());
    return 1;
}

int OnCompleted (const void *, void *) {
    TradeCliContext * context = TradeCliGetContext();
    TrdBroadcastOwnRemoved(context);
    TrdBroadcast(UI_MSG_TRADE_COMPLETED, nullptr);
    TrdEnd(context);
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_0),
    MSG_SEND_DEF(CMSG_1),
    MSG_SEND_DEF(CMSG_2),
    MSG_SEND_DEF(CMSG_3),
    MSG_SEND_DEF(CMSG_4),
    MSG_SEND_DEF(CMSG_5),
    MSG_SEND_DEF(CMSG_6),
    MSG_SEND_DEF(CMSG_7),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_0, OnAsked),
    MSG_RECV_DEF(SMSG_1, OnReply),
    MSG_RECV_DEF(SMSG_2, OnStatus),
    MSG_RECV_DEF(SMSG_3, OnPartnerGold),
    MSG_RECV_DEF(SMSG_4, OnPartnerItem),
    MSG_RECV_DEF(SMSG_5, OnOpened),
    MSG_RECV_DEF(SMSG_6, OnStateChanged),
    MSG_RECV_DEF(SMSG_7, OnPartnerReset),
    MSG_RECV_DEF(SMSG_8, OnPartnerCleared),
    MSG_RECV_DEF(SMSG_9, OnCompleted),
};

} // namespace

void TradeCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
