// Stand-in for the game UI's value maps of values 0, 16, 17 and 18 until the
// UI lands: identity pairs for the values the skill lists offer (sort
// methods 0 to 7, view modes and rarity filters below that), so every stored
// form is the client value.
#include "client/pref/pref_local.h"

namespace {

constexpr PrefValueMapPair s_prvaluemapIdentity[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 },
                                                      { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 } };

} // namespace

const PrefValueMapPair * PrefValueMapStandIn (unsigned * tableSize) {
    *tableSize = sizeof(s_prvaluemapIdentity) / sizeof(s_prvaluemapIdentity[0]);
    return s_prvaluemapIdentity;
}
