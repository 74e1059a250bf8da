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
    *out                     = { 0, 0, AV_LEVEL_UNKNOWN };
    CharCliContext * context = CharCliContextGet();
    const uint32_t   index   = classId & ~CHAR_CLASS_BASE_MASK;
    switch (classId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE: {
            if (index >= context->monsterClasses.Count())
                return false;
            const CharCliClassData & data = CharCliTableAt(&context->monsterClasses, index)->data;
            *out = { data.word[0], data.word[CHAR_CLASS_WORD_FLAGS], (uint8_t) data.word[CHAR_CLASS_WORD_LEVEL] };
            return true;
        }
        case CHAR_CLASS_PLAYER_BASE: {
            if (index >= context->players.Count())
                return false;
            out->flags = CharCliTableAt(&context->players, index)->summary.word[CHAR_CLASS_WORD_FLAGS];
            return true;
        }
        default:
            return false;
    }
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

unsigned CharAvGetAllegiance (unsigned agent) {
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
