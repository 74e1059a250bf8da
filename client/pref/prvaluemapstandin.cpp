// Stand-in for the game UI's value maps of values 0, 16, 17 and 18 until the
// UI lands: one identity pair each, so every stored form is the client value.
#include "client/pref/pref_local.h"

namespace {

constexpr PrefValueMapPair s_prvaluemapIdentity[] = { { 0, 0 } };

} // namespace

const PrefValueMapPair * PrefValueMapStandIn (unsigned * tableSize) {
    *tableSize = sizeof(s_prvaluemapIdentity) / sizeof(s_prvaluemapIdentity[0]);
    return s_prvaluemapIdentity;
}
