// The preferred district, region names and skill icons.

#include "client/ui/uiapi.h"

#include "base/rtl/error.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "net/gamelib/gmterritory.h"

namespace {

constexpr unsigned API_PREF_LAST_LANGUAGE    = 3;
constexpr unsigned API_PREF_LAST_TERRITORY   = 4;
constexpr unsigned API_LAST_TERRITORY        = 6;
constexpr unsigned API_LAST_LANGUAGE         = 10;
constexpr uint32_t API_MAP_TYPE_INTERNATIONAL = 19;
constexpr unsigned API_TEXT_EMPTY            = 100298;
constexpr unsigned API_TEXT_INTERNATIONAL    = 2575;
// Interface sound type, no handle, and 0x2000; 0x20 for the alternate.
constexpr unsigned API_SOUND_FLAGS           = 0x2000 | SND_FLAG_NO_HANDLE | 0x2;
constexpr unsigned API_SOUND_ALTERNATE       = 0x20;

const unsigned s_regionText[TERRITORIES] = { 2576, 2580, 2578, 2581, 2579, 2577, 2577 };

} // namespace

void UiGetPreferredDistrict (unsigned mission, unsigned * preferredTerritory, unsigned * preferredLanguage) {
    ASSERT(MISSIONS != mission);
    ASSERT(preferredTerritory);
    ASSERT(preferredLanguage);
    unsigned territory = PrefGetValue(API_PREF_LAST_TERRITORY);
    unsigned language  = PrefGetValue(API_PREF_LAST_LANGUAGE);
    if (territory > API_LAST_TERRITORY)
        territory = (unsigned) GcApiGetTerritory();
    if (territory > API_LAST_TERRITORY)
        territory = (unsigned) GcApiGetHomeTerritory();
    if (language > API_LAST_LANGUAGE || TerritoryValidateLanguage(territory, language) != language)
        language = TerritoryValidateLanguage(territory, MissionCliGetDistrictLanguage());
    if (ConstMissionGetClientData(mission).mapType == API_MAP_TYPE_INTERNATIONAL
        && TerritoryIsCompatible((unsigned) GcApiGetHomeTerritory(), TERRITORY_INTERNATIONAL)) {
        territory = TERRITORY_INTERNATIONAL;
        language  = TerritoryValidateLanguage(territory, language);
    }
    *preferredTerritory = territory;
    *preferredLanguage  = language;
}

unsigned UiGetRegionTextId (int territory) {
    if (territory == (int) TERRITORY_INTERNATIONAL)
        return API_TEXT_INTERNATIONAL;
    if (territory < 0 || territory >= (int) TERRITORIES)
        return API_TEXT_EMPTY;
    return s_regionText[territory];
}

uint32_t UiGetSkillIconFileId (unsigned skill) {
    const ConstSkillData * data = ConstSkillGetData(skill);
    return MissionCliUsesAlternateContent() && data->iconAlt ? data->iconAlt : data->icon;
}

HSound UiPlaySound (const wchar_t fileName[], const void * alternate) {
    return SndPlay(fileName, alternate ? API_SOUND_FLAGS | API_SOUND_ALTERNATE : API_SOUND_FLAGS);
}
