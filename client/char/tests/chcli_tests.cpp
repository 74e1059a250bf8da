#include "client/char/tests/chclirowtest.h"
#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/char/chardata.h"
#include "client/mission/mscli_local.h"
#include "client/party/partycli.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/agent/agtimer.h"
#include "client/present/av.h"
#include "testing/standintest.h"
#include "testing/agenttest.h"
#include "testing/testlog.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

class CharCli : public CharRowTest {
protected:
    static std::wstring DisplayName (const wchar_t name[]) {
        return TextEncodeParams(CHAR_DISPLAY_NAME_STRING, { { 7, name } });
    }
    static std::wstring Text (const wchar_t text[]) { return text ? text : L"<null>"; }
};

void CharCliExpectFresh (const CharCliContext & context) {
    EXPECT_TRUE(std::isinf(context.compassMarker.x) && context.compassMarker.x > 0);
    EXPECT_TRUE(std::isinf(context.compassMarker.y) && context.compassMarker.y > 0);
    EXPECT_TRUE(std::isinf(context.lastReportedPos.x) && std::isinf(context.lastReportedPos.y));
    EXPECT_EQ(0u, context.compassMarker.plane + context.compassMarker.word);
    EXPECT_EQ(0u, context.lastReportedPos.plane + context.lastReportedPos.word);
    for (uint32_t action : context.pendingAction)
        EXPECT_EQ(0u, action);
    EXPECT_FALSE(context.acctNameData);
    EXPECT_FALSE(context.ownNameOverride.Ptr() || context.ownNameDisplay.Ptr());
    EXPECT_EQ(0u, context.players.Count() + context.monsterClasses.Count() + context.requestedFiles.Count() +
                      context.scorePoints.Count() + context.score.teams.Count() + context.sounds.Count());
    EXPECT_EQ(0u, context.clientFlags + context.ownPlayerId + context.partyValue + context.mapValue +
                      context.playerTeamToken + context.score.timeSliceCount);
    EXPECT_FALSE(context.playerControlledChar);
}

TEST_F(CharCli, ResetReturnsToTheFreshContext) {
    CharCliContext & context = *CharCliContextGet();
    CharCliExpectFresh(context);
    CharCliReset();
    CharCliExpectFresh(context);

    // Fill every kind of table, then reset: the owned texts and records go.
    EXPECT_TRUE(Receive({ 87, 5, (uintptr_t) L"Ayla" }));
    EXPECT_TRUE(Receive({ 174, (uintptr_t) L"Override" }));
    EXPECT_TRUE(Receive({ 85, 3, 1, 2, 3, 4, 5, 6, 7, (uintptr_t) TextEncode(1650) }));
    EXPECT_TRUE(Receive({ 105, 77 }));
    EXPECT_TRUE(Receive({ 90, 0xF0 }));
    uint32_t points[3] = { 1, 2, 3 };
    EXPECT_TRUE(Receive({ 190, 3, (uintptr_t) points }));
    context.sounds.Add(SndPlay(L"ui.wav", 0));
    StandInLogClear();
    CharCliReset();
    CharCliExpectFresh(context);
    EXPECT_FALSE(CharCliPlayerGetCharName(5));
    EXPECT_EQ((std::vector<std::string>{ "SndStop(500)" }), StandInLines());
}

TEST_F(CharCli, PlayerRowsFillTheTableOverTheWire) {
    Watch(UI_MSG_AGENT_NAME_CHANGED, { GsField::VALUE });
    uint32_t appearance = CharDataAppearanceSlotPack(CHAR_APPEARANCE_PROFESSION, 4) |
                          CharDataAppearanceSlotPack(CHAR_APPEARANCE_SEX, 1);
    EXPECT_TRUE(Receive({ 87, 5, (uintptr_t) L"Ayla [x]" }));
    EXPECT_EQ(0u, CharCliPlayerGetAgent(5));
    EXPECT_EQ(L"Ayla [x]", Text(CharCliPlayerGetCharName(5)));
    EXPECT_EQ(DisplayName(L"Ayla [x]"), Text(CharCliPlayerGetName(5)));
    // A kind-7 literal with its brackets escaped.
    const wchar_t expected[] = { 0x0BA9, 0x0107, L'A', L'y', L'l', L'a', L' ', L'\\', L'[', L'x', L'\\', L']',
                                 0x0001, 0x0000 };
    EXPECT_EQ(std::wstring(expected), Text(CharCliPlayerGetName(5)));

    EXPECT_TRUE(Receive({ 88, 5, 1234, appearance, 7, 0x10, 99, (uintptr_t) L"Ayla" }));
    EXPECT_EQ(1234u, CharCliPlayerGetAgent(5));
    const CharCliClassData expectedSummary = { { 0, 0, 0, appearance, 0x18, 4, 7, 0 } };
    EXPECT_EQ(0, memcmp(&expectedSummary, CharCliPlayerGetSummary(5), sizeof(expectedSummary)));
    EXPECT_EQ(CharCliPlayerGetSummary(5), CharCliGetClassData(CHAR_CLASS_PLAYER_BASE + 5));
    EXPECT_EQ(DisplayName(L"Ayla"), Text(CharCliPlayerGetName(5)));
    EXPECT_TRUE(Receive({ 88, 6, 0, appearance, 2, 0, 0, (uintptr_t) L"Bren" }));
    // Only a player with an agent hands its professions to the agent's record.
    EXPECT_TRUE(StandInLines().empty());
    unsigned primary = 0, secondary = 0;
    EXPECT_TRUE(AvGetCharProfessions(1234, &primary, &secondary));
    EXPECT_EQ(4u, primary);
    EXPECT_EQ(7u, secondary);

    // 89 forgets the agent and summary and keeps the names.
    EXPECT_TRUE(Receive({ 89, 5 }));
    EXPECT_EQ(0u, CharCliPlayerGetAgent(5));
    const CharCliClassData zero = {};
    EXPECT_EQ(0, memcmp(&zero, CharCliPlayerGetSummary(5), sizeof(zero)));
    EXPECT_EQ(L"Ayla", Text(CharCliPlayerGetCharName2(5)));
    EXPECT_EQ(DisplayName(L"Ayla"), Text(CharCliPlayerGetName(5)));
    EXPECT_TRUE(TakeBroadcasts().empty());
}

// A player's name goes into literals everywhere: units below 10 are screened
// as it arrives, where the encoder would refuse them later. A monster class's
// name is a coded text: one that does not decode is refused, the class kept
// without a name.
TEST_F(CharCli, ServerNamesReachTheTableInTheFormTheEncoderTakes) {
    const wchar_t screened[] = { L'A', TEXT_LITERAL_SCREENED, L'y', TEXT_LITERAL_SCREENED, TEXT_LITERAL_SCREENED, 0 };
    EXPECT_TRUE(Receive({ 87, 5, (uintptr_t) L"A\x01y\x02\x03" }));
    EXPECT_EQ(screened, Text(CharCliPlayerGetCharName(5)));
    EXPECT_EQ(DisplayName(screened), Text(CharCliPlayerGetName(5)));
    EXPECT_TRUE(Receive({ 88, 6, 0, 0, 0, 0, 0, (uintptr_t) L"A\x01y\x02\x03" }));
    EXPECT_EQ(screened, Text(CharCliPlayerGetCharName(6)));

    EXPECT_TRUE(Receive({ 85, 3, 1, 2, 3, 4, 5, 6, 7, (uintptr_t) L"Wolf" }));
    ASSERT_TRUE(CharCliFindClassData(CHAR_CLASS_MONSTER_BASE + 3));
    EXPECT_EQ(1u, CharCliFindClassData(CHAR_CLASS_MONSTER_BASE + 3)->word[0]);
    EXPECT_FALSE(CharCliContextGet()->monsterClasses[3]->name.Ptr());
}

TEST_F(CharCli, OwnNameOverrideNamesOnlyTheOwnPlayer) {
    MissionCliGetContext()->playerId = 5;
    Watch(UI_MSG_AGENT_NAME_CHANGED, { GsField::VALUE });
    EXPECT_TRUE(Receive({ 87, 5, (uintptr_t) L"Ayla" }));
    EXPECT_TRUE(Receive({ 87, 6, (uintptr_t) L"Bren" }));
    EXPECT_TRUE(Receive({ 174, (uintptr_t) L"Hidden" }));
    EXPECT_EQ(DisplayName(L"Hidden"), Text(CharCliPlayerGetName(5)));
    EXPECT_EQ(L"Hidden", Text(CharCliContextGet()->ownNameOverride.Ptr()));
    // A name that cannot be a literal is dropped; the last one stays.
    EXPECT_TRUE(Receive({ 174, (uintptr_t) L"Hid\x01" L"den" }));
    EXPECT_EQ(L"Hidden", Text(CharCliContextGet()->ownNameOverride.Ptr()));
    EXPECT_EQ(L"Ayla", Text(CharCliPlayerGetCharName(5)));
    EXPECT_EQ(DisplayName(L"Bren"), Text(CharCliPlayerGetName(6)));
    EXPECT_TRUE(TakeBroadcasts().empty());
}

TEST_F(CharCli, TargetCallsReachThePartyClient) {
    ASSERT_TRUE(Receive({ 465, 7 }));
    ASSERT_TRUE(Receive({ 458, 7, 5, 0 }));
    ASSERT_TRUE(Receive({ 466, 7 }));
    ASSERT_TRUE(Receive({ 433, 7, 1 }));
    Watch(UI_MSG_PARTY_TARGET_CALL, { GsField::WORD, GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 52, 5, 300 }));
    EXPECT_TRUE(Receive({ 52, 6, 301 }));  // not in the party
    ASSERT_TRUE(PartyCliGetTargetCall(0));
    EXPECT_EQ(300u, PartyCliGetTargetCall(0)->calledTarget);
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(5u, sent[0].words[0]);
    EXPECT_EQ(300u, sent[0].words[1]);
}

TEST_F(CharCli, GroupsLeadersAndTitlesBroadcast) {
    Watch(UI_MSG_AGENT_NAME_CHANGED, { GsField::VALUE });
    Watch(UI_MSG_TITLE_VALUE_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 176, 3, 2 }));
    EXPECT_TRUE(Receive({ 176, 4, 2 }));
    EXPECT_TRUE(Receive({ 176, 4, 2 }));  // the same leader again: nothing
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(3u, sent[0].words[0]);
    EXPECT_EQ(4u, sent[1].words[0]);

    EXPECT_TRUE(Receive({ 175, 2, 9 }));
    sent = TakeBroadcasts();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(3u, sent[0].words[0]);
    EXPECT_EQ(4u, sent[1].words[0]);
    CharCliPlayerGroupView group = CharCliPlayerGetLeaderGroup(3);
    EXPECT_EQ(2u, group.owner);
    EXPECT_EQ(9u, group.value);

    // Moving 3 to leader 5 takes it out of 2's list (the last entry moves up).
    EXPECT_TRUE(Receive({ 176, 3, 5 }));
    group = CharCliPlayerGetLeaderGroup(4);
    ASSERT_EQ(1u, group.memberCount);
    EXPECT_EQ(4u, group.members[0]);
    EXPECT_EQ(1u, CharCliPlayerGetLeaderGroup(3).memberCount);
    EXPECT_EQ(0u, CharCliPlayerGetLeaderGroup(1).memberCount);  // record 0's group

    EXPECT_TRUE(Receive({ 243, 65535, 12 }));
    EXPECT_EQ(12u, CharCliPlayerGetTitleRank(65535));
    EXPECT_EQ(0u, CharCliPlayerGetTitleRank(70000));
    sent = TakeBroadcasts();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(UI_MSG_TITLE_VALUE_CHANGED, sent[1].msgId);
    EXPECT_EQ((std::vector<uint32_t>{ 65535, 12 }), sent[1].words);
}

TEST_F(CharCli, FindingPlayersByName) {
    EXPECT_EQ(0u, CharCliFindPlayerByCharName(L"Ayla"));
    EXPECT_TRUE(Receive({ 87, 0, (uintptr_t) L"Zero" }));
    EXPECT_EQ(0u, CharCliFindPlayerByCharName(L"Zero"));  // fewer than two records
    EXPECT_TRUE(Receive({ 87, 7, (uintptr_t) L"Ayla" }));
    EXPECT_TRUE(Receive({ 87, 3, (uintptr_t) L"Ayla" }));
    EXPECT_TRUE(Receive({ 87, 1, (uintptr_t) L"Solo" }));
    EXPECT_EQ(3u, CharCliFindPlayerByCharName(L"Ayla"));
    EXPECT_EQ(1u, CharCliFindPlayerByCharName(L"Solo"));
    EXPECT_EQ(0u, CharCliFindPlayerByCharName(L"Zero"));  // never player 0
    EXPECT_EQ(0u, CharCliFindPlayerByCharName(L"Ayl"));
    EXPECT_EQ(0u, CharCliFindPlayerByCharName(nullptr));
    EXPECT_EQ(nullptr, CharCliPlayerGetName(8));
    EXPECT_EQ(nullptr, CharCliPlayerGetCharName(8));
}

TEST_F(CharCli, ClassDataByBase) {
    EXPECT_TRUE(Receive({ 85, 2, 10, 11, 0x64000001, 13, 0x30, 15, 16, (uintptr_t) L"Wolf" }));
    const CharCliClassData expected = { { 10, 11, 0x64000001, 13, 0x30, 15, 0, 16 } };
    EXPECT_EQ(0, memcmp(&expected, CharCliGetClassData(CHAR_CLASS_MONSTER_BASE + 2), sizeof(expected)));
    EXPECT_ASSERT(CharCliGetClassData(0x40000001), "No valid case for switch variable 'baseClass'");
    // A class the server never described: zeros, logged, no assertion.
    const CharCliClassData zeros = {};
    EXPECT_EQ(0, memcmp(&zeros, CharCliGetClassData(CHAR_CLASS_MONSTER_BASE + 3), sizeof(zeros)));
    EXPECT_EQ(0, memcmp(&zeros, CharCliGetClassData(CHAR_CLASS_PLAYER_BASE + 0x0FFFFFFF), sizeof(zeros)));
    EXPECT_ASSERT(CharCliPlayerGetAgent(CHAR_CLASS_PLAYER_BASE + 1), "!(playerId & CHAR_CLASS_BASE_MASK)");
}

// A handler's 0 is a protocol error: the connection ends.
TEST_F(CharCli, IdsBeyondTheTablesEndTheConnection) {
    EXPECT_TRUE(Receive({ 87, 65535, (uintptr_t) L"Last" }));
    struct {
        uint32_t id;
        uint32_t index;
        uint32_t rest[64];
    } cases[] = { { 87, 65536, {} }, { 89, 0x30000001, {} }, { 176, 1, { 65536 } }, { 243, 0x10000, {} },
                  { 85, CHAR_MONSTER_CLASS_LIMIT, {} }, { 86, 0xFFFFFFFF, { 2 } } };
    for (const auto & record : cases)
        EXPECT_EQ(0, Feed(record)) << record.id;
    EXPECT_EQ(65536u, CharCliContextGet()->players.Count());
    EXPECT_FALSE(Receive({ 89, 65536 }));
}

// Party and guild records name players the character rows never described.
TEST_F(CharCli, TablesStopAtTheirLimit) {
    CTestLogLines log;
    EXPECT_EQ(0u, CharCliPlayerGetAgent(0x0FFFFFFF));
    const CharCliClassData zeros = {};
    EXPECT_EQ(0, memcmp(&zeros, CharCliPlayerGetSummary(0x0FFFFFFF), sizeof(zeros)));
    EXPECT_EQ(0u, CharCliContextGet()->players.Count());

    TArray<uint32_t *> table;
    EXPECT_EQ(nullptr, CharCliTableAt(&table, CHAR_CLI_TABLE_LIMIT));
    EXPECT_EQ(0u, table.Count());
    EXPECT_EQ(1u, log.Count(L"Table index 65536 out of range"));
    EXPECT_NE(nullptr, CharCliTableAt(&table, CHAR_CLI_TABLE_LIMIT - 1));
    EXPECT_EQ(CHAR_CLI_TABLE_LIMIT, table.Count());
    CharCliTableClear(&table);
}

TEST_F(CharCli, DownloadsAreAskedOncePerFile) {
    EXPECT_TRUE(Receive({ 105, 900 }));
    EXPECT_TRUE(Receive({ 105, 12 }));
    EXPECT_TRUE(Receive({ 105, 900 }));
    const std::vector<GameStateDownloadRequest> & asked = GameStateAccount().downloads;
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ((std::vector<uint32_t>{ 900 }), asked[0].ids);
    EXPECT_EQ(20u, asked[0].flags);
    EXPECT_EQ((std::vector<uint32_t>{ 12 }), asked[1].ids);
    const TArray<uint32_t> & files = CharCliContextGet()->requestedFiles;
    ASSERT_EQ(2u, files.Count());
    EXPECT_EQ(12u, files[0]);
    EXPECT_EQ(900u, files[1]);
}

TEST_F(CharCli, ValueRowsBroadcastTheirRecords) {
    Watch(UI_MSG_CHAR_TIMED_VALUE, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_CHAR_PARTY_VALUE_CHANGED, { GsField::WORD });
    Watch(UI_MSG_TRADER_QUOTE, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SCORE_SUMMARY, { GsField::WORD, GsField::TEXT, GsField::WORD, GsField::TEXT, GsField::WORD });
    EXPECT_TRUE(Receive({ 106, 12, 77 }));
    EXPECT_TRUE(Receive({ 111, 200 }));
    EXPECT_TRUE(Receive({ 246, 31, 4500 }));
    const std::wstring red = GameStateCodedName(L"red"), blue = GameStateCodedName(L"blue");
    EXPECT_TRUE(Receive({ 191, 1, 2, 3, (uintptr_t) red.c_str(), (uintptr_t) blue.c_str() }));
    // Texts that do not decode refuse the summary.
    EXPECT_TRUE(Receive({ 191, 1, 2, 3, (uintptr_t) L"red", (uintptr_t) blue.c_str() }));
    EXPECT_TRUE(Receive({ 123, 44 }));
    EXPECT_TRUE(Receive({ 124, 45 }));
    EXPECT_TRUE(Receive({ 241, 0xABCD }));
    EXPECT_TRUE(Receive({ 90, 2 }));
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(4u, sent.size());
    float scaled;
    memcpy(&scaled, &sent[0].words[1], sizeof(scaled));
    EXPECT_EQ(77u, sent[0].words[0]);
    EXPECT_FLOAT_EQ(2.4f, scaled);
    EXPECT_EQ((std::vector<uint32_t>{ 200 }), sent[1].words);
    EXPECT_EQ((std::vector<uint32_t>{ 31, 4500 }), sent[2].words);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 0, 2, 0, 3 }), sent[3].words);
    EXPECT_EQ(red, sent[3].texts[1]);
    EXPECT_EQ(blue, sent[3].texts[3]);
    EXPECT_EQ(200u, CharCliGetPartyValue());
    EXPECT_EQ(44u, CharCliGetMapValue());
    EXPECT_EQ(0xABCDu, CharCliGetPlayerTeamToken());
    EXPECT_EQ(CHAR_CLIENT_FLAG_SYNTH, CharCliGetClientFlags());
}

TEST_F(CharCli, SkillBarLoadSetsPreferences) {
    Watch(UI_MSG_SKILL_BAR_LOADED, { GsField::VALUE });
    Watch(UI_MSG_SKILL_BAR_CHANGED, { GsField::WORD });
    EXPECT_TRUE(Receive({ 222, 1234, 0x5EED }));
    EXPECT_EQ(0x5EEDu, PrefGetValue(34));
    EXPECT_EQ(20u, PrefGetValue(35));
    for (unsigned flag = 73; flag <= 77; ++flag)
        EXPECT_EQ(1u, PrefGetFlag(flag)) << flag;
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(UI_MSG_SKILL_BAR_LOADED, sent[0].msgId);
    EXPECT_EQ(0x5EEDu, sent[0].payload);
    EXPECT_EQ(UI_MSG_SKILL_BAR_CHANGED, sent[1].msgId);
    EXPECT_EQ((std::vector<uint32_t>{ 1234 }), sent[1].words);
}

TEST_F(CharCli, ScoreHistoryFromCollectedPoints) {
    Watch(UI_MSG_SCORE_HISTORY_RESET, {});
    Watch(UI_MSG_SCORE_HISTORY_SLICE_ADDED, { GsField::VALUE });
    // No points collected: an empty history.
    EXPECT_TRUE(Receive({ 192, 0, 0xA }));
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].payload);
    uint32_t index = 0;
    EXPECT_EQ(0u, CharCliScoreEnumTeams(&index));

    // Teams 1 and 3, two slices: team 1's six words first.
    uint32_t points[12] = { 1, 2, 3, 4, 5, 6, 31, 32, 33, 34, 35, 36 };
    EXPECT_TRUE(Receive({ 190, 7, (uintptr_t) points }));
    EXPECT_TRUE(Receive({ 190, 5, (uintptr_t) (points + 7) }));
    EXPECT_TRUE(Receive({ 192, 2, 0xA }));
    EXPECT_EQ(0u, CharCliContextGet()->scorePoints.Count());
    index = 0;
    EXPECT_EQ(1u, CharCliScoreEnumTeams(&index));
    EXPECT_EQ(3u, CharCliScoreEnumTeams(&index));
    EXPECT_EQ(0u, CharCliScoreEnumTeams(&index));
    TArray<uint32_t> column;
    CharCliScoreGetColumn(3, 1, &column);
    ASSERT_EQ(2u, column.Count());
    EXPECT_EQ(32u, column[0]);
    EXPECT_EQ(35u, column[1]);

    // A slice for team 1 only; then team 3 catches up with a zero-filled gap.
    uint32_t slice[3] = { 7, 8, 9 };
    EXPECT_TRUE(Receive({ 190, 3, (uintptr_t) slice }));
    EXPECT_TRUE(Receive({ 193, 2, 0x2 }));
    EXPECT_TRUE(Receive({ 190, 3, (uintptr_t) slice }));
    EXPECT_TRUE(Receive({ 193, 3, 0x8 }));
    column.Destroy();
    CharCliScoreGetColumn(3, 0, &column);
    ASSERT_EQ(4u, column.Count());
    EXPECT_EQ(0u, column[2]);
    EXPECT_EQ(7u, column[3]);
    sent = TakeBroadcasts();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(3u, sent[1].words[0]);
    EXPECT_EQ(4u, sent[2].words[0]);

    // Words that do not fill the slices, or a slice out of turn, are broken
    // data.
    EXPECT_TRUE(Receive({ 190, 3, (uintptr_t) slice }));
    const uint32_t outOfTurn[] = { 193, 9, 0x1 };
    EXPECT_EQ(0, Feed(outOfTurn));
    EXPECT_EQ(0u, CharCliContextGet()->scorePoints.Count());
    EXPECT_TRUE(Receive({ 190, 2, (uintptr_t) slice }));
    EXPECT_FALSE(Receive({ 192, 1, 0x1 }));
}

TEST_F(CharCli, MannequinAndTargetRowsReachThePresentation) {
    Watch(UI_MSG_CONTROLLED_AGENT_CHANGED, { GsField::VALUE });
    // A mannequin of slot 2 with no items; slot 64 is past the views' slots.
    CTestLogLines log;
    const uint32_t one = std::bit_cast<uint32_t>(1.0f), zero = std::bit_cast<uint32_t>(0.0f);
    for (unsigned slot : { 2, 64 }) {
        EXPECT_TRUE(Receive({ 134, slot, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        EXPECT_TRUE(Receive({ 136, slot, one, zero, zero, one, zero }));
        EXPECT_TRUE(Receive({ 135, slot }));
    }
    EXPECT_EQ(3u, log.Count(L"Mannequin slot 64 past 64: dropped"));
    EXPECT_TRUE(Receive({ 171, 40, 0 }));
    EXPECT_TRUE(Receive({ 171, 41, 1 }));
    EXPECT_TRUE(Receive({ 140, 5, std::bit_cast<uint32_t>(-100.0f), zero, 4, 7, 8, 9, (uintptr_t) L"Flag" }));
    EXPECT_TRUE(Receive({ 172, 5, 0 }));
    EXPECT_EQ(0u, AvSelectGetManual()) << "agent 41 has no view to select";
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_CONTROLLED_AGENT_CHANGED, 40 },
                                                   { UI_MSG_CONTROLLED_AGENT_CHANGED, 41 } }),
              TakeBroadcastWords());
    EXPECT_EQ(5u, AvGetControlledMarker());
}

class CharCliTimer : public AgentTimer {
public:
    explicit CharCliTimer (std::vector<std::string> * fired, const char name[]) : m_fired(fired), m_name(name) {}
    void OnTimer () override {
        AgentTimerCancel(this);
        m_fired->push_back(m_name);
    }

private:
    std::vector<std::string> * m_fired;
    std::string                m_name;
};

TEST_F(CharCli, CharacterAgentsReachTheirOwner) {
    AgentTestReset();
    Watch(UI_MSG_AGENT_CHAR_CREATED, { GsField::VALUE });
    Watch(UI_MSG_AGENT_VIEW_REMOVED, { GsField::VALUE });
    AgentTestCreate(31, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + 5);
    AgentTestCreate(32, 2, 0);
    const TList<CharCliChar> & characters = CharCliContextGet()->characters;
    ASSERT_TRUE(characters.Head());
    EXPECT_EQ(31u, characters.Head()->m_agent);
    EXPECT_EQ(CHAR_CLASS_PLAYER_BASE + 5, characters.Head()->m_classId);
    EXPECT_EQ(characters.Head(), characters.Tail());
    unsigned defId    = 0;
    void *   userData = nullptr;
    EXPECT_EQ(1, AgentGetDef(31, &defId, &userData));
    EXPECT_EQ(QV_AGENTDEF_CHAR, defId);
    EXPECT_EQ((void *) characters.Head(), userData);
    AgentTestRemove(31);
    EXPECT_FALSE(characters.Head());
    EXPECT_EQ(0, AgentIsValid(31));
    AgentTestRemove(32);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_AGENT_CHAR_CREATED, 31 },
                                                   { UI_MSG_AGENT_VIEW_REMOVED, 31 } }),
              TakeBroadcastWords());
    EXPECT_EQ(0u, AvGetViewKind(31));
}

TEST_F(CharCli, TimersFireAsTheAgentClockPassesAcrossTheWrap) {
    AgentTestReset();
    AgentTestSetTime(0xFFFFFF00);
    std::vector<std::string> fired;
    CharCliTimer before(&fired, "before"), after(&fired, "after"), gone(&fired, "gone");
    AgentTimerSchedule(&after, 0x00000010);
    AgentTimerSchedule(&before, 0xFFFFFFF0);
    {
        CharCliTimer dropped(&fired, "dropped");
        AgentTimerSchedule(&dropped, 0xFFFFFF80);
    }
    AgentTimerSchedule(&gone, 0xFFFFFF90);
    AgentTimerCancel(&gone);
    AgentTestAdvance(0xEF);  // 0xFFFFFFEF: nothing due yet
    EXPECT_TRUE(fired.empty());
    AgentTestAdvance(0x30);  // 0x0000001F: past both, across the wrap
    EXPECT_EQ((std::vector<std::string>{ "before", "after" }), fired);
    EXPECT_FALSE(before.IsLinked() || after.IsLinked());
    EXPECT_EQ(0x1Fu, AgentGetSyncTimeMs());
}

} // namespace
