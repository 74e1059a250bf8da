// The game connection: one at a time, opened by the connect request and
// left with message 8 and a 4-second grace before the sockets close.

#include "client/net/cli/gclocal.h"

#include "base/rtl/program.h"
#include "engine/agent/agconn.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"

#include <cstring>

namespace {

enum : unsigned {
    GAME_OUT_LEAVE      = 8,
    GAME_OUT_FRAME_TIME = 9,
};

constexpr unsigned PING_MAX_MS        = 5000;
constexpr unsigned FRAME_TIME_DEFAULT = 40;

MsgConn * s_conn;
int       s_error;
uint32_t  s_connectionId;
uint32_t  s_transId;
bool      s_connected;
bool      s_leaveMessage;
bool      s_leaveTimer;

const MsgField s_out8[]  = { GAME_OUT_LEAVE };
const MsgField s_out9[]  = { GAME_OUT_FRAME_TIME, MsgFieldInt(4) };
const MsgField s_in10[]  = { 10, MsgFieldInt(4), MsgFieldInt(4) };
const MsgField s_in11[]  = { 11, MsgFieldInt(4) };
const MsgField s_in12[]  = { 12 };
const MsgField s_in13[]  = { 13, MsgFieldInt(4) };
const MsgField s_in14[]  = { 14, MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(256), MsgFieldStr(256) };

int OnConnectDone (const void * record, void *) {
    const MsgSerialError & msg = *(const MsgSerialError *) record;
    GcTransactionDone(msg.serial, msg.error);
    return 1;
}

int OnError (const void * record, void *) {
    if (!s_error)
        s_error = ((const MsgWord *) record)->word;
    return 0;
}

int OnFrameTimeQuestion (const void *, void *) {
    unsigned frames = GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW);
    const uintptr_t msg[] = { GAME_OUT_FRAME_TIME, frames ? 1000 / frames : FRAME_TIME_DEFAULT };
    MsgConnSend(s_conn, msg, 2);
    return 1;
}

int OnPing (const void * record, void *) {
    uint32_t ms = ((const MsgWord *) record)->word;
    if (ms <= PING_MAX_MS) {
        uint32_t * pings = GcAccountGet().pings;
        memmove(pings + 1, pings, (GC_PING_HISTORY - 1) * sizeof(pings[0]));
        pings[0] = ms;
    }
    GcPostEvent(NET_EVENT_PING, nullptr, 0);
    return 1;
}

const MsgSendDef s_gameSendDefs[] = { MSG_SEND_DEF(s_out8), MSG_SEND_DEF(s_out9) };
const MsgRecvDef s_gameRecvDefs[] = {
    MSG_RECV_DEF(s_in10, OnConnectDone), MSG_RECV_DEF(s_in11, OnError),
    MSG_RECV_DEF(s_in12, OnFrameTimeQuestion), MSG_RECV_DEF(s_in13, OnPing),
    MSG_RECV_DEF(s_in14, GcOnServerText),
};

void OnLeaveTimer (const EventRecord *, const void *) {
    s_leaveTimer = false;
    GcConnClose(MSG_PROTOCOL_GAME);
}

int OnGameHandshake (void *, unsigned errorCode) {
    GcTransactionDone(s_transId, (int) errorCode);
    if (errorCode)
        return 0;
    MsgConnSetNagle(s_conn, false);
    MsgConnSetQueue(s_conn, GcAuthGetSendQueue());
    s_connected    = true;
    s_leaveMessage = true;
    AgentSetServerConnection(s_conn);
    return 1;
}

class CGcConnectGame : public CGcTransaction {
public:
    CGcConnectGame (const uint32_t words[5], const NetAddress & address)
    : CGcTransaction(GC_TRANS_BIT_GAME | GC_KIND_CONNECT_GAME, MSG_PROTOCOL_GAME) {
        memcpy(m_words, words, sizeof(m_words));
        m_address = address;
    }

    bool Open () override {
        if (GcGameIsConnecting())
            return false;
        GcAccountState & account = GcAccountGet();
        memset(account.pings, 0, sizeof(account.pings));

        uint8_t preamble[GC_GAME_PREAMBLE_BYTES];
        uint8_t * p = preamble;
        auto put = [&p] (uint32_t word) {
            for (unsigned b = 0; b < 4; ++b)
                *p++ = (uint8_t) (word >> (8 * b));
        };
        put(GC_GAME_PREAMBLE_WORD);
        put(ProgramGetBuild());
        put(ProgramGetId());
        put(m_words[0]);
        put(m_words[1]);
        put(m_words[2]);
        memcpy(p, account.accountId, 16);
        p += 16;
        memcpy(p, account.characterId, 16);
        p += 16;
        put(m_words[3]);
        put(m_words[4]);
        GcGameConnect(m_serial, m_address, sizeof(preamble), preamble);
        return true;
    }

    void Send () override {}

    void Complete () override {
        GcConnectGameResult result;
        result.error    = m_error;
        result.words[0] = m_words[0];
        result.words[1] = m_words[1];
        result.address  = m_address;
        memcpy(result.moreWords, m_words + 2, sizeof(result.moreWords));
        GcPostEvent(NET_EVENT_GAME_CONNECTED, &result, sizeof(result));
    }

private:
    uint32_t   m_words[5];
    NetAddress m_address;
};

} // namespace

// A new start of the network client has no game error of an earlier one.
void GcGameRegister () {
    s_error = 0;
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, s_gameSendDefs, (unsigned) (sizeof(s_gameSendDefs) / sizeof(s_gameSendDefs[0])),
                       s_gameRecvDefs, (unsigned) (sizeof(s_gameRecvDefs) / sizeof(s_gameRecvDefs[0])));
}

void GcGameUnregister () {
    MsgChannelUnregister(MSG_PROTOCOL_GAME, 0);
}

void GcGameConnect (uint32_t serial, const NetAddress & address, unsigned preambleBytes, const void * preamble) {
    ASSERT(!s_transId);
    s_transId = serial;
    s_error   = 0;
    GcConnConnectGame(MSG_PROTOCOL_GAME, address, preamble, preambleBytes);
}

bool GcGameIsConnecting () {
    return s_transId != 0;
}

int GcGameGetError () {
    return s_error;
}

MsgConn * GcApiGetGameConnection () {
    return s_conn;
}

void GcGameLeave () {
    if (!s_error)
        s_error = NET_ERROR_CANCELLED;
    if (s_leaveMessage) {
        s_leaveMessage = false;
        const uintptr_t msg[] = { GAME_OUT_LEAVE };
        MsgConnSend(s_conn, msg, 1);
        MsgConnFlush(s_conn);
    }
    if (!s_conn) {
        GcConnClose(MSG_PROTOCOL_GAME);
    }
    else if (!s_leaveTimer) {
        s_leaveTimer = true;
        EventTimerSet(GC_GAME_LEAVE_SECONDS, OnLeaveTimer, 0);
    }
}

unsigned GcGameOnConnEvent (unsigned code, IoSocket * socket, unsigned bytes, const void * data, void **) {
    switch (code) {
        case NET_CONN_FAILED:
            if (!s_error)
                s_error = NET_ERROR_CONNECT;
            s_transId = 0;
            return 0;

        case NET_CONN_OPENED: {
            if (s_error || s_conn)
                return 0;
            const GcConnectedPayload & payload = *(const GcConnectedPayload *) data;
            unsigned     keyBytes;
            const void * keyParams = MsgConnGetKeyParams(&keyBytes);
            s_connectionId = payload.connectionId;
            s_conn = MsgConnCreate(socket, MSG_PROTOCOL_GAME, OnGameHandshake, keyBytes, keyParams,
                                   sizeof(payload.random), payload.random);
            return 1;
        }

        case NET_CONN_CLOSED:
            if (!s_error)
                s_error = NET_ERROR_LOST;
            if (s_connected)
                GcPostEvent(NET_EVENT_GAME_CLOSED, &s_error, sizeof(s_error));
            return 0;

        case NET_CONN_DESTROY:
            if (s_conn) {
                MsgConnDestroy(s_conn, false, 0);
                s_conn = nullptr;
            }
            if (s_leaveTimer)
                EventTimerCancel(OnLeaveTimer, 0);
            s_connectionId = 0;
            s_transId      = 0;
            s_connected    = false;
            s_leaveMessage = false;
            s_leaveTimer   = false;
            AgentSetServerConnection(nullptr);
            return 0;

        case NET_CONN_DATA:
            if (!s_conn)
                return 0;
            {
                const uint32_t param[2] = {};
                return MsgConnReceive(s_conn, data, bytes, (void *) param);
            }

        default:
            ASSERT_SWITCH(code);
    }
}

void GcApiConnectGame (uint32_t word1, uint32_t word2, const NetAddress & address, uint32_t word4, uint32_t word5,
                       uint32_t word6) {
    GcApiCancelMatching(GC_TRANS_BIT_GAME | GC_TRANS_MASK_LEAVE_GAME);
    const uint32_t words[5] = { word1, word2, word4, word5, word6 };
    GcTransactionQueue(new CGcConnectGame(words, address));
    GcApiRun();
}
