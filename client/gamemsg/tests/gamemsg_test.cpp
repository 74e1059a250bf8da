// The game protocol as the program registers it: this executable links the
// registration object like the program, so channel (MSG_PROTOCOL_GAME, 0) is
// filled before main. The game-server connection's own ids (8 and 9 sent,
// 10 to 14 received) belong to the network client and are not linked here.

#include "client/account/acctclimsg.h"
#include "client/char/charmsg.h"
#include "client/cinematic/ciclimsg.h"
#include "client/comm/commclimsg.h"
#include "client/gadget/gdclimsg.h"
#include "client/guild/guclimsg.h"
#include "client/item/itclimsg.h"
#include "client/mission/msclimsg.h"
#include "client/party/pyclimsg.h"
#include "client/trade/trdclimsg.h"
#include "engine/agent/agmsg.h"
#include "net/msg/msg.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using IdRanges = std::initializer_list<std::pair<unsigned, unsigned>>;

std::set<unsigned> Ids (IdRanges ranges) {
    std::set<unsigned> ids;
    for (auto [first, last] : ranges)
        for (unsigned id = first; id <= last; ++id)
            ids.insert(id);
    return ids;
}

// The id plan: which module describes which ids in each direction.
struct ModulePlan {
    const char *       name;
    void             (*registerMsgs) ();
    std::set<unsigned> sends;
    std::set<unsigned> recvs;
};

const std::vector<ModulePlan> & Plan () {
    static const std::vector<ModulePlan> plan = {
        { "trade", TradeCliMsgRegister, Ids({ { 0, 7 } }), Ids({ { 0, 9 } }) },
        { "account", AccountCliMsgRegister, {}, Ids({ { 15, 29 } }) },
        { "agent", AgentMsgRegister, Ids({ { 10, 11 } }), Ids({ { 30, 47 } }) },
        { "character", CharMsgRegister, Ids({ { 12, 42 }, { 44, 96 }, { 190, 191 } }),
          Ids({ { 48, 77 }, { 79, 83 }, { 85, 125 }, { 127, 252 } }) },
        { "cinematic", CineCliMsgRegister, Ids({ { 97, 97 } }), Ids({ { 253, 260 } }) },
        { "communication", CommCliMsgRegister, Ids({ { 98, 98 } }), Ids({ { 261, 261 } }) },
        { "item", ItemCliMsgRegister, Ids({ { 99, 115 }, { 117, 133 } }), Ids({ { 308, 328 }, { 330, 364 } }) },
        { "mission", MissionCliMsgRegister, Ids({ { 134, 148 } }), Ids({ { 365, 432 } }) },
        { "party", PartyCliMsgRegister, Ids({ { 150, 176 } }), Ids({ { 433, 484 } }) },
        { "guild", GuildCliMsgRegister, Ids({ { 177, 189 } }), Ids({ { 277, 307 } }) },
        { "gadget", GdCliMsgRegister, {}, Ids({ { 262, 276 } }) },
    };
    return plan;
}

constexpr unsigned RECV_PROBE_IDS = 600;

struct ChannelSurvey {
    unsigned           maxRecvBytes = 0;
    std::set<unsigned> recvIds;
    std::set<unsigned> sendIds;
};

// Receive ids are found by probing; send ids can only be looked up where
// they are described (anything else is an assertion), so the expected ones
// are checked.
ChannelSurvey Survey (const std::set<unsigned> & expectedSends) {
    ChannelSurvey survey;
    MsgChannel * channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &survey.maxRecvBytes);
    if (!channel)
        return survey;
    for (unsigned id = 0; id < RECV_PROBE_IDS; ++id) {
        if (const MsgRecvDef * def = MsgChannelGetRecvDef(channel, id)) {
            EXPECT_EQ(def->cmds[0], id);
            survey.recvIds.insert(id);
        }
    }
    for (unsigned id : expectedSends) {
        const MsgSendDef * def = MsgChannelGetSendDef(channel, id);
        EXPECT_EQ(def->cmds[0], id);
        survey.sendIds.insert(id);
    }
    MsgChannelRelease(channel);
    return survey;
}

std::set<unsigned> AllSends () {
    std::set<unsigned> ids;
    for (const ModulePlan & module : Plan())
        ids.insert(module.sends.begin(), module.sends.end());
    return ids;
}

std::set<unsigned> AllRecvs () {
    std::set<unsigned> ids;
    for (const ModulePlan & module : Plan())
        ids.insert(module.recvs.begin(), module.recvs.end());
    return ids;
}

void RegisterInOrder (const std::vector<unsigned> & order) {
    MsgChannelUnregister(MSG_PROTOCOL_GAME, 0);
    for (unsigned index : order)
        Plan()[index].registerMsgs();
}

void ExpectWholeCatalogue (const ChannelSurvey & survey) {
    EXPECT_EQ(survey.recvIds.size(), 476u);
    EXPECT_EQ(survey.sendIds.size(), 187u);
    EXPECT_EQ(survey.recvIds, AllRecvs());
    EXPECT_EQ(*survey.recvIds.rbegin(), 484u);
    EXPECT_EQ(*AllSends().rbegin(), 191u);
    EXPECT_EQ(survey.maxRecvBytes, 1092u);
}

const MsgSendDef * SendDefOf (unsigned id) {
    unsigned maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxRecvBytes);
    return MsgChannelGetSendDef(channel, id);
}

unsigned RecvRecordBytes (unsigned id) {
    unsigned maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxRecvBytes);
    const MsgRecvDef * def = MsgChannelGetRecvDef(channel, id);
    unsigned bytes = def ? MsgDefCalcMaxBytes(def->cmds, def->count, 4096) : 0;
    MsgChannelRelease(channel);
    return bytes;
}

} // namespace

TEST(GameMsg, CatalogueRegisteredBeforeMain) {
    ExpectWholeCatalogue(Survey(AllSends()));
    std::set<unsigned> undescribed;
    for (unsigned id = 0; id <= 484; ++id)
        if (!AllRecvs().count(id))
            undescribed.insert(id);
    EXPECT_EQ(undescribed, Ids({ { 10, 14 }, { 78, 78 }, { 84, 84 }, { 126, 126 }, { 329, 329 } }));
}

TEST(GameMsg, ModulesDescribeTheirPlannedIds) {
    const std::pair<unsigned, unsigned> counts[] = {
        { 8, 10 }, { 0, 15 }, { 2, 18 }, { 86, 202 }, { 1, 8 }, { 1, 1 }, { 34, 56 }, { 15, 68 }, { 27, 52 },
        { 13, 31 }, { 0, 15 },
    };
    for (size_t i = 0; i < Plan().size(); ++i) {
        const ModulePlan & module = Plan()[i];
        RegisterInOrder({ (unsigned) i });
        ChannelSurvey survey = Survey(module.sends);
        EXPECT_EQ(survey.recvIds, module.recvs) << module.name;
        EXPECT_EQ(survey.sendIds.size(), counts[i].first) << module.name;
        EXPECT_EQ(survey.recvIds.size(), counts[i].second) << module.name;
    }
    RegisterInOrder({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
}

TEST(GameMsg, AnyRegistrationOrderGivesTheSameChannel) {
    const std::vector<unsigned> orders[] = {
        { 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 },
        { 6, 3, 9, 0, 7, 2, 10, 4, 1, 8, 5 },
    };
    for (const std::vector<unsigned> & order : orders) {
        RegisterInOrder(order);
        ExpectWholeCatalogue(Survey(AllSends()));
    }
}

TEST(GameMsg, LargestReceiveRecords) {
    EXPECT_EQ(RecvRecordBytes(391), 1092u);  // mission: bytes16, str20, int2, count1024x1, var
    EXPECT_EQ(RecvRecordBytes(259), 1032u);  // cinematic: count1024x1, var
    EXPECT_EQ(RecvRecordBytes(405), 1032u);
    unsigned largest = 0;
    for (unsigned id : AllRecvs())
        largest = std::max(largest, RecvRecordBytes(id));
    EXPECT_EQ(largest, 1092u);
}

TEST(GameMsg, UndescribedSendIdsAreAssertions) {
    for (unsigned id : { 43u, 116u, 149u })
        EXPECT_ASSERT(SendDefOf(id), "sendMsg->count");
    EXPECT_ASSERT(SendDefOf(192), "messageId < channel->m_sendMsgs.Count()");
}

namespace {

const uint8_t SESSION_KEY[MSG_SESSION_KEY_BYTES] = {
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
    0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B,
};

int OnHandshake (void *, unsigned errorCode) {
    return errorCode == 0;
}

// A game connection without a socket: no key exchange, so the server's
// session record carries the session key itself, and the test enciphers what
// the server would send.
class CGameConn {
public:
    CGameConn () {
        m_conn = MsgConnCreate(nullptr, MSG_PROTOCOL_GAME, OnHandshake, 0, nullptr, 0, nullptr);
        uint8_t record[2 + MSG_SESSION_KEY_BYTES] = { 1, sizeof(record) };
        memcpy(record + 2, SESSION_KEY, sizeof(SESSION_KEY));
        m_started = m_conn && MsgConnReceive(m_conn, record, sizeof(record), nullptr);
        MsgCryptInit(&m_cipher, sizeof(SESSION_KEY), SESSION_KEY);
    }
    ~CGameConn () {
        if (m_conn)
            MsgConnDestroy(m_conn, false, 0);
    }

    bool Started () const { return m_started; }

    bool Receive (std::vector<uint8_t> plain) {
        MsgCryptProcess(&m_cipher, (unsigned) plain.size(), plain.data(), plain.data());
        return MsgConnReceive(m_conn, plain.data(), (unsigned) plain.size(), nullptr);
    }

private:
    MsgConn * m_conn = nullptr;
    MsgCrypt  m_cipher;
    bool      m_started = false;
};

struct CWire {
    std::vector<uint8_t> bytes;
    CWire & U8 (unsigned v) { bytes.push_back((uint8_t) v); return *this; }
    CWire & U16 (unsigned v) { return U8(v & 0xFF).U8(v >> 8); }
    CWire & U32 (unsigned v) { return U16(v & 0xFFFF).U16(v >> 16); }
};

// Character message 119: int1, struct32{int2, int1, int4, int4, int1}.
CWire CharMessage119 (unsigned items) {
    CWire wire;
    wire.U16(119).U8(7).U8(items);
    for (unsigned i = 0; i < items; ++i)
        wire.U16(i).U8(1).U32(2).U32(3).U8(4);
    return wire;
}

} // namespace

TEST(GameMsg, ItemsBeyondTheCountAreAProtocolError) {
    CGameConn full;
    ASSERT_TRUE(full.Started());
    EXPECT_TRUE(full.Receive(CharMessage119(32).bytes));
    CGameConn over;
    ASSERT_TRUE(over.Started());
    EXPECT_FALSE(over.Receive(CharMessage119(33).bytes));
}

TEST(GameMsg, IgnoredMessagesAreReadAndDropped) {
    CGameConn conn;
    ASSERT_TRUE(conn.Started());
    CWire wire;
    wire.U16(316).U32(1).U16(2).U8(3);   // item: int4, int2, int1
    wire.U16(396).U16(5);                // mission: int2
    std::vector<uint8_t> last = CharMessage119(1).bytes;
    wire.bytes.insert(wire.bytes.end(), last.begin(), last.end());
    EXPECT_TRUE(conn.Receive(wire.bytes));
    // The stream stayed in step: an undescribed id is still recognised as one.
    EXPECT_FALSE(conn.Receive(CWire().U16(329).bytes));
}

TEST(GameMsg, UndescribedReceiveIdIsAProtocolError) {
    for (unsigned id : { 78u, 84u, 126u, 485u }) {
        CGameConn conn;
        ASSERT_TRUE(conn.Started());
        EXPECT_FALSE(conn.Receive(CWire().U16(id).U32(0).bytes)) << id;
    }
}
