// The account client's descriptions of the game protocol: messages 15 to 29
// from the server.

#include "client/account/acctclimsg.h"

#include "client/account/acctcli_local.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Server to client.
constexpr MsgField SMSG_15[] = { 15, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_16[] = { 16, MsgFieldInt(1) };
constexpr MsgField SMSG_17[] = { 17, MsgFieldInt(2) };
constexpr MsgField SMSG_18[] = { 18, MsgFieldInt(2) };
constexpr MsgField SMSG_19[] = { 19, MsgFieldInt(1) };
constexpr MsgField SMSG_20[] = { 20, MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_21[] = { 21, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_22[] = { 22, MsgFieldStr(122) };
constexpr MsgField SMSG_23[] = {
    23, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_24[] = { 24, MsgFieldCount(8, 4), MsgFieldVar() };
constexpr MsgField SMSG_25[] = {
    25, MsgFieldInt(2), MsgFieldInt(1), MsgFieldStruct(64), MsgFieldInt(4)
};
constexpr MsgField SMSG_26[] = { 26, MsgFieldInt(2), MsgFieldStruct(64), MsgFieldInt(4) };
constexpr MsgField SMSG_27[] = { 27 };
constexpr MsgField SMSG_28[] = { 28, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_29[] = { 29, MsgFieldCount(128, 4), MsgFieldVar() };

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_15, AccountCliRecvCounter),
    MSG_RECV_DEF(SMSG_16, AccountCliRecvUnlockFlagClear),
    MSG_RECV_DEF(SMSG_17, AccountCliRecvPvpUnlockRemove),
    MSG_RECV_DEF(SMSG_18, AccountCliRecvSkillLock),
    MSG_RECV_DEF(SMSG_19, AccountCliRecvPromotionRemove),
    MSG_RECV_DEF(SMSG_20, AccountCliRecvPromotionSet),
    MSG_RECV_DEF(SMSG_21, AccountCliRecvPromotionTick),
    MSG_RECV_DEF(SMSG_22, AccountCliRecvText),
    MSG_RECV_DEF(SMSG_23, AccountCliRecvUnlockFlagSet),
    MSG_RECV_DEF(SMSG_24, AccountCliRecvUnlockFlagsSet),
    MSG_RECV_DEF(SMSG_25, AccountCliRecvPvpUnlockSet),
    MSG_RECV_DEF(SMSG_26, AccountCliRecvPvpUnlockStage),
    MSG_RECV_DEF(SMSG_27, AccountCliRecvPvpUnlocksCommit),
    MSG_RECV_DEF(SMSG_28, AccountCliRecvSkillUnlock),
    MSG_RECV_DEF(SMSG_29, AccountCliRecvSkillsSet),
};

} // namespace

void AccountCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, nullptr, 0, RECV_DEFS, (unsigned) std::size(RECV_DEFS));
}
