#include "client/char/tests/charagenttest.h"

#include "client/char/chclireq.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliskill_local.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/mission/mscli_local.h"

#include <vector>

namespace {

constexpr unsigned SKREQ_AGENT  = 12;
constexpr unsigned SKREQ_PLAYER = 6;
constexpr unsigned SKREQ_DECK_MAP = 796;
constexpr unsigned SKREQ_OPEN_SKILL_MAP = 721;
constexpr unsigned SKREQ_TYPE_ALT_SEND = 14;

// The first skill whose record passes the test.
template <class Pred>
uint32_t SkReqFindSkill (Pred pred) {
    for (uint32_t skill = 1; skill < SKILLS; ++skill) {
        const ConstSkillData & data = *ConstSkillGetData(skill);
        if (data.chapter < 32 && pred(data))
            return skill;
    }
    ADD_FAILURE() << "no such skill";
    return 1;
}

class CharReqSkill : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        MissionCliContext * mission = MissionCliGetContext();
        mission->map      = MISSION_MAP_GAME;
        mission->playerId = SKREQ_PLAYER;
        for (uint32_t & mask : mission->chapterMask)
            mask = 0;
        MakeControlled(SKREQ_AGENT, SKREQ_PLAYER);
        TakeSent();
    }
    // Dying turns the character, which reports its facing.
    void Kill () {
        Status(SKREQ_AGENT, CHAR_STATUS_DEAD);
        TakeSent();
    }
    void LoadBar (std::vector<uint32_t> skills) {
        std::vector<uint32_t> copies(skills.size(), 0);
        ASSERT_TRUE(Receive({ 217, SKREQ_AGENT, skills.size(), (uintptr_t) skills.data(), copies.size(),
                              (uintptr_t) copies.data(), 1 }));
        TakeSent();
    }
    static void AllowChapter (unsigned mask, uint32_t chapter) {
        MissionCliGetContext()->chapterMask[mask] = 1u << chapter;
    }
    // The ids sent since the last call.
    std::vector<unsigned> SentIds () {
        std::vector<unsigned> ids;
        for (const GameStateSent & sent : TakeSent())
            ids.push_back(sent.id);
        return ids;
    }
};

TEST_F(CharReqSkill, AHotKeySkillIsSentOnlyWhenEveryCheckPasses) {
    const uint32_t plain = SkReqFindSkill([] (const ConstSkillData & d) {
        return d.type != 0 && d.type != 17 && d.type != SKREQ_TYPE_ALT_SEND && d.chapter > 0;
    });
    const uint32_t chapter = ConstSkillGetData(plain)->chapter;
    LoadBar({ plain, 0 });

    // Outside a game map: the map kind, and nothing sent.
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    EXPECT_EQ((uint32_t) MISSION_MAP_OUTPOST, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    MissionCliGetContext()->map = MISSION_MAPS;
    EXPECT_EQ((uint32_t) MISSION_MAPS, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    // An empty hot key.
    EXPECT_NE(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 1, 3, 1));
    // The account lacks the skill's chapter: that bit.
    EXPECT_EQ(1u << chapter, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    // The alternate mask does not count without the player flag.
    AllowChapter(MISSION_MASK_ALT, chapter);
    EXPECT_EQ(1u << chapter, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_FALSE(HotKeyIsPending(SKREQ_AGENT, 0));

    // On sealed-deck and open-skill maps the chapter is not checked.
    for (unsigned map : { SKREQ_DECK_MAP, SKREQ_OPEN_SKILL_MAP }) {
        MissionCliGetContext()->missionId = map;
        EXPECT_EQ(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 0x12345, 0x1FF)) << map;
        std::vector<GameStateSent> sent = TakeSent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(68u, sent[0].id);
        EXPECT_EQ(plain, sent[0].Word(1));
        EXPECT_EQ(0u, sent[0].Word(2));
        EXPECT_EQ(0x12345u, sent[0].Word(3));
        EXPECT_EQ(0xFFu, sent[0].Word(4));
    }
    EXPECT_TRUE(HotKeyIsPending(SKREQ_AGENT, 0));

    // With the own player's flag 0x800 the alternate mask is the account's.
    MissionCliGetContext()->missionId = 0;
    CharCliPlayerGrow(CharCliContextGet(), SKREQ_PLAYER, "test")->summary.word[CHAR_CLASS_WORD_FLAGS] |=
        CHAR_CLASS_FLAG_ALT_CHAPTER;
    EXPECT_EQ(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    EXPECT_EQ(std::vector<unsigned>{ 68 }, SentIds());

    // A recharging hot key answers its remaining time.
    HotKeyStateFind(SKREQ_AGENT)->hotKey[0].rechargeEndMs = HOTKEY_RECHARGE_DISABLED;
    EXPECT_EQ(HOTKEY_RECHARGE_FOREVER, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    HotKeyStateFind(SKREQ_AGENT)->hotKey[0].rechargeEndMs = 0;

    // A dead controlled character uses nothing.
    Kill();
    EXPECT_NE(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    EXPECT_TRUE(TakeSent().empty());
}

// The skill table has no skill whose use keeps the character moving.
TEST_F(CharReqSkill, SkillTypesChooseTheRequest) {
    MissionCliGetContext()->missionId = SKREQ_DECK_MAP;
    const uint32_t alt = SkReqFindSkill([] (const ConstSkillData & d) { return d.type == SKREQ_TYPE_ALT_SEND; });
    const uint32_t plain = SkReqFindSkill([] (const ConstSkillData & d) {
        return d.type != 0 && d.type != 17 && d.type != SKREQ_TYPE_ALT_SEND;
    });
    const uint32_t unusable = SkReqFindSkill([] (const ConstSkillData & d) { return d.type == 0 || d.type == 17; });
    LoadBar({ alt, plain, unusable });
    Watch(UI_MSG_CONTROLLED_MOVE_STOPPED, {});

    EXPECT_EQ(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 0, 3, 1));
    EXPECT_EQ(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 1, 3, 1));
    EXPECT_EQ((std::vector<unsigned>{ 37, 68 }), SentIds());
    EXPECT_EQ(2u, TakeBroadcasts().size());
    EXPECT_NE(0u, CharCliUseHotkeySkill(SKREQ_AGENT, 2, 3, 1));
    EXPECT_TRUE(SentIds().empty());
    EXPECT_TRUE(TakeBroadcasts().empty());
}

class CharReqTrade : public CharReqSkill {
protected:
    void Item (unsigned id, unsigned quantity) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, 1, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, id, 0, quantity, (uintptr_t) L"", 0 }));
    }
};

// Quantities that repeat the items' own stacks are left out (request 72);
// any other goes in the long form, a side without quantities as all 1.
TEST_F(CharReqTrade, TransactionsDropQuantitiesThatEqualTheStacks) {
    Item(501, 3);
    Item(502, 1);
    const uint32_t give[2] = { 501, 502 }, recv[1] = { 900 };
    const uint8_t stacks[2] = { 3, 1 }, fewer[2] = { 2, 1 };

    EXPECT_TRUE(CharCliRequestTransaction(0x101, 40, 2, give, stacks, 7, 1, recv, nullptr));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(72u, sent[0].id);
    EXPECT_EQ(1u, sent[0].Word(1));
    EXPECT_EQ(40u, sent[0].Word(2));
    EXPECT_EQ(2u, sent[0].Word(3));
    EXPECT_EQ(502u, sent[0].Word(5));
    EXPECT_EQ(7u, sent[0].Word(4 + 16));
    EXPECT_EQ(900u, sent[0].Word(4 + 16 + 2));

    EXPECT_TRUE(CharCliRequestTransaction(1, 40, 2, give, fewer, 7, 1, recv, nullptr));
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(75u, sent[0].id);
    const unsigned giveQuantitiesAt = 4 * (4 + 16) + 4;
    EXPECT_EQ(2u, sent[0].record[giveQuantitiesAt]);
    EXPECT_EQ(1u, sent[0].record[giveQuantitiesAt + 1]);
    const unsigned recvAt = giveQuantitiesAt + 16;
    EXPECT_EQ(7u, sent[0].Word(recvAt / 4));
    EXPECT_EQ(900u, sent[0].Word(recvAt / 4 + 2));
    EXPECT_EQ(1u, sent[0].record[recvAt + 4 + 4 + 4 * 16 + 4]);

    // Receive quantities alone make the long form too, the give side all 1.
    const uint8_t recvQuantity[1] = { 5 };
    EXPECT_TRUE(CharCliRequestTransaction(1, 40, 2, give, stacks, 7, 1, recv, recvQuantity));
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(75u, sent[0].id);
    EXPECT_EQ(1u, sent[0].record[giveQuantitiesAt]);
    EXPECT_EQ(5u, sent[0].record[recvAt + 4 + 4 + 4 * 16 + 4]);

    Kill();
    EXPECT_FALSE(CharCliRequestTransaction(1, 40, 2, give, stacks, 7, 1, recv, nullptr));
    AgentTestRemove(SKREQ_AGENT);
    EXPECT_FALSE(CharCliRequestTransaction(1, 40, 2, give, stacks, 7, 1, recv, nullptr))
        << "without a controlled character nothing leaves";
    EXPECT_TRUE(TakeSent().empty());
}

} // namespace
