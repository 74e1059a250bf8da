#include "net/gamelib/gmterritory.h"

#include "base/rtl/error.h"

#include <iterator>

namespace {

constexpr unsigned TERRITORY_GROUPS[TERRITORIES] = { 0, 0, 0, 0, 0, 1, 2 };

constexpr unsigned TERRITORY_MULTILINGUAL = 2;
constexpr unsigned MULTILINGUAL_LANGUAGES[] = { 0, 2, 3, 4, 5, 9, 10 };
constexpr unsigned DEFAULT_LANGUAGES[] = { 0 };

} // namespace

bool TerritoryIsCompatible (unsigned territory, unsigned other) {
    if (territory >= TERRITORIES)
        return false;
    if (other == TERRITORY_INTERNATIONAL)
        return territory != 5 && territory != 6;
    return other < TERRITORIES && TERRITORY_GROUPS[territory] == TERRITORY_GROUPS[other];
}

unsigned TerritoryValidateLanguage (unsigned territory, unsigned language) {
    if (territory != TERRITORY_MULTILINGUAL)
        return 0;
    for (unsigned offered : MULTILINGUAL_LANGUAGES)
        if (offered == language)
            return language;
    return 0;
}

const unsigned * TerritoryGetLanguages (unsigned territory, unsigned * count) {
    ASSERT(count);
    if (territory == TERRITORY_MULTILINGUAL) {
        *count = (unsigned) std::size(MULTILINGUAL_LANGUAGES);
        return MULTILINGUAL_LANGUAGES;
    }
    *count = (unsigned) std::size(DEFAULT_LANGUAGES);
    return DEFAULT_LANGUAGES;
}
