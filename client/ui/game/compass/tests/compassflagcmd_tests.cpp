// The flag commands the compass sends and the flag icons the server's
// answers show, and the path it is told to show.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/char/charquest.h"
#include "client/char/chclihero.h"
#include "client/char/chcliui.h"
#include "engine/frame/frinput.h"
#include "client/present/avghost.h"

#include <bit>

namespace {

constexpr uint32_t INF_BITS = 0x7F800000;

class CompassFlagCmdTest : public CompassTest {
protected:
    void SetUp () override {
        CompassTest::SetUp();
        NorthUp();
        Heroes(2, { 2 });  // agents 101 and 102; hero 2's flag is placed
        m_compass = Open();
        ASSERT_TRUE(m_compass && m_compass->aiControl && m_compass->canvas);
        TakeSent();
    }
    std::vector<std::vector<uint32_t>> FlagCommands () {
        std::vector<std::vector<uint32_t>> commands;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id == 24)
                commands.push_back({ 24, sent.Word(1), sent.Word(2), sent.Word(3), sent.Word(4) });
            else if (sent.id == 25)
                commands.push_back({ 25, sent.Word(1), sent.Word(2), sent.Word(3) });
        }
        return commands;
    }
    void Drop (const MathVec2 & point) {
        uint32_t     accepted = 0;
        FrameDragMsg drop     = { point.x, point.y, 0, nullptr, (uintptr_t) &accepted, 0, 0 };
        Send(FRAME_MSG_DROP, &drop);
    }
    void HeroMoved (uint32_t agent, const MapPoint & point) {
        UiMsgHeroMovePoint move = { agent, point };
        Send(UI_MSG_HERO_MOVE_POINT, &move);
    }
    static uint32_t Bits (float value) { return std::bit_cast<uint32_t>(value); }

    Compass * m_compass = nullptr;
};

TEST_F(CompassFlagCmdTest, DropsOnTheRadarSendTheFlagAtThePointOrOnTheMarker) {
    // North up about the world's origin: the radar point (192, 153.6) is
    // world (64 / 256 / 0.40625 x 4500, 0) = (2769.23, 0).
    m_compass->selectedFlag = 1;
    Drop({ 192, 153.6f });
    auto sent = FlagCommands();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(24u, sent[0][0]);
    EXPECT_EQ(101u, sent[0][1]);
    EXPECT_NEAR(2769.23f, std::bit_cast<float>(sent[0][2]), 0.01f);
    EXPECT_NEAR(0, std::bit_cast<float>(sent[0][3]), 0.01f);
    EXPECT_EQ(0u, sent[0][4]);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);

    // On a marker drawn at that point the flag goes exactly to the marker.
    Marker(3, { 2800, 30 }, 2);
    Step(0);
    m_compass->selectedFlag = 0;
    Drop({ 192, 153.6f });
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 25, Bits(2800), Bits(30), 0 } }), FlagCommands());

    // Outside the disc, and in an outpost, nothing goes.
    m_compass->selectedFlag = 0;
    Drop({ 2, 280 });
    SetCurrentMission(COMPASS_TEST_MAP, MISSION_MAP_OUTPOST);
    m_compass->selectedFlag = 0;
    Drop({ 192, 153.6f });
    EXPECT_TRUE(FlagCommands().empty());
}

TEST_F(CompassFlagCmdTest, WorldAndScreenPointsAndClearingSendTheirCommands) {
    m_compass->selectedFlag = 2;
    MathVec2 point = { 1500, -700 };
    Send(COMPASS_MSG_PLACE_FLAG_AT_POINT, &point);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 24, 102, Bits(1500), Bits(-700), 0 } }), FlagCommands());
    Send(COMPASS_MSG_PLACE_FLAG_AT_POINT, &point);  // nothing selected any more
    EXPECT_TRUE(FlagCommands().empty());

    // The bench's map has no ground: a click that hits nothing sends nothing.
    m_compass->selectedFlag = 0;
    MathVec2 screen = { 512, 384 };
    EXPECT_EQ(1u, [&] { uint32_t used = 0; Send(COMPASS_MSG_PLACE_FLAG_AT_SCREEN, &screen, &used); return used; }());
    EXPECT_TRUE(FlagCommands().empty());
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);

    // Clearing sends (+inf, +inf, 0) for each placed flag only.
    Send(COMPASS_MSG_CLEAR_FLAGS);
    const auto sent = FlagCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ((std::vector<uint32_t>{ 24, 102, INF_BITS, INF_BITS, 0 }), sent.back());
    for (const auto & command : sent)
        EXPECT_TRUE(command[0] == 25 || command[1] == 102);
}

TEST_F(CompassFlagCmdTest, TheServersAnswerShowsOrRemovesTheIconAndTheWorldFlag) {
    StandInLogClear();
    HeroMoved(102, { 900, 0, 0, nullptr });
    const CompassFlagIcon & flag = m_compass->canvas->flags[2];
    ASSERT_TRUE(flag.icon);
    EXPECT_EQ(2u, flag.image);
    EXPECT_EQ(1u, CompassTestSoundsPlayed());
    EXPECT_TRUE(AvFlagGet(2));
    Step(0);
    const GrMatrix & icon = *GrModelGetWorldMatrix(GrModelFromHandle(flag.icon), 0);
    EXPECT_NEAR((900 / 4500.0f * 0.40625f + 0.5f) * 256, icon.m[0][3], 1e-3f);
    EXPECT_NEAR(32, icon.m[0][0], 1e-3f);

    // On a marker the alternate image; the party flag from its own message.
    Marker(4, { 950, 0 }, 2);
    HeroMoved(102, { 900, 0, 0, nullptr });
    EXPECT_EQ(6u, flag.image);
    CharCliMarkerPos party = { -300, 0, 0, 0 };
    Send(UI_MSG_COMPASS_MARKER, &party);
    EXPECT_TRUE(m_compass->canvas->flags[0].icon);
    EXPECT_EQ(0u, m_compass->canvas->flags[0].image);

    HeroMoved(102, { COMPASS_TEST_NO_POINT, COMPASS_TEST_NO_POINT, 0, nullptr });
    EXPECT_FALSE(flag.icon);
    EXPECT_FALSE(AvFlagGet(2));

    // An agent that is no hero, or a hero past the seventh record, shows nothing.
    CharCliContextGet()->hero.active.SetCount(0);
    Heroes(8);
    HeroMoved(999, { 900, 0, 0, nullptr });
    HeroMoved(108, { 900, 0, 0, nullptr });
    for (unsigned k = 1; k < AI_COMMAND_FLAGS; ++k)
        EXPECT_FALSE(m_compass->canvas->flags[k].icon) << k;
    HeroMoved(107, { -2000, 0, 0, nullptr });
    EXPECT_TRUE(m_compass->canvas->flags[7].icon);
    EXPECT_EQ(1u, m_compass->canvas->flags[7].image);
}

TEST_F(CompassFlagCmdTest, APathMessageShowsItsPointsInYellowAndReplacesThePreviousOne) {
    const MathVec2 first[3] = { { 0, 0 }, { 500, 0 }, { 500, 500 } };
    CompassPath    path     = { 3, first };
    Send(COMPASS_MSG_SHOW_PATH, &path);
    const CompassStroke * shown = CompassCanvasFindStroke(*m_compass->canvas, -1, -1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(0xFFFFFF20u, shown->color);
    EXPECT_EQ(3u, shown->knots.Count());
    const MathVec2 second[2] = { { 100, 100 }, { 200, 100 } };
    path                     = { 2, second };
    Send(COMPASS_MSG_SHOW_PATH, &path);
    shown = CompassCanvasFindStroke(*m_compass->canvas, -1, -1);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(m_compass->canvas->strokes.Next(m_compass->canvas->strokes.Head())) << "one stroke";
    EXPECT_EQ(2u, shown->knots.Count());
    EXPECT_EQ(100.0f, shown->knots[0].x);
}

} // namespace
