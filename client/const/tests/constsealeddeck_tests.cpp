#include "client/const/tests/ruletest.h"
#include "client/const/constsealeddeck.h"
#include "client/const/constskill.h"

#include "base/rtl/array.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

struct SealedDeckCase {
    uint32_t        seed;
    unsigned        n;
    unsigned        profession;
    bool            skipSecondary;
    const unsigned * skills;
    unsigned        count;
};

#include "sealeddeck_expected.inc"

std::vector<unsigned> Build (uint32_t seed, unsigned n, unsigned profession, bool skipSecondary) {
    TArray<unsigned> out;
    ConstSealedDeckBuild(&out, seed, n, profession, skipSecondary);
    return std::vector<unsigned>(out.begin(), out.end());
}

TEST(ConstSealedDeck, PoolsMatchAnIndependentDraw) {
    for (const SealedDeckCase & test : s_expectedPools) {
        std::vector<unsigned> expected(test.skills, test.skills + test.count);
        EXPECT_EQ(Build(test.seed, test.n, test.profession, test.skipSecondary), expected)
            << test.seed << " " << test.n << " " << test.profession;
    }
}

TEST(ConstSealedDeck, ProfessionPoolsAreTheirPartOfTheWholePool) {
    const uint32_t seed = 0x5EED;
    std::vector<unsigned> all = Build(seed, SEALED_DECK_SIZE, CHAR_PROFESSION_ALL, false);
    std::vector<unsigned> joined;
    for (unsigned profession : { 7, 5, 4, 6, 3, 1, 2, 10, 8, 9 }) {
        std::vector<unsigned> pool = Build(seed, SEALED_DECK_SIZE, profession, false);
        EXPECT_EQ(pool.size(), ConstSealedDeckGetPrimaryCount(SEALED_DECK_SIZE, profession)
                                   + ConstSealedDeckGetSecondaryCount(SEALED_DECK_SIZE, profession))
            << profession;
        EXPECT_EQ(Build(seed, SEALED_DECK_SIZE, profession, false), pool) << "same seed, same pool";
        joined.insert(joined.end(), pool.begin(), pool.end());
        // No skill twice; each a usable skill of its profession, or a common one.
        EXPECT_EQ(std::set<unsigned>(pool.begin(), pool.end()).size(), pool.size()) << profession;
        for (unsigned skill : pool) {
            ASSERT_LT(skill, SKILLS);
            EXPECT_EQ(ConstSkillGetData(skill)->usable, 1u) << skill;
            EXPECT_EQ(ConstSkillGetData(skill)->profession, profession) << skill;
        }
    }
    joined.push_back(0);
    joined.push_back(2);
    EXPECT_EQ(all, joined);
    EXPECT_EQ(Build(seed, SEALED_DECK_SIZE, CHAR_PROFESSION_NONE, false), (std::vector<unsigned>{ 0, 2 }));
}

TEST(ConstSealedDeck, CountsAndParts) {
    const unsigned counts20[][2] = { { 17, 3 }, { 19, 4 }, { 16, 4 }, { 20, 5 }, { 20, 5 },
                                     { 20, 5 }, { 17, 3 }, { 16, 4 }, { 17, 3 }, { 17, 3 } };
    for (unsigned profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
        EXPECT_EQ(ConstSealedDeckGetPrimaryCount(20, profession), counts20[profession - 1][0]);
        EXPECT_EQ(ConstSealedDeckGetSecondaryCount(20, profession), counts20[profession - 1][1]);
        EXPECT_EQ(ConstSealedDeckGetPrimaryCount(30, profession), 23u);
        EXPECT_EQ(ConstSealedDeckGetSecondaryCount(30, profession), 7u);
    }
    // Profession 3 has no fixed skill: 16 drawn + 4 secondary. Profession 2: 2 fixed + 17 + 4.
    std::vector<unsigned> three = Build(77, 20, 3, false);
    EXPECT_EQ(three.size(), 20u);
    std::vector<unsigned> two = Build(77, 20, 2, false);
    ASSERT_EQ(two.size(), 23u);
    EXPECT_EQ(two[0], 446u);
    EXPECT_EQ(two[1], 3068u);
    // Skipping the secondary draw leaves the primary part as it was.
    for (unsigned profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
        std::vector<unsigned> whole   = Build(31337, 20, profession, false);
        std::vector<unsigned> primary = Build(31337, 20, profession, true);
        ASSERT_EQ(primary.size(), ConstSealedDeckGetPrimaryCount(20, profession)) << profession;
        EXPECT_TRUE(std::equal(primary.begin(), primary.end(), whole.begin())) << profession;
    }
    // Profession 7 takes one skill of each short list right after its fixed skill.
    std::vector<unsigned> seven = Build(4, 20, 7, true);
    ASSERT_GE(seven.size(), 3u);
    EXPECT_EQ(seven[0], 814u);
    const std::set<unsigned> pickB = { 779, 1024, 948, 1025, 1637, 1026, 782, 1023, 783 };
    const std::set<unsigned> pickC = { 780, 1988, 1021, 1987, 1022 };
    EXPECT_TRUE(pickB.count(seven[1]));
    EXPECT_TRUE(pickC.count(seven[2]));
    // A want beyond the candidates ends when they run out.
    EXPECT_EQ(Build(9, 400, 10, true).size(), 1u + 67u);
    EXPECT_TRUE(Build(0, 20, CHAR_PROFESSION_ALL, false).empty());
}

TEST(ConstSealedDeck, ContainsAgreesWithBuild) {
    for (uint32_t seed : { 1u, 0xC0FFEEu }) {
        for (unsigned profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
            std::vector<unsigned> primary = Build(seed, 20, profession, true);
            std::vector<unsigned> whole   = Build(seed, 20, profession, false);
            std::set<unsigned> inPrimary(primary.begin(), primary.end());
            std::set<unsigned> inSecondary(whole.begin() + (long) primary.size(), whole.end());
            // Every skill that could be in a pool of any profession, and a few that cannot.
            for (unsigned skill = 0; skill <= SKILLS; ++skill) {
                if (skill < SKILLS && skill > 14 && !ConstSkillGetData(skill)->usable)
                    continue;
                ASSERT_EQ(ConstSealedDeckContains(skill, seed, profession, false), inPrimary.count(skill) != 0)
                    << seed << " " << profession << " " << skill;
                ASSERT_EQ(ConstSealedDeckContains(skill, seed, profession, true), inSecondary.count(skill) != 0)
                    << seed << " " << profession << " " << skill;
            }
        }
    }
    EXPECT_TRUE(ConstSealedDeckContains(2, 5, CHAR_PROFESSION_NONE, false));
    EXPECT_TRUE(ConstSealedDeckContains(0, 5, CHAR_PROFESSION_NONE, false));
    EXPECT_FALSE(ConstSealedDeckContains(1, 5, CHAR_PROFESSION_NONE, false));
    EXPECT_FALSE(ConstSealedDeckContains(1, 5, 11, false));
    // Seed 0 lets every skill through.
    EXPECT_TRUE(ConstSealedDeckContains(1234, 0, 3, false));
    EXPECT_TRUE(ConstSealedDeckContains(1234, 0, 12, true));
}

TEST(ConstSealedDeck, DeckAndOpenSkillMaps) {
    for (unsigned map = 700; map < 900; ++map) {
        EXPECT_EQ(ConstSealedDeckIsDeckMap(map), map == 796 || (map >= 823 && map <= 836)) << map;
        EXPECT_EQ(ConstSealedDeckIsOpenSkillMap(map), map >= 721 && map <= 725) << map;
    }
}

TEST(ConstSealedDeckDeathTest, CountsNeedAProfession) {
    EXPECT_ASSERT(ConstSealedDeckGetPrimaryCount(20, CHAR_PROFESSION_NONE), "profession != CHAR_PROFESSION_NONE");
    EXPECT_ASSERT(ConstSealedDeckGetSecondaryCount(20, CHAR_PROFESSIONS), "profession < CHAR_PROFESSIONS");
}

} // namespace
