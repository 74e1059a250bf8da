#include "client/char/tests/charagenttest.h"

#include "base/rtl/file.h"
#include "client/char/chcliui.h"
#include "client/const/constcostume.h"
#include "client/const/consteffect.h"
#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/tests/avqueuetest.h"
#include "engine/map/map.h"
#include "testing/modelpreloadtest.h"

#include <bit>
#include <string>

namespace {

class CharAgent : public CharAgentTest {
protected:
    void Item (unsigned item, uint32_t fileId, unsigned type) {
        ASSERT_TRUE(Receive({ 349, item, fileId, type, 0, 0, 0, 0, 0, 10 }));
    }
};

struct CharAllegianceCase {
    const char * name;
    uint32_t     token;
    bool         player;
    uint32_t     flags;
    unsigned     expected;
};

TEST_F(CharAgent, AllegianceFollowsTeamTokenAndClassFlags) {
    const CharAllegianceCase cases[] = {
        { "animals", 0x616E696D, false, 0, 2 },
        { "non-combatant nonc", 0x6E6F6E63, false, 0, 6 },
        { "non-combatant nonn", 0x6E6F6E6E, false, 0, 6 },
        { "another team", OTHER_TEAM, false, 0x10, 3 },
        { "another team's player", OTHER_TEAM, true, 0, 3 },
        { "own player", OWN_TEAM, true, 0, 1 },
        { "own, flag 0x10", OWN_TEAM, false, 0x10, 1 },
        { "own, flag 0x20", OWN_TEAM, false, 0x20, 1 },
        { "own, flag 0x200 over 0x100", OWN_TEAM, false, 0x300, 6 },
        { "own, flag 0x100", OWN_TEAM, false, 0x100, 5 },
        { "own, no flags", OWN_TEAM, false, 0, 4 },
    };
    unsigned agent = 100;
    for (const CharAllegianceCase & c : cases) {
        SCOPED_TRACE(c.name);
        ++agent;
        if (c.player) {
            Player(agent, agent);
            Make(agent, CHAR_CLASS_PLAYER_BASE + agent, c.token);
        } else {
            MonsterClass(agent, c.flags);
            MakeMonster(agent, agent, c.token);
        }
        EXPECT_EQ(c.expected, CharCliAgentGetAllegiance(agent));
    }
    EXPECT_EQ(0u, CharCliAgentGetAllegiance(999));
}

TEST_F(CharAgent, SkillTargetTypesCheckLifeSideAndParty) {
    MonsterClass(1, 0);
    MonsterClass(2, 0x8);
    MonsterClass(3, 0x4000);
    MakeControlled(10, 5);
    MakeMonster(20, 1);  // dead ally
    MakeMonster(21, 1);  // living ally
    MakeMonster(22, 1, OTHER_TEAM);
    MakeMonster(23, 2, OTHER_TEAM);  // dead, class flag 8
    MakeMonster(24, 2, OTHER_TEAM);  // dead, class flag 8, status 4
    MakeMonster(25, 3);
    Status(20, 0x10);
    Status(23, 0x10);
    Status(24, 0x14);
    // Own party: player 6 and the henchman agent 26, both dead.
    ASSERT_TRUE(Receive({ 465, 7 }));
    ASSERT_TRUE(Receive({ 458, 7, 6, 0 }));
    ASSERT_TRUE(Receive({ 466, 7 }));
    ASSERT_TRUE(Receive({ 433, 7, 1 }));
    ASSERT_TRUE(Receive({ 446, 0, 26, (uintptr_t) L"Henchman", 1, 2 }));
    Player(6, 27);
    Make(27, CHAR_CLASS_PLAYER_BASE + 6);
    MakeMonster(26, 1);
    MakeMonster(28, 1);  // dead ally outside the party
    Status(26, 0x10);
    Status(27, 0x10);
    Status(28, 0x10);

    struct {
        unsigned type;
        unsigned agent;
        unsigned expected;
    } const cases[] = {
        { 0, 10, 1 }, { 0, 21, 0 },
        { 1, 21, 1 }, { 1, 20, 0 },
        { 2, 10, 0 }, { 2, 22, 1 },
        { 3, 21, 1 }, { 3, 22, 0 },
        { 4, 10, 0 }, { 4, 21, 1 },
        { 5, 22, 1 }, { 16, 22, 1 }, { 5, 21, 0 }, { 5, 23, 0 },
        { 6, 27, 1 }, { 6, 26, 1 }, { 6, 28, 0 }, { 6, 21, 0 },
        { 7, 21, 0 },
        { 8, 21, 0 }, { 10, 22, 0 },
        { 11, 23, 1 }, { 11, 24, 0 }, { 11, 20, 0 }, { 11, 21, 0 },
        { 12, 10, 1 }, { 12, 21, 0 }, { 13, 10, 0 },
        { 15, 20, 1 }, { 15, 21, 0 }, { 15, 23, 0 },
        { 18, 25, 1 }, { 19, 25, 1 }, { 19, 21, 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.expected, CharCliIsValidSkillTarget(c.type, c.agent)) << "type " << c.type << ", agent " << c.agent;
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(1, 999));

    // A dead own character: type 0 no longer holds; type 15 never names it.
    Status(10, 0x10);
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(0, 10));
    EXPECT_EQ(0u, CharCliIsValidSkillTarget(15, 10));
    EXPECT_ASSERT(CharCliIsValidSkillTarget(17, 21), "No valid case for switch variable 'targetType'");
    EXPECT_ASSERT(CharCliIsValidSkillTarget(20, 21), "No valid case for switch variable 'targetType'");
}

TEST_F(CharAgent, BundleOverBundleBroadcastsOnlyTheNewBundle) {
    Watch(UI_MSG_BUNDLE_EQUIPPED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_BUNDLE_REMOVED, { GsField::WORD });
    MonsterClass(1, 0);
    MakeMonster(30, 1);
    Item(1, 500, 6);
    Item(2, 501, 6);
    Item(3, 502, 2);
    ASSERT_TRUE(Receive({ 110, 30, 0, 1 }));
    ASSERT_TRUE(Receive({ 110, 30, 0, 2 }));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(2u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ 30, 2 }), broadcasts[1].words);
    EXPECT_EQ(2u, CharCliAgentGetBundleItem(30));

    // A plain item over the bundle: the bundle is gone.
    ASSERT_TRUE(Receive({ 110, 30, 0, 3 }));
    broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ(UI_MSG_BUNDLE_REMOVED, broadcasts[0].msgId);
    EXPECT_EQ(0u, CharCliAgentGetBundleItem(30));
    EXPECT_EQ(0u, CharCliAgentGetBundleItem(999));
}

// The first hat sets that wear an aura and have a model key of their own.
std::vector<unsigned> CharAgentAuraHats () {
    std::vector<unsigned> sets;
    for (unsigned set = 1; set <= COSTUME_HAT_COUNT; ++set) {
        uint32_t key = ConstCostumeGetHat(set, 0);
        if (key && ConstCostumeFindHat(key, 0) == set && ConstCostumeGetHatAura(set) != CONST_AURAS)
            sets.push_back(set);
    }
    return sets;
}

TEST_F(CharAgent, HatSwapRemovesTheOldAuraBeforeAddingTheNew) {
    std::vector<unsigned> sets = CharAgentAuraHats();
    ASSERT_GE(sets.size(), 2u);
    MonsterClass(1, 0);
    MakeMonster(30, 1);
    Item(1, ConstCostumeGetHat(sets[0], 0), 2);
    Item(2, ConstCostumeGetHat(sets[1], 0), 2);
    Item(3, 0xFFFFF0, 2);  // no costume set
    uint32_t auraA = ConstCostumeGetHatAura(sets[0]);
    uint32_t auraB = ConstCostumeGetHatAura(sets[1]);
    ASSERT_TRUE(Receive({ 110, 30, 8, 1 }));
    AvQueueTake();
    // The new aura's model starts loading, by its archive path.
    ModelPreloadProbe preload;
    preload.Add(ConstAuraGet(auraB)->fileId);
    ASSERT_TRUE(Receive({ 110, 30, 8, 2 }));
    EXPECT_EQ(1u, ModelPreloadCount());
    EXPECT_EQ((std::vector<std::string>{ "30: action 9 (8, 2)", "30: effect 0 (" + std::to_string(auraA) + ")",
                                         "30: effect 0 (" + std::to_string(auraB) + ", 1)" }),
              AvQueueTake());
    // A hat of no set after one of no set touches no aura.
    ASSERT_TRUE(Receive({ 110, 30, 8, 3 }));
    AvQueueTake();
    ASSERT_TRUE(Receive({ 110, 30, 8, 3 }));
    EXPECT_EQ((std::vector<std::string>{ "30: action 9 (8, 3)" }), AvQueueTake());
    ASSERT_TRUE(Receive({ 110, 30, 8, 0 }));
    EXPECT_EQ((std::vector<std::string>{ "30: action 27 (8)" }), AvQueueTake());
}

TEST_F(CharAgent, MessageSlotsShowAtTheirViewPositions) {
    MonsterClass(1, 0);
    MakeMonster(30, 1);
    for (unsigned item = 1; item <= 7; ++item)
        Item(item, 600 + item, 2);
    StandInLogClear();
    ASSERT_TRUE(Receive({ 109, 30, 1, 2, 3, 4, 5, 6, 7, 0, 0 }));
    EXPECT_EQ((std::vector<std::string>{ "30: action 9 (0, 1)", "30: action 9 (1, 2)", "30: action 9 (2, 3)",
                                         "30: action 9 (5, 4)", "30: action 9 (3, 5)", "30: action 9 (6, 6)",
                                         "30: action 9 (4, 7)", "30: action 27 (7)", "30: action 27 (8)" }),
              AvQueueTake());
    // The getter maps the view position back to the slot.
    const uint32_t byPosition[] = { 1, 2, 3, 5, 7, 4, 6, 0, 0 };
    for (unsigned position = 0; position < 9; ++position)
        EXPECT_EQ(byPosition[position], CharCliAgentGetEquippedItem(30, position)) << position;
    EXPECT_ASSERT(CharCliAgentGetEquippedItem(30, 9), "No valid case for switch variable 'prop'");

    // An agent without a character object, and slot 9.
    EXPECT_TRUE(Receive({ 108, 31, 1, 2 }));
    EXPECT_TRUE(StandInTake().empty());
    EXPECT_FALSE(Receive({ 110, 30, 9, 1 }));
}

TEST_F(CharAgent, AgentLeavingWithoutRecordOnlyResetsItsView) {
    Watch(UI_MSG_CHAR_LIST_REMOVED, { GsField::WORD });
    AvCharSetLevel(40, 9);
    ASSERT_TRUE(Receive({ 61, 40 }));
    EXPECT_FALSE(AvIsCharKnown(40));
    EXPECT_TRUE(TakeBroadcasts().empty());

    // A listed agent with a record, a name and a display record in a game map.
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    ASSERT_TRUE(Receive({ 112, 41 }));
    ASSERT_TRUE(Receive({ 169, 41, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 1 }));
    const std::wstring rex = GameStateCodedName(L"Rex");
    ASSERT_TRUE(Receive({ 154, 41, (uintptr_t) rex.c_str() }));
    EXPECT_EQ(1u, CharCliAgentHasDisplay(41));
    EXPECT_EQ(rex, CharCliAgentGetName(41));
    TakeBroadcasts();
    ASSERT_TRUE(Receive({ 61, 41 }));
    EXPECT_EQ(0u, CharCliAgentHasDisplay(41));
    EXPECT_FALSE(CharCliAgentFind(&CharCliContextGet()->agentState, 41));
    unsigned iterator = 0;
    EXPECT_EQ(0u, CharCliEnumListedAgents(&iterator));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ(41u, broadcasts[0].words[0]);
}

TEST_F(CharAgent, NameChangesReachTheWindowsOnlyForDisplayedAgents) {
    Watch(UI_MSG_CHAR_RECORD_CHANGED, { GsField::WORD, GsField::TEXT });
    const std::wstring rex = GameStateCodedName(L"Rex"), max = GameStateCodedName(L"Max");
    ASSERT_TRUE(Receive({ 154, 50, (uintptr_t) rex.c_str() }));
    ASSERT_TRUE(Receive({ 169, 50, OTHER_TEAM, CHAR_CLASS_MONSTER_BASE + 1 }));
    ASSERT_TRUE(Receive({ 154, 50, (uintptr_t) rex.c_str() }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    // A name that does not decode is refused: the agent keeps its own.
    ASSERT_TRUE(Receive({ 154, 50, (uintptr_t) L"Max" }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(rex, CharCliAgentGetName(50));
    ASSERT_TRUE(Receive({ 154, 50, (uintptr_t) max.c_str() }));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ(50u, broadcasts[0].words[0]);
    EXPECT_EQ(max, broadcasts[0].texts[1]);
    EXPECT_FALSE(Receive({ 153, AGENT_ID_LIMIT, 1 }));
}

TEST_F(CharAgent, NamesComeFromOverrideRecordOrClassInThatOrder) {
    MonsterClass(1, 0);
    MakeControlled(10, 5);
    MakeMonster(30, 1);
    EXPECT_EQ(std::wstring(CharCliPlayerGetName(5)), CharCliAgentGetName(10));
    EXPECT_EQ(GameStateCodedName(L"Wolf"), CharCliAgentGetName(30));
    EXPECT_EQ(std::wstring(TextEncode(3)), CharCliAgentGetName(999));
    MakeMonster(31, 7);
    EXPECT_EQ(std::wstring(TextEncode(3)), CharCliAgentGetName(31)) << "a class never described";
    const std::wstring rex = GameStateCodedName(L"Rex"), stored = GameStateCodedName(L"Stored");
    ASSERT_TRUE(Receive({ 154, 30, (uintptr_t) rex.c_str() }));
    ASSERT_TRUE(Receive({ 154, 10, (uintptr_t) stored.c_str() }));
    EXPECT_EQ(rex, CharCliAgentGetName(30));
    EXPECT_EQ(stored, CharCliAgentGetName(10));
    ASSERT_TRUE(Receive({ 174, (uintptr_t) L"Hidden" }));
    EXPECT_EQ(std::wstring(CharCliContextGet()->ownNameDisplay.Ptr()), CharCliAgentGetName(10));
}

TEST_F(CharAgent, LevelAndVisualWordPreferTheRecord) {
    MonsterClass(1, 0, 12);
    MonsterClass(2, 0, 20);
    CharCliChar * character = MakeMonster(30, 1);
    StandInLogClear();
    EXPECT_EQ(12u, CharCliAgentGetLevel(30));
    EXPECT_EQ(0x01000064u, CharCliAgentGetVisualWord(30));
    ASSERT_TRUE(Receive({ 173, 30, 2 }));
    EXPECT_EQ(CHAR_CLASS_MONSTER_BASE + 2, character->m_displayClass);
    EXPECT_EQ(20u, CharCliAgentGetLevel(30));
    ASSERT_TRUE(Receive({ 158, 36, 30, 33 }));
    EXPECT_EQ(33u, CharCliAgentGetLevel(30));
    ASSERT_TRUE(Receive({ 153, 30, 0x00FFFFFF }));
    EXPECT_EQ(0x01000064u, CharCliAgentGetVisualWord(30));
    ASSERT_TRUE(Receive({ 153, 30, 0x02000050 }));
    EXPECT_EQ(0x02000050u, CharCliAgentGetVisualWord(30));
    ASSERT_TRUE(Receive({ 173, 30, 9 }));  // a class never sent: dropped
    ASSERT_TRUE(Receive({ 173, 30, 0 }));
    EXPECT_EQ(0u, character->m_displayClass);
    EXPECT_TRUE(StandInTake().empty());
    // An agent of a class never described: level 0, no assertion.
    MakeMonster(31, 9);
    EXPECT_EQ(0u, CharCliAgentGetLevel(31));
    EXPECT_EQ(33u, AvGetCharLevel(30));
}

TEST_F(CharAgent, SoundAtAPointPlaysAtTheMapAltitudeUntilReset) {
    // The default map: its empty terrain lies 100 units up (z -100).
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    StandInLogClear();
    ASSERT_TRUE(Receive({ 167, std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(3.0f), 1, 0x101 }));
    ASSERT_EQ(1u, CharCliContextGet()->sounds.Count());
    std::vector<std::string> lines = StandInTake();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(", 0x1401, 2 3 -100, 0)")) << lines[0];  // 0x1400 always added
    ASSERT_TRUE(Receive({ 167, 0, 0, 0, 0 }));  // no such file
    EXPECT_EQ(1u, CharCliContextGet()->sounds.Count());
    StandInLogClear();
    CharCliReset();
    EXPECT_EQ((std::vector<std::string>{ "SndStop(500)" }), StandInLines());
    EXPECT_EQ(0u, CharCliContextGet()->sounds.Count());
    MapClose();
}

TEST_F(CharAgent, RowsForAgentsThatAreNotThereAreDropped) {
    EXPECT_TRUE(Receive({ 163, 77, 0, 0, 0, 0, 1, 2, 0 }));
    EXPECT_TRUE(AvQueueTake().empty());
    MonsterClass(1, 0);
    MakeMonster(30, 1);
    StandInLogClear();
    EXPECT_TRUE(Receive({ 163, 30, std::bit_cast<uint32_t>(1.0f), 0, 2, std::bit_cast<uint32_t>(0.5f), 3, 4, 0 }));
    // The key (4) leads: the arrival with that key completes the missile.
    EXPECT_EQ((std::vector<std::string>{ "30: action 11 (4, " + AvQueueWord(0.5f) + ", 3, " + AvQueueWord(1.0f) + ", 0, 2)" }),
              AvQueueTake());
}

TEST_F(CharAgent, AgentEffectsKeepTheLatestValue) {
    Watch(UI_MSG_EFFECT_ADDED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 146, 60, 1 }));
    ASSERT_TRUE(Receive({ 146, 61, 2 }));
    ASSERT_TRUE(Receive({ 146, 60, 3 }));
    EXPECT_EQ(3u, CharCliFindAgentEffect(60));
    EXPECT_EQ(3u, TakeBroadcasts().size());
    ASSERT_TRUE(Receive({ 247, 60 }));
    EXPECT_EQ(3u, CharCliFindAgentEffect(60));  // the second pair of the agent
    ASSERT_TRUE(Receive({ 247, 60 }));
    EXPECT_EQ(0u, CharCliFindAgentEffect(60));
    EXPECT_EQ(2u, CharCliFindAgentEffect(61));
}

} // namespace

namespace {

// Rows that act on an agent by its kind: 91 only for the controlled
// character (on the second agent), 166 by the agent's definition (character
// or gadget), 168 plays the archive file's sound, 189 updates the equipment and, for
// the controlled character, tells that its agent is made.
TEST_F(CharAgentTest, AgentRowsActByTheAgentsKind) {
    // The views' map: a gadget's hit waits on its placeholder character.
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    AvLevelLoad();
    MakeControlled(40, 5);
    Make(41, CHAR_CLASS_PLAYER_BASE + 6);
    AgentTestCreate(42, 2, 0);  // a gadget, with a view of definition 0
    m_agents.push_back(42);
    static const AvGadgetHost host = {
        [](unsigned, AvGadgetDefInfo * out) { *out = { 0, 0x2, 100 }; return true; },
        [](unsigned) -> CodedText { return nullptr; },
        [](uint32_t, unsigned *, const uint32_t **) { return false; },
    };
    AvGadgetSetHost(&host);
    AvCreateGadgetView(42, 0);
    Watch(UI_MSG_AGENT_CHAR_CREATED, { GsField::VALUE });
    struct {
        std::vector<uintptr_t>   record;
        std::vector<std::string> lines;
        std::vector<uint32_t>    created;
        std::vector<std::string> queued;
    } cases[] = {
        { { 91, 40, 41, 7 }, {}, {}, { "41: effect 3 (7)" } },
        { { 91, 41, 40, 7 }, {}, {}, {} },
        { { 166, 41, 8, 9 }, {}, {}, { "41: action 12 (8, 9)" } },
        { { 166, 42, 8, 9 }, {}, {}, { "0: action 12 (8, 9)" } },
        { { 166, 43, 8, 9 }, {}, {}, {} },
        { { 168, 41, 0 }, {}, {}, {} },  // no such file
        { { 189, 41 }, {}, {}, {} },
        { { 189, 40 }, {}, { 40 }, {} },
        { { 189, 0 }, {}, {}, {} },
    };
    for (const auto & c : cases) {
        StandInLogClear();
        EXPECT_TRUE(Receive(c.record)) << c.record[0];
        EXPECT_EQ(c.lines, StandInLines()) << c.record[0] << " " << c.record[1];
        EXPECT_EQ(c.queued, AvQueueTake()) << c.record[0] << " " << c.record[1];
        std::vector<uint32_t> created;
        for (const GameStateBroadcast & b : TakeBroadcasts())
            created.push_back(b.words[0]);
        EXPECT_EQ(c.created, created) << c.record[0] << " " << c.record[1];
    }
    // The sound of an archive file, at the agent's view, with the agent's
    // sound flags and a player's voice flag.
    EXPECT_TRUE(Receive({ 168, 41, 0x101 }));
    const std::vector<std::string> lines = StandInLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find("SndPlay3d(")) << lines[0];
    const std::string flags = ", 0x3404, 0 0 0, 0)";
    EXPECT_EQ(lines[0].size() - flags.size(), lines[0].rfind(flags)) << lines[0];
    AvGadgetSetHost(nullptr);
    AvDestroyAll();
    MapClose();
}

} // namespace
