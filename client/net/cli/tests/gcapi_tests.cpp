#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi_local.h"
#include "net/msg/tests/msgtestportal.h"

#include "base/rtl/program.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned LOGIN_MESSAGE  = 56;
constexpr unsigned ONLINE_STATUS  = 14;
constexpr unsigned SYSINFO        = 15;
constexpr unsigned SELECT_MESSAGE = 10;
constexpr unsigned LANGUAGE       = 22;

const uint8_t CHARACTER_ID[16] = { 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8,
                                   0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0 };

GcLoginResult LoginResultOf (const PostedResult & posted) {
    GcLoginResult result = {};
    EXPECT_EQ(posted.data.size(), sizeof(result));
    memcpy(&result, posted.data.data(), std::min(posted.data.size(), sizeof(result)));
    return result;
}

class NetCliLogin : public NetCli {
protected:
    void SetUp () override {
        NetCli::SetUp();
        m_auth = std::make_unique<CMsgTestAuthServer>();
        // The authentication server of the login: the token must be the
        // portal's, and good once.
        m_auth->Peer().OnMessage(LOGIN_MESSAGE, [this] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
            uintptr_t serial = msg.Word(1);
            if (!m_portal.Redeem(msg.record.data() + 8, msg.record.data() + 24))
                return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, 9 });
            static const uint8_t summary[4] = { 1, 2, 3, 4 };
            static const uint8_t accountData[3] = { 0xAD, 0xDA, 0x7A };
            static const uint8_t block[12] = { 12, 11, 10 };
            static const uint8_t access[8] = { 0x0F };
            static const uint8_t none[200] = {};
            static const uint8_t accountId[16] = { 0xAC };
            bool sent = peer.Send({ 7, serial, (uintptr_t) CHARACTER_ID, 5, (uintptr_t) L"First One", 4,
                                    (uintptr_t) summary })
                     && peer.Send({ 7, serial, (uintptr_t) none, 6, (uintptr_t) L"Second", 0, (uintptr_t) summary });
            for (unsigned i = 0; sent && i < m_extraCharacters; ++i) {
                wchar_t name[20];
                swprintf(name, 20, L"Extra %u", i);
                sent = peer.Send({ 7, serial, (uintptr_t) none, 0, (uintptr_t) name, 0, (uintptr_t) summary }, false);
            }
            return sent
                && peer.Send({ 22, serial, 3, (uintptr_t) accountData })
                && peer.Send({ 20, serial, 1 })
                && peer.Send({ 34, serial, (uintptr_t) block })
                && peer.Send({ 17, serial, 3, 44, (uintptr_t) access, (uintptr_t) none, (uintptr_t) accountId,
                               (uintptr_t) CHARACTER_ID, 2, 0, (uintptr_t) none, 1, 5 })
                && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, 0 });
        });
    }

    void TearDown () override {
        GcApiPortalStop();
        NetCli::TearDown();
    }

    // The library from the archive, its service at the loopback peer.
    void LoadPortal () {
        WritePortalFile(SignedPortalImage());
        ASSERT_TRUE(m_portal.Start());
        wchar_t option[32];
        swprintf(option, 32, L"127.0.0.1:%u", m_portal.Port());
        bool needsElevation = false;
        GcApiPortalStart(option, &needsElevation);
        ASSERT_TRUE(GcPortalGet());
        ASSERT_FALSE(needsElevation);
    }

    void StartAuth () {
        ASSERT_TRUE(m_auth->Start());
        StartFixedAuth(*m_auth);
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    }

    // A finished login with one game account, as start-up and the login
    // screen do it.
    void LogIn () {
        LoadPortal();
        StartAuth();
        GcApiLogin(L"a", L"pw", nullptr);
        ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
        ASSERT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), 0u);
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    }

    CMsgTestPortalServer               m_portal;
    std::unique_ptr<CMsgTestAuthServer> m_auth;
    unsigned                           m_extraCharacters = 0;  // sent after the two, while the login waits
};

} // namespace

TEST_F(NetCliLogin, LoginWithOneGameAccountReachesTheGameWithThePortalToken) {
    const wchar_t password[] = L"Secret-Phrase-9";
    m_portal.GetScript().password = password;
    LoadPortal();
    StartAuth();
    GcApiLogin(L"A", password, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));

    std::vector<std::wstring> portalRequests = m_portal.Requests();
    std::vector<std::wstring> expected = { L"hello a en", L"proof ok", L"list " + std::wstring(ProgramGetTag()),
                                           L"token " + std::wstring(ProgramGetTag()) + L" qv-one" };
    EXPECT_EQ(portalRequests, expected);
    // Neither the password nor its text in any encoding reached the service.
    std::vector<uint8_t> sent = m_portal.Received();
    std::vector<uint8_t> wide;
    for (const wchar_t * p = password; *p; ++p)
        wide.insert(wide.end(), { (uint8_t) *p, 0 });
    const char * narrow = "Secret-Phrase-9";
    EXPECT_EQ(std::search(sent.begin(), sent.end(), wide.begin(), wide.end()), sent.end());
    EXPECT_EQ(std::search(sent.begin(), sent.end(), narrow, narrow + strlen(narrow)), sent.end());

    std::vector<CMsgTestPeer::Message> login = m_auth->Requests(LOGIN_MESSAGE);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(memcmp(login[0].record.data() + 8, m_portal.UserId(), 16), 0);
    EXPECT_EQ(RecordText(login[0].record, 40), L"");
    // The token was good once: it cannot be redeemed again.
    EXPECT_FALSE(m_portal.Redeem(login[0].record.data() + 8, login[0].record.data() + 24));

    GcLoginResult result = LoginResultOf(Results(NET_EVENT_LOGIN)[0]);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(std::wstring(result.accountName), L"A");
    EXPECT_EQ(std::wstring(result.characterName), L"First One");
    EXPECT_EQ(result.homeTerritory, 3);
    EXPECT_EQ(result.emailStatus, 1);
    EXPECT_EQ(result.accountType, 2);
    EXPECT_EQ(result.blockFlag, 1u);
    EXPECT_EQ(result.block[0], 12);
    EXPECT_EQ(result.paidRenamesUsed, 5u);
    EXPECT_EQ(Results(NET_EVENT_SESSION)[0].Word(0), 1u);

    ASSERT_TRUE(Pump([&] { return m_auth->Requests(ONLINE_STATUS).size() == 1; }));
    EXPECT_EQ(m_auth->Requests(ONLINE_STATUS)[0].Word(1), 1u);
    EXPECT_EQ(m_auth->Requests(SYSINFO).size(), 1u);
    EXPECT_TRUE(GcApiIsLoggedIn());

    GcCharacterEntry selected;
    ASSERT_TRUE(GcApiFindCharacter(nullptr, &selected));
    EXPECT_EQ(std::wstring(selected.name), L"First One");
    EXPECT_EQ(memcmp(selected.characterId, CHARACTER_ID, 16), 0);
    wchar_t accountName[64];
    GcApiGetAccountName(accountName, 64);
    EXPECT_EQ(std::wstring(accountName), L"A");
    EXPECT_EQ(GcApiGetAccountAccess(false), 0x0Full);
    unsigned bytes;
    GcApiGetAccountData(&bytes);
    EXPECT_EQ(bytes, 3u);
}

TEST_F(NetCliLogin, LoginWithoutCredentialsTakesANewTokenForTheSameGameAccount) {
    LogIn();
    unsigned count;
    const wchar_t * const * names = GcApiGetGameAccounts(&count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(std::wstring(names[0]), L"qv-one");

    GcApiLogin(nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[1].Word(0), 0u);  // the peer redeemed the new token
    std::vector<CMsgTestPeer::Message> login = m_auth->Requests(LOGIN_MESSAGE);
    ASSERT_EQ(login.size(), 2u);
    EXPECT_NE(memcmp(login[0].record.data() + 24, login[1].record.data() + 24, 16), 0);
    EXPECT_EQ(m_portal.Requests().back(), L"token " + std::wstring(ProgramGetTag()) + L" qv-one");
    // The selected character is kept, and named in the request.
    EXPECT_EQ(RecordText(login[1].record, 40), L"First One");
}

TEST_F(NetCliLogin, NamedCharacterIsSelectedAndNoOnlineStatusIsSent) {
    LoadPortal();
    StartAuth();
    GcApiLogin(L"a", L"pw", L"Second");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    std::vector<CMsgTestPeer::Message> login = m_auth->Requests(LOGIN_MESSAGE);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(RecordText(login[0].record, 40), L"Second");
    EXPECT_EQ(std::wstring(LoginResultOf(Results(NET_EVENT_LOGIN)[0]).characterName), L"Second");
    Settle();
    EXPECT_TRUE(m_auth->Requests(ONLINE_STATUS).empty());
}

TEST_F(NetCliLogin, WithoutThePortalLibraryLoginFailsAtOnce) {
    GcApiLogin(L"a", L"pw", nullptr);
    Advance(0);
    ASSERT_EQ(Results(NET_EVENT_LOGIN).size(), 1u);
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), (uint32_t) NET_LOGIN_NO_PORTAL);
}

struct PortalOutcome {
    const char *              name;
    std::vector<std::wstring> gameAccounts;
    const wchar_t *           password;
    unsigned                  loginKind;
    std::vector<unsigned>     beforeLogin;
    int                       error;
    const wchar_t *           logLine;
    bool                      portalWords;
};

class NetCliPortalOutcome : public NetCliLogin, public ::testing::WithParamInterface<PortalOutcome> {};

TEST_P(NetCliPortalOutcome, EndsTheLoginWithItsError) {
    const PortalOutcome & outcome = GetParam();
    CMsgTestPortalServer::Script & script = m_portal.GetScript();
    script.gameAccounts = outcome.gameAccounts;
    script.loginKind    = outcome.loginKind;
    script.beforeLogin  = outcome.beforeLogin;
    CLogCapture log;
    LoadPortal();
    GcApiLogin(L"a", outcome.password, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    Settle();
    ASSERT_EQ(Results(NET_EVENT_LOGIN).size(), 1u);
    GcLoginResult result = LoginResultOf(Results(NET_EVENT_LOGIN)[0]);
    EXPECT_EQ(result.error, outcome.error);
    if (outcome.logLine) {
        EXPECT_EQ(log.Count(outcome.logLine), 1u);
    }
    if (outcome.portalWords) {
        const uint16_t words[4] = { PORTAL_ERROR_LOGIN, 7, 8, 9 };
        EXPECT_EQ(memcmp(result.portalWords, words, sizeof(words)), 0);
    }
    EXPECT_TRUE(Results(NET_EVENT_SESSION).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Portal, NetCliPortalOutcome,
    ::testing::Values(
        PortalOutcome{ "TwoGameAccounts", { L"one", L"two" }, L"pw", 0, {}, NET_LOGIN_TOO_MANY_ACCOUNTS,
                       L"Too many Qv1 accounts associated with this portal account (n=2)", false },
        PortalOutcome{ "NoGameAccount", {}, L"pw", 0, {}, NET_LOGIN_NO_GAME_ACCOUNT,
                       L"No Qv1 account associated with this portal account", false },
        PortalOutcome{ "WrongPassword", { L"one" }, L"not-pw", 0, {}, NET_LOGIN_PORTAL_LOGIN, nullptr, true },
        PortalOutcome{ "Migration", { L"one" }, L"pw", 3, {}, NET_LOGIN_PORTAL_UNHANDLED,
                       L"Unknown PortalNotify code = PORTAL_NOTIFY_MIGRATE_ACCOUNT", false },
        PortalOutcome{ "UnknownKind", { L"one" }, L"pw", 40, {}, NET_LOGIN_PORTAL_UNHANDLED,
                       L"Unknown PortalNotify code = PORTAL_NOTIFY_UNKNOWN_CODE", false },
        // Kind 6 changes nothing: the login goes on to the (empty) list.
        PortalOutcome{ "IgnoredKind", {}, L"pw", 0, { 6, 6 }, NET_LOGIN_NO_GAME_ACCOUNT, nullptr, false }),
    [] (const ::testing::TestParamInfo<PortalOutcome> & info) { return std::string(info.param.name); });

TEST_F(NetCliLogin, SecondAuthenticationIsAskedForAndAnswered) {
    m_portal.GetScript().loginKind = PORTAL_NOTIFY_SECONDARY_AUTH;
    m_portal.GetScript().gameAccounts.clear();
    LoadPortal();
    GcApiLogin(L"a", L"pw", nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SECONDARY_AUTH));
    EXPECT_EQ(Results(NET_EVENT_SECONDARY_AUTH)[0].Word(0), 0x5EC0u);
    EXPECT_TRUE(Results(NET_EVENT_LOGIN).empty());

    GcApiPortalSecondaryAuth(L"246810", 3);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), (uint32_t) NET_LOGIN_NO_GAME_ACCOUNT);  // past the portal login
    EXPECT_EQ(m_portal.Requests()[2], L"secondary 246810 3");
}

TEST_F(NetCliLogin, LanguageTagFollowsTheChosenLanguage) {
    const wchar_t * const tags[] = { L"en", L"ko", L"fr", L"de", L"it", L"es", L"zh-Hant", L"zh-Hans",
                                     L"ja", L"pl", L"ru" };
    for (unsigned language = 0; language < 11; ++language)
        EXPECT_EQ(std::wstring(GcPortalLanguageTag(language)), tags[language]);
    EXPECT_EQ(GcPortalLanguageTag(11), nullptr);

    m_portal.GetScript().gameAccounts.clear();
    LoadPortal();
    GcApiSetLanguage(3);
    GcApiLogin(L"a", L"pw", nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    EXPECT_EQ(m_portal.Requests()[0], L"hello a de");
}

TEST_F(NetCliLogin, SelectingACharacterTakesTheReceivedId) {
    LogIn();
    const uint8_t newId[16] = { 0x99, 0x98 };
    m_auth->Peer().OnMessage(SELECT_MESSAGE, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        static const uint8_t none[200] = {};
        return peer.Send({ 17, msg.Word(1), 0, 0, (uintptr_t) none, (uintptr_t) none, (uintptr_t) none,
                           (uintptr_t) newId, 0, 0, (uintptr_t) none, 0, 0 })
            && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    GcApiSelectCharacter(L"Second");
    ASSERT_TRUE(WaitForResult(NET_EVENT_CHARACTER_SELECTED));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION, 2));
    std::vector<CMsgTestPeer::Message> select = m_auth->Requests(SELECT_MESSAGE);
    ASSERT_EQ(select.size(), 1u);
    EXPECT_EQ(RecordText(select[0].record, 8), L"Second");

    PostedResult result = Results(NET_EVENT_CHARACTER_SELECTED)[0];
    ASSERT_EQ(result.data.size(), sizeof(GcSelectCharacterResult));
    EXPECT_EQ(result.Word(0), 0u);
    EXPECT_EQ(memcmp(result.data.data() + 44, newId, 16), 0);
    EXPECT_EQ(Results(NET_EVENT_SESSION)[1].Word(0), 1u);
    GcCharacterEntry selected;
    ASSERT_TRUE(GcApiFindCharacter(nullptr, &selected));
    EXPECT_EQ(std::wstring(selected.name), L"Second");
    EXPECT_EQ(memcmp(GcAccountGet().characterId, newId, 16), 0);
}

TEST_F(NetCliLogin, MapTransferPicksItsMessageAndTheGrantEndsIt) {
    LogIn();
    const uint8_t grantAddress[24] = { 2, 0, 0x1B, 0x58, 127, 0, 0, 1 };
    m_auth->Peer().OnMessage(41, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ 9, msg.Word(1), 71, 72, (uintptr_t) grantAddress, 73 });
    });
    m_auth->ReplyGeneric(37, 0);
    const uint8_t record[16] = { 0x37 };

    struct Case { int32_t map; unsigned message; };
    for (Case c : { Case{ 2, 37u }, Case{ 34, 37u }, Case{ 3, 41u }, Case{ -30, 41u } }) {
        size_t before37 = m_auth->Requests(37).size();
        size_t before41 = m_auth->Requests(41).size();
        size_t results  = Results(NET_EVENT_MAP_TRANSFER).size();
        GcApiRequestMapTransfer(c.map, 5, 6, 9, L"First One", CHARACTER_ID, record, 4);
        ASSERT_TRUE(WaitForResult(NET_EVENT_MAP_TRANSFER, results + 1)) << c.map;
        EXPECT_EQ(m_auth->Requests(37).size(), before37 + (c.message == 37)) << c.map;
        EXPECT_EQ(m_auth->Requests(41).size(), before41 + (c.message == 41)) << c.map;
    }
    GcMapTransferResult granted;
    PostedResult posted = Results(NET_EVENT_MAP_TRANSFER).back();
    ASSERT_EQ(posted.data.size(), sizeof(granted));
    memcpy(&granted, posted.data.data(), sizeof(granted));
    EXPECT_EQ(granted.error, 0);
    EXPECT_EQ(granted.words[0], 71u);
    EXPECT_EQ(granted.words[1], 72u);
    EXPECT_EQ(granted.grantWord, 73u);
    EXPECT_EQ(AddrGetPort(granted.address), 0x1B58u);
    EXPECT_EQ(GcApiGetTerritory(), 9);
    EXPECT_EQ(m_auth->Requests(37)[0].Word(5), 9u);  // the territory
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION, 5));
}

TEST_F(NetCliLogin, AccountDataIsSavedInPartsUnlessItIsUnchanged) {
    uint8_t data[1024];
    for (unsigned i = 0; i < sizeof(data); ++i)
        data[i] = (uint8_t) (i / 4);
    EXPECT_FALSE(GcApiSetAccountData(sizeof(data), data));  // not arrived yet
    LogIn();
    unsigned partsSeen = 0;  // the reply follows the last part
    m_auth->Peer().OnMessage(32, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return ++partsSeen < 2 || peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    EXPECT_TRUE(GcApiSetAccountData(sizeof(data), data));
    ASSERT_TRUE(WaitForResult(NET_EVENT_ACCOUNT_DATA));
    std::vector<CMsgTestPeer::Message> header = m_auth->Requests(33);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].Word(2), 1024u);
    std::vector<CMsgTestPeer::Message> parts = m_auth->Requests(32);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Word(2), 512u);
    EXPECT_EQ(parts[0].record[12], 0u);
    EXPECT_EQ(parts[1].record[12], 128u);  // the second part begins at byte 512

    EXPECT_TRUE(GcApiSetAccountData(sizeof(data), data));  // the same bytes: nothing sent
    Settle();
    EXPECT_EQ(m_auth->Requests(33).size(), 1u);

    // No data is one empty part, which the peer answers.
    m_auth->Peer().OnMessage(32, [&] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
    });
    EXPECT_TRUE(GcApiSetAccountData(0, nullptr));
    ASSERT_TRUE(WaitForResult(NET_EVENT_ACCOUNT_DATA, 2));
    ASSERT_EQ(m_auth->Requests(32).size(), 3u);
    EXPECT_EQ(m_auth->Requests(32)[2].Word(2), 0u);
    unsigned bytes;
    GcApiGetAccountData(&bytes);
    EXPECT_EQ(bytes, 0u);
}

TEST(NetCliQueries, AccountDataContractIsAsserted) {
    GcAccountReset();
    EXPECT_ASSERT(GcApiSetAccountData(2049, nullptr), "bytes <= sizeof(trans->m_authData)");
    unsigned bytes;
    EXPECT_ASSERT(GcApiGetAccountData(&bytes), "s_authDataError != NET_PENDING");
}

TEST_F(NetCliLogin, DeletingACharacterMarksItsEntry) {
    LogIn();
    m_auth->ReplyGeneric(7, 0);
    GcApiDeleteCharacter(L"First One");
    ASSERT_TRUE(WaitForResult(NET_EVENT_CHARACTER_DELETED));
    EXPECT_EQ(Results(NET_EVENT_CHARACTER_DELETED)[0].Word(0), 0u);
    GcCharacterEntry entry;
    ASSERT_TRUE(GcApiGetCharacter(0, &entry));
    EXPECT_EQ(entry.status, GC_DELETED_STATUS);
    EXPECT_FALSE(GcAccountIsCharacterSelected());
    EXPECT_FALSE(GcApiGetCharacter(5, &entry));
    EXPECT_EQ(entry.name[0], 0);
}

TEST_F(NetCliLogin, LanguageIsSentOnlyWhenItChanges) {
    LogIn();
    GcApiSetLanguage(11);
    GcApiSetLanguage(0);
    Settle();
    EXPECT_TRUE(m_auth->Requests(LANGUAGE).empty());
    GcApiSetLanguage(4);
    ASSERT_TRUE(Pump([&] { return m_auth->Requests(LANGUAGE).size() == 1; }));
    EXPECT_EQ(m_auth->Requests(LANGUAGE)[0].Word(1), 4u);
    EXPECT_EQ(GcApiGetLanguage(), 4u);
}

TEST_F(NetCliLogin, NewLoginCancelsEarlierRequestsButStaysOnTheGameServer) {
    LoadPortal();
    StartAuth();
    QueueTestRequest();  // unanswered
    ASSERT_TRUE(Pump([&] { return m_auth->Requests(23).size() == 1; }));
    GcApiLogin(L"a", L"pw", nullptr);
    ASSERT_TRUE(WaitForResult(17));
    EXPECT_EQ(Results(17)[0].Word(0), (uint32_t) NET_ERROR_CANCELLED);
    EXPECT_EQ(GcGameGetError(), 0);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), 0u);
}

TEST_F(NetCliLogin, LogoutForgetsTheCharactersAndTheBits) {
    LogIn();
    GcApiLogout();
    ASSERT_TRUE(Pump([&] { return m_auth->Requests(13).size() == 1; }));
    EXPECT_FALSE(GcApiIsLoggedIn());
    EXPECT_EQ(GcApiGetAccountAccess(true), 0u);
    GcCharacterEntry entry;
    EXPECT_FALSE(GcApiGetCharacter(0, &entry));
    EXPECT_EQ(Results(NET_EVENT_SESSION).back().Word(0), 0u);
}

TEST_F(NetCliLogin, CharacterListFloodKeepsTheFirstEntriesUpToTheCap) {
    CLogCapture log;
    const unsigned floods[] = { 1000, 50000 };
    for (unsigned login = 0; login < 2; ++login) {
        SCOPED_TRACE(floods[login]);
        m_extraCharacters = floods[login];
        if (login == 0) {
            LogIn();
        } else {
            GcApiLogout();
            GcApiLogin(L"a", L"pw", nullptr);
            ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
        }
        EXPECT_EQ(Results(NET_EVENT_LOGIN).back().Word(0), 0u);
        EXPECT_TRUE(GcApiIsLoggedIn());
        ASSERT_EQ(GcAccountGet().characters.Count(), GC_CHARACTER_SLOTS_MAX);
        GcCharacterEntry entry;
        ASSERT_TRUE(GcApiGetCharacter(0, &entry));
        EXPECT_EQ(std::wstring(entry.name), L"First One");
        ASSERT_TRUE(GcApiGetCharacter(GC_CHARACTER_SLOTS_MAX - 1, &entry));
        EXPECT_EQ(std::wstring(entry.name), L"Extra " + std::to_wstring(GC_CHARACTER_SLOTS_MAX - 3));
        EXPECT_LT(TestMemoryBytes(), 400u << 20);
    }
    EXPECT_EQ(log.Count(L"Character list full at 64 entries"), 2u) << "once for each login";
}

TEST(NetCliQueries, PingAverageAndUnlockSearch) {
    GcAccountReset();
    unsigned latest;
    unsigned average;
    GcApiGetPing(&latest, &average);
    EXPECT_EQ(latest, 0u);
    EXPECT_EQ(average, 0u);
    uint32_t * pings = GcAccountGet().pings;
    pings[0] = 300;
    pings[1] = 100;
    GcApiGetPing(&latest, &average);
    EXPECT_EQ(latest, 300u);
    EXPECT_EQ(average, 200u);
    pings[1] = 101;
    GcApiGetPing(&latest, &average);
    EXPECT_EQ(average, 200u);  // rounded down

    const uint8_t pairs[] = { 9, 0, 3, 0, 2, 0, 7, 0, 5, 0, 1, 0 };
    GcAccountSetAccess(0, 0, sizeof(pairs), pairs);
    EXPECT_EQ(GcApiGetUnlockCount(2), 7u);
    EXPECT_EQ(GcApiGetUnlockCount(9), 3u);
    EXPECT_EQ(GcApiGetUnlockCount(4), 0u);
    GcApiSetTerritory(5);
    GcApiSetTerritory(GC_TERRITORY_CURRENT);
    EXPECT_EQ(GcApiGetTerritory(), 5);
    GcAccountReset();
}

TEST_F(NetCliLogin, GenericRepliesEndTheAccountRequestsWithTheirTexts) {
    LogIn();
    struct Case {
        unsigned                message;
        unsigned                event;
        std::function<void ()>  request;
        const wchar_t *         text;  // in the result after the error word
    };
    const Case cases[] = {
        { 23, NET_EVENT_VALIDATION_MAIL, [] { GcApiRequestValidationMail(); }, nullptr },
        { 24, NET_EVENT_PASSWORD_RESET, [] { GcApiResetPassword(L"me@example.test"); }, L"me@example.test" },
        { 25, NET_EVENT_PASSWORD_CHANGED, [] { GcApiChangePassword(L"pw", L"new-pw"); }, L"a" },
        { 50, NET_EVENT_LOGIN_TEXT, [] { GcApiSendLoginText(L"code"); }, nullptr },
    };
    for (const Case & c : cases) {
        m_auth->ReplyGeneric(c.message, 5);
        c.request();
        ASSERT_TRUE(WaitForResult(c.event)) << c.message;
        PostedResult result = Results(c.event)[0];
        EXPECT_EQ(result.Word(0), 5u) << c.message;
        EXPECT_EQ(result.data.size(), c.text ? 132u : 4u) << c.message;
        if (c.text) {
            EXPECT_EQ(RecordText(result.data, 4), c.text);
        }
        EXPECT_EQ(m_auth->Requests(c.message).size(), 1u) << c.message;
    }
    // Neither password reached the server.
    std::vector<CMsgTestPeer::Message> change = m_auth->Requests(25);
    std::vector<uint8_t> wide = { 'n', 0, 'e', 0, 'w', 0, '-', 0, 'p', 0, 'w', 0 };
    EXPECT_EQ(std::search(change[0].record.begin(), change[0].record.end(), wide.begin(), wide.end()),
              change[0].record.end());
}
