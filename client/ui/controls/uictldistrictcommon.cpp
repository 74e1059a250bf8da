// Entry values, regions and names shared by the district control and its
// dialog.

#include "client/ui/controls/uictldistrict_local.h"

#include "client/lang/langapi.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/uidistrictcountscontext.h"

namespace {

constexpr unsigned DISTRICT_REGION_TEXTS[DISTRICT_REGIONS] = { 68161, 68162, 68162, 68162, 68163, 68164 };
constexpr unsigned DISTRICT_ENTRY_TERRITORY_SHIFT = 24;
constexpr unsigned DISTRICT_ENTRY_LANGUAGE_SHIFT  = 16;
constexpr unsigned DISTRICT_ENTRY_KIND_SHIFT      = 12;
constexpr uint32_t DISTRICT_ENTRY_BYTE            = 0xFF;
constexpr uint32_t DISTRICT_ENTRY_KIND_MASK       = 0xF;

} // namespace

uint32_t UiCtlDistrictPackEntry (int32_t territory, uint32_t language, unsigned kind, uint32_t number) {
    return ((uint32_t) territory & DISTRICT_ENTRY_BYTE) << DISTRICT_ENTRY_TERRITORY_SHIFT
         | (language & DISTRICT_ENTRY_BYTE) << DISTRICT_ENTRY_LANGUAGE_SHIFT
         | (kind & DISTRICT_ENTRY_KIND_MASK) << DISTRICT_ENTRY_KIND_SHIFT | (number & UI_CTL_DISTRICT_NUMBER_MAX);
}

int32_t UiCtlDistrictEntryTerritory (uint32_t value) {
    return (int8_t) (value >> DISTRICT_ENTRY_TERRITORY_SHIFT & DISTRICT_ENTRY_BYTE);
}

uint32_t UiCtlDistrictEntryLanguage (uint32_t value) {
    return (uint32_t) (int32_t) (int8_t) (value >> DISTRICT_ENTRY_LANGUAGE_SHIFT & DISTRICT_ENTRY_BYTE);
}

unsigned UiCtlDistrictEntryKind (uint32_t value) {
    return value >> DISTRICT_ENTRY_KIND_SHIFT & DISTRICT_ENTRY_KIND_MASK;
}

uint32_t UiCtlDistrictEntryNumber (uint32_t value) {
    return value & UI_CTL_DISTRICT_NUMBER_MAX;
}

unsigned UiCtlDistrictRegionOfTerritory (int32_t territory) {
    switch (territory) {
        case 0: return 0;
        case 1:
        case 3:
        case 4: return 3;
        case 2: return 4;
        case 5: return 2;
        case 6: return 1;
        case DISTRICT_INTERNATIONAL: return DISTRICT_REGION_INTL;
    }
    return DISTRICT_REGIONS;
}

unsigned UiCtlDistrictRegionTextId (unsigned region) {
    ASSERT(region < DISTRICT_REGIONS);
    return DISTRICT_REGION_TEXTS[region];
}

uint32_t UiCtlDistrictShownLanguage (int32_t territory, uint32_t language) {
    switch (territory) {
        case 1: return 1;
        case 3: return 6;
        case 4: return 8;
        case 5:
        case 6: return 7;
    }
    return language;
}

CodedText UiCtlDistrictGetName (int32_t territory, uint32_t language) {
    const unsigned region = UiCtlDistrictRegionTextId(UiCtlDistrictRegionOfTerritory(territory));
    if (territory == DISTRICT_INTERNATIONAL)
        return TextEncode(region);
    const wchar_t * regionName   = TextEncode(region);
    const wchar_t * languageName = TextEncode(LangGetNameTextId(UiCtlDistrictShownLanguage(territory, language)));
    return TextEncodeParams(DISTRICT_TEXT_NAME,
                            { { TEXT_PARAM_CODED_FIRST, regionName }, { TEXT_PARAM_CODED_FIRST + 1, languageName } });
}

uint32_t UiCtlDistrictCount (uint32_t mission, int32_t territory, uint32_t language) {
    uint32_t count = 1;
    if (language < DISTRICT_COUNT_LANGUAGES && DistrictCountsGetState(mission, (uint32_t) territory))
        count = DistrictCountsGet(mission, (uint32_t) territory, language);
    if (count < 1)
        return 1;
    // A number past the entry's field could not be told apart.
    return count > UI_CTL_DISTRICT_NUMBER_MAX ? UI_CTL_DISTRICT_NUMBER_MAX : count;
}

uint32_t UiCtlDistrictHome () {
    return (uint32_t) GcApiGetHomeTerritory();
}
