#include "client/const/tests/ruletest.h"
#include "client/const/constaccount.h"
#include "client/const/constcomposite.h"

#include <array>
#include <vector>

namespace {

using ConstAccountTest      = RuleTest;
using ConstAccountDeathTest = RuleTest;

std::vector<unsigned> StoreRun (unsigned category) {
    ConstStoreRun run = ConstStoreGetCategory(category);
    std::vector<unsigned> ids;
    for (unsigned at = run.first; at <= run.last; ++at) {
        const ConstStoreRecord & record = ConstStoreGetSorted(at);
        EXPECT_EQ(record.category, category);
        ids.push_back(record.id);
    }
    return ids;
}

TEST_F(ConstAccountTest, StoreCategoriesInSortedOrder) {
    const std::vector<unsigned> category0 = { 33, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                              12, 13, 14, 15, 16, 17, 18, 43, 65, 64, 66, 36,
                                              0,  48, 47, 46, 45, 44, 67, 31, 32, 63, 34, 35 };
    std::vector<unsigned> category1 = { 29, 30, 38, 39, 40, 41, 21, 28, 27, 26, 25, 24, 37, 49, 23, 51,
                                        52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 22, 42, 20, 19, 50 };
    for (unsigned id = 68; id <= 99; ++id)
        category1.push_back(id);
    EXPECT_EQ(StoreRun(0), category0);
    EXPECT_EQ(StoreRun(1), category1);
    EXPECT_EQ(ConstStoreGet(42).id, 42u);
}

TEST_F(ConstAccountTest, StoreEditionByTerritoryAndLanguage) {
    const unsigned territory2[] = { 2, 2, 3, 5, 4, 6, 2, 2 };
    for (unsigned language = 0; language < 8; ++language) {
        EXPECT_EQ(ConstStoreGetEdition(2, language), territory2[language]) << language;
        EXPECT_EQ(ConstStoreGetEdition(0, language), 1u);
        EXPECT_EQ(ConstStoreGetEdition(3, language), 1u);
    }
}

TEST_F(ConstAccountTest, FeatureAndPromotionTexts) {
    for (unsigned feature = 0; feature < ACCOUNT_FEATURES; ++feature) {
        unsigned expected = 100298;
        switch (feature) {
            case 1:  expected = 2073; break;
            case 2: case 44: expected = 2074; break;
            case 3: case 45: expected = 2075; break;
            case 4:  expected = 2077; break;
            case 5:  expected = 2076; break;
            case 36: expected = 78987; break;
        }
        EXPECT_EQ(ConstAccountGetFeatureTextId(feature), expected) << feature;
    }
    EXPECT_EQ(ConstAccountGetPromotionType(7), 326477u);
    EXPECT_EQ(ConstAccountGetPromotionTextA(2, 79), 82764u);
    EXPECT_EQ(ConstAccountGetPromotionTextA(2, 80), 51763u);
    EXPECT_EQ(ConstAccountGetPromotionTextB(0, 79), 82766u);
    EXPECT_EQ(ConstAccountGetPromotionTextB(0, 81), 88083u);
    EXPECT_EQ(ConstAccountGetPromotionTextB(0, 82), 88082u);
    EXPECT_EQ(ConstAccountGetPromotionTextB(0, 83), 73491u);
    EXPECT_EQ(ConstAccountGetPromotionTitle(78), 82404u);
    EXPECT_EQ(ConstAccountGetPromotionTitle(97), 82405u);
    EXPECT_EQ(ConstAccountGetPromotionTitle(98), 81955u);
    EXPECT_EQ(ConstAccountGetPromotionOfferText(78), 82799u);
    EXPECT_EQ(ConstAccountGetPromotionExpiryText(79), 81954u);
    EXPECT_EQ(ConstAccountGetPromotionAddedText(80), 344388u);
    EXPECT_EQ(ConstAccountGetPromotionAddedText(83), 0u);
}

TEST_F(ConstAccountTest, GuildTables) {
    const unsigned services[] = { 1000,  10000,  100000, 50000, 100000, 100000, 25000, 50000,
                                  100000, 10000, 25000,  10000, 10000,  10000,  10000 };
    for (unsigned service = 0; service < GUILD_SERVICES; ++service) {
        unsigned value = 0, second = 1;
        ConstGuildGetService(service, &value, &second);
        EXPECT_EQ(value, services[service]);
        EXPECT_EQ(second, 0u);
    }
    EXPECT_EQ(ConstGuildGetEmblemCount(), 174u);
    EXPECT_EQ(ConstGuildGetValidEmblemCount(), 172u);
    EXPECT_EQ(ConstGuildGetEmblemFileId(174), ConstGuildGetEmblemFileId(0));
    EXPECT_NE(ConstGuildGetEmblemFileId(173), ConstGuildGetEmblemFileId(0));
    EXPECT_EQ(ConstGuildGetTabardPatternCount(), 9u);
    EXPECT_EQ(&ConstGuildGetTabardPatternFiles(9), &ConstGuildGetTabardPatternFiles(0));
    EXPECT_EQ(ConstGuildGetTabardDesignCount(), 32u);
    EXPECT_EQ(ConstGuildGetTabardDesignFile(32), ConstGuildGetTabardDesignFile(0));
}

TEST_F(ConstAccountTest, ObserverAndTournamentTexts) {
    struct KindCase {
        unsigned kind, text;
    };
    const KindCase kinds[] = { { 1, 2684 },   { 13, 2696 },   { 14, 34457 },  { 15, 59961 }, { 19, 59957 },
                               { 20, 59966 }, { 24, 59962 },  { 100, 2697 },  { 101, 2698 }, { 102, 31743 },
                               { 0, 100298 }, { 25, 100298 }, { 103, 100298 } };
    for (const KindCase & test : kinds)
        EXPECT_EQ(ConstObserveGetMatchKindTextId(test.kind), test.text) << test.kind;
    EXPECT_EQ(ConstObserveGetCategoryNameTextId(6), 2669u);
    EXPECT_EQ(ConstObserveGetCategoryNameTextId(9), 69104u);
    EXPECT_EQ(ConstTournamentGetTicketNameTextId(1), 75506u);
    EXPECT_EQ(ConstTournamentGetTicketNameTextId(31), 81921u);
    EXPECT_EQ(Show(ConstObserveFormatMatchResult({ 0, 3, 5 })), "73504(1:3 2:5)");
    EXPECT_EQ(Show(ConstObserveFormatMatchResult({ 4, 1, 0 })), "73497(1:1 2:0)");
    EXPECT_EQ(Show(ConstObserveFormatMatchResult({ 5, 2, 2 })), "73496(1:2 2:2)");
    EXPECT_EQ(ConstCharCreateGetItemColor(0), 9u);
    EXPECT_EQ(ConstCharCreateGetItemColor(7), 8u);
    EXPECT_EQ(ConstCharCreateGetItemColor(8), 0u);
}

TEST_F(ConstAccountTest, CompositeTables) {
    const unsigned components[] = { 8, 8, 8, 3, 6, 4, 5, 7, 7, 7, 0, 0, 2, 2, 6, 3, 4, 2, 5, 1 };
    for (unsigned type = 0; type < COMPOSITE_TYPES; ++type)
        EXPECT_EQ(ConstCompositeGetComponent(type), components[type]) << type;
    const ConstCompositeDims dims[]  = { { 512, 256 }, { 512, 512 }, { 256, 128 }, { 0, 0 }, { 0, 0 }, { 0, 0 } };
    const unsigned           formats[] = { 15, 19, 19, 23, 23, 23 };
    for (unsigned blit = 0; blit < COMPOSITE_BLIT_IDS; ++blit) {
        EXPECT_EQ(ConstCompositeGetBlitDims(blit).width, dims[blit].width) << blit;
        EXPECT_EQ(ConstCompositeGetBlitDims(blit).height, dims[blit].height) << blit;
        EXPECT_EQ(ConstCompositeGetBlitFormat(blit), formats[blit]) << blit;
    }
    // The small blit's entries point at the copy of its size made at start-up.
    unsigned count = 0;
    const ConstCompositeBlit * small = ConstCompositeGetBlitList(4, 1, 2, 3, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(small->dims->width, 256u);
    EXPECT_EQ(small->dims->height, 128u);
    EXPECT_NE(small->dims, &ConstCompositeGetBlitDims(2));
    ConstCompositeGetBlitList(0, 0, 4, 0, &count);
    EXPECT_EQ(count, 0u);
    // In the second blit the face and the hair share an area and every other
    // component has one of its own: painting one part leaves the others.
    auto area = [] (unsigned component) {
        unsigned                   n     = 0;
        const ConstCompositeBlit * entry = ConstCompositeGetBlitList(1, 0, 1, component, &n);
        EXPECT_EQ(n, 1u) << component;
        return std::array<unsigned, 4>{ entry->x, entry->y, entry->x + entry->dims->width, entry->y + entry->dims->height };
    };
    EXPECT_EQ(area(0), area(2));
    for (unsigned a = 1; a < COMPOSITE_COMPONENTS; ++a)
        for (unsigned b = a + 1; b < COMPOSITE_COMPONENTS; ++b) {
            const auto ra = area(a), rb = area(b);
            EXPECT_TRUE(ra[2] <= rb[0] || rb[2] <= ra[0] || ra[3] <= rb[1] || rb[3] <= ra[1]) << a << " and " << b;
        }
}

TEST_F(ConstAccountDeathTest, BoundsAreTheCallersContract) {
    EXPECT_ASSERT(ConstAccountGetFeatureTextId(ACCOUNT_FEATURES), "accountFeature < ACCOUNT_FEATURES");
    EXPECT_ASSERT(ConstAccountGetPromotionType(ACCOUNT_PROMOTIONS), "promotion < ACCOUNT_PROMOTIONS");
    EXPECT_ASSERT(ConstStoreGet(STORE_RECORDS), "index < arrsize(s_store)");
    EXPECT_ASSERT(ConstStoreGetCategory(2), "category < s_categories");
    unsigned value;
    EXPECT_ASSERT(ConstGuildGetService(GUILD_SERVICES, &value, nullptr), "service < GUILD_SERVICES");
    EXPECT_ASSERT(ConstCompositeGetBlitList(0, 0, 0, 0, nullptr), "count");
}

} // namespace
