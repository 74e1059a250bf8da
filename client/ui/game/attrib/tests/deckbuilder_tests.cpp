// The deck builder's choices over the real skill table.

#include "client/ui/game/attrib/deckbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr unsigned DECKTEST_PRIMARY   = 6;
constexpr unsigned DECKTEST_SECONDARY = 3;

std::vector<unsigned> DeckTestSkills (const std::function<bool (const ConstSkillData &)> & fits) {
    std::vector<unsigned> skills;
    for (unsigned skill = 1; skill < SKILLS; ++skill)
        if (fits(*ConstSkillGetData(skill)))
            skills.push_back(skill);
    return skills;
}

std::vector<unsigned> DeckTestProfessions (unsigned primary, unsigned secondary, uint32_t available) {
    unsigned       values[CHAR_PROFESSIONS];
    const unsigned count = DeckBuilderListProfessions(primary, secondary, available, values);
    return { values, values + count };
}

TEST(DeckBuilderProfessions, OfferEveryOtherProfessionAndNoneOnlyWithoutASecondary) {
    struct Case {
        unsigned              primary, secondary;
        uint32_t              available;
        std::vector<unsigned> values;
    };
    const Case cases[] = {
        // A hero may take any profession.
        { 6, 0, DECK_PROFESSIONS_ALL, { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10 } },
        { 6, 3, DECK_PROFESSIONS_ALL, { 1, 2, 3, 4, 5, 7, 8, 9, 10 } },
        // The character only what it unlocked; the secondary stays even when
        // no longer unlocked.
        { 6, 0, 1u << 2 | 1u << 6, { 0, 2 } },
        { 6, 9, 1u << 2 | 1u << 6, { 2, 9 } },
        { 0, 0, 0, { 0 } },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.values, DeckTestProfessions(c.primary, c.secondary, c.available))
            << c.primary << "/" << c.secondary;
}

TEST(DeckBuilderSkills, ShowAllListsAPoolBelow1001WhollyAndALargerOneByProfession) {
    const std::vector<unsigned> foreign = DeckTestSkills([](const ConstSkillData & s) {
        return s.profession != 0 && s.profession != DECKTEST_PRIMARY && s.profession != DECKTEST_SECONDARY;
    });
    const std::vector<unsigned> own = DeckTestSkills([](const ConstSkillData & s) {
        return s.profession == DECKTEST_PRIMARY;
    });
    ASSERT_FALSE(own.empty());
    ASSERT_GE(foreign.size(), 10u);
    for (const unsigned size : { 1000u, 1001u }) {
        // One skill of the primary, the rest of other professions.
        TArray<unsigned> pool;
        pool.Add(own[0]);
        for (unsigned i = 1; i < size; ++i)
            pool.Add(foreign[i % foreign.size()]);
        TArray<unsigned> shown;
        DeckBuilderFilterPool(pool, DECKTEST_PRIMARY, DECKTEST_SECONDARY, true, false, &shown);
        EXPECT_EQ(size < DECK_SEALED_FILTER_POOL ? size : 1u, shown.Count()) << size;
        TArray<unsigned> filtered;
        DeckBuilderFilterPool(pool, DECKTEST_PRIMARY, DECKTEST_SECONDARY, false, false, &filtered);
        EXPECT_EQ(1u, filtered.Count()) << size;
    }
}

TEST(DeckBuilderSkills, TheSealedFilterKeepsCommonPrimaryAndNonEliteSecondarySkills) {
    // Two professions that both have elite and plain skills in the table.
    std::vector<unsigned> professions;
    for (unsigned p = 1; p < CHAR_PROFESSIONS && professions.size() < 2; ++p) {
        const auto elite = DeckTestSkills([p](const ConstSkillData & s) { return s.profession == p && (s.flags & SKILLFLAG_ELITE); });
        const auto plain = DeckTestSkills([p](const ConstSkillData & s) { return s.profession == p && !(s.flags & SKILLFLAG_ELITE); });
        if (!elite.empty() && !plain.empty())
            professions.push_back(p);
    }
    ASSERT_EQ(2u, professions.size());
    const unsigned primary = professions[0], secondary = professions[1];
    const auto first = [](const std::function<bool (const ConstSkillData &)> & fits) {
        return ConstSkillGetData(DeckTestSkills(fits).at(0));
    };
    const ConstSkillData & common = *first([](const ConstSkillData & s) { return s.profession == 0; });
    const ConstSkillData & eliteSecondary = *first([&](const ConstSkillData & s) {
        return s.profession == secondary && (s.flags & SKILLFLAG_ELITE);
    });
    const ConstSkillData & plainSecondary = *first([&](const ConstSkillData & s) {
        return s.profession == secondary && !(s.flags & SKILLFLAG_ELITE);
    });
    const ConstSkillData & elitePrimary = *first([&](const ConstSkillData & s) {
        return s.profession == primary && (s.flags & SKILLFLAG_ELITE);
    });
    EXPECT_TRUE(DeckBuilderSealedSkillShown(common, primary, secondary, true));
    EXPECT_TRUE(DeckBuilderSealedSkillShown(elitePrimary, primary, secondary, true));
    EXPECT_TRUE(DeckBuilderSealedSkillShown(plainSecondary, primary, secondary, true));
    EXPECT_FALSE(DeckBuilderSealedSkillShown(eliteSecondary, primary, secondary, true));
    EXPECT_FALSE(DeckBuilderSealedSkillShown(eliteSecondary, primary, CHAR_PROFESSION_NONE, true));
    EXPECT_TRUE(DeckBuilderSealedSkillShown(eliteSecondary, primary, secondary, false));
}

TEST(DeckBuilderSkills, AHeroNeverListsTitleGovernedOrBarredSkills) {
    const auto own = [](const ConstSkillData & s) {
        return s.profession == 0 || s.profession == DECKTEST_PRIMARY || s.profession == DECKTEST_SECONDARY;
    };
    const std::vector<unsigned> titled = DeckTestSkills([&](const ConstSkillData & s) {
        return own(s) && s.title != TITLES;
    });
    const std::vector<unsigned> barred = DeckTestSkills([&](const ConstSkillData & s) {
        return own(s) && s.title == TITLES && (s.flags & (0x80000 | 0x2000000));
    });
    const std::vector<unsigned> plain = DeckTestSkills([&](const ConstSkillData & s) {
        return own(s) && s.title == TITLES && !(s.flags & (0x80000 | 0x2000000));
    });
    const std::vector<unsigned> foreign = DeckTestSkills([&](const ConstSkillData & s) {
        return !own(s) && s.title == TITLES && !(s.flags & (0x80000 | 0x2000000));
    });
    ASSERT_FALSE(titled.empty() || barred.empty() || plain.empty() || foreign.empty());
    for (const unsigned skill : titled)
        EXPECT_FALSE(DeckBuilderHeroSkillShown(*ConstSkillGetData(skill), DECKTEST_PRIMARY, DECKTEST_SECONDARY)) << skill;
    for (const unsigned skill : barred)
        EXPECT_FALSE(DeckBuilderHeroSkillShown(*ConstSkillGetData(skill), DECKTEST_PRIMARY, DECKTEST_SECONDARY)) << skill;
    EXPECT_TRUE(DeckBuilderHeroSkillShown(*ConstSkillGetData(plain[0]), DECKTEST_PRIMARY, DECKTEST_SECONDARY));
    EXPECT_FALSE(DeckBuilderHeroSkillShown(*ConstSkillGetData(foreign[0]), DECKTEST_PRIMARY, DECKTEST_SECONDARY));
}

TEST(DeckBuilderSkills, AlternateMapsListTheOtherVersion) {
    const std::vector<unsigned> swapped = DeckTestSkills([](const ConstSkillData & s) {
        return s.alternateSkill != SKILLS && !(s.flags & SKILLFLAG_ALTERNATE);
    });
    const std::vector<unsigned> kept = DeckTestSkills([](const ConstSkillData & s) {
        return s.alternateSkill != SKILLS && (s.flags & SKILLFLAG_ALTERNATE);
    });
    ASSERT_FALSE(swapped.empty());
    EXPECT_EQ(ConstSkillGetData(swapped[0])->alternateSkill, DeckBuilderListedSkill(swapped[0], true));
    EXPECT_EQ(swapped[0], DeckBuilderListedSkill(swapped[0], false));
    if (!kept.empty()) {
        EXPECT_EQ(kept[0], DeckBuilderListedSkill(kept[0], true));
    }
}

} // namespace
