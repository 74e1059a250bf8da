#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi.h"

#include "net/gamelib/credential.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr uint32_t PEER_NONCE = 0x5EED0001;  // the scripted server's default

template <class T>
T UserResultOf (const PostedResult & posted) {
    T result = {};
    EXPECT_EQ(posted.data.size(), sizeof(T));
    memcpy(&result, posted.data.data(), std::min(posted.data.size(), sizeof(T)));
    return result;
}

bool HoldsText (const std::vector<uint8_t> & record, const wchar_t text[]) {
    std::vector<uint8_t> wide;
    for (const wchar_t * p = text; *p; ++p)
        wide.insert(wide.end(), { (uint8_t) *p, (uint8_t) (*p >> 8) });
    return std::search(record.begin(), record.end(), wide.begin(), wide.end()) != record.end();
}

using NetCliUser = NetCliAuth;

} // namespace

TEST_F(NetCliUser, CreatingAnAccountSendsTheDigestAndTakesTheServersAnswer) {
    QueueTestRequest();  // unanswered: the creation cancels it
    const uint8_t access[8]  = { 0x21, 0, 0, 0, 0, 0, 0, 0x40 };
    const uint8_t features[8] = { 0x03 };
    const uint8_t address[24] = { 2, 0, 0x17, 0x70, 127, 0, 0, 1 };
    m_auth->Peer().OnMessage(3, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        static const uint8_t none[200] = {};
        uintptr_t serial = msg.Word(1);
        return peer.Send({ 17, serial, 0, 0, (uintptr_t) access, (uintptr_t) features, (uintptr_t) none,
                           (uintptr_t) none, 9, 0, (uintptr_t) none, 0, 0 })
            && peer.Send({ 4, serial, (uintptr_t) L"new.player" })
            && peer.Send({ 8, serial, 31, (uintptr_t) address, 0 });
    });
    GcAccountGet().accountDataState = 0;
    GcApiCreateAccount(L"New.Player", L"Pass-Word");
    ASSERT_TRUE(WaitForResult(NET_EVENT_ACCOUNT_CREATED));
    ASSERT_TRUE(WaitForResult(17));
    EXPECT_EQ(Results(17)[0].Word(0), (uint32_t) NET_ERROR_CANCELLED);

    std::vector<CMsgTestPeer::Message> sent = m_auth->Requests(3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RecordText(sent[0].record, 8), L"new.player");
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(L"new.player", L"Pass-Word", digest);
    ASSERT_GE(sent[0].record.size(), 136u + sizeof(digest));
    EXPECT_EQ(memcmp(sent[0].record.data() + 136, digest, sizeof(digest)), 0);
    EXPECT_FALSE(HoldsText(sent[0].record, L"Pass-Word"));

    GcCreateAccountResult result = UserResultOf<GcCreateAccountResult>(Results(NET_EVENT_ACCOUNT_CREATED)[0]);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.access, 0x4000000000000021ull);
    EXPECT_EQ(result.features, 3ull);
    EXPECT_EQ(std::wstring(result.accountName), L"new.player");
    EXPECT_EQ(AddrGetPort(result.address), 0x1770u);
    EXPECT_EQ(result.word, 31u);
    // The request cleared the account and asked for the session event.
    EXPECT_EQ(GcAccountGet().accountDataState, NET_PENDING);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
}

TEST_F(NetCliUser, ChangingTheEmailProvesThePasswordAsTyped) {
    struct Case { int32_t emailStatus; uint32_t error; const wchar_t * accountAfter; };
    const Case cases[] = {
        { 2, 0, L"new@mail.test" },   // rejected validation: the e-mail becomes the account name
        { 3, 0, L"new@mail.test" },   // returned
        { 1, 0, L"Old@Mail.test" },
        { 2, 5, L"Old@Mail.test" },   // the server refused
    };
    size_t done = 0;
    for (const Case & c : cases) {
        GcAccountState & account = GcAccountGet();
        StrCopy(account.accountName, L"Old@Mail.test", 64);
        account.emailStatus = c.emailStatus;
        m_auth->ReplyGeneric(5, c.error);
        GcApiChangeEmail(L"New@Mail.TEST", L"Mixed-Case");
        ASSERT_TRUE(WaitForResult(NET_EVENT_EMAIL_CHANGED, ++done));

        GcChangeEmailResult result = UserResultOf<GcChangeEmailResult>(Results(NET_EVENT_EMAIL_CHANGED).back());
        EXPECT_EQ((uint32_t) result.error, c.error);
        EXPECT_EQ(std::wstring(result.accountName), L"Old@Mail.test");
        EXPECT_EQ(std::wstring(result.email), L"new@mail.test");
        wchar_t name[64];
        GcApiGetAccountName(name, 64);
        EXPECT_EQ(std::wstring(name), c.accountAfter) << c.emailStatus << " " << c.error;
    }

    // The server checks the proof against the digest it keeps of the
    // password as the player typed it.
    CMsgTestPeer::Message sent = m_auth->Requests(5).back();
    uint8_t current[CREDENTIAL_DIGEST_BYTES];
    uint8_t proof[CREDENTIAL_DIGEST_BYTES];
    uint8_t next[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(L"Old@Mail.test", L"Mixed-Case", current);
    CredentialProof(sent.Word(2), PEER_NONCE, current, proof);
    CredentialHash(L"new@mail.test", L"Mixed-Case", next);
    EXPECT_EQ(memcmp(sent.record.data() + 12, proof, sizeof(proof)), 0);
    EXPECT_EQ(memcmp(sent.record.data() + 32, next, sizeof(next)), 0);
    EXPECT_EQ(RecordText(sent.record, 52), L"new@mail.test");
    EXPECT_FALSE(HoldsText(sent.record, L"Mixed-Case"));
}

TEST_F(NetCliUser, StoredSummaryAddsOrUpdatesTheEntry) {
    const uint8_t id[16] = { 0x5A, 0x5B };
    const uint8_t summary[3] = { 7, 8, 9 };
    m_auth->ReplyGeneric(9, 0);
    GcApiSetCharacterSummary(L"Newcomer", id, sizeof(summary), summary);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SUMMARY_STORED));
    CMsgTestPeer::Message sent = m_auth->Requests(9)[0];
    EXPECT_EQ(RecordText(sent.record, 8), L"Newcomer");
    EXPECT_EQ(sent.Word(12), 3u);
    EXPECT_EQ(memcmp(sent.record.data() + 52, summary, sizeof(summary)), 0);

    GcCharacterSummaryResult result = UserResultOf<GcCharacterSummaryResult>(Results(NET_EVENT_SUMMARY_STORED)[0]);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.summaryBytes, 3u);
    EXPECT_EQ(std::wstring(result.name), L"Newcomer");
    EXPECT_EQ(memcmp(result.summary, summary, sizeof(summary)), 0);
    GcCharacterEntry entry;
    ASSERT_TRUE(GcApiFindCharacter(L"Newcomer", &entry));
    EXPECT_EQ(memcmp(entry.characterId, id, sizeof(id)), 0);
    EXPECT_EQ(entry.summaryBytes, 3u);
    EXPECT_EQ(entry.summary[2], 9);

    // A refused summary leaves the entry as it was.
    m_auth->ReplyGeneric(9, 4);
    const uint8_t other[1] = { 1 };
    GcApiSetCharacterSummary(L"Newcomer", id, sizeof(other), other);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SUMMARY_STORED, 2));
    EXPECT_EQ(Results(NET_EVENT_SUMMARY_STORED)[1].Word(0), 4u);
    ASSERT_TRUE(GcApiFindCharacter(L"Newcomer", &entry));
    EXPECT_EQ(entry.summaryBytes, 3u);
    EXPECT_EQ(GcAccountGet().characters.Count(), 1u);
}

TEST(NetCliContracts, SummaryAndPriceLimitsAreAsserted) {
    uint8_t  tooLong[65] = {};
    uint32_t tooMany[NET_SHOP_ITEMS + 1] = {};
    EXPECT_ASSERT(GcApiSetCharacterSummary(L"Newcomer", nullptr, sizeof(tooLong), tooLong),
                  "charSummaryBytes <= sizeof(trans->m_event.inCharacterData)");
    EXPECT_ASSERT(GcApiShopRequestPrices(NET_SHOP_ITEMS + 1, tooMany, tooMany),
                  "itemCount <= arrsize(trans->m_productIds)");
}

TEST_F(NetCliUser, RenamesTakeTheirMessageAndEvent) {
    struct Case {
        std::function<void (const wchar_t *, const wchar_t *)> rename;
        unsigned message;
        unsigned event;
    };
    const Case cases[] = {
        { GcApiRenameCharacter, 55, NET_EVENT_RENAMED },
        { GcApiRenameCharacterAlt, 42, NET_EVENT_RENAMED_ALT },
    };
    for (const Case & c : cases) {
        GcAccountGet().characters.SetCount(0);
        GcAccountAddCharacter(L"Keeper");
        GcAccountAddCharacter(L"Old Name");

        m_auth->ReplyGeneric(c.message, 6);
        c.rename(L"Old Name", L"Refused");
        ASSERT_TRUE(WaitForResult(c.event)) << c.message;
        EXPECT_EQ(Results(c.event)[0].Word(0), 6u);
        GcCharacterEntry entry;
        EXPECT_TRUE(GcApiFindCharacter(L"Old Name", &entry));

        m_auth->ReplyGeneric(c.message, 0);
        c.rename(L"Old Name", L"New Name");
        ASSERT_TRUE(WaitForResult(c.event, 2)) << c.message;
        GcRenameResult result = UserResultOf<GcRenameResult>(Results(c.event)[1]);
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(std::wstring(result.newName), L"New Name");
        EXPECT_EQ(std::wstring(result.oldName), L"Old Name");
        CMsgTestPeer::Message sent = m_auth->Requests(c.message).back();
        EXPECT_EQ(RecordText(sent.record, 8), L"Old Name");
        EXPECT_EQ(RecordText(sent.record, 48), L"New Name");

        EXPECT_FALSE(GcApiFindCharacter(L"Old Name", &entry));
        ASSERT_TRUE(GcApiGetCharacter(1, &entry));
        EXPECT_EQ(std::wstring(entry.name), L"New Name");
        ASSERT_TRUE(GcApiGetCharacter(0, &entry));
        EXPECT_EQ(std::wstring(entry.name), L"Keeper");
    }
    EXPECT_EQ(Results(NET_EVENT_RENAMED).size(), 2u);  // neither form posts the other's event
    EXPECT_EQ(Results(NET_EVENT_RENAMED_ALT).size(), 2u);
}

TEST_F(NetCliUser, FriendRequestsTakeTheNamesTheServerGives) {
    const uint8_t playerId[16] = { 0xF1, 0xF2, 0xF3 };
    const uint8_t found[16]    = { 0xE1 };
    m_auth->Peer().OnMessage(26, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 4, msg.Word(1), (uintptr_t) L"Their Account" })
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    // By id the server also tells the entry (message 10) and names no one.
    m_auth->Peer().OnMessage(12, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 10, msg.Word(1), 4, (uintptr_t) found, (uintptr_t) L"Listed" })
            && peer.Send({ 4, msg.Word(1), (uintptr_t) L"" })
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    m_auth->Peer().OnMessage(27, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 4, msg.Word(1), (uintptr_t) L"Pal Two" })
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });

    GcApiFriendAdd(L"Buddy", L"typed", 2);
    ASSERT_TRUE(WaitForResult(NET_EVENT_FRIEND_ADDED));
    GcFriendResult byName = UserResultOf<GcFriendResult>(Results(NET_EVENT_FRIEND_ADDED)[0]);
    EXPECT_EQ(byName.error, 0);
    EXPECT_EQ(byName.listKind, 2u);
    EXPECT_EQ(std::wstring(byName.characterName), L"Buddy");
    EXPECT_EQ(std::wstring(byName.accountName), L"Their Account");
    const uint8_t zero[16] = {};
    EXPECT_EQ(memcmp(byName.playerId, zero, 16), 0);
    CMsgTestPeer::Message sent = m_auth->Requests(26)[0];
    EXPECT_EQ(sent.Word(2), 2u);
    EXPECT_EQ(RecordText(sent.record, 12), L"Buddy");
    EXPECT_EQ(RecordText(sent.record, 52), L"typed");

    GcApiFriendAddById(playerId, L"typed", 3);
    ASSERT_TRUE(WaitForResult(NET_EVENT_FRIEND_ADDED, 3));
    std::vector<PostedResult> added = Results(NET_EVENT_FRIEND_ADDED);
    GcFriendResult listed = UserResultOf<GcFriendResult>(added[1]);
    EXPECT_EQ(listed.listKind, 4u);
    EXPECT_EQ(memcmp(listed.playerId, found, 16), 0);
    EXPECT_EQ(std::wstring(listed.accountName), L"Listed");
    GcFriendResult byId = UserResultOf<GcFriendResult>(added[2]);
    EXPECT_EQ(byId.listKind, 3u);
    EXPECT_EQ(memcmp(byId.playerId, playerId, 16), 0);
    EXPECT_EQ(std::wstring(byId.accountName), L"typed");  // an empty name changes nothing
    sent = m_auth->Requests(12)[0];
    EXPECT_EQ(sent.Word(2), 3u);
    EXPECT_EQ(memcmp(sent.record.data() + 12, playerId, 16), 0);

    GcApiFriendRename(playerId, L"Pal");
    ASSERT_TRUE(WaitForResult(NET_EVENT_FRIEND_RENAMED));
    GcFriendRenameResult renamed = UserResultOf<GcFriendRenameResult>(Results(NET_EVENT_FRIEND_RENAMED)[0]);
    EXPECT_EQ(renamed.error, 0);
    EXPECT_EQ(memcmp(renamed.playerId, playerId, 16), 0);
    EXPECT_EQ(std::wstring(renamed.name), L"Pal Two");
    sent = m_auth->Requests(27)[0];
    EXPECT_EQ(memcmp(sent.record.data() + 8, playerId, 16), 0);
    EXPECT_EQ(RecordText(sent.record, 24), L"Pal");
}

TEST_F(NetCliUser, DistrictCountsAreSummedAndAMapTransferCancelsThem) {
    m_auth->Peer().OnMessage(11, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        // {index, count} items; index 11 is beyond the record: counted, not stored.
        return peer.Send({ 26, msg.Word(1), 3, 0, 5, 10, 6, 11, 100 });
    });
    GcApiRequestDistrictCounts(7, 8, 9);
    ASSERT_TRUE(WaitForResult(NET_EVENT_DISTRICT_COUNTS));
    CMsgTestPeer::Message sent = m_auth->Requests(11)[0];
    EXPECT_EQ(sent.Word(2), 7u);
    EXPECT_EQ(sent.Word(3), 9u);  // the second selector goes first
    EXPECT_EQ(sent.Word(4), 8u);

    GcDistrictCountsResult result = UserResultOf<GcDistrictCountsResult>(Results(NET_EVENT_DISTRICT_COUNTS)[0]);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.map, 7u);
    EXPECT_EQ(result.firstSelector, 8u);
    EXPECT_EQ(result.secondSelector, 9u);
    EXPECT_EQ(result.total, 111u);
    const uint32_t counts[11] = { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6 };
    EXPECT_EQ(memcmp(result.counts, counts, sizeof(counts)), 0);

    m_auth->Peer().OnMessage(11, [] (CMsgTestPeer &, const CMsgTestPeer::Message &) { return true; });
    GcApiRequestDistrictCounts(1, 2, 3);
    ASSERT_TRUE(Pump([&] { return m_auth->Requests(11).size() == 2; }));
    GcApiRequestMapTransferDefault();
    ASSERT_TRUE(WaitForResult(NET_EVENT_DISTRICT_COUNTS, 2));
    EXPECT_EQ(Results(NET_EVENT_DISTRICT_COUNTS)[1].Word(0), (uint32_t) NET_ERROR_CANCELLED);
}
