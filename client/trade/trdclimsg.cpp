// The trade client's descriptions of the game protocol: requests 0 to 7 to the
// server; messages 0 to 9 from it.

#include "client/trade/trdclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_0[] = { 0, MsgFieldInt(4) };
constexpr MsgField CMSG_1[] = { 1 };
constexpr MsgField CMSG_2[] = { 2, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_3[] = { 3, MsgFieldInt(4) };
constexpr MsgField CMSG_4[] = { 4 };
constexpr MsgField CMSG_5[] = { 5, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_6[] = { 6 };
constexpr MsgField CMSG_7[] = { 7 };

// Server to client.
constexpr MsgField SMSG_0[] = { 0, MsgFieldInt(4) };
constexpr MsgField SMSG_1[] = { 1, MsgFieldInt(1) };
constexpr MsgField SMSG_2[] = { 2, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_3[] = { 3, MsgFieldInt(4) };
constexpr MsgField SMSG_4[] = { 4, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_5[] = { 5, MsgFieldInt(4) };
constexpr MsgField SMSG_6[] = { 6 };
constexpr MsgField SMSG_7[] = { 7 };
constexpr MsgField SMSG_8[] = { 8 };
constexpr MsgField SMSG_9[] = { 9 };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_0),
    MSG_SEND_DEF(CMSG_1),
    MSG_SEND_DEF(CMSG_2),
    MSG_SEND_DEF(CMSG_3),
    MSG_SEND_DEF(CMSG_4),
    MSG_SEND_DEF(CMSG_5),
    MSG_SEND_DEF(CMSG_6),
    MSG_SEND_DEF(CMSG_7),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_0, OnNotHandled),
    MSG_RECV_DEF(SMSG_1, OnNotHandled),
    MSG_RECV_DEF(SMSG_2, OnNotHandled),
    MSG_RECV_DEF(SMSG_3, OnNotHandled),
    MSG_RECV_DEF(SMSG_4, OnNotHandled),
    MSG_RECV_DEF(SMSG_5, OnNotHandled),
    MSG_RECV_DEF(SMSG_6, OnNotHandled),
    MSG_RECV_DEF(SMSG_7, OnNotHandled),
    MSG_RECV_DEF(SMSG_8, OnNotHandled),
    MSG_RECV_DEF(SMSG_9, OnNotHandled),
};

} // namespace

void TradeCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
