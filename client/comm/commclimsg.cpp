// The communication client's descriptions of the game protocol: requests 98 to
// the server; messages 261 from it.

#include "client/comm/commclimsg.h"
#include "client/comm/commcli.h"

#include "base/rtl/log.h"
#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_98[] = { 98, MsgFieldWord(1), MsgFieldStr(138) };

// Server to client.
constexpr MsgField SMSG_261[] = { 261, MsgFieldInt(4) };

struct CommForwardSentMsg {
    uint32_t msgId;
    uint32_t slot;
};

// The server asks for one of the player's sent lines. A slot beyond the ring
// is logged and dropped; one that holds no line does nothing.
int OnForwardSent (const void * record, void *) {
    uint32_t slot = ((const CommForwardSentMsg *) record)->slot;
    if (slot >= COMM_SENT_SLOTS)
        LogPrintf(2, "Comm: forward request for slot %u dropped", slot);
    else
        CommCliForwardSent(slot);
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_98),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_261, OnForwardSent),
};

} // namespace

void CommCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
