// The empty answers the composites get before the character client
// registers its own.

#include "client/present/cpshost.h"

namespace {

bool CpsHostNoItem (unsigned, CpsItemData * out) {
    *out = {};
    return false;
}

int32_t CpsHostDefault (const char[], int32_t defaultValue) {
    return defaultValue;
}

// The kind "no map" of the mission client.
unsigned CpsHostNoMap () {
    return 2;
}

bool CpsHostNoMonster (unsigned, unsigned, CpsMonsterInfo * out) {
    *out = {};
    return false;
}

uint32_t CpsHostNoComposites (unsigned, unsigned *) {
    return 0;
}

uint32_t CpsHostNoAppearance (unsigned, uint32_t) {
    return 0;
}

constexpr CpsHost CPS_HOST_EMPTY = { CpsHostNoItem, CpsHostDefault, CpsHostNoMap, CpsHostNoMonster,
                                     CpsHostNoComposites, CpsHostNoAppearance };

const CpsHost * s_cpsHost = &CPS_HOST_EMPTY;

} // namespace

void CpsSetHost (const CpsHost * host) {
    s_cpsHost = host ? host : &CPS_HOST_EMPTY;
}

const CpsHost & CpsGetHost () {
    return *s_cpsHost;
}
