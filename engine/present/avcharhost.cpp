// The character views' questions to the game-state clients, answered as an
// empty world until the character client registers its answers.

#include "engine/present/avcharhost.h"

namespace {

unsigned AvHostNoMap () {
    return AV_MAP_NONE;
}

unsigned AvHostNoPlayer () {
    return 0;
}

bool AvHostNoClass (uint32_t, AvCharClassInfo * out) {
    *out = { 0, 0, AV_LEVEL_UNKNOWN };
    return false;
}

bool AvHostNotInParty (unsigned) {
    return false;
}

unsigned AvHostFriendly (unsigned) {
    return 1;
}

bool AvHostNoSkill (uint32_t, AvSkillInfo * out) {
    *out = {};
    return false;
}

constexpr AvCharHost AV_HOST_EMPTY = {
    AvHostNoMap,      AvHostNoPlayer,   AvHostNoClass,    AvHostNotInParty,
    AvHostNotInParty, AvHostNotInParty, AvHostNotInParty, AvHostFriendly,
    AvHostNoSkill,
};

const AvCharHost * s_avCharHost = &AV_HOST_EMPTY;

} // namespace

void AvCharSetHost (const AvCharHost * host) {
    s_avCharHost = host ? host : &AV_HOST_EMPTY;
}

const AvCharHost & AvCharGetHost () {
    return *s_avCharHost;
}
