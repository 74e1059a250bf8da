// The gadget client's descriptions of the game protocol: messages 262 to 276
// from the server.

#include "client/gadget/gdclimsg.h"

#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/gadget/gdclilocal.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"
#include "net/msg/msg.h"

#include <cstdint>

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

// The records of the messages: the id word, then one slot per field.
struct GdWordsRecord {
    uint32_t id;
    uint32_t words[3];
};

struct GdDefRecord {
    uint32_t id;
    uint32_t index;
    uint32_t model;
    uint32_t flags;
    uint32_t scale;
    wchar_t  name[32];
};

struct GdTextRecord {
    uint32_t id;
    wchar_t  text[122];
};

struct GdValueTextRecord {
    uint32_t id;
    uint32_t value;
    wchar_t  text[122];
};

struct GdNpcRecord {
    uint32_t id;
    uint32_t kind;
    wchar_t  text[122];
    uint32_t a;
    uint32_t b;
};

struct GdNameRecord {
    uint32_t id;
    uint32_t agent;
    wchar_t  name[32];
};

const GdWordsRecord & Words (const void * record) {
    return *(const GdWordsRecord *) record;
}

// Names, option and dialogue texts are coded texts of the server's: one that
// does not decode refuses its message.
int OnSetDef (const void * record, void *) {
    const GdDefRecord & r = *(const GdDefRecord *) record;
    if (*r.name && !TextCheckCoded(r.name, "Gadget name", r.id))
        return 1;
    return GdCliSetDef(r.index, r.model, r.flags, r.scale, r.name) ? 1 : 0;
}

int OnHideDef (const void * record, void *) {
    return GdCliHideDef(Words(record).words[0]) ? 1 : 0;
}

int OnGadgetInteract (const void * record, void *) {
    const GdValueTextRecord & r   = *(const GdValueTextRecord *) record;
    UiMsgGadgetInteract       msg = { r.value, r.text };
    FrameBroadcastMsg(UI_MSG_GADGET_INTERACT, &msg, nullptr);
    return 1;
}

int OnNpcInteract (const void * record, void *) {
    const GdNpcRecord & r = *(const GdNpcRecord *) record;
    if (!TextCheckCoded(r.text, "Interaction option", r.id))
        return 1;
    CharCliRecord125 msg = { r.kind, r.text, r.a, r.b };
    FrameBroadcastMsg(UI_MSG_NPC_INTERACT, &msg, nullptr);
    return 1;
}

int OnAppendText (const void * record, void *) {
    GdCliAppendText(((const GdTextRecord *) record)->text);
    return 1;
}

int OnOpenText (const void * record, void *) {
    GdCliOpenText(Words(record).words[0]);
    return 1;
}

int OnLaunch (const void * record, void *) {
    GdCliLaunch(Words(record).words[0]);
    return 1;
}

int OnPropPlaySequence (const void * record, void *) {
    const uint32_t * w = Words(record).words;
    GdCliPropPlaySequence(w[0], w[1], w[2]);
    return 1;
}

int OnPropSetTeamColor (const void * record, void *) {
    GdCliPropSetTeamColor(Words(record).words[0], Words(record).words[1]);
    return 1;
}

int OnPropSetTeamCallback (const void * record, void *) {
    GdCliPropSetTeamCallback(Words(record).words[0], Words(record).words[1]);
    return 1;
}

int OnPropSetPaths (const void * record, void *) {
    const uint32_t * w = Words(record).words;
    GdCliPropSetPaths(w[0], w[1], w[2]);
    return 1;
}

int OnSetTint (const void * record, void *) {
    GdCliSetTint(Words(record).words[0], Words(record).words[1]);
    return 1;
}

int OnSetAgentName (const void * record, void *) {
    const GdNameRecord & r = *(const GdNameRecord *) record;
    if (*r.name && !TextCheckCoded(r.name, "Gadget name", r.id))
        return 1;
    GdCliSetAgentName(r.agent, r.name);
    return 1;
}

int OnSetTeam (const void * record, void *) {
    GdCliSetTeam(Words(record).words[0], Words(record).words[1]);
    return 1;
}

int OnSetState (const void * record, void *) {
    GdCliSetState(Words(record).words[0], Words(record).words[1]);
    return 1;
}

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_262, OnSetDef),
    MSG_RECV_DEF(SMSG_263, OnHideDef),
    MSG_RECV_DEF(SMSG_264, OnGadgetInteract),
    MSG_RECV_DEF(SMSG_265, OnNpcInteract),
    MSG_RECV_DEF(SMSG_266, OnAppendText),
    MSG_RECV_DEF(SMSG_267, OnOpenText),
    MSG_RECV_DEF(SMSG_268, OnLaunch),
    MSG_RECV_DEF(SMSG_269, OnPropPlaySequence),
    MSG_RECV_DEF(SMSG_270, OnPropSetTeamColor),
    MSG_RECV_DEF(SMSG_271, OnPropSetTeamCallback),
    MSG_RECV_DEF(SMSG_272, OnPropSetPaths),
    MSG_RECV_DEF(SMSG_273, OnSetTint),
    MSG_RECV_DEF(SMSG_274, OnSetAgentName),
    MSG_RECV_DEF(SMSG_275, OnSetTeam),
    MSG_RECV_DEF(SMSG_276, OnSetState),
};

} // namespace

void GdCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, nullptr, 0, RECV_DEFS, (unsigned) std::size(RECV_DEFS));
}
