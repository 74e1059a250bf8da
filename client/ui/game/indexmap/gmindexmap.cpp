#include "client/ui/game/indexmap/gmindexmap.h"

#include "base/rtl/mem.h"
#include "client/pref/pref.h"
#include "client/ui/game/indexmap/atnvaluemap.h"

namespace {

// The skill lists' rarity filters, sort methods and view modes are stored
// as they are.
constexpr GmIndexMapPair s_gmRarityMap[] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
constexpr GmIndexMapPair s_gmSortMap[]   = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 },
                                             { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 } };
constexpr GmIndexMapPair s_gmViewMap[]   = { { 0, 0 }, { 1, 1 }, { 2, 2 } };

} // namespace

void GmApiGetIndexMap (unsigned valuePref, const GmIndexMapPair ** table, unsigned * count) {
    *table = nullptr;
    *count = 0;
    switch (valuePref) {
        case PREF_VALUE_AUTO_TOURN_PARTY_SORT:
            AtnGetPartySortValueMap(valuePref, table, count);
            break;
        case PREF_VALUE_SKILL_LIST_FILTER_RARITY:
            *table = s_gmRarityMap;
            *count = arrsize(s_gmRarityMap);
            break;
        case PREF_VALUE_SKILL_LIST_SORT_METHOD:
            *table = s_gmSortMap;
            *count = arrsize(s_gmSortMap);
            break;
        case PREF_VALUE_SKILL_LIST_VIEW_MODE:
            *table = s_gmViewMap;
            *count = arrsize(s_gmViewMap);
            break;
    }
}
