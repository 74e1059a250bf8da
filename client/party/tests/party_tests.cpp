#include "testing/gamestatetest.h"
#include "client/party/pycli_local.h"

#include "client/comm/commcli.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "testing/standintest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using W = std::vector<uint32_t>;

class PartyCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        StandInLogClear();
    }

    // Assembles party id with the players and makes it the own party.
    void OwnParty (unsigned id, std::initializer_list<unsigned> players, bool leader = true) {
        Assemble(id, players);
        ASSERT_TRUE(Receive({ 433, id, leader }));
    }
    void Assemble (unsigned id, std::initializer_list<unsigned> players) {
        ASSERT_TRUE(Receive({ 465, id }));
        for (unsigned player : players)
            ASSERT_TRUE(Receive({ 458, id, player, 0 }));
        ASSERT_TRUE(Receive({ 466, id }));
    }
    void Battle (unsigned msgId, unsigned index, unsigned type, unsigned tournamentBattle) {
        ASSERT_TRUE(Receive({ msgId, index, type, (uintptr_t) L"Battle", 1, 2, tournamentBattle }));
    }
    static W Words (const GameStateBroadcast & broadcast) { return broadcast.words; }
    static std::vector<W> AllWords (const std::vector<GameStateBroadcast> & broadcasts) {
        std::vector<W> all;
        for (const GameStateBroadcast & broadcast : broadcasts)
            all.push_back(broadcast.words);
        return all;
    }
    static std::vector<unsigned> Ids (const std::vector<GameStateBroadcast> & broadcasts) {
        std::vector<unsigned> ids;
        for (const GameStateBroadcast & broadcast : broadcasts)
            ids.push_back(broadcast.msgId);
        return ids;
    }
    static std::vector<unsigned> SentIds (const std::vector<GameStateSent> & sent) {
        std::vector<unsigned> ids;
        for (const GameStateSent & message : sent)
            ids.push_back(message.id);
        return ids;
    }
    static PartyCliContext * Context () { return PartyCliGetContext(); }
    // Any mission of the given type from the rule tables.
    static unsigned MissionOfType (unsigned type) {
        for (unsigned id = 0; id < MISSIONS; ++id)
            if (ConstMissionGetClientData(id).mapType == type)
                return id;
        return MISSION_NONE;
    }
};

TEST_F(PartyCli, PartyIdZeroNamesTheOwnParty) {
    Watch(UI_MSG_PARTY_CLIENT_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_PLAYER_ADDED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_MISSION_PLAYER, { GsField::WORD, GsField::WORD });
    Assemble(9, { 50 });
    OwnParty(7, { 1, 2 });
    EXPECT_EQ(7u, PartyCliGetPartyId());
    EXPECT_TRUE(PartyCliIsLeader());

    ASSERT_TRUE(Receive({ 458, 0, 3, 3 }));
    ASSERT_TRUE(Receive({ 458, 7, 4, 0 }));
    ASSERT_TRUE(Receive({ 458, 9, 51, 0 }));
    ASSERT_TRUE(Receive({ 473, 7, 2 }));
    ASSERT_TRUE(Receive({ 473, 9, 1 }));
    EXPECT_EQ((std::vector<W>{ { 7, 1 }, { 0, 3, 0, 3 }, { 0, 4, 0, 0 }, { 9, 51, 0, 0 }, { 0, 2 }, { 9, 1 } }),
              AllWords(TakeBroadcasts()));
    EXPECT_EQ(4u, PartyCliGetPlayerCount(0));
    EXPECT_EQ(4u, PartyCliGetPlayerCount(7));
    EXPECT_EQ(2u, PartyCliGetExtraMemberCount(0));
    EXPECT_TRUE(PartyCliIsPlayerToggled(0, 3));
    EXPECT_FALSE(PartyCliIsPlayerToggled(0, 4));
    EXPECT_TRUE(PartyCliIsPlayerToggled(33, 4));  // unknown party
    unsigned index = 9;
    EXPECT_TRUE(PartyCliFindPlayer(0, 4, &index));
    EXPECT_EQ(3u, index);
    EXPECT_FALSE(PartyCliFindPlayer(9, 4, &index));
    EXPECT_EQ(0u, index);
}

TEST_F(PartyCli, BattleListFiltersTournamentTypes) {
    Watch(UI_MSG_BATTLE_LIST_CHANGED, {});
    // Tournament 5 with a battle of type 3; tournament 6 with one of type 0.
    for (unsigned index : { 5u, 6u }) {
        ASSERT_TRUE(Receive({ 368, index, 1, 100, 0, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        ASSERT_TRUE(Receive({ 372, index, index == 5 ? 3u : 0u, 1, (uintptr_t) L"Arena" }));
    }
    TakeBroadcasts();
    Battle(434, 1, 6, 5);  // type 6 whose battle has a type: hidden
    Battle(434, 2, 6, 6);  // type 6 whose battle has type 0: shown
    Battle(434, 3, 7, 5);  // type 7 with a typed battle: shown
    Battle(434, 4, 8, 6);  // type 8 with an untyped battle: hidden
    Battle(434, 5, 1, 99); // an unknown tournament battle: hidden
    Battle(436, 6, 2, 0);  // stored silently, shown
    Battle(434, 7, 6, 0);  // type 6 without a battle: hidden
    EXPECT_EQ(3u, TakeBroadcasts().size());  // not for the type-6 entries nor 436

    std::vector<unsigned> shown;
    unsigned              cursor = 0;
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor)) {
        shown.push_back(entry->index);
        EXPECT_EQ(entry->index + 1, cursor);
    }
    EXPECT_EQ((std::vector<unsigned>{ 2, 3, 6 }), shown);

    ASSERT_TRUE(Receive({ 438, 3 }));
    ASSERT_TRUE(Receive({ 438, 200 }));  // beyond the list: dropped
    cursor = 0;
    shown.clear();
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor))
        shown.push_back(entry->index);
    EXPECT_EQ((std::vector<unsigned>{ 2, 6 }), shown);
    ASSERT_TRUE(Receive({ 435 }));
    cursor = 0;
    EXPECT_EQ(nullptr, PartyCliEnumBattles(&cursor));
}

TEST_F(PartyCli, MembershipLockCountsGuideAndEntry) {
    Watch(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, { GsField::WORD });
    Watch(UI_MSG_PARTY_ENTRY_STATE_CHANGED, { GsField::WORD });
    OwnParty(7, { 1 });
    ASSERT_TRUE(Receive({ 440 }));
    ASSERT_TRUE(Receive({ 472, 1, 0, (uintptr_t) L"" }));
    ASSERT_TRUE(Receive({ 441 }));
    EXPECT_TRUE(PartyCliIsMembershipLocked());
    EXPECT_TRUE(PartyCliIsEntering());
    EXPECT_EQ((std::vector<unsigned>{ UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, UI_MSG_PARTY_ENTRY_STATE_CHANGED }),
              Ids(TakeBroadcasts()));

    // The same state again: only the flags move.
    Context()->partyFlags |= PARTY_FLAG_CANCEL_PENDING | PARTY_FLAG_ENTRY_PENDING;
    ASSERT_TRUE(Receive({ 472, 1, 1, (uintptr_t) L"" }));
    EXPECT_EQ(PARTY_FLAG_STATE, Context()->partyFlags & (PARTY_FLAG_STATE | PARTY_FLAGS_PENDING));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_TRUE(PartyCliIsMembershipLocked());

    ASSERT_TRUE(Receive({ 472, 0, 1, (uintptr_t) L"" }));
    EXPECT_EQ(0u, Context()->partyFlags & PARTY_FLAG_STATE);
    EXPECT_EQ((std::vector<W>{ { 0 }, { 0 } }), AllWords(TakeBroadcasts()));
    EXPECT_FALSE(PartyCliIsMembershipLocked());
    EXPECT_FALSE(PartyCliIsEntering());
}

TEST_F(PartyCli, EntryStateThreeLocksTheEntry) {
    EXPECT_FALSE(PartyCliIsEntryLocked());
    ASSERT_TRUE(Receive({ 472, 3, 0, (uintptr_t) L"" }));
    EXPECT_TRUE(PartyCliIsEntryLocked());
    ASSERT_TRUE(Receive({ 472, 1, 0, (uintptr_t) L"" }));
    EXPECT_FALSE(PartyCliIsEntryLocked());
    ASSERT_TRUE(Receive({ 444, 1 }));
    EXPECT_TRUE(PartyCliIsEntryLocked());
}

TEST_F(PartyCli, LeaveNeedsAnotherMember) {
    OwnParty(7, { 1 });
    PartyCliLeave();
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(Receive({ 449, 0, 1, 300, 4, 0 }));
    PartyCliLeave();
    EXPECT_EQ(std::vector<unsigned>{ 160 }, SentIds(TakeSent()));
}

TEST_F(PartyCli, EnterMissionSendsByMission) {
    OwnParty(7, { 1 });
    PartyCliEnterMissionEx(MISSION_NONE, 5, 2);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(163u, sent[0].id);
    EXPECT_EQ(2u, sent[0].Word(1));
    EXPECT_TRUE(Context()->partyFlags & PARTY_FLAG_ENTRY_PENDING);

    ASSERT_TRUE(Receive({ 481, 42 }));  // the server's answer clears the pending bit
    PartyCliEnterMissionEx(12, 0x01020304, 1);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(164u, sent[0].id);
    EXPECT_EQ((W{ 164, 12, 0x01020304, 1 }), (W{ sent[0].Word(0), sent[0].Word(1), sent[0].Word(2), sent[0].Word(3) }));

    // Pending: refused with code 2 as a prompt, nothing posted to chat.
    Watch(UI_MSG_PARTY_INVITE_PROMPT, { GsField::WORD, GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    PartyCliEnterMission(0);
    EXPECT_TRUE(TakeSent().empty());
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ((W{ 2, 8, 0 }), broadcasts[0].words);
    EXPECT_EQ(std::wstring(PartyCliGetPartyText(2)), broadcasts[0].texts[2]);
    EXPECT_FALSE(Context()->partyFlags & PARTY_FLAG_ENTRY_PENDING);
}

TEST_F(PartyCli, BattleGuideRuleOrder) {
    struct Case {
        bool     leader;
        bool     open;
        bool     pending;
        unsigned code;
    };
    const Case cases[] = {
        { true, false, false, PARTY_RESULT_ALLOWED },
        { false, false, false, 55 },
        { false, true, false, 42 },
        { true, true, false, 42 },
        { false, true, true, 2 },
        { true, false, true, 2 },
    };
    Watch(UI_MSG_PARTY_NOTICE, { GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    OwnParty(7, { 1 });
    for (const Case & c : cases) {
        Context()->partyFlags = (c.leader ? PARTY_FLAG_LEADER : 0) | (c.open ? PARTY_FLAG_GUIDE_OPEN : 0) |
                                (c.pending ? PARTY_FLAG_CANCEL_PENDING : 0);
        PartyCliRequestBattleGuideOpen();
        std::vector<GameStateSent>      sent       = TakeSent();
        std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
        if (c.code == PARTY_RESULT_ALLOWED) {
            EXPECT_EQ(std::vector<unsigned>{ 150 }, SentIds(sent));
            EXPECT_TRUE(broadcasts.empty());
            EXPECT_TRUE(Context()->partyFlags & PARTY_FLAG_GUIDE_PENDING);
            continue;
        }
        EXPECT_TRUE(sent.empty()) << c.code;
        ASSERT_EQ(2u, broadcasts.size()) << c.code;
        EXPECT_EQ(UI_MSG_CHAT_MESSAGE, broadcasts[0].msgId);
        EXPECT_EQ(COMM_CHANNEL_NOTICE, broadcasts[0].words[0]);
        EXPECT_EQ(std::wstring(PartyCliGetPartyText(c.code)), broadcasts[0].texts[1]);
        EXPECT_EQ(UI_MSG_PARTY_NOTICE, broadcasts[1].msgId);
        EXPECT_EQ(c.code, broadcasts[1].words[0]);
        EXPECT_EQ(std::wstring(PartyCliGetPartyText(c.code)), broadcasts[1].texts[1]);
    }
}

TEST_F(PartyCli, ResultTextsAreCodedStrings) {
    EXPECT_EQ(std::wstring(TextEncode(2599)), std::wstring(PartyCliGetPartyText(42)));
    for (unsigned code : { 2u, 33u, 40u, 41u })
        EXPECT_EQ(std::wstring(TextEncode(2599)), std::wstring(PartyCliGetPartyText(code))) << code;
    EXPECT_EQ(std::wstring(TextEncode(59896)), std::wstring(PartyCliGetPartyText(0)));
    EXPECT_EQ(std::wstring(TextEncode(51804)), std::wstring(PartyCliGetPartyText(87)));
    EXPECT_EQ(std::wstring(TextEncodeParams(82876, { { 10, TextEncode(82779) } })),
              std::wstring(PartyCliGetPartyText(70)));

    unsigned mission = MissionOfType(ConstMissionGetClientData(0).mapType);
    MissionCliGetContext()->missionId = mission;
    const ConstMissionClientData & data = ConstMissionGetClientData(mission);
    EXPECT_EQ(std::wstring(TextEncodeParams(57809, { { 1, data.partyValue1 - data.rangeValue } })),
              std::wstring(PartyCliGetPartyText(68)));
    EXPECT_EQ(std::wstring(TextEncodeParams(2601, { { 1, data.oneOrTwenty }, { 2, data.levelValue } })),
              std::wstring(PartyCliGetPartyText(46)));
}

TEST_F(PartyCli, RequestsNeedTheirRules) {
    OwnParty(7, { 1 }, false);
    Assemble(9, { 50 });
    ASSERT_TRUE(Receive({ 452, 9 }));
    PartyCliAcceptInvitation(9);
    PartyCliInvitePlayer(50);
    PartyCliSearchPost(1, L"Looking", 0);
    PartyCliSetOwnToggle(true);
    EXPECT_EQ(std::vector<unsigned>{ 173 }, SentIds(TakeSent()));  // leader-only requests dropped

    ASSERT_TRUE(Receive({ 457, 1 }));
    PartyCliAcceptInvitation(9);
    PartyCliDeclineInvitation(8);  // not in the list
    PartyCliCancelInvitation(9);   // incoming, not outgoing
    PartyCliInviteByName(L"Someone");
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ((std::vector<unsigned>{ 154, 159 }), SentIds(sent));
    EXPECT_EQ(9u, sent[0].Word(1));
    EXPECT_EQ(L"Someone", sent[1].Text(4));

    // A redirect needs the offer, the lead and nothing pending.
    PartyCliAcceptRedirect();
    ASSERT_TRUE(Receive({ 471 }));
    PartyCliAcceptRedirect();
    PartyCliAcceptRedirect();
    EXPECT_EQ(std::vector<unsigned>{ 165 }, SentIds(TakeSent()));
}

TEST_F(PartyCli, ChallengeNeedsOpenGuideAndEntry) {
    OwnParty(7, { 1 });
    Battle(434, 2, 1, 0);
    PartyCliChallengeBattle(2, L"go");  // guide closed
    ASSERT_TRUE(Receive({ 440 }));
    PartyCliChallengeBattle(3, L"go");  // no such entry
    PartyCliChallengeBattle(0, L"go");  // index 0 never names an entry
    EXPECT_TRUE(TakeSent().empty());
    PartyCliChallengeBattle(2, L"go");
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(std::vector<unsigned>{ 162 }, SentIds(sent));
    EXPECT_EQ(2u, sent[0].Word(1));
    EXPECT_EQ(L"go", sent[0].Text(8));
}

TEST_F(PartyCli, HeroOfAnUnlistedOwnerHasNoDisplayEntry) {
    OwnParty(7, { 1, 2 });
    ASSERT_TRUE(Receive({ 449, 0, 2, 300, 4, 0 }));
    ASSERT_TRUE(Receive({ 449, 0, 99, 301, 5, 0 }));  // owner not in the party
    ASSERT_TRUE(Receive({ 446, 0, 400, (uintptr_t) L"Henchman", 1, 2 }));
    PartyCliAddMinion(7, 500);
    EXPECT_EQ(2u, PartyCliGetHeroCount(0));
    std::vector<W> display;
    for (unsigned n = 0; const PartyDisplayEntry * entry = PartyCliGetDisplayEntry(0, n); ++n)
        display.push_back({ entry->index, entry->kind, entry->id });
    EXPECT_EQ((std::vector<W>{ { 0, 0, 1 }, { 1, 0, 2 }, { 2, 1, 300 }, { 3, 1, 400 }, { 4, 1, 500 } }), display);
    EXPECT_EQ(nullptr, PartyCliFindDisplayEntryByAgent(0, 301));
    ASSERT_TRUE(PartyCliFindDisplayEntryByAgent(0, 400));
    EXPECT_EQ(3u, PartyCliFindDisplayEntryByAgent(0, 400)->index);
    ASSERT_TRUE(PartyCliFindDisplayEntryByPlayer(0, 2));
    EXPECT_EQ(1u, PartyCliFindDisplayEntryByPlayer(0, 2)->index);
    unsigned owner = 0;
    EXPECT_TRUE(PartyCliFindHero(0, 301, &owner));
    EXPECT_EQ(99u, owner);

    // A removal marks the list stale.
    ASSERT_TRUE(Receive({ 447, 0, 400 }));
    EXPECT_EQ(nullptr, PartyCliFindDisplayEntryByAgent(0, 400));
    EXPECT_EQ(500u, PartyCliGetDisplayEntry(0, 3)->id);
}

TEST_F(PartyCli, ClearingTheNewestCallNamesTheNextNewest) {
    Watch(UI_MSG_PARTY_TARGET_CALL, { GsField::WORD, GsField::WORD, GsField::WORD });
    OwnParty(7, { 1, 2, 3 });
    PartyCliCallUpdate(1, 101);
    PartyCliCallUpdate(2, 102);
    PartyCliCallUpdate(3, 103);
    PartyCliCallUpdate(44, 104);  // not in the party
    EXPECT_EQ(3u, PartyCliGetTargetCall(0)->playerId);
    EXPECT_EQ(1u, PartyCliGetTargetCall(2)->playerId);
    EXPECT_EQ(nullptr, PartyCliGetTargetCall(3));
    PartyCliCallUpdate(3, 0);
    PartyCliCallUpdate(1, 0);  // not the newest
    EXPECT_EQ((std::vector<W>{ { 1, 101, 0 }, { 2, 102, 0 }, { 3, 103, 0 }, { 2, 102, 3 }, { 0, 0, 1 } }),
              AllWords(TakeBroadcasts()));
    EXPECT_EQ(2u, PartyCliGetTargetCall(0)->playerId);
    // A new call of a player with a call moves it to the newest.
    PartyCliCallUpdate(1, 111);
    PartyCliCallUpdate(2, 112);
    EXPECT_EQ(2u, PartyCliGetTargetCall(0)->playerId);
    EXPECT_EQ(1u, PartyCliGetTargetCall(1)->playerId);
    EXPECT_EQ(nullptr, PartyCliGetTargetCall(2));
}

TEST_F(PartyCli, AssemblyOfTheOwnPartyKeepsItsMinions) {
    OwnParty(7, { 1, 2 });
    PartyCliAddMinion(7, 500);
    ASSERT_TRUE(Receive({ 473, 0, 3 }));
    ASSERT_TRUE(Receive({ 449, 0, 1, 300, 4, 0 }));
    Watch(UI_MSG_PARTY_PLAYER_ADDED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 465, 0 }));
    ASSERT_TRUE(Receive({ 458, 0, 5, 0 }));
    ASSERT_TRUE(Receive({ 446, 0, 400, (uintptr_t) L"Henchman", 1, 2 }));
    EXPECT_EQ(2u, PartyCliGetPlayerCount(0));  // not yet
    ASSERT_TRUE(Receive({ 466, 0 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(1u, PartyCliGetPlayerCount(0));
    EXPECT_EQ(5u, PartyCliGetPlayer(0, 0)->playerId);
    EXPECT_EQ(0u, PartyCliGetHeroCount(0));
    EXPECT_EQ(1u, PartyCliGetHenchmanCount(0));
    EXPECT_EQ(1u, PartyCliGetMinionCount(0));
    EXPECT_EQ(500u, *PartyCliGetMinion(0, 0));
    EXPECT_EQ(3u, PartyCliGetExtraMemberCount(0));
    EXPECT_EQ(PartyCliFindParty(7), Context()->m_partyClient);
}

TEST_F(PartyCli, MinionsAndInvitations) {
    Watch(UI_MSG_PARTY_MINION_ADDED, { GsField::WORD });
    Watch(UI_MSG_PARTY_MINION_REMOVED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_INVITES_CHANGED, { GsField::WORD, GsField::WORD });
    PartyCliAddMinion(12, 600);  // creates the party
    PartyCliAddMinion(12, 600);  // present
    PartyCliRemoveMinion(12, 601);
    PartyCliRemoveMinion(13, 600);  // unknown party
    PartyCliRemoveMinion(12, 600);
    EXPECT_EQ((std::vector<W>{ { 12 }, { 12, 600 } }), AllWords(TakeBroadcasts()));

    Assemble(20, { 70 });
    ASSERT_TRUE(Receive({ 451, 12 }));
    ASSERT_TRUE(Receive({ 451, 20 }));
    ASSERT_TRUE(Receive({ 452, 20 }));  // already linked: dropped
    TArray<uint32_t> ids;
    PartyCliGetInvitationsOut(&ids);
    EXPECT_EQ((W{ 12, 20 }), W(ids.begin(), ids.end()));
    EXPECT_TRUE(PartyCliIsPlayerInvited(70));
    ASSERT_TRUE(Receive({ 456, 20 }));
    EXPECT_FALSE(PartyCliIsPlayerInvited(70));
    ASSERT_TRUE(Receive({ 452, 20 }));
    ASSERT_TRUE(Receive({ 455, 20 }));
    EXPECT_EQ((std::vector<W>{ { 20, 3 }, { 20, 2 } }), AllWords(TakeBroadcasts()));
    EXPECT_EQ(1u, Context()->invitesOutCount);
    EXPECT_EQ(0u, Context()->invitesInCount);
}

TEST_F(PartyCli, MissionListIsCached) {
    Watch(UI_MSG_PARTY_MISSION_CHANGED, {});
    PartyCliRequestMissionList();
    EXPECT_EQ(std::vector<unsigned>{ 152 }, SentIds(TakeSent()));
    uint16_t missions[] = { 12, 40 };
    ASSERT_TRUE(Receive({ 470, 2, (uintptr_t) missions, 1, 7, 8, 9 }));
    const PartyMissionList & list = Context()->missionList;
    EXPECT_EQ((W{ 12, 40 }), W(list.missions.begin(), list.missions.end()));
    EXPECT_EQ((W{ 7, 8, 9 }), W(list.triples.begin(), list.triples.end()));
    PartyCliRequestMissionList();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(2u, TakeBroadcasts().size());
    PartyCliReset();
    EXPECT_EQ(0u, list.missions.Count());
    PartyCliRequestMissionList();
    EXPECT_EQ(std::vector<unsigned>{ 152 }, SentIds(TakeSent()));
}

TEST_F(PartyCli, ResetEmptiesThePartiesButKeepsTheStateWord) {
    OwnParty(7, { 1 });
    ASSERT_TRUE(Receive({ 444, 5 }));
    ASSERT_TRUE(Receive({ 440 }));
    ASSERT_TRUE(Receive({ 465, 8 }));
    ASSERT_TRUE(Receive({ 476, 3, 1, 0, 1, 2, 4, 5, (uintptr_t) L"Desc", (uintptr_t) L"Lead", 1, 2, 20, 9 }));
    ASSERT_TRUE(Receive({ 477, 3 }));
    PartyCliReset();
    EXPECT_EQ(0u, PartyCliGetPartyId());
    EXPECT_EQ(nullptr, PartyCliFindParty(7));
    EXPECT_FALSE(PartyCliIsLeader() || PartyCliIsBattleGuideOpen() || PartyCliIsMembershipLocked());
    EXPECT_EQ(5u, Context()->stateWord);
    EXPECT_EQ(nullptr, PartyCliGetSearchParty(3));
    EXPECT_EQ(3u, PartyCliGetOwnSearchEntryId());
    // A new assembly may start.
    Assemble(8, { 2 });
    EXPECT_EQ(1u, PartyCliGetPlayerCount(8));
}

// ---------------------------------------------------------------------------
// Protocol violations
// ---------------------------------------------------------------------------

TEST_F(PartyCli, ProtocolViolationsLeaveTheStateAlone) {
    struct Case {
        const char *          name;
        std::function<bool()> receive;
    };
    const Case cases[] = {
        { "433 unknown party", [this] { return Receive({ 433, 55, 1 }); } },
        { "458 unknown party", [this] { return Receive({ 458, 55, 9, 0 }); } },
        { "459 player not in party", [this] { return Receive({ 459, 0, 9 }); } },
        { "461 player not in party", [this] { return Receive({ 461, 7, 9 }); } },
        { "463 player not in party", [this] { return Receive({ 463, 0, 9 }); } },
        { "464 unknown party", [this] { return Receive({ 464, 55, 1, 1 }); } },
        { "451 unknown party", [this] { return Receive({ 451, 55 }); } },
        { "453 party not linked", [this] { return Receive({ 453, 7 }); } },
        { "465 during assembly", [this] { return Receive({ 465, 30 }); } },
        { "466 without 465", [this] { return Receive({ 466, 31 }); } },
        { "441 lock released below 0", [this] { return Receive({ 441 }); } },
        { "439 unknown result code", [this] { return Receive({ 439, 200 }); } },
        { "483 prompt beyond the table", [this] { return Receive({ 483, 8 }); } },
        { "442 malformed coded text", [this] { return Receive({ 442, 1, 1, (uintptr_t) L"plain" }); } },
        { "367 without a batch", [this] { return Receive({ 367 }); } },
        { "366 inside a batch", [this] { return Receive({ 366 }) && Receive({ 366 }); } },
        { "371 unknown tournament",
          [this] { return Receive({ 371, 4, 1, 100, 0, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }); } },
        { "369 unknown tournament", [this] { return Receive({ 369, 4 }); } },
        { "370 unknown tournament", [this] { return Receive({ 370, 4 }); } },
        { "368 beyond the index limit",
          [this] {
              return Receive({ 368, 0x7FFFFFFF, 1, 100, 0, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
          } },
        { "478 unknown entry", [this] { return Receive({ 478, 40 }); } },
        { "479 unknown entry", [this] { return Receive({ 479, 40000, 1, 1 }); } },
    };
    Watch(UI_MSG_PARTY_CLIENT_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, { GsField::WORD });
    Watch(UI_MSG_PARTY_STATE_CHANGED, { GsField::TEXT, GsField::WORD, GsField::WORD });
    OwnParty(7, { 1 });
    ASSERT_TRUE(Receive({ 465, 8 }));  // an assembly under way
    TakeBroadcasts();
    for (const Case & c : cases) {
        EXPECT_TRUE(c.receive()) << c.name;
        std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
        if (std::string(c.name).starts_with("442")) {
            ASSERT_EQ(1u, broadcasts.size());
            EXPECT_EQ(L"", broadcasts[0].texts[0]) << c.name;
        }
        else {
            EXPECT_TRUE(broadcasts.empty()) << c.name;
        }
        EXPECT_EQ(7u, PartyCliGetPartyId()) << c.name;
        EXPECT_EQ(1u, PartyCliGetPlayerCount(0)) << c.name;
        EXPECT_EQ(8u, Context()->m_partyBuilding->id) << c.name;
        EXPECT_EQ(0, Context()->m_membershipLockRefCount) << c.name;
        EXPECT_EQ(0u, Context()->invitesOutCount + Context()->invitesInCount) << c.name;
        EXPECT_EQ(0u, MissionCliGetTournamentCount()) << c.name;
    }
    // Later messages work as before.
    ASSERT_TRUE(Receive({ 458, 8, 2, 0 }));
    ASSERT_TRUE(Receive({ 466, 8 }));
    EXPECT_EQ(1u, PartyCliGetPlayerCount(8));
    ASSERT_TRUE(Receive({ 440 }));
    EXPECT_TRUE(PartyCliIsMembershipLocked());
    ASSERT_TRUE(Receive({ 441 }));
    EXPECT_FALSE(PartyCliIsMembershipLocked());
    EXPECT_EQ((std::vector<W>{ { 1 }, { 0 } }), AllWords(TakeBroadcasts()));
}

} // namespace
