#include "client/char/tests/charagenttest.h"

#include "client/char/chclimorale.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli_local.h"
#include "client/present/cps.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned QSUB_HERO = 9;

class CharQuerySub : public CharAgentTest {
protected:
    void AddHero (unsigned hero) { ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 })); }
    // {id, slot 1, slot 2} of each message sent since the last call.
    std::vector<std::vector<uint32_t>> Sent () {
        std::vector<std::vector<uint32_t>> all;
        for (const GameStateSent & sent : TakeSent())
            all.push_back({ sent.id, sent.Word(1), sent.Word(2) });
        return all;
    }
};

// Each forwarder answers what the sub-module holds.
TEST_F(CharQuerySub, QueriesAnswerTheSubModulesRecords) {
    ASSERT_TRUE(Receive({ 64, 5, 40, 12, 9, 20 }));
    unsigned index = 0;
    const BuffTarget * target = CharCliEnumBuffTargets(5, &index);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(20u, target->buffId);
    EXPECT_EQ(nullptr, CharCliEnumBuffTargets(5, &index));
    index = 0;
    EXPECT_EQ(nullptr, CharCliEnumBuffSources(5, &index));

    AddHero(QSUB_HERO);
    AddHero(QSUB_HERO + 2);
    ASSERT_TRUE(Receive({ 113, QSUB_HERO, 30, 4, 1 }));
    EXPECT_EQ(1u, CharCliGetHeroCount());
    EXPECT_EQ(2u, CharCliGetHeroDataCount());
    index = 0;
    ASSERT_NE(nullptr, CharCliEnumHeroes(&index));
    EXPECT_EQ(nullptr, CharCliEnumHeroes(&index));
    index = 1;
    const CharHeroData * second = CharCliEnumHeroData(&index);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(QSUB_HERO + 2, second->hero);
    ASSERT_NE(nullptr, CharCliGetHero(30));
    EXPECT_EQ(QSUB_HERO, CharCliGetHero(30)->hero);
    EXPECT_EQ(30u, CharCliFindHeroByHeroId(QSUB_HERO)->agent);
    EXPECT_EQ(nullptr, CharCliFindHeroByHeroId(QSUB_HERO + 1));
    EXPECT_EQ(0u, CharCliIsHeroDisabled(QSUB_HERO));

    ASSERT_TRUE(Receive({ 177, 31, 2, (uintptr_t) L"Rex", 0, 0, 1 }));
    const std::wstring fang = GameStateCodedName(L"Fang");
    ASSERT_TRUE(Receive({ 177, 32, 2, (uintptr_t) fang.c_str(), 0, 0, 2 }));
    index = 0;
    EXPECT_EQ(31u, CharCliEnumPets(&index));
    EXPECT_EQ(32u, CharCliEnumPets(&index));
    EXPECT_EQ(0u, CharCliEnumPets(&index));
    CharPet pet = {};
    ASSERT_EQ(1, CharCliGetPetInfo(32, &pet));
    EXPECT_EQ(fang, pet.name);
    EXPECT_EQ(0, CharCliGetPetInfo(33, &pet));

    ASSERT_TRUE(Receive({ 155, 31, 40 }));
    EXPECT_EQ(40u, CharCliGetMorale(31));
    EXPECT_EQ(0u, CharCliGetMorale(30));

    const uint32_t points[6] = { 1, 2, 3, 4, 5, 6 };
    ASSERT_TRUE(Receive({ 190, 6, (uintptr_t) points }));
    ASSERT_TRUE(Receive({ 192, 2, 0x4 }));
    uint32_t team = 0;
    EXPECT_EQ(2u, CharCliEnumScores(&team));
    EXPECT_EQ(0u, CharCliEnumScores(&team));
    TArray<uint32_t> column;
    CharCliGetScoreColumn(2, 2, &column);
    ASSERT_EQ(2u, column.Count());
    EXPECT_EQ(3u, column[0]);
    EXPECT_EQ(6u, column[1]);
}

// Clearing a mercenary slot disables the hero and drops its look; setting
// one dresses it as the own character. Both leave the party in an outpost.
TEST_F(CharQuerySub, MercenaryRequestsUpdateThePoolBeforeTheyGoOut) {
    AddHero(QSUB_HERO);
    ASSERT_TRUE(Receive({ 115, QSUB_HERO + 1, 15, 4, 6, 0, 0, 9, 0, 0x77, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24,
                          (uintptr_t) L"Worn" }));
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    CharCliMercenaryClear(QSUB_HERO + 1);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 29, QSUB_HERO + 1, 0 }, { 84, QSUB_HERO + 1, 0 } }), Sent());
    const CharHeroData & cleared = *CharCliFindHeroByHeroId(QSUB_HERO + 1);
    EXPECT_EQ(1u, CharCliIsHeroDisabled(QSUB_HERO + 1));
    EXPECT_EQ(0u, cleared.customLook);
    EXPECT_EQ(0u, cleared.equipment[0] | cleared.equipmentColor[4]);
    EXPECT_EQ(std::wstring(L"Worn"), cleared.name);

    // The own character's composite gives the look.
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    HModel           model     = nullptr;
    HCompositePlayer composite = CpsCreatePlayer(0, 0, 0x1234, { 0, 0, 0 }, &model, nullptr);
    CpsSetControlledPlayer(composite);
    CharCliMercenarySet(QSUB_HERO, 0x10002);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 84, QSUB_HERO, 0x10003 } }), Sent());
    EXPECT_EQ(0x1234u, CharCliFindHeroByHeroId(QSUB_HERO)->customLook);
    CpsSetControlledPlayer(nullptr);
    HandleClose(composite);
    HandleClose(model);
}

} // namespace
