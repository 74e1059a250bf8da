#include "testing/gamestatetest.h"
#include "client/party/pycli_local.h"

#include <vector>

namespace {

class PartySearch : public GameStateTest {
protected:
    void Entry (unsigned id, unsigned category = 4, unsigned second = 5) {
        ASSERT_TRUE(Receive({ 476, id, 12, 3, 1, 2, category, second, (uintptr_t) L"Desc", (uintptr_t) L"Leader", 6,
                              7, 20, 99 }));
    }
    std::vector<unsigned> Ids () {
        std::vector<unsigned> ids;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            ids.push_back(broadcast.msgId);
        return ids;
    }
};

TEST_F(PartySearch, EntriesAreStoredAndReplaced) {
    Watch(UI_MSG_PARTY_SEARCH_ENTRY_ADDED, {});
    Watch(UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, { GsField::TEXT, GsField::WORD });
    Entry(3);
    const PartySearchEntry * entry = PartyCliGetSearchParty(3);
    ASSERT_TRUE(entry);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 4, 5, 12, 3, 1, 2, 6, 7, 20, 99 }),
              (std::vector<uint32_t>{ entry->id, entry->category, entry->secondValue, entry->district,
                                      entry->districtLanguage, entry->counts[0], entry->counts[1], entry->leaderPrimary,
                                      entry->leaderSecondary, entry->leaderLevel, entry->value }));
    EXPECT_STREQ(L"Desc", entry->description);
    EXPECT_STREQ(L"Leader", entry->leaderName);
    Entry(3, 8);
    EXPECT_EQ(8u, PartyCliGetSearchParty(3)->category);
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(2u, broadcasts.size());
    EXPECT_EQ(UI_MSG_PARTY_SEARCH_ENTRY_ADDED, broadcasts[0].msgId);
    EXPECT_EQ(0u, broadcasts[1].words[1]);

    // 480: only changed values, with their bits.
    ASSERT_TRUE(Receive({ 480, 3, 8, 5 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 480, 3, 9, 5 }));
    ASSERT_TRUE(Receive({ 480, 3, 9, 6 }));
    ASSERT_TRUE(Receive({ 480, 3, 1, 1 }));
    ASSERT_TRUE(Receive({ 479, 3, 10, 11 }));
    broadcasts = TakeBroadcasts();
    ASSERT_EQ(4u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ 4, 2, 6, 1 }),
              (std::vector<uint32_t>{ broadcasts[0].words[1], broadcasts[1].words[1], broadcasts[2].words[1],
                                      broadcasts[3].words[1] }));
    EXPECT_EQ(10u, PartyCliGetSearchParty(3)->counts[0]);

    Entry(9);
    std::vector<unsigned> seen;
    unsigned              cursor = 0;
    while (const PartySearchEntry * next = PartyCliSearchEnum(&cursor))
        seen.push_back(next->id);
    EXPECT_EQ((std::vector<unsigned>{ 3, 9 }), seen);
}

TEST_F(PartySearch, RequestsFollowTheOwnEntry) {
    Watch(UI_MSG_PARTY_SEARCH_REQUEST_SENT, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, { GsField::WORD });
    Watch(UI_MSG_PARTY_SEARCH_ENTRY_DELETED, { GsField::WORD });
    Watch(UI_MSG_PARTY_SEARCH_CREATED, { GsField::WORD });
    for (unsigned id : { 1u, 2u, 3u, 4u })
        Entry(id);
    ASSERT_TRUE(Receive({ 477, 1 }));
    EXPECT_EQ(std::vector<unsigned>{ UI_MSG_PARTY_SEARCH_CREATED }, Ids());

    // Neither side the own entry, or an unknown side: nothing.
    ASSERT_TRUE(Receive({ 474, 2, 3 }));
    ASSERT_TRUE(Receive({ 474, 1, 50 }));
    ASSERT_TRUE(Receive({ 475, 2, 3 }));
    EXPECT_TRUE(Ids().empty());
    EXPECT_FALSE(PartyCliSearchHasRequestTo(50));

    ASSERT_TRUE(Receive({ 474, 1, 2 }));
    ASSERT_TRUE(Receive({ 474, 3, 1 }));
    ASSERT_TRUE(Receive({ 474, 4, 1 }));
    EXPECT_TRUE(PartyCliSearchHasRequestTo(2));
    EXPECT_TRUE(PartyCliSearchHasRequestFrom(3));
    EXPECT_FALSE(PartyCliSearchHasRequestFrom(2));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(3u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ 2, 2 }), broadcasts[0].words);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 1 }), broadcasts[1].words);

    ASSERT_TRUE(Receive({ 475, 1, 2 }));
    EXPECT_FALSE(PartyCliSearchHasRequestTo(2));
    // Removing an entry that asked: the request ends before the entry goes.
    ASSERT_TRUE(Receive({ 478, 3 }));
    broadcasts = TakeBroadcasts();
    ASSERT_EQ(3u, broadcasts.size());
    EXPECT_EQ(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, broadcasts[0].msgId);
    EXPECT_EQ(2u, broadcasts[0].words[0]);
    EXPECT_EQ(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, broadcasts[1].msgId);
    EXPECT_EQ(3u, broadcasts[1].words[0]);
    EXPECT_EQ(UI_MSG_PARTY_SEARCH_ENTRY_DELETED, broadcasts[2].msgId);
    EXPECT_EQ(nullptr, PartyCliGetSearchParty(3));

    // A new listing empties both sets silently.
    ASSERT_TRUE(Receive({ 474, 1, 2 }));
    TakeBroadcasts();
    ASSERT_TRUE(Receive({ 477, 2 }));
    EXPECT_EQ(std::vector<unsigned>{ UI_MSG_PARTY_SEARCH_CREATED }, Ids());
    EXPECT_FALSE(PartyCliSearchHasRequestTo(2));
    EXPECT_FALSE(PartyCliSearchHasRequestFrom(4));
}

TEST_F(PartySearch, RequestsToTheServer) {
    Entry(3);
    PartyCliSearchSetCategory(2);  // no own entry
    PartyCliSearchPost(1, L"Desc", 0);  // not the leader
    PartyCliSearchWithdraw();
    PartyCliSearchSendRequest(4);  // no such entry
    EXPECT_TRUE(TakeSent().empty());

    PartyCliGetContext()->partyFlags |= PARTY_FLAG_LEADER;
    ASSERT_TRUE(Receive({ 477, 3 }));
    PartyCliSearchPost(1, L"Group up", 3);
    PartyCliSearchWithdraw();
    PartyCliSearchSendRequest(3);
    PartyCliSearchCancelRequest(3);
    PartyCliSearchSetCategory(2);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ((std::vector<unsigned>{ 168, 169, 170, 171, 172 }),
              (std::vector<unsigned>{ sent[0].id, sent[1].id, sent[2].id, sent[3].id, sent[4].id }));
    EXPECT_EQ(1u, sent[0].Word(1));
    EXPECT_EQ(L"Group up", sent[0].Text(8));
    EXPECT_EQ(3u, sent[0].Word(2 + 16));
    EXPECT_EQ(3u, sent[2].Word(1));
    EXPECT_EQ(2u, sent[4].Word(1));
}

} // namespace
