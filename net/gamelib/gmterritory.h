#pragma once
// Territories: which players share districts and which district languages a
// territory offers.

constexpr unsigned TERRITORIES             = 7;
constexpr unsigned TERRITORY_INTERNATIONAL = (unsigned) -2;

// False for a territory of 7 or more. Against TERRITORY_INTERNATIONAL every
// territory but 5 and 6 is compatible; otherwise both must share a group.
bool TerritoryIsCompatible (unsigned territory, unsigned other);
// language when the territory offers it, else 0.
unsigned TerritoryValidateLanguage (unsigned territory, unsigned language);
// The district languages offered, default first; static storage.
const unsigned * TerritoryGetLanguages (unsigned territory, unsigned * count);
