// The mission client's descriptions of the game protocol: requests 134 to 148
// to the server; messages 365 to 432 from it.

#include "client/mission/msclimsg.h"
#include "client/mission/mscli_local.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_134[] = { 134 };
constexpr MsgField CMSG_135[] = { 135 };
constexpr MsgField CMSG_136[] = { 136 };
constexpr MsgField CMSG_137[] = { 137, MsgFieldStr(20), MsgFieldBytes(8) };
constexpr MsgField CMSG_138[] = { 138 };
constexpr MsgField CMSG_139[] = { 139, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField CMSG_140[] = { 140, MsgFieldInt(4) };
constexpr MsgField CMSG_141[] = { 141 };
constexpr MsgField CMSG_142[] = { 142, MsgFieldBytes(16) };
constexpr MsgField CMSG_143[] = { 143, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField CMSG_144[] = { 144, MsgFieldCount(112, 1), MsgFieldVar() };
constexpr MsgField CMSG_145[] = { 145, MsgFieldInt(2) };
constexpr MsgField CMSG_146[] = { 146, MsgFieldInt(1) };
constexpr MsgField CMSG_147[] = { 147, MsgFieldInt(1) };
constexpr MsgField CMSG_148[] = { 148, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };

// Server to client.
constexpr MsgField SMSG_365[] = { 365, MsgFieldInt(1) };
constexpr MsgField SMSG_366[] = { 366 };
constexpr MsgField SMSG_367[] = { 367 };
constexpr MsgField SMSG_368[] = {
    368, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_369[] = { 369, MsgFieldInt(4) };
constexpr MsgField SMSG_370[] = { 370, MsgFieldInt(4) };
constexpr MsgField SMSG_371[] = {
    371, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_372[] = {
    372, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1), MsgFieldStr(64)
};
constexpr MsgField SMSG_373[] = { 373, MsgFieldInt(4), MsgFieldInt(2) };
constexpr MsgField SMSG_374[] = {
    374, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1), MsgFieldStr(64)
};
constexpr MsgField SMSG_375[] = {
    375, MsgFieldInt(2), MsgFieldStr(64), MsgFieldStr(6), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_376[] = { 376, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_377[] = { 377, MsgFieldInt(1) };
constexpr MsgField SMSG_378[] = { 378 };
constexpr MsgField SMSG_379[] = {
    379, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_380[] = { 380, MsgFieldStr(20) };
constexpr MsgField SMSG_381[] = { 381 };
constexpr MsgField SMSG_382[] = { 382, MsgFieldInt(4) };
constexpr MsgField SMSG_383[] = {
    383, MsgFieldStr(122), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_384[] = { 384, MsgFieldInt(4) };
constexpr MsgField SMSG_385[] = { 385, MsgFieldStr(122), MsgFieldInt(1) };
constexpr MsgField SMSG_386[] = { 386, MsgFieldStr(128), MsgFieldInt(4) };
constexpr MsgField SMSG_387[] = { 387, MsgFieldStr(128), MsgFieldStr(256) };
constexpr MsgField SMSG_388[] = { 388, MsgFieldStr(128), MsgFieldInt(4) };
constexpr MsgField SMSG_389[] = { 389 };
constexpr MsgField SMSG_390[] = { 390, MsgFieldInt(4) };
constexpr MsgField SMSG_391[] = {
    391, MsgFieldBytes(16), MsgFieldStr(20), MsgFieldInt(2), MsgFieldCount(1024, 1), MsgFieldVar()
};
constexpr MsgField SMSG_392[] = { 392 };
constexpr MsgField SMSG_393[] = { 393 };
constexpr MsgField SMSG_394[] = { 394, MsgFieldInt(4) };
constexpr MsgField SMSG_395[] = { 395, MsgFieldInt(1) };
constexpr MsgField SMSG_396[] = { 396, MsgFieldInt(2) };
constexpr MsgField SMSG_397[] = { 397 };
constexpr MsgField SMSG_398[] = { 398, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_399[] = { 399, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_400[] = { 400, MsgFieldInt(2) };
constexpr MsgField SMSG_401[] = {
    401, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldStr(64), MsgFieldStruct(8), MsgFieldStr(20)
};
constexpr MsgField SMSG_402[] = { 402, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_403[] = { 403, MsgFieldInt(1) };
constexpr MsgField SMSG_404[] = {
    404, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldBytes(8)
};
constexpr MsgField SMSG_405[] = { 405, MsgFieldCount(1024, 1), MsgFieldVar() };
constexpr MsgField SMSG_406[] = { 406, MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_407[] = { 407, MsgFieldInt(1) };
constexpr MsgField SMSG_408[] = {
    408, MsgFieldWord(5), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(1)
};
constexpr MsgField SMSG_409[] = { 409, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_410[] = { 410, MsgFieldInt(2) };
constexpr MsgField SMSG_411[] = { 411, MsgFieldStr(122) };
constexpr MsgField SMSG_412[] = {
    412, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldStruct(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldStr(48)
};
constexpr MsgField SMSG_413[] = { 413 };
constexpr MsgField SMSG_414[] = { 414, MsgFieldStruct(16), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_415[] = {
    415, MsgFieldInt(1), MsgFieldStr(122), MsgFieldStr(122), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_416[] = { 416, MsgFieldInt(1) };
constexpr MsgField SMSG_417[] = {
    417, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_418[] = { 418, MsgFieldInt(1), MsgFieldStr(122), MsgFieldStr(122) };
constexpr MsgField SMSG_419[] = {
    419, MsgFieldWord(5), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldStr(20), MsgFieldBytes(8)
};
constexpr MsgField SMSG_420[] = {
    420, MsgFieldBytes(24), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_421[] = {
    421, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldStr(122), MsgFieldInt(4),
    MsgFieldStr(122), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_422[] = { 422, MsgFieldInt(1) };
constexpr MsgField SMSG_423[] = { 423, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_424[] = { 424, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_425[] = { 425, MsgFieldInt(1) };
constexpr MsgField SMSG_426[] = { 426, MsgFieldInt(4) };
constexpr MsgField SMSG_427[] = {
    427, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(20)
};
constexpr MsgField SMSG_428[] = {
    428, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldStr(20)
};
constexpr MsgField SMSG_429[] = {
    429, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldStr(32), MsgFieldStr(6)
};
constexpr MsgField SMSG_430[] = { 430, MsgFieldStr(122) };
constexpr MsgField SMSG_431[] = { 431, MsgFieldInt(4) };
constexpr MsgField SMSG_432[] = { 432, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4) };

// The client reads these and has no use for them.
int OnIgnored (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_134),
    MSG_SEND_DEF(CMSG_135),
    MSG_SEND_DEF(CMSG_136),
    MSG_SEND_DEF(CMSG_137),
    MSG_SEND_DEF(CMSG_138),
    MSG_SEND_DEF(CMSG_139),
    MSG_SEND_DEF(CMSG_140),
    MSG_SEND_DEF(CMSG_141),
    MSG_SEND_DEF(CMSG_142),
    MSG_SEND_DEF(CMSG_143),
    MSG_SEND_DEF(CMSG_144),
    MSG_SEND_DEF(CMSG_145),
    MSG_SEND_DEF(CMSG_146),
    MSG_SEND_DEF(CMSG_147),
    MSG_SEND_DEF(CMSG_148),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_365, MsOnPlayerFlags),
    MSG_RECV_DEF(SMSG_366, MsTournOnBatchBegin),
    MSG_RECV_DEF(SMSG_367, MsTournOnBatchEnd),
    MSG_RECV_DEF(SMSG_368, MsTournOnStored),
    MSG_RECV_DEF(SMSG_369, MsTournOnRemoved),
    MSG_RECV_DEF(SMSG_370, MsTournOnRoundsFreed),
    MSG_RECV_DEF(SMSG_371, MsTournOnReplaced),
    MSG_RECV_DEF(SMSG_372, MsTournOnBattleAdded),
    MSG_RECV_DEF(SMSG_373, MsTournOnBattleRemoved),
    MSG_RECV_DEF(SMSG_374, MsTournOnBattleUpdated),
    MSG_RECV_DEF(SMSG_375, MsTournOnMatch),
    MSG_RECV_DEF(SMSG_376, MsTournOnRound),
    MSG_RECV_DEF(SMSG_377, MsOnShowPendingLabel),
    MSG_RECV_DEF(SMSG_378, MsOnShowPendingNotify),
    MSG_RECV_DEF(SMSG_379, MsOnChapterMasks),
    MSG_RECV_DEF(SMSG_380, MsOnPlayerName),
    MSG_RECV_DEF(SMSG_381, MsClockOnCleared),
    MSG_RECV_DEF(SMSG_382, MsClockOnValue),
    MSG_RECV_DEF(SMSG_383, MsClockOnStart),
    MSG_RECV_DEF(SMSG_384, MsClockOnFreeze),
    MSG_RECV_DEF(SMSG_385, MsClockOnText),
    MSG_RECV_DEF(SMSG_386, MsConfigOnInt),
    MSG_RECV_DEF(SMSG_387, MsConfigOnString),
    MSG_RECV_DEF(SMSG_388, MsConfigOnValue),
    MSG_RECV_DEF(SMSG_389, OnIgnored),
    MSG_RECV_DEF(SMSG_390, MsOnOutcomeNumber),
    MSG_RECV_DEF(SMSG_391, MsOnCharCreateParams),
    MSG_RECV_DEF(SMSG_392, MsTransferOnFlaggedInstance),
    MSG_RECV_DEF(SMSG_393, MsOnReset),
    MSG_RECV_DEF(SMSG_394, MsOnCharCreateListNext),
    MSG_RECV_DEF(SMSG_395, MsOnMissionListNext),
    MSG_RECV_DEF(SMSG_396, OnIgnored),
    MSG_RECV_DEF(SMSG_397, MsTransferOnVersionsDone),
    MSG_RECV_DEF(SMSG_398, MsOnEnvFade),
    MSG_RECV_DEF(SMSG_399, MsOnOutcome),
    MSG_RECV_DEF(SMSG_400, MsTransferOnErrorRedirect),
    MSG_RECV_DEF(SMSG_401, MsFeatOnEntry),
    MSG_RECV_DEF(SMSG_402, MsFeatOnComplete),
    MSG_RECV_DEF(SMSG_403, MsOnStateByte),
    MSG_RECV_DEF(SMSG_404, MsTransferOnMapFile),
    MSG_RECV_DEF(SMSG_405, MsManifestOnAppend),
    MSG_RECV_DEF(SMSG_406, MsManifestOnStart),
    MSG_RECV_DEF(SMSG_407, MsManifestOnPhase),
    MSG_RECV_DEF(SMSG_408, MsTransferOnInstance),
    MSG_RECV_DEF(SMSG_409, MsOnPingStats),
    MSG_RECV_DEF(SMSG_410, MsOnMusicState),
    MSG_RECV_DEF(SMSG_411, MissionCliOnInfoText),
    MSG_RECV_DEF(SMSG_412, MsObserveOnGame),
    MSG_RECV_DEF(SMSG_413, MsObserveOnCommit),
    MSG_RECV_DEF(SMSG_414, MsVersionsOnList),
    MSG_RECV_DEF(SMSG_415, MsProgressOnAdd),
    MSG_RECV_DEF(SMSG_416, MsProgressOnRemove),
    MSG_RECV_DEF(SMSG_417, MsProgressOnUpdate),
    MSG_RECV_DEF(SMSG_418, MsProgressOnTexts),
    MSG_RECV_DEF(SMSG_419, MsTransferOnInstanceMap),
    MSG_RECV_DEF(SMSG_420, MsTransferOnRedirect),
    MSG_RECV_DEF(SMSG_421, MsScoreOnSet),
    MSG_RECV_DEF(SMSG_422, MsScoreOnRemove),
    MSG_RECV_DEF(SMSG_423, MsScoreOnResume),
    MSG_RECV_DEF(SMSG_424, MsScoreOnPause),
    MSG_RECV_DEF(SMSG_425, MsOnFireworks),
    MSG_RECV_DEF(SMSG_426, MsOnItemRefresh),
    MSG_RECV_DEF(SMSG_427, MsTeamOnAccount),
    MSG_RECV_DEF(SMSG_428, MsTeamOnParty),
    MSG_RECV_DEF(SMSG_429, MsTeamOnGuild),
    MSG_RECV_DEF(SMSG_430, MsOnPendingText),
    MSG_RECV_DEF(SMSG_431, MsOnDistrict),
    MSG_RECV_DEF(SMSG_432, MsOnRedirectInfo),
};

} // namespace

void MissionCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
