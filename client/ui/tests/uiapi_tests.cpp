// The preferred district with its fallbacks, region names and the account
// unlock helpers, against the real preferences, mission and account
// clients in the game-state harness.

#include "client/ui/uiaccountfeaturehelpers.h"
#include "client/ui/uiapi.h"

#include "client/account/acctcli.h"
#include "client/const/constaccount.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/ui/tests/uipreftest.h"
#include "net/gamelib/gmterritory.h"

namespace {

constexpr char UI_API_ARCHIVE[] = "ui_api_";
using UiApi = UiPrefTest<UI_API_ARCHIVE>;

// The first map of the type, or MISSIONS.
unsigned UiTestMapOfType (uint32_t mapType) {
    for (unsigned map = 0; map < MISSIONS; ++map)
        if (ConstMissionGetClientData(map).mapType == mapType)
            return map;
    return MISSIONS;
}

TEST_F(UiApi, PreferredDistrictFallsBackFieldByField) {
    struct Case {
        const char * name;
        uint32_t     prefTerritory, prefLanguage;
        int32_t      territory, homeTerritory;
        uint32_t     districtLanguage;
        unsigned     outTerritory, outLanguage;
    };
    const Case cases[] = {
        { "stored values hold", 2, 3, 0, 0, 5, 2, 3 },
        { "territory from the connection", 7, 4, 2, 0, 0, 2, 4 },
        { "then the home territory", 9, 4, -1, 2, 0, 2, 4 },
        { "language above 10", 2, 11, 0, 0, 5, 2, 5 },
        { "language not offered", 2, 1, 0, 0, 9, 2, 9 },
        { "district language validated too", 2, 1, 0, 0, 7, 2, 0 },
        { "single-language territory", 0, 3, 0, 0, 3, 0, 0 },
    };
    const unsigned plainMap = UiTestMapOfType(0);
    ASSERT_NE(MISSIONS, plainMap);
    for (const Case & c : cases) {
        PrefSetValue(4, c.prefTerritory);
        PrefSetValue(3, c.prefLanguage);
        GameStateAccount().territory                 = c.territory;
        GameStateAccount().homeTerritory             = c.homeTerritory;
        MissionCliGetContext()->districtLanguage = c.districtLanguage;
        unsigned territory = 99, language = 99;
        UiGetPreferredDistrict(plainMap, &territory, &language);
        EXPECT_EQ(c.outTerritory, territory) << c.name;
        EXPECT_EQ(c.outLanguage, language) << c.name;
    }
}

// The rule table's rows are synthetic: without a map of type 19 there is
// nothing to check.
TEST_F(UiApi, InternationalMapsOpenInTheInternationalTerritoryWhenHomeMayPlayThere) {
    const unsigned map = UiTestMapOfType(19);
    if (map == MISSIONS)
        GTEST_SKIP() << "no map of type 19 in the rule table";
    PrefSetValue(4, 2);
    PrefSetValue(3, 3);
    for (int32_t home : { 0, 5 }) {
        GameStateAccount().homeTerritory = home;
        unsigned territory = 99, language = 99;
        UiGetPreferredDistrict(map, &territory, &language);
        const bool international = TerritoryIsCompatible((unsigned) home, TERRITORY_INTERNATIONAL);
        EXPECT_EQ(international ? TERRITORY_INTERNATIONAL : 2u, territory) << home;
        EXPECT_EQ(international ? TerritoryValidateLanguage(TERRITORY_INTERNATIONAL, 3) : 3u, language) << home;
    }
}

TEST(UiApiContract, NoMapAndUnknownUnlockTypesAreContractFaults) {
    unsigned territory, language;
    EXPECT_ASSERT(UiGetPreferredDistrict(MISSIONS, &territory, &language), "MISSIONS != mission");
    EXPECT_ASSERT(UiAccountUnlockGetAvailableCount(5), "No valid case for switch variable 'type'");
    EXPECT_ASSERT(UiAccountUnlockGetLabelTextId(5), "No valid case for switch variable 'type'");
}

TEST_F(UiApi, RegionTextsByTerritory) {
    const struct {
        int      territory;
        unsigned text;
    } cases[] = { { 0, 2576 }, { 1, 2580 }, { 2, 2578 }, { 3, 2581 }, { 4, 2579 }, { 5, 2577 },
                  { 6, 2577 }, { -2, 2575 }, { -1, 100298 }, { 7, 100298 }, { 9, 100298 } };
    for (const auto & c : cases)
        EXPECT_EQ(c.text, UiGetRegionTextId(c.territory)) << c.territory;
}

TEST_F(UiApi, UnlockTypesSumTheirCountersAndNameTheirFeature) {
    ASSERT_TRUE(Receive({ 15, 44, 5, 1 }));
    ASSERT_TRUE(Receive({ 15, 2, 3, 0 }));
    ASSERT_TRUE(Receive({ 15, 45, 2, 0 }));
    EXPECT_EQ(7u, UiAccountUnlockGetAvailableCount(3)) << "counters 44 and 2";
    EXPECT_EQ(2u, UiAccountUnlockGetAvailableCount(4)) << "counters 45 and 3";
    EXPECT_EQ(0u, UiAccountUnlockGetAvailableCount(0));
    EXPECT_EQ(ConstAccountGetFeatureTextId(2), UiAccountUnlockGetLabelTextId(3));
    EXPECT_EQ(ConstAccountGetFeatureTextId(36), UiAccountUnlockGetLabelTextId(1));

    const struct {
        unsigned feature, type;
    } features[] = { { 5, 0 }, { 36, 1 }, { 4, 2 }, { 2, 3 }, { 44, 3 }, { 3, 4 }, { 45, 4 }, { 0, 5 }, { 6, 5 } };
    for (const auto & f : features)
        EXPECT_EQ(f.type, UiAccountFeatureToUnlockType(f.feature)) << f.feature;
}

} // namespace
