// The game road against the world process: the network client of this
// process logs in through the portal library, is granted a map transfer
// and connects to the game server the grant names.

// Before the test helpers' windows.h: the held connections are plain sockets.
#include <winsock2.h>

#include "testing/world/win32/tests/worldtest.h"
#include "testing/world/worldcine.h"
#include "testing/world/worlditems.h"
#include "testing/world/worldkeep.h"
#include "testing/world/worldcontent.h"

#include "client/char/charcli.h"
#include "client/char/charobj.h"
#include "client/const/constchar.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcapi_local.h"
#include "client/net/cli/gcauth.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gcportal.h"
#include "client/net/cli/gcshop.h"
#include "client/net/cli/tests/gctest.h"
#include "base/os/exetime.h"
#include "net/msg/tests/msgtestpeer.h"
#include "net/services/hrvencrypt/hrvencrypt.h"
#include "net/services/hrvencrypt/tests/paymenttestkey.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Character creation's side of the game protocol, described here apart from
// the game-state modules' tables: the world unpacks what this sends with
// theirs, and this reads what the world sends field by field.
constexpr MsgField WORLDGAME_CMSG_94[]  = { 94, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_CMSG_130[] = { 130, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_CMSG_137[] = { 137, MsgFieldStr(20), MsgFieldBytes(8) };
constexpr MsgField WORLDGAME_CMSG_138[] = { 138 };
constexpr MsgField WORLDGAME_CMSG_175[] = {
    175, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField WORLDGAME_CMSG_134[] = { 134 };
constexpr MsgField WORLDGAME_CMSG_142[] = { 142, MsgFieldBytes(16) };
constexpr MsgField WORLDGAME_CMSG_60[]  = { 60, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_CMSG_69[]  = { 69, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_CMSG_143[] = { 143, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_CMSG_98[]  = { 98, MsgFieldWord(1), MsgFieldStr(138) };
constexpr MsgField WORLDGAME_SMSG_92[]  = { 92, MsgFieldStr(122) };
constexpr MsgField WORLDGAME_SMSG_95[]  = { 95, MsgFieldInt(1), MsgFieldStr(32), MsgFieldStr(6) };
constexpr MsgField WORLDGAME_SMSG_55[]  = { 55, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_88[]  = {
    88, MsgFieldInt(4), MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(32)
};
constexpr MsgField WORLDGAME_SMSG_59[]  = { 59, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_182[] = { 182, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1) };
// The explored map: its grid and byte count, then pieces of up to 64 words.
constexpr MsgField WORLDGAME_SMSG_138[] = { 138, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_137[] = { 137, MsgFieldCount(64, 4), MsgFieldVar() };
constexpr MsgField WORLDGAME_SMSG_317[] = { 317, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_318[] = {
    318, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField WORLDGAME_SMSG_323[] = { 323, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_345[] = { 345, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_348[] = { 348, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_349[] = {
    349, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4)
};
// An item's details: item, two words, its name, its modifiers, a word.
constexpr MsgField WORLDGAME_SMSG_351[] = {
    351, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(64), MsgFieldStruct(64), MsgFieldInt(4)
};
// A hero's agent and inventory; a hero's record.
constexpr MsgField WORLDGAME_SMSG_113[] = { 113, MsgFieldInt(2), MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_114[] = {
    114, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(1)
};
constexpr MsgField WORLDGAME_SMSG_31[] = { 31, MsgFieldInt(4) };
// An agent's creation: agent, class data, definition, flags, position,
// plane, direction, facing, speeds, radius, team, stop times, time,
// detours, velocity, target, segment.
constexpr MsgField WORLDGAME_SMSG_32[] = {
    32, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldVec2(1),
    MsgFieldInt(2), MsgFieldVec2(), MsgFieldInt(1), MsgFieldVec1(2), MsgFieldVec1(),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldVec2(), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(4),
    MsgFieldVec2(1), MsgFieldInt(2)
};
constexpr MsgField WORLDGAME_SMSG_30[] = { 30, MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_34[] = { 34, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_41[] = { 41, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField WORLDGAME_SMSG_40[] = { 40, MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_44[] = { 44, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2) };
// A monster class: index, five words, two bytes, its coded name.
constexpr MsgField WORLDGAME_SMSG_85[] = {
    85, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(8)
};
// A monster class's composites: index, count, up to eight file ids.
constexpr MsgField WORLDGAME_SMSG_86[] = { 86, MsgFieldInt(4), MsgFieldCount(8, 4), MsgFieldVar() };
constexpr MsgField WORLDGAME_SMSG_380[] = { 380, MsgFieldStr(20) };
constexpr MsgField WORLDGAME_SMSG_140[] = {
    140, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(8)
};
constexpr MsgField WORLDGAME_SMSG_397[] = { 397 };
constexpr MsgField WORLDGAME_SMSG_400[] = { 400, MsgFieldInt(2) };
constexpr MsgField WORLDGAME_SMSG_404[] = {
    404, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldBytes(8)
};
constexpr MsgField WORLDGAME_SMSG_405[] = { 405, MsgFieldCount(1024, 1), MsgFieldVar() };
constexpr MsgField WORLDGAME_SMSG_406[] = { 406, MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_407[] = { 407, MsgFieldInt(1) };
constexpr MsgField WORLDGAME_SMSG_391[] = {
    391, MsgFieldBytes(16), MsgFieldStr(20), MsgFieldInt(2), MsgFieldCount(1024, 1), MsgFieldVar()
};
constexpr MsgField WORLDGAME_SMSG_393[] = { 393 };
constexpr MsgField WORLDGAME_SMSG_394[] = { 394, MsgFieldInt(4) };
constexpr MsgField WORLDGAME_SMSG_408[] = {
    408, MsgFieldWord(5), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1)
};

// What the world sent, in order: the id and the record's 32-bit words
// (the name of 391 as text).
struct WorldGameAnswer {
    uint32_t              id;
    std::vector<uint32_t> words;
    std::wstring          name;
    std::vector<uint8_t>  characterId;  // of 391
};
std::mutex                   s_worldGameLock;
std::vector<WorldGameAnswer> s_worldGameAnswers;

uint32_t WorldGameWord (const uint8_t * record, unsigned offset) {
    return (uint32_t) record[offset] | (uint32_t) record[offset + 1] << 8 | (uint32_t) record[offset + 2] << 16
         | (uint32_t) record[offset + 3] << 24;
}

template <unsigned WORDS>
int WorldGameKeep (const void * record, void *) {
    const uint8_t * bytes  = (const uint8_t *) record;
    WorldGameAnswer answer = { WorldGameWord(bytes, 0), {}, {}, {} };
    for (unsigned i = 1; i < WORDS; ++i)
        answer.words.push_back(WorldGameWord(bytes, 4 * i));
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

// 391: id, character id (16 bytes), name (20 units), value, byte count, bytes.
int WorldGameKeepCreated (const void * record, void *) {
    const uint8_t * bytes  = (const uint8_t *) record;
    WorldGameAnswer answer = { 391, {}, {}, std::vector<uint8_t>(bytes + 4, bytes + 20) };
    for (unsigned i = 0; i < 20 && (bytes[20 + 2 * i] || bytes[21 + 2 * i]); ++i)
        answer.name += (wchar_t) (bytes[20 + 2 * i] | bytes[21 + 2 * i] << 8);
    answer.words.push_back(WorldGameWord(bytes, 64));
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

// 380: id, the player's name (20 units).
int WorldGameKeepName (const void * record, void *) {
    const uint8_t * bytes  = (const uint8_t *) record;
    WorldGameAnswer answer = { 380, {}, {}, {} };
    for (unsigned i = 0; i < 20 && (bytes[4 + 2 * i] || bytes[5 + 2 * i]); ++i)
        answer.name += (wchar_t) (bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8);
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

// 92: id, a fragment of a coded text (122 units); 95: id, channel, the
// sender's name (32 units), a tag (6 units).
int WorldGameKeepFragment (const void * record, void *) {
    const wchar_t * text   = (const wchar_t *) ((const uint8_t *) record + 4);
    WorldGameAnswer answer = { 92, {}, std::wstring(text, wcsnlen(text, 122)), {} };
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

int WorldGameKeepFrom (const void * record, void *) {
    const uint8_t * bytes  = (const uint8_t *) record;
    const wchar_t * name   = (const wchar_t *) (bytes + 8);
    WorldGameAnswer answer = { 95, { WorldGameWord(bytes, 4) }, std::wstring(name, wcsnlen(name, 32)), {} };
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

// 405: id, byte count, a manifest list: its 16-bit id count, the first id.
int WorldGameKeepList (const void * record, void *) {
    const uint8_t * bytes  = (const uint8_t *) record;
    WorldGameAnswer answer = { 405, { WorldGameWord(bytes, 4), (uint32_t) (bytes[8] | bytes[9] << 8),
                                      WorldGameWord(bytes, 10) }, {}, {} };
    std::lock_guard<std::mutex> lock(s_worldGameLock);
    s_worldGameAnswers.push_back(answer);
    return 1;
}

const MsgSendDef WORLDGAME_SEND_DEFS[] = {
    MSG_SEND_DEF(WORLDGAME_CMSG_134),
    MSG_SEND_DEF(WORLDGAME_CMSG_94),  MSG_SEND_DEF(WORLDGAME_CMSG_130), MSG_SEND_DEF(WORLDGAME_CMSG_137),
    MSG_SEND_DEF(WORLDGAME_CMSG_138), MSG_SEND_DEF(WORLDGAME_CMSG_142), MSG_SEND_DEF(WORLDGAME_CMSG_143),
    MSG_SEND_DEF(WORLDGAME_CMSG_175), MSG_SEND_DEF(WORLDGAME_CMSG_60),  MSG_SEND_DEF(WORLDGAME_CMSG_98),
    MSG_SEND_DEF(WORLDGAME_CMSG_69),
};
const MsgRecvDef WORLDGAME_RECV_DEFS[] = {
    MSG_RECV_DEF(WORLDGAME_SMSG_55, WorldGameKeep<4>),   MSG_RECV_DEF(WORLDGAME_SMSG_88, WorldGameKeep<7>),
    MSG_RECV_DEF(WORLDGAME_SMSG_59, WorldGameKeep<5>),   MSG_RECV_DEF(WORLDGAME_SMSG_182, WorldGameKeep<5>),  MSG_RECV_DEF(WORLDGAME_SMSG_317, WorldGameKeep<5>),
    MSG_RECV_DEF(WORLDGAME_SMSG_138, WorldGameKeep<4>),  MSG_RECV_DEF(WORLDGAME_SMSG_137, WorldGameKeep<1>),
    MSG_RECV_DEF(WORLDGAME_SMSG_318, WorldGameKeep<7>),  MSG_RECV_DEF(WORLDGAME_SMSG_323, WorldGameKeep<3>),
    MSG_RECV_DEF(WORLDGAME_SMSG_345, WorldGameKeep<3>),
    MSG_RECV_DEF(WORLDGAME_SMSG_348, WorldGameKeep<3>),
    MSG_RECV_DEF(WORLDGAME_SMSG_349, WorldGameKeep<10>), MSG_RECV_DEF(WORLDGAME_SMSG_391, WorldGameKeepCreated),
    MSG_RECV_DEF(WORLDGAME_SMSG_393, WorldGameKeep<1>),  MSG_RECV_DEF(WORLDGAME_SMSG_394, WorldGameKeep<2>),
    MSG_RECV_DEF(WORLDGAME_SMSG_408, WorldGameKeep<7>),
    MSG_RECV_DEF(WORLDGAME_SMSG_380, WorldGameKeepName), MSG_RECV_DEF(WORLDGAME_SMSG_397, WorldGameKeep<1>),
    MSG_RECV_DEF(WORLDGAME_SMSG_404, WorldGameKeep<9>),  MSG_RECV_DEF(WORLDGAME_SMSG_400, WorldGameKeep<2>),
    MSG_RECV_DEF(WORLDGAME_SMSG_405, WorldGameKeepList), MSG_RECV_DEF(WORLDGAME_SMSG_406, WorldGameKeep<4>),
    MSG_RECV_DEF(WORLDGAME_SMSG_407, WorldGameKeep<2>),  MSG_RECV_DEF(WORLDGAME_SMSG_31, WorldGameKeep<2>),
    MSG_RECV_DEF(WORLDGAME_SMSG_32, WorldGameKeep<29>),  MSG_RECV_DEF(WORLDGAME_SMSG_34, WorldGameKeep<3>),
    MSG_RECV_DEF(WORLDGAME_SMSG_30, WorldGameKeep<2>),  MSG_RECV_DEF(WORLDGAME_SMSG_41, WorldGameKeep<6>),
    MSG_RECV_DEF(WORLDGAME_SMSG_92, WorldGameKeepFragment), MSG_RECV_DEF(WORLDGAME_SMSG_95, WorldGameKeepFrom),
    MSG_RECV_DEF(WORLDGAME_SMSG_40, WorldGameKeep<2>),  MSG_RECV_DEF(WORLDGAME_SMSG_44, WorldGameKeep<5>),
    MSG_RECV_DEF(WORLDGAME_SMSG_85, WorldGameKeep<10>),  MSG_RECV_DEF(WORLDGAME_SMSG_86, WorldGameKeep<11>),
    MSG_RECV_DEF(WORLDGAME_SMSG_351, WorldGameKeep<4>),  MSG_RECV_DEF(WORLDGAME_SMSG_113, WorldGameKeep<5>),
    MSG_RECV_DEF(WORLDGAME_SMSG_114, WorldGameKeep<9>),
    MSG_RECV_DEF(WORLDGAME_SMSG_140, WorldGameKeep<4>),
};

// A plain connection to 127.0.0.1 that sends its first bytes and stays
// open, as another client's does.
class WorldGameHeld {
public:
    WorldGameHeld (unsigned port, const std::vector<uint8_t> & first) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address     = {};
        address.sin_family      = AF_INET;
        address.sin_port        = htons((u_short) port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_open = m_sock != INVALID_SOCKET && !connect(m_sock, (const sockaddr *) &address, sizeof(address))
              && (first.empty() || send(m_sock, (const char *) first.data(), (int) first.size(), 0) == (int) first.size());
    }
    ~WorldGameHeld () {
        if (m_sock != INVALID_SOCKET)
            closesocket(m_sock);
        WSACleanup();
    }
    WorldGameHeld (const WorldGameHeld &) = delete;
    WorldGameHeld & operator= (const WorldGameHeld &) = delete;
    bool Open () const { return m_open; }

private:
    SOCKET m_sock = INVALID_SOCKET;
    bool   m_open = false;
};

// The creation map's opening: reset, instance, player, attributes,
// inventory, equipment bag.
constexpr size_t WORLDGAME_OPENING = 6;
// Per preview item: general, profession, [old gone], worn, news.
constexpr size_t WORLDGAME_ITEM_FIRST = 4;
constexpr size_t WORLDGAME_ITEM_AGAIN = 5;

class WorldGame : public NetCli {
protected:
    void SetUp () override {
        NetCli::SetUp();
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, WORLDGAME_SEND_DEFS, (unsigned) std::size(WORLDGAME_SEND_DEFS),
                           WORLDGAME_RECV_DEFS, (unsigned) std::size(WORLDGAME_RECV_DEFS));
        {
            std::lock_guard<std::mutex> lock(s_worldGameLock);
            s_worldGameAnswers.clear();
        }
        m_folder = WorldTestMakeFolder("Game");
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, L"world.log", &m_port, &m_portalPort));
        // The world's servers answer the key exchange with the peers' block,
        // as a client's settings profile names it.
        uint8_t block[MSG_KEY_PARAMS_BYTES];
        CMsgTestPeer::ServerKeyParams(block);
        MsgConnSetKeyParams(sizeof(block), block);
        // The world deciphers card data with the payment test key pair.
        ASSERT_TRUE(PaymentDataSetPublicKey(sizeof(PAYMENT_TEST_MODULUS), PAYMENT_TEST_MODULUS));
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
    // The world ended and started again in its folder, with a transcript of its own.
    void Restart (const std::vector<WorldKeptAccount> & kept) {
        m_world.End();
        const std::vector<uint8_t> bytes = WorldKeepEncode(kept);
        HANDLE file = CreateFileW((m_folder + L"world.kept").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), (DWORD) bytes.size(), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
        m_log = L"world-again.log";
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, m_log.c_str(), &m_port, &m_portalPort));
    }
    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + m_log); }
    bool Said (const std::string & line) {
        std::vector<std::string> transcript = Transcript();
        return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
    }

    // Logged in with a character and connected to the game server of a
    // transfer to the default map: the creation map.
    void EnterCreationMap () {
        Connect();
        GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
        GcApiRequestMapTransferDefault();
        ASSERT_TRUE(WaitForResult(NET_EVENT_MAP_TRANSFER));
        GcMapTransferResult granted;
        memcpy(&granted, Results(NET_EVENT_MAP_TRANSFER)[0].data.data(), sizeof(granted));
        GcApiConnectGame(granted.words[0], granted.words[1], granted.address, 0, 0, 0);
        ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED));
        ASSERT_TRUE(WaitForAnswers(WORLDGAME_OPENING));
    }
    // Until count answers came.
    bool WaitForAnswers (size_t count) {
        return Pump([&] {
            std::lock_guard<std::mutex> lock(s_worldGameLock);
            return s_worldGameAnswers.size() >= count;
        });
    }
    std::vector<WorldGameAnswer> Answers () {
        std::lock_guard<std::mutex> lock(s_worldGameLock);
        return s_worldGameAnswers;
    }
    void Send (unsigned bytes, const uint8_t * record) {
        MsgConnSendPacked(GcApiGetGameConnection(), bytes, record);
    }

    std::wstring      m_folder;
    std::wstring      m_log        = L"world.log";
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

// Two clients at once: while another client holds its portal and
// authentication connections, the second account logs in and gets its own
// characters only.
TEST_F(WorldGame, TheSecondAccountLogsInWhileAnotherClientHoldsItsConnections) {
    WorldGameHeld portal(m_portalPort, {});
    WorldGameHeld auth(m_port, { 0x00, 0x04, 0x0C, 0x00 });
    ASSERT_TRUE(portal.Open());
    ASSERT_TRUE(auth.Open());
    Connect();
    GcApiLogin(L"second@example.com", L"second-password-2", L"Cael Second");
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    ASSERT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), 0u);
    GcCharacterEntry entry;
    EXPECT_TRUE(GcApiFindCharacter(L"Cael Second", &entry));
    EXPECT_FALSE(GcApiFindCharacter(L"Ayla Demo", &entry)) << "the demo account's characters are its own";
    EXPECT_TRUE(Said("portal: login of second@example.com"));
    EXPECT_TRUE(Said("auth: character selected: Cael Second"));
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

// Account data sent on a session that never logged in belong to no
// account: the world refuses them and serves the next login. The client's
// own API holds them back until a login, so the records go out bare.
TEST_F(WorldGame, AccountDataBeforeALoginAreRefusedAndTheWorldGoesOn) {
    Connect();
    const uint8_t data[3] = { 0xBA, 0xD0, 0x01 };
    GcAuthSendAccountData(0x7E57, sizeof(data), data);
    ASSERT_TRUE(Pump([&] { return Said("auth: account data before a login refused"); }));
    EXPECT_TRUE(m_world.Running());

    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Ayla Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), 0u);
    EXPECT_TRUE(m_world.Running());
}

// What the character-select page asks of the world: a character deleted and
// a summary uploaded stay so for the next login; a name the account does not
// hold is refused.
TEST_F(WorldGame, DeletionAndSummaryHoldForTheNextLogin) {
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    GcCharacterEntry brin, ayla;
    ASSERT_TRUE(GcApiFindCharacter(L"Brin Demo", &brin));
    // Ayla never uploaded a summary: she is listed with the look she has on
    // the map, the short form of the appearance word, profession 1 in bits
    // 20 to 23, not the empty record whose profession is none.
    ASSERT_TRUE(GcApiFindCharacter(L"Ayla Demo", &ayla));
    ASSERT_EQ(ayla.summaryBytes, 8u);
    const uint32_t aylaLook = (uint32_t) ayla.summary[0] | (uint32_t) ayla.summary[1] << 8
                            | (uint32_t) ayla.summary[2] << 16 | (uint32_t) ayla.summary[3] << 24;
    EXPECT_EQ(aylaLook >> 20 & 15, 1u);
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
    // and for the world's next run, which reads them from its kept file.
    std::vector<WorldKeptAccount> kept;
    ASSERT_TRUE(WorldKeepDecode(WorldTestReadFile(m_folder + L"world.kept"), &kept));
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(kept[0].characters.size(), 1u);
    EXPECT_EQ(kept[1].characters.size(), 1u) << "the other account is written as it was";
    EXPECT_EQ(kept[0].characters[0].name, L"Brin Demo");
    EXPECT_EQ(kept[0].characters[0].summary, std::vector<uint8_t>(summary, summary + sizeof(summary)));
    std::vector<std::string> transcript = Transcript();
    for (const char * line : { "auth: deletion of Nobody Demo refused", "auth: character deleted: Ayla Demo",
                               "auth: summary of Brin Demo stored (6 bytes)" })
        EXPECT_NE(std::find(transcript.begin(), transcript.end(), line), transcript.end()) << line;
}

// The records as character creation packs them, byte for byte: what the
// world unpacks with the game-state modules' descriptions must be the same.
const uint8_t WORLDGAME_PROFESSION[12] = { 94, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0 };
const uint8_t WORLDGAME_DYE[12]        = { 130, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0 };
const uint8_t WORLDGAME_CREATE[52]     = {
    137, 0, 0, 0,                                                                                // id
    'M', 0, 'i', 0, 'r', 0, 'a', 0, ' ', 0, 'T', 0, 'a', 0, 'l', 0, 'v', 0, 'e', 0, 's', 0, 'k', 0,  // name
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                              // of 20 units
    0x2B, 0x00, 0x61, 0x40,                                                                      // appearance
    0, 0, 0, 0,
};

std::string WorldGameHex (const uint8_t * bytes, size_t count) {
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        char pair[3];
        snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

// Every request of character creation gets its answer: the creation map's
// opening, the profession with its outfit worn in the equipment bag, the
// dyed item in the old one's place, the character.
TEST_F(WorldGame, CreationRequestsAreAnsweredAndTheRecordsArriveByteForByte) {
    EnterCreationMap();
    std::vector<WorldGameAnswer> answers = Answers();
    std::vector<uint32_t>        ids;
    for (size_t i = 0; i < WORLDGAME_OPENING; ++i)
        ids.push_back(answers[i].id);
    ASSERT_EQ(ids, (std::vector<uint32_t>{ 393, 408, 88, 55, 323, 318 }));
    EXPECT_TRUE(Said("game: creation map reset"));
    const uint32_t player = answers[1].words[0], agent = answers[2].words[1];
    EXPECT_NE(player, 0u);
    EXPECT_EQ(answers[2].words[0], player) << "the instance's player controls";
    EXPECT_NE(agent, 0u);
    EXPECT_EQ(answers[3].words[0], agent) << "the attributes are the controlled agent's";
    const uint32_t inventory = answers[4].words[0];
    EXPECT_EQ(inventory, agent);
    EXPECT_EQ(answers[4].words[1], 0u) << "the player's own inventory";
    const WorldGameAnswer & bag = answers[5];
    EXPECT_EQ(bag.words[0], inventory);
    EXPECT_EQ(bag.words[1], 2u) << "an equipment bag";
    EXPECT_EQ(bag.words[4], 9u) << "with a slot per equip slot";
    const uint32_t bagId = bag.words[3];

    Send(sizeof(WORLDGAME_PROFESSION), WORLDGAME_PROFESSION);
    ASSERT_TRUE(WaitForAnswers(WORLDGAME_OPENING + 1 + 7 * WORLDGAME_ITEM_FIRST));
    answers = Answers();
    EXPECT_EQ(answers[WORLDGAME_OPENING].id, 182u);
    EXPECT_EQ(answers[WORLDGAME_OPENING].words[0], agent) << "the profession change is the controlled agent's";
    EXPECT_EQ(answers[WORLDGAME_OPENING].words[1], 6u) << "the profession asked for";
    std::vector<uint32_t> outfit;
    std::vector<uint32_t> equipSlots;
    for (size_t i = WORLDGAME_OPENING + 1; i + 3 < answers.size(); i += WORLDGAME_ITEM_FIRST) {
        ASSERT_EQ(answers[i].id, 349u);
        ASSERT_EQ(answers[i + 1].id, 345u);
        ASSERT_EQ(answers[i + 2].id, 317u) << "nothing was worn before: no item goes";
        ASSERT_EQ(answers[i + 3].id, 348u);
        const uint32_t item = answers[i].words[0];
        EXPECT_EQ(answers[i + 1].words, (std::vector<uint32_t>{ item, 6 }));
        EXPECT_EQ(answers[i + 2].words[0], inventory);
        EXPECT_EQ(answers[i + 2].words[1], item);
        EXPECT_EQ(answers[i + 2].words[2], bagId) << "worn in the equipment bag";
        equipSlots.push_back(answers[i + 2].words[3]);
        EXPECT_EQ(answers[i + 3].words, (std::vector<uint32_t>{ item, 0 })) << "news of the worn item";
        outfit.push_back(item);
    }
    EXPECT_EQ(equipSlots, (std::vector<uint32_t>{ 4, 2, 3, 6, 5, 0, 1 }));

    Send(sizeof(WORLDGAME_DYE), WORLDGAME_DYE);
    ASSERT_TRUE(WaitForAnswers(answers.size() + WORLDGAME_ITEM_AGAIN));
    answers = Answers();
    const WorldGameAnswer * dyed = &answers[answers.size() - WORLDGAME_ITEM_AGAIN];
    ASSERT_EQ(dyed[0].id, 349u);
    EXPECT_EQ(dyed[0].words[4], 9u) << "the dye";
    ASSERT_EQ(dyed[2].id, 348u);
    EXPECT_EQ(dyed[2].words, (std::vector<uint32_t>{ 0, outfit[0] })) << "the head's old piece goes first";
    ASSERT_EQ(dyed[3].id, 317u);
    EXPECT_EQ(dyed[3].words, (std::vector<uint32_t>{ inventory, dyed[0].words[0], bagId, 4 })) << "then the dyed one is worn";
    EXPECT_EQ(dyed[4].words, (std::vector<uint32_t>{ dyed[0].words[0], 0 }));

    Send(sizeof(WORLDGAME_CREATE), WORLDGAME_CREATE);
    ASSERT_TRUE(WaitForAnswers(answers.size() + 1));
    EXPECT_EQ(Answers().back().id, 391u);
    EXPECT_EQ(Answers().back().name, L"Mira Talvesk");
    EXPECT_TRUE(Said("game: character created: Mira Talvesk"));

    for (const auto & record : { std::make_pair(WORLDGAME_PROFESSION, sizeof(WORLDGAME_PROFESSION)),
                                 std::make_pair(WORLDGAME_DYE, sizeof(WORLDGAME_DYE)),
                                 std::make_pair(WORLDGAME_CREATE, sizeof(WORLDGAME_CREATE)) }) {
        const std::string line = "game: record " + std::to_string(record.first[0]) + " "
                               + WorldGameHex(record.first, record.second);
        EXPECT_TRUE(Said(line)) << line;
    }

    // The next login lists the new character; its name is taken from now on.
    Send(sizeof(WORLDGAME_CREATE), WORLDGAME_CREATE);
    ASSERT_TRUE(WaitForAnswers(Answers().size() + 1));
    EXPECT_EQ(Answers().back().id, 394u);
    EXPECT_TRUE(Said("game: creation of Mira Talvesk refused (31)"));
    GcAccountGet().characters.SetCount(0);
    GcApiLogin(nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    GcCharacterEntry entry;
    EXPECT_TRUE(GcApiFindCharacter(L"Mira Talvesk", &entry));

    // The new character's travel out of the creation map is granted: the
    // client is sent to the mission it asked for.
    const uint8_t travel[24] = { 175, 0, 0, 0, 7, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0 };
    Send(sizeof(travel), travel);
    ASSERT_TRUE(WaitForAnswers(Answers().size() + 1));
    EXPECT_EQ(Answers().back().id, 400u);
    EXPECT_EQ(Answers().back().words, std::vector<uint32_t>{ 7 });
    EXPECT_TRUE(Said("game: travel to map 7 granted"));
}

// A world started again finds the kept characters. A character created then
// gets an id that no kept character holds, though a kept one was made from
// the same appearance in an earlier run; the next login lists both.
TEST_F(WorldGame, AWorldStartedAgainKeepsItsCharactersAndGivesNewOnesFreshIds) {
    WorldKeptAccount demo = { L"demo@example.com", 17 };
    WorldCharacter   brin = { L"Brin Demo", { 0xB1 } };
    // The id the creation below would get first: its appearance, then 0xC0.
    WorldCharacter   twin = { L"Kept Twin", { 0x2B, 0x00, 0x61, 0x40 } };
    twin.id[15]           = 0xC0;
    demo.characters       = { brin, twin };
    ASSERT_NO_FATAL_FAILURE(Restart({ demo }));
    EXPECT_TRUE(Said("world: 2 characters of demo@example.com kept from an earlier run"));

    ASSERT_NO_FATAL_FAILURE(EnterCreationMap());
    GcCharacterEntry entry;
    ASSERT_TRUE(GcApiFindCharacter(L"Kept Twin", &entry));
    Send(sizeof(WORLDGAME_CREATE), WORLDGAME_CREATE);
    ASSERT_TRUE(WaitForAnswers(Answers().size() + 1));
    const WorldGameAnswer created = Answers().back();
    ASSERT_EQ(created.id, 391u);
    ASSERT_EQ(created.characterId.size(), 16u);
    EXPECT_EQ(memcmp(created.characterId.data(), twin.id, 4), 0) << "made from the appearance";
    EXPECT_NE(memcmp(created.characterId.data(), twin.id, 16), 0) << "not the kept character's id";

    GcAccountGet().characters.SetCount(0);
    GcApiLogin(nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    ASSERT_TRUE(GcApiFindCharacter(L"Mira Talvesk", &entry));
    EXPECT_EQ(memcmp(entry.characterId, created.characterId.data(), 16), 0);
    std::vector<WorldKeptAccount> kept;
    ASSERT_TRUE(WorldKeepDecode(WorldTestReadFile(m_folder + L"world.kept"), &kept));
    ASSERT_EQ(kept.size(), 2u) << "the account the file lacked is added from the configuration";
    EXPECT_EQ(kept[0].characters.size(), 3u);
    EXPECT_EQ(kept[1].email, L"second@example.com");
}

// A game map's opening, step by step as the client takes it: the instance
// names the granted map; the languages bring the player's name and the map
// file with the server's time; a failed load is noted and the connection
// stays; the loaded map brings the player record and the opening's end.
TEST_F(WorldGame, AGameMapOpensStepByStep) {
    constexpr uint32_t MAP = 5;
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    GcCharacterEntry brin;
    ASSERT_TRUE(GcApiFindCharacter(L"Brin Demo", &brin));
    const uint8_t selectors[16] = {};
    GcApiRequestMapTransfer(MAP, 0, 0, GC_TERRITORY_CURRENT, L"Brin Demo", brin.characterId, selectors, 0xFFFFFFFF);
    ASSERT_TRUE(WaitForResult(NET_EVENT_MAP_TRANSFER));
    GcMapTransferResult granted;
    memcpy(&granted, Results(NET_EVENT_MAP_TRANSFER)[0].data.data(), sizeof(granted));
    ASSERT_EQ(granted.error, 0);
    GcApiConnectGame(granted.words[0], granted.words[1], granted.address, 0, 0, 0);
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED));

    ASSERT_TRUE(WaitForAnswers(1));
    WorldGameAnswer instance = Answers()[0];
    ASSERT_EQ(instance.id, 408u);
    EXPECT_EQ(instance.words, (std::vector<uint32_t>{ instance.words[0], MAP, 1, 0, 0, 0 }))
        << "the granted map, a map that is no outpost, no district, not observing";
    EXPECT_NE(instance.words[0], 0u) << "a player id";

    // The wall clock: the test's event context holds a clock of its own.
    const uint64_t before        = ExeTimeGetFileTime();
    const uint8_t  languages[12] = { 143, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 };
    Send(sizeof(languages), languages);
    ASSERT_TRUE(WaitForAnswers(5));
    std::vector<WorldGameAnswer> answers = Answers();
    ASSERT_EQ(answers[1].id, 380u);
    EXPECT_EQ(answers[1].name, L"Brin Demo");
    // The mission's manifest: a file list (phase 1) of the map file alone,
    // started as the granted mission's files (type 0).
    ASSERT_EQ(answers[2].id, 407u);
    EXPECT_EQ(answers[2].words, (std::vector<uint32_t>{ 1 }));
    ASSERT_EQ(answers[3].id, 405u);
    EXPECT_EQ(answers[3].words, (std::vector<uint32_t>{ 6, 1, WORLD_MAP_FILE_ID }));
    ASSERT_EQ(answers[4].id, 406u);
    EXPECT_EQ(answers[4].words, (std::vector<uint32_t>{ 0, MAP, 1 }));
    EXPECT_TRUE(Said("game: languages 2 and 3"));

    // The files are in: the map file to load.
    const uint8_t filesReady[4] = { 134 };
    Send(sizeof(filesReady), filesReady);
    ASSERT_TRUE(WaitForAnswers(6));
    answers = Answers();
    ASSERT_EQ(answers[5].id, 404u);
    const std::vector<uint32_t> & file = answers[5].words;
    EXPECT_EQ(file[0], WORLD_MAP_FILE_ID);
    const uint64_t serverTime = file[6] | (uint64_t) file[7] << 32;
    EXPECT_GE(serverTime + 10000000, before) << "the server's time, within a second";
    EXPECT_LE(serverTime, ExeTimeGetFileTime() + 10000000);

    const uint8_t failed[4] = { 138 };
    Send(sizeof(failed), failed);
    uint8_t loaded[20] = { 142 };
    GcApiGetClientId(loaded + 4);
    Send(sizeof(loaded), loaded);
    // The opening ends with 397; the clock's ticks and the villager's walks
    // that follow may come in the same read, so the opening is what precedes it.
    auto opened = [] (const std::vector<WorldGameAnswer> & all) {
        return std::find_if(all.begin(), all.end(), [] (const WorldGameAnswer & answer) { return answer.id == 397; });
    };
    ASSERT_TRUE(Pump([&] {
        const std::vector<WorldGameAnswer> all = Answers();
        return opened(all) != all.end();
    }));
    answers = Answers();
    answers.erase(opened(answers) + 1, answers.end());
    // The clock, then the player record that names the played character's
    // agent with the character's look, then that agent, standing at the map
    // start.
    ASSERT_GE(answers.size(), 15u);
    ASSERT_EQ(answers[6].id, 31u);
    ASSERT_EQ(answers[7].id, 88u);
    ASSERT_EQ(answers[8].id, 32u);
    const std::vector<uint32_t> & player = answers[7].words;
    const std::vector<uint32_t> & agent  = answers[8].words;
    EXPECT_EQ(player[0], instance.words[0]) << "the instance's player";
    EXPECT_EQ(player[1], agent[0]) << "controls the created agent";
    EXPECT_EQ(player[2], 0x00100CB1u) << "Brin's own look (world.ini): sex 1, profession 1, middle height, skin 5, hair 3";
    EXPECT_EQ(agent[1], CHAR_CLASS_PLAYER_BASE + instance.words[0]) << "the player's own character";
    EXPECT_EQ(agent[2], QV_AGENTDEF_CHAR);
    EXPECT_EQ(std::vector<uint32_t>(agent.begin() + 4, agent.begin() + 7), std::vector<uint32_t>(3, 0))
        << "at 0, 0 on plane 0";
    EXPECT_EQ(agent[15], 0u) << "standing";
    EXPECT_EQ(agent[17], answers[6].words[0]) << "created at the instance's clock";
    // The player steers that agent, set up afresh for the new map.
    ASSERT_EQ(answers[9].id, 34u);
    EXPECT_EQ(answers[9].words, (std::vector<uint32_t>{ agent[0], CHAR_CONTROLLED_SET | CHAR_CONTROLLED_REINIT }));
    // Its attributes, as a game server sends them before any window asks:
    // the attribute state, the professions (the look's), then the ranks of
    // that profession's attributes.
    ASSERT_EQ(answers[10].id, 55u);
    EXPECT_EQ(answers[10].words, (std::vector<uint32_t>{ agent[0], 30, 200 }));
    ASSERT_EQ(answers[11].id, 182u);
    EXPECT_EQ(answers[11].words, (std::vector<uint32_t>{ agent[0], 1, 0, 0 }));
    size_t c = 12;
    for (; c < answers.size() && answers[c].id == 59; ++c) {
        EXPECT_EQ(answers[c].words[0], agent[0]);
        EXPECT_LT(answers[c].words[1], CHAR_ATTRIBS);
        EXPECT_EQ(answers[c].words[2], answers[c].words[3]) << "no bonus";
    }
    EXPECT_GT(c, 12u) << "the profession's attributes";
    // The ground it explored: the first world's grid of 32-pixel cells, its
    // byte count, then the bytes in pieces of up to 64 words.
    ASSERT_LT(c, answers.size());
    ASSERT_EQ(answers[c].id, 138u);
    EXPECT_EQ(answers[c].words[0], 256u);
    EXPECT_EQ(answers[c].words[1], 512u);
    const uint32_t exploredBytes = answers[c].words[2];
    EXPECT_GT(exploredBytes, 0u);
    size_t pieces = 0;
    for (++c; c < answers.size() && answers[c].id == 137; ++c)
        ++pieces;
    EXPECT_EQ(pieces, (exploredBytes + 255) / 256);
    // The villager: its class, named by a one-word reference to a text of
    // the content, a composite monster of full size on the players'
    // skeleton, then the class's six parts, before its agent of that class,
    // which may be walking.
    ASSERT_GE(answers.size(), c + 4);
    ASSERT_EQ(answers[c].id, 85u);
    ASSERT_EQ(answers[c + 1].id, 86u);
    ASSERT_EQ(answers[c + 2].id, 32u);
    const uint32_t villager = answers[c + 2].words[0];
    EXPECT_EQ(answers[c + 2].words[1], CHAR_CLASS_MONSTER_BASE + answers[c].words[0]);
    EXPECT_EQ(answers[c].words[8], 0x100u + 1650) << "the reference, then the end of the text";
    EXPECT_EQ(answers[c].words[1], 0x00510140u) << "the skeleton file";
    EXPECT_EQ(answers[c].words[3], 100u << 24) << "full size, no hue shift";
    EXPECT_EQ(answers[c].words[5] & 0x4, 0x4u) << "a composite monster";
    EXPECT_EQ(answers[c + 1].words[0], answers[c].words[0]);
    EXPECT_EQ(answers[c + 1].words[1], 6u) << "six parts";
    EXPECT_NE(villager, agent[0]);
    // What the player carries: the inventory, its bag's item and bag, the
    // equipment bag, a weapon and a chest armour put into the bag; then the
    // hero with its agent and an inventory of its own with an equipment bag;
    // last the map's marked spot, before the end of the opening.
    const size_t                walk  = answers[c + 3].id == 41 ? 1 : 0;  // a walk under way at most
    const std::vector<uint32_t> items = { 323, 349, 351, 318, 318, 349, 351, 349, 351, 317, 317, 114, 113, 323, 318 };
    ASSERT_EQ(answers.size(), c + 3 + walk + items.size() + 2);
    std::vector<uint32_t> carried;
    for (size_t i = c + 3 + walk; i + 2 < answers.size(); ++i)
        carried.push_back(answers[i].id);
    EXPECT_EQ(items, carried);
    const std::vector<uint32_t> & hero = answers[answers.size() - 5].words;
    EXPECT_EQ((std::vector<uint32_t>{ WORLD_ITEMS_HERO, WORLD_ITEMS_HERO_AGENT }),
              (std::vector<uint32_t>{ hero[0], hero[1] })) << "the hero's agent";
    const WorldGameAnswer & spot = answers[answers.size() - 2];
    ASSERT_EQ(spot.id, 140u);
    EXPECT_EQ(std::bit_cast<float>(spot.words[1]), WORLD_CINE_SPOT_X);
    EXPECT_EQ(std::bit_cast<float>(spot.words[2]), WORLD_CINE_SPOT_Y);
    EXPECT_TRUE(Said("game: the map file 0xa00001 failed to load for Brin Demo"));
    EXPECT_TRUE(Said("game: map loaded by Brin Demo"));

    // The instance's clock runs: a tick at a time; the villager walks on.
    auto all = [this] (uint32_t id, uint32_t of) {
        std::vector<WorldGameAnswer> found;
        for (const WorldGameAnswer & answer : Answers())
            if (answer.id == id && (!of || answer.words[0] == of))
                found.push_back(answer);
        return found;
    };
    ASSERT_TRUE(Pump([&] { return all(30, 0).size() >= 2; }));
    EXPECT_EQ(all(30, 0)[0].words, (std::vector<uint32_t>{ 100 }));
    ASSERT_TRUE(Pump([&] { return all(41, villager).size() >= 2; }));
    // A walk to a point off the map goes nowhere; one on it sends the
    // player's agent there.
    const float  points[][2] = { { 7000, 0 }, { std::nanf(""), 0 }, { 480, -96 } };
    const size_t walkTick    = all(30, 0).size();
    for (const auto & point : points) {
        uint32_t walk[4] = { 60, 0, 0, 0 };
        memcpy(&walk[1], &point[0], 4);
        memcpy(&walk[2], &point[1], 4);
        Send(sizeof(walk), (const uint8_t *) walk);
    }
    ASSERT_TRUE(Pump([&] { return !all(41, agent[0]).empty(); }));
    const uint32_t x = 0x43F00000, y = 0xC2C00000;  // 480, -96
    EXPECT_EQ(all(41, agent[0])[0].words, (std::vector<uint32_t>{ agent[0], x, y, 0, 0 }));
    EXPECT_EQ(all(41, agent[0]).size(), 1u);
    EXPECT_TRUE(Said("game: agent 1 walks to 480, -96"));
    EXPECT_TRUE(Said("game: a move off the map refused"));

    // Where the client stopped its agent: taken near the world's track, put
    // back on it from far away; either way every client has it stopped there.
    // Past the walk's end: 489 units at 288 a second.
    ASSERT_TRUE(Pump([&] { return all(30, 0).size() >= walkTick + 20; }));
    const float stops[][2] = { { 4000, 4000 }, { 470, -94 } };
    for (const auto & stop : stops) {
        uint32_t at[4] = { 69, 0, 0, 0 };
        memcpy(&at[1], &stop[0], 4);
        memcpy(&at[2], &stop[1], 4);
        Send(sizeof(at), (const uint8_t *) at);
    }
    ASSERT_TRUE(Pump([&] { return all(44, agent[0]).size() >= 2; }));
    EXPECT_EQ(all(40, agent[0]).size(), 2u);
    const std::vector<WorldGameAnswer> placed = all(44, agent[0]);
    float back[2], kept[2];
    memcpy(back, &placed[0].words[1], sizeof(back));
    memcpy(kept, &placed[1].words[1], sizeof(kept));
    EXPECT_LT(std::hypot(back[0] - 480, back[1] + 96), 1.0f) << "put back where the world's track ended";
    EXPECT_EQ(kept[0], 470.0f);
    EXPECT_EQ(kept[1], -94.0f);
    EXPECT_TRUE(Said("game: agent 1 stops at 470, -94"));
}

// Chat on the map: a line comes back to the player's connection, as to
// every connection on the map, as the coded text of the line under the
// name of the connection's own character, in fragments when it is long; a
// line from the creation map or an empty one goes nowhere.
TEST_F(WorldGame, ChatLinesReachTheMapUnderTheSpeakersOwnName) {
    struct Line {
        uint32_t msgId = 98;
        uint32_t target;
        wchar_t  text[138];
    };
    auto send = [this] (const std::wstring & text) {
        Line line = { 98, 0, {} };
        std::copy_n(text.begin(), std::min<size_t>(text.size(), 137), line.text);
        Send(sizeof(line), (const uint8_t *) &line);
    };
    auto chat = [this] {
        std::vector<WorldGameAnswer> lines;
        for (const WorldGameAnswer & answer : Answers())
            if (answer.id == 92 || answer.id == 95)
                lines.push_back(answer);
        return lines;
    };
    EnterCreationMap();
    send(L"from the creation map");
    ASSERT_TRUE(Pump([&] { return Said("game: a chat line from off the map refused"); }));
    // The leave closes the game connection once its timer runs out.
    GcGameLeave();
    Advance(5000);
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CLOSED));

    GcCharacterEntry brin;
    ASSERT_TRUE(GcApiFindCharacter(L"Brin Demo", &brin));
    const uint8_t selectors[16] = {};
    GcApiRequestMapTransfer(5, 0, 0, GC_TERRITORY_CURRENT, L"Brin Demo", brin.characterId, selectors, 0xFFFFFFFF);
    ASSERT_TRUE(WaitForResult(NET_EVENT_MAP_TRANSFER, 2));
    GcMapTransferResult granted;
    memcpy(&granted, Results(NET_EVENT_MAP_TRANSFER)[1].data.data(), sizeof(granted));
    ASSERT_EQ(granted.error, 0);
    GcApiConnectGame(granted.words[0], granted.words[1], granted.address, 0, 0, 0);
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED, 2));
    uint8_t loaded[20] = { 142 };
    GcApiGetClientId(loaded + 4);
    Send(sizeof(loaded), loaded);
    ASSERT_TRUE(Pump([&] { return Said("game: map loaded by Brin Demo"); }));
    EXPECT_TRUE(chat().empty());

    const std::wstring longest(137, L'x');
    const struct {
        std::wstring sent;
        std::wstring shown;  // the literal, as the coded text holds it
    } cases[] = {
        { L"Hello there", L"Hello there" },
        { L"[Cael] a\\b", L"\\[Cael\\] a\\\\b" },
        { L"tab\tthere\x01", L"tabthere" },
        { longest, longest },
        { L"", L"" },
    };
    for (const auto & c : cases)
        send(c.sent);
    send(L"last");
    ASSERT_TRUE(Pump([&] { return Said("game: Brin Demo says last"); }));
    ASSERT_TRUE(Pump([&] { return chat().size() >= 2 * (std::size(cases) - 1) + 2 + 1; }));
    std::vector<std::wstring> shown;
    std::wstring              coded;
    for (const WorldGameAnswer & answer : chat()) {
        if (answer.id == 92) {
            coded += answer.name;
            continue;
        }
        EXPECT_EQ(answer.name, L"Brin Demo") << "the connection's own character speaks";
        EXPECT_EQ(answer.words, (std::vector<uint32_t>{ 0 })) << "on the chat channel";
        ASSERT_GE(coded.size(), 3u);
        EXPECT_EQ(coded.substr(0, 2), (std::wstring{ 0x108, 0x107 })) << "string 8 with its first literal";
        EXPECT_EQ(coded.back(), L'\x01');
        shown.push_back(coded.substr(2, coded.size() - 3));
        coded.clear();
    }
    std::vector<std::wstring> expected;
    for (const auto & c : cases)
        if (!c.sent.empty())
            expected.push_back(c.shown);
    expected.push_back(L"last");
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(Said("game: Brin Demo says "));

    // The world forgets the player whose connection ended.
    GcGameLeave();
    Advance(5000);
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CLOSED, 2));
    EXPECT_TRUE(Pump([&] { return Said("game: Brin Demo left the map"); }));
}

// The store's requests against the world's shop: a linked open, a catalogue
// of its products priced in four currencies, a purchase and the close.
TEST_F(WorldGame, TheShopOpensListsItsProductsAndSells) {
    Connect();
    GcApiLogin(L"demo@example.com", L"demo-password-1", L"Brin Demo");
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));

    GcApiShopOpen(7);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_RESULT));
    EXPECT_EQ(Results(NET_EVENT_SHOP_RESULT)[0].Word(0), 0u);

    GcApiShopRequestCatalog();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_CATALOG));
    const PostedResult posted = Results(NET_EVENT_SHOP_CATALOG)[0];
    ASSERT_EQ(posted.data.size(), sizeof(GcShopCatalog));
    auto catalog = std::make_unique<GcShopCatalog>();
    memcpy(catalog.get(), posted.data.data(), sizeof(GcShopCatalog));
    EXPECT_EQ(catalog->error, 0);
    EXPECT_EQ(catalog->words[0], 0u);  // currency
    EXPECT_EQ(catalog->words[1], 0u);  // discount mode
    ASSERT_EQ(catalog->itemCount, 5u);
    EXPECT_EQ(catalog->prices[0], 1u);  // the first product's code
    float price;
    memcpy(&price, &catalog->fields[0][2][0], sizeof(price));
    EXPECT_FLOAT_EQ(price, 39.99f);
    memcpy(&price, &catalog->fields[1][2][0], sizeof(price));
    EXPECT_FLOAT_EQ(price, 39.99f / 2);

    const uint32_t ids[2]        = { 1, 38 };
    const uint32_t quantities[2] = { 1, 2 };
    // The subtotal offers card payment options, none of them the default.
    GcApiShopRequestPrices(2, ids, quantities);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_PRICES));
    GcShopPrices prices;
    ASSERT_EQ(Results(NET_EVENT_SHOP_PRICES)[0].data.size(), sizeof(prices));
    memcpy(&prices, Results(NET_EVENT_SHOP_PRICES)[0].data.data(), sizeof(prices));
    EXPECT_EQ(prices.totals.error, 0);
    ASSERT_EQ(prices.count, 6u);
    EXPECT_EQ(prices.secondList[0], 1u);  // the first option's card type
    EXPECT_EQ(prices.secondList[5], 12u);
    EXPECT_EQ(prices.firstList[0], UINT32_MAX);

    // Two purchases: the world finds the card number, ":" and the code in
    // each block, and the blocks differ.
    GcShopPurchase purchase      = {};
    purchase.count               = 2;
    purchase.productIds          = ids;
    purchase.secondWords         = quantities;
    purchase.cardNumber          = L"4111111111111111";
    purchase.cardCode            = L"123";
    for (unsigned i = 0; i < 2; ++i) {
        GcApiShopPurchase(purchase);
        ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_PURCHASE, i + 1));
        GcShopTotals totals;
        ASSERT_EQ(Results(NET_EVENT_SHOP_PURCHASE)[i].data.size(), sizeof(totals));
        memcpy(&totals, Results(NET_EVENT_SHOP_PURCHASE)[i].data.data(), sizeof(totals));
        EXPECT_EQ(totals.error, 0);
        EXPECT_EQ(totals.words[2], 1001u);  // the order number
    }
    std::vector<std::string> cards;
    for (const std::string & line : Transcript()) {
        if (line.rfind("auth: shop card", 0) == 0)
            cards.push_back(line);
        EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << line;
    }
    const std::string card = "auth: shop card ending 1111 (16 digits, check digit good), code of 3, block ";
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].substr(0, card.size()), card);
    EXPECT_EQ(cards[1].substr(0, card.size()), card);
    EXPECT_NE(cards[0], cards[1]);

    GcApiShopClose();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SHOP_CLOSED));
    EXPECT_EQ(Results(NET_EVENT_SHOP_CLOSED)[0].Word(0), 0u);
    EXPECT_TRUE(Said("auth: shop purchase"));
    EXPECT_TRUE(Said("auth: shop closed"));
}
