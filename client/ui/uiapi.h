#pragma once
// Small lookups the game's screens share: the district a map should open
// in, region names and skill icons.

#include <cstdint>

#include "engine/sound/snd.h"

// From the stored last-visited territory and language (preference values 4
// and 3), each falling back when out of range: the territory to the
// current, then the home territory; the language to the current district's.
// Maps of type 19 open in the international territory when the home
// territory may play there.
void UiGetPreferredDistrict (unsigned mission, unsigned * preferredTerritory, unsigned * preferredLanguage);

// The text id of the territory's region name; the empty text for others.
unsigned UiGetRegionTextId (int territory);

// The skill's icon file, or its alternate icon under alternate content.
uint32_t UiGetSkillIconFileId (unsigned skill);

// Plays an interface sound and forgets it; a non-null alternate adds the
// alternate-voice flag. What SndPlay returns (null: no handle is kept).
HSound UiPlaySound (const wchar_t fileName[], const void * alternate);
