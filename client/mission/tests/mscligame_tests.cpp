#include "testing/gamestatetest.h"
#include "client/mission/mscli_local.h"

#include "client/const/constmission.h"
#include "client/party/partycli.h"
#include "engine/text/text.h"

#include <string>
#include <vector>

namespace {

class MissionGame : public GameStateTest {
protected:
    // Tournament index with kind, duration (s), age (s), state text f11 and
    // countdown state f22; f10 = 10 and f12 = 12.
    bool Tournament (unsigned msgId, unsigned index, unsigned kind = 1, unsigned duration = 600, unsigned age = 0,
                     unsigned countdown = 1) {
        return Receive({ msgId, index, kind, 5000 + index, 3, age, 5, 6, duration, 8, 9, 10, 1, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, countdown });
    }
    bool BattleEntry (unsigned msgId, unsigned key, unsigned type, unsigned mode, const wchar_t name[]) {
        return Receive({ msgId, key, type, mode, (uintptr_t) name });
    }
    static std::vector<unsigned> Indexes () {
        std::vector<unsigned> indexes;
        unsigned              cursor = 0;
        while (const MissionTournament * tourn = MissionCliEnumTournaments(&cursor))
            indexes.push_back(tourn->index);
        return indexes;
    }
    static unsigned MissionOfType (unsigned type) {
        for (unsigned id = 0; id < MISSIONS; ++id)
            if (ConstMissionGetClientData(id).mapType == type)
                return id;
        return MISSION_NONE;
    }
};

TEST_F(MissionGame, BatchStaysInvisibleUntilItEnds) {
    Watch(UI_MSG_TOURNAMENT_CHANGED, {});
    Watch(UI_MSG_BATTLE_LIST_CHANGED, {});
    ASSERT_TRUE(Tournament(368, 2));
    EXPECT_EQ(std::vector<unsigned>{ 2 }, Indexes());
    TakeBroadcasts();

    ASSERT_TRUE(Receive({ 366 }));
    ASSERT_TRUE(Tournament(368, 4));
    ASSERT_TRUE(Tournament(368, 7));
    EXPECT_EQ(std::vector<unsigned>{ 2 }, Indexes());
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 367 }));
    EXPECT_EQ((std::vector<unsigned>{ 4, 7 }), Indexes());
    EXPECT_EQ(2u, MissionCliGetTournamentCount());
    EXPECT_EQ(nullptr, MissionCliGetTournament(2));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(2u, broadcasts.size());
    EXPECT_EQ(UI_MSG_BATTLE_LIST_CHANGED, broadcasts[0].msgId);
    EXPECT_EQ(UI_MSG_TOURNAMENT_CHANGED, broadcasts[1].msgId);

    const MissionTournament * tourn = MissionCliGetTournament(7);
    ASSERT_TRUE(tourn);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 5007, 3, 5, 6, 600, 8, 12, 21, 1 }),
              (std::vector<uint32_t>{ tourn->kind, tourn->nameText, tourn->f3, tourn->f5, tourn->f6, tourn->duration,
                                      tourn->f8to18[0], tourn->f8to18[4], tourn->f21, tourn->countdownState }));
    EXPECT_EQ(20u, tourn->f20);
    EXPECT_EQ(19u, tourn->f19);

    // Replacing and removing outside a batch broadcast at once.
    ASSERT_TRUE(Tournament(371, 7, 0));
    EXPECT_EQ(0u, MissionCliGetTournament(7)->kind);
    ASSERT_TRUE(Receive({ 369, 4 }));
    EXPECT_EQ(std::vector<unsigned>{ 7 }, Indexes());
    EXPECT_EQ(1u, MissionCliGetTournamentCount());
    EXPECT_EQ(2u, TakeBroadcasts().size());
}

TEST_F(MissionGame, BattleRemovalTakesTheFirstMatch) {
    ASSERT_TRUE(BattleEntry(372, 5, 2, 1, L"First"));
    ASSERT_TRUE(BattleEntry(372, 5, 3, 1, L"Second"));
    ASSERT_TRUE(BattleEntry(372, 6, 4, 1, L"Other"));
    EXPECT_EQ(2u, MissionCliGetBattleType(5));
    ASSERT_TRUE(Receive({ 373, 5, 9 }));  // no such type: nothing
    EXPECT_EQ(2u, MissionCliGetBattleType(5));
    ASSERT_TRUE(Receive({ 373, 5, 0 }));  // any type: only the first
    EXPECT_EQ(3u, MissionCliGetBattleType(5));
    ASSERT_TRUE(BattleEntry(374, 5, 8, 1, L"Updated"));
    EXPECT_EQ(8u, MissionCliGetBattleType(5));
    EXPECT_EQ(4u, MissionCliGetBattleType(6));
    ASSERT_TRUE(Receive({ 373, 5, 8 }));
    EXPECT_EQ(0u, MissionCliGetBattleType(5));
    EXPECT_EQ(4u, MissionCliGetBattleType(6));
}

TEST_F(MissionGame, RoundsTakeThePendingMatches) {
    Watch(UI_MSG_TOURNAMENT_ROUND_SET, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Tournament(368, 3));
    for (unsigned id : { 40u, 41u })
        ASSERT_TRUE(Receive({ 375, id, (uintptr_t) L"Team", (uintptr_t) L"TAG", 0xFFFF, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                              11, 12, 13, 14, 15, 16, 17 }));
    ASSERT_TRUE(Receive({ 376, 3, 2, 7 }));
    EXPECT_EQ(2u, MissionCliGetTournamentMatchCount(3, 2));
    const MissionTournMatch * match = MissionCliGetTournamentMatch(3, 2, 1);
    ASSERT_TRUE(match);
    EXPECT_EQ(41u, match->id);
    EXPECT_EQ(2u, match->number);
    EXPECT_EQ(-1, match->g1);
    EXPECT_STREQ(L"TAG", match->tag);
    EXPECT_EQ((std::vector<uint32_t>{ 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 13, 12, 14, 15, 16 }),
              std::vector<uint32_t>(match->values, match->values + 15));
    EXPECT_EQ(17u, match->g17);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 2 }), TakeBroadcasts().at(0).words);

    // Matches for an unknown tournament are dropped with the round.
    ASSERT_TRUE(Receive({ 375, 42, (uintptr_t) L"Team", (uintptr_t) L"T", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                          14, 15, 16, 17 }));
    ASSERT_TRUE(Receive({ 376, 9, 1, 1 }));
    ASSERT_TRUE(Receive({ 376, 3, 2, 8 }));
    EXPECT_EQ(0u, MissionCliGetTournamentMatchCount(3, 2));
}

TEST_F(MissionGame, RoundRequestsAreThrottled) {
    ASSERT_TRUE(Tournament(368, 3));
    ASSERT_TRUE(Receive({ 376, 3, 1, 7 }));
    EXPECT_EQ(0u, MissionCliRequestTournamentRound(3, 1));
    Advance(500);
    EXPECT_EQ(500u, MissionCliRequestTournamentRound(3, 1));
    EXPECT_TRUE(TakeSent().empty());
    Advance(2000);
    EXPECT_EQ(0u, MissionCliRequestTournamentRound(3, 1));
    EXPECT_EQ(100u, (Advance(100), MissionCliRequestTournamentRound(3, 1)));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ 148, 3, 1, 7 }),
              (std::vector<uint32_t>{ sent[0].id, sent[0].Word(1), sent[0].Word(2), sent[0].Word(3) }));
    // A round unanswered for a minute is asked for from scratch.
    Advance(61000);
    MissionCliRequestTournamentRound(3, 1);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].Word(3));
    // A tournament not shown sends nothing.
    MissionCliRequestTournamentRound(4, 1);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(MissionGame, CountdownShowsTheNearestEvent) {
    unsigned mission = MissionOfType(4);
    ASSERT_NE(MISSION_NONE, mission);
    MissionCliGetContext()->missionId = mission;
    Watch(UI_MSG_TOURNAMENT_TIMER, { GsField::TEXT, GsField::WORD, GsField::WORD, GsField::WORD });

    ASSERT_TRUE(Tournament(368, 1, 1, 600, 100, 0));  // state 0: no text
    ASSERT_TRUE(BattleEntry(372, 1, 0, 1, L"Arena"));
    EXPECT_TRUE(TakeBroadcasts().empty());

    ASSERT_TRUE(Tournament(368, 2, 1, 900, 0, 1));
    ASSERT_TRUE(BattleEntry(372, 2, 0, 4, L"Arena"));
    ASSERT_TRUE(Tournament(368, 3, 0, 60, 0, 1));  // a kind for other maps
    ASSERT_TRUE(BattleEntry(372, 3, 0, 4, L"Arena"));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_FALSE(broadcasts.empty());
    const GameStateBroadcast & last = broadcasts.back();
    EXPECT_EQ(std::wstring(TextEncodeParams(59884, { { 10, TextEncode(5002) } })), last.texts[0]);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 4, 2, 900 }), last.words);

    // A nearer tournament in state 2 whose battle has mode 1.
    ASSERT_TRUE(Tournament(368, 4, 1, 300, 0, 2));
    ASSERT_TRUE(BattleEntry(372, 4, 0, 1, L"Arena"));
    broadcasts = TakeBroadcasts();
    ASSERT_FALSE(broadcasts.empty());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 4, 4, 300 }), broadcasts.back().words);
    CodedText state = TextEncodeParams(73499, { { 1, 10 }, { 2, 12 } });
    EXPECT_EQ(std::wstring(TextEncodeParams(63053, { { 1, 10 },
                                                     { 2, 12 },
                                                     { 10, TextEncode(5004) },
                                                     { 8, L"Arena" },
                                                     { 12, state } })),
              broadcasts.back().texts[0]);

    // Control words of a battle name never reach the encoder.
    ASSERT_TRUE(BattleEntry(374, 4, 0, 1, L"Ar\x0001" L"e\x0009" L"na"));
    broadcasts = TakeBroadcasts();
    ASSERT_FALSE(broadcasts.empty());
    EXPECT_EQ(std::wstring(TextEncodeParams(63053, { { 1, 10 },
                                                     { 2, 12 },
                                                     { 10, TextEncode(5004) },
                                                     { 8, L"Arena" },
                                                     { 12, state } })),
              broadcasts.back().texts[0]);

    // Removals do not recompute; the next update hides the text once.
    for (unsigned index : { 2u, 4u })
        ASSERT_TRUE(Receive({ 369, index }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    MissionCliUpdateTournamentTimer();
    broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0, 0 }), broadcasts[0].words);
    EXPECT_EQ(L"", broadcasts[0].texts[0]);
    MissionCliUpdateTournamentTimer();
    EXPECT_TRUE(TakeBroadcasts().empty());
}

TEST_F(MissionGame, ObserveEntriesWaitForTheCommit) {
    Watch(UI_MSG_OBSERVE_GAMES_CHANGED, {});
    ASSERT_TRUE(Receive({ 412, 77, 1, 2, 3, 4, 5, 2, 3, 11, 12, 13, 14, 15, 16, 1700, 18, (uintptr_t) L"Red", 0, 21,
                          22, 23, 24, 25, 26, 2700, 28, (uintptr_t) L"Blue" }));
    ASSERT_TRUE(Receive({ 412, 78, 1, 2, 3, 4, 5, 0 }));
    EXPECT_EQ(0u, MissionCliGetObserveCount());
    EXPECT_EQ(nullptr, MissionCliFindObserveGame(77));
    ASSERT_TRUE(Receive({ 413 }));
    EXPECT_EQ(1u, TakeBroadcasts().size());
    EXPECT_EQ(2u, MissionCliGetObserveCount());
    const MissionObserveGame * game = MissionCliFindObserveGame(77);
    ASSERT_TRUE(game);
    EXPECT_EQ(game, MissionCliGetObserveGame(0));
    EXPECT_EQ(2u, game->teamCount);
    const MissionObserveTeam & red = game->teams[0];
    EXPECT_EQ((std::vector<uint32_t>{ 11, 1, 1, 12, 13, 14, 15, 16, 1700, 18 }),
              (std::vector<uint32_t>{ red.field1, red.flag0, red.flag1, red.fields[0], red.fields[1], red.fields[2],
                                      red.fields[3], red.fields[4], red.fields[5], red.fields[6] }));
    EXPECT_STREQ(L"Red", red.name);
    EXPECT_STREQ(L"Blue", game->teams[1].name);
    EXPECT_EQ(0u, game->teams[1].flag0);

    // The next commit replaces the table.
    ASSERT_TRUE(Receive({ 413 }));
    EXPECT_EQ(0u, MissionCliGetObserveCount());

    MissionCliRefreshObserveList();
    Advance(14000);
    MissionCliRefreshObserveList();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(141u, sent[0].id);
    EXPECT_EQ(2u, TakeBroadcasts().size());  // the commit and the early refresh
    Advance(1000);
    MissionCliRefreshObserveList();
    EXPECT_EQ(1u, TakeSent().size());
}

TEST_F(MissionGame, ObservingNeedsAListedGame) {
    ASSERT_TRUE(Receive({ 412, 77, 1, 2, 3, 4, 5, 0 }));
    ASSERT_TRUE(Receive({ 413 }));
    MissionCliObserveGame(77);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(140u, sent[0].id);
    EXPECT_EQ(77u, sent[0].Word(1));
    EXPECT_ASSERT(MissionCliObserveGame(78), "context->observeTable.Find(gameKey)");
}

} // namespace
