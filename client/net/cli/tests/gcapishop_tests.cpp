#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

uintptr_t FloatBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

template <class T>
std::unique_ptr<T> ShopResultOf (const PostedResult & posted) {
    auto result = std::make_unique<T>();
    memset(result.get(), 0, sizeof(T));
    EXPECT_EQ(posted.data.size(), sizeof(T));
    memcpy(result.get(), posted.data.data(), std::min(posted.data.size(), sizeof(T)));
    return result;
}

// Totals (message 30) with the floats 1.5, 2.5, 3.5, 4.5, 5.5.
bool SendTotals (CMsgTestPeer & peer, uintptr_t serial) {
    return peer.Send({ 30, serial, 11, 12, 13, FloatBits(1.5f), FloatBits(2.5f), FloatBits(3.5f), FloatBits(4.5f),
                       FloatBits(5.5f) });
}

void ExpectTotals (const GcShopTotals & totals) {
    EXPECT_EQ(totals.error, 0);
    EXPECT_EQ(totals.words[0], 11u);
    EXPECT_EQ(totals.words[2], 13u);
    const float values[5] = { 1.5f, 2.5f, -3.5f, 4.5f, 5.5f };
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(totals.values[i], values[i]) << i;
}

bool HoldsWide (const std::vector<uint8_t> & record, const wchar_t text[]) {
    std::vector<uint8_t> wide;
    for (const wchar_t * p = text; *p; ++p)
        wide.insert(wide.end(), { (uint8_t) *p, (uint8_t) (*p >> 8) });
    return std::search(record.begin(), record.end(), wide.begin(), wide.end()) != record.end();
}

using NetCliShop = NetCliAuth;

} // namespace

TEST_F(NetCliShop, CatalogueItemsAreStoredWordByWord) {
    uint8_t fields[3][16];
    for (unsigned f = 0; f < 3; ++f)
        for (unsigned b = 0; b < 16; ++b)
            fields[f][b] = (uint8_t) (16 * f + b);
    auto items = [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        uintptr_t serial = msg.Word(1);
        return peer.Send({ 35, serial, 900, (uintptr_t) fields[0], (uintptr_t) fields[1], (uintptr_t) fields[2],
                           (uintptr_t) L"Spring" })
            && peer.Send({ 35, serial, 901, (uintptr_t) fields[2], (uintptr_t) fields[1], (uintptr_t) fields[0],
                           (uintptr_t) L"Other" })
            && peer.Send({ 29, serial, 41, 42 });
    };
    m_auth->Peer().OnMessage(39, items);
    m_auth->Peer().OnMessage(48, items);

    GcApiShopRequestCatalog();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_CATALOG));
    auto catalog = ShopResultOf<GcShopCatalog>(Results(NET_EVENT_SHOP_CATALOG)[0]);
    EXPECT_EQ(catalog->error, 0);
    EXPECT_EQ(catalog->words[0], 42u);  // the second word first
    EXPECT_EQ(catalog->words[1], 41u);
    EXPECT_EQ(catalog->itemCount, 2u);
    EXPECT_EQ(catalog->prices[0], 900u);
    EXPECT_EQ(catalog->prices[1], 901u);
    EXPECT_EQ(catalog->fields[0][0][0], 0x03020100u);
    EXPECT_EQ(catalog->fields[1][3][0], 0x1F1E1D1Cu);
    EXPECT_EQ(catalog->fields[0][1][1], 0x27262524u);  // item 1's first field is the third one sent
    EXPECT_EQ(catalog->fields[2][2][1], 0x0B0A0908u);
    EXPECT_EQ(std::wstring(catalog->text), L"Spring");
    EXPECT_EQ(std::count(std::begin(catalog->reserved), std::end(catalog->reserved), 0), 4064);

    GcApiShopRequestCatalogAlt();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_CATALOG, 2));
    EXPECT_EQ(m_auth->Requests(39).size(), 1u);
    EXPECT_EQ(m_auth->Requests(48).size(), 1u);
    EXPECT_EQ(Results(NET_EVENT_SHOP_CATALOG)[1].Word(3), 2u);
}

TEST_F(NetCliShop, CatalogueOfMoreItemsThanTheRecordHoldsEndsWithError10) {
    const uint8_t field[16] = {};
    m_auth->Peer().OnMessage(39, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        for (unsigned i = 0; i <= NET_SHOP_ITEMS; ++i)
            if (!peer.Send({ 35, msg.Word(1), i, (uintptr_t) field, (uintptr_t) field, (uintptr_t) field,
                             (uintptr_t) L"" }, false))
                return false;
        return peer.Send({ 29, msg.Word(1), 1, 2 });
    });
    GcApiShopRequestCatalog();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_CATALOG));
    Settle();
    ASSERT_EQ(Results(NET_EVENT_SHOP_CATALOG).size(), 1u);
    auto catalog = ShopResultOf<GcShopCatalog>(Results(NET_EVENT_SHOP_CATALOG)[0]);
    EXPECT_EQ(catalog->error, NET_ERROR_SHOP_ITEMS);
    EXPECT_EQ(catalog->itemCount, NET_SHOP_ITEMS);
    EXPECT_EQ(catalog->prices[127], 127u);
    EXPECT_EQ(catalog->words[0], 0u);  // the late end found no request
    EXPECT_EQ(GcApiGetAuthStatus(), 0);
}

TEST_F(NetCliShop, PricesKeepBothListsAndTheTotals) {
    const uint32_t first[2]  = { 101, 102 };
    const uint32_t second[2] = { 201, 202 };
    m_auth->Peer().OnMessage(43, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 31, msg.Word(1), 2, (uintptr_t) first, 2, (uintptr_t) second })
            && SendTotals(peer, msg.Word(1))
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    const uint32_t ids[3]   = { 7, 8, 9 };
    const uint32_t words[3] = { 70, 80, 90 };
    GcApiShopRequestPrices(3, ids, words);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_PRICES));
    CMsgTestPeer::Message sent = m_auth->Requests(43)[0];
    EXPECT_EQ(sent.Word(2), 3u);
    EXPECT_EQ(sent.Word(3), 7u);
    EXPECT_EQ(sent.Word(5), 9u);
    EXPECT_EQ(sent.Word(2 + 1 + 128), 3u);
    EXPECT_EQ(sent.Word(2 + 1 + 128 + 1 + 2), 90u);

    auto prices = ShopResultOf<GcShopPrices>(Results(NET_EVENT_SHOP_PRICES)[0]);
    ExpectTotals(prices->totals);
    EXPECT_EQ(prices->count, 2u);
    EXPECT_EQ(prices->firstList[1], 102u);
    EXPECT_EQ(prices->secondList[0], 201u);
    EXPECT_EQ(prices->secondList[2], 0u);
}

TEST_F(NetCliShop, EachRequestGoesOutAsItsMessageAndEndsInItsEvent) {
    struct Case {
        const char *          name;
        std::function<void ()> request;
        unsigned              message;
        unsigned              reply;       // sent before the generic reply; 0 none
        unsigned              event;
        size_t                bytes;
        uint32_t              word;        // the second word of the result
    };
    const uint32_t three[3] = { 3, 4, 5 };
    const uint32_t five[5]  = { 1, 2, 3, 4, 5 };
    const wchar_t * billing[16] = { L"holder", nullptr, L"street" };
    const Case cases[] = {
        { "value", [] { GcApiShopOpen(77); }, 29, 0, NET_EVENT_SHOP_RESULT, 4, 0 },
        { "text", [] { GcApiShopLogin(L"sixty-four", L"sixteen"); }, 36, 28, NET_EVENT_SHOP_RESULT, 8, 88 },
        { "billing", [&] { GcApiShopCreateAccount(five, billing); }, 31, 28, NET_EVENT_SHOP_RESULT, 8, 88 },
        { "status", [] { GcApiShopQueryStatus(); }, 53, 38, NET_EVENT_SHOP_STATUS, 8, 88 },
        { "close", [] { GcApiShopClose(); }, 45, 0, NET_EVENT_SHOP_CLOSED, 4, 0 },
        { "phone confirm", [&] { GcApiShopPhoneConfirm(three, L"5550100"); }, 51, 30,
          NET_EVENT_SHOP_PHONE_CONFIRM, 36, 11 },
        { "phone request", [] { GcApiShopPhoneRequest(61, 62); }, 52, 36, NET_EVENT_SHOP_PHONE_REQUEST, 92, 88 },
    };
    for (const Case & c : cases) {
        m_auth->Peer().OnMessage(c.message, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
            uintptr_t serial = msg.Word(1);
            bool sent = true;
            switch (c.reply) {
                case 28:
                case 38: sent = peer.Send({ c.reply, serial, 88 }); break;
                case 30: sent = SendTotals(peer, serial); break;
                case 36: sent = peer.Send({ 36, serial, 88, FloatBits(9.25f), (uintptr_t) L"EUR",
                                            (uintptr_t) L"Payee", (uintptr_t) L"Ref" }); break;
            }
            return sent && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, 0 });
        });
        size_t before = Results(c.event).size();
        c.request();
        ASSERT_TRUE(WaitForResult(c.event, before + 1)) << c.name;
        PostedResult result = Results(c.event).back();
        EXPECT_EQ(result.data.size(), c.bytes) << c.name;
        EXPECT_EQ(result.Word(0), 0u) << c.name;
        EXPECT_EQ(result.Word(1), c.word) << c.name;
        EXPECT_EQ(m_auth->Requests(c.message).size(), 1u) << c.name;
    }

    EXPECT_EQ(m_auth->Requests(29)[0].Word(2), 77u);
    EXPECT_EQ(RecordText(m_auth->Requests(36)[0].record, 8), L"sixty-four");
    EXPECT_EQ(RecordText(m_auth->Requests(36)[0].record, 136), L"sixteen");
    CMsgTestPeer::Message billed = m_auth->Requests(31)[0];
    EXPECT_EQ(billed.Word(6), 5u);
    EXPECT_EQ(RecordText(billed.record, 28), L"holder");
    EXPECT_EQ(RecordText(billed.record, 28 + 128 + 32), L"street");
    CMsgTestPeer::Message confirm = m_auth->Requests(51)[0];
    EXPECT_EQ(confirm.Word(4), 5u);
    EXPECT_EQ(RecordText(confirm.record, 20), L"5550100");
    EXPECT_EQ(m_auth->Requests(52)[0].Word(3), 62u);

    ExpectTotals(*ShopResultOf<GcShopTotals>(Results(NET_EVENT_SHOP_PHONE_CONFIRM)[0]));
    auto phone = ShopResultOf<GcShopPhoneResult>(Results(NET_EVENT_SHOP_PHONE_REQUEST)[0]);
    EXPECT_EQ(phone->value, 9.25f);
    EXPECT_EQ(std::wstring(phone->text4), L"EUR");
    EXPECT_EQ(std::wstring(phone->text20), L"Payee");
    EXPECT_EQ(std::wstring(phone->text16), L"Ref");
}

TEST_F(NetCliShop, PurchaseSendsTheCardOnlyEnciphered) {
    m_auth->Peer().OnMessage(54, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 28, msg.Word(1), 5 }) && SendTotals(peer, msg.Word(1))
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    const uint32_t ids[2]   = { 31, 32 };
    const uint32_t words[2] = { 41, 42 };
    GcShopPurchase purchase = {};
    for (unsigned i = 0; i < 5; ++i)
        purchase.words[i] = 60 + i;
    std::wstring number = L"4000123412341234";
    std::wstring code   = L"987";
    std::wstring date   = L"1/2031";
    purchase.cardNumber  = number.c_str();
    purchase.cardCode    = code.c_str();
    purchase.texts[0]    = L"Buyer";
    purchase.texts[6]    = date.c_str();
    purchase.count       = 2;
    purchase.productIds  = ids;
    purchase.secondWords = words;
    GcApiShopPurchase(purchase);
    // The caller's texts need not outlive the call.
    number.assign(number.size(), L'x');
    date.assign(date.size(), L'x');
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_PURCHASE));

    CMsgTestPeer::Message sent = m_auth->Requests(54)[0];
    EXPECT_EQ(sent.Word(2), 60u);
    EXPECT_EQ(sent.Word(6), 64u);
    EXPECT_FALSE(HoldsWide(sent.record, L"4000123412341234"));
    EXPECT_FALSE(HoldsWide(sent.record, L"987"));
    EXPECT_TRUE(HoldsWide(sent.record, L"01/2031"));
    EXPECT_EQ(RecordText(sent.record, 28 + 256), L"34");  // the number's last two characters
    EXPECT_EQ(RecordText(sent.record, 28 + 256 + 64), L"Buyer");
    ExpectTotals(*ShopResultOf<GcShopTotals>(Results(NET_EVENT_SHOP_PURCHASE)[0]));
}

// Each text of an account creation or a store login fills at most its field,
// terminated, whatever the page gave.
TEST_F(NetCliShop, AccountTextsArriveCutToTheirFields) {
    for (unsigned id : { 31u, 36u })
        m_auth->Peer().OnMessage(id, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
            return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
        });
    // Login name, password, question, answer, two names, two address lines,
    // city, state, region, country, spare, postal code, phone, e-mail.
    const unsigned fields[16] = { 64, 16, 256, 32, 28, 28, 32, 32, 28, 4, 32, 4, 28, 12, 20, 64 };
    std::wstring   longTexts[16];
    const wchar_t * texts[16];
    for (unsigned i = 0; i < 16; ++i) {
        longTexts[i] = std::wstring(fields[i] + 5, (wchar_t) (L'a' + i));
        texts[i] = longTexts[i].c_str();
    }
    const uint32_t words[5] = { 2013, 6, 15, 1, 0 };
    GcApiShopCreateAccount(words, texts);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_RESULT));
    const CMsgTestPeer::Message sent = m_auth->Requests(31)[0];
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(sent.Word(2 + i), words[i]) << i;
    size_t offset = 28;
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(RecordText(sent.record, offset), longTexts[i].substr(0, fields[i] - 1)) << "text " << i;
        offset += 2 * fields[i];
    }

    GcApiShopLogin(longTexts[0].c_str(), longTexts[1].c_str());
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_RESULT, 2));
    const CMsgTestPeer::Message login = m_auth->Requests(36)[0];
    EXPECT_EQ(RecordText(login.record, 8), longTexts[0].substr(0, 63));
    EXPECT_EQ(RecordText(login.record, 8 + 128), longTexts[1].substr(0, 15));
}
