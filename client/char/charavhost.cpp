// The character client's answers to the character views: the map kind and
// the own player from the mission client, a class's model, flags and level,
// and the own party's members.

#include "client/char/chcli_local.h"

#include "client/char/charagent.h"
#include "client/char/charagent_local.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "engine/present/avcharhost.h"

namespace {

unsigned CharAvGetMap () {
    return MissionCliGetMap();
}

unsigned CharAvGetOwnPlayer () {
    return MissionCliGetPlayerId();
}

// A class the server has not sent (yet) is unknown, not an assertion.
// Players have no class level: theirs comes with their events.
bool CharAvGetClass (uint32_t classId, AvCharClassInfo * out) {
    *out                          = { 0, 0, AV_LEVEL_UNKNOWN };
    const CharCliClassData * data = CharCliFindClassData(classId);
    if (!data)
        return false;
    out->flags = data->word[CHAR_CLASS_WORD_FLAGS];
    if ((classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE) {
        out->modelFileId  = data->word[0];
        out->defaultLevel = (uint8_t) data->word[CHAR_CLASS_WORD_LEVEL];
    }
    return true;
}

bool CharAvPartyHasPlayer (unsigned playerId) {
    unsigned index;
    return PartyCliFindPlayer(0, playerId, &index);
}

bool CharAvPartyHasHenchman (unsigned agent) {
    unsigned index;
    return PartyCliFindHenchman(0, agent, &index);
}

bool CharAvPartyHasHero (unsigned agent) {
    return PartyCliFindHero(0, agent, nullptr);
}

bool CharAvHasDisplay (unsigned agent) {
    return CharCliAgentFindDisplay(&CharCliContextGet()->agentState, agent) != nullptr;
}

// A view asked for an agent the character client does not hold is friendly.
unsigned CharAvGetAllegiance (unsigned agent) {
    unsigned def    = 0;
    void *   object = nullptr;
    if (!AgentGetDef(agent, &def, &object) || def != QV_AGENTDEF_CHAR)
        return 1;
    return CharCliAgentGetAllegiance(agent);
}

constexpr AvCharHost CHAR_AV_HOST = {
    CharAvGetMap,         CharAvGetOwnPlayer,  CharAvGetClass,   CharAvPartyHasPlayer,
    CharAvPartyHasHenchman, CharAvPartyHasHero, CharAvHasDisplay, CharAvGetAllegiance,
};

} // namespace

void CharCliAvHostRegister (bool on) {
    AvCharSetHost(on ? &CHAR_AV_HOST : nullptr);
}
