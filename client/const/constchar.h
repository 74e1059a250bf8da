#pragma once
// Character rules: professions, attributes and their order per profession,
// titles, heroes, small text tables, countries and states of the account
// forms, the appearance choices of character creation and makeovers, two
// weekly rotations and a few converters. Read-only; any thread. Text ids are
// coded text ids of the string files; bounds are the caller's contract.

#include <cstdint>

#include "engine/text/text.h"

constexpr unsigned CONST_TEXT_EMPTY = 100298;  // the empty text

constexpr unsigned CHAR_PROFESSIONS      = 11;  // 0 = none
constexpr unsigned CHAR_PROFESSION_NONE  = 0;
constexpr unsigned CHAR_PROFESSION_ALL   = 11;  // attributes of no profession
constexpr unsigned CHAR_ATTRIBS          = 51;  // also "no attribute"
constexpr unsigned TITLES                = 48;  // also "no title"
constexpr unsigned CHAR_HEROES           = 38;
constexpr unsigned CHAR_CONDITIONS       = 9;
constexpr unsigned CHAR_DAMAGE_TYPES     = 14;
constexpr unsigned CHAR_FACTIONS         = 4;
constexpr unsigned CHAR_KINDS            = 12;
constexpr unsigned CHAR_MISSION_MEDALS   = 4;   // 1 to 3
constexpr unsigned CHAR_MISSION_MEDAL_NONE = 0;
constexpr unsigned CHAR_COUNTRIES        = 196;
constexpr unsigned CHAR_STATES           = 61;
constexpr unsigned CHAR_APPEARANCES      = 8;
constexpr unsigned CHAR_APPEARANCE_SEXES = 2;
constexpr unsigned CHAR_APPEARANCE_CHAPTERS = 3;
constexpr unsigned CHAR_MERCENARY_HEROES = 8;

struct ConstAttribData {
    uint32_t profession;  // CHAR_PROFESSION_ALL for none
    uint32_t id;
    uint32_t nameTextId;
    uint32_t descTextId;
    uint32_t isPrimary;
};

struct ConstTitleClientData {
    uint32_t id;
    uint32_t nameTextId;
};

struct ConstHeroClientData {
    uint32_t id;
    uint32_t value;       // read by the hero-unlock vendor
    uint32_t fileId;
    uint32_t nameTextId;
    uint32_t textId;
    uint32_t blurbTextId;
};

struct ConstRotationScale {
    float angle;  // radians
    float scaleY;
    float scaleZ;
};

// profession < CHAR_PROFESSIONS.
unsigned ConstCharGetProfessionTextId (unsigned profession);
unsigned ConstCharGetProfessionAbbrevTextId (unsigned profession);
unsigned ConstCharGetProfessionSecondTextId (unsigned profession);
unsigned ConstCharGetProfessionChapter (unsigned profession);

// attribute < CHAR_ATTRIBS.
unsigned ConstAttribGetProfession (unsigned attribute);
unsigned ConstAttribGetNameTextId (unsigned attribute);
unsigned ConstAttribGetDescTextId (unsigned attribute);
bool     ConstAttribIsPrimary (unsigned attribute);
// The attributes of a profession in their display order: start with *cursor
// 0; each call gives the next one, then CHAR_ATTRIBS.
unsigned ConstAttribNextOfProfession (unsigned profession, unsigned * cursor);

const ConstTitleClientData * ConstTitleGetClientData (unsigned title);
const ConstHeroClientData *  ConstHeroGetClientData (unsigned hero);
// id < CHAR_MERCENARY_HEROES: the hero standing in for that mercenary slot.
unsigned ConstCharGetMercenaryHero (unsigned id);

unsigned ConstCharGetConditionTextId (unsigned condition);
unsigned ConstCharGetDamageTextId (unsigned damageType);
unsigned ConstCharGetDamageSecondTextId (unsigned damageType);
unsigned ConstCharGetFactionTextId (unsigned faction);
unsigned ConstCharGetKindTextId (unsigned kind);
unsigned ConstCharGetKindSlayingTextId (unsigned kind);
// medal 1 to 3.
unsigned ConstCharGetMissionMedalTextId (unsigned medal);

// Out of range: an empty code and a null text. Codes may repeat; the index
// identifies a country.
const wchar_t * ConstCharGetCountryCode (unsigned index);
CodedText       ConstCharGetCountryNameTextId (unsigned index);
const wchar_t * ConstCharGetStateCode (unsigned index);
CodedText       ConstCharGetStateName (unsigned index);

// appearance < CHAR_APPEARANCES, chapter < 3, profession 1 to 10, sex 0 or 1:
// how many choices character creation offers.
unsigned ConstCharGetAppearanceCount (unsigned appearance, unsigned chapter, unsigned profession, unsigned sex);
// The stored appearance value of choice index for slots 1, 2 and 7: a later
// chapter's choices follow the earlier chapters' values.
unsigned ConstCharGetAppearanceIndexSlot1 (unsigned index, unsigned chapter, unsigned profession);
unsigned ConstCharGetAppearanceRemap (unsigned index, unsigned chapter, unsigned profession, unsigned sex);
unsigned ConstCharGetAppearanceIndexSlot7 (unsigned index, unsigned chapter, unsigned profession);
// profession 1 to 10: choice counts of the makeover window.
unsigned ConstCharGetMakeoverCountA (unsigned profession);
unsigned ConstCharGetMakeoverCountB (unsigned profession, unsigned sex);
unsigned ConstCharGetMakeoverCountC (unsigned profession);

// The rotations' values for the current week (weeks start at minute 222660
// of the program's clock).
unsigned ConstCharGetWeeklyA ();
unsigned ConstCharGetWeeklyB ();

// True for the four-character tags "cnon" and "nnon" (characters in memory order).
bool ConstCharIsNoneTag (uint32_t tag);
// Three signed bytes: a rotation in steps of 2 pi / 100 and two scales in
// hundredths around 1.
void ConstCharUnpackRotationScale (uint8_t rotation, uint8_t scaleY, uint8_t scaleZ, ConstRotationScale * out);
