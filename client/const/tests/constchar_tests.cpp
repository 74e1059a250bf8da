#include "client/const/tests/ruletest.h"
#include "client/const/constchar.h"

#include "base/rtl/mem.h"
#include "base/rtl/time.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using ConstCharTest      = RuleTest;
using ConstCharDeathTest = RuleTest;

std::vector<unsigned> AttribsOf (unsigned profession) {
    std::vector<unsigned> ids;
    unsigned cursor = 0;
    for (unsigned id; (id = ConstAttribNextOfProfession(profession, &cursor)) != CHAR_ATTRIBS;) {
        ids.push_back(id);
        if (ids.size() > CHAR_ATTRIBS)
            break;
    }
    return ids;
}

TEST(ConstChar, AttributesAreEnumeratedInTheOrderTheIndexSortLeaves) {
    // The order within a profession is fixed by the exact quicksort steps.
    const std::vector<unsigned> expected[CHAR_PROFESSIONS + 1] = {
        {},
        { 20, 21, 17, 19, 18 },
        { 25, 22, 23, 24 },
        { 16, 15, 13, 14 },
        { 6, 7, 5, 4 },
        { 0, 3, 1, 2 },
        { 11, 8, 10, 9, 12 },
        { 31, 35, 29, 30 },
        { 36, 32, 34, 33 },
        { 37, 39, 40, 38 },
        { 44, 41, 43, 42 },
        { 27, 26, 28, 45, 46, 47, 48, 49, 50 },
    };
    unsigned seen = 0;
    for (unsigned profession = 0; profession <= CHAR_PROFESSION_ALL; ++profession) {
        EXPECT_EQ(AttribsOf(profession), expected[profession]) << profession;
        for (unsigned id : expected[profession])
            EXPECT_EQ(ConstAttribGetProfession(id), profession) << id;
        seen += (unsigned) expected[profession].size();
    }
    EXPECT_EQ(seen, CHAR_ATTRIBS);
    // A profession beyond the table has no attributes either.
    EXPECT_TRUE(AttribsOf(12).empty());
}

TEST(ConstChar, AttributeRecordsAndPrimaries) {
    unsigned primaries[CHAR_PROFESSIONS + 1] = {};
    for (unsigned id = 0; id < CHAR_ATTRIBS; ++id) {
        if (ConstAttribIsPrimary(id))
            ++primaries[ConstAttribGetProfession(id)];
    }
    // One primary attribute for each of the ten professions, none elsewhere.
    for (unsigned profession = 0; profession <= CHAR_PROFESSION_ALL; ++profession)
        EXPECT_EQ(primaries[profession], profession >= 1 && profession <= 10 ? 1u : 0u) << profession;
    EXPECT_TRUE(ConstAttribIsPrimary(35));
    EXPECT_EQ(ConstAttribGetNameTextId(0), 2078u);
    EXPECT_EQ(ConstAttribGetDescTextId(39), 36914u);
    EXPECT_EQ(ConstAttribGetNameTextId(50), 100265u);
    EXPECT_EQ(ConstAttribGetDescTextId(50), 100266u);
}

TEST(ConstChar, ProfessionsTitlesAndHeroes) {
    const unsigned chapters[CHAR_PROFESSIONS] = { 0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 3 };
    for (unsigned profession = 0; profession < CHAR_PROFESSIONS; ++profession)
        EXPECT_EQ(ConstCharGetProfessionChapter(profession), chapters[profession]) << profession;
    EXPECT_EQ(ConstCharGetProfessionTextId(0), 2040u);
    EXPECT_EQ(ConstCharGetProfessionTextId(10), 31549u);
    EXPECT_EQ(ConstCharGetProfessionAbbrevTextId(9), 31553u);
    EXPECT_EQ(ConstCharGetProfessionSecondTextId(10), 34524u);

    for (unsigned title = 0; title < TITLES; ++title)
        EXPECT_EQ(ConstTitleGetClientData(title)->id, title);
    EXPECT_EQ(ConstTitleGetClientData(0)->nameTextId, 16419u);
    EXPECT_EQ(ConstTitleGetClientData(34)->nameTextId, 57731u);
    EXPECT_EQ(ConstTitleGetClientData(47)->nameTextId, 88535u);

    for (unsigned hero = 0; hero < CHAR_HEROES; ++hero) {
        const ConstHeroClientData * data = ConstHeroGetClientData(hero);
        EXPECT_EQ(data->id, hero);
        EXPECT_EQ(data->fileId, 157942u);
    }
    EXPECT_EQ(ConstHeroGetClientData(0)->nameTextId, CONST_TEXT_EMPTY);
    EXPECT_EQ(ConstHeroGetClientData(16)->value, 999999u);
    EXPECT_EQ(ConstHeroGetClientData(17)->value, 7777u);
    EXPECT_EQ(ConstHeroGetClientData(37)->value, 10000u);

    for (unsigned id = 0; id < CHAR_MERCENARY_HEROES; ++id)
        EXPECT_EQ(ConstCharGetMercenaryHero(id), 28 + id);
}

TEST(ConstChar, SmallTextTables) {
    EXPECT_EQ(ConstCharGetConditionTextId(8), 24984u);
    EXPECT_EQ(ConstCharGetDamageTextId(11), 2005u);
    EXPECT_EQ(ConstCharGetDamageTextId(13), 2009u);
    EXPECT_EQ(ConstCharGetDamageSecondTextId(13), 2022u);
    EXPECT_EQ(ConstCharGetFactionTextId(3), 95122u);
    EXPECT_EQ(ConstCharGetKindTextId(0), 2039u);
    EXPECT_EQ(ConstCharGetKindSlayingTextId(11), 2403u);
    EXPECT_EQ(ConstCharGetMissionMedalTextId(1), 33633u);
    EXPECT_EQ(ConstCharGetMissionMedalTextId(3), 33634u);
}

TEST_F(ConstCharTest, CountriesAndStatesByIndex) {
    struct CountryCase {
        unsigned      index;
        const wchar_t * code;
        const char *  name;
    };
    // Each run of name texts at its edges; duplicated codes keep their own index.
    const CountryCase cases[] = {
        { 0, L"AF", "203" },      { 58, L"NO", "261" },     { 59, L"PK", "263" },
        { 87, L"ME", "291" },     { 88, L"AO", "33913" },   { 96, L"BB", "33921" },
        { 97, L"BZ", "33930" },   { 98, L"BJ", "33931" },   { 99, L"BM", "33934" },
        { 107, L"CV", "33942" },  { 108, L"KY", "35592" },  { 127, L"GY", "35611" },
        { 128, L"HT", "36239" },  { 129, L"AN", "36598" },  { 130, L"HN", "36599" },
        { 131, L"IR", "36602" },  { 132, L"IQ", "36603" },  { 133, L"CI", "37004" },
        { 134, L"JM", "37139" },  { 135, L"KZ", "37140" },  { 136, L"KE", "38652" },
        { 137, L"KW", "38934" },  { 146, L"MQ", "38943" },  { 147, L"MR", "40158" },
        { 155, L"AN", "40166" },  { 167, L"SV", "40178" },  { 23, L"SV", "226" },
        { 195, L"ZW", "40206" },
    };
    for (const CountryCase & test : cases) {
        EXPECT_STREQ(ConstCharGetCountryCode(test.index), test.code) << test.index;
        EXPECT_EQ(Show(ConstCharGetCountryNameTextId(test.index)), test.name) << test.index;
    }
    EXPECT_STREQ(ConstCharGetCountryCode(CHAR_COUNTRIES), L"");
    EXPECT_EQ(ConstCharGetCountryNameTextId(CHAR_COUNTRIES), nullptr);

    EXPECT_STREQ(ConstCharGetStateCode(0), L"AL");
    EXPECT_STREQ(ConstCharGetStateCode(60), L"Ot");
    EXPECT_EQ(Show(ConstCharGetStateName(0)), "40400");
    EXPECT_EQ(Show(ConstCharGetStateName(60)), "40460");
    EXPECT_STREQ(ConstCharGetStateCode(CHAR_STATES), L"");
    EXPECT_EQ(ConstCharGetStateName(CHAR_STATES), nullptr);
}

TEST(ConstChar, AppearanceCounts) {
    struct CountCase {
        unsigned slot, chapter, sex;
        unsigned counts[10];
    };
    const CountCase cases[] = {
        { 0, 0, 1, { 16, 13, 11, 15, 13, 12, 0, 0, 0, 0 } },
        { 0, 2, 0, { 8, 8, 8, 8, 8, 8, 0, 0, 10, 8 } },
        { 1, 1, 0, { 8, 8, 5, 11, 8, 10, 7, 7, 0, 0 } },
        { 1, 1, 1, { 8, 8, 5, 11, 8, 10, 7, 7, 0, 0 } },
        { 2, 2, 1, { 9, 9, 8, 11, 9, 9, 0, 0, 13, 11 } },
        { 7, 0, 1, { 8, 7, 7, 7, 6, 9, 0, 0, 0, 0 } },
        { 3, 0, 0, {} },
        { 6, 2, 1, {} },
    };
    for (const CountCase & test : cases) {
        for (unsigned profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
            EXPECT_EQ(ConstCharGetAppearanceCount(test.slot, test.chapter, profession, test.sex),
                      test.counts[profession - 1])
                << test.slot << " " << test.chapter << " " << test.sex << " " << profession;
        }
    }
}

TEST(ConstChar, AppearanceValuesOfLaterChaptersFollowTheBase) {
    struct RemapCase {
        unsigned slot, chapter, profession, sex;
        std::vector<unsigned> values;  // for choice 0, 1, ...
    };
    const RemapCase cases[] = {
        { 1, 0, 4, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { 1, 1, 4, 0, { 3, 2, 4, 8, 6, 1, 7, 0, 11, 10, 9 } },
        { 1, 1, 7, 0, { 0, 1, 2, 3, 4, 5, 6 } },
        { 1, 2, 2, 0, { 11, 12, 13 } },
        { 1, 2, 9, 0, { 0, 1, 2 } },
        { 2, 1, 3, 0, { 0, 12, 13, 14 } },
        { 2, 1, 3, 1, { 10, 11, 12, 13, 14, 15, 4, 16, 17, 18 } },
        { 2, 2, 1, 0, { 18, 0, 19, 20 } },
        { 2, 2, 3, 1, { 19, 20, 21, 4, 22, 23, 24, 25 } },
        { 2, 2, 6, 1, { 19, 20 } },
        { 7, 1, 1, 0, { 8, 9, 10, 11, 12, 0, 13 } },
        { 7, 1, 6, 0, { 9, 10, 11, 12, 13, 0 } },
        { 7, 2, 5, 0, { 11, 12, 13, 14, 15, 16, 17, 6 } },
        { 7, 2, 10, 0, { 0, 1 } },
    };
    for (const RemapCase & test : cases) {
        std::vector<unsigned> values;
        for (unsigned index = 0; index < test.values.size(); ++index) {
            if (test.slot == 1)
                values.push_back(ConstCharGetAppearanceIndexSlot1(index, test.chapter, test.profession));
            else if (test.slot == 2)
                values.push_back(ConstCharGetAppearanceRemap(index, test.chapter, test.profession, test.sex));
            else
                values.push_back(ConstCharGetAppearanceIndexSlot7(index, test.chapter, test.profession));
        }
        EXPECT_EQ(values, test.values)
            << test.slot << " " << test.chapter << " " << test.profession << " " << test.sex;
    }
}

TEST(ConstChar, MakeoverCounts) {
    EXPECT_EQ(ConstCharGetMakeoverCountA(1), 24u);
    EXPECT_EQ(ConstCharGetMakeoverCountA(10), 16u);
    EXPECT_EQ(ConstCharGetMakeoverCountB(4, 0), 27u);
    EXPECT_EQ(ConstCharGetMakeoverCountB(4, 1), 32u);
    EXPECT_EQ(ConstCharGetMakeoverCountB(10, 1), 11u);
    EXPECT_EQ(ConstCharGetMakeoverCountC(6), 22u);
    EXPECT_EQ(ConstCharGetMakeoverCountC(10), 8u);
}

TEST_F(ConstCharTest, WeeklyRotationsChangeEvery10080MinutesFromMinute222660) {
    const unsigned expectA[] = { 12, 130, 25, 24, 131, 129, 23, 132, 128, 12 };
    const unsigned expectB[] = { 28, 9, 14, 92, 6, 30, 28, 9, 14, 92 };
    TimeUseContextClock();
    // 2001-06-04 15:00 UTC.
    TimeRealSet(TimeFromSeconds(222660 * 60), 0);
    for (unsigned week = 0; week < arrsize(expectA); ++week) {
        EXPECT_EQ(ConstCharGetWeeklyA(), expectA[week]) << week;
        EXPECT_EQ(ConstCharGetWeeklyB(), expectB[week]) << week;
        TimeRealAdvance(10080u * 60000 - 60000);
        EXPECT_EQ(ConstCharGetWeeklyA(), expectA[week]) << "last minute of week " << week;
        TimeRealAdvance(60000);
    }
}

TEST(ConstChar, NoneTagsAndRotationScale) {
    uint32_t cnon, nnon;
    memcpy(&cnon, "cnon", 4);
    memcpy(&nnon, "nnon", 4);
    EXPECT_TRUE(ConstCharIsNoneTag(cnon));
    EXPECT_TRUE(ConstCharIsNoneTag(nnon));
    EXPECT_TRUE(ConstCharIsNoneTag(0x6E6F6E63));
    EXPECT_FALSE(ConstCharIsNoneTag(0x636E6F6E));  // "cnon" as a multi-character literal
    EXPECT_FALSE(ConstCharIsNoneTag(0));

    struct RotationCase {
        uint8_t rotation, scaleY, scaleZ;
        float   angle, y, z;
    };
    const RotationCase cases[] = {
        { 0, 0, 0, 0.0f, 1.0f, 1.0f },
        { 25, 10, 0xF6, 25 * 0.06283186f, 1.1f, 0.9f },
        { 0xFF, 0x7F, 0x80, 99 * 0.06283186f, 2.27f, -0.28f },  // -1 + 100 steps
        { 0x9C, 0, 0, 0.0f, 1.0f, 1.0f },                       // -100 + 100
    };
    for (const RotationCase & test : cases) {
        ConstRotationScale out;
        ConstCharUnpackRotationScale(test.rotation, test.scaleY, test.scaleZ, &out);
        EXPECT_NEAR(out.angle, test.angle, 1e-5f) << (unsigned) test.rotation;
        EXPECT_NEAR(out.scaleY, test.y, 1e-5f);
        EXPECT_NEAR(out.scaleZ, test.z, 1e-5f);
    }
}

TEST_F(ConstCharDeathTest, BoundsAreTheCallersContract) {
    EXPECT_ASSERT(ConstAttribGetProfession(CHAR_ATTRIBS), "index < arrsize(s_attrib)");
    EXPECT_ASSERT(ConstCharGetMercenaryHero(8), "id < 8");
    EXPECT_ASSERT(ConstCharGetProfessionChapter(CHAR_PROFESSIONS), "profession < CHAR_PROFESSIONS");
}

} // namespace
