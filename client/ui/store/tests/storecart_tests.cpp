#include "client/ui/store/storelocal.h"

#include "client/net/cli/gcshop.h"
#include "engine/text/text.h"
#include "testing/gamestatetest.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Words = std::vector<std::vector<uint32_t>>;

constexpr uint32_t REMOVED_ALL = 0xFFFFFFFF;  // StoreMsgCartRemoved's -1

// The cart against the account data of the game-state harness, with every
// store broadcast recorded.
class StoreCartTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        for (unsigned msg : { StoreMsgCartAdded, StoreMsgCartRemoved, StoreMsgBuyNow })
            Watch(msg, { GsField::VALUE });
        Watch(StoreMsgCartQuantity, { GsField::WORD, GsField::WORD });
        Watch(StoreMsgCartReplaced, { GsField::WORD, GsField::WORD });
        Watch(StoreMsgCartReplaceDone, {});
    }

    void Fill (std::initializer_list<unsigned> entries) {
        for (unsigned entry : entries)
            StoreCartAdd(&m_cart, entry);
        TakeBroadcasts();
    }
    std::vector<unsigned> Lines () const {
        std::vector<unsigned> lines;
        for (const StoreCartLine * line = StoreCartLinesBegin(m_cart); line != StoreCartLinesEnd(m_cart); ++line)
            lines.push_back(line->entry->id);
        return lines;
    }
    static void Own (uint16_t kind, uint16_t count = 1) { GameStateAccount().unlockCounts[kind] = count; }

    StoreCart m_cart;
};

// A catalogue reply: items of {product code, catalogue, phone A, phone B
// prices per currency}.
struct CatalogItem {
    uint32_t code;
    float    prices[3][STORE_CURRENCIES];
};

std::unique_ptr<GcShopCatalog> Catalog (uint32_t currency, uint32_t discount, const std::vector<CatalogItem> & items) {
    auto reply       = std::make_unique<GcShopCatalog>();
    *reply           = {};
    reply->words[0]  = currency;
    reply->words[1]  = discount;
    reply->itemCount = (uint32_t) items.size();
    for (unsigned i = 0; i < items.size(); ++i) {
        reply->prices[i] = items[i].code;
        for (unsigned table = 0; table < 3; ++table)
            for (unsigned c = 0; c < STORE_CURRENCIES; ++c)
                memcpy(&reply->fields[table][c][i], &items[i].prices[table][c], 4);
    }
    return reply;
}

std::vector<float> Row (void (*get)(unsigned, float *), unsigned entry) {
    std::vector<float> row(STORE_CURRENCIES);
    get(entry, row.data());
    return row;
}

TEST(StoreProduct, CodesByEntry) {
    const struct { unsigned entry, code; } cases[] = {
        { 0, 1 },   { 5, 1 },   { 6, 15 },  { 7, 2 },   { 12, 2 },  { 19, 3 },  { 20, 4 },  { 28, 12 },
        { 29, 14 }, { 31, 18 }, { 49, 24 }, { 55, 30 }, { 63, 40 }, { 64, 42 }, { 70, 48 }, { 71, 50 },
        { 72, 49 }, { 73, 51 }, { 79, 57 }, { 84, 58 }, { 87, 65 }, { 95, 73 }, { 96, 75 }, { 97, 74 },
        { 98, 76 }, { 99, 77 }, { 100, 31 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(StoreEntryGetProductCode(c.entry), c.code) << c.entry;
    for (unsigned entry = 0; entry < STORE_RECORDS; ++entry) {
        EXPECT_FALSE(StoreEntryIsOffered(entry));
        EXPECT_FALSE(StoreEntryHasDirectPurchase(entry));
    }
}

TEST_F(StoreCartTest, AddingTwiceGivesOneLineAndOneQuantityMessage) {
    StoreCartAdd(&m_cart, 58);
    StoreCartAdd(&m_cart, 58);
    EXPECT_EQ(Lines(), std::vector<unsigned>{ 58 });
    EXPECT_EQ(StoreCartGetQuantity(m_cart, 58), 2u);
    EXPECT_EQ(StoreCartGetQuantity(m_cart, 59), 0u);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartAdded, 58 }, { StoreMsgCartQuantity, 58, 2 } }));
}

TEST_F(StoreCartTest, RemovingTheMiddleLineMovesTheLastIntoItsPlace) {
    GameStateAccount().access = 0x1;  // the others need a chapter
    Fill({ 58, 59, 60 });
    StoreCartRemove(&m_cart, 59);
    EXPECT_EQ(Lines(), (std::vector<unsigned>{ 58, 60 }));
    EXPECT_EQ(StoreCartFind(m_cart, 60), 1);
    EXPECT_EQ(StoreCartFind(m_cart, 59), -1);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartRemoved, 59 } }));
}

TEST_F(StoreCartTest, TheGroupChoiceFollowsGroupOrder) {
    StoreCartAdd(&m_cart, 31);
    EXPECT_EQ(m_cart.m_groupChoice, 31u);
    StoreCartAdd(&m_cart, 7);
    EXPECT_EQ(m_cart.m_groupChoice, 7u);
    StoreCartRemove(&m_cart, 7);
    EXPECT_EQ(m_cart.m_groupChoice, 31u);
    StoreCartRemove(&m_cart, 31);
    EXPECT_EQ(m_cart.m_groupChoice, STORE_NO_ENTRY);
}

TEST_F(StoreCartTest, ClearingAnnouncesEveryLineAndMarksAnUnpaidCart) {
    Fill({ 7, 58 });
    StoreCartClear(&m_cart);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m_cart.m_groupChoice, STORE_NO_ENTRY);
    EXPECT_EQ(m_cart.m_discount, 2u);
    EXPECT_EQ(TakeBroadcastWords(),
              (Words{ { StoreMsgCartRemoved, 7 }, { StoreMsgCartRemoved, 58 }, { StoreMsgCartRemoved, REMOVED_ALL } }));

    // A paid cart keeps the catalogue's discount mode.
    GcShopTotals purchase = {};
    purchase.values[2]    = 0;
    StoreCartNotePurchase(&m_cart, purchase);
    EXPECT_EQ(m_cart.m_paid, 0u);
    purchase.values[2] = 9.99f;
    StoreCartNotePurchase(&m_cart, purchase);
    EXPECT_EQ(m_cart.m_paid, 1u);
    m_cart.m_discount = 1;
    StoreCartClear(&m_cart);
    EXPECT_EQ(m_cart.m_discount, 1u);
}

TEST_F(StoreCartTest, RemovingAChapterTakesItsAddOnAlong) {
    Fill({ 31, 50 });
    StoreCartRemove(&m_cart, 31);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartRemoved, 31 }, { StoreMsgCartRemoved, 50 } }));

    // With the add-on's chapter bit it stays.
    GameStateAccount().access = 0x8;
    Fill({ 31, 50 });
    StoreCartRemove(&m_cart, 31);
    EXPECT_EQ(Lines(), std::vector<unsigned>{ 50 });
}

TEST_F(StoreCartTest, SetQuantityIsClampedToTheBuyLimit) {
    GameStateAccount().access = 0x1;
    Fill({ 58 });
    StoreCartSetQuantity(&m_cart, 58, 1000);
    EXPECT_EQ(StoreCartGetQuantity(m_cart, 58), 250u);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartQuantity, 58, 250 } }));
    Own(91, 200);
    StoreCartSetQuantity(&m_cart, 58, 1000);
    EXPECT_EQ(StoreCartGetQuantity(m_cart, 58), 50u);
}

TEST_F(StoreCartTest, CurrentEntryAndFlags) {
    StoreCartSetCurrentEntry(&m_cart, 96);
    EXPECT_EQ(StoreCartGetCurrentEntry(m_cart), 96u);
    EXPECT_EQ(StoreCartGetCurrentProduct(m_cart), 75u);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgBuyNow, 96 } }));
    StoreCartSetStoreFlags(&m_cart, 0x1010);
    EXPECT_EQ(StoreCartTestFlags(m_cart, 0x1004), 0x1000u);
}

TEST_F(StoreCartTest, EditionsFollowTerritoryAndLanguage) {
    // An empty cart still tells the pages.
    StoreCartApplyEdition(&m_cart);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartReplaceDone } }));

    // Territory 2 with language 3: edition 5, the fifth of each run of six.
    GameStateAccount().homeTerritory = 2;
    TextSetLanguage(3);
    EXPECT_EQ(StoreGetEdition(), 5u);
    Fill({ 7, 58, 31 });
    StoreCartSetQuantity(&m_cart, 58, 3);
    TakeBroadcasts();
    ASSERT_EQ(m_cart.m_groupChoice, 7u);
    StoreCartApplyEdition(&m_cart);
    EXPECT_EQ(Lines(), (std::vector<unsigned>{ 11, 58, 35 }));
    EXPECT_EQ(StoreCartGetQuantity(m_cart, 58), 3u);
    EXPECT_EQ(m_cart.m_groupChoice, 11u);
    EXPECT_EQ(TakeBroadcastWords(), (Words{ { StoreMsgCartReplaced, 7, 11 },
                                            { StoreMsgCartReplaced, 58, 58 },
                                            { StoreMsgCartReplaced, 31, 35 },
                                            { StoreMsgCartReplaceDone } }));

    // The first line already of this edition: nothing at all.
    StoreCartApplyEdition(&m_cart);
    EXPECT_TRUE(TakeBroadcasts().empty());

    // Any other territory: edition 1.
    GameStateAccount().homeTerritory = 0;
    StoreCartApplyEdition(&m_cart);
    EXPECT_EQ(Lines(), (std::vector<unsigned>{ 7, 58, 31 }));
    TextSetLanguage(0);
}

TEST_F(StoreCartTest, CatalogueFillsThePriceTablesByProduct) {
    // Product 2 is entries 7-12; product 38 is entry 58.
    auto first = Catalog(1, 0, { { 2, { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } } },
                                 { 38, { { 0.5f, 0, 0, 0 }, { 1.5f, 0, 0, 0 }, { 2.5f, 0, 0, 0 } } } });
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *first));
    EXPECT_EQ(m_cart.m_currency, 1u);
    EXPECT_EQ(Row(StorePriceGet, 12), (std::vector<float>{ 1, 2, 3, 4 }));
    EXPECT_EQ(Row(StorePriceGetHalf, 7), (std::vector<float>{ 0.5f, 1, 1.5f, 2 }));
    EXPECT_EQ(Row(StorePriceGet, 13), (std::vector<float>{ 0, 0, 0, 0 }));
    StoreCartSetCurrentEntry(&m_cart, 9);
    std::vector<float> phone(STORE_CURRENCIES);
    StoreCartGetPhonePriceA(m_cart, phone.data());
    EXPECT_EQ(phone, (std::vector<float>{ 5, 6, 7, 8 }));
    StoreCartGetPhonePriceB(m_cart, phone.data());
    EXPECT_EQ(phone, (std::vector<float>{ 9, 10, 11, 12 }));

    // A second catalogue without product 2: no table keeps its rows.
    auto second = Catalog(0, 3, { { 38, { { 0.5f, 0, 0, 0 }, { 1.5f, 0, 0, 0 }, { 2.5f, 0, 0, 0 } } } });
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *second));
    EXPECT_EQ(m_cart.m_discount, 3u);
    EXPECT_EQ(Row(StorePriceGet, 9), (std::vector<float>{ 0, 0, 0, 0 }));
    StoreCartGetPhonePriceA(m_cart, phone.data());
    EXPECT_EQ(phone, (std::vector<float>{ 0, 0, 0, 0 }));
    StoreCartGetPhonePriceB(m_cart, phone.data());
    EXPECT_EQ(phone, (std::vector<float>{ 0, 0, 0, 0 }));
    StoreCartSetCurrentEntry(&m_cart, 58);
    StoreCartGetPhonePriceB(m_cart, phone.data());
    EXPECT_EQ(phone, (std::vector<float>{ 2.5f, 0, 0, 0 }));
}

TEST_F(StoreCartTest, ACatalogueTheCartCannotHoldIsDropped) {
    auto good = Catalog(2, 1, { { 38, { { 3, 3, 3, 3 } } } });
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *good));
    const struct { uint32_t currency, discount, count; } cases[] = {
        { 4, 0, 1 }, { 0, 4, 1 }, { 0, 0, STORE_CATALOG_ITEMS + 1 }, { 0, 0, NET_SHOP_ITEMS }, { 0xFFFFFFFF, 0, 1 },
    };
    for (const auto & c : cases) {
        auto bad       = Catalog(c.currency, c.discount, {});
        bad->itemCount = c.count;
        EXPECT_FALSE(StoreCartSetCatalog(&m_cart, *bad)) << c.currency << " " << c.discount << " " << c.count;
    }
    EXPECT_EQ(m_cart.m_currency, 2u);
    EXPECT_EQ(m_cart.m_discount, 1u);
    EXPECT_EQ(Row(StorePriceGet, 58), (std::vector<float>{ 3, 3, 3, 3 }));
    // The most a reply may hold is taken.
    auto full = Catalog(0, 0, std::vector<CatalogItem>(STORE_CATALOG_ITEMS, CatalogItem{ 38, { { 7, 7, 7, 7 } } }));
    EXPECT_TRUE(StoreCartSetCatalog(&m_cart, *full));
}

TEST_F(StoreCartTest, RegularPricesOfSalePrices) {
    const struct { unsigned currency; float sale, regular; } cases[] = {
        { 0, 4.95f, 9.95f }, { 1, 4.99f, 9.99f }, { 1, 7.49f, 9.99f }, { 2, 4.99f, 0 },    { 2, 6.74f, 8.99f },
        { 2, 4.49f, 8.99f }, { 3, 2.99f, 5.99f }, { 3, 4.49f, 5.99f }, { 0, 9.99f, 0 },    { 3, 4.95f, 0 },
    };
    for (const auto & c : cases) {
        m_cart.m_currency = c.currency;
        EXPECT_EQ(StoreCartGetRegularPrice(m_cart, c.sale), c.regular) << c.currency << " " << c.sale;
    }
    // The reply's words read back as the very floats compared.
    // Product 37 is entry 61.
    auto reply = Catalog(2, 0, { { 37, { { 0, 0, 6.74f, 0 } } } });
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *reply));
    StoreCartSetStoreFlags(&m_cart, 0x8);
    const StorePriceBox box = StoreCartGetPriceBox(m_cart, 61);
    EXPECT_EQ(box.currency, 2u);
    EXPECT_EQ(box.prices[2], 6.74f);
    EXPECT_EQ(box.regularPrice, 8.99f);
}

TEST_F(StoreCartTest, SalesByStoreFlag) {
    const struct { unsigned entry; uint32_t flag; } cases[] = {
        { 17, 0x10 }, { 63, 0x10 }, { 19, 0x2000 }, { 49, 0x800 }, { 53, 0x800 }, { 87, 0x800 },
        { 61, 0x8 },  { 61, 0x2000 }, { 70, 0x1000 }, { 79, 0x1000 }, { 98, 0x1000 },
    };
    for (const auto & c : cases) {
        StoreCartSetStoreFlags(&m_cart, c.flag);
        EXPECT_TRUE(StoreCartIsOnSale(m_cart, c.entry, true)) << c.entry;
        StoreCartSetStoreFlags(&m_cart, c.entry == 61 ? ~(0x8u | 0x2000u) : ~c.flag);
        EXPECT_FALSE(StoreCartIsOnSale(m_cart, c.entry, true)) << c.entry;
    }
    StoreCartSetStoreFlags(&m_cart, 0xFFFFFFFF);
    for (unsigned entry : { 0u, 18u, 54u, 58u, 99u })
        EXPECT_FALSE(StoreCartIsOnSale(m_cart, entry, true)) << entry;
}

TEST_F(StoreCartTest, TheGroupSellsAllButItsChoiceAtHalfPrice) {
    auto reply = Catalog(0, 0, { { 2, { { 10, 20, 30, 40 } } }, { 18, { { 8, 8, 8, 8 } } } });
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *reply));
    // Flag 0x10 puts every member on sale; without 0x4 none.
    StoreCartSetStoreFlags(&m_cart, 0x10);
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 7, true));
    StoreCartSetStoreFlags(&m_cart, 0);
    EXPECT_FALSE(StoreCartIsOnSale(m_cart, 7, false));

    StoreCartSetStoreFlags(&m_cart, 0x4);
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 7, false));
    // Nothing in the cart: no choice, nothing on sale.
    EXPECT_FALSE(StoreCartIsOnSale(m_cart, 7, true));
    Fill({ 31, 7 });
    // 7 is the choice; 31, the first other member in the cart, is on sale.
    EXPECT_FALSE(StoreCartIsOnSale(m_cart, 7, true));
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 31, true));
    EXPECT_FALSE(StoreCartIsOnSale(m_cart, 32, true));
    StorePriceBox box = StoreCartGetPriceBox(m_cart, 31);
    EXPECT_EQ(box.regularPrice, 8);
    EXPECT_EQ(box.prices[0], 4);
    box = StoreCartGetPriceBox(m_cart, 7);
    EXPECT_EQ(box.regularPrice, 0);
    EXPECT_EQ(box.prices[1], 20);
    // Only the choice: the next member added would be on sale.
    StoreCartRemove(&m_cart, 31);
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 8, true));

    // Discount mode 2: only the choice (or any member without one).
    m_cart.m_discount = 2;
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 7, true));
    EXPECT_FALSE(StoreCartIsOnSale(m_cart, 8, true));
    StoreCartRemove(&m_cart, 7);
    EXPECT_TRUE(StoreCartIsOnSale(m_cart, 8, true));
}

TEST_F(StoreCartTest, HalvedPricesOnlyForTheHalfPriceEntries) {
    std::vector<CatalogItem> items;
    for (unsigned code = 1; code <= 77; ++code)
        items.push_back({ code, { { 4.99f, 4.99f, 4.99f, 4.99f } } });
    auto reply = Catalog(1, 0, items);
    ASSERT_TRUE(StoreCartSetCatalog(&m_cart, *reply));
    StoreCartSetStoreFlags(&m_cart, 0xFFFFFFFF);
    const std::vector<unsigned> halved = { 7, 8, 9, 10, 11, 12, 14, 17, 31, 32, 33, 34, 35, 36, 63 };
    for (unsigned entry = 0; entry < STORE_RECORDS; ++entry) {
        if (!StoreCartIsOnSale(m_cart, entry, true))
            continue;
        const StorePriceBox box = StoreCartGetPriceBox(m_cart, entry);
        const bool half = std::find(halved.begin(), halved.end(), entry) != halved.end();
        EXPECT_EQ(box.prices[1], half ? 4.99f / 2 : 4.99f) << entry;
        EXPECT_EQ(box.regularPrice, half ? 4.99f : 9.99f) << entry;
    }
}

// The purchase rules.

TEST_F(StoreCartTest, RuleTablesAsWritten) {
    // Rows by entry: {first, last, grants, feature mask, kinds from first}.
    const struct { unsigned first, last; uint64_t grants, features; std::vector<uint32_t> kinds; } runs[] = {
        { 0, 6, 1, 0, { 0 } },         { 7, 13, 2, 0, { 0 } },       { 14, 15, 4, 0, { 0 } },
        { 16, 16, 0, 0x10000, { 0 } }, { 17, 17, 0, 0x20000, { 0 } }, { 18, 18, 1, 0x20000, { 0 } },
        { 19, 19, 0, 0, { 1 } },       { 27, 29, 0, 0, { 15, 17, 18 } }, { 31, 36, 1, 0x3F80, { 0 } },
        { 37, 42, 0, 0x3F80, { 0 } },  { 43, 48, 1, 0x3F80, { 0 } },
        { 49, 53, 0, 0, { 28, 29, 30, 31, 32 } }, { 54, 55, 0, 0, { 88, 33 } },
        { 56, 56, 0, 0x200000000ull, { 0 } }, { 57, 62, 0, 0, { 87, 91, 92, 89, 90, 93 } },
        { 63, 63, 7, 0, { 0 } },
        { 68, 79, 0, 0, { 98, 99, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 } },
        { 80, 83, 0, 0, { 112, 114, 115, 117 } },
        { 87, 99, 0, 0, { 118, 119, 120, 121, 122, 123, 124, 125, 126, 129, 130, 131, 132 } },
    };
    std::vector<StoreRule> expected;
    for (const auto & run : runs)
        for (unsigned entry = run.first; entry <= run.last; ++entry)
            expected.push_back({ run.grants, run.features, run.kinds.size() == 1 ? run.kinds[0] : run.kinds[entry - run.first], entry });
    const uint64_t grants64[] = { 1, 2, 4, 7 };
    for (unsigned entry = 64; entry <= 67; ++entry)
        expected.push_back({ grants64[entry - 64], 0x20000, 0, entry });
    std::sort(expected.begin(), expected.end(), [] (const StoreRule & a, const StoreRule & b) { return a.entry < b.entry; });
    ASSERT_EQ(expected.size(), STORE_RULES);
    const StoreRule * rules = StoreRulesGet();
    for (unsigned i = 0; i < STORE_RULES; ++i) {
        EXPECT_EQ(rules[i].entry, expected[i].entry) << i;
        EXPECT_EQ(rules[i].grants, expected[i].grants) << rules[i].entry;
        EXPECT_EQ(rules[i].featureMask, expected[i].featureMask) << rules[i].entry;
        EXPECT_EQ(rules[i].unlockKind, expected[i].unlockKind) << rules[i].entry;
    }

    // The bundles: parts (kind: entry), bundle, parts held at most, and
    // whether the whole set rules them out.
    const struct { std::vector<uint32_t> parts; uint32_t bundle[2]; unsigned held; bool set; } bundles[] = {
        { { 98, 68, 99, 69 }, { 101, 70 }, 1, true },
        { { 102, 71, 103, 72 }, { 104, 73 }, 0, false },
        { { 105, 74, 106, 75 }, { 107, 76 }, 0, false },
        { { 108, 77, 109, 78 }, { 110, 79 }, 1, true },
        { { 112, 80, 114, 81, 115, 82 }, { 117, 83 }, 1, false },
        { { 121, 90, 122, 91 }, { 123, 92 }, 0, false },
        { { 124, 93, 125, 94 }, { 126, 95 }, 0, false },
        { { 129, 96, 130, 97 }, { 131, 98 }, 1, true },
    };
    const StoreBundle * table = StoreBundlesGet();
    for (unsigned b = 0; b < STORE_BUNDLES; ++b) {
        ASSERT_EQ(table[b].partCount * 2, bundles[b].parts.size()) << b;
        for (unsigned p = 0; p < table[b].partCount; ++p) {
            EXPECT_EQ(table[b].partKinds[p], bundles[b].parts[2 * p]) << b;
            EXPECT_EQ(table[b].partEntries[p], bundles[b].parts[2 * p + 1]) << b;
        }
        EXPECT_EQ(table[b].bundleKind, bundles[b].bundle[0]) << b;
        EXPECT_EQ(table[b].bundleEntry, bundles[b].bundle[1]) << b;
        EXPECT_EQ(table[b].heldLimit, bundles[b].held) << b;
        EXPECT_EQ(table[b].excludedBySet, bundles[b].set) << b;
    }
}

TEST_F(StoreCartTest, EntriesWithoutARuleAreNeverSold) {
    GameStateAccount().access = 0x3F;
    for (unsigned entry : { 20u, 21u, 22u, 23u, 24u, 25u, 26u, 30u, 84u, 85u, 86u }) {
        EXPECT_EQ(StoreCartGetBuyLimit(m_cart, entry, true), 0u) << entry;
        EXPECT_EQ(StoreCartCheckAdd(m_cart, entry), STORE_ADD_UNAVAILABLE) << entry;
    }
}

TEST_F(StoreCartTest, PacksOfThreeAndSingleUnits) {
    GameStateAccount().access = 0x1;
    // Units owned, packs owned, each in the cart, and the limits of 87, 88
    // and the full set 89.
    const struct { uint16_t units, packs; unsigned inCart87, inCart88, limit87, limit88, limit89; } cases[] = {
        { 0, 0, 0, 0, 8, 2, 1 }, { 0, 1, 0, 0, 5, 1, 0 }, { 0, 2, 0, 0, 2, 0, 0 }, { 2, 0, 0, 0, 6, 2, 0 },
        { 3, 0, 0, 0, 5, 1, 0 }, { 0, 0, 1, 1, 4, 1, 0 }, { 9, 0, 0, 0, 0, 0, 0 }, { 2, 2, 0, 0, 0, 0, 0 },
    };
    for (const auto & c : cases) {
        Own(118, c.units);
        Own(119, c.packs);
        StoreCart cart;
        for (unsigned i = 0; i < c.inCart87; ++i)
            StoreCartAdd(&cart, 87);
        for (unsigned i = 0; i < c.inCart88; ++i)
            StoreCartAdd(&cart, 88);
        EXPECT_EQ(StoreCartGetBuyLimit(cart, 87, false), c.limit87) << c.units << " " << c.packs;
        EXPECT_EQ(StoreCartGetBuyLimit(cart, 88, false), c.limit88) << c.units << " " << c.packs;
        EXPECT_EQ(StoreCartGetBuyLimit(cart, 89, false), c.limit89) << c.units << " " << c.packs;
    }
    // The full set in the cart rules out the others.
    Own(118, 0);
    Own(119, 0);
    Fill({ 89 });
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 87, true), 0u);
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 89, true), 0u);
    // Without a chapter, owned or in the cart, none of them.
    GameStateAccount().access = 0;
    StoreCart empty;
    for (unsigned entry : { 87u, 88u, 89u })
        EXPECT_EQ(StoreCartCheckAdd(empty, entry), entry == 87 ? STORE_ADD_NEEDS_CHAPTER : STORE_ADD_UNAVAILABLE) << entry;
}

TEST_F(StoreCartTest, BundlesExcludeTheirParts) {
    GameStateAccount().access = 0x1;
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 73), STORE_ADD_OK);
    Own(102);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 73), STORE_ADD_UNAVAILABLE);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 71), STORE_ADD_UNAVAILABLE);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 72), STORE_ADD_OK);
    Own(102, 0);
    Fill({ 71 });
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 73), STORE_ADD_UNAVAILABLE);
    StoreCartClear(&m_cart);

    // Bundle 70 allows one of its parts held, not both.
    Own(98);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 70), STORE_ADD_OK);
    Fill({ 69 });
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 70), STORE_ADD_UNAVAILABLE);
    StoreCartClear(&m_cart);
    // A part is refused beside its bundle, and beside the whole set.
    Own(98, 0);
    Fill({ 70 });
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 68), STORE_ADD_UNAVAILABLE);
    StoreCartClear(&m_cart);
    Fill({ 99 });
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 68), STORE_ADD_UNAVAILABLE);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 70), STORE_ADD_UNAVAILABLE);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 71), STORE_ADD_OK);
    StoreCartClear(&m_cart);
    // The three-part bundle allows one part held.
    Own(112);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 83), STORE_ADD_OK);
    Own(114);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 83), STORE_ADD_UNAVAILABLE);
}

TEST_F(StoreCartTest, TheWholeSetCountsWhatIsOwned) {
    GameStateAccount().access = 0x1;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 99, true), 1u);
    Own(131);
    Own(110);
    Own(99);
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 99, true), 1u);  // 5
    Own(98);
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 99, true), 0u);  // 6
    Own(98, 0);
    Fill({ 96 });
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 99, true), 0u);
}

TEST_F(StoreCartTest, AddResultsByWhatTheAccountLacks) {
    // {access, feature high word, cart, entry, result}.
    const struct { uint32_t access, high; std::vector<unsigned> cart; unsigned entry; StoreAddResult result; } cases[] = {
        { 0, 0, {}, 58, STORE_ADD_NEEDS_CHAPTER },
        { 0, 0, { 7 }, 58, STORE_ADD_OK },
        { 0x1, 0, {}, 58, STORE_ADD_OK },
        { 0, 0, {}, 17, STORE_ADD_NEEDS_CHAPTER },
        { 0, 0, {}, 56, STORE_ADD_NEEDS_CHAPTER },
        { 0, 0, {}, 57, STORE_ADD_NEEDS_CHAPTER },
        { 0, 0, {}, 37, STORE_ADD_NEEDS_FIRST },
        { 0x1, 0, {}, 37, STORE_ADD_OK },
        { 0x2, 0, {}, 37, STORE_ADD_NEEDS_FIRST },
        { 0, 0, {}, 50, STORE_ADD_NEEDS_CHAPTER_OR_PACK },
        { 0, 0, { 31 }, 50, STORE_ADD_OK },
        { 0, 0, { 54 }, 50, STORE_ADD_OK },
        { 0, 0, { 7 }, 50, STORE_ADD_NEEDS_CHAPTER_OR_PACK },
        { 0x8, 0, {}, 50, STORE_ADD_OK },
        { 0, 0, {}, 53, STORE_ADD_NEEDS_CHAPTER_OR_PACK },
        { 0, 1, {}, 53, STORE_ADD_OK },
        { 0, 0, {}, 49, STORE_ADD_NEEDS_CHAPTER_OR_PACK },
        { 0x1, 0, {}, 49, STORE_ADD_OK },
        // A chapter owned is not sold again; another joins it.
        { 0x1, 0, {}, 0, STORE_ADD_UNAVAILABLE },
        { 0x1, 0, {}, 7, STORE_ADD_OK },
        { 0x1, 0, { 7 }, 8, STORE_ADD_UNAVAILABLE },
        // Entries 63 and 67 want at most one chapter.
        { 0x1, 0, {}, 63, STORE_ADD_OK },
        { 0x3, 0, {}, 63, STORE_ADD_UNAVAILABLE },
    };
    for (const auto & c : cases) {
        GameStateAccount().access   = c.access;
        GameStateAccount().features = (uint64_t) c.high << 32;
        StoreCart cart;
        for (unsigned entry : c.cart)
            StoreCartAdd(&cart, entry);
        EXPECT_EQ(StoreCartCheckAdd(cart, c.entry), c.result) << c.entry << " access " << c.access;
    }
}

TEST_F(StoreCartTest, AFullCartTakesNoMore) {
    GameStateAccount().access = 0x1;
    Fill({ 58 });
    StoreCartSetQuantity(&m_cart, 58, 127);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 59), STORE_ADD_OK);
    StoreCartAdd(&m_cart, 59);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 60), STORE_ADD_CART_FULL);
    EXPECT_EQ(StoreCartCheckAdd(m_cart, 20), STORE_ADD_CART_FULL);
}

TEST_F(StoreCartTest, FeatureBitsKeepEntriesFromAccountsThatHaveThem) {
    GameStateAccount().access = 0x1;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 16, true), 1u);
    GameStateAccount().features = 0x10000;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 16, true), 0u);
    GameStateAccount().features = 0x80;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 37, true), 0u);
    GameStateAccount().features = 0;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 37, true), 1u);
}

TEST_F(StoreCartTest, CharacterSlotsCountThoseTheChaptersGive) {
    // Entry 19 (maximum 26): two slots of each chapter beyond the first are
    // not bought.
    GameStateAccount().access = 0x3;
    Own(1, 4);
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 19, false), 24u);
    GameStateAccount().access = 0x1;
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 19, false), 22u);
    Own(1, 26);
    EXPECT_EQ(StoreCartGetBuyLimit(m_cart, 19, false), 0u);
}

TEST_F(StoreCartTest, ChapterListsByMask) {
    Fill({ 63 });
    for (uint32_t mask : { 0x2u, 0x4u, 0x8u, 0xFFFFFFFFu })
        EXPECT_TRUE(StoreCartHasChapter(m_cart, mask)) << mask;
    EXPECT_FALSE(StoreCartHasChapter(m_cart, 0x10));
    EXPECT_FALSE(StoreCartHasChapter(m_cart, 0x1));
    StoreCartClear(&m_cart);
    Fill({ 17 });
    EXPECT_TRUE(StoreCartHasChapter(m_cart, 0x10));
    EXPECT_FALSE(StoreCartHasChapter(m_cart, 0xE));
}

TEST_F(StoreCartTest, ContractViolationsAssert) {
    EXPECT_ASSERT(StoreCartRemove(&m_cart, 5), "index != -1");
    EXPECT_ASSERT(StoreCartFind(m_cart, STORE_RECORDS), "entry < STORE_RECORDS");
    EXPECT_ASSERT(StoreCartGetBuyLimit(m_cart, STORE_RECORDS, true), "entry < STORE_RECORDS");
}

} // namespace
