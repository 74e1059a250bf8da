// The gadget client's descriptions of the game protocol: messages 262 to 276
// from the server.

#include "client/gadget/gdclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Server to client.
constexpr MsgField SMSG_262[] = {
    262, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldStr(32)
};
constexpr MsgField SMSG_263[] = { 263, MsgFieldWord(1) };
constexpr MsgField SMSG_264[] = { 264, MsgFieldInt(4), MsgFieldStr(122) };
constexpr MsgField SMSG_265[] = {
    265, MsgFieldInt(1), MsgFieldStr(122), MsgFieldInt(4), MsgFieldInt(2)
};
constexpr MsgField SMSG_266[] = { 266, MsgFieldStr(122) };
constexpr MsgField SMSG_267[] = { 267, MsgFieldInt(4) };
constexpr MsgField SMSG_268[] = { 268, MsgFieldInt(4) };
constexpr MsgField SMSG_269[] = { 269, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_270[] = { 270, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_271[] = { 271, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_272[] = { 272, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_273[] = { 273, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_274[] = { 274, MsgFieldInt(4), MsgFieldStr(32) };
constexpr MsgField SMSG_275[] = { 275, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_276[] = { 276, MsgFieldInt(4), MsgFieldInt(4) };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_262, OnNotHandled),
    MSG_RECV_DEF(SMSG_263, OnNotHandled),
    MSG_RECV_DEF(SMSG_264, OnNotHandled),
    MSG_RECV_DEF(SMSG_265, OnNotHandled),
    MSG_RECV_DEF(SMSG_266, OnNotHandled),
    MSG_RECV_DEF(SMSG_267, OnNotHandled),
    MSG_RECV_DEF(SMSG_268, OnNotHandled),
    MSG_RECV_DEF(SMSG_269, OnNotHandled),
    MSG_RECV_DEF(SMSG_270, OnNotHandled),
    MSG_RECV_DEF(SMSG_271, OnNotHandled),
    MSG_RECV_DEF(SMSG_272, OnNotHandled),
    MSG_RECV_DEF(SMSG_273, OnNotHandled),
    MSG_RECV_DEF(SMSG_274, OnNotHandled),
    MSG_RECV_DEF(SMSG_275, OnNotHandled),
    MSG_RECV_DEF(SMSG_276, OnNotHandled),
};

} // namespace

void GdCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, nullptr, 0, RECV_DEFS, (unsigned) std::size(RECV_DEFS));
}
