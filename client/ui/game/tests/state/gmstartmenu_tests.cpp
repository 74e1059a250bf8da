// The start menu's offer by map and mode.

#include "client/mission/mscli.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/gmstartmenu.h"
#include "testing/gamestatetest.h"
#include "testing/qvtest.h"

#include <cstdint>

namespace {

constexpr unsigned BAGS          = 0;
constexpr unsigned ATTRIBUTES    = 1;
constexpr unsigned DECK_BUILDER  = 2;
constexpr unsigned NO_WINDOW     = 3;
constexpr unsigned FRIENDS       = 4;
constexpr unsigned INVENTORY     = 7;
constexpr unsigned MAP           = 9;
constexpr unsigned OBSERVE       = 10;
constexpr unsigned PARTY_SEARCH  = 14;
constexpr unsigned QUEST_LOG     = 15;
constexpr unsigned SCORE_CHART   = 16;

constexpr unsigned OUTPOST_MISSION  = 0;
constexpr unsigned GAME_MISSION     = 1;
constexpr unsigned CHAPTER5_MISSION = 876;  // a chapter-5 game map

using GmStartMenuTest = GameStateTest;

TEST_F(GmStartMenuTest, OffersAnItemWhereItsWindowWorks) {
    struct Case {
        unsigned map;
        unsigned mission;
        bool     observer;
        unsigned item;
        bool     offered;
    };
    const Case cases[] = {
        { MISSION_MAP_OUTPOST, OUTPOST_MISSION, false, INVENTORY, true },
        { MISSION_MAP_OUTPOST, OUTPOST_MISSION, false, PARTY_SEARCH, true },
        { MISSION_MAP_OUTPOST, OUTPOST_MISSION, false, OBSERVE, true },
        { MISSION_MAP_OUTPOST, OUTPOST_MISSION, false, SCORE_CHART, false },  // no game, no score
        { MISSION_MAP_OUTPOST, OUTPOST_MISSION, false, NO_WINDOW, false },
        { MISSION_MAP_GAME, GAME_MISSION, false, SCORE_CHART, true },
        { MISSION_MAP_GAME, GAME_MISSION, false, PARTY_SEARCH, false },      // parties form in outposts
        { MISSION_MAP_GAME, GAME_MISSION, false, OBSERVE, false },
        { MISSION_MAP_GAME, GAME_MISSION, false, DECK_BUILDER, true },
        { MISSION_MAP_GAME, GAME_MISSION, false, QUEST_LOG, true },
        { MISSION_MAP_GAME, GAME_MISSION, false, BAGS, true },
        { MISSION_MAP_GAME, CHAPTER5_MISSION, false, INVENTORY, false },     // the bag keys are shut there too
        { MISSION_MAP_GAME, CHAPTER5_MISSION, false, BAGS, false },
        { MISSION_MAP_GAME, CHAPTER5_MISSION, false, ATTRIBUTES, true },
        { MISSION_MAP_GAME, GAME_MISSION, true, INVENTORY, false },          // an observer has no own character here
        { MISSION_MAP_GAME, GAME_MISSION, true, ATTRIBUTES, false },
        { MISSION_MAP_GAME, GAME_MISSION, true, QUEST_LOG, false },
        { MISSION_MAP_GAME, GAME_MISSION, true, MAP, true },
        { MISSION_MAP_GAME, GAME_MISSION, true, OBSERVE, true },
        { MISSION_MAP_GAME, GAME_MISSION, true, SCORE_CHART, true },
        { MISSION_MAP_GAME, GAME_MISSION, true, FRIENDS, true },
        { MISSION_MAPS, OUTPOST_MISSION, false, MAP, false },                // no map yet
        { MISSION_MAPS, OUTPOST_MISSION, false, FRIENDS, false },
    };
    for (const Case & c : cases) {
        MissionCliContext * context = MissionCliGetContext();
        context->map         = c.map;
        context->missionId   = c.mission;
        context->playerFlags = c.observer ? PLAYER_FLAG_OBSERVER : 0;
        EXPECT_EQ(GmStartMenuIsItemAvailable(c.item), c.offered)
            << "map " << c.map << " mission " << c.mission << " observer " << c.observer << " item " << c.item;
    }
}

} // namespace
