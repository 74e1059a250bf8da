// The guild client's descriptions of the game protocol: requests 177 to 189 to
// the server; messages 277 to 307 from it.

#include "client/guild/guclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_177[] = { 177, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_178[] = { 178, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_179[] = { 179, MsgFieldInt(4), MsgFieldStr(32), MsgFieldInt(1) };
constexpr MsgField CMSG_180[] = { 180, MsgFieldInt(4), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_181[] = { 181, MsgFieldInt(4), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_182[] = { 182, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_183[] = { 183, MsgFieldInt(4), MsgFieldInt(2) };
constexpr MsgField CMSG_184[] = { 184, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_185[] = { 185, MsgFieldInt(4) };
constexpr MsgField CMSG_186[] = { 186, MsgFieldInt(4) };
constexpr MsgField CMSG_187[] = { 187, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_188[] = { 188, MsgFieldInt(4), MsgFieldStr(256) };
constexpr MsgField CMSG_189[] = { 189, MsgFieldInt(4), MsgFieldInt(1), MsgFieldStr(32) };

// Server to client.
constexpr MsgField SMSG_277[] = {
    277, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_278[] = { 278, MsgFieldBytes(16) };
constexpr MsgField SMSG_279[] = { 279, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField SMSG_280[] = { 280 };
constexpr MsgField SMSG_281[] = {
    281, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldStr(32),
    MsgFieldStr(6), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField SMSG_282[] = { 282, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_283[] = { 283 };
constexpr MsgField SMSG_284[] = { 284, MsgFieldInt(1) };
constexpr MsgField SMSG_285[] = { 285, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_286[] = { 286, MsgFieldInt(4), MsgFieldStr(64) };
constexpr MsgField SMSG_287[] = {
    287, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_288[] = {
    288, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_289[] = { 289, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_290[] = {
    290, MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldStr(20), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_291[] = { 291, MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField SMSG_292[] = { 292, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_293[] = { 293, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_294[] = {
    294, MsgFieldStr(20), MsgFieldStr(20), MsgFieldStr(20), MsgFieldStr(64), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_295[] = { 295, MsgFieldStr(20) };
constexpr MsgField SMSG_296[] = { 296, MsgFieldStr(20) };
constexpr MsgField SMSG_297[] = { 297, MsgFieldStr(20) };
constexpr MsgField SMSG_298[] = { 298, MsgFieldInt(4), MsgFieldStr(64) };
constexpr MsgField SMSG_299[] = { 299, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_300[] = { 300, MsgFieldInt(1) };
constexpr MsgField SMSG_301[] = { 301, MsgFieldInt(2) };
constexpr MsgField SMSG_302[] = { 302, MsgFieldStr(256), MsgFieldStr(20) };
constexpr MsgField SMSG_303[] = { 303, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_304[] = { 304 };
constexpr MsgField SMSG_305[] = { 305, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_306[] = { 306, MsgFieldInt(4) };
constexpr MsgField SMSG_307[] = { 307 };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_177),
    MSG_SEND_DEF(CMSG_178),
    MSG_SEND_DEF(CMSG_179),
    MSG_SEND_DEF(CMSG_180),
    MSG_SEND_DEF(CMSG_181),
    MSG_SEND_DEF(CMSG_182),
    MSG_SEND_DEF(CMSG_183),
    MSG_SEND_DEF(CMSG_184),
    MSG_SEND_DEF(CMSG_185),
    MSG_SEND_DEF(CMSG_186),
    MSG_SEND_DEF(CMSG_187),
    MSG_SEND_DEF(CMSG_188),
    MSG_SEND_DEF(CMSG_189),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_277, OnNotHandled),
    MSG_RECV_DEF(SMSG_278, OnNotHandled),
    MSG_RECV_DEF(SMSG_279, OnNotHandled),
    MSG_RECV_DEF(SMSG_280, OnNotHandled),
    MSG_RECV_DEF(SMSG_281, OnNotHandled),
    MSG_RECV_DEF(SMSG_282, OnNotHandled),
    MSG_RECV_DEF(SMSG_283, OnNotHandled),
    MSG_RECV_DEF(SMSG_284, OnNotHandled),
    MSG_RECV_DEF(SMSG_285, OnNotHandled),
    MSG_RECV_DEF(SMSG_286, OnNotHandled),
    MSG_RECV_DEF(SMSG_287, OnNotHandled),
    MSG_RECV_DEF(SMSG_288, OnNotHandled),
    MSG_RECV_DEF(SMSG_289, OnNotHandled),
    MSG_RECV_DEF(SMSG_290, OnNotHandled),
    MSG_RECV_DEF(SMSG_291, OnNotHandled),
    MSG_RECV_DEF(SMSG_292, OnNotHandled),
    MSG_RECV_DEF(SMSG_293, OnNotHandled),
    MSG_RECV_DEF(SMSG_294, OnNotHandled),
    MSG_RECV_DEF(SMSG_295, OnNotHandled),
    MSG_RECV_DEF(SMSG_296, OnNotHandled),
    MSG_RECV_DEF(SMSG_297, OnNotHandled),
    MSG_RECV_DEF(SMSG_298, OnNotHandled),
    MSG_RECV_DEF(SMSG_299, OnNotHandled),
    MSG_RECV_DEF(SMSG_300, OnNotHandled),
    MSG_RECV_DEF(SMSG_301, OnNotHandled),
    MSG_RECV_DEF(SMSG_302, OnNotHandled),
    MSG_RECV_DEF(SMSG_303, OnNotHandled),
    MSG_RECV_DEF(SMSG_304, OnNotHandled),
    MSG_RECV_DEF(SMSG_305, OnNotHandled),
    MSG_RECV_DEF(SMSG_306, OnNotHandled),
    MSG_RECV_DEF(SMSG_307, OnNotHandled),
};

} // namespace

void GuildCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
