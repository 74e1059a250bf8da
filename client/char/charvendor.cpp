// Merchants, traders, trainers and other services: lists of words arrive in
// pieces into two accumulating lists, and a closing message hands them to the
// vendor windows. The merchant of the current offer is process-wide, like the
// windows that show it; only the game thread uses it.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/charquestui.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"

#include <bit>
#include <type_traits>

namespace {

constexpr uint32_t CHAR_OFFER_BUY        = 1;
constexpr uint32_t CHAR_OFFER_COLLECT    = 2;
constexpr uint32_t CHAR_OFFER_CRAFT      = 3;
constexpr uint32_t CHAR_OFFER_GUILD_SERVICE = 5;
constexpr uint32_t CHAR_OFFER_GUILD_FACTION = 6;
constexpr uint32_t CHAR_OFFER_PAIRS      = 10;
constexpr uint32_t CHAR_OFFER_GIFT       = 12;
constexpr uint32_t CHAR_OFFER_GIFT_SHORT = 13;
constexpr uint32_t CHAR_UNLOCK_ITEM_KIND = 15;
constexpr unsigned CHAR_SELECTOR_LIST_1  = 2;

uint32_t s_charMerchantAgent;
uint32_t s_charMerchantAgentPending;

CharCliOfferRecord CharVendorOfferHead (uint32_t type, uint32_t word2) {
    return { type, s_charMerchantAgent, word2, s_charMerchantAgentPending };
}

// The vendor pages of these services read the words of one record kind: a
// server announcing them by another message would have them read past it.
template <class T>
bool CharVendorOfferFits (uint32_t type) {
    if (type == CHAR_OFFER_BUY || type == CHAR_OFFER_CRAFT)
        return std::is_same_v<T, CharCliOfferScaled>;
    if (type == CHAR_OFFER_COLLECT)
        return std::is_same_v<T, CharCliOfferText>;
    // The trainer reads its skill pairs.
    if (type == CHAR_OFFER_PAIRS)
        return std::is_same_v<T, CharCliOfferPairs>;
    // The traders read their kind and batch quantity, the guild pages their
    // offered and owned services or their faction.
    if (type == CHAR_OFFER_GIFT || type == CHAR_OFFER_GIFT_SHORT || type == CHAR_OFFER_GUILD_SERVICE ||
        type == CHAR_OFFER_GUILD_FACTION)
        return std::is_same_v<T, CharCliOfferWords>;
    return true;
}

// Broadcasts an offer record; the next offer is no longer the merchant's
// first.
template <class T>
void CharVendorOffer (const T & record) {
    if (!CharVendorOfferFits<T>(record.head.type)) {
        LogPrintf(LOG_ERROR, "Vendor service %u: announced by a message that cannot carry it", record.head.type);
        return;
    }
    CharCliBroadcast(UI_MSG_CHAR_ACCUM_STAT, &record);
    s_charMerchantAgentPending = 0;
}

TArray<uint32_t> * CharVendorLists () {
    return CharCliContextGet()->quest.accumIntList;
}

int CharVendorAppend (unsigned list, unsigned count, const uint32_t words[], unsigned msgId) {
    if (CharQuestListAppend(&CharVendorLists()[list], count, words))
        return 1;
    LogPrintf(LOG_ERROR, "Character message %u: list longer than %u words", msgId, CHAR_ACCUM_LIST_LIMIT);
    return 0;
}

} // namespace

bool CharQuestListAppend (TArray<uint32_t> * list, unsigned count, const uint32_t words[]) {
    if (list->Count() + count > CHAR_ACCUM_LIST_LIMIT)
        return false;
    for (unsigned i = 0; i < count; ++i)
        list->Add(words[i]);
    return true;
}

int CharCliRecv119 (unsigned kind, unsigned count, const uint32_t records[][30]) {
    UiMsgUnlockHeroResult msg = { kind, count, records };
    CharCliBroadcast(UI_MSG_UNLOCK_HERO_RESULT, &msg);
    return 1;
}

int CharCliRecv131 (unsigned count, const uint32_t words[]) {
    return CharVendorAppend(0, count, words, 131);
}

int CharCliRecv132 (unsigned kind) {
    TArray<uint32_t> & list = CharVendorLists()[0];
    UiMsgCharList      msg  = { kind, list.Count(), list.Ptr() };
    CharCliBroadcast(UI_MSG_UNLOCK_ITEM_LIST, &msg);
    list.Destroy();
    return 1;
}

int CharCliRecv133 (unsigned kind) {
    TArray<uint32_t> * lists = CharVendorLists();
    if (lists[0].Count() != lists[1].Count()) {
        LogPrintf(LOG_ERROR, "Character message 133: quote lists of %u and %u words", lists[0].Count(),
                  lists[1].Count());
        return 0;
    }
    UiMsgTraderQuoteList msg = { kind, lists[0].Count(), lists[0].Ptr(), lists[1].Ptr() };
    CharCliBroadcast(UI_MSG_TRADER_QUOTE_LIST, &msg);
    lists[0].Destroy();
    lists[1].Destroy();
    return 1;
}

int CharCliRecv194 (unsigned type, unsigned value) {
    CharVendorOffer(CharCliOfferValue{ CharVendorOfferHead(type, value) });
    return 1;
}

int CharCliRecv195 (unsigned agent) {
    if (CharCliChar * controlled = CharCliContextGet()->playerControlledChar)
        CharCliFaceAgent(controlled, agent);
    s_charMerchantAgent        = agent;
    s_charMerchantAgentPending = 1;
    return 1;
}

int CharCliRecv196 (unsigned type, const wchar_t text[]) {
    TArray<uint32_t> & list = CharVendorLists()[0];
    if (!list.Count()) {
        LogPrintf(LOG_ERROR, "Character message 196: no list to offer");
        return 0;
    }
    CharVendorOffer(CharCliOfferText{ CharVendorOfferHead(type, 0), 1.0f, list.Count() - 1, list.Ptr() + 1, text,
                                      list[0] });
    list.Destroy();
    return 1;
}

int CharCliRecv197 (unsigned a, unsigned b) {
    UiMsgMerchantResult msg = { a, b };
    CharCliBroadcast(UI_MSG_MERCHANT_RESULT, &msg);
    return 1;
}

int CharCliRecv198 (unsigned type, unsigned value, unsigned count, const uint32_t words[]) {
    CharVendorOffer(CharCliOfferList{ CharVendorOfferHead(type, value), count, words });
    return 1;
}

int CharCliRecv199 (unsigned type, unsigned a, unsigned b) {
    CharVendorOffer(CharCliOfferWords{ CharVendorOfferHead(type, 0), { a, b, 0 } });
    return 1;
}

int CharCliRecv200 (unsigned type, unsigned a) {
    CharVendorOffer(CharCliOfferWords{ CharVendorOfferHead(type, 0), { a, 0, 0 } });
    return 1;
}

int CharCliRecv201 (unsigned type, unsigned value) {
    TArray<uint32_t> & list = CharVendorLists()[0];
    CharVendorOffer(CharCliOfferScaled{ CharVendorOfferHead(type, 0), std::bit_cast<float>(value), list.Count(),
                                        list.Ptr() });
    list.Destroy();
    return 1;
}

int CharCliRecv202 (unsigned type) {
    TArray<uint32_t> & list = CharVendorLists()[0];
    if (type == CHAR_OFFER_PAIRS) {
        TArray<CharCliOfferPair> pairs{ 64 };
        for (uint32_t word : list)
            pairs.Add({ word & 0x7FFFFFFF, word >> 31 });
        CharVendorOffer(CharCliOfferPairs{ CharVendorOfferHead(type, 0), pairs.Count(), pairs.Ptr() });
    }
    list.Destroy();
    return 1;
}

int CharCliRecv203 (unsigned value) {
    UiMsgCharWord msg = { value };
    CharCliBroadcast(UI_MSG_MERCHANT_DONE, &msg);
    return 1;
}

int CharCliRecv204 (unsigned type, unsigned a, unsigned b, unsigned c) {
    if (type == CHAR_OFFER_GIFT)
        CharVendorOffer(CharCliOfferWords{ CharVendorOfferHead(type, 0), { a, b, c } });
    else if (type == CHAR_OFFER_GIFT_SHORT)
        CharVendorOffer(CharCliOfferWords{ CharVendorOfferHead(type, 0), { a, b, 0 } });
    return 1;
}

int CharCliRecv205 (unsigned a, unsigned b) {
    UiMsgUnlockItemResult msg = { CHAR_UNLOCK_ITEM_KIND, a, b };
    CharCliBroadcast(UI_MSG_UNLOCK_ITEM_RESULT, &msg);
    return 1;
}

int CharCliRecv211 () {
    TArray<uint32_t> * lists = CharVendorLists();
    UiMsgOpenSkillCapture msg = { lists[1].Count(), lists[1].Ptr(), lists[0].Count(), lists[0].Ptr() };
    CharCliBroadcast(UI_MSG_OPEN_SKILL_CAPTURE, &msg);
    lists[0].Destroy();
    lists[1].Destroy();
    return 1;
}

int CharCliRecv212 () {
    CharCliBroadcast(UI_MSG_SKILL_CAPTURE_DONE, nullptr);
    return 1;
}

int CharCliRecv215 (unsigned count, const uint32_t words[]) {
    return CharVendorAppend(1, count, words, 215);
}

int CharCliRecv223 (unsigned selector, unsigned count, const uint32_t words[]) {
    return CharVendorAppend(selector == CHAR_SELECTOR_LIST_1 ? 1 : 0, count, words, 223);
}

int CharCliRecv224 (unsigned kind) {
    TArray<uint32_t> * lists = CharVendorLists();
    UiMsgCharTwoLists  msg   = { kind, lists[0].Count(), lists[0].Ptr(), lists[1].Count(), lists[1].Ptr() };
    CharCliBroadcast(UI_MSG_UNLOCK_SKILL_LIST, &msg);
    lists[0].Destroy();
    lists[1].Destroy();
    return 1;
}
