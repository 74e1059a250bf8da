// The hair style window's appearance rules: the colour pickers' shown hair
// styles and the setters' limit.

#include "client/ui/game/gmhairstyle.h"

#include "client/char/charcli.h"
#include "testing/qvtest.h"

namespace {

uint32_t HairTestLook (uint32_t profession, uint32_t sex, uint32_t style) {
    return CharCliAppearanceSlotPack(3, profession) | CharCliAppearanceSlotPack(6, sex) |
           CharCliAppearanceSlotPack(2, style) | CharCliAppearanceSlotPack(1, 9);
}

TEST(HairStyle, ColorIconsShowTheTablesStyleForTheProfessionAndSex) {
    struct Case {
        uint32_t profession, sex, style, shown;
    } cases[] = {
        { 4, 0, 19, 15 }, { 3, 1, 4, 3 }, { 10, 0, 1, 0 }, { 9, 0, 3, 2 },
        { 4, 1, 19, 19 },  // another sex
        { 5, 0, 19, 19 },  // another profession
        { 3, 0, 1, 1 },    // a style without a row
    };
    for (const Case & c : cases) {
        uint32_t look = HairTestLook(c.profession, c.sex, c.style);
        HairStyleColorIconStyle(&look);
        EXPECT_EQ(HairTestLook(c.profession, c.sex, c.shown), look) << c.profession << " " << c.sex << " " << c.style;
    }
}

uint32_t HairTestSummary () {
    return HairTestLook(4, 1, 31) | CharCliAppearanceSlotPack(0, 5) | CharCliAppearanceSlotPack(7, 2) |
           CharCliAppearanceSlotPack(5, 3);  // stored size 3 = window value 11
}

TEST(HairStyle, PackingKeepsOutOfRangeValuesAndStoresTheSizeSigned) {
    const uint32_t      base = HairTestSummary();
    const HairStyleLook look = HairStyleLookOf(base);
    EXPECT_EQ(5u, look.face);
    EXPECT_EQ(9u, look.hairColor);
    EXPECT_EQ(31u, look.hairStyle);
    EXPECT_EQ(2u, look.skinColor);
    EXPECT_EQ(11u, look.size);
    EXPECT_EQ(base, HairStylePackOver(base, look, false));
    EXPECT_EQ(base, HairStylePackOver(base, { 32, 32, 64, 32, 16 }, false));

    const uint32_t packed = HairStylePackOver(base, { 1, 2, 63, 4, HAIR_MID_SIZE }, true);
    EXPECT_EQ(0u, CharCliAppearanceSlotUnpack(5, packed));  // value 8 is stored size 0
    EXPECT_EQ(0u, CharCliAppearanceSlotUnpack(6, packed));
    EXPECT_EQ(4u, CharCliAppearanceSlotUnpack(3, packed));
    EXPECT_EQ(63u, CharCliAppearanceSlotUnpack(2, packed));
    for (uint32_t size : { 0u, 7u, 15u })
        EXPECT_EQ(size, HairStyleLookOf(HairStylePackOver(base, { 1, 2, 3, 4, size }, false)).size);
}

TEST(HairStyle, SwitchingTheSexClampsToTheNewMaxima) {
    const uint32_t      base = HairTestSummary();
    const HairStyleLook max  = HairStyleMaxima(base, true);
    EXPECT_EQ(0u, HairStyleSex(base, true));
    EXPECT_EQ(26u, max.hairStyle);
    EXPECT_EQ(HAIR_MAX_SIZE, max.size);
    EXPECT_EQ(26u, HairStyleLimitLook({ 0, 0, 31, 0, 8 }, max).hairStyle);
    EXPECT_EQ(0u, HairStyleLimitLook({ 0, 0, 27, 0, 8 }, max).hairStyle);
    EXPECT_EQ(max.face, HairStyleLimitLook({ ~0u, 0, 0, 0, 8 }, max).face);
}

uint32_t s_draw;
uint32_t HairTestDraw () {
    return s_draw;
}

TEST(HairStyle, RandomDrawsEachSlotModuloItsCountAndKeepsTheSize) {
    const uint32_t base = HairTestSummary();
    s_draw              = 1000003;
    const HairStyleLook drawn = HairStyleRandomLook({ 1, 1, 1, 1, 11 }, base, false, HairTestDraw);
    EXPECT_EQ(11u, drawn.size);
    EXPECT_EQ(s_draw % HairStyleChoiceCount(0, 4, 1), drawn.face);
    EXPECT_EQ(s_draw % HairStyleChoiceCount(1, 4, 1), drawn.hairColor);
    EXPECT_EQ(s_draw % HairStyleChoiceCount(2, 4, 1), drawn.hairStyle);
    EXPECT_EQ(s_draw % HairStyleChoiceCount(7, 4, 1), drawn.skinColor);
}

TEST(HairStyle, CostFollowsTheGenderBoxAndTheCredits) {
    const uint32_t      base = HairTestSummary();
    const HairStyleLook same = HairStyleLookOf(base);
    HairStyleLook       face = same;
    face.face                = 6;
    struct Case {
        const char *  name;
        HairStyleLook look;
        bool          flip;
        uint32_t      credits101, credits102;
        bool          changed;
        uint32_t      costText, confirmText, counter;
    } cases[] = {
        { "unchanged", same, false, 3, 3, false, 87541, 87543, 101 },
        { "gender box alone", same, true, 3, 3, true, 87542, 87544, 102 },
        { "ordinary credits", face, false, 3, 3, true, 87541, 87543, 101 },
        { "only extended credits", face, false, 0, 2, true, 87542, 87544, 102 },
        { "no credits", face, false, 0, 0, true, 87541, 87544, 102 },
    };
    for (const Case & c : cases) {
        const HairStyleCost cost = HairStyleCostOf(base, c.look, c.flip, c.credits101, c.credits102);
        EXPECT_EQ(c.changed, cost.changed) << c.name;
        if (!c.changed)
            continue;
        EXPECT_EQ(c.costText, cost.costText) << c.name;
        EXPECT_EQ(c.confirmText, cost.confirmText) << c.name;
        EXPECT_EQ(c.counter, cost.counter) << c.name;
    }
}

TEST(HairStyle, LimitWrapsOnePastTheEndAndClampsBeyond) {
    struct Case {
        uint32_t value, max, result;
    } cases[] = { { 5, 26, 5 }, { 26, 26, 26 }, { 27, 26, 0 }, { 31, 26, 26 }, { ~0u, 26, 26 }, { 0, 0, 0 } };
    for (const Case & c : cases)
        EXPECT_EQ(c.result, HairStyleLimit(c.value, c.max)) << c.value << " " << c.max;
}

} // namespace

namespace {

TEST(HairStyle, AWordWithoutAKnownProfessionOffersNoChoices) {
    for (uint32_t profession : { 0u, 11u, 15u })
        EXPECT_EQ(0u, HairStyleChoiceCount(HAIR_SLOT_FACE, profession, 0)) << profession;
    EXPECT_EQ(~0u, HairStyleMaxima(0, false).hairStyle) << "no body: the pickers show nothing";
    EXPECT_LT(0u, HairStyleChoiceCount(HAIR_SLOT_FACE, 4, 0));
}

} // namespace
