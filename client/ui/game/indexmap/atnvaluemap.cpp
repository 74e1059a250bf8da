#include "client/ui/game/indexmap/atnvaluemap.h"

#include "base/rtl/mem.h"
#include "client/pref/pref.h"

namespace {

// Stored as the opposite of the listing mode.
constexpr GmIndexMapPair s_atnPartySortMap[] = { { 1, 0 }, { 0, 1 } };

} // namespace

void AtnGetPartySortValueMap (unsigned valuePref, const GmIndexMapPair ** table, unsigned * count) {
    if (valuePref != PREF_VALUE_AUTO_TOURN_PARTY_SORT)
        return;
    *table = s_atnPartySortMap;
    *count = arrsize(s_atnPartySortMap);
}
