#include "client/present/tests/avchartest.h"

#include "client/const/consteffect.h"
#include "client/present/avaction.h"
#include "client/present/avchar.h"
#include "client/present/avcharghost.h"
#include "client/present/avghost.h"
#include "engine/model/mdlintern.h"
#include "testing/modelpreloadtest.h"
#include "testing/world/worldmodel.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace IAgentView;

namespace {

bool s_ghostTestFilesReady;

class AvCharGhostTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_ghostTestFilesReady = false;
        // A model an earlier test loaded stays cached, and a ghost of its
        // file would not wait: each test's files load anew.
        ModelDataDeleteUnused();
    }

    // The probe's files stay loading until s_ghostTestFilesReady.
    static void HoldFiles (ModelPreloadProbe * probe, std::initializer_list<uint32_t> files) {
        for (uint32_t file : files)
            probe->Add(file);
        ModelPreloadSetReadyCheck([] (HFile) { return s_ghostTestFilesReady; });
    }
};

} // namespace

TEST(AvActionGhostFile, LevelsPickTheirFileWithinTheTable) {
    const struct {
        uint32_t code, level, file;
    } cases[] = {
        { 7, 0, 143808 },  { 7, 5, 143808 },  { 7, 6, 143811 },  { 7, 9, 151825 },  { 7, 15, 345363 },
        { 7, 900, 345363 }, { 8, 0, 0 },       { 8, 1, 344776 },  { 8, 12, 344825 }, { 8, 13, 344825 },
        { 19, 0, 22223 },  { 23, 7, 22223 },  { 2, 0, 0 },       { 3, 9, 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.file, AvActionGhostFile(c.code, c.level)) << c.code << " level " << c.level;
}

// A ghost whose file is still loading waits in the pending list and is
// spawned on the frame the file arrives; a view's destruction drops it.
TEST_F(AvCharGhostTest, AGhostWaitsForItsFile) {
    ModelPreloadProbe probe;
    HoldFiles(&probe, { 151825 });
    WriteModel(151825);
    CCharView *  view   = Char(4);
    ActionChar * action = AvCharQueueAction(view, 7);
    action->values[1]   = 9;
    view->PumpActions();
    ASSERT_EQ(1u, AvCharPendingGhostCount());
    EXPECT_EQ(151825u, AvCharPendingGhostGet(0)->fileId) << "level 9";
    EXPECT_EQ(AV_SPAWN_LINK, AvCharPendingGhostGet(0)->flags);
    EXPECT_EQ(0u, AvGhostCount());
    AvUpdate(0.01f);
    EXPECT_EQ(1u, AvCharPendingGhostCount());

    s_ghostTestFilesReady = true;
    AvUpdate(0.01f);
    EXPECT_EQ(0u, AvCharPendingGhostCount());
    ASSERT_EQ(1u, AvGhostCount());

    s_ghostTestFilesReady = false;
    HoldFiles(&probe, { 344776 });
    ActionChar * emote = AvCharQueueAction(view, 8);
    emote->values[1]   = 1;
    view->PumpActions();
    EXPECT_EQ(1u, AvCharPendingGhostCount());
    AvDestroyView(4);
    EXPECT_EQ(0u, AvCharPendingGhostCount());
}

// A cast shows the short ghost of type-27 skills on players, the skill's
// own effect, and the attack skills' mark; nothing else.
TEST_F(AvCharGhostTest, CastsShowTheirSkillsEffects) {
    const uint32_t effect = 100;
    s_world.skills[1]     = { 27, 0, 2.0f, { 0, 0 }, 0, 0, effect };
    s_world.skills[2]     = { 14, 0, 1.0f, { 0, 0 }, 0, 0 };
    ModelPreloadProbe probe;
    const uint32_t long27 = ConstEffectGet(1588)->fileId, own = ConstEffectGet(effect)->fileId,
                   mark   = ConstEffectGet(620)->fileId;
    ASSERT_TRUE(long27 && own && mark);
    HoldFiles(&probe, { long27, own, mark });

    CCharView *  player = Char(4, 0, 7);
    ActionChar * cast   = AvCharQueueAction(player, 25);
    cast->values[1]     = 1;
    player->PumpActions();
    EXPECT_EQ(2u, AvCharPendingGhostCount()) << "the long cast's ghost and the skill's effect";
    EXPECT_EQ(0u, AvGhostCount()) << "no other file";

    CCharView *  monster = Char(5);
    ActionChar * attack  = AvCharQueueAction(monster, 21);
    attack->values[2]    = 2;
    monster->PumpActions();
    EXPECT_EQ(3u, AvCharPendingGhostCount()) << "the attack skill's mark";
    EXPECT_EQ(0u, AvGhostCount());
}

// Heals and drains show 9185, harms 9182 and no change nothing, following
// the character at its size; the level ghost stands at its body's middle.
// The controlled character's ghosts, and its heals of others, use the
// alternate creation.
TEST_F(AvCharGhostTest, HealHarmAndLevelGhosts) {
    ModelPreloadProbe probe;
    HoldFiles(&probe, { 9185, 9182, 9190 });
    Char(4);
    Char(5);
    AvSetControlledAgent(5);
    const uint32_t follow = AV_SPAWN_FOLLOW | AV_SPAWN_SCALE;
    const struct {
        unsigned agent, source;
        float    fraction;
        bool     drain;
        uint32_t file;  // 0: none
        uint32_t ghostFlags;
    } cases[] = {
        { 4, 6, 0.5f, false, 9185, 0 },
        { 4, 6, -0.5f, false, 9182, 0 },
        { 4, 6, 0, false, 0, 0 },
        { 4, 6, -0.5f, true, 9185, 0 },
        { 4, 5, 0.5f, false, 9185, GHOST_FLAG_ALT_CREATE },
        { 4, 5, 0.5f, true, 9185, 0 },
        { 5, 6, -0.5f, false, 9182, GHOST_FLAG_ALT_CREATE },
    };
    for (const auto & c : cases) {
        AvFindCharView(c.agent)->ShowHealGhost(c.source, c.fraction, c.drain);
        ASSERT_EQ(c.file ? 1u : 0u, AvCharPendingGhostCount()) << c.source << " " << c.fraction;
        if (!c.file)
            continue;
        const AvPendingGhost & ghost = *AvCharPendingGhostGet(0);
        EXPECT_EQ(c.file, ghost.fileId);
        EXPECT_EQ(c.agent, ghost.agent);
        EXPECT_EQ(follow, ghost.flags);
        EXPECT_EQ(c.ghostFlags, ghost.ghostFlags) << c.source << " " << c.fraction;
        AvCharDropPendingGhosts(c.agent);
    }

    for (unsigned agent : { 4u, 5u }) {
        AvFindCharView(agent)->ShowLevelGhost();
        ASSERT_EQ(1u, AvCharPendingGhostCount());
        EXPECT_EQ(9190u, AvCharPendingGhostGet(0)->fileId);
        EXPECT_EQ(0u, AvCharPendingGhostGet(0)->flags);
        EXPECT_EQ(GHOST_FLAG_CENTER_ON_BODY | (agent == 5 ? GHOST_FLAG_ALT_CREATE : 0),
                  AvCharPendingGhostGet(0)->ghostFlags);
        AvCharDropPendingGhosts(agent);
    }
}

// A hit ghost stands half the struck character's radius toward the other,
// at 0.45 of its height; none without the other's view or for an unknown
// kind.
TEST_F(AvCharGhostTest, HitGhostsStandBeforeTheStruckCharacter) {
    ModelPreloadProbe probe;
    HoldFiles(&probe, { 9172, 284021, 80843 });
    CCharView * struck = Char(4);
    Char(5)->m_position = { 100, 300, 0 };
    struck->m_position     = { 100, 200, 0 };
    struck->m_bounds[1][0] = 10;
    struck->m_bounds[1][1] = 60;
    AvSetControlledAgent(5);

    struck->ShowHitGhost(5, 2);
    ASSERT_EQ(1u, AvCharPendingGhostCount());
    const AvPendingGhost & ghost = *AvCharPendingGhostGet(0);
    EXPECT_EQ(80843u, ghost.fileId);
    EXPECT_EQ(AV_SPAWN_AT_POINT, ghost.flags);
    EXPECT_FLOAT_EQ(100, ghost.position.x);
    EXPECT_FLOAT_EQ(205, ghost.position.y);
    EXPECT_FLOAT_EQ(-27, ghost.position.z);
    EXPECT_EQ(GHOST_FLAG_ALT_CREATE, ghost.ghostFlags) << "the other is the controlled character";
    AvCharDropPendingGhosts(4);

    struck->ShowHitGhost(5, 3);
    struck->ShowHitGhost(6, 0);
    EXPECT_EQ(0u, AvCharPendingGhostCount());
}

// The effects show their ghosts when their queue reaches them: heals and
// drains, level changes, blows (by their weight) and a hit of kind 0.
TEST_F(AvCharGhostTest, EffectsShowTheirGhosts) {
    ModelPreloadProbe probe;
    HoldFiles(&probe, { 9185, 9190, 9172, 284021, 80843 });
    Char(4);
    Char(5);
    const struct {
        void (*queue) ();
        uint32_t file;
        const char * what;
    } cases[] = {
        { [] { AvCharEffect11(5, 4, 1, 0.25f, 0, 0); }, 9185, "heal" },
        { [] { AvCharEffect11(5, 4, 0, -0.25f, 0, 1); }, 9185, "drain, even unshown" },
        { [] { AvCharSetLevelEffect(5, 3); }, 9190, "level" },
        { [] { AvCharAction0(4); AvCharEffect2(5, 4, -0.25f, 0, AV_DAMAGE_FLAG_HEAVY); }, 80843, "heavy blow" },
        { [] { AvCharAction0(4); AvCharEffect2(5, 4, -0.25f, 0, 0); }, 9172, "blow" },
        { [] { AvCharAction0(4); AvCharEffect7(5, 4, 0); }, 284021, "hit kind 0" },
    };
    for (const auto & c : cases) {
        c.queue();
        for (int frame = 0; frame < 3; ++frame)
            AvUpdate(0.01f);
        ASSERT_EQ(1u, AvCharPendingGhostCount()) << c.what;
        const AvPendingGhost & ghost = *AvCharPendingGhostGet(0);
        EXPECT_EQ(c.file, ghost.fileId) << c.what;
        EXPECT_EQ(5u, ghost.agent) << c.what;
        AvCharDropPendingGhosts(5);
    }

    AvCharAction0(4);
    AvCharEffect7(5, 4, 1);
    AvUpdate(0.01f);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, AvCharPendingGhostCount()) << "other hit kinds show none";
}

// Effect 9 spawns its model on the view toward the target; effect 10 places
// its model on the ground at the point for its count of seconds, tinted by
// its team colour.
TEST_F(AvCharGhostTest, EffectGhostsOnTheViewAndOnTheGround) {
    const uint32_t effect = 100, file = ConstEffectGet(effect)->fileId;
    ASSERT_TRUE(file);
    ModelPreloadProbe probe;
    HoldFiles(&probe, { file });
    Char(4);
    Char(5);
    AvCharEffect9(5, 4, effect);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, AvCharPendingGhostCount());
    const AvPendingGhost spawned = *AvCharPendingGhostGet(0);
    EXPECT_EQ(file, spawned.fileId);
    EXPECT_EQ(5u, spawned.agent);
    EXPECT_EQ(4u, spawned.target);
    EXPECT_EQ(AV_SPAWN_LINK, spawned.flags);
    AvCharDropPendingGhosts(5);

    AvCharEffect10({ 300, -200, 0, nullptr }, 4, effect, 3, 5);
    ASSERT_EQ(1u, AvCharPendingGhostCount());
    const AvPendingGhost placed = *AvCharPendingGhostGet(0);
    EXPECT_EQ(file, placed.fileId);
    EXPECT_EQ(AV_SPAWN_AT_POINT, placed.flags);
    EXPECT_EQ(3.0f, placed.duration);
    EXPECT_EQ(5u, placed.tint);
    EXPECT_FLOAT_EQ(300, placed.position.x);
    EXPECT_FLOAT_EQ(-200, placed.position.y);
    EXPECT_FLOAT_EQ(MapGetAltitude({ 300, -200, 0, nullptr }, 5), placed.position.z);
    AvCharDestroyPendingGhosts();

    AvCharEffect9(5, 4, 0);
    AvCharEffect10({ 300, -200, 0, nullptr }, 4, 0, 3, 5);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, AvCharPendingGhostCount()) << "effect 0 has no model";
}

// The end of an attack whose impact showed names the struck agent: its light
// hit ghost shows, with no second flinch.
TEST_F(AvCharGhostTest, TheAttacksEndShowsTheStruckAgentsGhost) {
    ModelPreloadProbe probe;
    HoldFiles(&probe, { 9172, 80843 });
    CCharView * attacker = Char(4);
    Char(5);
    attacker->AddTrigger(0, TRIGGER_TYPE_ACTION_END, 5, 0);
    attacker->AddTrigger(0, TRIGGER_TYPE_ACTION_END, 0, 0);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, AvCharPendingGhostCount()) << "none for the end that names no agent";
    EXPECT_EQ(9172u, AvCharPendingGhostGet(0)->fileId);
    EXPECT_EQ(5u, AvCharPendingGhostGet(0)->agent);
}
