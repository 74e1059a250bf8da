// Professions, titles, heroes, small text tables, countries and states,
// makeover counts, the weekly rotations and two converters.

#include "client/const/constchar.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"

namespace {

using WideCodePtr = const wchar_t *;

#include "constchar_tables.inc"

STATIC_ASSERT(arrsize(s_charProfession) == CHAR_PROFESSIONS);
STATIC_ASSERT(arrsize(s_titleClientData) == TITLES);
STATIC_ASSERT(arrsize(s_heroClientData) == CHAR_HEROES);
STATIC_ASSERT(arrsize(s_charCondition) == CHAR_CONDITIONS);
STATIC_ASSERT(arrsize(s_charDamage) == CHAR_DAMAGE_TYPES);
STATIC_ASSERT(arrsize(s_charDamageSecond) == CHAR_DAMAGE_TYPES);
STATIC_ASSERT(arrsize(s_charFaction) == CHAR_FACTIONS);
STATIC_ASSERT(arrsize(s_charKind) == CHAR_KINDS);
STATIC_ASSERT(arrsize(s_charKindSlaying) == CHAR_KINDS);
STATIC_ASSERT(arrsize(s_charMissionMedal) == CHAR_MISSION_MEDALS);
STATIC_ASSERT(arrsize(s_charCountryCode) == CHAR_COUNTRIES);
STATIC_ASSERT(arrsize(s_charCountryName) == CHAR_COUNTRIES);
STATIC_ASSERT(arrsize(s_charStateCode) == CHAR_STATES);

constexpr unsigned STATE_NAME_TEXT_FIRST = 40400;

// Minute of the program's clock at which the first week of both rotations began.
constexpr unsigned WEEKLY_START_MINUTE = 222660;
constexpr unsigned WEEK_MINUTES        = 10080;
constexpr unsigned s_weeklyA[] = { 12, 130, 25, 24, 131, 129, 23, 132, 128 };
constexpr unsigned s_weeklyB[] = { 28, 9, 14, 92, 6, 30 };

// "cnon" and "nnon" as their bytes lie in memory, read little-endian.
constexpr uint32_t TAG_CNON = 0x6E6F6E63;
constexpr uint32_t TAG_NNON = 0x6E6F6E6E;

constexpr float ROTATION_STEP = 0.06283186f;  // 2 pi / 100

unsigned ProfessionIndex (unsigned profession) {
    ASSERT(profession < CHAR_PROFESSIONS);
    return profession;
}

unsigned MakeoverIndex (unsigned profession) {
    ASSERT(profession != CHAR_PROFESSION_NONE);
    ASSERT(profession < CHAR_PROFESSIONS);
    return profession - 1;
}

unsigned WeekNow () {
    return (TimeGetMinutes() - WEEKLY_START_MINUTE) / WEEK_MINUTES;
}

} // namespace

unsigned ConstCharGetProfessionTextId (unsigned profession) {
    return s_charProfession[ProfessionIndex(profession)];
}

unsigned ConstCharGetProfessionAbbrevTextId (unsigned profession) {
    return s_charProfessionAbbrev[ProfessionIndex(profession)];
}

unsigned ConstCharGetProfessionSecondTextId (unsigned profession) {
    return s_charProfessionSecond[ProfessionIndex(profession)];
}

unsigned ConstCharGetProfessionChapter (unsigned profession) {
    return s_profChapter[ProfessionIndex(profession)];
}

const ConstTitleClientData * ConstTitleGetClientData (unsigned title) {
    ASSERT(title < arrsize(s_titleClientData));
    return &s_titleClientData[title];
}

const ConstHeroClientData * ConstHeroGetClientData (unsigned hero) {
    ASSERT(hero < arrsize(s_heroClientData));
    return &s_heroClientData[hero];
}

unsigned ConstCharGetMercenaryHero (unsigned id) {
    ASSERT(id < 8);
    return 28 + id;
}

unsigned ConstCharGetConditionTextId (unsigned condition) {
    ASSERT(condition < arrsize(s_charCondition));
    return s_charCondition[condition];
}

unsigned ConstCharGetDamageTextId (unsigned damageType) {
    ASSERT(damageType < arrsize(s_charDamage));
    return s_charDamage[damageType];
}

unsigned ConstCharGetDamageSecondTextId (unsigned damageType) {
    ASSERT(damageType < arrsize(s_charDamageSecond));
    return s_charDamageSecond[damageType];
}

unsigned ConstCharGetFactionTextId (unsigned faction) {
    ASSERT(faction < arrsize(s_charFaction));
    return s_charFaction[faction];
}

unsigned ConstCharGetKindTextId (unsigned kind) {
    ASSERT(kind < arrsize(s_charKind));
    return s_charKind[kind];
}

unsigned ConstCharGetKindSlayingTextId (unsigned kind) {
    ASSERT(kind < arrsize(s_charKindSlaying));
    return s_charKindSlaying[kind];
}

unsigned ConstCharGetMissionMedalTextId (unsigned medal) {
    ASSERT(medal != CHAR_MISSION_MEDAL_NONE);
    ASSERT(medal < arrsize(s_charMissionMedal));
    return s_charMissionMedal[medal];
}

const wchar_t * ConstCharGetCountryCode (unsigned index) {
    return index < CHAR_COUNTRIES ? s_charCountryCode[index] : L"";
}

CodedText ConstCharGetCountryNameTextId (unsigned index) {
    return index < CHAR_COUNTRIES ? TextEncode(s_charCountryName[index]) : nullptr;
}

const wchar_t * ConstCharGetStateCode (unsigned index) {
    return index < CHAR_STATES ? s_charStateCode[index] : L"";
}

CodedText ConstCharGetStateName (unsigned index) {
    return index < CHAR_STATES ? TextEncode(STATE_NAME_TEXT_FIRST + index) : nullptr;
}

unsigned ConstCharGetMakeoverCountA (unsigned profession) {
    return s_makeoverCountA[MakeoverIndex(profession)];
}

unsigned ConstCharGetMakeoverCountB (unsigned profession, unsigned sex) {
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    return s_makeoverCountB[sex * (CHAR_PROFESSIONS - 1) + MakeoverIndex(profession)];
}

unsigned ConstCharGetMakeoverCountC (unsigned profession) {
    return s_makeoverCountC[MakeoverIndex(profession)];
}

unsigned ConstCharGetWeeklyA () {
    return s_weeklyA[WeekNow() % arrsize(s_weeklyA)];
}

unsigned ConstCharGetWeeklyB () {
    return s_weeklyB[WeekNow() % arrsize(s_weeklyB)];
}

bool ConstCharIsNoneTag (uint32_t tag) {
    return tag == TAG_CNON || tag == TAG_NNON;
}

void ConstCharUnpackRotationScale (uint8_t rotation, uint8_t scaleY, uint8_t scaleZ, ConstRotationScale * out) {
    ASSERT(out);
    int steps = (int8_t) rotation;
    if (rotation & 0x80)
        steps += 100;
    out->angle  = (float) steps * ROTATION_STEP;
    out->scaleY = 1.0f + 0.01f * (float) (int8_t) scaleY;
    out->scaleZ = 1.0f + 0.01f * (float) (int8_t) scaleZ;
}
