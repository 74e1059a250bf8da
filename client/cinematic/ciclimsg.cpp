// The cinematic client's descriptions of the game protocol: requests 97 to the
// server; messages 253 to 260 from it.

#include "client/cinematic/ciclimsg.h"

#include "client/cinematic/ciclilocal.h"
#include "net/msg/msg.h"

#include <cstdint>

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

// The records of the messages with fields: the id word, then one slot each.
struct CineWordsRecord {
    uint32_t id;
    uint32_t words[2];
};

struct CineCharacterRecord {
    uint32_t id;
    uint32_t token;
    uint32_t agentId;
    wchar_t  name[80];
};

struct CineScriptRecord {
    uint32_t id;
    uint32_t bytes;
    uint8_t  data[1024];
};

const CineWordsRecord & Words (const void * record) {
    return *(const CineWordsRecord *) record;
}

int OnStopScene (const void *, void *) {
    CineCliStopScene();
    return 1;
}

int OnPostFlag (const void * record, void *) {
    CineCliPostFlag(Words(record).words[0], Words(record).words[1]);
    return 1;
}

int OnStartScene (const void * record, void *) {
    CineCliStartScene(Words(record).words[0]);
    return 1;
}

int OnStart (const void * record, void *) {
    CineCliStart(Words(record).words[0]);
    return 1;
}

int OnAddCharacter (const void * record, void *) {
    const CineCharacterRecord & r = *(const CineCharacterRecord *) record;
    CineCliAddCharacter(r.token, r.agentId, r.name);
    return 1;
}

int OnBegin (const void *, void *) {
    CineCliBegin();
    return 1;
}

int OnReceiveScript (const void * record, void *) {
    const CineScriptRecord & r = *(const CineScriptRecord *) record;
    CineCliReceiveScript(r.bytes, r.data);
    return 1;
}

int OnEnd (const void *, void *) {
    CineCliEnd();
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_97),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_253, OnStopScene),
    MSG_RECV_DEF(SMSG_254, OnPostFlag),
    MSG_RECV_DEF(SMSG_255, OnStartScene),
    MSG_RECV_DEF(SMSG_256, OnStart),
    MSG_RECV_DEF(SMSG_257, OnAddCharacter),
    MSG_RECV_DEF(SMSG_258, OnBegin),
    MSG_RECV_DEF(SMSG_259, OnReceiveScript),
    MSG_RECV_DEF(SMSG_260, OnEnd),
};

} // namespace

void CineCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
