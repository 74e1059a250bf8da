// The party client's descriptions of the game protocol: requests 150 to 176 to
// the server; messages 433 to 484 from it.

#include "client/party/pyclimsg.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_150[] = { 150 };
constexpr MsgField CMSG_151[] = { 151 };
constexpr MsgField CMSG_152[] = { 152 };
constexpr MsgField CMSG_153[] = { 153, MsgFieldInt(1) };
constexpr MsgField CMSG_154[] = { 154, MsgFieldInt(2) };
constexpr MsgField CMSG_155[] = { 155, MsgFieldInt(2) };
constexpr MsgField CMSG_156[] = { 156, MsgFieldInt(2) };
constexpr MsgField CMSG_157[] = { 157, MsgFieldInt(2) };
constexpr MsgField CMSG_158[] = { 158, MsgFieldInt(2) };
constexpr MsgField CMSG_159[] = { 159, MsgFieldStr(20) };
constexpr MsgField CMSG_160[] = { 160 };
constexpr MsgField CMSG_161[] = { 161 };
constexpr MsgField CMSG_162[] = { 162, MsgFieldInt(1), MsgFieldStr(64) };
constexpr MsgField CMSG_163[] = { 163, MsgFieldInt(1) };
constexpr MsgField CMSG_164[] = { 164, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_165[] = { 165 };
constexpr MsgField CMSG_166[] = { 166, MsgFieldInt(2) };
constexpr MsgField CMSG_167[] = { 167, MsgFieldInt(2) };
constexpr MsgField CMSG_168[] = { 168, MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(2) };
constexpr MsgField CMSG_169[] = { 169 };
constexpr MsgField CMSG_170[] = { 170, MsgFieldInt(2) };
constexpr MsgField CMSG_171[] = { 171, MsgFieldInt(2) };
constexpr MsgField CMSG_172[] = { 172, MsgFieldInt(1) };
constexpr MsgField CMSG_173[] = { 173, MsgFieldInt(1) };
constexpr MsgField CMSG_174[] = { 174, MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_175[] = {
    175, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField CMSG_176[] = { 176, MsgFieldInt(1) };

// Server to client.
constexpr MsgField SMSG_433[] = { 433, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_434[] = {
    434, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_435[] = { 435 };
constexpr MsgField SMSG_436[] = {
    436, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_437[] = { 437 };
constexpr MsgField SMSG_438[] = { 438, MsgFieldInt(1) };
constexpr MsgField SMSG_439[] = { 439, MsgFieldInt(1) };
constexpr MsgField SMSG_440[] = { 440 };
constexpr MsgField SMSG_441[] = { 441 };
constexpr MsgField SMSG_442[] = { 442, MsgFieldInt(2), MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField SMSG_443[] = { 443, MsgFieldInt(1) };
constexpr MsgField SMSG_444[] = { 444, MsgFieldInt(4) };
constexpr MsgField SMSG_445[] = { 445, MsgFieldInt(1) };
constexpr MsgField SMSG_446[] = {
    446, MsgFieldInt(2), MsgFieldInt(2), MsgFieldStr(20), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_447[] = { 447, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_448[] = { 448, MsgFieldInt(2) };
constexpr MsgField SMSG_449[] = {
    449, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_450[] = { 450, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_451[] = { 451, MsgFieldInt(2) };
constexpr MsgField SMSG_452[] = { 452, MsgFieldInt(2) };
constexpr MsgField SMSG_453[] = { 453, MsgFieldInt(2) };
constexpr MsgField SMSG_454[] = { 454, MsgFieldInt(2) };
constexpr MsgField SMSG_455[] = { 455, MsgFieldInt(2) };
constexpr MsgField SMSG_456[] = { 456, MsgFieldInt(2) };
constexpr MsgField SMSG_457[] = { 457, MsgFieldInt(1) };
constexpr MsgField SMSG_458[] = { 458, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_459[] = { 459, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_460[] = { 460, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_461[] = { 461, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_462[] = { 462, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_463[] = { 463, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_464[] = { 464, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_465[] = { 465, MsgFieldInt(2) };
constexpr MsgField SMSG_466[] = { 466, MsgFieldInt(2) };
constexpr MsgField SMSG_467[] = { 467, MsgFieldStr(122) };
constexpr MsgField SMSG_468[] = { 468 };
constexpr MsgField SMSG_469[] = { 469, MsgFieldInt(1) };
constexpr MsgField SMSG_470[] = {
    470, MsgFieldCount(16, 2), MsgFieldVar(), MsgFieldStruct(16), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_471[] = { 471 };
constexpr MsgField SMSG_472[] = { 472, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField SMSG_473[] = { 473, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_474[] = { 474, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_475[] = { 475, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_476[] = {
    476, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldStr(20), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_477[] = { 477, MsgFieldInt(2) };
constexpr MsgField SMSG_478[] = { 478, MsgFieldInt(2) };
constexpr MsgField SMSG_479[] = { 479, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_480[] = { 480, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_481[] = { 481, MsgFieldInt(1) };
constexpr MsgField SMSG_482[] = { 482, MsgFieldStr(122) };
constexpr MsgField SMSG_483[] = { 483, MsgFieldInt(1) };
constexpr MsgField SMSG_484[] = { 484, MsgFieldInt(1) };

// A message whose handler the module does not have yet is read and dropped.
int OnNotHandled (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_150),
    MSG_SEND_DEF(CMSG_151),
    MSG_SEND_DEF(CMSG_152),
    MSG_SEND_DEF(CMSG_153),
    MSG_SEND_DEF(CMSG_154),
    MSG_SEND_DEF(CMSG_155),
    MSG_SEND_DEF(CMSG_156),
    MSG_SEND_DEF(CMSG_157),
    MSG_SEND_DEF(CMSG_158),
    MSG_SEND_DEF(CMSG_159),
    MSG_SEND_DEF(CMSG_160),
    MSG_SEND_DEF(CMSG_161),
    MSG_SEND_DEF(CMSG_162),
    MSG_SEND_DEF(CMSG_163),
    MSG_SEND_DEF(CMSG_164),
    MSG_SEND_DEF(CMSG_165),
    MSG_SEND_DEF(CMSG_166),
    MSG_SEND_DEF(CMSG_167),
    MSG_SEND_DEF(CMSG_168),
    MSG_SEND_DEF(CMSG_169),
    MSG_SEND_DEF(CMSG_170),
    MSG_SEND_DEF(CMSG_171),
    MSG_SEND_DEF(CMSG_172),
    MSG_SEND_DEF(CMSG_173),
    MSG_SEND_DEF(CMSG_174),
    MSG_SEND_DEF(CMSG_175),
    MSG_SEND_DEF(CMSG_176),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_433, OnNotHandled),
    MSG_RECV_DEF(SMSG_434, OnNotHandled),
    MSG_RECV_DEF(SMSG_435, OnNotHandled),
    MSG_RECV_DEF(SMSG_436, OnNotHandled),
    MSG_RECV_DEF(SMSG_437, OnNotHandled),
    MSG_RECV_DEF(SMSG_438, OnNotHandled),
    MSG_RECV_DEF(SMSG_439, OnNotHandled),
    MSG_RECV_DEF(SMSG_440, OnNotHandled),
    MSG_RECV_DEF(SMSG_441, OnNotHandled),
    MSG_RECV_DEF(SMSG_442, OnNotHandled),
    MSG_RECV_DEF(SMSG_443, OnNotHandled),
    MSG_RECV_DEF(SMSG_444, OnNotHandled),
    MSG_RECV_DEF(SMSG_445, OnNotHandled),
    MSG_RECV_DEF(SMSG_446, OnNotHandled),
    MSG_RECV_DEF(SMSG_447, OnNotHandled),
    MSG_RECV_DEF(SMSG_448, OnNotHandled),
    MSG_RECV_DEF(SMSG_449, OnNotHandled),
    MSG_RECV_DEF(SMSG_450, OnNotHandled),
    MSG_RECV_DEF(SMSG_451, OnNotHandled),
    MSG_RECV_DEF(SMSG_452, OnNotHandled),
    MSG_RECV_DEF(SMSG_453, OnNotHandled),
    MSG_RECV_DEF(SMSG_454, OnNotHandled),
    MSG_RECV_DEF(SMSG_455, OnNotHandled),
    MSG_RECV_DEF(SMSG_456, OnNotHandled),
    MSG_RECV_DEF(SMSG_457, OnNotHandled),
    MSG_RECV_DEF(SMSG_458, OnNotHandled),
    MSG_RECV_DEF(SMSG_459, OnNotHandled),
    MSG_RECV_DEF(SMSG_460, OnNotHandled),
    MSG_RECV_DEF(SMSG_461, OnNotHandled),
    MSG_RECV_DEF(SMSG_462, OnNotHandled),
    MSG_RECV_DEF(SMSG_463, OnNotHandled),
    MSG_RECV_DEF(SMSG_464, OnNotHandled),
    MSG_RECV_DEF(SMSG_465, OnNotHandled),
    MSG_RECV_DEF(SMSG_466, OnNotHandled),
    MSG_RECV_DEF(SMSG_467, OnNotHandled),
    MSG_RECV_DEF(SMSG_468, OnNotHandled),
    MSG_RECV_DEF(SMSG_469, OnNotHandled),
    MSG_RECV_DEF(SMSG_470, OnNotHandled),
    MSG_RECV_DEF(SMSG_471, OnNotHandled),
    MSG_RECV_DEF(SMSG_472, OnNotHandled),
    MSG_RECV_DEF(SMSG_473, OnNotHandled),
    MSG_RECV_DEF(SMSG_474, OnNotHandled),
    MSG_RECV_DEF(SMSG_475, OnNotHandled),
    MSG_RECV_DEF(SMSG_476, OnNotHandled),
    MSG_RECV_DEF(SMSG_477, OnNotHandled),
    MSG_RECV_DEF(SMSG_478, OnNotHandled),
    MSG_RECV_DEF(SMSG_479, OnNotHandled),
    MSG_RECV_DEF(SMSG_480, OnNotHandled),
    MSG_RECV_DEF(SMSG_481, OnNotHandled),
    MSG_RECV_DEF(SMSG_482, OnNotHandled),
    MSG_RECV_DEF(SMSG_483, OnNotHandled),
    MSG_RECV_DEF(SMSG_484, OnNotHandled),
};

} // namespace

void PartyCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
