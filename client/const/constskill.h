#pragma once
// The skill table and its small rules: the energy cost scale, a skill
// parameter at an attribute level and the skill-bar slots that conflict with
// a skill. Read-only; any thread. Skill ids are the caller's contract.

#include <cstdint>

constexpr unsigned SKILLS          = 3433;  // also "no skill"
constexpr unsigned SKILL_HOTKEYS   = 8;
constexpr unsigned SKILL_EFFECTS   = 6;
constexpr unsigned SKILL_EFFECT_NONE = 2077;

enum : uint32_t {
    SKILLFLAG_TOUCH      = 0x2,
    SKILLFLAG_ELITE      = 0x4,
    SKILLFLAG_HALF_RANGE = 0x8,
    SKILLFLAG_REPEATABLE = 0x10,      // may stand on the bar more than once
    SKILLFLAG_LIMITED    = 0x80000,   // at most two on a bar
    SKILLFLAG_UNSOLD     = 0x2000000,  // never part of a skill pack
    SKILLFLAG_ALTERNATE  = 0x400000,  // alternateSkill is the other version
};

constexpr unsigned SKILL_TITLE_OPPOSED_A = 5;  // opposed to B on one bar
constexpr unsigned SKILL_TITLE_OPPOSED_B = 6;

struct ConstSkillData {
    uint32_t id;
    uint32_t unknown0;
    uint32_t chapter;
    uint32_t type;
    uint32_t flags;
    uint32_t comboReq;        // low 5 bits
    uint32_t unknown1[3];
    uint32_t weaponReq;
    uint8_t  profession;
    uint8_t  attribute;       // CHAR_ATTRIBS = none
    uint8_t  title;           // TITLES = none
    uint32_t alternateSkill;  // SKILLS = none
    uint8_t  comboState;
    uint8_t  targetKind;
    uint8_t  unknown2;
    uint8_t  usable;          // 1: an ordinary player skill
    uint8_t  cardStat;        // 99 = none
    uint8_t  energyCost;      // index of ConstSkillGetEnergy
    uint8_t  healthSacrifice; // percent
    uint16_t adrenaline;
    float    activation;      // seconds
    float    aftercast;       // seconds
    uint32_t param3Min;
    uint32_t param3Max;
    uint32_t recharge;        // seconds; 0x7fffffff = none
    uint32_t unknown3[2];
    uint32_t unknown4;
    uint32_t param1Min;
    uint32_t param1Max;
    uint32_t param2Min;
    uint32_t param2Max;
    float    ranges[2];
    uint32_t effects[SKILL_EFFECTS];  // SKILL_EFFECT_NONE = none
    uint32_t icon;
    uint32_t iconAlt;
    uint32_t nameTextId;
    uint32_t conciseTextId;
    uint32_t descTextId;
};

const ConstSkillData * ConstSkillGetData (unsigned skillId);
// The next usable skill of the chapter and profession after *index (start at
// 0), written to skillId; false once past the last skill id.
bool ConstSkillIterate (unsigned * index, unsigned chapter, unsigned profession, unsigned * skillId);
// index < 19: the energy of a cost index, -1 for the last.
const int * ConstSkillGetEnergy (unsigned index);
// value0 at level 0 to value15 at level 15, extrapolated beyond; never below 0.
int ConstSkillCalcAttributeValue (unsigned level, int value0, int value15);
// Bit i set: the skill at hot key i conflicts with skillId placed at hotkey.
uint8_t ConstSkillCalcHotkeyConflictMask (unsigned skillId, unsigned hotkey, const unsigned hotkeySkills[SKILL_HOTKEYS]);
// Skill types that let the user keep moving while they are used.
bool ConstSkillTypeKeepsMoving (unsigned type);
