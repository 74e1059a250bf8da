// The game road against the world process: the network client of this
// process logs in through the portal library, is granted a map transfer
// and connects to the game server the grant names.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/world/worldcontent.h"

#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcapi_local.h"
#include "client/net/cli/gcportal.h"
#include "client/net/cli/tests/gctest.h"
#include "net/msg/tests/msgtestpeer.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

class WorldGame : public NetCli {
protected:
    void SetUp () override {
        NetCli::SetUp();
        m_folder = WorldTestMakeFolder("Game");
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, L"world.log", &m_port, &m_portalPort));
        // The world's servers answer the key exchange with the peers' block,
        // as a client's settings profile names it.
        uint8_t block[MSG_KEY_PARAMS_BYTES];
        CMsgTestPeer::ServerKeyParams(block);
        MsgConnSetKeyParams(sizeof(block), block);
    }
    void TearDown () override {
        GcApiPortalStop();
        NetCli::TearDown();
        m_world.End();
    }

    // The portal library loaded and the client's session with the world's
    // authentication server up.
    void Connect () {
        WritePortalFile(WorldTestReadFile(m_folder + L"QvLoginClient.signed"));
        std::wstring portal         = L"127.0.0.1:" + std::to_wstring(m_portalPort);
        bool         needsElevation = false;
        GcApiPortalStart(portal.c_str(), &needsElevation);
        ASSERT_TRUE(GcPortalGet());
        std::wstring auth = L"127.0.0.1:" + std::to_wstring(m_port);
        GcApiSetAuthServer(auth.c_str());
        StartClient(m_port);
        GcConnStartAuth(0, GcConnLoadLastAddress());
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    }
    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + L"world.log"); }

    std::wstring      m_folder;
    unsigned          m_port       = 0;
    unsigned          m_portalPort = 0;
    CWorldTestProcess m_world;
};

} // namespace

TEST_F(WorldGame, MapTransferAndConnectGameReachTheWorldsGameServer) {
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    ASSERT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), 0u);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));

    GcApiRequestMapTransferDefault();
    ASSERT_TRUE(WaitForResult(NET_EVENT_MAP_TRANSFER));
    PostedResult transfer = Results(NET_EVENT_MAP_TRANSFER)[0];
    ASSERT_EQ(transfer.data.size(), sizeof(GcMapTransferResult));
    GcMapTransferResult granted;
    memcpy(&granted, transfer.data.data(), sizeof(granted));
    ASSERT_EQ(granted.error, 0);
    EXPECT_EQ(AddrGetPort(granted.address), m_port) << "the grant names the world itself";

    GcApiConnectGame(granted.words[0], granted.words[1], granted.address, 0, 0, 0);
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED));
    EXPECT_EQ(Results(NET_EVENT_GAME_CONNECTED)[0].Word(0), 0u);
    EXPECT_TRUE(GcApiGetGameConnection());
    std::vector<std::string> transcript = Transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "auth: character selected: Brin Demo"), transcript.end());
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "game: connection"), transcript.end());
}

// The world keeps the account data that a session stored and hands it to the
// next login.
TEST_F(WorldGame, AccountDataIsKeptForTheNextLogin) {
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Ayla Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    const uint8_t data[5] = { 0xDA, 0x7A, 0x01, 0x02, 0x03 };
    ASSERT_TRUE(GcApiSetAccountData(sizeof(data), data));
    ASSERT_TRUE(WaitForResult(NET_EVENT_ACCOUNT_DATA));
    EXPECT_EQ(Results(NET_EVENT_ACCOUNT_DATA)[0].Word(0), 0u);

    GcAccountGet().accountData.SetCount(0);
    GcApiLogin(nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    ASSERT_EQ(Results(NET_EVENT_LOGIN)[1].Word(0), 0u);
    unsigned       bytes;
    const uint8_t * kept = (const uint8_t *) GcApiGetAccountData(&bytes);
    ASSERT_EQ(bytes, sizeof(data));
    EXPECT_EQ(memcmp(kept, data, sizeof(data)), 0);
    std::vector<std::string> transcript = Transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "auth: account data stored (5 bytes)"), transcript.end());
}

// What the character-select page asks of the world: a character deleted and
// a summary uploaded stay so for the next login; a name the account does not
// hold is refused.
TEST_F(WorldGame, DeletionAndSummaryHoldForTheNextLogin) {
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    GcCharacterEntry brin;
    ASSERT_TRUE(GcApiFindCharacter(L"Brin Demo", &brin));
    const uint8_t summary[6] = { 6, 0, 0x5A, 0x11, 0x22, 0x33 };
    GcApiSetCharacterSummary(L"Brin Demo", brin.characterId, sizeof(summary), summary);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SUMMARY_STORED));
    EXPECT_EQ(Results(NET_EVENT_SUMMARY_STORED)[0].Word(0), 0u);

    GcApiDeleteCharacter(L"Nobody Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_CHARACTER_DELETED));
    EXPECT_NE(Results(NET_EVENT_CHARACTER_DELETED)[0].Word(0), 0u);
    GcApiDeleteCharacter(L"Ayla Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_CHARACTER_DELETED, 2));
    EXPECT_EQ(Results(NET_EVENT_CHARACTER_DELETED)[1].Word(0), 0u);

    GcAccountGet().characters.SetCount(0);
    GcApiLogin(nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    ASSERT_EQ(Results(NET_EVENT_LOGIN)[1].Word(0), 0u);
    GcCharacterEntry entry;
    EXPECT_FALSE(GcApiFindCharacter(L"Ayla Demo", &entry));
    ASSERT_TRUE(GcApiFindCharacter(L"Brin Demo", &entry));
    ASSERT_EQ(entry.summaryBytes, sizeof(summary));
    EXPECT_EQ(memcmp(entry.summary, summary, sizeof(summary)), 0);
    std::vector<std::string> transcript = Transcript();
    for (const char * line : { "auth: deletion of Nobody Demo refused", "auth: character deleted: Ayla Demo",
                               "auth: summary of Brin Demo stored (6 bytes)" })
        EXPECT_NE(std::find(transcript.begin(), transcript.end(), line), transcript.end()) << line;
}
