#pragma once
// What the district control and its dialog share.

#include "client/ui/controls/uictldistrict.h"

#include "engine/text/text.h"

constexpr float    DISTRICT_LIST_HEIGHT     = 150;
constexpr unsigned DISTRICT_TEXT_ANY        = 68155;
constexpr unsigned DISTRICT_TEXT_NUMBER     = 68157;
constexpr unsigned DISTRICT_TEXT_ENTRY      = 68159;
constexpr unsigned DISTRICT_TEXT_NAME       = 68160;
constexpr unsigned DISTRICT_TEXT_CHOOSE     = 68165;
constexpr unsigned DISTRICT_REGION_INTL     = 5;

// The language a territory's entries are named by: some territories speak
// one language whatever the district's.
uint32_t  UiCtlDistrictShownLanguage (int32_t territory, uint32_t language);
unsigned  UiCtlDistrictRegionTextId (unsigned region);
// The region and language name, or the region alone for the international
// territory.
CodedText UiCtlDistrictGetName (int32_t territory, uint32_t language);
// How many districts to offer for the language: the known count, at least 1
// and at most what an entry can hold.
uint32_t  UiCtlDistrictCount (uint32_t mission, int32_t territory, uint32_t language);
// The home territory as the district lists compare it.
uint32_t  UiCtlDistrictHome ();
