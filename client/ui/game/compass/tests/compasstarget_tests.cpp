// The agents' dots in their passes, the selection ring, the own arrow and
// the quest target with its arrival mark.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "engine/gr/grmodellocal.h"

#include <cmath>
#include <numbers>

namespace {

constexpr unsigned OWN = 50;

class CompassTargetTest : public CompassTest {
protected:
    void SetUp () override {
        CompassTest::SetUp();
        AgentTestReset();
        // The class of the agents, whose names the selection's marks show.
        CharCliRecv85(0, CharCliClassData{}, L"Wolf");
    }
    void TearDown () override {
        AvSelectSetManual(0);
        AgentTestReset();
        CompassTest::TearDown();
    }
    CompassTarget & Target () { return *CompassGet(m_frame)->target; }
    void Agent (unsigned agent, const MathVec2 & world, Side side, bool dead = false, uint32_t playerId = 0) {
        Character(agent, { world.x, world.y, 0, nullptr }, side, dead, playerId);
    }
    static const GrMatrix & World (HGrModel model) { return *GrModelGetWorldMatrix(GrModelFromHandle(model), 0); }
    static bool Visible (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0].visible != 0; }
    void QuestMessage (unsigned msgId, uint32_t questId, const MathVec2 & marker) {
        CharCliChallengeEvent event = { questId, { marker.x, marker.y, 0, 0 }, 0, 0 };
        Send(msgId, &event);
    }
};

TEST_F(CompassTargetTest, SevenPassesDrawTheDeadFirstInTheirStylesAndSizes) {
    NorthUp();
    // Agents made in the reverse order, and one beyond the rim.
    struct Made {
        Side     side;
        bool     dead;
        uint32_t playerId;
    };
    const Made made[] = { { Side::FOE, true, 0 },      { Side::FOE, true, 9 },   { Side::ALLY, true, 0 },
                          { Side::NEUTRAL, false, 0 }, { Side::FOE, false, 0 },  { Side::FOE, false, 10 },
                          { Side::ALLY, false, 0 },    { Side::ALLY, true, 11 } };
    for (unsigned k = std::size(made); k-- > 0;)
        Agent(60 + k, { 100.0f * (float) k, 0 }, made[k].side, made[k].dead, made[k].playerId);
    Agent(70, { 4600, 0 }, Side::ALLY);
    Open();
    Step(0);
    // The passes: dead foes, dead players other than allies, dead allies,
    // living neutrals, living foes, living players other than allies, living
    // allies. A foe's player (61, 65) is a foe too; a dead ally's player (67)
    // is only an ally.
    const std::vector<std::pair<unsigned, unsigned>> dots = { { 60, 0 }, { 61, 0 }, { 61, 1 }, { 62, 2 }, { 67, 2 },
                                                              { 63, 3 }, { 64, 4 }, { 65, 4 }, { 65, 5 }, { 66, 6 } };
    std::vector<unsigned> expected;
    for (const auto & dot : dots)
        expected.push_back(dot.first);
    ASSERT_EQ(expected, std::vector<unsigned>(Target().agents.begin(), Target().agents.end()));
    const std::vector<CompassColorVertex> vertices = CompassTestVertices(Target().dotGeometry);
    ASSERT_EQ(4 * dots.size(), vertices.size());
    for (unsigned i = 0; i < dots.size(); ++i) {
        const auto [agent, pass]          = dots[i];
        const CompassColorVertex * quad = &vertices[i * 4];
        uint32_t                   name = 0;
        AvGetCharNameColor(&name, agent, 0);
        const bool     dimmed = pass < 3;
        const uint32_t color  = dimmed ? (name & 0xFF000000) | (name >> 1 & 0x7F7F7F) : name;
        EXPECT_EQ(color, quad[0].color) << pass;
        const float x = (100 * (float) (agent - 60) / 4500 * 0.40625f + 0.5f) * 256;
        EXPECT_NEAR(x - 6, quad[0].x, 1e-3f) << pass;  // half size 256 x 6 / 256
        EXPECT_NEAR(x + 6, quad[3].x, 1e-3f) << pass;
        EXPECT_NEAR(128 + 25.6f + 6, quad[0].y, 1e-3f) << pass;
        EXPECT_FLOAT_EQ(pass == 3 ? 0.5f : 0, quad[0].u) << pass;
        EXPECT_FLOAT_EQ(pass == 3 ? 1 : 0.5f, quad[3].u) << pass;
        EXPECT_FLOAT_EQ(0.484375f, quad[3].v) << pass;
    }
    uint32_t name = 0;
    AvGetCharNameColor(&name, 60, 0);
    EXPECT_NE(name, vertices[0].color) << "the colour is dimmed";
}

TEST_F(CompassTargetTest, NorthUpGivesTheControlledAgentTheArrowInPlaceOfItsDot) {
    Agent(OWN, { 0, 0 }, Side::ALLY, false, COMPASS_TEST_OWN_PLAYER);
    AvSetControlledAgent(OWN);
    Agent(61, { 300, 0 }, Side::ALLY);
    Open();
    Step(0);
    EXPECT_EQ(2u, Target().agents.Count());
    EXPECT_FALSE(Target().ownArrowShown);
    EXPECT_FALSE(Visible(Target().ownArrowModel));

    NorthUp();
    Step(0);
    ASSERT_EQ(1u, Target().agents.Count());
    EXPECT_EQ(61u, Target().agents[0]);
    EXPECT_TRUE(Visible(Target().ownArrowModel));
    const GrMatrix & arrow = World(Target().ownArrowModel);
    EXPECT_NEAR(128, arrow.m[0][3], 1e-3f);
    EXPECT_NEAR(128 + 25.6f, arrow.m[1][3], 1e-3f);
}

TEST_F(CompassTargetTest, TheRingFollowsTheSelectionOrWhileObservingTheCameraAgent) {
    NorthUp();
    Agent(OWN, { 0, 0 }, Side::ALLY, false, COMPASS_TEST_OWN_PLAYER);
    AvSetControlledAgent(OWN);
    Agent(61, { 450, 0 }, Side::NEUTRAL);
    Open();
    Step(0);
    EXPECT_FALSE(Target().selectionShown);
    EXPECT_FALSE(Visible(Target().selectionModel));

    AvSelectSetManual(61);
    Step(0);
    EXPECT_EQ(61u, Target().highlighted);
    ASSERT_TRUE(Visible(Target().selectionModel));
    const GrMatrix & ring = World(Target().selectionModel);
    EXPECT_NEAR((450 / 4500.0f * 0.40625f + 0.5f) * 256, ring.m[0][3], 1e-3f);
    EXPECT_NEAR(18, ring.m[0][0], 1e-3f);  // 3 x the half size
    unsigned         count    = 0;
    const GrMatrix * textures = nullptr;
    GrModelGetTextureTransforms(GrModelFromHandle(Target().selectionModel), &count, &textures);
    ASSERT_GE(count, 1u);
    EXPECT_FLOAT_EQ(0.5f, textures[0].m[0][3]);  // the second shape's ring
    EXPECT_FLOAT_EQ(0.5f, textures[0].m[0][0]);

    // North-up mode gives the camera agent an arrow, not a dot to ring.
    PrefSetFlag(COMPASS_PREF_NORTH_UP, 0);
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    Step(0);
    EXPECT_EQ(OWN, Target().highlighted);
    EXPECT_TRUE(Target().selectionShown);
}

TEST_F(CompassTargetTest, AFarQuestTargetPulsesOnTheRimWithItsMarkUntilTheQuestGoes) {
    NorthUp();
    Open();
    StandInLogClear();
    QuestMessage(UI_MSG_QUEST_MARKER_SET, 9, { 10000, 0 });
    EXPECT_EQ(9, Target().questId);
    EXPECT_EQ(1u, CompassTestSoundsPlayed());
    const FrameId effect = FrameGetChild(m_frame, COMPASS_CHILD_QUEST_EFFECT);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(CompassQuestEffectGet(effect));
    EXPECT_EQ(65.0f, CompassQuestEffectGet(effect)->size);

    Step(0.5f);
    const float angle = 2 * std::numbers::pi_v<float> * (1 - 0.5f / 16);
    EXPECT_NEAR(angle, Target().questAngle, 1e-5f);
    EXPECT_NEAR(std::sin(12 * angle) * 0.1f + 1.5f, Target().questSize, 1e-5f);
    ASSERT_TRUE(Visible(Target().questModel));
    const GrMatrix & quest = World(Target().questModel);
    EXPECT_NEAR((0.40625f + 0.5f) * 256, quest.m[0][3], 1e-3f);  // on the rim, pointing east
    EXPECT_NEAR(128 + 25.6f, quest.m[1][3], 1e-3f);
    EXPECT_NEAR(16 * Target().questSize, quest.m[0][0], 1e-3f);
    unsigned         count    = 0;
    const GrMatrix * textures = nullptr;
    GrModelGetTextureTransforms(GrModelFromHandle(Target().questModel), &count, &textures);
    ASSERT_GE(count, 1u);
    EXPECT_FLOAT_EQ(0.5f, textures[0].m[0][3]);  // the arrow half
    FrameRectLayoutPass();
    const MathRect mark = FrameGetWindowRect(effect);
    EXPECT_NEAR(65, mark.x1 - mark.x0, 1e-3f);

    // Another quest's broadcast changes nothing; the shown quest's one
    // removes it.
    QuestMessage(UI_MSG_QUEST_DELETED, 8, {});
    EXPECT_TRUE(Visible(Target().questModel));
    QuestMessage(UI_MSG_QUEST_DELETED, 9, {});
    EXPECT_FALSE(Visible(Target().questModel));
    EXPECT_EQ(-1, Target().questId);
    EXPECT_FALSE(FrameIsValid(FrameGetChild(m_frame, COMPASS_CHILD_QUEST_EFFECT)) &&
                 !FrameIsDestroying(FrameGetChild(m_frame, COMPASS_CHILD_QUEST_EFFECT)));
}

TEST_F(CompassTargetTest, ANearQuestTargetSpinsAsTheMarkerHalfFadedNearTheCentre) {
    NorthUp();
    Open();
    StandInLogClear();
    QuestMessage(UI_MSG_QUEST_CHANGED, 4, { 500, 0 });  // 0.045 from the centre
    EXPECT_EQ(1u, CompassTestSoundsPlayed());
    Step(0);
    unsigned         count    = 0;
    const GrMatrix * textures = nullptr;
    GrModelGetTextureTransforms(GrModelFromHandle(Target().questModel), &count, &textures);
    ASSERT_GE(count, 1u);
    EXPECT_FLOAT_EQ(0, textures[0].m[0][3]);
    const float distance = 500 / 4500.0f * 0.40625f;
    EXPECT_EQ((uint32_t) (distance * 255 / 0.1015625f), GrModelFromHandle(Target().questModel)->m_submodel[0].color >> 24);
    EXPECT_NEAR(1.0f, Target().questSize, 1e-5f);  // sin(8 x 0) x 0.2 + 1
    QuestMessage(UI_MSG_QUEST_MARKER_MOVED, 4, { COMPASS_TEST_NO_POINT, COMPASS_TEST_NO_POINT });
    EXPECT_FALSE(Visible(Target().questModel));
}

} // namespace
