#include "testing/gamestatetest.h"
#include "client/friend/friend_local.h"

#include "client/comm/commcli.h"
#include "client/net/cli/gcapi.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned FR_TEST_LOCATION = 40;
constexpr unsigned FR_TEST_STATUS   = 44;

struct FrTestLocation {
    wchar_t  friendName[20];
    uint32_t value;
    uint32_t more[3];
};

struct FrTestStatus {
    uint8_t  userGuid[16];
    wchar_t  friendName[20];
    wchar_t  characterName[20];
    uint32_t status;
};

class Friends : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        FriendsStart();
        Watch(UI_MSG_FRIEND_ADDED, { GsField::VALUE });
        Watch(UI_MSG_FRIEND_REMOVED, { GsField::WORD });
        Watch(UI_MSG_FRIEND_NOTICE, {});
        Watch(UI_MSG_FRIEND_UPDATED, { GsField::TEXT, GsField::WORD });
        // The record pointer is read as a text: the record's first units.
        Watch(UI_MSG_FRIEND_STATUS_CHANGED, { GsField::TEXT, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    }
    void TearDown () override {
        FriendsStop();
        GameStateTest::TearDown();
    }

    static std::vector<uint8_t> Guid (uint8_t seed) { return std::vector<uint8_t>(16, seed); }

    void Entry (uint32_t listKind, const wchar_t friendName[], const wchar_t characterName[] = L"",
                uint8_t guid = 0, int32_t error = 0) {
        GcFriendResult event = {};
        event.error    = error;
        event.listKind = listKind;
        memset(event.playerId, guid, sizeof(event.playerId));
        wcsncpy(event.characterName, characterName, 19);
        wcsncpy(event.accountName, friendName, 19);
        PostEvent(NET_EVENT_FRIEND_ADDED, 0, &event, sizeof(event));
    }
    void Status (const wchar_t friendName[], const wchar_t characterName[], uint32_t status, uint8_t guid = 0) {
        FrTestStatus event = {};
        memset(event.userGuid, guid, sizeof(event.userGuid));
        wcsncpy(event.friendName, friendName, 19);
        wcsncpy(event.characterName, characterName, 19);
        event.status = status;
        PostEvent(FR_TEST_STATUS, 0, &event, sizeof(event));
    }
    static uint32_t Word (const void * record) { return (uint32_t) (uintptr_t) record; }
    static std::wstring RecordText (const FriendRecord * record) { return (const wchar_t *) record; }
    static std::vector<unsigned> Counts () {
        std::vector<unsigned> counts;
        for (uint32_t category = 0; category < FRIEND_CATEGORIES; ++category)
            counts.push_back(FriendGetCategoryCount(category));
        return counts;
    }
};

TEST_F(Friends, IdsAreReusedLastFreedFirstAndNeverZero) {
    std::vector<uint32_t> ids;
    for (const wchar_t * name : { L"A", L"B", L"C", L"D" })
        ids.push_back(FriendAdd(name, name, FRIEND_CATEGORY_LOCAL_A)->friendId);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 4 }), ids);
    FriendRemove(2);
    FriendRemove(4);
    EXPECT_EQ(4u, FriendAdd(L"E", L"E", FRIEND_CATEGORY_LOCAL_B)->friendId);
    EXPECT_EQ(2u, FriendAdd(L"F", L"F", FRIEND_CATEGORY_LOCAL_B)->friendId);
    EXPECT_EQ(5u, FriendAdd(L"G", L"G", FRIEND_CATEGORY_LOCAL_B)->friendId);
    EXPECT_EQ((std::vector<unsigned>{ 0, 0, 0, 2, 3 }), Counts());

    uint32_t              index = 0;
    std::vector<uint32_t> walked;
    while (const FriendRecord * record = FriendNext(&index))
        walked.push_back(record->friendId);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 4, 5 }), walked);
}

TEST_F(Friends, ClientOnlyAddOfAKnownNameReturnsTheEntry) {
    const FriendRecord * first = FriendAdd(L"Char", L"Pal", FRIEND_CATEGORY_LOCAL_A);
    ASSERT_TRUE(first);
    EXPECT_EQ(1u, first->status);
    EXPECT_EQ(first, FriendAdd(L"Other", L"Pal", FRIEND_CATEGORY_LOCAL_B));
    EXPECT_EQ(FRIEND_CATEGORY_LOCAL_A, first->category);
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(1u, taken.size());
    EXPECT_EQ(Word(first), taken[0].words[0]);
    EXPECT_TRUE(GameStateAccount().friendCalls.empty());
}

TEST_F(Friends, ServerCategoriesAreRequestsByListKind) {
    struct Case {
        uint32_t category;
        uint32_t listKind;
    };
    for (Case c : { Case{ 0, 0 }, Case{ 1, 1 }, Case{ 2, 2 }, Case{ 5, 3 }, Case{ 9, 3 } })
        EXPECT_EQ(nullptr, FriendAdd(L"Char", L"Pal", c.category));
    std::vector<uint32_t> kinds;
    for (const GameStateFriendCall & call : GameStateAccount().friendCalls) {
        EXPECT_EQ("GcApiFriendAdd", call.function);
        EXPECT_EQ(L"Char", call.characterName);
        EXPECT_EQ(L"Pal", call.friendName);
        kinds.push_back(call.listKind);
    }
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 3, 3 }), kinds);
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Pal"));
}

TEST_F(Friends, EntryEventsAddUpdateAndRemove) {
    Entry(0, L"Nobody");
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Nobody"));
    EXPECT_TRUE(TakeBroadcasts().empty());

    Entry(1, L"Pal", L"", 7);
    const FriendRecord * pal = FriendFindByFriendName(L"Pal");
    ASSERT_TRUE(pal);
    EXPECT_EQ(FRIEND_STATUS_UNKNOWN, pal->status);
    EXPECT_STREQ(L"Pal", pal->characterName);  // no character name known yet
    EXPECT_EQ(pal, FriendFindByGuid(Guid(7).data()));

    Entry(2, L"Pal", L"Hero");
    EXPECT_EQ(FRIEND_CATEGORY_IGNORED, pal->category);
    EXPECT_TRUE(FriendIsIgnored(L"Hero"));
    EXPECT_FALSE(FriendIsIgnored(L"Pal"));
    EXPECT_EQ(pal, FriendFindByGuid(Guid(7).data()));  // a zero id keeps the known one
    EXPECT_EQ((std::vector<unsigned>{ 0, 0, 1, 0, 0 }), Counts());

    uint32_t id = pal->friendId;
    Entry(0, L"Pal");
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Pal"));
    EXPECT_EQ(nullptr, FriendFindByCharacterName(L"Hero"));
    EXPECT_EQ(nullptr, FriendFindByGuid(Guid(7).data()));

    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ(UI_MSG_FRIEND_ADDED, taken[0].msgId);
    EXPECT_EQ(UI_MSG_FRIEND_STATUS_CHANGED, taken[1].msgId);
    // The payload {record, category, status} as before the change.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, FRIEND_STATUS_UNKNOWN }), taken[1].words);
    EXPECT_EQ(UI_MSG_FRIEND_REMOVED, taken[2].msgId);
    EXPECT_EQ(id, taken[2].words[0]);
}

TEST_F(Friends, UnknownListKindsAreKeptButNeverCounted) {
    Entry(6, L"Odd", L"Oddity");
    const FriendRecord * odd = FriendFindByFriendName(L"Odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(FRIEND_CATEGORY_OTHER, odd->category);
    EXPECT_EQ((std::vector<unsigned>{ 0, 0, 0, 0, 0 }), Counts());
    Entry(1, L"Odd");
    EXPECT_EQ((std::vector<unsigned>{ 0, 1, 0, 0, 0 }), Counts());
    FriendsClear();
    EXPECT_EQ((std::vector<unsigned>{ 0, 0, 0, 0, 0 }), Counts());
    EXPECT_EQ(FRIEND_STATUS_UNKNOWN, FriendGetOwnStatus());
}

TEST_F(Friends, NamesAreCutToNineteenUnits) {
    const wchar_t * longName = L"ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 units
    const FriendRecord * record = FriendAdd(longName, longName, FRIEND_CATEGORY_LOCAL_A);
    EXPECT_EQ(std::wstring(longName, 19), record->friendName);
    EXPECT_EQ(std::wstring(longName, 19), record->characterName);
    EXPECT_EQ(record, FriendAdd(L"X", longName, FRIEND_CATEGORY_LOCAL_A));
}

TEST_F(Friends, StatusEventsCapTheStatusAndKeepThePrevious) {
    Entry(1, L"Pal", L"Hero", 3);
    const FriendRecord * pal = FriendFindByFriendName(L"Pal");
    TakeBroadcasts();
    Status(L"Pal", L"Knight", 2, 9);
    EXPECT_EQ(2u, pal->status);
    EXPECT_EQ(pal, FriendFindByCharacterName(L"Knight"));
    EXPECT_EQ(nullptr, FriendFindByCharacterName(L"Hero"));
    EXPECT_EQ(pal, FriendFindByGuid(Guid(9).data()));
    EXPECT_EQ(nullptr, FriendFindByGuid(Guid(3).data()));
    Status(L"Pal", L"", 7);
    EXPECT_EQ(FRIEND_STATUS_UNKNOWN, pal->status);
    EXPECT_STREQ(L"Knight", pal->characterName);  // an empty name changes nothing
    Status(L"Stranger", L"Who", 1);

    FrTestLocation location = { L"Pal", 1234, {} };
    PostEvent(FR_TEST_LOCATION, 0, &location, sizeof(location));
    EXPECT_EQ(1234u, pal->info);

    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, FRIEND_STATUS_UNKNOWN }), taken[0].words);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2 }), taken[1].words);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, FRIEND_STATUS_UNKNOWN }), taken[2].words);
    EXPECT_EQ(RecordText(pal), taken[2].texts[0]);

    // A record of another size is not this event.
    PostEvent(FR_TEST_STATUS, 0, &location, sizeof(location));
    EXPECT_TRUE(TakeBroadcasts().empty());
}

TEST_F(Friends, ErrorsPostTheAccountTextToChat) {
    Entry(1, L"Pal", L"", 0, 36);
    Entry(1, L"Pal", L"", 0, 9999);  // no text: the notice alone
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Pal"));
    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ(UI_MSG_CHAT_MESSAGE, taken[0].msgId);
    EXPECT_EQ(7u, taken[0].words[0]);
    EXPECT_EQ(std::wstring(TextEncodeParams(499, { { TEXT_PARAM_LITERAL_FIRST, L"Pal" } })), taken[0].texts[1]);
    EXPECT_EQ(UI_MSG_FRIEND_NOTICE, taken[1].msgId);
    EXPECT_EQ(UI_MSG_FRIEND_NOTICE, taken[2].msgId);
}

TEST_F(Friends, RenameResultRenamesByAccountId) {
    Entry(1, L"Pal", L"Hero", 5);
    const FriendRecord * pal = FriendFindByFriendName(L"Pal");
    TakeBroadcasts();
    GcFriendRenameResult event = {};
    memset(event.playerId, 5, sizeof(event.playerId));
    wcscpy(event.name, L"Buddy");
    PostEvent(NET_EVENT_FRIEND_RENAMED, 0, &event, sizeof(event));
    EXPECT_EQ(pal, FriendFindByFriendName(L"Buddy"));
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Pal"));
    event.error = 4;
    wcscpy(event.name, L"Nope");
    PostEvent(NET_EVENT_FRIEND_RENAMED, 0, &event, sizeof(event));
    EXPECT_STREQ(L"Buddy", pal->friendName);

    std::vector<GameStateBroadcast> taken = TakeBroadcasts();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ(UI_MSG_FRIEND_STATUS_CHANGED, taken[0].msgId);
    EXPECT_EQ(L"Buddy", taken[1].texts[0]);
    EXPECT_EQ(0u, taken[1].words[1]);
    EXPECT_EQ(L"Nope", taken[2].texts[0]);
    EXPECT_EQ(4u, taken[2].words[1]);
}

TEST_F(Friends, ChangesOfServerAndLocalEntries) {
    Entry(1, L"Pal", L"Hero", 5);
    const FriendRecord * local = FriendAdd(L"Mate", L"Mate", FRIEND_CATEGORY_LOCAL_A);
    uint32_t             palId = FriendFindByFriendName(L"Pal")->friendId;
    uint32_t             localId = local->friendId;
    FriendSetCategory(palId, FRIEND_CATEGORY_IGNORED);
    FriendSetName(palId, L"Renamed");
    FriendRemove(palId);
    FriendSetName(localId, L"Ignored");  // a client-only entry has no name on the server
    FriendSetCategory(localId, FRIEND_CATEGORY_FRIENDS);
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Mate"));
    EXPECT_TRUE(FriendFindByFriendName(L"Pal"));  // server entries change on the server's word

    std::vector<GameStateFriendCall> & calls = GameStateAccount().friendCalls;
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("GcApiFriendAddById", calls[0].function);
    EXPECT_EQ(Guid(5), calls[0].id);
    EXPECT_EQ(2u, calls[0].listKind);
    EXPECT_EQ("GcApiFriendRename", calls[1].function);
    EXPECT_EQ(L"Renamed", calls[1].friendName);
    EXPECT_EQ("GcApiFriendAddById", calls[2].function);
    EXPECT_EQ(0u, calls[2].listKind);
    EXPECT_EQ("GcApiFriendAdd", calls[3].function);
    EXPECT_EQ(L"Mate", calls[3].characterName);
    EXPECT_EQ(1u, calls[3].listKind);
}

TEST_F(Friends, OwnStatusIsSentAndStopReportsOffline) {
    FriendSetStatus(2);
    EXPECT_EQ(2u, FriendGetOwnStatus());
    EXPECT_ASSERT(FriendSetStatus(FRIEND_STATUSES), "status < FRIEND_STATUSES");
    Entry(1, L"Pal");
    FriendsStop();
    EXPECT_EQ(0u, FriendGetOwnStatus());
    EXPECT_EQ((std::vector<uint32_t>{ 2, 0 }), GameStateAccount().onlineStatuses);
    uint32_t index = 0;
    EXPECT_EQ(nullptr, FriendNext(&index));
    // Stopped: events no longer reach the list.
    Entry(1, L"Late");
    EXPECT_EQ(nullptr, FriendFindByFriendName(L"Late"));
    FriendsStart();
}

TEST_F(Friends, TableMustBeEmptyAtDestruction) {
    EXPECT_ASSERT(
        {
            FriendTable table;
            table.Add(FRIEND_CATEGORY_FRIENDS, 1, nullptr, L"Left", L"");
        },
        "m_array.Count() == (1 + m_freeId.Count())");
    FriendTable table;
    table.Add(FRIEND_CATEGORY_FRIENDS, 1, nullptr, L"Gone", L"");
    table.Remove(1);
}

} // namespace
