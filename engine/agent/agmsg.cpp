// The agent module's descriptions of the game protocol: requests 10, 11 to the
// server; messages 30 to 47 from it.

#include "engine/agent/agmsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_10[] = { 10 };
constexpr MsgField CMSG_11[] = { 11 };

// Server to client.
constexpr MsgField SMSG_30[] = { 30, MsgFieldInt(4) };
constexpr MsgField SMSG_31[] = { 31, MsgFieldInt(4) };
constexpr MsgField SMSG_32[] = {
    32, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldVec2(1),
    MsgFieldInt(2), MsgFieldVec2(), MsgFieldInt(1), MsgFieldVec1(2), MsgFieldVec1(),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldVec2(), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(4),
    MsgFieldVec2(1), MsgFieldInt(2)
};
constexpr MsgField SMSG_33[] = { 33, MsgFieldInt(4) };
constexpr MsgField SMSG_34[] = { 34, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_35[] = { 35, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_36[] = { 36, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_37[] = { 37, MsgFieldInt(4), MsgFieldVec2(), MsgFieldInt(1) };
constexpr MsgField SMSG_38[] = { 38, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_39[] = { 39, MsgFieldInt(4), MsgFieldVec1(2) };
constexpr MsgField SMSG_40[] = { 40, MsgFieldInt(4) };
constexpr MsgField SMSG_41[] = {
    41, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2)
};
constexpr MsgField SMSG_42[] = {
    42, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(4)
};
constexpr MsgField SMSG_43[] = { 43, MsgFieldInt(4), MsgFieldVec1(), MsgFieldInt(1) };
constexpr MsgField SMSG_44[] = { 44, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2) };
constexpr MsgField SMSG_45[] = { 45, MsgFieldInt(4) };
constexpr MsgField SMSG_46[] = { 46, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_47[] = { 47, MsgFieldInt(4), MsgFieldInt(4) };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_10),
    MSG_SEND_DEF(CMSG_11),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_30, OnNotHandled),
    MSG_RECV_DEF(SMSG_31, OnNotHandled),
    MSG_RECV_DEF(SMSG_32, OnNotHandled),
    MSG_RECV_DEF(SMSG_33, OnNotHandled),
    MSG_RECV_DEF(SMSG_34, OnNotHandled),
    MSG_RECV_DEF(SMSG_35, OnNotHandled),
    MSG_RECV_DEF(SMSG_36, OnNotHandled),
    MSG_RECV_DEF(SMSG_37, OnNotHandled),
    MSG_RECV_DEF(SMSG_38, OnNotHandled),
    MSG_RECV_DEF(SMSG_39, OnNotHandled),
    MSG_RECV_DEF(SMSG_40, OnNotHandled),
    MSG_RECV_DEF(SMSG_41, OnNotHandled),
    MSG_RECV_DEF(SMSG_42, OnNotHandled),
    MSG_RECV_DEF(SMSG_43, OnNotHandled),
    MSG_RECV_DEF(SMSG_44, OnNotHandled),
    MSG_RECV_DEF(SMSG_45, OnNotHandled),
    MSG_RECV_DEF(SMSG_46, OnNotHandled),
    MSG_RECV_DEF(SMSG_47, OnNotHandled),
};

} // namespace

void AgentMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
