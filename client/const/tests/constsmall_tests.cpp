#include "client/const/tests/ruletest.h"
#include "client/const/constcostume.h"
#include "client/const/consteffect.h"
#include "client/const/consteula.h"
#include "client/const/constfeat.h"

#include "base/rtl/file.h"

#include <utility>
#include <vector>

namespace {

using ConstSmallTest = RuleTest;

TEST_F(ConstSmallTest, GlowsMarkersAndAurasMatchTheRules) {
    const uint32_t colors[] = { 0x005e94, 0x409400, 0xc00000, 0x008000, 0x800080, 0x0000c0,
                                0xe987a7, 0xc8c800, 0x848eb5, 0x8cf7f7, 0x606000 };
    for (unsigned i = 0; i < CONST_GLOWS; ++i) {
        EXPECT_EQ(i, ConstGlowGet(i)->glowId);
        EXPECT_EQ(colors[i], ConstGlowGet(i)->color) << i;
    }
    EXPECT_EQ(266104u, ConstNpcBangGet(2)->files[0]);
    EXPECT_EQ(333487u, ConstNpcBangGet(7)->files[2]);
    EXPECT_EQ(4u, ConstNpcBangGet(4)->markerId);
    EXPECT_EQ(281627u, ConstAuraGet(0)->fileId);
    EXPECT_EQ(368339u, ConstAuraGet(43)->fileId);
    EXPECT_EQ(0x64000000u, ConstAuraGet(20)->word);
    EXPECT_EQ(8390u, ConstAuraGet(21)->fileId);

    EXPECT_ASSERT(ConstGlowGet(CONST_GLOWS), "glowId < arrsize(s_glow)");
    EXPECT_ASSERT(ConstNpcBangGet(8), "marker < arrsize(s_npcBang)");
    EXPECT_ASSERT(ConstAuraGet(CONST_AURAS), "aura < arrsize(s_aura)");
}

TEST_F(ConstSmallTest, EffectsKeepTheirIdsAndAlternates) {
    EXPECT_EQ(78727u, ConstEffectGet(0)->fileId);
    EXPECT_EQ(78745u, ConstEffectGet(6)->fileId);
    EXPECT_EQ(111754u, ConstEffectGet(7)->fileId);
    std::vector<unsigned> alternates;
    for (unsigned i = 0; i < CONST_EFFECTS; ++i) {
        const ConstEffect * effect = ConstEffectGet(i);
        EXPECT_EQ(i == 2036 ? 2077u : i, effect->effectId);
        EXPECT_EQ(0x64000000u, effect->word);
        EXPECT_EQ(i != 2036, effect->fileId != 0) << i;
        if (effect->altFileId)
            alternates.push_back(i);
    }
    EXPECT_EQ((std::vector<unsigned>{ 184, 209, 264, 277, 280, 885 }), alternates);
    EXPECT_ASSERT(ConstEffectGet(CONST_EFFECTS), "effectId < arrsize(s_effect)");
}

TEST_F(ConstSmallTest, EulaFilesArePathsOfTheLanguagesFile) {
    wchar_t path[FILE_ID_MAX_PATH];
    const struct {
        unsigned territory, language;
        uint32_t version, fileId;
    } cases[] = {
        { 0, 0, 17, 144741 }, { 0, 2, 17, 151419 }, { 0, 5, 17, 156337 }, { 1, 10, 1, 350944 },
        { 2, 9, 23, 276452 }, { 2, 10, 23, 331960 }, { 2, 2, 23, 144743 }, { 3, 4, 10, 156332 },
        { 6, 3, 0, 144741 },
    };
    for (const auto & c : cases) {
        const ConstEula * eula = ConstEulaGet(c.territory);
        EXPECT_EQ(c.territory, eula->territory);
        EXPECT_EQ(c.version, eula->version);
        MakeArchiveFilePath(path, c.fileId);
        EXPECT_STREQ(path, eula->paths[c.language]) << c.territory << "/" << c.language;
    }
    EXPECT_ASSERT(ConstEulaGet(CONST_EULA_TERRITORIES), "territory < arrsize(s_eula)");
}

TEST_F(ConstSmallTest, CreditsWalkOneCategoryInOrder) {
    unsigned cursor = 0;
    const ConstCredits * first = ConstCreditsEnum(2, &cursor);
    ASSERT_TRUE(first);
    EXPECT_EQ((std::vector<uint32_t>{ 34088, 32430, 100298, 32431 }),
              std::vector<uint32_t>(first->strings, first->strings + 4));

    // Category 3 is the rows between the last 2 and the first 4.
    unsigned expectedFirst = 0;
    while (ConstCreditsEnum(2, &cursor))
        ;
    expectedFirst = cursor;
    cursor = 0;
    std::vector<const ConstCredits *> rows;
    while (const ConstCredits * row = ConstCreditsEnum(3, &cursor))
        rows.push_back(row);
    ASSERT_FALSE(rows.empty());
    for (unsigned i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(3u, rows[i]->category);
        if (i) {
            EXPECT_EQ(rows[i - 1] + 1, rows[i]);
        }
    }
    EXPECT_EQ(2u, (rows.front() - 1)->category);
    EXPECT_EQ(4u, (rows.back() + 1)->category);
    EXPECT_EQ(expectedFirst, cursor - rows.size());
    EXPECT_EQ(nullptr, ConstCreditsEnum(3, &cursor));

    cursor = 0;
    while (ConstCreditsEnum(4, &cursor))
        ;
    EXPECT_EQ(CONST_CREDITS, cursor);
    cursor = 0;
    EXPECT_EQ(nullptr, ConstCreditsEnum(5, &cursor));

    // Rows per chapter.
    for (const auto & [chapter, rowCount] : { std::pair{ 2u, 41u }, std::pair{ 3u, 85u }, std::pair{ 4u, 83u } }) {
        unsigned walk = 0, count = 0;
        while (ConstCreditsEnum(chapter, &walk))
            ++count;
        EXPECT_EQ(rowCount, count) << chapter;
    }
}

TEST_F(ConstSmallTest, FeatsStreaksAndMusicMatchTheRules) {
    EXPECT_EQ(3u, ConstFeatGetData(0)->number);
    EXPECT_EQ(100298u, ConstFeatGetData(0)->nameStringId);
    EXPECT_EQ(10u, ConstFeatGetData(0)->points);
    EXPECT_EQ(868u, ConstFeatGetData(12)->number);
    EXPECT_EQ(97484u, ConstFeatGetData(12)->nameStringId);
    EXPECT_EQ(100u, ConstFeatGetData(9)->points);

    EXPECT_EQ(0u, ConstStreakGetClass(0)->length);
    EXPECT_EQ(128u, ConstStreakGetClass(1)->length);
    EXPECT_FLOAT_EQ(1.5f, ConstStreakGetClass(9)->width);
    EXPECT_EQ(85014u, ConstStreakGetClass(7)->textureFileId);
    EXPECT_EQ(0x807878feu, ConstStreakGetClass(11)->color);

    uint32_t mode = 9, theme = 0;
    ConstMusicGetState(0, &mode, &theme);
    EXPECT_EQ(4u, mode);
    EXPECT_EQ(811640621u, theme);
    ConstMusicGetState(2, &mode, &theme);
    EXPECT_EQ(3737257197u, theme);
    ConstMusicGetState(22, &mode, &theme);
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(805308235u, theme);

    EXPECT_ASSERT(ConstFeatGetData(CONST_FEAT_BOARDS), "board < arrsize(s_featData)");
    EXPECT_ASSERT(ConstStreakGetClass(CONST_STREAK_CLASSES), "streakClass < arrsize(s_streakClass)");
    EXPECT_ASSERT(ConstMusicGetState(CONST_MUSIC_STATES, &mode, &theme), "state < arrsize(s_musicState)");
}

TEST_F(ConstSmallTest, CostumesAnswerByProfessionColumn) {
    EXPECT_EQ((std::vector<uint32_t>{ 2544, 2547, 2546, 2545, 2532, 2535, 2534, 2533 }),
              (std::vector<uint32_t>{ ConstCostumeGetBody(1, 0, 1), ConstCostumeGetBody(1, 1, 1),
                                      ConstCostumeGetBody(1, 2, 1), ConstCostumeGetBody(1, 3, 1),
                                      ConstCostumeGetBody(1, 0, 0), ConstCostumeGetBody(1, 1, 0),
                                      ConstCostumeGetBody(1, 2, 0), ConstCostumeGetBody(1, 3, 0) }));
    const uint32_t hats[] = { 2543, 2555, 2567, 2579, 2591, 2627, 2639, 2603, 2615 };
    for (unsigned profession = 1; profession <= 9; ++profession)
        EXPECT_EQ(hats[profession - 1], ConstCostumeGetHat(1, profession));

    EXPECT_EQ(1u, ConstCostumeFindBody(2545, 1));
    EXPECT_EQ(0u, ConstCostumeFindBody(2545, 0));  // another column
    EXPECT_EQ(0u, ConstCostumeFindBody(0xDEAD, 1));
    EXPECT_EQ(23u, ConstCostumeFindBody(ConstCostumeGetBody(23, 3, 9), 9));
    EXPECT_EQ(1u, ConstCostumeFindHat(2615, 9));
    EXPECT_EQ(59u, ConstCostumeFindHat(ConstCostumeGetHat(59, 4), 4));
    EXPECT_EQ(0u, ConstCostumeFindHat(0xDEAD, 4));

    // Profession 10 has no column: no model rather than the next set's.
    EXPECT_EQ(0u, ConstCostumeGetBody(1, 0, 10));
    EXPECT_EQ(0u, ConstCostumeGetHat(59, 10));
    EXPECT_EQ(0u, ConstCostumeFindBody(ConstCostumeGetBody(1, 3, 9), 10));

    EXPECT_EQ(44u, ConstCostumeGetBodyAura(1));
    EXPECT_EQ(44u, ConstCostumeGetBodyAura(21));
    EXPECT_EQ(0u, ConstCostumeGetBodyAura(22));
    EXPECT_EQ(0u, ConstCostumeGetBodyAura(23));
    EXPECT_EQ(41u, ConstCostumeGetHatAura(12));
    EXPECT_EQ(43u, ConstCostumeGetHatAura(49));
    EXPECT_EQ(42u, ConstCostumeGetHatAura(50));
    EXPECT_EQ(44u, ConstCostumeGetHatAura(1));
    EXPECT_EQ(44u, ConstCostumeGetHatAura(59));

    EXPECT_ASSERT(ConstCostumeGetBodyAura(0), "set - 1 < arrsize(s_costumeBodyAura)");
    EXPECT_ASSERT(ConstCostumeGetHat(60, 1), "set - 1 < COSTUME_HAT_COUNT");
    EXPECT_ASSERT(ConstCostumeGetBody(1, 4, 1), "slot < COSTUME_BODY_SLOTS");
}

} // namespace
