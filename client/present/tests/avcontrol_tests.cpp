// The controlled agent or marker, and the views' enumeration by filter.

#include "client/present/tests/avchartest.h"
#include "client/present/avlocal.h"

namespace {

constexpr unsigned OWN_PLAYER = 5;

class AvControlTest : public AvCharTest {};

TEST_F(AvControlTest, TheOwnCharacterIsFollowedAnyOtherOrAMarkerIsSpectated) {
    s_world.ownPlayer = OWN_PLAYER;
    CCharView * own   = Char(6, 0, OWN_PLAYER);
    CCharView * other = Char(8);
    Take();

    AvSetControlledAgent(6);
    EXPECT_FALSE(AvIsSpectating());
    EXPECT_TRUE(own->m_charFlags & AV_CHAR_FLAG_CONTROLLED);

    AvSetControlledAgent(8);
    EXPECT_TRUE(AvIsSpectating());
    EXPECT_FALSE(own->m_charFlags & AV_CHAR_FLAG_CONTROLLED);
    EXPECT_TRUE(other->m_charFlags & AV_CHAR_FLAG_CONTROLLED);
    AvSetControlledAgent(6);
    EXPECT_FALSE(AvIsSpectating());
    Take();

    s_world.markers[3] = { 700, -300, 0, 9 };
    AvSetControlledMarker(3);
    EXPECT_EQ(0u, AvGetControlledAgent());
    EXPECT_EQ(3u, AvGetControlledMarker());
    EXPECT_TRUE(AvIsSpectating());
    EXPECT_FALSE(own->m_charFlags & AV_CHAR_FLAG_CONTROLLED);
    EXPECT_FLOAT_EQ(700, AvManagerGet().focus.x);
    EXPECT_FLOAT_EQ(-300, AvManagerGet().focus.y);
    const std::vector<AvTestBroadcast> sent = Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_CAMERA_FOCUS_MARKER, sent[0].msgId);
    EXPECT_EQ(3u, sent[0].marker.marker);
    EXPECT_FLOAT_EQ(700, sent[0].marker.x);
    EXPECT_FLOAT_EQ(-300, sent[0].marker.y);
    EXPECT_EQ(0u, sent[0].marker.plane);
    EXPECT_EQ(9u, sent[0].marker.w);

    // A marker the character client no longer holds leaves the camera alone.
    AvSetControlledMarker(4);
    EXPECT_EQ(3u, AvGetControlledMarker());
    EXPECT_TRUE(Take().empty());
}

TEST_F(AvControlTest, TheEnumerationListsTheMatchingViewsInAgentOrder) {
    struct Case {
        unsigned agent, allegiance, player;
        bool     dead, deadTarget;
    };
    const Case cases[] = {
        { 12, 1, 0, false, false },  // a living ally
        { 10, 3, 0, false, false },  // a living foe
        { 11, 3, 0, true, true },    // a dead foe whose class still counts
        { 13, 3, 0, true, false },   // a dead foe whose class does not
        { 14, 2, 7, false, false },  // a living player
    };
    for (const Case & c : cases) {
        CCharView * view   = Char(c.agent);
        view->m_allegiance = (uint8_t) c.allegiance;
        view->m_playerId   = c.player;
        if (c.dead)
            view->m_charFlags |= AV_CHAR_FLAG_DEAD;
        if (c.deadTarget)
            view->m_class.flags |= AV_CLASS_FLAG_DEAD_TARGET;
    }
    const struct {
        uint32_t              filter;
        std::vector<unsigned> agents;
    } queries[] = {
        { 0x1F808, { 10 } },            // living foes
        { 0xFC0008, { 11 } },           // dead foes
        { 0x801, { 12 } },              // living allies
        { 0x5F900, { 14 } },            // living players
        { 0x8 | 0x1, { 10, 11, 12 } },  // foes and allies, living or dead
        { 0, {} },
    };
    for (const auto & query : queries) {
        TArray<unsigned> found;
        AvEnumAgents(query.filter, &found);
        EXPECT_EQ(query.agents, std::vector<unsigned>(found.begin(), found.end())) << std::hex << query.filter;
    }
}

TEST_F(AvControlTest, TheMapContextKeepsWhatTheMapLoadedWith) {
    AvDestroyAll();
    EXPECT_EQ(AV_MAP_NONE, AvMapGetKind());
    s_world.map          = AV_MAP_GAME;
    s_world.missionFlags = AV_MISSION_FLAG_TEAM_COLORS;
    s_world.missionWord  = 19;
    AvLevelLoad();
    s_world.map          = AV_MAP_OUTPOST;
    s_world.missionFlags = 0;
    EXPECT_EQ(AV_MAP_GAME, AvMapGetKind());
    EXPECT_EQ(AV_MISSION_FLAG_TEAM_COLORS, AvMapGetMissionFlags());
    EXPECT_EQ(19u, AvMapGetMissionWord());
    AvDestroyAll();
    EXPECT_EQ(0u, AvMapGetMissionFlags());
    AvLevelLoad();
}

} // namespace
