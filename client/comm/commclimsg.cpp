// The communication client's descriptions of the game protocol: requests 98 to
// the server; messages 261 from it.

#include "client/comm/commclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_98[] = { 98, MsgFieldWord(1), MsgFieldStr(138) };

// Server to client.
constexpr MsgField SMSG_261[] = { 261, MsgFieldInt(4) };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_98),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_261, OnNotHandled),
};

} // namespace

void CommCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
