#include "client/present/tests/avchartest.h"

#include "base/rtl/file.h"
#include "base/rtl/random.h"
#include "client/present/avaction.h"
#include "client/present/avsound.h"
#include "testing/standintest.h"
#include "testing/testlog.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// The paths the sound layer was asked to play, in order.
std::vector<std::wstring> s_paths;

HSound RecordPlay (const wchar_t path[], unsigned flags, const MathVec3 & position, float distance) {
    s_paths.emplace_back(path);
    return SndPlay3d(path, flags, position, distance);
}

class AvSoundTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        RandomSeed(1, 2);
        m_quality = SndGetQuality();
        s_paths.clear();
        AvSoundSetPlayer(RecordPlay);
        StandInLogClear();
    }
    void TearDown () override {
        AvSoundSetPlayer(nullptr);
        SndSetQuality(m_quality);
        AvCharTest::TearDown();
    }
    // The sound layer's lines, each SndPlay3d named by its archive file.
    static std::vector<std::string> Played () {
        std::vector<std::string> lines;
        size_t                   played = 0;
        for (const std::string & line : StandInTake()) {
            if (line.rfind("SndPlay3d(", 0) != 0) {
                lines.push_back(line);
                continue;
            }
            std::string name = "play ?";
            for (uint32_t id : KNOWN) {
                if (played < s_paths.size() && s_paths[played] == Path(id))
                    name = "play " + std::to_string(id);
            }
            ++played;
            lines.push_back(name);
        }
        s_paths.clear();
        return lines;
    }
    static std::string File (uint32_t fileId) { return "play " + std::to_string(fileId); }
    static std::wstring Path (uint32_t fileId) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        return path;
    }
    static constexpr uint32_t KNOWN[] = { 78343, 87269, 175198, 107746, 78970, 78952, 78310, 230106, 230029, 230139,
                                          276806, 301114 };

    int m_quality = 0;
};

// A missile whistles nine tenths of the way along, delayed to sound for the
// rest of its flight (at least 100 ms), and plays on detached.
TEST_F(AvSoundTest, ArrowsDelayTheirWhistle) {
    AvSoundPlayArrow(1, { 0, 0, 0 }, { 100, 0, 0 }, false);
    std::vector<std::string> lines = StandInTake();
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(", 0x1401, 90 0 0, 0)")) << lines[0];
    EXPECT_EQ("SndSetScriptVar(0xf604410c, 780)", lines[1]);
    EXPECT_EQ("SndDetach()", lines[2]);
    AvSoundPlayArrow(0.25f, { 0, 0, 0 }, { 0, 100, 0 }, true);
    lines = StandInTake();
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(", 0x3401, 0 90 0, 0)")) << lines[0];
    EXPECT_EQ("SndSetScriptVar(0xf604410c, 100)", lines[1]);
}

// Several material bits: one of them, by chance; classes beyond the table
// have one sound for every material; class 0 asks the model's keys of the
// bit before class 3's table; heavy and fatal blows tell the script.
TEST_F(AvSoundTest, ImpactsPickOneMaterialOfTheTarget) {
    std::set<std::string> files;
    for (unsigned i = 0; i < 20; ++i) {
        AvSoundPlayImpact(nullptr, 1, 0x12, { 0, 0, 0 }, 0, false, false, false);  // class 1 has no crowd
        const std::vector<std::string> lines = Played();
        ASSERT_EQ(2u, lines.size());
        files.insert(lines[0]);
    }
    EXPECT_EQ((std::set<std::string>{ File(87269), File(175198) }), files);

    AvSoundPlayImpact(nullptr, 9, 0x8, { 0, 0, 0 }, 0, true, true, true);
    EXPECT_EQ((std::vector<std::string>{ File(107746), "SndSetScriptVar(0xd2064289, 1)", "SndSetScriptVar(0xd204d98e, 1)",
                                         "SndDetach()" }),
              Played());
    AvSoundPlayImpact(nullptr, 0, 0x2, { 0, 0, 0 }, 0, false, false, false);
    EXPECT_EQ((std::vector<std::string>{ File(78970), "SndDetach()" }), Played()) << "no model: class 3's table";
    // The attacker's model lists a sound under the bit's second key only.
    HModel model = Model("avimpact", { { 1, 100 } }, "sound @78310\nsoundfile kind=0x33D97C67 sound=0\n");
    AvSoundPlayImpact(model, 0, 0x2, { 0, 0, 0 }, 0, false, false, false);
    EXPECT_EQ((std::vector<std::string>{ File(78310), "SndDetach()" }), Played());
    HandleClose(model);
    AvSoundPlayImpact(nullptr, 6, 0, { 0, 0, 0 }, 0, false, false, false);
    EXPECT_TRUE(Played().empty()) << "no material, no sound";
}

// More than 15 impacts within the last four 1.5 s buckets make a busy
// fight: its crowd sound plays now and then; a quiet spell clears the count.
TEST_F(AvSoundTest, BusyFightsAddTheCrowd) {
    AvTriggerReset();
    unsigned crowds = 0;
    for (unsigned i = 0; i < 60; ++i) {
        AvSoundPlayImpact(nullptr, 2, 0x1, { 0, 0, 0 }, 0, false, false, false);
        for (const std::string & line : Played())
            crowds += line == File(78952);
        EXPECT_EQ(0u, i < 15 ? crowds : 0) << i;
    }
    EXPECT_LT(0u, crowds);
    AvUpdate(12);
    for (unsigned i = 0; i < 15; ++i) {
        AvSoundPlayImpact(nullptr, 2, 0x1, { 0, 0, 0 }, 0, false, false, false);
        for (const std::string & line : Played())
            EXPECT_NE(File(78952), line);
    }
}

// Armour rustles by the first flag of the table's order; another agent's
// only at sound quality 2 and above; scripted hits name the highest bit.
TEST_F(AvSoundTest, ArmourAndScriptedSounds) {
    SndSetQuality(2);
    StandInLogClear();
    AvSoundPlayArmour(0, 0x240, { 0, 0, 0 }, false);
    AvSoundPlayArmour(1, 0x42, { 0, 0, 0 }, true);
    AvSoundPlayArmour(0, 0x1, { 0, 0, 0 }, true);
    EXPECT_EQ((std::vector<std::string>{ File(230106), File(230029) }), Played());
    SndSetQuality(1);
    StandInLogClear();
    AvSoundPlayArmour(0, 0x20, { 0, 0, 0 }, false);
    AvSoundPlayArmour(0, 0x20, { 0, 0, 0 }, true);
    EXPECT_EQ((std::vector<std::string>{ File(230139) }), Played());

    AvSoundPlayScripted(7, 0x12, 2, { 0, 0, 0 }, false);
    EXPECT_EQ((std::vector<std::string>{ File(276806), "SndSetScriptVar(0x590ba63d, 7)", "SndSetScriptVar(0x590bc47e, 2)",
                                         "SndSetScriptVar(0x590bc668, 4)", "SndDetach()" }),
              Played());
}

// A blow sounds by the attacker's weapon on the struck character's
// armour (none: material 8); a silent blow plays nothing; a hit's kind
// plays the scripted sound with the attacker's class.
TEST_F(AvSoundTest, BlowsSoundOnTheStruckArmour) {
    CCharView * attacker = Char(4);
    CCharView * struck   = Char(5);
    attacker->m_hitSoundClass = 2;
    EXPECT_EQ(8u, struck->GetEquipFlags(2));
    attacker->HitReaction(5, 0);
    EXPECT_EQ(File(78343), Played().at(0));
    attacker->HitReaction(5, AV_DAMAGE_FLAG_SILENT);
    EXPECT_TRUE(s_paths.empty());

    ActionChar * action = AvCharQueueAction(attacker, 3);
    EffectChar * hit    = AvEffectAlloc(7, 5);
    hit->action         = action;
    hit->values[1]      = 3;
    struck->ShowHitKind(hit);
    EXPECT_EQ((std::vector<std::string>{ File(276806), "SndSetScriptVar(0x590ba63d, 2)", "SndSetScriptVar(0x590bc47e, 3)",
                                         "SndSetScriptVar(0x590bc668, 3)", "SndDetach()" }),
              Played());
    AvEffectFree(hit);
}

// A blow of action 12 sounds by the damage type it carries, one of action
// 22 is silent; others by the attacker's own hit sound class.
TEST_F(AvSoundTest, TypedBlowsPickTheirImpactClass) {
    CCharView * attacker = Char(4);
    CCharView * struck   = Char(5);
    attacker->m_hitSoundClass = 2;
    AvSoundPlayImpact(nullptr, AvSoundImpactClass(6), struck->GetEquipFlags(2), struck->m_position, 0, false, false,
                      false);
    ASSERT_EQ(1u, s_paths.size());
    const std::wstring typed = s_paths[0];
    ASSERT_NE(Path(78343), typed) << "class 8 and class 2 differ on plain clothes";
    struct Case {
        uint32_t     code;
        std::wstring played;
    };
    for (const Case & c : { Case{ 3, Path(78343) }, Case{ 12, typed }, Case{ 22, L"" } }) {
        s_paths.clear();
        ActionChar * action = AvCharQueueAction(attacker, c.code);
        action->values[1]   = 6;
        EffectChar * damage = AvEffectAlloc(2, 5);
        damage->action      = action;
        struck->ShowDamage(damage);
        EXPECT_EQ(c.played, s_paths.empty() ? L"" : s_paths[0]) << c.code;
        AvEffectFree(damage);
        attacker->CompleteQueuedActions();
    }
}

// A step asks the model for the key of its ground: the terrain is ground 1,
// shallow water 8, deep water 9 (but not on mission 677); a character
// without a profession steps as variant 2.
TEST_F(AvSoundTest, FootstepsAskTheModelForTheirGroundsKey) {
    EXPECT_EQ(0xD5197425u, AvSoundFootstepKey(0, 1, 1));
    EXPECT_EQ(0xD51974AFu, AvSoundFootstepKey(1, 1, 1));
    EXPECT_EQ(AvSoundFootstepKey(1, 2, 3), AvSoundFootstepKey(1, 0, 3));
    EXPECT_EQ(0u, AvSoundFootstepKey(0, 1, 13)) << "past the 240 keys";
    std::set<uint32_t> keys;
    for (unsigned ground = 1; ground <= 12; ++ground) {
        for (unsigned variant = 1; variant <= 10; ++variant) {
            for (unsigned foot : { 0u, 1u })
                keys.insert(AvSoundFootstepKey(foot, variant, ground));
        }
    }
    EXPECT_EQ(240u, keys.size());

    // The body lists one sound under each ground's key the steps below ask.
    struct Step {
        unsigned foot, ground;
        uint32_t file;
    };
    const Step steps[] = { { 0, 1, 78343 }, { 1, 8, 87269 }, { 0, 9, 175198 }, { 1, 1, 107746 } };
    std::string sounds;
    for (unsigned i = 0; i < 4; ++i) {
        sounds += "sound @" + std::to_string(steps[i].file) + "\nsoundfile kind="
                  + std::to_string(AvSoundFootstepKey(steps[i].foot, 2, steps[i].ground)) + " sound=" + std::to_string(i) + "\n";
    }
    CCharView * view = Char(4);
    HModel      body = Model("avstepbody", { { 1, 100 } }, sounds);
    view->SetBaseModel(body);
    const uint32_t water = AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER;
    struct Case {
        uint32_t flags;
        unsigned mission;
        unsigned foot;
        unsigned ground;
    };
    for (const Case & c : { Case{ 0, 0, 0, 1 }, Case{ AV_CHAR_FLAG_IN_WATER, 0, 1, 8 }, Case{ water, 0, 0, 9 },
                            Case{ water, 677, 1, 1 } }) {
        view->m_charFlags  = (view->m_charFlags & ~water) | c.flags;
        s_world.missionId  = c.mission;
        StandInLogClear();
        view->Footstep(c.foot);
        uint32_t file = 0;
        for (const Step & step : steps)
            file = step.foot == c.foot && step.ground == c.ground ? step.file : file;
        EXPECT_EQ(std::vector<std::string>{ File(file) }, Played()) << c.ground;
    }
    CTestLogLines log;
    AvSoundPlayFootstep(body, 0, 1, 0, { 0, 0, 0 }, false);
    EXPECT_EQ(1u, log.Count(L"Footstep on ground type 0"));
    AvDestroyView(4);
    HandleClose(body);
}

} // namespace

namespace {

// A key with several files plays each of them now and then; a key the model
// does not list, a list entry naming no sound and a name too long for an
// archive file play nothing.
TEST_F(AvSoundTest, AModelKeyPlaysOneOfItsFilesAtRandom) {
    HModel model = Model("avkeys", { { 1, 100 } },
                         "sound @78343\nsound @87269\nsound whoosh.wav\nsoundfile kind=0x9D240AA8 sound=1\n"
                         "soundfile kind=0x9D240AA8 sound=0\nsoundfile kind=0x4FA575C2 sound=7\n"
                         "soundfile kind=0x7F99CF5D sound=2\n");
    std::set<std::string> files;
    for (unsigned i = 0; i < 20; ++i) {
        HandleCloseSafe(AvSoundPlayModelKey(model, 2, { 1, 2, 3 }, i == 0));
        const std::vector<std::string> lines = Played();
        ASSERT_EQ(1u, lines.size());
        files.insert(lines[0]);
    }
    EXPECT_EQ((std::set<std::string>{ File(78343), File(87269) }), files);
    AvSoundPlayModelKey(model, 3, { 0, 0, 0 }, false);  // an entry past the names
    AvSoundPlayModelKey(model, 0, { 0, 0, 0 }, false);  // a key it does not list
    AvSoundPlayModelKey(model, 4, { 0, 0, 0 }, false);  // a name no archive file has
    AvSoundPlayModelKey(nullptr, 0, { 0, 0, 0 }, false);
    EXPECT_TRUE(Played().empty());
    HandleClose(model);
}

} // namespace
