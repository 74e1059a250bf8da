#include "client/present/tests/avchartest.h"

#include "client/present/avchar.h"
#include "client/present/avmusic.h"
#include "engine/sound/snd.h"

using namespace IAgentView;

namespace {

constexpr uint8_t FOE = 3;

// On a game map: the own party of two players, enemies placed along +x
// from the camera's eye at the ground.
class AvMusicTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        SndSetMusicMode(0, 0);
        s_world.map = AV_MAP_GAME;
        s_world.partyPlayers = { 61, 62 };
        Member(1, 61, 20);
        Member(2, 62, 20);
        const float ground = AvFindCharView(1)->m_position.z;
        AvSetCamera({ 0, 0, ground }, { 1, 0, ground });
    }
    void TearDown () override {
        AvCharTest::TearDown();
        SndSetMusicMode(0, 0);
    }
    static void Member (unsigned agent, unsigned player, uint8_t level) {
        AvCharGetRecord(agent)->level = level;
        Char(agent, 0, player);
    }
    static CCharView * Enemy (unsigned agent, float x, uint8_t level) {
        AvCharGetRecord(agent)->level = level;
        Agent(agent, x, 0);
        CCharView * view  = Char(agent);
        view->m_allegiance = FOE;
        return view;
    }
    // One whole second: the intensity is measured.
    static float Measure () {
        AvUpdate(1);
        return AvMusicGetIntensity();
    }
};

// Enemies within 2400 of the eye weigh their level, a third beyond 1200,
// four times while glowing; the own side weighs its levels.
TEST_F(AvMusicTest, IntensityWeighsEnemiesAgainstTheParty) {
    Enemy(10, 1000, 20);
    Enemy(11, 1000, 20);
    EXPECT_FLOAT_EQ(1.0f, Measure());
    AvDestroyView(11);
    Enemy(12, 1500, 20);
    EXPECT_FLOAT_EQ(0.65f, Measure());
    Enemy(13, 2500, 90);  // not heard
    EXPECT_FLOAT_EQ(0.65f, Measure());
    AvDestroyView(10);
    AvDestroyView(12);
    Enemy(14, 1100, 10);
    AvCharSetGlow(14, 1);
    EXPECT_FLOAT_EQ(1.0f, Measure()) << "a glowing level 10 within 1200 weighs 40";
    AvUpdate(0.5f);
    EXPECT_FLOAT_EQ(1.0f, AvMusicGetIntensity()) << "measured once a second";
}

// With an alert held, a fight of intensity 0.6 within 30 s of the last
// reset turns the music to combat; at 0.05 it ends once 5 s have passed
// since the reset. Outposts have no combat music.
TEST_F(AvMusicTest, CombatStartsAndEndsWithTheFight) {
    CCharView * foe = Enemy(10, 500, 24);
    AvAlertAddRef();
    AvMusicResetTimer();
    EXPECT_FLOAT_EQ(0.6f, Measure());
    EXPECT_TRUE(AvMusicInCombat());
    EXPECT_EQ(2u, SndGetMusicMode());

    AvDestroyView(10);
    foe = Enemy(11, 500, 2);
    AvMusicResetTimer();
    EXPECT_FLOAT_EQ(0.05f, Measure());
    AvUpdate(3);
    EXPECT_TRUE(AvMusicInCombat()) << "4 s since the reset";
    AvUpdate(1);
    EXPECT_FALSE(AvMusicInCombat());
    EXPECT_EQ(0u, SndGetMusicMode());

    AvMusicResetTimer();
    foe->m_dataVisible.level = 40;
    s_world.map              = AV_MAP_OUTPOST;
    Measure();
    EXPECT_EQ(0.0f, AvMusicGetIntensity());
    EXPECT_FALSE(AvMusicInCombat());
    AvAlertRelease();
}

// The mission's music states pick the map theme; 23 and above change nothing.
TEST_F(AvMusicTest, MusicStatesPickTheTheme) {
    AvMusicSetState(3);
    EXPECT_EQ(4u, SndGetMusicMode());
    AvMusicSetState(22);
    EXPECT_EQ(0u, SndGetMusicMode());
    AvMusicSetState(0);
    AvMusicSetState(23);
    EXPECT_EQ(4u, SndGetMusicMode());
}

// In the adaptive modes the music hears what players near the eye perform,
// four of a kind at most, one each, for twelve seconds.
TEST_F(AvMusicTest, PerformancesAreHeardInTheAdaptiveModes) {
    constexpr uint32_t DANCE = 0x43394F1D, PLAIN_DANCE = 0x31939CBB, CHEER = 0x36B83630;
    const MathVec3     near = AvFindCharView(1)->m_position;
    AvMusicEvent(70, near, DANCE);
    EXPECT_EQ(0u, AvMusicEventCount(2)) << "not heard in the normal mode";
    SndSetMusicMode(1, 0);
    AvMusicEvent(70, { near.x + 1900, near.y, near.z }, DANCE);
    AvMusicEvent(70, near, 0x12345678);
    for (unsigned c = 0; c < AV_MUSIC_EVENT_CATEGORIES; ++c)
        EXPECT_EQ(0u, AvMusicEventCount(c)) << "too far, or a key of no category: " << c;

    for (unsigned agent = 70; agent < 75; ++agent)
        AvMusicEvent(agent, near, agent % 2 ? DANCE : PLAIN_DANCE);
    EXPECT_EQ(4u, AvMusicEventCount(2)) << "the oldest left";
    AvMusicEvent(74, near, CHEER);
    EXPECT_EQ(3u, AvMusicEventCount(2)) << "one record for each agent";
    EXPECT_EQ(1u, AvMusicEventCount(3));
    AvUpdate(6);
    AvMusicEvent(80, near, CHEER);
    AvUpdate(6);
    EXPECT_EQ(0u, AvMusicEventCount(2)) << "twelve seconds";
    EXPECT_EQ(1u, AvMusicEventCount(3)) << "the later one stays";
    AvMusicForgetAgent(80);
    EXPECT_EQ(0u, AvMusicEventCount(3));

    // A player's performing animation tells the music, and its end or the
    // view's end takes it back.
    CCharView * player = AvFindCharView(1);
    player->PlayAnimation(12, DANCE, -1, 0);
    EXPECT_EQ(1u, AvMusicEventCount(2));
    player->PlayAnim(2);
    EXPECT_EQ(0u, AvMusicEventCount(2));
    player->PlayAnimation(12, DANCE, -1, 0);
    AvDestroyView(1);
    EXPECT_EQ(0u, AvMusicEventCount(2));

    // Leaving the adaptive modes drops what was heard.
    AvMusicEvent(70, near, PLAIN_DANCE);
    SndSetMusicMode(4, 0);
    AvUpdate(0.1f);
    EXPECT_EQ(0u, AvMusicEventCount(2));
}

} // namespace
