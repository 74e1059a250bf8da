// The character views' questions to the game-state clients, answered as an
// empty world until the character client registers its answers.

#include "client/present/avcharhost.h"

#include "client/const/constfeat.h"

namespace {

unsigned AvHostNoMap () {
    return AV_MAP_NONE;
}

unsigned AvHostNoPlayer () {
    return 0;
}

bool AvHostNoClass (uint32_t, AvCharClassInfo * out) {
    *out = { 0, 0, AV_LEVEL_UNKNOWN };
    return false;
}

bool AvHostNever (unsigned) {
    return false;
}

unsigned AvHostFriendly (unsigned) {
    return 1;
}

uint32_t AvHostNoWord () {
    return 0;
}

uint32_t AvHostNoColor (unsigned, bool) {
    return 0;
}

uint32_t AvHostNoPlayerWord (unsigned) {
    return 0;
}

CodedText AvHostNoName (unsigned) {
    return L"";
}

const wchar_t * AvHostNoTag (unsigned) {
    return nullptr;
}

void AvHostNoReport (unsigned, unsigned) {}

bool AvHostNoFlag () {
    return false;
}

CodedText AvHostNoTitle (unsigned, bool) {
    return nullptr;
}

bool AvHostNoSkill (uint32_t, AvSkillInfo * out) {
    *out = {};
    return false;
}

uint32_t AvHostNoItem (unsigned, unsigned) {
    return 0;
}

int32_t AvHostNoPref (unsigned) {
    return 0;
}

const uint32_t * AvHostNoCape (unsigned) {
    return nullptr;
}

bool AvHostNoLook (unsigned, AvCharLook * out) {
    *out = {};
    return false;
}

bool AvHostNoMarker (unsigned, AvMarkerPoint * out) {
    *out = {};
    return false;
}

constexpr AvCharHost AV_HOST_EMPTY = {
    AvHostNoMap,        AvHostNoPlayer,     AvHostNoClass,  AvHostNever,  AvHostNever,
    AvHostNever,        AvHostNever,        AvHostFriendly, AvHostNoWord, AvHostNoPlayer,
    AvHostNoColor,      AvHostNoPlayerWord, AvHostNoName,   AvHostNoTag,  AvHostNever,
    AvHostNoPlayerWord, AvHostNoPlayer,     AvHostNoFlag,   AvHostNoTitle, AvHostNoSkill,
    AvStreakClassFromTable, AvHostNoFlag, AvHostNoItem, AvHostNoLook, AvHostNoPref, AvHostNoCape, AvHostNoPlayer, AvHostNoFlag,
    AvHostNoWord, AvHostNoPlayerWord, AvHostNoReport, AvHostNoMarker,
};

const AvCharHost * s_avCharHost = &AV_HOST_EMPTY;

} // namespace

// The table's rows name the segment count "length" and the fade time
// "width".
void AvStreakClassFromTable (unsigned streakClass, AvStreakClass * out) {
    static_assert(AV_STREAK_CLASSES == CONST_STREAK_CLASSES);
    const ConstStreakClass & row = *ConstStreakGetClass(streakClass);
    *out = { row.length, row.width, row.textureFileId, row.color };
}

void AvCharSetHost (const AvCharHost * host) {
    s_avCharHost = host ? host : &AV_HOST_EMPTY;
}

const AvCharHost & AvCharGetHost () {
    return *s_avCharHost;
}
