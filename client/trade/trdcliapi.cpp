// The trade client's context, requests and queries.

#include "client/trade/trdcli_local.h"

#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

#include <new>

namespace {

enum : uint32_t {
    TRD_CMSG_CANCEL       = 1,
    TRD_CMSG_OFFER_ITEM   = 2,
    TRD_CMSG_OFFER_GOLD   = 3,
    TRD_CMSG_UNSUBMIT     = 4,
    TRD_CMSG_REMOVE_ITEM  = 5,
    TRD_CMSG_RETRACT_GOLD = 6,
    TRD_CMSG_SUBMIT       = 7,
};

struct TrdMsgItem {
    uint32_t msgId;
    uint32_t item;
    uint32_t quantity;
};

void * TrdContextCreate () {
    return new (MEM_ALLOC_ZERO(sizeof(TradeCliContext))) TradeCliContext();
}

void TradeCliContextDestroy (void * value) {
    TradeCliContext * context = (TradeCliContext *) value;
    MemFree(context->partnerName);
    context->~TradeCliContext();
    MemFree(context);
}

struct CTrdRegisterSlot {
    CTrdRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_TRADE, TrdContextCreate);
        PropRegisterDestroy(PROP_SLOT_TRADE, TradeCliContextDestroy);
    }
} s_trdRegisterSlot;

// Starts a request of the kind: false while another is outstanding.
bool TrdBegin (TradeCliContext * context, uint32_t kind) {
    if (context->pendingRequest)
        return false;
    context->pendingRequest = kind;
    return true;
}

void TrdSendId (uint32_t msgId) {
    TrdSend(&msgId, sizeof(msgId));
}

const TradeEntry * TrdFindOwn (TradeCliContext * context, uint32_t item) {
    for (const TradeEntry & entry : context->own.items)
        if (entry.item == item)
            return &entry;
    return nullptr;
}

void TrdGetOffer (const TradeOffer & offer, uint32_t * gold, unsigned * count, const TradeEntry ** entries) {
    if (gold)
        *gold = offer.gold;
    if (count)
        *count = offer.items.Count();
    if (entries)
        *entries = offer.items.Ptr();
}

} // namespace

TradeCliContext * TradeCliGetContext () {
    TradeCliContext * context = (TradeCliContext *) PropGet(PROP_SLOT_TRADE);
    ASSERT(context);
    return context;
}

void TrdBroadcast (unsigned msgId, void * payload) {
    FrameBroadcastMsg(msgId, payload, nullptr);
}

void TrdBroadcastWord (unsigned msgId, uint32_t word) {
    TrdBroadcast(msgId, &word);
}

void TrdSend (const void * record, unsigned bytes) {
    MsgConn * conn = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, bytes, record);
}

void TrdEnd (TradeCliContext * context) {
    context->own.gold = 0;
    context->own.items.SetCount(0);
    context->partner.gold = 0;
    context->partner.items.SetCount(0);
    context->flags          = 0;
    context->pendingRequest = TRADE_REQUEST_NONE;
}

void TrdBroadcastOwnRemoved (TradeCliContext * context) {
    for (const TradeEntry & entry : context->own.items)
        TrdBroadcastWord(UI_MSG_TRADE_ITEM_REMOVED, entry.item);
}

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------

bool TradeCliCancel () {
    TradeCliContext * context = TradeCliGetContext();
    if (context->pendingRequest)
        return false;
    if (!(context->flags & TRADE_FLAG_OPEN))
        return true;
    TrdBegin(context, TRADE_REQUEST_CANCEL);
    TrdSendId(TRD_CMSG_CANCEL);
    return true;
}

bool TradeCliSubmit () {
    TradeCliContext * context = TradeCliGetContext();
    if (!TrdBegin(context, TRADE_REQUEST_SUBMIT))
        return false;
    context->flags |= TRADE_FLAG_SUBMITTED;
    TrdSendId(TRD_CMSG_SUBMIT);
    return true;
}

bool TradeCliOfferItem (uint32_t item, uint32_t quantity) {
    TradeCliContext * context = TradeCliGetContext();
    // The 8-bit field would send another quantity than the offer records.
    if (quantity > TRADE_QUANTITY_MAX || !TrdBegin(context, TRADE_REQUEST_OFFER_ITEM))
        return false;
    context->pendingArgs[0] = item;
    context->pendingArgs[1] = quantity;
    TrdSend(TrdMsgItem{ TRD_CMSG_OFFER_ITEM, item, quantity });
    return true;
}

bool TradeCliUnsubmit () {
    TradeCliContext * context = TradeCliGetContext();
    if (!(context->flags & TRADE_FLAG_SUBMITTED) || !TrdBegin(context, TRADE_REQUEST_UNSUBMIT))
        return false;
    TrdSendId(TRD_CMSG_UNSUBMIT);
    return true;
}

bool TradeCliRemoveItem (uint32_t item) {
    TradeCliContext *  context = TradeCliGetContext();
    const TradeEntry * entry   = TrdFindOwn(context, item);
    if (!entry || !TrdBegin(context, TRADE_REQUEST_REMOVE_ITEM))
        return false;
    context->pendingArgs[0] = item;
    context->pendingArgs[1] = entry->quantity;
    TrdSend(TrdMsgItem{ TRD_CMSG_REMOVE_ITEM, item, entry->quantity });
    return true;
}

bool TradeCliRetractGold () {
    TradeCliContext * context = TradeCliGetContext();
    if (!(context->flags & TRADE_FLAG_GOLD) || !TrdBegin(context, TRADE_REQUEST_RETRACT_GOLD))
        return false;
    TrdSendId(TRD_CMSG_RETRACT_GOLD);
    return true;
}

bool TradeCliOfferGold (uint32_t amount) {
    TradeCliContext * context = TradeCliGetContext();
    if ((context->flags & TRADE_FLAG_GOLD) || !TrdBegin(context, TRADE_REQUEST_OFFER_GOLD))
        return false;
    context->flags |= TRADE_FLAG_GOLD;
    context->pendingArgs[0] = amount;
    TrdSend(TrdMsgWord{ TRD_CMSG_OFFER_GOLD, amount });
    return true;
}

// ---------------------------------------------------------------------------
// Queries and setters
// ---------------------------------------------------------------------------

bool TradeCliIsRequestPending () {
    return TradeCliGetContext()->pendingRequest != TRADE_REQUEST_NONE;
}

void TradeCliGetOwnOffer (uint32_t * gold, unsigned * count, const TradeEntry ** entries) {
    TrdGetOffer(TradeCliGetContext()->own, gold, count, entries);
}

void TradeCliGetPartnerOffer (uint32_t * gold, unsigned * count, const TradeEntry ** entries) {
    TrdGetOffer(TradeCliGetContext()->partner, gold, count, entries);
}

void TradeCliSetPartnerName (const wchar_t name[]) {
    TradeCliContext * context = TradeCliGetContext();
    MemFree(context->partnerName);
    context->partnerName = name ? StrDup(name) : nullptr;
}

bool TradeCliIsPartner (const wchar_t name[]) {
    const wchar_t * partner = TradeCliGetContext()->partnerName;
    return partner && name && !StrCmp(partner, name);
}

void TradeCliReset () {
    TradeCliContext * context = TradeCliGetContext();
    TrdEnd(context);
    context->pendingArgs[0] = 0;
}
