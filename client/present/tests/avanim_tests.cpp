#include "client/present/tests/avchartest.h"

#include "client/present/avchar.h"
#include "client/present/avseq.h"
#include "testing/testlog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using AvAnimTest = AvCharTest;

uint32_t Letter (int64_t group, char letter) {
    return AvSeqLetterVariant((uint32_t) group, letter);
}

// Stance b prefers s before h; the answer is kept per stance and animation.
TEST_F(AvAnimTest, LookupFollowsTheStancePreferences) {
    const int64_t group = g_avAnimRows[2].groups[0];
    std::vector<uint32_t> ids = { Letter(group, 'u'), Letter(group, 's'), Letter(group, 'h') };
    std::sort(ids.begin(), ids.end());
    HModel       model = Model("avanimush", { { ids[0], 100 }, { ids[1], 100 }, { ids[2], 100 } });
    AvAnimData * entry = AvCharAnimGet(model, false);
    const struct {
        unsigned stance;
        char     letter;
    } cases[] = { { 4, 's' }, { 0, 'u' }, { 3, 'h' }, { 2, 's' }, { 6, 'h' }, { 4, 's' } };
    for (const auto & c : cases) {
        uint32_t id    = 0;
        int      index = -1;
        ASSERT_TRUE(AnimLookup(entry, c.stance, 2, &id, &index)) << c.stance;
        EXPECT_EQ(Letter(group, c.letter), id) << c.stance;
        EXPECT_EQ(id, ids[(unsigned) index]) << c.stance;
    }
    AvCharAnimRelease(entry);
    HandleClose(model);
}

// Animation 44 tries only the stance's own letter of its group, then every
// stance of its fallbacks; a model without any answers -1 and index 0, as
// does a row that names no model group.
TEST_F(AvAnimTest, LookupGoesOnToTheFallbacksAndMissesCleanly) {
    const int64_t  group    = g_avAnimRows[44].groups[0];
    const uint32_t fallback = AvSeqGetFallback((uint32_t) group, 1);
    ASSERT_NE(AV_SEQ_NONE, fallback);
    std::vector<uint32_t> ids = { Letter(group, 'u'), Letter(fallback, 'h') };
    std::sort(ids.begin(), ids.end());
    HModel       model = Model("avanim44", { { ids[0], 100 }, { ids[1], 100 } });
    AvAnimData * entry = AvCharAnimGet(model, false);
    uint32_t     id    = 0;
    int          index = -1;
    ASSERT_TRUE(AnimLookup(entry, 4, 44, &id, &index));
    EXPECT_EQ(Letter(fallback, 'h'), id) << "not the group's own u";
    ASSERT_TRUE(AnimLookup(entry, 0, 44, &id, &index));
    EXPECT_EQ(Letter(group, 'u'), id) << "stance u has its own letter";
    for (unsigned animation : { 2u, 59u, 12u }) {
        id    = 0;
        index = 5;
        EXPECT_FALSE(AnimLookup(entry, 1, animation, &id, &index)) << animation;
        EXPECT_EQ(AV_SEQ_NONE, id);
        EXPECT_EQ(0, index);
    }
    AvCharAnimRelease(entry);
    HandleClose(model);
}

unsigned s_avAnimClock;

unsigned AvAnimTestClock () {
    return s_avAnimClock;
}

// Views of one file share its entry; let go, it stays until a purge check
// (at most one per 15 s) finds it released more than 60 s ago, also when the
// clock wraps in between.
TEST_F(AvAnimTest, CacheSharesByFileAndPurgesAMinuteAfterTheLastRelease) {
    s_avAnimClock = 0xFFFFFFFFu - 20000;
    AvCharAnimCacheInit(AvAnimTestClock);
    const std::wstring shared = MdlTestSequenceFile("avcacheshared", { { 1, 100 } });
    HModel             a      = ModelCreate(shared.c_str(), { 0, 0, 0 }, 0, nullptr);
    HModel             b      = ModelCreate(shared.c_str(), { 0, 0, 0 }, 0, nullptr);
    HModel             other  = Model("avcacheother", { { 2, 100 } });
    AvAnimData *       keep   = AvCharAnimGet(other, false);
    AvAnimData *       first  = AvCharAnimGet(a, false);
    EXPECT_EQ(first, AvCharAnimGet(b, false));
    EXPECT_EQ(2u, AvCharAnimCount());
    const unsigned released = s_avAnimClock;
    AvCharAnimRelease(first);
    AvCharAnimRelease(first);
    // A purge check runs with every get and release.
    const auto check = [&] (unsigned since) {
        s_avAnimClock = released + since;
        AvCharAnimRelease(AvCharAnimGet(other, false));
        return AvCharAnimCount();
    };
    EXPECT_EQ(2u, check(16000)) << "released 16 s ago";
    EXPECT_EQ(2u, check(58000));
    EXPECT_EQ(2u, check(66000)) << "only 8 s after the last purge";
    EXPECT_EQ(1u, check(74000));
    AvCharAnimRelease(keep);
    AvCharAnimDestroyAll();
    EXPECT_EQ(0u, AvCharAnimCount());
    AvCharAnimCacheInit(nullptr);
    HandleClose(a);
    HandleClose(b);
    HandleClose(other);
}

// A looping sequence chosen again keeps running; a once-only one restarts.
TEST_F(AvAnimTest, ChoosingTheSameSequenceRestartsOnlyOnceOnlySequences) {
    const uint32_t stand = Letter(g_avAnimRows[2].groups[0], 'u');
    const uint32_t idle  = Letter(g_avAnimRows[6].groups[0], 'u');
    HModel         model = Model("avanimplay", { { std::min(stand, idle), 100 }, { std::max(stand, idle), 100 } });
    CCharView *    view  = Char(3);
    view->SetBaseModel(model);
    for (unsigned animation : { 2u, 6u }) {
        const bool once = g_avAnimRows[animation].play & AV_ANIM_PLAY_ONCE;
        view->PlayAnim(animation);
        view->ApplySequence();
        EXPECT_EQ(!once, (view->m_stateFlags & AV_STATE_FLAG_LOOPING) != 0) << animation;
        view->PlayAnim(animation);
        EXPECT_EQ(once, (view->m_charFlags & AV_CHAR_FLAG_SEQ_RESTART) != 0) << animation;
        EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_SEQ_NEW) << animation;
        view->ApplySequence();
        EXPECT_EQ(view->m_seqIndex, (int) MdlTestPlaying(model)) << animation;
    }
    HandleClose(model);
}

// Without its sequence an animation plays nothing and lasts a second; a
// speed factor above 50 is logged and becomes 1.
TEST_F(AvAnimTest, MissingSequencesAndExcessiveSpeedsAreTamed) {
    const uint32_t stand = Letter(g_avAnimRows[2].groups[0], 'u');
    HModel         model = Model("avanimspeed", { { stand, 100 } });
    CCharView *    view  = Char(4);
    view->SetBaseModel(model);
    const unsigned playing = MdlTestPlaying(model);
    view->PlayAnim(41);
    EXPECT_EQ(-1, view->m_seqIndex);
    EXPECT_EQ(1.0f, view->m_seqLength);
    EXPECT_EQ(1.0f, view->m_animSpeed);
    view->ApplySequence();
    EXPECT_EQ(playing, MdlTestPlaying(model)) << "nothing started";
    EXPECT_TRUE(view->m_stateFlags & AV_ANIM_ATTACK);

    CTestLogLines log;
    const float   length = SeqLength(model, 0);
    view->PlayAnimation(2, stand, 0, length / 40);
    EXPECT_FLOAT_EQ(40.0f, view->m_animSpeed);
    EXPECT_FALSE(view->m_stateFlags & AV_ANIM_ATTACK) << "animation 2 clears the attack bit";
    view->PlayAnimation(2, stand, 0, length / 60);
    EXPECT_EQ(1.0f, view->m_animSpeed);
    EXPECT_EQ(1u, log.Count(L"Animation scale limit exceeded"));
    HandleClose(model);
}

// Sectors by the angle off the facing and the side (f.x u.y - f.y u.x >= 0);
// rows by status, player, speed and combat stance.
TEST_F(AvAnimTest, LocomotionChoosesBySectorAndSpeed) {
    CCharView * view = Char(5);
    const struct {
        float    degrees;
        float    speed;
        bool     combat;
        bool     player;
        unsigned animation;
    } cases[] = {
        { 30, 200, true, false, 22 },   { -30, 200, true, false, 23 },  { 170, 200, true, false, 18 },
        { 0, 200, true, false, 21 },    { 90, 200, false, false, 25 },  { -90, 200, false, false, 26 },
        { 135, 200, false, false, 19 }, { -135, 200, false, false, 20 }, { 0, 100, false, false, 17 },
        { 0, 320, false, true, 30 },    { 0, 320, false, false, 24 },   { 0, 0, false, false, AV_ANIM_NONE },
    };
    for (const auto & c : cases) {
        const float radians = c.degrees * 3.14159265f / 180;
        view->m_facing      = { 1, 0 };
        view->m_velocity    = { c.speed * cosf(radians), c.speed * sinf(radians), 0 };
        view->m_charFlags   = c.combat ? AV_CHAR_FLAG_COMBAT : 0;
        view->m_playerId    = c.player ? 7 : 0;
        EXPECT_EQ(c.animation, view->LocomotionChoice()) << c.degrees << " at " << c.speed;
    }
    view->m_velocity = {};
    view->m_flags |= AV_FLAG_TURN_LEFT;
    EXPECT_EQ(31u, view->LocomotionChoice());
    view->m_playerId  = 0;
    view->m_charFlags = 0;
}

constexpr uint32_t IDLE_VARIANT = 0x3036F616;

HModel StandAndIdleModel (const char name[]) {
    std::vector<uint32_t> ids = { Letter(g_avAnimRows[2].groups[0], 'u'), IDLE_VARIANT };
    std::sort(ids.begin(), ids.end());
    return ModelCreate(MdlTestSequenceFile(name, { { ids[0], 100 }, { ids[1], 100 } }).c_str(), { 0, 0, 0 }, 0, nullptr);
}

// Standing animations fidget by their variation; a plain stand plays one of
// the model's idle variants when its class has them. A variant the model
// cannot play is skipped with a log line, and nothing fidgets in a
// cinematic.
TEST_F(AvAnimTest, IdleVariationsByAnimation) {
    s_world.classes[40] = { 0, AV_CLASS_FLAG_IDLES, 3 };
    HModel      idles   = StandAndIdleModel("avidlevariant");
    CCharView * fidget  = Char(8, 40);
    CCharView * plain   = Char(9);
    fidget->SetBaseModel(idles);
    const struct {
        CCharView * view;
        unsigned    from, to;
    } cases[] = { { fidget, 0, 4 }, { fidget, 1, 5 }, { fidget, 2, 12 }, { fidget, 3, 3 }, { plain, 2, 6 } };
    for (const auto & c : cases) {
        c.view->PlayAnim(c.from);
        c.view->CancelTriggers(TRIGGER_TYPE_IDLE);
        c.view->IdleVariation();
        EXPECT_EQ(c.to, c.view->m_animation) << c.from;
        EXPECT_FALSE(std::isinf(IdleIn(c.view))) << "the timer runs again";
    }
    fidget->PlayAnim(2);
    fidget->IdleVariation();
    EXPECT_EQ(IDLE_VARIANT, fidget->m_seqId);
    EXPECT_EQ(IDLE_VARIANT < Letter(g_avAnimRows[2].groups[0], 'u') ? 0 : 1, fidget->m_seqIndex);

    // The variants of another model, as a transformation's data over this one.
    HModel bare = Model("avidlebare", { { Letter(g_avAnimRows[2].groups[0], 'u'), 100 } });
    plain->SetBaseModel(bare);
    plain->m_animDataAlt = AvCharAnimGet(idles, true);
    plain->PlayAnim(2);
    {
        CTestLogLines log;
        plain->IdleVariation();
        EXPECT_EQ(1u, log.Count(L"has no sequence"));
    }
    EXPECT_EQ(2u, plain->m_animation);
    EXPECT_FALSE(std::isinf(IdleIn(plain)));

    AvCinematicBegin();
    plain->IdleVariation();
    EXPECT_EQ(2u, plain->m_animation);
    plain->RestartIdleTimer();
    EXPECT_TRUE(std::isinf(IdleIn(plain)));
    AvCinematicEnd();
    HandleClose(idles);
    HandleClose(bare);
}

// Players fidget after 5 to 20 s, classes with idle variants after 60 to
// 400 s, others after 5 to 15 s; the frames run the timer.
TEST_F(AvAnimTest, IdleTimerDelaysByKind) {
    s_world.classes[40] = { 0, AV_CLASS_FLAG_IDLES, 3 };
    for (unsigned round = 0; round < 20; ++round) {
        const struct {
            CCharView * view;
            float       low, high;
        } cases[] = { { Char(11, 0, 4), 5, 20 }, { Char(12, 40), 60, 400 }, { Char(13), 5, 15 } };
        for (const auto & c : cases) {
            EXPECT_GE(IdleIn(c.view), c.low);
            EXPECT_LE(IdleIn(c.view), c.high);
        }
    }
    CCharView * view = Char(13);
    ASSERT_EQ(2u, view->m_animation);
    const float delay = IdleIn(view);
    AvUpdate(delay - 0.1f);
    EXPECT_EQ(2u, view->m_animation);
    AvUpdate(0.2f);
    EXPECT_EQ(6u, view->m_animation);
}

// Combat stance starts with a blow or a hit and ends four seconds after the
// last one, holding an alert reference while the character is on the own
// side.
TEST_F(AvAnimTest, CombatStanceEndsFourSecondsAfterTheLastBlow) {
    CCharView * view = Char(14, 0, 6);
    ASSERT_TRUE(view->m_charFlags & AV_CHAR_FLAG_OWN_SIDE);
    view->CancelTriggers(TRIGGER_TYPE_IDLE);
    const int alerts   = AvManagerGet().alertRefs;
    view->EnterCombat();
    EXPECT_EQ(3u, view->m_animation);
    EXPECT_EQ(alerts + 1, AvManagerGet().alertRefs);
    AvUpdate(3);
    view->EnterCombat();
    EXPECT_EQ(alerts + 1, AvManagerGet().alertRefs) << "one reference per stance";
    AvUpdate(3);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_COMBAT) << "the second blow restarted the four seconds";
    AvUpdate(1.1f);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_COMBAT);
    EXPECT_EQ(2u, view->m_animation);
    EXPECT_EQ(alerts, AvManagerGet().alertRefs);

    view->FollowUp(41);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_COMBAT) << "an attack's end enters combat stance";
    EXPECT_TRUE(view->FindPendingTrigger(TRIGGER_TYPE_LEAVE_COMBAT)) << "and leaves it four seconds on";
    view->LeaveCombat(true);
    EXPECT_EQ(alerts, AvManagerGet().alertRefs);
}

// A scripted sequence plays as 59, or held as 60 until its end; refused
// over a higher-priority animation or when the model lacks the group.
TEST_F(AvAnimTest, ScriptedSequencesPlayAsFreeAnimations) {
    const uint32_t stand = Letter(g_avAnimRows[2].groups[0], 'u');
    const uint32_t group = std::max(stand, IDLE_VARIANT) + 1;
    HModel         model = Model("avanimfree", { { std::min(stand, IDLE_VARIANT), 100 }, { group, 100 }, { group, 50 } });
    CCharView *    view  = Char(15);
    view->SetBaseModel(model);
    AvCharPlayAnim(15, group, 1, 2);
    EXPECT_EQ(60u, view->m_animation);
    EXPECT_EQ(group, view->m_seqId);
    EXPECT_EQ(2, view->m_seqIndex) << "variant 2 is the second member";
    AvCharEndAnim(15);
    EXPECT_EQ(2u, view->m_animation);
    AvCharPlayAnim(15, group, 0, 1);
    EXPECT_EQ(59u, view->m_animation);
    AvCharEndAnim(15);
    EXPECT_EQ(59u, view->m_animation) << "only a held one ends so";

    AvCharPlayAnim(15, stand + 7, 1, 0);
    EXPECT_EQ(59u, view->m_animation) << "a group the model lacks";
    view->PlayAnim(62);
    AvCharPlayAnim(15, group, 1, 0);
    EXPECT_EQ(62u, view->m_animation) << "dying outranks a script";
    HandleClose(model);
}

// A posed character shows its pose's sequence as animation 16; no pose, a
// pose beyond the table's five or one the model lacks plays animation 16.
TEST_F(AvAnimTest, PosesShowTheirSequenceAsAnimation16) {
    constexpr uint32_t POSE_3 = 0x592F606E;
    Agent(16);
    AvCharGetRecord(16)->status = CHAR_STATUS_POSED;
    AvCharSetByte7(16, 3);
    CCharView * view = Char(16);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_POSE) << "a posed record shows its pose at once";
    EXPECT_EQ(16u, view->m_animation);

    HModel model = Model("avanimpose", { { POSE_3, 100 } });
    view->SetBaseModel(model);
    const struct {
        unsigned pose;
        uint32_t seqId;
    } cases[] = { { 3, POSE_3 }, { 0, AV_SEQ_NONE }, { 2, AV_SEQ_NONE }, { 6, AV_SEQ_NONE }, { 255, AV_SEQ_NONE } };
    for (const auto & c : cases) {
        view->PlayAnim(2);
        AvCharSetByte7(16, c.pose);
        view->ShowPose();
        EXPECT_EQ(16u, view->m_animation) << c.pose;
        EXPECT_EQ(c.seqId, view->m_seqId) << c.pose;
    }
    view->FollowUp(16);
    EXPECT_EQ(2u, view->m_animation) << "a pose ends as animation 16 does";
    HandleClose(model);
}

} // namespace
