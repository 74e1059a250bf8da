#include "client/ui/game/gmcontext.h"

#include "testing/gamestatetest.h"

namespace {

using GmCommanderTest = GameStateTest;

// Heroes 3, 4 and 5 activated as agents 50, 51 and 52.
TEST_F(GmCommanderTest, ActivatedHeroesTakeTheSlotsInOrder) {
    for (unsigned hero : { 3u, 4u, 5u })
        ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 3, 50, 8, 1 }));
    ASSERT_TRUE(Receive({ 113, 4, 51, 9, 1 }));
    GmContextCreate();
    Watch(UI_MSG_HERO_COMMANDER_SLOT, { GsField::WORD, GsField::WORD });
    GmHeroCommanderRefresh();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_HERO_COMMANDER_SLOT, 50, 0 },
                                                   { UI_MSG_HERO_COMMANDER_SLOT, 51, 1 } }),
              TakeBroadcastWords());
    ASSERT_NE(nullptr, GmHeroCommanderFind(51));
    EXPECT_EQ(1u, GmHeroCommanderFind(51)->slot);
    EXPECT_EQ(nullptr, GmHeroCommanderFind(0));

    // Unchanged slots are not announced again; a hero leaving moves the
    // later ones up.
    ASSERT_TRUE(Receive({ 113, 5, 52, 10, 1 }));
    GmHeroCommanderRefresh();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_HERO_COMMANDER_SLOT, 52, 2 } }), TakeBroadcastWords());
    ASSERT_TRUE(Receive({ 116, 50 }));
    GmHeroCommanderRefresh();
    EXPECT_EQ(nullptr, GmHeroCommanderFind(50));
    EXPECT_EQ(0u, GmHeroCommanderFind(51)->slot);
    EXPECT_EQ(1u, GmHeroCommanderFind(52)->slot);
    EXPECT_EQ(2u, TakeBroadcastWords().size());

    GmContextReset();
    EXPECT_EQ(nullptr, GmHeroCommanderFind(51));
    GmContextDestroy();
}

} // namespace
