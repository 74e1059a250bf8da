// The account client's context, its counters and promotion offers, and the
// reset that the mission client calls.

#include "client/account/acctcli_local.h"

#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/frame/frame.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Warnings are given when the time left falls below each threshold, in this
// order; bit i of a promotion's warnedMask stands for entry i.
constexpr uint32_t ACCT_PROMOTION_WARNING_SECONDS[] = { 2700, 1800, 600, 300, 60, 30 };
constexpr unsigned ACCT_PROMOTION_WARNINGS          = (unsigned) std::size(ACCT_PROMOTION_WARNING_SECONDS);

struct AcctMsgCounter {
    uint32_t msgId;
    uint32_t featureId;
    uint32_t total;
    uint32_t used;
};

struct AcctMsgPromotion {
    uint32_t msgId;
    uint32_t key;
    uint32_t duration;  // the tick's new duration
    uint32_t expiry;    // seconds from now; set only
};

struct AcctMsgText {
    uint32_t msgId;
    wchar_t  text[122];
};

void * AcctContextCreate () {
    return new (MEM_ALLOC_ZERO(sizeof(AccountCliContext))) AccountCliContext();
}

void AcctContextDestroy (void * value) {
    AccountCliContext * context = (AccountCliContext *) value;
    AcctTemplateDestroyAll(&context->templates);
    context->~AccountCliContext();
    MemFree(context);
}

struct CAcctRegisterSlot {
    CAcctRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_ACCOUNT, AcctContextCreate);
        PropRegisterDestroy(PROP_SLOT_ACCOUNT, AcctContextDestroy);
    }
} s_acctRegisterSlot;

const AccountCliCounter * AcctFindCounter (uint32_t featureId) {
    const TArray<AccountCliCounter> & counters = AccountCliGetContext()->counters;
    const AccountCliCounter * found = std::lower_bound(
        counters.begin(), counters.end(), featureId,
        [] (const AccountCliCounter & counter, uint32_t id) { return counter.featureId < id; });
    return found != counters.end() && found->featureId == featureId ? found : nullptr;
}

// The index of the promotion with the key, -1 when none.
int AcctFindPromotion (uint32_t key) {
    const TArray<AccountCliPromotion> & promotions = AccountCliGetContext()->promotions;
    for (unsigned i = 0; i < promotions.Count(); ++i)
        if (promotions[i].key == key)
            return (int) i;
    return -1;
}

uint32_t AcctSecondsUntil (uint32_t time, uint32_t now) {
    return time > now ? time - now : 0;
}

// The active promotion's time runs out at its end or its expiry, whichever is
// first; a waiting one keeps its whole duration unless it expires sooner.
uint32_t AcctPromotionRemaining (const AccountCliPromotion & promotion, unsigned index, uint32_t now) {
    if (index == 0)
        return AcctSecondsUntil(std::min(promotion.endTime, promotion.expiryTime), now);
    return std::min(AcctSecondsUntil(promotion.expiryTime, now), promotion.duration);
}

} // namespace

AccountCliContext * AccountCliGetContext () {
    return (AccountCliContext *) PropGet(PROP_SLOT_ACCOUNT);
}

void AcctBroadcast (unsigned msgId, const void * payload) {
    FrameBroadcastMsg(msgId, (void *) payload, nullptr);
}

uint32_t AccountCliGetCounterRemaining (uint32_t featureId) {
    const AccountCliCounter * counter = AcctFindCounter(featureId);
    return counter && counter->used < counter->total ? counter->total - counter->used : 0;
}

uint32_t AccountCliGetCounterLimit (uint32_t featureId) {
    const AccountCliCounter * counter = AcctFindCounter(featureId);
    return counter ? counter->total : 0;
}

uint32_t AccountCliGetActivePromotion () {
    const TArray<AccountCliPromotion> & promotions = AccountCliGetContext()->promotions;
    return promotions.Count() ? promotions[0].key : ACCOUNT_PROMOTIONS;
}

void AccountCliReset () {
    AccountCliContext * context = AccountCliGetContext();
    context->counters.Destroy();
    context->promotions.Destroy();
    AccountPvpList & staged = context->unlocks.staged;
    staged.pool.Destroy();
    staged.entries.Destroy();
    staged.bits.Destroy();
}

int AccountCliRecvCounter (const void * record, void *) {
    const AcctMsgCounter &      msg      = *(const AcctMsgCounter *) record;
    TArray<AccountCliCounter> & counters = AccountCliGetContext()->counters;
    AccountCliCounter *         at       = std::lower_bound(
        counters.begin(), counters.end(), msg.featureId,
        [] (const AccountCliCounter & counter, uint32_t id) { return counter.featureId < id; });
    unsigned index = (unsigned) (at - counters.begin());
    if (at == counters.end() || at->featureId != msg.featureId)
        counters.Insert(index, { msg.featureId, 0, 0 });
    counters[index].total = msg.total;
    counters[index].used  = msg.used;
    uint32_t payload[3]   = { msg.featureId, msg.total, msg.used };
    AcctBroadcast(UI_MSG_ACCOUNT_COUNTER_CHANGED, payload);
    return 1;
}

int AccountCliRecvPromotionSet (const void * record, void *) {
    const AcctMsgPromotion &      msg        = *(const AcctMsgPromotion *) record;
    TArray<AccountCliPromotion> & promotions = AccountCliGetContext()->promotions;
    int                           found      = AcctFindPromotion(msg.key);
    unsigned                      index      = found >= 0 ? (unsigned) found : promotions.Add({});
    uint32_t                      now        = TimeGetSeconds();
    AccountCliPromotion &         promotion  = promotions[index];
    promotion = { msg.key, msg.duration, now + msg.duration, now + msg.expiry, 0 };

    // Thresholds already behind the promotion are never announced.
    uint32_t remaining = AcctPromotionRemaining(promotion, index, now);
    for (unsigned i = 0; i < ACCT_PROMOTION_WARNINGS && remaining < ACCT_PROMOTION_WARNING_SECONDS[i]; ++i)
        promotion.warnedMask |= 1u << i;
    if (index == 0) {
        uint32_t payload[4] = { msg.key, remaining, msg.expiry, promotion.expiryTime };
        AcctBroadcast(UI_MSG_PROMOTION_OFFER, payload);
    }
    return 1;
}

int AccountCliRecvPromotionRemove (const void * record, void *) {
    const AcctMsgPromotion &      msg        = *(const AcctMsgPromotion *) record;
    TArray<AccountCliPromotion> & promotions = AccountCliGetContext()->promotions;
    int                           found      = AcctFindPromotion(msg.key);
    if (found < 0)
        return 1;
    promotions.DeleteOrdered((unsigned) found);
    uint32_t removed[1] = { msg.key };
    AcctBroadcast(UI_MSG_PROMOTION_REMOVED, removed);
    if (promotions.Count()) {
        // The next offer starts its whole duration now.
        uint32_t              now  = TimeGetSeconds();
        AccountCliPromotion & next = promotions[0];
        next.endTime               = now + next.duration;
        uint32_t payload[4] = { next.key, next.duration, AcctSecondsUntil(next.expiryTime, now), next.expiryTime };
        AcctBroadcast(UI_MSG_PROMOTION_OFFER, payload);
    }
    return 1;
}

int AccountCliRecvPromotionTick (const void * record, void *) {
    const AcctMsgPromotion & msg   = *(const AcctMsgPromotion *) record;
    int                      found = AcctFindPromotion(msg.key);
    if (found < 0)
        return 1;
    AccountCliPromotion & promotion = AccountCliGetContext()->promotions[(unsigned) found];
    uint32_t              now       = TimeGetSeconds();
    if (now + msg.duration < promotion.endTime) {
        promotion.duration = msg.duration;
        promotion.endTime  = now + msg.duration;
    }
    uint32_t remaining = AcctPromotionRemaining(promotion, (unsigned) found, now);
    for (unsigned i = 0; i < ACCT_PROMOTION_WARNINGS; ++i) {
        if (promotion.warnedMask & 1u << i)
            continue;
        if (remaining >= ACCT_PROMOTION_WARNING_SECONDS[i])
            break;
        promotion.warnedMask |= 1u << i;
        uint32_t payload[3] = { promotion.key, remaining, 0 };
        AcctBroadcast(UI_MSG_PROMOTION_POPUP, payload);
    }
    return 1;
}

int AccountCliRecvText (const void * record, void *) {
    AcctBroadcast(UI_MSG_ACCOUNT_SERVER_TEXT, ((const AcctMsgText *) record)->text);
    return 1;
}
