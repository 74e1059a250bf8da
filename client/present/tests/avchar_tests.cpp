#include "client/present/tests/avchartest.h"
#include "client/present/avlocal.h"

#include "client/present/avchar.h"
#include "client/present/avteam.h"
#include "testing/testlog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using IAgentView::CharAddAndClamp;
using IAgentView::CharBar;

using AvCharViewTest = AvCharTest;

TEST(AvCharBar, AddAndClampAndMaximumChanges) {
    const struct {
        float a, d, r;
    } clamps[] = { { 0.3f, -0.5f, 0 }, { -0.2f, -0.1f, -0.2f }, { 0.9f, 0.3f, 1 }, { 0.5f, 0.25f, 0.75f },
                   { 0, -0.5f, 0 } };
    for (const auto & c : clamps)
        EXPECT_FLOAT_EQ(c.r, CharAddAndClamp(c.a, c.d)) << c.a << " + " << c.d;

    // The absolute value moves by the change of the maximum.
    const struct {
        uint32_t from, to;
        float    fill, result;
    } maxima[] = { { 100, 150, 0.5f, 100.0f / 150 }, { 150, 100, 1, 1 }, { 150, 100, 0.4f, 0.1f },
                   { 0, 80, 0.3f, 0.3f } };
    for (const auto & c : maxima) {
        CharBar bar;
        bar.maximum = c.from;
        bar.fillA = bar.fillB = c.fill;
        bar.rateA             = 3;
        bar.SetMaximum(c.to);
        EXPECT_FLOAT_EQ(c.result, bar.fillA) << c.from << " to " << c.to << " at " << c.fill;
        EXPECT_FLOAT_EQ(c.result, bar.fillB);
        EXPECT_FLOAT_EQ(c.from ? 3.0f * c.from / c.to : 3.0f, bar.rateA) << "the rate keeps its absolute speed";
        EXPECT_EQ(c.to, bar.maximum);
    }
    CharBar bar;
    bar.maximum = 100;
    bar.rateB   = 2;
    bar.fillA   = 0.2f;
    bar.SetMaximum(0);
    EXPECT_EQ(0u, bar.maximum);
    EXPECT_EQ(0.0f, bar.rateB);
    EXPECT_EQ(1.0f, bar.fillA);

    bar.fillA = 0.6f;
    bar.fillB = 0.8f;
    bar.ApplyDelta(-0.1f);
    EXPECT_FLOAT_EQ(0.5f, bar.fillB) << "from the lesser fill";
    EXPECT_FLOAT_EQ(0.5f, bar.Fraction());
}

// The record of an agent without a view runs on every frame; a view made
// later starts from it and fills an unknown level from its class.
TEST_F(AvCharViewTest, RecordsOutliveViewsAndSeedThem) {
    s_world.classes[77] = { 0, 0, 14 };
    Agent(6);
    IAgentView::CharRecord * record = AvCharGetRecord(6);
    ASSERT_TRUE(record);
    EXPECT_EQ(AV_LEVEL_UNKNOWN, record->level);
    AvCharSetStatValue(6, AV_CHAR_STAT_HEALTH, 0.5f);
    record->bars[AV_CHAR_STAT_HEALTH].rateA = 0.1f;
    AvUpdate(1);
    AvUpdate(1);
    EXPECT_FLOAT_EQ(0.7f, record->bars[AV_CHAR_STAT_HEALTH].fillA);
    EXPECT_FALSE(AvIsCharKnown(6));
    AvCharSetProfessions(6, 2, 5);

    AvCreateCharView(6, 77);
    const CCharView * view = AvFindCharView(6);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(0.7f, view->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].fillA);
    EXPECT_EQ(14u, AvGetCharLevel(6));
    EXPECT_TRUE(AvIsCharKnown(6));
    unsigned primary = 0, secondary = 0;
    EXPECT_TRUE(AvGetCharProfessions(6, &primary, &secondary));
    EXPECT_EQ(2u, primary);
    EXPECT_EQ(5u, secondary);
    FrameRegisterMsg(m_recorder, UI_MSG_AGENT_LEVEL_CHANGED);
    Take();
    AvCharSetLevel(6, 20);
    EXPECT_EQ(20u, view->m_dataVisible.level);
    const std::vector<AvTestBroadcast> told = Take();
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(UI_MSG_AGENT_LEVEL_CHANGED, told[0].msgId);

    // An agent id beyond the cap is logged and dropped.
    AvCharSetLevel(AGENT_ID_LIMIT, 3);
    EXPECT_FALSE(AvIsCharKnown(AGENT_ID_LIMIT));
}

// The bar getters read the live record: a fresh agent's bar is whole; a
// dead one shows nothing left and no regeneration.
TEST_F(AvCharViewTest, BarGettersReadTheRecord) {
    s_world.map = AV_MAP_GAME;
    AvCharBarInfo info;
    AvGetHealthBar(12, &info);
    EXPECT_EQ(1.0f, info.fraction) << "no record yet";
    EXPECT_EQ(0u, info.maximum);

    Agent(12);
    IAgentView::CharRecord * record = AvCharGetRecord(12);
    CharBar &                health = record->bars[AV_CHAR_STAT_HEALTH];
    AvCharEffect14(12, AV_CHAR_STAT_HEALTH, 100);
    AvCharEffect12(12, AV_CHAR_STAT_HEALTH, 0.5f, 0.01f);
    AvCharEffect14(12, AV_CHAR_STAT_HEALTH, 150);
    AvCharEffect15(12, AV_CHAR_STAT_HEALTH, -0.02f);
    AvCharEffect2(12, 0, -0.25f, 0, 0);
    AvGetHealthBar(12, &info);
    EXPECT_FLOAT_EQ(100.0f / 150 - 0.25f, info.fraction);
    EXPECT_EQ(150u, info.maximum);
    EXPECT_FLOAT_EQ(-0.02f, info.rate);
    EXPECT_FLOAT_EQ(100.0f / 150, info.value);

    // Dead: the fraction and the rate read 0, and the value not below 0.
    AvCharSetStatusFlags(12, CHAR_STATUS_DEAD);
    health.fillA = -0.5f;
    AvCharEffect14(12, AV_CHAR_STAT_HEALTH, 300);
    AvGetHealthBar(12, &info);
    EXPECT_EQ(0.0f, info.fraction);
    EXPECT_EQ(300u, info.maximum);
    EXPECT_EQ(0.0f, info.rate);
    EXPECT_EQ(0.0f, info.value);
    EXPECT_EQ(CHAR_STATUS_DEAD, info.status);

    // On an outpost the bar is whole again; a view's visible maximum starts
    // from the first one.
    AvCharSetStatusFlags(12, 0);
    s_world.map      = AV_MAP_OUTPOST;
    CCharView * view = Char(12);
    AvCharEffect14(12, AV_CHAR_STAT_ENERGY, 80);
    EXPECT_EQ(1.0f, record->bars[AV_CHAR_STAT_ENERGY].fillB);
    EXPECT_EQ(80u, view->m_dataVisible.bars[AV_CHAR_STAT_ENERGY].maximum);
    AvCharEffect14(12, AV_CHAR_STAT_ENERGY, 90);
    EXPECT_EQ(80u, view->m_dataVisible.bars[AV_CHAR_STAT_ENERGY].maximum) << "the effect sets it";
    AvGetEnergyBar(12, &info);
    EXPECT_EQ(90u, info.maximum);
}

// Destroying a view outside the own side resets its record; a party
// member's record stays for the party windows.
TEST_F(AvCharViewTest, OnlyTheOwnSideKeepsItsRecordPastItsView) {
    s_world.map          = AV_MAP_GAME;
    s_world.partyPlayers = { 3 };
    Char(8, 0, 3);
    Char(9, 0, 4);
    AvCharSetLevel(8, 10);
    AvCharSetLevel(9, 11);
    AvDestroyView(8);
    AvDestroyView(9);
    EXPECT_EQ(10u, AvGetCharLevel(8));
    EXPECT_FALSE(AvIsCharKnown(9));

    // A refresh moves a character in and out of the own side.
    Char(9, 0, 4);
    AvCharSetLevel(9, 11);
    s_world.partyPlayers.insert(4);
    AvCharRefreshAllTeamStates();
    AvDestroyView(9);
    EXPECT_TRUE(AvIsCharKnown(9));
    Char(9, 0, 4);
    s_world.partyPlayers.clear();
    AvCharRefreshTeamState(9);
    AvDestroyView(9);
    EXPECT_FALSE(AvIsCharKnown(9));
}

// The bar over a character follows its health only while it could show,
// and is rebuilt only for a change of its fill of at least 0.005.
TEST_F(AvCharViewTest, OverheadBarRebuildsOnlyForVisibleChanges) {
    CCharView * view   = Char(10);
    CharBar &   health = view->m_dataVisible.bars[AV_CHAR_STAT_HEALTH];
    view->Update(0.1f);
    EXPECT_EQ(0u, view->m_overheadBar.rebuilds) << "full health, not hovered";
    const struct {
        float    fill;
        unsigned rebuilds;
    } steps[] = { { 0.9985f, 0 }, { 0.9952f, 0 }, { 0.9935f, 1 }, { 0.99f, 1 }, { 0.988f, 2 }, { 0, 3 } };
    for (const auto & step : steps) {
        health.fillA = step.fill;
        view->Update(0.1f);
        EXPECT_EQ(step.rebuilds, view->m_overheadBar.rebuilds) << step.fill;
    }
    health.fillA = 1;
    view->SetHover(true);
    view->Update(0.1f);
    EXPECT_EQ(4u, view->m_overheadBar.rebuilds) << "hovered at full health";
    EXPECT_EQ(1.0f, view->m_overheadBar.shownFill);
}

// A fade runs at its rate to its target and stops there; the base opacity
// and the faded flag follow.
TEST_F(AvCharViewTest, FadesReachTheirTargetAndStop) {
    CCharView * view = Char(11);
    view->SetFade(0, 2000);
    const float expected[] = { 0.5f, 0, 0 };
    for (float alpha : expected) {
        view->Update(1);
        EXPECT_FLOAT_EQ(alpha, view->m_fadeAlpha);
    }
    EXPECT_EQ(0, view->m_baseAlpha);
    EXPECT_TRUE(view->m_flags & AV_FLAG_FADED);
    view->SetFade(1, 0);
    EXPECT_EQ(255, view->m_baseAlpha);
    EXPECT_FALSE(view->m_flags & AV_FLAG_FADED);
    view->SetFade(0.5f, 1000);
    view->Update(2);
    EXPECT_FLOAT_EQ(0.5f, view->m_fadeAlpha) << "stops at the target from above";
    EXPECT_EQ(128, view->m_baseAlpha);
}

// z grows downward: deeper than 24 units under the surface is deep water.
TEST_F(AvCharViewTest, WaterDepthSetsTheWaterFlags) {
    CCharView * view  = Char(12);
    const float level = MapGetWaterLevel();
    const struct {
        float    below;
        uint32_t flags;
    } cases[] = { { -5, 0 }, { 23, AV_CHAR_FLAG_IN_WATER },
                  { 25, AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER }, { 0, 0 } };
    for (const auto & c : cases) {
        view->m_position.z = level + c.below;
        view->UpdateWater();
        EXPECT_EQ(c.flags, view->m_charFlags & (AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER)) << c.below;
    }
}

// A dead character matches only when its class allows dead targets;
// allegiances are admitted and excluded by their bits.
TEST_F(AvCharViewTest, FiltersByAllegianceLifeAndClass) {
    s_world.classes[1] = { 0, AV_CLASS_FLAG_DEAD_TARGET, 1 };
    s_world.classes[2] = { 0, 0, 1 };
    s_world.classes[3] = { 0, AV_CLASS_FLAG_UNTARGETABLE, 1 };
    AvCharGetRecord(13)->status = CHAR_STATUS_DEAD;
    AvCharGetRecord(14)->status = CHAR_STATUS_DEAD;
    CCharView * deadTarget = Char(13, 1);
    CCharView * deadOther  = Char(14, 2);
    CCharView * living     = Char(15, 2);
    CCharView * untargeted = Char(16, 3);
    // Every allegiance bit lies within the character kind's bits.
    const uint32_t friendly = 0x1;
    float          bias     = -1;
    EXPECT_TRUE(deadTarget->MatchFilter(friendly, &bias));
    EXPECT_EQ(0.0f, bias);
    EXPECT_FALSE(deadOther->MatchFilter(friendly, &bias));
    EXPECT_TRUE(living->MatchFilter(friendly, &bias));
    EXPECT_FALSE(untargeted->MatchFilter(friendly, &bias));
    EXPECT_TRUE(deadTarget->MatchFilter(friendly | 0x4000000, &bias));
    EXPECT_EQ(1.0f, bias);
    EXPECT_FALSE(deadTarget->MatchFilter(friendly | 0x800, &bias)) << "dead allegiance 1 excluded";
    EXPECT_FALSE(living->MatchFilter(friendly | 0x40000, &bias)) << "living allegiance 1 excluded";
    EXPECT_FALSE(living->MatchFilter(0x8, &bias)) << "allegiance 1 not admitted";
    living->m_allegiance = 3;
    EXPECT_TRUE(living->MatchFilter(0x8, &bias));
    EXPECT_FALSE(living->MatchFilter(0x8 | 0x100000, &bias)) << "living allegiance 3 excluded";
    living->m_playerId = 2;
    EXPECT_TRUE(living->MatchFilter(0x100, &bias)) << "players directly";
    living->m_playerId = 0;
}

// A three-hour frame is clamped with one log line, not ended by an assertion.
TEST_F(AvCharViewTest, AHugeFrameIsClampedAndLoggedOnce) {
    CCharView *      view   = Char(17);
    HModel           model  = Model("avcharstep", { { 1, 100 } });
    view->SetBaseModel(model);
    CTestLogLines    log;
    TArray<HGrModel> models;
    EXPECT_TRUE(view->CollectModels(false, 10800, &models));
    EXPECT_EQ(1u, log.Count(L"scale=1 elapsed=10800"));
    for (float seconds : { 10800.0f, -1.0f, 0.02f })
        EXPECT_TRUE(view->CollectModels(false, seconds, &models));
    EXPECT_EQ(0u, log.Count(L"scale=")) << "once per view";
    HandleClose(model);
}

// A shadow is made on demand and given up when culled, far from the eye or
// posed; the dead's fades.
TEST_F(AvCharViewTest, TheShadowFollowsTheViewsDistanceAndStatus) {
    CCharView * view  = Char(19);
    HModel      model = Model("avcharshade", { { 1, 100 } });
    view->SetBaseModel(model);
    HandleClose(model);
    TArray<HGrModel> models;
    struct Case {
        float    eyeDistance;
        bool     culled;
        uint32_t status;
        bool     shadow;
    };
    const Case cases[] = {
        { 1000, false, 0, true }, { 1600, false, 0, false }, { 1000, true, 0, false },
        { 1000, false, CHAR_STATUS_POSED, false }, { 1400, false, 0, true },
    };
    for (const Case & c : cases) {
        AvSetCamera({ 0, 0, view->m_position.z - c.eyeDistance }, { 0, 1, view->m_position.z - c.eyeDistance });
        view->m_dataVisible.status = c.status;
        view->CollectModels(c.culled, 0.02f, &models);
        EXPECT_EQ(c.shadow, view->m_shadow != nullptr) << c.eyeDistance << " " << c.culled << " " << c.status;
    }
    view->FollowUp(62);
    EXPECT_EQ(1.0f / AV_DEATH_SHADOW_FADE, AvShadowGetState(view->m_shadow).fadeRate);
}

// The mouth follows the scripted level of the voice while it plays; a voice
// still playing is not interrupted; an ended one ends the lip sync.
TEST_F(AvCharViewTest, LipSyncFollowsTheVoicesLevel) {
    CCharView * view  = Char(18, 0, 5);
    HModel      model = Model("avcharlips", { { 1, 100 }, { AV_SEQ_LIP_SYNC, 1000 } },
                              "deformer seq=" + std::to_string(AV_SEQ_LIP_SYNC) + " bones=1\n");
    view->SetBaseModel(model);
    AvCharPlaySound(18, L"voice.wav", 0x10000 | 0x40 | 0x3);
    ASSERT_TRUE(view->m_voiceSound);
    ASSERT_TRUE(view->m_lipSyncSound);
    const ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT_EQ(1u, inst->m_seq.m_deformerSeqs.Count());
    const ModelSeqPlayback & mouth = inst->m_seq.m_deformerSeqs[0].playback;
    const float              start = (float) mouth.seq->start, length = (float) (mouth.seq->end - mouth.seq->start);
    for (float level : { 0.25f, 0.8f, 2.0f, 0.0f }) {
        SndStandInSetLevel(view->m_voiceSound, level);
        view->Update(0.02f);
        EXPECT_NEAR(std::min(level, 1.0f), ((float) mouth.time - start) / length, 0.001f) << level;
    }
    HSound voice = view->m_voiceSound;
    AvCharPlaySound(18, L"other.wav", 0);
    EXPECT_EQ(voice, view->m_voiceSound) << "the first voice still plays";
    SndStandInFinish(voice);
    view->Update(0.02f);
    EXPECT_FALSE(view->m_lipSyncSound);
    EXPECT_FALSE(view->m_voiceSound);
    EXPECT_EQ(0u, inst->m_seq.m_deformerSeqs.Count());
    HandleClose(model);
}

// The bar's quads end at the caps and the fill; the end cap of the filled
// part reads the right end of the texture row, the empty rest the next row,
// and the lower vertices 28 texels further down.
TEST(AvCharBarGeometry, QuadsFollowTheFillAndStyle) {
    const auto y   = [] (float p) { return -13.5f + 27 * p; };
    const auto u   = [] (float t) { return (t * 252 + 2) / 256; };
    const float cap = 1.0f / 63;
    const struct {
        float    fill;
        unsigned style;
        float    w;
    } cases[] = { { 0.5f, 1, cap }, { 1, 0, cap }, { 0.02f, 0, 0.01f }, { 0, 1, 0 } };
    for (const auto & c : cases) {
        AvBarVertex v[AV_BAR_VERTICES];
        AvCharBarBuild(c.fill, c.style, v);
        const float ends[AV_BAR_QUADS][2] = { { 0, c.w }, { c.w, c.fill - c.w }, { c.fill - c.w, c.fill }, { c.fill, 1 } };
        for (unsigned q = 0; q < AV_BAR_QUADS; ++q) {
            for (unsigned k = 0; k < 4; ++k) {
                const AvBarVertex & vertex = v[4 * q + k];
                const float         p      = ends[q][k / 2];
                const bool          lower  = k % 2;
                const float         depth  = lower ? 28.0f / 128 : 0;
                EXPECT_EQ(0.0f, vertex.position.x);
                EXPECT_NEAR(y(p), vertex.position.y, 1e-4f) << c.fill << " quad " << q << " vertex " << k;
                EXPECT_EQ(lower ? -1.5f : 1.5f, vertex.position.z);
                EXPECT_NEAR(u(p), vertex.u1, 1e-6f);
                EXPECT_NEAR((c.style * 32 + 2) / 128.0f + depth, vertex.v1, 1e-6f);
                EXPECT_NEAR(((q == 3 ? 3 : 2) * 32 + 2) / 128.0f + depth, vertex.v0, 1e-6f) << q;
                // The filled part's end cap reads 1 - w to 1 of its row.
                const float t = q == 2 ? (k < 2 ? 1 - c.w : 1) : p;
                EXPECT_NEAR(u(t), vertex.u0, 1e-6f) << c.fill << " quad " << q << " vertex " << k;
            }
        }
    }
}

// Names by life and allegiance; players on an outpost by who they are; in
// team games by team (darker when dead), a foe without a team grey once
// there are two teams.
TEST_F(AvCharViewTest, NameColorsByAllegianceOutpostAndTeam) {
    enum : unsigned { NPC, OTHER, OWN };
    const struct {
        unsigned map, who, allegiance;
        bool     dead;
        uint32_t flags;
        unsigned team, teams, word;
        bool     text;
        uint32_t color;
    } cases[] = {
        { AV_MAP_OUTPOST, NPC, 1, false, 0, 0, 0, 0, false, 0xFF00FF00 },
        { AV_MAP_OUTPOST, NPC, 3, false, 0, 0, 0, 0, false, 0xFFFF0000 },
        { AV_MAP_OUTPOST, NPC, 6, false, 0, 0, 0, 0, false, 0xFFA0FF00 },
        { AV_MAP_OUTPOST, NPC, 3, true, 0, 0, 0, 0, false, 0xFFA0A0A0 },
        { AV_MAP_OUTPOST, OWN, 1, false, 0, 0, 0, 0, false, 0xFF40FF40 },
        { AV_MAP_OUTPOST, OTHER, 1, false, 0, 0, 0, 1, false, 0xFF9BBEFF },
        { AV_MAP_OUTPOST, OTHER, 1, false, 0, 0, 0, 2, false, 0xFF6060FF },
        { AV_MAP_GAME, OTHER, 1, false, 0, 2, 0, 2, false, 0xFF00FF00 },
        { AV_MAP_GAME, NPC, 3, false, AV_MISSION_FLAG_TEAM_COLORS, 2, 2, 0, false, 0xFF000020 },
        { AV_MAP_GAME, NPC, 3, false, AV_MISSION_FLAG_TEAM_COLORS, 2, 2, 0, true, 0xFF000021 },
        { AV_MAP_GAME, NPC, 3, true, AV_MISSION_FLAG_TEAM_COLORS, 2, 2, 0, false, 0xFF000018 },
        { AV_MAP_GAME, NPC, 3, false, AV_MISSION_FLAG_TEAM_COLORS, 0, 2, 0, false, 0xFFA0A0A0 },
        { AV_MAP_GAME, NPC, 3, false, AV_MISSION_FLAG_TEAM_COLORS, 0, 1, 0, false, 0xFFFF0000 },
    };
    for (const auto & c : cases) {
        s_world.map            = c.map;
        s_world.ownPlayer      = 5;
        s_world.missionFlags   = c.flags;
        AvMapInit();
        s_world.teamCount      = c.teams;
        s_world.playerNameWord = c.word;
        CCharView * view       = Char(20, 0, c.who == OWN ? 5 : c.who == OTHER ? 6 : 0);
        ASSERT_TRUE(view);
        view->m_allegiance = (uint8_t) c.allegiance;
        if (c.dead)
            view->m_charFlags |= AV_CHAR_FLAG_DEAD;
        AvCharSetTeam(20, c.team);
        EXPECT_EQ(c.color, view->GetNameColor(c.text)) << std::hex << c.color;
    }
}

} // namespace

// The record takes every status and stops a dead character's bars; the UI
// hears of it from the record while there is no view, and from the view's
// visible change once there is one, which then dies and is revived.
TEST_F(AvCharViewTest, StatusDeathAndResurrection) {
    FrameRegisterMsg(m_recorder, UI_MSG_AGENT_FLAGS_CHANGED);
    Agent(19);
    AvCharSetStatValue(19, AV_CHAR_STAT_HEALTH, 0.6f);
    AvCharGetRecord(19)->bars[AV_CHAR_STAT_HEALTH].rateB = 0.1f;
    AvCharUpdateStatusFlags(19, 0x1);
    EXPECT_TRUE(Take().empty()) << "no bit the UI is told of changed";
    AvCharUpdateStatusFlags(19, CHAR_STATUS_DEAD);
    EXPECT_EQ(CHAR_STATUS_DEAD, AvGetCharStatusFlags(19));
    const CharBar & bar = AvCharGetRecord(19)->bars[AV_CHAR_STAT_HEALTH];
    EXPECT_EQ(0.0f, bar.fillB);
    EXPECT_EQ(0.0f, bar.rateB);
    EXPECT_FLOAT_EQ(0.6f, bar.fillA);
    EXPECT_EQ(1u, Take().size());
    AvCharSetStatusFlags(19, 0);

    CCharView * view = Char(19);
    Take();
    AvCharSetStatusFlags(19, CHAR_STATUS_DEAD);
    EXPECT_FALSE(view->IsDead()) << "the view shows it when its queue reaches it";
    AvUpdate(0.01f);
    EXPECT_TRUE(view->IsDead());
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_DEATH_PENDING);
    EXPECT_EQ(62u, view->m_animation);
    EXPECT_TRUE(view->m_flags & AV_FLAG_ALIGN_GROUND);
    EXPECT_EQ(0.0f, view->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].Fraction());
    std::vector<AvTestBroadcast> told = Take();
    EXPECT_EQ(1u, std::count_if(told.begin(), told.end(),
                                [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_FLAGS_CHANGED; }))
        << "told once, by the view";

    CTestLogLines log;
    AvCharSetStatusFlags(19, 0);
    AvUpdate(0.01f);
    EXPECT_FALSE(view->IsDead());
    EXPECT_EQ(34u, view->m_animation);
    EXPECT_FALSE(view->m_flags & AV_FLAG_ALIGN_GROUND);
    EXPECT_EQ(0u, log.Count(L"Health non-zero on resurrect"));
    view->m_dataVisible.status = CHAR_STATUS_DEAD;
    view->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].fillB = 0.5f;
    view->SetVisibleStatus(0);
    EXPECT_EQ(1u, AvTestCodedLines(log, L"Health non-zero on resurrect")) << "logged and carried out";
    EXPECT_EQ(34u, view->m_animation);

    // Gaining and losing a status bit plays its animation.
    const struct {
        uint32_t status;
        unsigned animation;
    } bits[] = { { CHAR_STATUS_IDLE_B, 10 }, { 0, 11 }, { CHAR_STATUS_IDLE_A, 8 }, { 0, 9 }, { CHAR_STATUS_POSED, 14 },
                 { 0, 16 } };
    for (const auto & c : bits) {
        view->SetVisibleStatus(c.status);
        EXPECT_EQ(c.animation, view->m_animation) << c.status;
        EXPECT_EQ(c.status, view->m_dataVisible.status);
    }
}

// The name shows a player's guild tag in the form the map and the guild
// ask for; the ring and the label take the name colour; a player's title
// is the extra line.
TEST_F(AvCharViewTest, NamesCarryTheGuildTagAndTitle) {
    s_world.ownPlayer = 5;
    s_world.ownGuild  = 40;
    s_world.guilds    = { { 40, { L"OWN", false, 0 } }, { 41, { L"ALLY", true, 2 } }, { 42, { L"ONE", true, 1 } } };
    enum : unsigned { NPC, OTHER, OWN };
    const struct {
        unsigned map, who, guild;
        bool     dead, override;
        unsigned text;  // 0: the plain name
    } cases[] = {
        { AV_MAP_GAME, OTHER, 41, false, false, 2067 },   { AV_MAP_OUTPOST, OTHER, 41, false, false, 32577 },
        { AV_MAP_OUTPOST, OTHER, 42, false, false, 2067 }, { AV_MAP_OUTPOST, OTHER, 40, false, false, 2068 },
        { AV_MAP_OUTPOST, OWN, 40, false, false, 2068 },   { AV_MAP_OUTPOST, OWN, 40, false, true, 0 },
        { AV_MAP_OUTPOST, OTHER, 40, false, true, 2068 },  { AV_MAP_GAME, OTHER, 43, false, false, 0 },
        { AV_MAP_GAME, OTHER, 0, false, false, 0 },        { AV_MAP_GAME, NPC, 41, false, false, 0 },
        { AV_MAP_GAME, NPC, 0, true, false, 2027 },        { AV_MAP_GAME, OTHER, 0, true, false, 0 },
    };
    for (const auto & c : cases) {
        s_world.map          = c.map;
        s_world.nameOverride = c.override;
        CCharView * view     = Char(21, 0, c.who == OWN ? 5 : c.who == OTHER ? 6 : 0);
        ASSERT_TRUE(view);
        view->m_data->guildId = (uint16_t) c.guild;
        if (c.dead)
            view->m_charFlags |= AV_CHAR_FLAG_DEAD;
        const CodedText  name     = Name(21);
        const wchar_t *  tag      = c.guild && s_world.guilds.count(c.guild) ? s_world.guilds[c.guild].tag : L"";
        const CodedText  expected = !c.text ? name
                                    : c.text == 2027
                                        ? TextEncodeParams(2027, { { TEXT_PARAM_CODED_FIRST, name } })
                                        : TextEncodeParams(c.text, { { TEXT_PARAM_CODED_FIRST, name },
                                                                     { TEXT_PARAM_LITERAL_FIRST + 1, tag } });
        EXPECT_EQ(std::wstring(expected), std::wstring(view->GetCharName()))
            << "map " << c.map << " who " << c.who << " guild " << c.guild;
    }

    s_world.map          = AV_MAP_GAME;
    s_world.nameOverride = false;
    s_world.titles[6]    = 3000;
    CCharView * player   = Char(22, 0, 6);
    CCharView * npc      = Char(23, 0, 0);
    AvNameInfo  record, extra;
    player->GetNameInfo(&record, &extra);
    EXPECT_EQ(0xFF00FF00u, record.color);
    EXPECT_EQ(0xC000FF00u, record.nearColor);
    EXPECT_EQ(std::wstring(TextEncode(3000)), std::wstring(extra.text));
    EXPECT_EQ(0xFF00BF00u, extra.color) << "three quarters of the name colour";
    npc->GetNameInfo(&record, &extra);
    EXPECT_FALSE(extra.text);

    AvSelectArt art;
    npc->m_allegiance = 3;
    npc->GetSelectArt(true, &art);
    EXPECT_EQ(0xC0FF0000u, art.color);
    EXPECT_EQ(1u, art.art);
    s_world.missionFlags = AV_MISSION_FLAG_TEAM_COLORS;
    AvMapInit();
    npc->GetSelectArt(false, &art);
    EXPECT_EQ(0x60FF0000u, art.color);
    EXPECT_EQ(0u, art.art) << "a foe in a team game";
}

// The bar goes into the model array over a hurt or marked character between
// 100 and 3000 units from the eye, with the pointer over the selected one;
// never over the own character, the dead, on an outpost or with agents
// hidden.
TEST_F(AvCharViewTest, OverheadBarDrawsOnlyWhereItShows) {
    s_world.ownPlayer = 5;
    enum : unsigned { HURT = 1, HOVER = 2, SELECT = 4, OWN = 8, DEAD = 16, OUTPOST = 32, HIDDEN = 64 };
    const struct {
        float    y;       // the agent stands at (0, y); the eye 1000 units above (0, 0)
        unsigned state;
        unsigned models;  // bar, and the pointer
    } cases[] = {
        { 500, 0, 0 },          { 500, HURT, 1 },     { 500, HOVER, 1 },     { 500, SELECT, 2 },
        { 500, HURT | OWN, 0 }, { 500, HURT | DEAD, 0 }, { 500, HURT | OUTPOST, 0 }, { 500, HURT | HIDDEN, 0 },
        { 2800, HURT, 1 },      { 2900, HURT, 0 },
    };
    for (const auto & c : cases) {
        s_world.map = (c.state & OUTPOST) ? AV_MAP_OUTPOST : AV_MAP_GAME;
        Agent(24, 0, c.y);
        CCharView * view = Char(24, 0, (c.state & OWN) ? 5 : 0);
        ASSERT_TRUE(view);
        view->m_position = { 0, c.y, 0 };
        view->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].fillA = (c.state & HURT) ? 0.5f : 1;
        if (c.state & DEAD)
            view->m_charFlags |= AV_CHAR_FLAG_DEAD;
        if (c.state & HOVER)
            view->SetHover(true);
        if (c.state & SELECT)
            view->SetSelected(true);
        if (c.state & HIDDEN)
            AvHideAgents();
        TArray<HGrModel> models;
        EXPECT_TRUE(view->CollectModels(false, 0.02f, &models));
        EXPECT_EQ(c.models, models.Count()) << "y " << c.y << " state " << c.state;
        if (c.models)
            EXPECT_EQ(view->m_overheadBar.bar, models[0]);
        if (c.models > 1)
            EXPECT_EQ(view->m_overheadBar.pointer, models[1]);
        if (c.state & HIDDEN)
            AvShowAgents();
        AvDestroyView(24);
        AgentTestRemove(24);
    }
}
