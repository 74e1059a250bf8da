#include "client/char/tests/chclisubtest.h"
#include "client/char/chclihero.h"
#include "client/char/chclipet.h"
#include "client/const/constchar.h"
#include "client/const/constcostume.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"

#include <cmath>
#include <cstring>

namespace {

class CharHeroTest : public CharSubTest {
protected:
    // Hero data without look (114).
    void AddHero (unsigned hero, unsigned level = 20, unsigned disabled = 0) {
        ASSERT_TRUE(Receive({ 114, hero, level, 1, 2, 5, 6, 7, disabled }));
    }
    static std::vector<uint32_t> PoolIds () {
        std::vector<uint32_t> ids;
        unsigned              index = 0;
        while (const CharHeroData * data = HeroEnumData(&index))
            ids.push_back(data->hero);
        return ids;
    }
};

TEST_F(CharHeroTest, PoolEntriesAreAddedOnceInHeroOrder) {
    std::vector<CharHeroData> added;
    See({ UI_MSG_HERO_DATA_ADDED }, [&] (unsigned, const void * msg) { added.push_back(*(const CharHeroData *) msg); });
    AddHero(7, 20, 1);
    // Look words, then a name longer than the record holds.
    ASSERT_TRUE(Receive({ 115, 3, 15, 4, 6, 0x11111111, 0x22222222, 9, 0, 1, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24,
                          (uintptr_t) L"Abcdefghijklmnopqrstuvwxyz" }));
    ASSERT_TRUE(Receive({ 115, 5, 15, 4, 6, 0, 0, 9, 0, 0, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24,
                          (uintptr_t) L"Unshown" }));
    EXPECT_EQ((std::vector<uint32_t>{ 3, 5, 7 }), PoolIds());
    EXPECT_EQ(3u, HeroGetDataCount());
    ASSERT_EQ(3u, added.size());
    EXPECT_EQ(HERO_FLAG_DISABLED, added[0].flags);
    const CharHeroData & look = *HeroFindData(3);
    EXPECT_EQ(0u, look.agent);
    EXPECT_EQ(15u, look.level);
    EXPECT_EQ(0x11111111u, look.value1);
    EXPECT_EQ(0x22222222u, look.state);
    EXPECT_EQ(0u, look.flags);
    EXPECT_EQ(1u, look.customLook);
    EXPECT_EQ(14u, look.equipment[4]);
    EXPECT_EQ(24u, look.equipmentColor[4]);
    EXPECT_EQ(std::wstring(L"Abcdefghijklmnopqrs"), look.name);
    // A name without a custom look is not kept.
    EXPECT_EQ(std::wstring(), HeroFindData(5)->name);
    EXPECT_EQ(1u, HeroIsDisabled(7));
    EXPECT_EQ(0u, HeroIsDisabled(3));
    EXPECT_EQ(0u, HeroIsDisabled(4));
    EXPECT_TRUE(Warnings().empty());

    // A hero again, or an id the hero tables have no row for, is dropped.
    AddHero(7, 33);
    AddHero(0);
    AddHero(HEROES);
    EXPECT_EQ((std::vector<std::wstring>{ L"HeroDataAdd (hero 7, level 33): Hero already added",
                                          L"HeroDataAdd (hero 0, level 20): Hero id out of range",
                                          L"HeroDataAdd (hero 38, level 20): Hero id out of range" }),
              Warnings());
    EXPECT_EQ(20u, HeroFindData(7)->level);
    EXPECT_EQ(3u, added.size());
}

TEST_F(CharHeroTest, ActivationKeepsTheFirstRecordAndDeactivationClearsThePoolFirst) {
    AddHero(3);
    AddHero(4);
    std::vector<CharHero> activated;
    std::vector<uint32_t> poolAgentSeen;
    See({ UI_MSG_HERO_ACTIVATED, UI_MSG_HERO_DEACTIVATED }, [&] (unsigned msgId, const void * msg) {
        const CharHero & hero = *(const CharHero *) msg;
        if (msgId == UI_MSG_HERO_ACTIVATED)
            activated.push_back(hero);
        else
            poolAgentSeen = { hero.hero, hero.agent, HeroFindData(hero.hero)->agent,
                              HeroFindActive(hero.agent) ? 1u : 0u };
    });
    EXPECT_TRUE(Receive({ 113, 3, 50, 8, 2 }));
    EXPECT_TRUE(Receive({ 113, 4, 50, 9, 1 }));
    EXPECT_TRUE(Receive({ 113, 9, 51, 9, 1 }));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"HeroActivate (hero 4, agent 50, inventoryId 9, aiMode 1): Hero already activated",
                  L"HeroActivate (hero 9, agent 51, inventoryId 9, aiMode 1): Hero not in hero pool" }),
              Warnings());
    ASSERT_EQ(1u, activated.size());
    const CharHero & hero = *HeroFindActive(50);
    EXPECT_EQ(3u, hero.hero);
    EXPECT_EQ(8u, hero.inventoryId);
    EXPECT_EQ(2u, hero.aiMode);
    EXPECT_TRUE(std::isinf(hero.commandPoint.x) && hero.commandPoint.x > 0);
    EXPECT_TRUE(std::isinf(hero.commandPoint.y) && hero.commandPoint.y > 0);
    EXPECT_EQ(0u, hero.stateAgent);
    EXPECT_EQ(50u, HeroFindData(3)->agent);
    EXPECT_EQ(0u, HeroFindData(4)->agent);
    EXPECT_EQ(1u, HeroGetActiveCount());

    // The agent level event reaches the pool through the hero's agent.
    EXPECT_TRUE(Receive({ 158, 37, 50, 33 }));
    EXPECT_TRUE(Receive({ 158, 37, 51, 44 }));
    EXPECT_EQ(33u, HeroFindData(3)->level);
    EXPECT_EQ(20u, HeroFindData(4)->level);

    EXPECT_TRUE(Receive({ 116, 50 }));
    EXPECT_EQ((std::vector<uint32_t>{ 3, 50, 0, 0 }), poolAgentSeen);
    EXPECT_TRUE(Receive({ 116, 50 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"HeroDeactivate (agent 50): Hero not activated" }), Warnings());
    EXPECT_EQ(0u, HeroGetActiveCount());

    // The agent leaving the map takes its hero without a word.
    EXPECT_TRUE(Receive({ 113, 4, 52, 9, 1 }));
    poolAgentSeen.clear();
    EXPECT_TRUE(Receive({ 247, 52 }));
    EXPECT_TRUE(Receive({ 247, 52 }));
    EXPECT_EQ((std::vector<uint32_t>{ 4, 52, 0, 0 }), poolAgentSeen);
    EXPECT_TRUE(Warnings().empty());
    unsigned index = 0;
    EXPECT_FALSE(HeroEnumActive(&index));
}

TEST_F(CharHeroTest, PoolFlagsAndStateChangeOnlyKnownHeroes) {
    Watch(UI_MSG_HERO_DISABLED, { GsField::WORD });
    Watch(UI_MSG_HERO_ENABLED, { GsField::WORD });
    Watch(UI_MSG_HERO_POOL_CHANGED, { GsField::WORD });
    AddHero(3);
    EXPECT_TRUE(Receive({ 117, 3 }));
    EXPECT_EQ(1u, HeroIsDisabled(3));
    EXPECT_TRUE(Receive({ 118, 3 }));
    EXPECT_EQ(0u, HeroIsDisabled(3));
    EXPECT_TRUE(Receive({ 120, 3, 0xABCD }));
    EXPECT_EQ(0xABCDu, HeroFindData(3)->state);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_HERO_DISABLED, 3 },
                                                   { UI_MSG_HERO_ENABLED, 3 },
                                                   { UI_MSG_HERO_POOL_CHANGED, 3 } }),
              TakeBroadcastWords());
    EXPECT_TRUE(Receive({ 117, 9 }));
    EXPECT_TRUE(Receive({ 118, 9 }));
    EXPECT_TRUE(Receive({ 120, 9, 1 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"HeroDisable (hero 9): Hero not in hero pool",
                                          L"HeroEnable (hero 9): Hero not in hero pool",
                                          L"HeroSetState (hero 9, state 1): Hero not in hero pool" }),
              Warnings());
    EXPECT_TRUE(TakeBroadcastWords().empty());
}

TEST_F(CharHeroTest, MovePointsGoOnlyToActivatedHeroes) {
    std::vector<UiMsgHeroMovePoint> moves;
    See({ UI_MSG_HERO_MOVE_POINT }, [&] (unsigned, const void * msg) {
        moves.push_back(*(const UiMsgHeroMovePoint *) msg);
    });
    AddHero(3);
    EXPECT_TRUE(Receive({ 113, 3, 50, 8, 2 }));
    EXPECT_TRUE(Receive({ 101, 77, CharSubFloat(1.5f), CharSubFloat(-2.0f), 4 }));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"CommandMoveToPoint (agent 77, point 1.500000, -2.000000): Hero not activated" }),
              Warnings());
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(Receive({ 101, 50, CharSubFloat(1.5f), CharSubFloat(-2.0f), 0x10004 }));  // plane in 16 bits
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(50u, moves[0].agent);
    const MapPoint expected = { 1.5f, -2.0f, 4, 0 };
    EXPECT_EQ(0, memcmp(&expected, &moves[0].commandPoint, sizeof(expected)));
    EXPECT_EQ(0, memcmp(&expected, &HeroFindActive(50)->commandPoint, sizeof(expected)));
}

TEST_F(CharHeroTest, AiModeAndStateRowsServeHeroesAndPetsApart) {
    Watch(UI_MSG_HERO_AI_MODE_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_HERO_STATE_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PET_AI_MODE_SET, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PET_STATE_AGENT_SET, { GsField::WORD, GsField::WORD });
    AddHero(3);
    EXPECT_TRUE(Receive({ 113, 3, 50, 8, 2 }));
    EXPECT_TRUE(Receive({ 177, 60, 10, (uintptr_t) GameStateCodedName(L"Rex").c_str(), 1, 2, 0 }));
    TakeBroadcastWords();
    EXPECT_TRUE(Receive({ 97, 50, 1 }));
    EXPECT_TRUE(Receive({ 98, 50, 99 }));
    EXPECT_TRUE(Receive({ 97, 60, 2 }));
    EXPECT_TRUE(Receive({ 98, 60, 98 }));
    EXPECT_TRUE(Receive({ 97, 70, 2 }));
    EXPECT_TRUE(Receive({ 98, 70, 2 }));
    // The hero records lead with the hero id, then the agent.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_HERO_AI_MODE_CHANGED, 3, 50 },
                                                   { UI_MSG_HERO_STATE_CHANGED, 3, 50 },
                                                   { UI_MSG_PET_AI_MODE_SET, 60, 2 },
                                                   { UI_MSG_PET_STATE_AGENT_SET, 60, 98 } }),
              TakeBroadcastWords());
    EXPECT_EQ(1u, HeroFindActive(50)->aiMode);
    EXPECT_EQ(99u, HeroFindActive(50)->stateAgent);
    CharPet pet = {};
    ASSERT_EQ(1, PetGet(60, &pet));
    EXPECT_EQ(2u, pet.aiMode);
    EXPECT_EQ(98u, pet.stateAgent);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(CharHeroTest, MercenaryLookIsClearedKeepingTheNameOrTakesTheOwnName) {
    ASSERT_TRUE(Receive({ 115, 3, 15, 4, 6, 0, 0, 9, 0, 1, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24,
                          (uintptr_t) L"Merc" }));
    HeroUpdateData(3, 0);
    const CharHeroData & data = *HeroFindData(3);
    EXPECT_EQ(0u, data.customLook);
    for (unsigned i = 0; i < HERO_LOOK_ENTRIES; ++i)
        EXPECT_EQ(0u, data.equipment[i] | data.equipmentColor[i]) << i;
    EXPECT_EQ(std::wstring(L"Merc"), data.name);

    // Without an own inventory only the look word and the name change.
    MissionCliGetContext()->playerId = 5;
    ASSERT_TRUE(Receive({ 87, 5, (uintptr_t) L"Ayla" }));
    HeroUpdateData(3, 0x77);
    EXPECT_EQ(0x77u, data.customLook);
    EXPECT_EQ(std::wstring(L"Ayla"), data.name);
    EXPECT_EQ(0u, data.equipment[0]);
    EXPECT_TRUE(Warnings().empty());

    HeroUpdateData(9, 1);
    EXPECT_EQ((std::vector<std::wstring>{ L"HeroUpdateData (hero 9, customLook 1): Hero not in hero pool" }),
              Warnings());
}

// The own inventory's pieces in equip slots 2 to 6, with a shown costume body
// over entries 0, 1, 3 and 4.
TEST_F(CharHeroTest, AMercenaryWearsTheOwnEquipmentAndTheShownCostume) {
    MakeControlled(10, 5);
    MissionCliGetContext()->playerId = 5;
    ASSERT_TRUE(Receive({ 55, 10, 0, 0 }));
    ASSERT_TRUE(Receive({ 182, 10, 3, 0, 0 }));
    ASSERT_TRUE(Receive({ 323, 1, 0 }));
    ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_EQUIP, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    const uint32_t bodyKey = ConstCostumeGetBody(1, 3, 0);
    ASSERT_NE(0u, bodyKey);
    struct {
        unsigned item, fileId, dyeTint, dye, slot;
    } const worn[] = { { 30, 0x1234, 5, 0x0203, 4 }, { 31, 0x2345, 6, 0x0304, 2 }, { 32, bodyKey, 9, 0x0707, 7 } };
    for (const auto & piece : worn) {
        ASSERT_TRUE(Receive({ 349, piece.item, piece.fileId, 1, piece.dyeTint, piece.dye, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 317, 1, piece.item, 200, piece.slot }));
        ASSERT_EQ(piece.item, ItemCliInventoryGetEquipped(1, piece.slot, nullptr));
    }
    AddHero(3);

    HeroUpdateData(3, 0x55);
    const CharHeroData & data = *HeroFindData(3);
    EXPECT_EQ(0x1234u | 0x0203u << 16, data.equipment[2]);
    EXPECT_EQ(5u, data.equipmentColor[2]);
    // Hidden costume: the pieces themselves.
    EXPECT_EQ(0x2345u | 0x0304u << 16, data.equipment[0]);
    EXPECT_EQ(0u, data.equipment[1] | data.equipmentColor[1]);
    EXPECT_EQ(std::wstring(L"Ayla"), data.name);

    ASSERT_TRUE(Receive({ 238, 0x10, 0x10 }));
    HeroUpdateData(3, 0x55);
    const unsigned profession = 2;  // primary 3
    const unsigned parts[]    = { 3, 1, 0, 2 };
    const unsigned entries[]  = { 0, 1, 3, 4 };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(ConstCostumeGetBody(1, parts[i], profession) | 0x0707u << 16, data.equipment[entries[i]]) << i;
        EXPECT_EQ(9u, data.equipmentColor[entries[i]]) << i;
    }
    EXPECT_EQ(0x1234u | 0x0203u << 16, data.equipment[2]);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(CharHeroTest, AnActivatedHeroIsNamedByItsHeroTable) {
    MonsterClass(1, 0);
    MakeMonster(50, 1);
    AddHero(3);
    const std::wstring heroName = TextEncode(ConstHeroGetClientData(3)->nameTextId);
    EXPECT_NE(heroName, CharCliAgentGetName(50));
    EXPECT_TRUE(Receive({ 113, 3, 50, 8, 2 }));
    EXPECT_EQ(heroName, CharCliAgentGetName(50));
}

// ---- Pets ----------------------------------------------------------------

TEST_F(CharHeroTest, PetsAreAddedOnceRenamedAndRemoved) {
    Watch(UI_MSG_PET_ADDED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PET_REMOVED, { GsField::VALUE });
    Watch(UI_MSG_PET_RENAMED, { GsField::VALUE });
    const std::wstring rex = GameStateCodedName(L"Rex"), longer = GameStateCodedName(L"Rex the Longer");
    EXPECT_TRUE(Receive({ 177, 60, 10, (uintptr_t) rex.c_str(), 1, 2, 0 }));
    EXPECT_TRUE(Receive({ 177, 55, 11, (uintptr_t) GameStateCodedName(L"Fang").c_str(), 3, 4, 2 }));
    EXPECT_TRUE(Receive({ 177, 60, 12, (uintptr_t) GameStateCodedName(L"Other").c_str(), 5, 6, 1 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"PetAdd (agent 60, aiMode 1): Pet already added" }), Warnings());
    CharPet pet = {};
    ASSERT_EQ(1, PetGet(60, &pet));
    EXPECT_EQ(10u, pet.owner);
    EXPECT_EQ(rex, pet.name);
    EXPECT_EQ(1u, pet.value1);
    EXPECT_EQ(2u, pet.value2);
    EXPECT_EQ(0u, pet.stateAgent);

    EXPECT_TRUE(Receive({ 179, 60, (uintptr_t) longer.c_str() }));
    ASSERT_EQ(1, PetGet(60, &pet));
    EXPECT_EQ(longer, pet.name);
    // A name that does not decode is refused: the pet keeps the one it had.
    EXPECT_TRUE(Receive({ 179, 60, (uintptr_t) L"Plain" }));
    ASSERT_EQ(1, PetGet(60, &pet));
    EXPECT_EQ(longer, pet.name);
    EXPECT_EQ((std::vector<std::wstring>{ L"Pet name of message 179: malformed coded text refused" }), Warnings());
    EXPECT_EQ(CharCliContextGet()->pets[1]->name.Ptr(), pet.name);

    std::vector<uint32_t> agents;
    unsigned              index = 0;
    while (PetEnum(&index, &pet))
        agents.push_back(pet.agent);
    EXPECT_EQ((std::vector<uint32_t>{ 55, 60 }), agents);

    EXPECT_TRUE(Receive({ 178, 61 }));
    EXPECT_TRUE(Receive({ 179, 61, (uintptr_t) GameStateCodedName(L"Nobody").c_str() }));
    EXPECT_EQ((std::vector<std::wstring>{ L"PetRemove (agent 61): Pet not added",
                                          L"PetRename (agent 61): Pet data not reported" }),
              Warnings());
    EXPECT_TRUE(Receive({ 178, 60 }));
    EXPECT_EQ(0, PetGet(60, &pet));
    EXPECT_TRUE(Receive({ 247, 55 }));
    EXPECT_TRUE(Receive({ 247, 55 }));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_PET_ADDED, 60, 0 },
                                                   { UI_MSG_PET_ADDED, 55, 2 },
                                                   { UI_MSG_PET_RENAMED, 60 },
                                                   { UI_MSG_PET_REMOVED, 60 },
                                                   { UI_MSG_PET_REMOVED, 55 } }),
              TakeBroadcastWords());
}

TEST_F(CharHeroTest, OnlyTheOwnLivingPetIsAPetTarget) {
    MonsterClass(1, 0);
    MakeControlled(10, 5);
    MakeMonster(21, 1);
    MakeMonster(22, 1);
    MakeMonster(23, 1);
    Status(23, 0x10);
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(7, 21));
    EXPECT_TRUE(Receive({ 177, 21, 10, (uintptr_t) L"Rex", 0, 0, 0 }));
    EXPECT_TRUE(Receive({ 177, 22, 11, (uintptr_t) L"Fang", 0, 0, 0 }));
    EXPECT_TRUE(Receive({ 177, 23, 10, (uintptr_t) L"Gone", 0, 0, 0 }));
    EXPECT_EQ(1u, CharCliIsValidSkillTarget(7, 21));
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(7, 22));
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(7, 23));
}

} // namespace
