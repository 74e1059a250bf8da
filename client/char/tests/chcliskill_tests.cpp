#include "testing/gamestatetest.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/const/consteffect.h"
#include "client/const/constskill.h"
#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/present/tests/avqueuetest.h"
#include "testing/modelpreloadtest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SKBAR_PLAYER = 5;
constexpr uint32_t SKBAR_OWN    = 1234;  // the controlled character
constexpr uint32_t SKBAR_HERO   = 77;

// The first skill after `after` whose record passes the test.
template <class Pred>
uint32_t SkBarFindSkill (Pred pred, uint32_t after = 0) {
    for (uint32_t skill = after + 1; skill < SKILLS; ++skill) {
        if (pred(*ConstSkillGetData(skill)))
            return skill;
    }
    ADD_FAILURE() << "no such skill";
    return 1;
}

bool SkBarHasModel (const ConstSkillData & data) {
    for (uint32_t effect : data.effects) {
        if (effect != SKILL_EFFECT_NONE && ConstEffectGet(effect)->fileId)
            return true;
    }
    return false;
}

struct SkBarSlot {
    uint32_t skill;
    uint32_t copy;
    bool operator== (const SkBarSlot &) const = default;
};

class CharSkill : public GameStateTest {
protected:
    static constexpr unsigned HOLDER = 900;  // its view holds the queued callbacks

    void SetUp () override {
        GameStateTest::SetUp();
        MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
        MissionCliGetContext()->playerId = SKBAR_PLAYER;
        EXPECT_TRUE(Receive({ 88, SKBAR_PLAYER, SKBAR_OWN, 0, 1, 0, 0, (uintptr_t) L"Own" }));
        StandInLogClear();
    }
    void TearDown () override {
        AvQueueTake();
        AvDestroyView(HOLDER);
        GameStateTest::TearDown();
    }

    // A fresh bar for the agent over the wire.
    void LoadBar (uint32_t agent, std::vector<uint32_t> skills, std::vector<uint32_t> copies, unsigned reset = 1) {
        EXPECT_TRUE(Receive({ 217, agent, skills.size(), (uintptr_t) skills.data(), copies.size(),
                              (uintptr_t) copies.data(), reset }));
    }
    static std::vector<SkBarSlot> Bar (uint32_t agent) {
        std::vector<SkBarSlot> slots(CHAR_SKILL_HOTKEYS);
        for (unsigned i = 0; i < CHAR_SKILL_HOTKEYS; ++i)
            HotKeyGetSkill(agent, i, &slots[i].skill, &slots[i].copy);
        return slots;
    }
    static HotKey & Slot (uint32_t agent, unsigned hotKey) { return HotKeyStateFind(agent)->hotKey[hotKey]; }
    static std::vector<uint32_t> Fields (const GameStateSent & sent, unsigned count) {
        std::vector<uint32_t> fields;
        for (unsigned i = 0; i < count; ++i)
            fields.push_back(sent.Word(i + 1));
        return fields;
    }
    static std::vector<std::vector<uint32_t>> Words (const std::vector<GameStateBroadcast> & broadcasts) {
        std::vector<std::vector<uint32_t>> words;
        for (const GameStateBroadcast & broadcast : broadcasts)
            words.push_back(broadcast.words);
        return words;
    }
};

TEST_F(CharSkill, SetSkillsCountsCopiesAndAReplacementClosesThemUp) {
    LoadBar(SKBAR_OWN, {}, {});
    uint32_t target = SkBarFindSkill(SkBarHasModel, 7);
    const uint32_t skills[] = { 5, 5, 7 };
    EXPECT_EQ(0u, SkillBarSetSkills(SKBAR_OWN, 3, skills));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(91u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_OWN, 3, 5, 5, 7 }), Fields(sent[0], 5));
    EXPECT_EQ((std::vector<SkBarSlot>{ { 5, 0 }, { 5, 1 }, { 7, 0 }, {}, {}, {}, {}, {} }), Bar(SKBAR_OWN));

    EXPECT_TRUE(Receive({ 219, 5, 2 }));
    Watch(UI_MSG_SKILL_COPIES_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SKILL_INVENTORY_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SKILL_BAR_CHANGED, { GsField::WORD });
    Watch(UI_MSG_SKILL_REPLACED, { GsField::VALUE });
    // The new skill's effect models start loading in any map.
    ModelPreloadProbe      preload;
    std::vector<uint32_t> models;
    for (uint32_t effect : ConstSkillGetData(target)->effects) {
        const uint32_t fileId = effect == SKILL_EFFECT_NONE ? 0 : ConstEffectGet(effect)->fileId;
        if (fileId && std::find(models.begin(), models.end(), fileId) == models.end()) {
            models.push_back(fileId);
            preload.Add(fileId);
        }
    }
    EXPECT_TRUE(Receive({ 213, target, 5, 0 }));
    EXPECT_EQ((std::vector<SkBarSlot>{ { target, 0 }, { 5, 0 }, { 7, 0 }, {}, {}, {}, {}, {} }), Bar(SKBAR_OWN));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{
                  { target, 0, 0xFFFFFFFF }, { 5, 0 }, { SKBAR_OWN }, { target } }),
              Words(broadcasts));
    EXPECT_EQ(UI_MSG_SKILL_REPLACED, broadcasts.back().msgId);
    EXPECT_EQ(1u, SkillInventoryGetCopies(5));
    EXPECT_EQ(1u, SkillInventoryGetCopies(target));
    EXPECT_EQ(models.size(), ModelPreloadCount());

    // The last copy goes with its owned bit.
    EXPECT_TRUE(Receive({ 213, 9, 5, 0 }));
    EXPECT_EQ(0u, SkillInventoryGetCopies(5));
    EXPECT_EQ((SkBarSlot{ 9, 0 }), Bar(SKBAR_OWN)[1]);
}

TEST_F(CharSkill, BarEditsOutsideAnOutpostNeedASyntheticInstance) {
    LoadBar(SKBAR_OWN, { 5 }, { 0 });
    const uint32_t skills[] = { 7 };
    for (unsigned map : { MISSION_MAP_GAME, MISSION_MAPS }) {
        MissionCliGetContext()->map = map;
        EXPECT_EQ(map, HotKeySetSkill(SKBAR_OWN, 1, 7, 0));
        EXPECT_EQ(map, SkillBarSetSkills(SKBAR_OWN, 1, skills));
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ((SkBarSlot{ 5, 0 }), Bar(SKBAR_OWN)[0]);

    MissionCliGetContext()->map = MISSION_MAP_GAME;
    EXPECT_TRUE(Receive({ 90, CHAR_CLIENT_FLAG_SYNTH }));
    EXPECT_TRUE(Receive({ 99, SKBAR_OWN, 1, 1 }));
    EXPECT_EQ(0u, HotKeySetSkill(SKBAR_OWN, 1, 7, 2));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(90u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_OWN, 1, 7, 2 }), Fields(sent[0], 4));
    EXPECT_EQ((SkBarSlot{ 7, 2 }), Bar(SKBAR_OWN)[1]);
    EXPECT_EQ(0u, HotKeyGetFlag(SKBAR_OWN, 1));
}

TEST_F(CharSkill, SwapSendsByWhichSlotsHoldASkillAndMovesTheFlags) {
    LoadBar(SKBAR_HERO, { 5, 0, 7 }, { 1, 0, 0 });
    EXPECT_TRUE(Receive({ 99, SKBAR_HERO, 0, 1 }));
    MissionCliGetContext()->map = MISSION_MAP_GAME;

    HotKeySwap(SKBAR_HERO, 0, 3);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(93u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_HERO, 5, 1, 3 }), Fields(sent[0], 4));
    EXPECT_EQ((SkBarSlot{ 5, 1 }), Bar(SKBAR_HERO)[3]);
    EXPECT_EQ(0u, HotKeyGetFlag(SKBAR_HERO, 0));
    EXPECT_EQ(1u, HotKeyGetFlag(SKBAR_HERO, 3));

    HotKeySwap(SKBAR_HERO, 3, 2);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(92u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_HERO, 5, 1, 7, 0 }), Fields(sent[0], 5));
    EXPECT_EQ(1u, HotKeyGetFlag(SKBAR_HERO, 2));

    HotKeySwap(SKBAR_HERO, 0, 1);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ((std::vector<SkBarSlot>{ {}, {}, { 5, 1 }, { 7, 0 }, {}, {}, {}, {} }), Bar(SKBAR_HERO));
}

TEST_F(CharSkill, HeroUsesAndCancelsAreSentOnlyInAGameMap) {
    LoadBar(SKBAR_HERO, { 5 }, { 1 });
    HotKeyUseSkill(SKBAR_HERO, 0, 99);
    HotKeyCancelSkill(SKBAR_HERO, 0);
    EXPECT_TRUE(TakeSent().empty());
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    HotKeyUseSkill(SKBAR_HERO, 0, 99);
    HotKeyCancelSkill(SKBAR_HERO, 0);
    HotKeyUseSkill(SKBAR_HERO + 1, 0, 99);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(26u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_HERO, 5, 1, 99 }), Fields(sent[0], 4));
    EXPECT_EQ(27u, sent[1].id);
    EXPECT_EQ((std::vector<uint32_t>{ SKBAR_HERO, 5, 1 }), Fields(sent[1], 3));
}

TEST_F(CharSkill, AdrenalineGainsReachTheDisplayInArrivalOrder) {
    auto costly = [] (const ConstSkillData & data) { return data.adrenaline >= 50; };
    uint32_t a    = SkBarFindSkill(costly);
    uint32_t b    = SkBarFindSkill(costly, a);
    uint32_t free = SkBarFindSkill([] (const ConstSkillData & data) { return data.adrenaline == 0; });
    uint32_t cap  = ConstSkillGetData(a)->adrenaline;
    LoadBar(SKBAR_OWN, { a, b, free, a }, { 0, 0, 0, 1 });
    LoadBar(SKBAR_HERO, { b }, { 0 });
    EXPECT_TRUE(Receive({ 228, SKBAR_OWN, a, 1, 30 }));  // slot 3 recharges
    Watch(UI_MSG_SKILL_ADRENALINE_GAINED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SKILL_ADRENALINE_CHANGED, { GsField::WORD });

    AvQueueHold(HOLDER);
    EXPECT_TRUE(Receive({ 206, SKBAR_OWN, 10 }));
    EXPECT_TRUE(Receive({ 206, SKBAR_HERO, 20 }));
    EXPECT_TRUE(Receive({ 206, SKBAR_OWN, cap }));
    EXPECT_EQ(cap, Slot(SKBAR_OWN, 0).adrenaline);
    EXPECT_EQ(0u, Slot(SKBAR_OWN, 2).adrenaline + Slot(SKBAR_OWN, 3).adrenaline);
    EXPECT_EQ(0u, HotKeyGetAdrenaline(SKBAR_OWN, 0));
    const std::vector<uint32_t> gained = { SKBAR_OWN, std::bit_cast<uint32_t>(25.0f) };
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ gained, { SKBAR_HERO, gained[1] }, gained }),
              Words(TakeBroadcasts()));

    // The bar at its cap still qualifies: one more broadcast and update.
    EXPECT_TRUE(Receive({ 206, SKBAR_OWN, 1 }));
    EXPECT_EQ(1u, TakeBroadcasts().size());
    AvQueueTake();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_OWN }, { SKBAR_HERO }, { SKBAR_OWN }, { SKBAR_OWN } }),
              Words(TakeBroadcasts()));
    EXPECT_EQ(cap, HotKeyGetAdrenaline(SKBAR_OWN, 0));
    EXPECT_EQ(20u, HotKeyGetAdrenaline(SKBAR_HERO, 0));
    EXPECT_EQ(0u, CharCliContextGet()->skillAdrenalineUpdateArray.Count());

    // Nothing qualifies: no broadcast, nothing queued.
    LoadBar(SKBAR_HERO, { free }, { 0 });
    AvQueueHold(HOLDER);
    EXPECT_TRUE(Receive({ 206, SKBAR_HERO, 5 }));
    AvQueueTake();
    EXPECT_TRUE(TakeBroadcasts().empty());

    // A bar gone before its update only leaves the queue.
    AvQueueHold(HOLDER);
    EXPECT_TRUE(Receive({ 206, SKBAR_OWN, 1 }));
    EXPECT_TRUE(Receive({ 247, SKBAR_OWN }));
    TakeBroadcasts();
    EXPECT_EQ(1u, CharCliContextGet()->skillAdrenalineUpdateArray.Count());
    AvQueueTake();
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliContextGet()->skillAdrenalineUpdateArray.Count());
}

TEST_F(CharSkill, SpendingStrikesTheOtherSlotsDown) {
    LoadBar(SKBAR_OWN, { 5, 6, 7, 8, 0 }, { 0, 0, 0, 0, 0 });
    const uint32_t values[] = { 40, 25, 26, 60 };
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(Receive({ 208, SKBAR_OWN, 5 + i, 0, values[i] }));
    EXPECT_TRUE(Receive({ 208, SKBAR_OWN, 5, 3, 99 }));  // not on the bar
    Watch(UI_MSG_SKILL_ADRENALINE_CHANGED, { GsField::WORD });
    EXPECT_TRUE(Receive({ 209, SKBAR_OWN, 5, 0 }));
    std::vector<uint32_t> shown;
    for (unsigned i = 0; i < 4; ++i) {
        shown.push_back(HotKeyGetAdrenaline(SKBAR_OWN, i));
        EXPECT_EQ(shown.back(), Slot(SKBAR_OWN, i).adrenaline);
    }
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 1, 35 }), shown);
    EXPECT_EQ(1u, TakeBroadcasts().size());

    EXPECT_TRUE(Receive({ 207, SKBAR_OWN }));
    EXPECT_EQ(0u, HotKeyGetAdrenaline(SKBAR_OWN, 3) + Slot(SKBAR_OWN, 3).adrenaline);
}

TEST_F(CharSkill, RechargeEndsSkipTheReservedTimesAcrossTheWrap) {
    LoadBar(SKBAR_OWN, { 5, 6, 7 }, { 0, 0, 0 });
    EXPECT_TRUE(Receive({ 208, SKBAR_OWN, 5, 0, 30 }));
    Watch(UI_MSG_SKILL_RECHARGE, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SKILL_ADRENALINE_CHANGED, { GsField::WORD });

    // Now + 1000 wraps to exactly 0.
    EXPECT_EQ(0xFFFFFFFFu - 999, Advance(0xFFFFFFFFu - 999 - TimeGetMs()));
    EXPECT_TRUE(Receive({ 228, SKBAR_OWN, 5, 0, 1 }));
    EXPECT_EQ(1u, Slot(SKBAR_OWN, 0).rechargeEndMs);
    EXPECT_EQ(0u, HotKeyGetAdrenaline(SKBAR_OWN, 0));
    EXPECT_EQ(1001u, HotKeyGetRechargeRemaining(SKBAR_OWN, 0));
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_OWN }, { SKBAR_OWN, 5, 0, one, one } }),
              Words(TakeBroadcasts()));

    // A passed end still reads as recharging.
    Advance(5000);
    EXPECT_EQ(1u, HotKeyGetRechargeRemaining(SKBAR_OWN, 0));
    EXPECT_TRUE(Receive({ 229, SKBAR_OWN, 5, 0 }));
    EXPECT_EQ(0u, HotKeyGetRechargeRemaining(SKBAR_OWN, 0));

    // Disabled: no end; no adrenaline was shown, so no adrenaline broadcast.
    EXPECT_TRUE(Receive({ 230, SKBAR_OWN, 6, 0 }));
    EXPECT_EQ(0x7FFFFFFFu, HotKeyGetRechargeRemaining(SKBAR_OWN, 1));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_TRUE(std::isinf(std::bit_cast<float>(broadcasts[0].words[3])));
    EXPECT_TRUE(std::isinf(std::bit_cast<float>(broadcasts[0].words[4])));

    // Timed: the value as a float, the seconds rounded to ms; adrenaline kept.
    EXPECT_TRUE(Receive({ 208, SKBAR_OWN, 7, 0, 30 }));
    TakeBroadcasts();
    EXPECT_TRUE(Receive({ 231, SKBAR_OWN, 7, 0, 4, std::bit_cast<uint32_t>(1.5f) }));
    EXPECT_EQ(1500u, HotKeyGetRechargeRemaining(SKBAR_OWN, 2));
    EXPECT_EQ(30u, HotKeyGetAdrenaline(SKBAR_OWN, 2));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{
                  { SKBAR_OWN, 7, 0, std::bit_cast<uint32_t>(4.0f), std::bit_cast<uint32_t>(1.5f) } }),
              Words(TakeBroadcasts()));
    EXPECT_TRUE(Receive({ 228, SKBAR_OWN, 7, 0, 0 }));
    EXPECT_EQ(0u, HotKeyGetRechargeRemaining(SKBAR_OWN, 2));
}

TEST_F(CharSkill, ALoadKeepsTheStateOfCopiesThatStayOnTheBar) {
    LoadBar(SKBAR_OWN, { 5, 6 }, { 0, 0 }, 0);
    EXPECT_EQ((std::vector<SkBarSlot>(8)), Bar(SKBAR_OWN));
    EXPECT_EQ(0u, CharCliContextGet()->hotKeyStates.Count());

    LoadBar(SKBAR_OWN, { 5, 6, 7 }, { 0, 0, 1 });
    EXPECT_TRUE(Receive({ 231, SKBAR_OWN, 7, 1, 0, std::bit_cast<uint32_t>(8.0f) }));
    EXPECT_TRUE(Receive({ 208, SKBAR_OWN, 7, 1, 40 }));
    EXPECT_TRUE(Receive({ 103, SKBAR_OWN, 5, 0 }));
    Watch(UI_MSG_SKILL_BAR_CHANGED, { GsField::WORD });
    LoadBar(SKBAR_OWN, { 5, 6, 8, 0, 0, 7 }, { 0, 0, 0, 0, 0, 1 }, 0);
    EXPECT_EQ((std::vector<SkBarSlot>{ { 5, 0 }, { 6, 0 }, { 8, 0 }, {}, {}, { 7, 1 }, {}, {} }), Bar(SKBAR_OWN));
    EXPECT_EQ(40u, HotKeyGetAdrenaline(SKBAR_OWN, 5));
    EXPECT_EQ(8000u, HotKeyGetRechargeRemaining(SKBAR_OWN, 5));
    EXPECT_EQ(0u, HotKeyGetAdrenaline(SKBAR_OWN, 2) + HotKeyGetRechargeRemaining(SKBAR_OWN, 2));
    EXPECT_FALSE(HotKeyIsActive(SKBAR_OWN, 0));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_OWN } }), Words(TakeBroadcasts()));

    // A reset load starts every copy afresh.
    LoadBar(SKBAR_OWN, { 0, 0, 0, 0, 0, 7 }, { 0, 0, 0, 0, 0, 1 });
    EXPECT_EQ(0u, HotKeyGetAdrenaline(SKBAR_OWN, 5) + HotKeyGetRechargeRemaining(SKBAR_OWN, 5));
}

TEST_F(CharSkill, PendingCopiesAreCountedPerBar) {
    LoadBar(SKBAR_HERO, { 5, 6 }, { 2, 0 });
    LoadBar(SKBAR_OWN, { 5 }, { 2 });
    Watch(UI_MSG_SKILL_PENDING_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    LogQueueReader * log = LogQueueCreate(0);

    EXPECT_TRUE(Receive({ 227, SKBAR_HERO, 5, 2 }));
    EXPECT_TRUE(Receive({ 227, SKBAR_HERO, 5, 2 }));
    EXPECT_TRUE(Receive({ 226, SKBAR_HERO, 5, 2 }));
    EXPECT_TRUE(HotKeyIsPending(SKBAR_HERO, 0));
    EXPECT_FALSE(HotKeyIsPending(SKBAR_HERO, 1));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_HERO, 5, 2, 1 } }), Words(TakeBroadcasts()));
    EXPECT_TRUE(Receive({ 226, SKBAR_HERO, 5, 2 }));
    EXPECT_FALSE(HotKeyIsPending(SKBAR_HERO, 0));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_HERO, 5, 2, 0 } }), Words(TakeBroadcasts()));

    // The controlled character's copies are entered by its own skill use.
    EXPECT_TRUE(Receive({ 227, SKBAR_OWN, 5, 2 }));
    EXPECT_FALSE(HotKeyIsPending(SKBAR_OWN, 0));
    SkillPendingAdd(SKBAR_OWN, 5, 2);
    EXPECT_TRUE(HotKeyIsPending(SKBAR_OWN, 0));
    EXPECT_TRUE(Receive({ 225, SKBAR_OWN, 5, 2 }));
    EXPECT_FALSE(HotKeyIsPending(SKBAR_OWN, 0));
    TakeBroadcasts();

    EXPECT_TRUE(Receive({ 225, SKBAR_HERO, 6, 3 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    std::vector<std::wstring> lines;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(log, &severity)) {
        if (severity == LOG_ERROR)
            lines.emplace_back(line);
    }
    LogQueueDestroy(log);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"Pending skill 6 copy 3 not found"));
}

TEST_F(CharSkill, FlagsAndTheActiveHotKeyBroadcastTheirChanges) {
    LoadBar(SKBAR_HERO, { 5, 6, 5 }, { 0, 0, 1 });
    Watch(UI_MSG_SKILL_HOTKEY_FLAG_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SKILL_ACTIVE_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 99, SKBAR_HERO, 2, 7 }));
    EXPECT_TRUE(Receive({ 100, SKBAR_HERO, 0x81 }));
    EXPECT_EQ(1u, HotKeyGetFlag(SKBAR_HERO, 7));
    EXPECT_EQ(0u, HotKeyGetFlag(SKBAR_HERO, 2));
    EXPECT_TRUE(Receive({ 103, SKBAR_HERO, 6, 0 }));
    EXPECT_TRUE(Receive({ 103, SKBAR_HERO, 6, 0 }));
    EXPECT_TRUE(Receive({ 103, SKBAR_HERO, 5, 1 }));
    EXPECT_TRUE(Receive({ 103, SKBAR_HERO, 9, 0 }));
    EXPECT_TRUE(HotKeyIsActive(SKBAR_HERO, 2));
    EXPECT_TRUE(Receive({ 104, SKBAR_HERO }));
    EXPECT_TRUE(Receive({ 104, SKBAR_HERO }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { SKBAR_HERO, 2, 7 },
                                                   { SKBAR_HERO, 0, 1 },
                                                   { SKBAR_HERO, 2, 0 },
                                                   { SKBAR_HERO, 7, 1 },
                                                   { SKBAR_HERO, 6, 0, 1 },
                                                   { SKBAR_HERO, 6, 0, 0 },
                                                   { SKBAR_HERO, 5, 1, 1 },
                                                   { SKBAR_HERO, 5, 1, 0 } }),
              Words(TakeBroadcasts()));

    // An unknown agent changes nothing; 247 forgets the bar.
    EXPECT_TRUE(Receive({ 99, SKBAR_HERO + 1, 2, 1 }));
    EXPECT_TRUE(Receive({ 247, SKBAR_HERO }));
    EXPECT_EQ(0u, HotKeyGetFlag(SKBAR_HERO, 7));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliContextGet()->hotKeyStates.Count());
}

TEST_F(CharSkill, InventoryCountsCopiesAndRemovesThemNewestFirst) {
    const uint32_t owned[] = { 0x22, 0x1 };  // skills 1, 5 and 32
    EXPECT_TRUE(Receive({ 218, 2, (uintptr_t) owned }));
    EXPECT_TRUE(Receive({ 219, 40, 3 }));
    EXPECT_TRUE(Receive({ 220, 5, 2 }));
    EXPECT_TRUE(Receive({ 220, 1, 0 }));
    std::vector<std::vector<uint32_t>> listed;
    uint32_t iterator = 0, skill, copies;
    while (SkillInventoryEnum(&iterator, &skill, &copies))
        listed.push_back({ skill, copies });
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 5, 2 }, { 32, 1 }, { 40, 3 } }), listed);
    EXPECT_EQ(0u, skill + copies);

    Watch(UI_MSG_SKILL_INVENTORY_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 221, 40 }));
    EXPECT_TRUE(Receive({ 221, 32 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 40, 2 }, { 40, 1 }, { 40, 0 }, { 32, 0 } }),
              Words(TakeBroadcasts()));
    EXPECT_EQ(0u, SkillInventoryGetCopies(40));
    EXPECT_EQ(2u, SkillInventoryGetCopies(5));
}

// Values the client has no room for end the connection and change nothing.
TEST_F(CharSkill, ValuesBeyondTheBarAndTheInventoryAreProtocolErrors) {
    LoadBar(SKBAR_OWN, { 5 }, { 0 });
    EXPECT_TRUE(Receive({ 219, 5, 1 }));
    struct {
        uint32_t id;
        uint32_t fields[6];
    } cases[] = {
        { 99, { SKBAR_OWN, 8, 1 } },       { 216, { SKBAR_OWN, 8, 5, 0 } },   { 216, { SKBAR_OWN, 0, SKILLS, 0 } },
        { 208, { SKBAR_OWN, 0, 0, 9 } },   { 209, { SKBAR_OWN, 0, 0 } },      { 219, { 6, 0 } },
        { 219, { 6, CHAR_SKILL_COPIES_MAX + 1 } }, { 220, { 6, 0xFFFFFFFF } },
        { 213, { 7, 5, 1 } },              { 213, { 5, 5, 0 } },              { 213, { SKILLS, 5, 0 } },
        { 100, { SKBAR_OWN, 0x100 } },
        { 231, { SKBAR_OWN, 5, 0, 0, std::bit_cast<uint32_t>(NAN) } },
        { 231, { SKBAR_OWN, 5, 0, 0, std::bit_cast<uint32_t>(-1.0f) } },
    };
    for (const auto & record : cases)
        EXPECT_EQ(0, Feed(record)) << record.id;
    EXPECT_EQ((std::vector<SkBarSlot>{ { 5, 0 }, {}, {}, {}, {}, {}, {}, {} }), Bar(SKBAR_OWN));
    EXPECT_EQ(0u, HotKeyGetFlag(SKBAR_OWN, 0) + HotKeyGetRechargeRemaining(SKBAR_OWN, 0));
    EXPECT_EQ(1u, SkillInventoryGetCopies(5));
    EXPECT_EQ(0u, SkillInventoryGetCopies(7) + SkillInventoryGetCopies(6));
    const uint32_t big[] = { SKILLS };
    const uint32_t zero[] = { 0 };
    EXPECT_FALSE(Receive({ 217, SKBAR_OWN, 1, (uintptr_t) big, 1, (uintptr_t) zero, 1 }));
}

TEST_F(CharSkill, ResetForgetsBarsQueueAndInventory) {
    LoadBar(SKBAR_OWN, { 5 }, { 0 });
    EXPECT_TRUE(Receive({ 219, 5, 2 }));
    const uint32_t extra[] = { 3 };
    EXPECT_TRUE(Receive({ 210, 1, (uintptr_t) extra }));
    EXPECT_EQ(1u, CharCliContextGet()->skillInventory.extraBits.Count());
    CharCliReset();
    const CharCliContext & context = *CharCliContextGet();
    EXPECT_EQ(0u, context.hotKeyStates.Count() + context.skillAdrenalineUpdateArray.Count() +
                      context.skillInventory.owned.Count() + context.skillInventory.extraBits.Count() +
                      context.skillInventory.m_inventoryCountSortArray.Count());
    SkillPendingAdd(SKBAR_OWN, 5, 0);
    EXPECT_FALSE(HotKeyIsPending(SKBAR_OWN, 0));
}

} // namespace

