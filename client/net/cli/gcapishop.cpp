// The store's requests: one transaction kind each, and the replies that the
// waiting one keeps.

#include "client/net/cli/gcapi_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Received records, as the message layer lays them out.
struct MsgShopWord     { uint32_t id, serial, word; };                                   // 28, 38
struct MsgShopEnd      { uint32_t id, serial, word1, word2; };                           // 29
struct MsgShopTotals   { uint32_t id, serial, words[3], values[5]; };                    // 30
struct MsgShopLists {                                                                     // 31
    uint32_t id, serial;
    uint32_t firstCount, first[NET_SHOP_PRICES];
    uint32_t secondCount, second[NET_SHOP_PRICES];
};
struct MsgShopItem {                                                                      // 35
    uint32_t id, serial, price;
    uint8_t  fields[NET_SHOP_ITEM_FIELDS][16];
    wchar_t  text[16];
};
struct MsgShopPhone    { uint32_t id, serial, word, value; wchar_t text4[4], text20[20], text16[16]; };  // 36

float ShopFloat (uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t ShopLoad32 (const uint8_t bytes[4]) {
    return (uint32_t) bytes[0] | (uint32_t) bytes[1] << 8 | (uint32_t) bytes[2] << 16 | (uint32_t) bytes[3] << 24;
}

class CGcShopRequest : public CGcRequest {
public:
    CGcShopRequest (unsigned kind, unsigned eventCode, unsigned resultBytes, FSend send)
    : CGcRequest(kind, eventCode, resultBytes, std::move(send)) {}

    void Receive (unsigned messageId, const void * record) override {
        switch (messageId) {
            case 28:
                if (Kind() == GC_KIND_SHOP_BILLING || Kind() == GC_KIND_SHOP_TEXT)
                    ResultAs<GcShopWordResult>().word = ((const MsgShopWord *) record)->word;
                break;
            case 29: {
                const MsgShopEnd & msg = *(const MsgShopEnd *) record;
                ResultAs<GcShopCatalog>().words[0] = msg.word2;
                ResultAs<GcShopCatalog>().words[1] = msg.word1;
                break;
            }
            case 30: {
                const MsgShopTotals & msg = *(const MsgShopTotals *) record;
                GcShopTotals & totals = ResultAs<GcShopTotals>();
                memcpy(totals.words, msg.words, sizeof(totals.words));
                for (unsigned i = 0; i < 5; ++i)
                    totals.values[i] = ShopFloat(msg.values[i]);
                totals.values[2] = -totals.values[2];
                break;
            }
            case 31: {
                const MsgShopLists & msg = *(const MsgShopLists *) record;
                GcShopPrices & prices = ResultAs<GcShopPrices>();
                prices.count = msg.firstCount;
                memcpy(prices.firstList, msg.first, sizeof(prices.firstList));
                memcpy(prices.secondList, msg.second, sizeof(prices.secondList));
                break;
            }
            case 35:
                AddItem(*(const MsgShopItem *) record);
                break;
            case 36: {
                const MsgShopPhone & msg = *(const MsgShopPhone *) record;
                GcShopPhoneResult & result = ResultAs<GcShopPhoneResult>();
                result.word  = msg.word;
                result.value = ShopFloat(msg.value);
                StrCopy(result.text4, msg.text4, 4);
                StrCopy(result.text20, msg.text20, 20);
                StrCopy(result.text16, msg.text16, 16);
                break;
            }
            case 38:
                ResultAs<GcShopWordResult>().word = ((const MsgShopWord *) record)->word;
                break;
        }
    }

private:
    void AddItem (const MsgShopItem & msg) {
        GcShopCatalog & catalog = ResultAs<GcShopCatalog>();
        if (catalog.itemCount == NET_SHOP_ITEMS) {
            GcTransactionDone(m_serial, NET_ERROR_SHOP_ITEMS);
            return;
        }
        unsigned item = catalog.itemCount++;
        catalog.prices[item] = msg.price;
        for (unsigned f = 0; f < NET_SHOP_ITEM_FIELDS; ++f)
            for (unsigned k = 0; k < NET_SHOP_FIELD_WORDS; ++k)
                catalog.fields[f][k][item] = ShopLoad32(msg.fields[f] + 4 * k);
        if (!item)
            StrCopy(catalog.text, msg.text, 16);
    }
};

void ShopQueue (unsigned kind, unsigned eventCode, unsigned resultBytes, CGcRequest::FSend send) {
    GcApiQueue(new CGcShopRequest(kind, eventCode, resultBytes, std::move(send)));
}

// What a purchase keeps until it is sent: the caller's texts may not outlive
// the call, and the card's stay no longer than the request.
struct ShopPurchaseData {
    GcShopPurchase        purchase;
    std::wstring          cardNumber;
    std::wstring          cardCode;
    std::wstring          texts[12];
    std::vector<uint32_t> productIds;
    std::vector<uint32_t> secondWords;

    explicit ShopPurchaseData (const GcShopPurchase & source)
    : purchase(source), cardNumber(source.cardNumber ? source.cardNumber : L""),
      cardCode(source.cardCode ? source.cardCode : L""),
      productIds(source.productIds, source.productIds + source.count),
      secondWords(source.secondWords, source.secondWords + source.count) {
        for (unsigned i = 0; i < 12; ++i) {
            texts[i]          = source.texts[i] ? source.texts[i] : L"";
            purchase.texts[i] = texts[i].c_str();
        }
        purchase.cardNumber  = cardNumber.c_str();
        purchase.cardCode    = cardCode.c_str();
        purchase.productIds  = productIds.data();
        purchase.secondWords = secondWords.data();
    }
    ~ShopPurchaseData () { Forget(); }

    void Forget () {
        MemZeroSecure(cardNumber.data(), cardNumber.size() * sizeof(wchar_t));
        MemZeroSecure(cardCode.data(), cardCode.size() * sizeof(wchar_t));
    }
};

} // namespace

void GcApiShopRequestCatalog () {
    ShopQueue(GC_KIND_SHOP_CATALOG, NET_EVENT_SHOP_CATALOG, sizeof(GcShopCatalog),
              [] (uint32_t serial) { GcAuthSendShopCatalog(serial, false); });
}

void GcApiShopRequestCatalogAlt () {
    ShopQueue(GC_KIND_SHOP_CATALOG, NET_EVENT_SHOP_CATALOG, sizeof(GcShopCatalog),
              [] (uint32_t serial) { GcAuthSendShopCatalog(serial, true); });
}

void GcApiShopRequestPrices (unsigned count, const uint32_t productIds[], const uint32_t secondWords[]) {
    if (count > NET_SHOP_ITEMS)
        ErrorAssert("itemCount <= arrsize(trans->m_productIds)", __FILE__, __LINE__);
    auto ids   = std::make_shared<std::vector<uint32_t>>(productIds, productIds + count);
    auto words = std::make_shared<std::vector<uint32_t>>(secondWords, secondWords + count);
    ShopQueue(GC_KIND_SHOP_PRICES, NET_EVENT_SHOP_PRICES, sizeof(GcShopPrices), [=] (uint32_t serial) {
        GcAuthSendShopPrices(serial, (unsigned) ids->size(), ids->data(), words->data());
    });
}

void GcApiShopPurchase (const GcShopPurchase & purchase) {
    ASSERT(purchase.count <= NET_SHOP_ITEMS);
    auto data = std::make_shared<ShopPurchaseData>(purchase);
    ShopQueue(GC_KIND_SHOP_PURCHASE, NET_EVENT_SHOP_PURCHASE, sizeof(GcShopTotals), [data] (uint32_t serial) {
        GcAuthSendShopPurchase(serial, data->purchase);
        data->Forget();
    });
}

void GcApiShopPhoneRequest (uint32_t first, uint32_t second) {
    ShopQueue(GC_KIND_SHOP_PHONE_REQUEST, NET_EVENT_SHOP_PHONE_REQUEST, sizeof(GcShopPhoneResult),
              [=] (uint32_t serial) { GcAuthSendShopPhoneRequest(serial, first, second); });
}

void GcApiShopPhoneConfirm (const uint32_t words[3], const wchar_t number[]) {
    uint32_t sent[3] = { words[0], words[1], words[2] };
    CGcText<18> text(number);
    ShopQueue(GC_KIND_SHOP_PHONE_CONFIRM, NET_EVENT_SHOP_PHONE_CONFIRM, sizeof(GcShopTotals),
              [=] (uint32_t serial) { GcAuthSendShopPhoneConfirm(serial, sent, text.units); });
}

void GcApiShopClose () {
    ShopQueue(GC_KIND_SHOP_CLOSE, NET_EVENT_SHOP_CLOSED, sizeof(int32_t),
              [] (uint32_t serial) { GcAuthSendShopClose(serial); });
}

void GcApiShopOpen (uint32_t openArg) {
    ShopQueue(GC_KIND_SHOP_VALUE, NET_EVENT_SHOP_RESULT, sizeof(int32_t),
              [=] (uint32_t serial) { GcAuthSendShopValue(serial, openArg); });
}

void GcApiShopLogin (const wchar_t loginName[], const wchar_t password[]) {
    CGcText<64> first(loginName);
    CGcText<16> second(password);
    ShopQueue(GC_KIND_SHOP_TEXT, NET_EVENT_SHOP_RESULT, sizeof(GcShopWordResult),
              [=] (uint32_t serial) { GcAuthSendShopText(serial, first.units, second.units); });
}

void GcApiShopCreateAccount (const uint32_t words[5], const wchar_t * const texts[16]) {
    struct Billing {
        uint32_t     words[5];
        std::wstring texts[16];
    };
    auto billing = std::make_shared<Billing>();
    memcpy(billing->words, words, sizeof(billing->words));
    for (unsigned i = 0; i < 16; ++i)
        billing->texts[i] = texts[i] ? texts[i] : L"";
    ShopQueue(GC_KIND_SHOP_BILLING, NET_EVENT_SHOP_RESULT, sizeof(GcShopWordResult), [billing] (uint32_t serial) {
        const wchar_t * sent[16];
        for (unsigned i = 0; i < 16; ++i)
            sent[i] = billing->texts[i].c_str();
        GcAuthSendShopBilling(serial, billing->words, sent);
    });
}

void GcApiShopQueryStatus () {
    ShopQueue(GC_KIND_SHOP_STATUS, NET_EVENT_SHOP_STATUS, sizeof(GcShopWordResult),
              [] (uint32_t serial) { GcAuthSendShopStatus(serial); });
}
