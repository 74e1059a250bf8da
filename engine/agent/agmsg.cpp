// The agent module's descriptions of the game protocol: requests 10, 11 to the
// server; messages 30 to 47 from it, which drive the sync world.

#include "engine/agent/agmsg.h"

#include "engine/agent/agcontext.h"
#include "engine/agent/agmsglocal.h"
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

// Notifications still waiting (the removals of a clear by the server) reach
// their owners before the next message changes the worlds.
template <bool (* HANDLER) (AgentMsgReader & msg)>
int Dispatch (const void * record, void *) {
    AgentNotifyDeliver();
    AgentMsgReader msg(record);
    return HANDLER(msg) ? 1 : 0;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_10),
    MSG_SEND_DEF(CMSG_11),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_30, Dispatch<AgentMsgTimeAdvance>),
    MSG_RECV_DEF(SMSG_31, Dispatch<AgentMsgTimeSet>),
    MSG_RECV_DEF(SMSG_32, Dispatch<AgentMsgCreate>),
    MSG_RECV_DEF(SMSG_33, Dispatch<AgentMsgRemove>),
    MSG_RECV_DEF(SMSG_34, Dispatch<AgentMsgNotify>),
    MSG_RECV_DEF(SMSG_35, Dispatch<AgentMsgPositionCheck>),
    MSG_RECV_DEF(SMSG_36, Dispatch<AgentMsgClassData>),
    MSG_RECV_DEF(SMSG_37, Dispatch<AgentMsgFacing>),
    MSG_RECV_DEF(SMSG_38, Dispatch<AgentMsgFlags>),
    MSG_RECV_DEF(SMSG_39, Dispatch<AgentMsgMaxSpeed>),
    MSG_RECV_DEF(SMSG_40, Dispatch<AgentMsgStopMove>),
    MSG_RECV_DEF(SMSG_41, Dispatch<AgentMsgMoveTo>),
    MSG_RECV_DEF(SMSG_42, Dispatch<AgentMsgMoveTo>),
    MSG_RECV_DEF(SMSG_43, Dispatch<AgentMsgMoveSpeed>),
    MSG_RECV_DEF(SMSG_44, Dispatch<AgentMsgSetPosition>),
    MSG_RECV_DEF(SMSG_45, Dispatch<AgentMsgStopRotate>),
    MSG_RECV_DEF(SMSG_46, Dispatch<AgentMsgRotateTo>),
    MSG_RECV_DEF(SMSG_47, Dispatch<AgentMsgTeamToken>),
};

} // namespace

void AgentMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
