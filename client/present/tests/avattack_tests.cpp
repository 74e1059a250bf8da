#include "client/present/tests/avchartest.h"

#include "client/present/avaction.h"
#include "client/present/avseq.h"
#include "testing/modelpreloadtest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

using namespace IAgentView;

namespace {

constexpr uint32_t GROUP_ATTACK      = 0x337C96C1;  // animation 41
constexpr uint32_t GROUP_ATTACK_WAIT = 0x3712868A;  // animation 35
constexpr uint32_t GROUP_QUICK       = 0x3001DCFE;  // animation 42
constexpr uint32_t GROUP_CAST        = 0x305009BE;  // animation 50
constexpr uint32_t GROUP_CAST_WAIT   = 0x30321B82;  // animation 36
constexpr uint32_t SECOND            = 100000;      // model ticks

uint32_t Seq (uint32_t group) {
    return AvSeqLetterVariant(group, 'u');
}

// {type, seconds after the start}, in due order.
using Timeline = std::vector<std::pair<uint32_t, float>>;

Timeline Pending (const CCharView * view, std::initializer_list<uint32_t> types) {
    Timeline pending;
    for (const CTrigger * t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t)) {
        if (std::find(types.begin(), types.end(), t->type) != types.end())
            pending.emplace_back(t->type, t->dueTime);
    }
    std::stable_sort(pending.begin(), pending.end(), [] (const auto & a, const auto & b) { return a.second < b.second; });
    return pending;
}

void ExpectTimeline (const Timeline & expected, const Timeline & actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, actual[i].first) << i;
        EXPECT_NEAR(expected[i].second, actual[i].second, 1e-5) << "type " << actual[i].first;
    }
}

std::vector<AvSkillTimingMsg> s_timings;
std::vector<AvSkillMsg>       s_stops;

int RecordSkill (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == UI_MSG_AGENT_SKILL_TIMING)
        s_timings.push_back(*(const AvSkillTimingMsg *) msg);
    else if (hdr.msgId == UI_MSG_AGENT_SKILL_STOP)
        s_stops.push_back(*(const AvSkillMsg *) msg);
    return 1;
}

class AvAttackTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_timings.clear();
        s_stops.clear();
        const FrameId recorder = FrameCreate(0, 0, 0, RecordSkill, nullptr, nullptr);
        FrameRegisterMsg(recorder, UI_MSG_AGENT_SKILL_TIMING);
        FrameRegisterMsg(recorder, UI_MSG_AGENT_SKILL_STOP);
    }

    // A character whose attack swing (1 s long) and cast (1 s) reach their
    // impact event at the times given, with the waiting stances beside them.
    CCharView * Fighter (const char name[], uint32_t attackImpact, uint32_t castEvent) {
        std::vector<MdlTestSequence> seqs = {
            { Seq(GROUP_ATTACK), SECOND, 0, { { 1, attackImpact } } },
            { Seq(GROUP_QUICK), SECOND, 0, { { 1, attackImpact } } },
            { Seq(GROUP_ATTACK_WAIT), SECOND },
            { Seq(GROUP_CAST), SECOND, 0, { { 1, castEvent } } },
            { Seq(GROUP_CAST_WAIT), SECOND },
        };
        std::sort(seqs.begin(), seqs.end(), [] (const auto & a, const auto & b) { return a.id < b.id; });
        s_ids.clear();
        for (const MdlTestSequence & seq : seqs)
            s_ids.push_back(seq.id);
        CCharView * view = Char(4);
        view->SetBaseModel(ModelCreate(MdlTestSequenceFile(name, { seqs[0], seqs[1], seqs[2], seqs[3], seqs[4] }).c_str(),
                                       { 0, 0, 0 }, 0, nullptr));
        view->SetAttackTiming(1, 1);
        return view;
    }

    // The frame's dispatch without moving the clock.
    static void Pump () {
        for (unsigned agent : { 4u, 5u }) {
            if (CCharView * view = AvFindCharView(agent))
                view->PumpActions();
        }
    }

    // The sequence's index in the last fighter's model.
    static int IndexOf (uint32_t seqId) {
        return (int) (std::find(s_ids.begin(), s_ids.end(), seqId) - s_ids.begin());
    }

    static inline std::vector<uint32_t> s_ids;
};

} // namespace

// With D = 1 s the impact lands at 0.5 s. An animation reaching its impact
// at 0.7 s is sped up to land it then; one reaching it at 0.3 s would hit
// too early, so the attack stance plays and the swing starts 0.2 s late.
// Either way the waiting hit completes at the blow.
TEST_F(AvAttackTest, AttacksLandTheirImpactAtHalfTheDuration) {

    CCharView * slow = Fighter("avattackslow", 70000, 0);
    AvCharQueueAction(slow, 3);
    AvCharQueueAction(slow, 0);
    Pump();
    EXPECT_EQ(41u, slow->m_animation);
    EXPECT_EQ(IndexOf(Seq(GROUP_ATTACK)), slow->m_seqIndex);
    EXPECT_FLOAT_EQ(0.7f / 0.5f, slow->m_animSpeed);
    ExpectTimeline({ { TRIGGER_TYPE_SWING_SOUND, 0.4f }, { TRIGGER_TYPE_IMPACT, 0.45f }, { TRIGGER_TYPE_BLOW, 0.5f } },
                   Pending(slow, { TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT, TRIGGER_TYPE_BLOW,
                                   TRIGGER_TYPE_ATTACK_START, TRIGGER_TYPE_ACTION_END, TRIGGER_TYPE_ATTACH_ITEM }));
    EXPECT_TRUE(slow->m_actionSidelineQueue.Head()) << "the hit waits for the impact";
    AvUpdate(0.49f);
    EXPECT_TRUE(slow->m_actionSidelineQueue.Head());
    AvUpdate(0.02f);
    EXPECT_FALSE(slow->m_actionSidelineQueue.Head());
    EXPECT_FALSE(AvSequenceHead());
    AvDestroyView(4);

    CCharView * quick = Fighter("avattackquick", 30000, 0);
    const double start = AvTriggerClock();
    AvCharQueueAction(quick, 3);
    Pump();
    EXPECT_EQ(35u, quick->m_animation) << "the attack stance waits";
    Timeline pending = Pending(quick, { TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT, TRIGGER_TYPE_BLOW,
                                        TRIGGER_TYPE_ATTACK_START, TRIGGER_TYPE_ACTION_END });
    for (auto & entry : pending)
        entry.second -= (float) start;
    ExpectTimeline({ { TRIGGER_TYPE_ATTACK_START, 0.2f },
                     { TRIGGER_TYPE_SWING_SOUND, 0.4f },
                     { TRIGGER_TYPE_IMPACT, 0.45f },
                     { TRIGGER_TYPE_BLOW, 0.5f } },
                   pending);
    const CTrigger * swing = quick->FindTrigger(TRIGGER_TYPE_ATTACK_START);
    ASSERT_TRUE(swing);
    EXPECT_EQ(Seq(GROUP_ATTACK), swing->value);
    EXPECT_EQ((41u << 24) | (1u << 16) | (uint32_t) IndexOf(Seq(GROUP_ATTACK)), swing->key) << "animation, trail, index";
    AvUpdate(0.21f);
    EXPECT_EQ(41u, quick->m_animation);
    EXPECT_EQ(IndexOf(Seq(GROUP_ATTACK)), quick->m_seqIndex);
    EXPECT_FLOAT_EQ(1, quick->m_animSpeed) << "played as it is, its impact lands at 0.5 s";
}

// A quick attack (the next-action flag) lands at 0.4 x 1.25 D and ends at
// 0.3 D after it; without an attack interval nothing plays but the action
// still completes.
TEST_F(AvAttackTest, QuickAttacksEndAndUntimedOnesStillComplete) {
    CTestLogLines log;
    CCharView *   view = Fighter("avattacknext", 70000, 0);
    AvCharQueueAction(view, 3)->values[3] = 1;
    Pump();
    EXPECT_EQ(42u, view->m_animation);
    ExpectTimeline({ { TRIGGER_TYPE_SWING_SOUND, 0.4f },
                     { TRIGGER_TYPE_IMPACT, 0.45f },
                     { TRIGGER_TYPE_BLOW, 0.5f },
                     { TRIGGER_TYPE_SWING_SOUND, 0.875f * 0.5f / 0.7f - 0.05f },
                     { TRIGGER_TYPE_ACTION_END, 0.875f * 0.5f / 0.7f } },
                   Pending(view, { TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT, TRIGGER_TYPE_BLOW,
                                   TRIGGER_TYPE_ACTION_END }));
    AvDestroyView(4);

    CCharView * untimed = Char(5);
    AvCharQueueAction(untimed, 3);
    Pump();
    EXPECT_FALSE(untimed->m_actionQueue.Head());
    EXPECT_TRUE(Pending(untimed, { TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT, TRIGGER_TYPE_BLOW,
                                   TRIGGER_TYPE_ACTION_END })
                    .empty());
    EXPECT_EQ(1u, log.Count(L"without an attack interval"));
}

// Casts shorter than 0.1 s only add the blow; longer ones wait in the cast
// stance until the cast animation can land its event at the end. An
// activation override (action 24) replaces the next cast's time once.
TEST_F(AvAttackTest, CastsTimeTheirEventToTheActivation) {
    s_world.skills[7] = { 0, 0, 1.0f, {}, 0 };
    CCharView * view  = Fighter("avcast", 50000, 30000);

    const unsigned standing = view->m_animation;
    AvCharQueueAction(view, 24)->values[0] = std::bit_cast<uint32_t>(0.05f);
    AvCharQueueAction(view, 25)->values[1] = 7;
    Pump();
    ExpectTimeline({ { TRIGGER_TYPE_BLOW, 0.05f } }, Pending(view, { TRIGGER_TYPE_BLOW, TRIGGER_TYPE_CAST_START }));
    EXPECT_EQ(standing, view->m_animation) << "too short to show";
    ASSERT_EQ(1u, s_timings.size());
    EXPECT_EQ(4u, s_timings[0].agent);
    EXPECT_EQ(7u, s_timings[0].skill);
    EXPECT_FLOAT_EQ(0.05f, s_timings[0].until);
    EXPECT_FLOAT_EQ(0.05f, s_timings[0].duration);
    EXPECT_EQ(7u, view->m_skillId);
    AvUpdate(0.1f);
    EXPECT_FALSE(view->FindTrigger(TRIGGER_TYPE_BLOW));

    const double start = AvTriggerClock();
    AvCharQueueAction(view, 25)->values[1] = 7;
    Pump();
    EXPECT_EQ(36u, view->m_animation) << "the cast stance waits";
    const CTrigger * cast = view->FindTrigger(TRIGGER_TYPE_CAST_START);
    ASSERT_TRUE(cast);
    EXPECT_NEAR(0.7, cast->dueTime - start, 1e-5);
    EXPECT_NEAR(1.0, view->FindTrigger(TRIGGER_TYPE_BLOW)->dueTime - start, 1e-5);
    EXPECT_FLOAT_EQ(1.0f, s_timings.back().until);
    AvUpdate(0.71f);
    EXPECT_EQ(50u, view->m_animation);
    EXPECT_EQ(IndexOf(Seq(GROUP_CAST)), view->m_seqIndex);
}

// Stopping cancels the swing's pending moments and returns to the stance;
// stopping a cast tells the UI which skill stopped.
TEST_F(AvAttackTest, StopsCancelTheSwingAndTellWhichSkillStopped) {
    ModelPreloadProbe archive;  // the stops' ghost is an archive file, here an unreadable one
    CCharView * view = Fighter("avattackstop", 30000, 0);
    AvCharQueueAction(view, 3);
    Pump();
    AvCharQueueAction(view, 2);
    Pump();
    EXPECT_TRUE(Pending(view, { TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT, TRIGGER_TYPE_BLOW,
                                TRIGGER_TYPE_ATTACK_START }).empty());
    EXPECT_EQ(0u, view->m_stateFlags & 0x100) << "the delayed start's bit";
    EXPECT_EQ(view->StanceAnimation(), view->m_animation);
    EXPECT_TRUE(s_stops.empty());

    AvCharQueueAction(view, 3);
    Pump();
    view->m_skillId = 9;
    AvCharQueueAction(view, 19);
    Pump();
    EXPECT_FALSE(view->FindTrigger(TRIGGER_TYPE_BLOW));
    ASSERT_EQ(1u, s_stops.size());
    EXPECT_EQ(4u, s_stops[0].agent);
    EXPECT_EQ(9u, s_stops[0].skill);
    EXPECT_EQ(0u, view->m_skillId);
    EXPECT_FALSE(AvSequenceHead());
}
