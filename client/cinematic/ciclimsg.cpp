// The cinematic client's descriptions of the game protocol: requests 97 to the
// server; messages 253 to 260 from it.

#include "client/cinematic/ciclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_97[] = { 97 };

// Server to client.
constexpr MsgField SMSG_253[] = { 253 };
constexpr MsgField SMSG_254[] = { 254, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_255[] = { 255, MsgFieldInt(1) };
constexpr MsgField SMSG_256[] = { 256, MsgFieldInt(1) };
constexpr MsgField SMSG_257[] = { 257, MsgFieldInt(4), MsgFieldInt(2), MsgFieldStr(80) };
constexpr MsgField SMSG_258[] = { 258 };
constexpr MsgField SMSG_259[] = { 259, MsgFieldCount(1024, 1), MsgFieldVar() };
constexpr MsgField SMSG_260[] = { 260 };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_97),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_253, OnNotHandled),
    MSG_RECV_DEF(SMSG_254, OnNotHandled),
    MSG_RECV_DEF(SMSG_255, OnNotHandled),
    MSG_RECV_DEF(SMSG_256, OnNotHandled),
    MSG_RECV_DEF(SMSG_257, OnNotHandled),
    MSG_RECV_DEF(SMSG_258, OnNotHandled),
    MSG_RECV_DEF(SMSG_259, OnNotHandled),
    MSG_RECV_DEF(SMSG_260, OnNotHandled),
};

} // namespace

void CineCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
