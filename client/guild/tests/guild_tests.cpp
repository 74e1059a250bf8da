#include "testing/gamestatetest.h"
#include "client/guild/gucli_local.h"

#include "client/comm/commcli.h"

#include <string>
#include <vector>

namespace {

using W = std::vector<uint32_t>;

struct GuTestGuid {
    uint8_t bytes[16];
};

GuTestGuid Guid (uint8_t seed) {
    GuTestGuid guid;
    for (uint8_t & byte : guid.bytes)
        byte = seed;
    return guid;
}

class GuildCli : public GameStateTest {
protected:
    // Message 287 or 288 for guild id with the GUID seed.
    bool Brief (unsigned guildId, uint8_t seed, unsigned status = 50, unsigned faction = 1, unsigned points = 10,
                unsigned flags = 0, const wchar_t tag[] = L"TAG") {
        GuTestGuid guid = Guid(seed);
        return Receive({ 287, guildId, (uintptr_t) guid.bytes, (uintptr_t) L"Guild", (uintptr_t) tag, status, 1, 2, 3,
                         4, 5, 600, 7, faction, points, flags });
    }
    bool Full (unsigned guildId, uint8_t seed, unsigned region = 3, unsigned numberA = 11, unsigned numberB = 12) {
        GuTestGuid guid = Guid(seed);
        return Receive({ 288, guildId, (uintptr_t) guid.bytes, (uintptr_t) L"Full", (uintptr_t) L"FT", 50, region, 1,
                         2, 3, 4, 5, 600, 7, 1, 10, 13, numberB, numberA, 0 });
    }
    bool Own (unsigned guildId, uint8_t seed, unsigned rank) {
        GuTestGuid guid = Guid(seed);
        return Receive({ 279, guildId, (uintptr_t) guid.bytes, rank });
    }
    bool Ally (unsigned guildId, uint8_t seed, unsigned rank, unsigned value = 0) {
        GuTestGuid guid = Guid(seed);
        return Receive({ 277, guildId, (uintptr_t) guid.bytes, rank, value });
    }
    bool Member (const wchar_t name[], unsigned rank, const wchar_t character[] = L"", const wchar_t note[] = L"") {
        return Receive({ 294, (uintptr_t) name, (uintptr_t) character, (uintptr_t) L"", (uintptr_t) note, 0, 1, 2, 3,
                         rank });
    }
    bool Invitation (uint8_t seed, unsigned kind) {
        GuTestGuid guid = Guid(seed);
        return Receive({ 290, (uintptr_t) guid.bytes, (uintptr_t) L"Inviting", (uintptr_t) L"INV", (uintptr_t) L"Boss",
                         1, 2, kind });
    }
    static std::vector<unsigned> Alliance () {
        std::vector<unsigned> ids;
        for (const GuildAllianceEntry * entry = GuildCliEnumAlliance(nullptr); entry;
             entry = GuildCliEnumAlliance(entry))
            ids.push_back(entry->guildId);
        return ids;
    }
};

TEST_F(GuildCli, RecordsKeepTheirFieldsWithinBounds) {
    ASSERT_TRUE(Brief(3, 1, 19, 1, 10, 0, L"ABCDE"));
    EXPECT_STREQ(L"ABCD", GuildCliGetGuildTag(3));
    EXPECT_STREQ(L"Guild", GuildCliGetGuildName(3));
    EXPECT_EQ(nullptr, GuildCliGetGuildCape(3));  // status 19 shows no cape
    ASSERT_TRUE(Brief(3, 1, 20));
    const uint32_t * cape = GuildCliGetGuildCape(3);
    ASSERT_TRUE(cape);
    EXPECT_EQ((W{ 1, 2, 3, 4, 5, 600, 7 }), W(cape, cape + 7));
    EXPECT_EQ(nullptr, GuildCliGetGuildName(4));
    EXPECT_EQ(nullptr, GuildCliGetGuildName(300));
    EXPECT_EQ(GUILD_REGION_UNKNOWN, GuildCliGetGuildRegion(3));
    uint32_t faction, points;
    GuildCliGetGuildFaction(9, &faction, &points);
    EXPECT_EQ((W{ GUILD_FACTION_NONE, 0 }), (W{ faction, points }));

    // The hall shows from status 40 of the own guild's record.
    ASSERT_TRUE(Receive({ 301, 123 }));
    ASSERT_TRUE(Own(3, 1, 5));
    EXPECT_EQ(GUILD_HALL_NONE, GuildCliGetHallMissionId());
    ASSERT_TRUE(Brief(3, 1, 39));
    EXPECT_EQ(GUILD_HALL_NONE, GuildCliGetHallMissionId());
    ASSERT_TRUE(Brief(3, 1, 40));
    EXPECT_EQ(123u, GuildCliGetHallMissionId());
}

TEST_F(GuildCli, BriefRecordOverAnotherGuildResetsFullFields) {
    ASSERT_TRUE(Full(4, 1, 2, 21, 22));
    EXPECT_EQ((W{ 21, 22, 13 }), (W{ GuildCliGetGuildNumberA(4), GuildCliGetGuildNumberB(4), GuildCliGetGuildNumberC(4) }));
    EXPECT_EQ(2, GuildCliGetGuildRegion(4));
    ASSERT_TRUE(Brief(4, 1));  // same guild: A, B and region stay; C goes
    EXPECT_EQ((W{ 21, 22, 0 }), (W{ GuildCliGetGuildNumberA(4), GuildCliGetGuildNumberB(4), GuildCliGetGuildNumberC(4) }));
    EXPECT_EQ(2, GuildCliGetGuildRegion(4));
    ASSERT_TRUE(Brief(4, 2, 50, 1, 10, 1));
    EXPECT_EQ((W{ 0, 0 }), (W{ GuildCliGetGuildNumberA(4), GuildCliGetGuildNumberB(4) }));
    EXPECT_EQ(GUILD_REGION_UNKNOWN, GuildCliGetGuildRegion(4));
    EXPECT_TRUE(GuildCliIsGuildFlag2(4));
    EXPECT_EQ(GuildCliFindGuildByGuid(Guid(2).bytes), GuGuildFind(4));
    EXPECT_EQ(nullptr, GuildCliFindGuildByGuid(Guid(1).bytes));
    ASSERT_TRUE(Full(5, 3, 254));  // region -2 travels as one byte
    EXPECT_EQ(-2, GuildCliGetGuildRegion(5));
    ASSERT_TRUE(Brief(6, 4, 50, 1, 10, 2));
    EXPECT_EQ(6u, GuildCliGetMapGuildId());
}

TEST_F(GuildCli, AllianceLeaderReattachesAfterMapReset) {
    ASSERT_TRUE(Brief(2, 1));
    ASSERT_TRUE(Brief(7, 9));
    ASSERT_TRUE(Own(2, 1, 5));
    ASSERT_TRUE(Ally(7, 9, 3));
    EXPECT_EQ(7u, GuildCliGetAllianceLeader());
    EXPECT_FALSE(GuildCliIsAllianceLeader());
    EXPECT_TRUE(GuildCliIsGuildAllied(7));

    GuildCliResetMap();
    EXPECT_EQ(0u, GuildCliGetAllianceLeader());
    EXPECT_EQ(0u, GuildCliGetOwnGuildId());
    ASSERT_TRUE(Brief(12, 9));
    EXPECT_EQ(12u, GuildCliGetAllianceLeader());
    EXPECT_TRUE(GuildCliIsGuildAllied(12));
    EXPECT_EQ(3u, GuildCliGetAllianceRank(12));
    EXPECT_EQ(0, memcmp(Guid(9).bytes, GuildCliGetAllianceGuildGuid(12), 16));
}

TEST_F(GuildCli, AllianceEntriesReplaceAndTheLeaderGoesFirst) {
    for (unsigned id = 1; id <= 4; ++id)
        ASSERT_TRUE(Brief(id, (uint8_t) id));
    ASSERT_TRUE(Own(1, 1, 5));
    EXPECT_EQ((std::vector<unsigned>{ 1 }), Alliance());
    EXPECT_TRUE(GuildCliIsAllianceLeader());
    Watch(UI_MSG_GUILD_ALLIANCE_REMOVED, { GsField::WORD });
    ASSERT_TRUE(Ally(2, 2, 2, 5));
    ASSERT_TRUE(Ally(3, 3, 1));
    ASSERT_TRUE(Ally(2, 2, 2, 6));  // the same GUID: replaced, to the back
    EXPECT_EQ((std::vector<unsigned>{ 3, 2 }), Alliance());
    ASSERT_TRUE(Ally(4, 4, 3));
    EXPECT_EQ((std::vector<unsigned>{ 4, 3, 2 }), Alliance());
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_ALLIANCE_REMOVED, 2 }, { UI_MSG_GUILD_ALLIANCE_REMOVED, 1 } }), TakeBroadcastWords());
    EXPECT_EQ(4u, GuildCliGetAllianceLeader());
    EXPECT_FALSE(GuildCliIsAllianceLeader());
    ASSERT_TRUE(Ally(9, 8, 2));  // no record for the id: logged and dropped
    EXPECT_EQ(3u, Alliance().size());

    GuTestGuid leader = Guid(4);
    ASSERT_TRUE(Receive({ 278, (uintptr_t) leader.bytes }));
    EXPECT_EQ((std::vector<unsigned>{ 3, 2 }), Alliance());
    EXPECT_FALSE(GuildCliIsGuildAllied(4));
    GuTestGuid own = Guid(1);
    ASSERT_TRUE(Receive({ 278, (uintptr_t) own.bytes }));  // the own guild left its alliance
    EXPECT_EQ((std::vector<unsigned>{ 1 }), Alliance());
}

TEST_F(GuildCli, AllianceFactionCountsRankedEntriesOfTheLeadersFaction) {
    ASSERT_TRUE(Brief(1, 1, 50, 2, 100));
    ASSERT_TRUE(Own(1, 1, 5));
    uint32_t faction, points;
    GuildCliGetAllianceFaction(&faction, &points);
    EXPECT_EQ((W{ 2, 100 }), (W{ faction, points }));

    ASSERT_TRUE(Brief(2, 2, 50, 2, 10));  // leader
    ASSERT_TRUE(Brief(3, 3, 50, 2, 20));  // rank 1: ignored
    ASSERT_TRUE(Brief(4, 4, 50, 1, 40));  // another faction: ignored
    ASSERT_TRUE(Brief(5, 5, 50, 2, 80));
    ASSERT_TRUE(Ally(2, 2, 3));
    ASSERT_TRUE(Ally(3, 3, 1));
    ASSERT_TRUE(Ally(4, 4, 2));
    ASSERT_TRUE(Ally(5, 5, 2));
    GuildCliGetAllianceFaction(&faction, &points);
    EXPECT_EQ((W{ 2, 90 }), (W{ faction, points }));
}

TEST_F(GuildCli, MessagesForUnknownGuildsAreDropped) {
    Watch(UI_MSG_GUILD_STATUS_CHANGED, { GsField::WORD, GsField::WORD });
    for (unsigned id : { 285u, 292u, 293u, 303u })
        ASSERT_TRUE(Receive({ id, 8, 5 }));
    ASSERT_TRUE(Receive({ 289, 8, 1, 5 }));
    ASSERT_TRUE(Own(8, 1, 5));
    EXPECT_EQ(0u, GuildCliGetOwnGuildId());
    EXPECT_EQ(nullptr, GuGuildFind(8));
    EXPECT_TRUE(TakeBroadcastWords().empty());

    ASSERT_TRUE(Brief(8, 1));
    ASSERT_TRUE(Own(8, 1, 5));
    Watch(UI_MSG_GUILD_VALUE1_CHANGED, { GsField::WORD });
    Watch(UI_MSG_GUILD_FACTION_CHANGED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 285, 8, 5 }));
    ASSERT_TRUE(Receive({ 289, 8, 3, 77 }));
    ASSERT_TRUE(Receive({ 293, 8, 44 }));
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_VALUE1_CHANGED, 5 }, { UI_MSG_GUILD_FACTION_CHANGED, 3, 77 },
                               { UI_MSG_GUILD_STATUS_CHANGED, 8, 44 } }),
              TakeBroadcastWords());
}

TEST_F(GuildCli, MembersTakeFreedSlotsLastFreedFirst) {
    Watch(UI_MSG_GUILD_MEMBER_REMOVED, { GsField::WORD });
    for (const wchar_t * name : { L"A", L"B", L"C", L"D", L"E" })
        ASSERT_TRUE(Member(name, 1));
    EXPECT_EQ(3u, GuildCliFindMember(L"C")->slot);
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"C" }));
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"E" }));
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Nobody" }));
    ASSERT_TRUE(Member(L"F", 1));
    ASSERT_TRUE(Member(L"G", 1));
    EXPECT_EQ(5u, GuildCliFindMember(L"F")->slot);
    EXPECT_EQ(3u, GuildCliFindMember(L"G")->slot);
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_MEMBER_REMOVED, 3 }, { UI_MSG_GUILD_MEMBER_REMOVED, 5 } }), TakeBroadcastWords());

    Watch(UI_MSG_GUILD_MEMBER_ADDED, {});
    ASSERT_TRUE(Member(L"A", 2, L"Alt"));  // the same name again: one record, in the freed slot
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ((W{ 1 }), taken[0].words);
    const GuildMember * a = GuildCliFindMember(L"A");
    EXPECT_EQ((uintptr_t) a, taken[1].payload);
    EXPECT_EQ(1u, a->slot);
    EXPECT_STREQ(L"Alt", a->characterName);
    EXPECT_STREQ(L"B", GuildCliFindMember(L"B")->characterName);  // none given: the member name

    unsigned slot = 0, count = 0;
    while (GuildCliEnumMembers(&slot))
        ++count;
    EXPECT_EQ(5u, count);
    ASSERT_TRUE(Member(L"H", 6));  // a rank past the table: dropped
    EXPECT_EQ(nullptr, GuildCliFindMember(L"H"));
}

TEST_F(GuildCli, MemberUpdatesApplyTheirParts) {
    ASSERT_TRUE(Member(L"A", 2));
    unsigned arrived = GuildCliFindMember(L"A")->statusTime;
    EXPECT_EQ(0u, GuildCliGetOfficerCount());
    Watch(UI_MSG_GUILD_MEMBER_UPDATED, { GsField::TEXT, GsField::WORD, GsField::WORD });

    ASSERT_TRUE(Receive({ 300, 4 }));
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"Unknown" }));  // kept for a later 297
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"A" }));
    EXPECT_EQ(1u, GuildCliGetOfficerCount());

    Advance(500);
    ASSERT_TRUE(Receive({ 299, 1, 9 }));  // status as it was, a new detail
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"A" }));
    const GuildMember * a = GuildCliFindMember(L"A");
    EXPECT_EQ(arrived + 500, a->statusTime);
    EXPECT_EQ(9u, a->detail);
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"A" }));  // no parts: dropped
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ(L"A", taken[0].texts[0]);
    EXPECT_EQ((W{ 0, arrived, 3 }), taken[0].words);
    EXPECT_EQ((W{ 0, arrived, 3 }), taken[1].words);

    const std::wstring note = TextEncodeParams(8, { { 7, L"New text" } });
    ASSERT_TRUE(Receive({ 296, (uintptr_t) L"Renamed" }));
    ASSERT_TRUE(Receive({ 298, 0, (uintptr_t) note.c_str() }));
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"A" }));
    EXPECT_STREQ(L"Renamed", a->characterName);
    EXPECT_EQ(note, a->text);
    EXPECT_EQ(4u, a->rank);
}

// Names the server sends are screened as they arrive, so that every later
// lookup and literal holds the same name; a member's note that is no coded
// text is refused and the member kept without it.
TEST_F(GuildCli, NamesAreScreenedAndNotesThatDoNotDecodeRefused) {
    const std::wstring screened = std::wstring(L"A") + TEXT_LITERAL_SCREENED + L"b";
    ASSERT_TRUE(Member(L"A\x01" L"b", 1, L"", L"a plain note"));
    const GuildMember * member = GuildCliFindMember(screened.c_str());
    ASSERT_TRUE(member);
    EXPECT_EQ(screened, member->characterName);
    EXPECT_STREQ(L"", member->text);
    ASSERT_TRUE(Receive({ 296, (uintptr_t) L"C\x02" }));
    ASSERT_TRUE(Receive({ 298, 0, (uintptr_t) L"still plain" }));
    ASSERT_TRUE(Receive({ 297, (uintptr_t) L"A\x01" L"b" }));
    EXPECT_EQ(std::wstring(L"C") + TEXT_LITERAL_SCREENED, member->characterName);
    EXPECT_STREQ(L"", member->text);
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"A\x01" L"b" }));
    EXPECT_EQ(nullptr, GuildCliFindMember(screened.c_str()));

    GuTestGuid guid = Guid(3);
    ASSERT_TRUE(Receive({ 288, 2, (uintptr_t) guid.bytes, (uintptr_t) L"G\x03", (uintptr_t) L"\x04", 50, 3, 1, 2, 3,
                          4, 5, 600, 7, 1, 10, 13, 12, 11, 0 }));
    EXPECT_EQ(std::wstring(L"G") + TEXT_LITERAL_SCREENED, GuildCliGetGuildName(2));
    EXPECT_EQ(std::wstring(1, TEXT_LITERAL_SCREENED), GuildCliGetGuildTag(2));
    ASSERT_TRUE(Receive({ 290, (uintptr_t) guid.bytes, (uintptr_t) L"I\x05", (uintptr_t) L"T", (uintptr_t) L"\x06" L"B",
                          1, 2, 1 }));
    unsigned slot = 0;
    const GuildInvitation * invitation = GuildCliEnumInvitations(&slot);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(std::wstring(L"I") + TEXT_LITERAL_SCREENED, invitation->guildName);
    EXPECT_EQ(std::wstring(1, TEXT_LITERAL_SCREENED) + L"B", invitation->characterName);
}

TEST_F(GuildCli, MaxValueRisesAndZeroResets) {
    W seen;
    for (unsigned value : { 5u, 3u, 0u, 2u }) {
        ASSERT_TRUE(Receive({ 306, value }));
        seen.push_back(GuildCliGetMaxValue());
    }
    EXPECT_EQ((W{ 5, 5, 0, 2 }), seen);
}

TEST_F(GuildCli, AnnouncementGoesToChatAsLiterals) {
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_GUILD_TEXT_CHANGED, { GsField::TEXT, GsField::TEXT });
    ASSERT_TRUE(Receive({ 302, (uintptr_t) L"[b]Hello[/b]", (uintptr_t) L"Chief" }));
    ASSERT_TRUE(Receive({ 302, (uintptr_t) L"", (uintptr_t) L"Chief" }));
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ(COMM_CHANNEL_NOTICE, taken[0].words[0]);
    EXPECT_EQ(std::wstring(TextEncodeParams(532, { { 7, L"Chief" }, { 8, L"[b]Hello[/b]" } })), taken[0].texts[1]);
    EXPECT_EQ((std::vector<std::wstring>{ L"[b]Hello[/b]", L"Chief" }), taken[1].texts);
    EXPECT_EQ(UI_MSG_GUILD_TEXT_CHANGED, taken[2].msgId);  // no chat line for an empty text
    EXPECT_EQ(std::vector<std::wstring>(2), taken[2].texts);
    EXPECT_STREQ(L"", GuildCliGetAnnouncementAuthor());
}

// Control characters cannot go into a literal: such an announcement and
// its author are kept screened, and the chat line shows them so.
TEST_F(GuildCli, AnAnnouncementWithControlCharactersIsScreened) {
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_GUILD_TEXT_CHANGED, { GsField::TEXT, GsField::TEXT });
    ASSERT_TRUE(Receive({ 302, (uintptr_t) L"Hel\x02lo", (uintptr_t) L"Ch\x01ief" }));
    const std::wstring text   = std::wstring(L"Hel") + TEXT_LITERAL_SCREENED + L"lo";
    const std::wstring author = std::wstring(L"Ch") + TEXT_LITERAL_SCREENED + L"ief";
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ(std::wstring(TextEncodeParams(532, { { 7, author.c_str() }, { 8, text.c_str() } })), taken[0].texts[1]);
    EXPECT_EQ(UI_MSG_GUILD_TEXT_CHANGED, taken[1].msgId);
    EXPECT_EQ((std::vector<std::wstring>{ text, author }), taken[1].texts);
}

TEST_F(GuildCli, RequestsCheckTheOwnRank) {
    Watch(UI_MSG_GUILD_REQUEST_DONE, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Brief(2, 1));
    ASSERT_TRUE(Own(2, 1, 4));
    GuildCliInvite(L"Ally", GUILD_INVITE_ALLIANCE, 70);
    GuildCliInvite(L"Recruit", GUILD_INVITE_MEMBERSHIP, 71);
    GuildCliRequestMember(177, L"Someone", 72);
    GuildCliRequestMember(182, L"Someone", 73);
    GuildCliSetAnnouncement(L"News", 74);
    GuildCliAcceptInvitation(1, 75);
    GuildCliLeaveAlliance(76);  // the own guild leads its alliance: nothing
    GuildCliLeave(77);
    GuildCliRequestKindName(2, L"Name", 78);
    GuildCliRequestValue(0x1234, 79);
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_REQUEST_DONE, 70, 25 }, { UI_MSG_GUILD_REQUEST_DONE, 72, 25 },
                               { UI_MSG_GUILD_REQUEST_DONE, 75, 17 }, { UI_MSG_GUILD_REQUEST_DONE, 79, 25 } }),
              TakeBroadcastWords());
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ(179u, sent[0].id);
    EXPECT_EQ(71u, sent[0].Word(1));
    EXPECT_EQ(L"Recruit", sent[0].Text(8));
    EXPECT_EQ(2u, sent[0].Word(2 + 16));  // after the 32-unit name
    EXPECT_EQ(182u, sent[1].id);
    EXPECT_EQ(L"Someone", sent[1].Text(8));
    EXPECT_EQ(188u, sent[2].id);
    EXPECT_EQ(L"News", sent[2].Text(8));
    EXPECT_EQ(185u, sent[3].id);
    EXPECT_EQ(77u, sent[3].Word(1));
    EXPECT_EQ(189u, sent[4].id);
    EXPECT_EQ(2u, sent[4].Word(2));
    EXPECT_EQ(L"Name", sent[4].Text(12));

    ASSERT_TRUE(Receive({ 305, 71, 3 }));
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_REQUEST_DONE, 71, 3 } }), TakeBroadcastWords());
}

TEST_F(GuildCli, InvitationsBySlotAndKind) {
    Watch(UI_MSG_GUILD_INVITATION_REMOVED, { GsField::WORD });
    ASSERT_TRUE(Invitation(1, GUILD_INVITE_ALLIANCE));
    ASSERT_TRUE(Invitation(2, GUILD_INVITE_MEMBERSHIP));
    ASSERT_TRUE(Invitation(3, GUILD_INVITE_ALLIANCE));
    ASSERT_TRUE(Invitation(4, 3));  // a kind past the table: dropped
    EXPECT_EQ(2u, GuildCliGetInvitationCount(GUILD_INVITE_ALLIANCE));
    const GuildInvitation * second = GuildCliGetInvitation(2);
    ASSERT_TRUE(second);
    EXPECT_STREQ(L"INV", second->tag);
    EXPECT_STREQ(L"Boss", second->characterName);

    GuildCliDeclineInvitation(2, 9);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(181u, sent[0].id);
    EXPECT_EQ(0, memcmp(Guid(2).bytes, sent[0].record.data() + 8, 16));
    EXPECT_EQ(GUILD_INVITE_MEMBERSHIP, sent[0].Word(6));

    GuTestGuid wrongKind = Guid(2);
    ASSERT_TRUE(Receive({ 291, (uintptr_t) wrongKind.bytes, GUILD_INVITE_ALLIANCE }));  // none: no error
    ASSERT_TRUE(Receive({ 291, (uintptr_t) wrongKind.bytes, GUILD_INVITE_MEMBERSHIP }));
    EXPECT_EQ(nullptr, GuildCliGetInvitation(2));
    ASSERT_TRUE(Invitation(5, GUILD_INVITE_GUEST));
    EXPECT_EQ(2u, GuildCliGetInvitation(2)->slot);

    // Joining an alliance with rank 2 drops the alliance invitations.
    ASSERT_TRUE(Brief(6, 6));
    ASSERT_TRUE(Ally(6, 6, 2));
    EXPECT_EQ(0u, GuildCliGetInvitationCount(GUILD_INVITE_ALLIANCE));
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_INVITATION_REMOVED, 2 }, { UI_MSG_GUILD_INVITATION_REMOVED, 1 },
                               { UI_MSG_GUILD_INVITATION_REMOVED, 3 } }),
              TakeBroadcastWords());
    // Leaving a guild keeps the invitations; a full reset drops them.
    ASSERT_TRUE(Receive({ 280 }));
    EXPECT_EQ(1u, GuildCliGetInvitationCount(GUILD_INVITE_GUEST));
    ASSERT_TRUE(Receive({ 304 }));
    EXPECT_EQ(0u, GuildCliGetInvitationCount(GUILD_INVITE_GUEST));
}

TEST_F(GuildCli, LocationsSortAndANewListFollowsCompletion) {
    auto location = [this](unsigned key, unsigned side) {
        return Receive({ 281, key, 1, side, 2, (uintptr_t) L"Keep", (uintptr_t) L"KP", 1, 2, 3, 4, 5, 600, 7 });
    };
    ASSERT_TRUE(location(30, 0));
    ASSERT_TRUE(location(10, 1));
    ASSERT_TRUE(location(20, 2));  // a side past the counters: dropped
    ASSERT_TRUE(Receive({ 282, 99, 5 }));
    EXPECT_EQ(5u, GuildCliGetLocationValue());
    ASSERT_TRUE(GuildCliFindLocation(10));
    EXPECT_EQ(600u, GuildCliFindLocation(30)->cape[5]);
    EXPECT_EQ(nullptr, GuildCliFindLocation(20));
    ASSERT_TRUE(location(40, 0));
    EXPECT_EQ(nullptr, GuildCliFindLocation(10));
    ASSERT_TRUE(GuildCliFindLocation(40));
}

TEST_F(GuildCli, EventsAndClear) {
    Watch(UI_MSG_GUILD_LEFT, {});
    ASSERT_TRUE(Receive({ 286, 4, (uintptr_t) TextEncode(101) }));
    ASSERT_TRUE(Receive({ 286, 3, (uintptr_t) L"Plain, refused" }));
    ASSERT_TRUE(Receive({ 286, 5, (uintptr_t) TextEncode(102) }));
    ASSERT_TRUE(GuildCliGetEvent(1));
    EXPECT_EQ(5u, GuildCliGetEvent(1)->value);
    EXPECT_EQ(1u, GuildCliGetEvent(1)->sequence);
    EXPECT_EQ(nullptr, GuildCliGetEvent(2));
    ASSERT_TRUE(Receive({ 283 }));
    ASSERT_TRUE(Receive({ 283 }));
    EXPECT_EQ(1u, GameStateAccount().authEnsured);
    EXPECT_TRUE(GuildCliIsRosterReady());
    ASSERT_TRUE(Brief(2, 1));
    ASSERT_TRUE(Own(2, 1, 5));
    ASSERT_TRUE(Member(L"A", 1));
    ASSERT_TRUE(Receive({ 300, 2 }));
    GuildCliClear();
    EXPECT_EQ(nullptr, GuildCliGetEvent(0));
    EXPECT_EQ(nullptr, GuildCliFindMember(L"A"));
    EXPECT_EQ(0u, GuildCliGetOwnGuildId());
    EXPECT_EQ(nullptr, GuildCliGetGuildName(2));
    EXPECT_FALSE(GuildCliIsRosterReady());
    EXPECT_EQ(nullptr, GuildCliEnumAlliance(nullptr));
    EXPECT_EQ((std::vector<W>{ { UI_MSG_GUILD_LEFT } }), TakeBroadcastWords());
}

} // namespace
