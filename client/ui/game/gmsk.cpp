// Skill helpers: every answer comes from the rule tables, the client's game
// state and the preferences at the moment of the call.

#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmsklocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chclireq.h"
#include "client/char/chcliskill.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constsealeddeck.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/game/gmchat.h"

namespace {

constexpr unsigned GM_SK_TEXT_EMPTY      = 1;
constexpr unsigned GM_SK_TEXT_NO_TYPE    = 1;
constexpr unsigned GM_SK_TEXT_UNKNOWN    = 3;
constexpr unsigned GM_SK_TEXT_NUMBER     = 4;
constexpr unsigned GM_SK_TEXT_LITERAL    = 8;
constexpr unsigned GM_SK_TEXT_RANGE      = 859;
constexpr unsigned GM_SK_TEXT_WITH_TYPE  = 876;
constexpr unsigned GM_SK_TEXT_NO_TYPE_LAYOUT = 877;
constexpr unsigned GM_SK_TEXT_ATTRIBUTE  = 878;
constexpr unsigned GM_SK_TEXT_TITLE      = 97702;

constexpr unsigned GM_SK_RANK_ATTRIB_MAX = 12;

constexpr unsigned GM_SK_TYPE_ATTACK     = 14;
constexpr unsigned GM_SK_TYPE_GLOBAL     = 22;
constexpr unsigned GM_SK_TYPE_CHAPTER5   = 29;
constexpr unsigned GM_SK_TYPE_NO_ATTRIB  = 8;

constexpr uint32_t GM_SK_FLAG_VARIANT    = 0x800000;
constexpr uint32_t GM_SK_FLAGS_BARRED    = 0x80000 | 0x2000000;
constexpr uint32_t GM_SK_MAP_FLAG_BARS   = 0x40000;
constexpr uint32_t GM_SK_MAP_TYPE_LEVELED = 1;
constexpr uint32_t GM_SK_MAP_LEVEL_FULL  = 20;

// Title record words (server data).
constexpr unsigned GM_SK_TITLE_WORD_TIER    = 2;
constexpr unsigned GM_SK_TITLE_WORD_DIVISOR = 7;

constexpr wchar_t FRACTION_WCHAR_LUT[] = { 0, 0x00bc, 0x00bd, 0x00be };

// What a type row says its skills never carry.
enum : uint8_t {
    NEVER_ELITE      = 1,
    NEVER_HALF       = 2,
    NEVER_TOUCH      = 4,
    NEVER_HALF_TOUCH = 8,
    NEVER_ANY        = NEVER_ELITE | NEVER_HALF | NEVER_TOUCH,
    NEVER_VARIANTS   = NEVER_HALF | NEVER_TOUCH,
};

// Ids by variant: plain, elite, half range, elite with half range, touch,
// elite with touch.
struct TypeIds {
    uint32_t id[6];
};

struct TypeRow {
    uint8_t type;
    uint8_t never;
    TypeIds ids;
};

const TypeRow s_typeRows[] = {
    { 1,  NEVER_ANY,        { 34036 } },
    { 2,  NEVER_ANY,        { 931 } },
    { 3,  NEVER_VARIANTS,   { 956, 957 } },
    { 4,  NEVER_HALF_TOUCH, { 948, 949, 64890, 71977, 64891, 64889 } },
    { 5,  NEVER_HALF_TOUCH, { 946, 947, 64887, 71976, 64888, 64886 } },
    { 6,  NEVER_HALF,       { 950, 951, 0, 0, 950, 951 } },
    { 7,  NEVER_HALF_TOUCH, { 936, 937, 82819, 82818, 64885, 64884 } },
    { 8,  NEVER_VARIANTS,   { 940, 941 } },
    { 9,  NEVER_VARIANTS,   { 32224, 32225 } },
    { 10, NEVER_HALF_TOUCH, { 960, 961, 71979, 71978, 64895, 64894 } },
    { 11, NEVER_VARIANTS,   { 32222, 32223 } },
    { 12, NEVER_VARIANTS,   { 952, 953 } },
    { 13, NEVER_ANY,        { 52243 } },
    { 15, NEVER_VARIANTS,   { 944, 945 } },
    { 16, NEVER_VARIANTS,   { 942, 943 } },
    { 19, NEVER_VARIANTS,   { 923, 924 } },
    { 20, NEVER_VARIANTS,   { 938, 939 } },
    { 21, NEVER_VARIANTS,   { 958, 959 } },
    { 23, NEVER_ANY,        { 32219 } },
    { 24, NEVER_VARIANTS,   { 32220, 32221 } },
    { 25, NEVER_VARIANTS,   { 954, 955 } },
    { 26, NEVER_VARIANTS,   { 38863, 39729 } },
    { 27, NEVER_VARIANTS,   { 36382, 36383 } },
    { 28, NEVER_VARIANTS,   { 18450, 18451 } },
    { 29, NEVER_ANY,        { 51773 } },
};

const TypeIds s_typeVariant6 = { { 92313, 92312, 0, 0, 92313, 92312 } };

constexpr uint8_t GM_SK_COMBO_ANY = 0xff;

struct AttackRow {
    uint16_t compat;
    uint8_t  comboState;
    uint8_t  never;
    TypeIds  ids;
};

const AttackRow s_attackRows[] = {
    { 1,   0, NEVER_VARIANTS,           { 913, 914 } },
    { 2,   0, NEVER_TOUCH,              { 915, 916, 64883, 71973 } },
    { 8,   1, NEVER_VARIANTS,           { 927, 928 } },
    { 8,   2, NEVER_VARIANTS,           { 929, 930 } },
    { 8,   3, NEVER_VARIANTS,           { 925, 926 } },
    { 16,  0, NEVER_VARIANTS,           { 917, 918 } },
    { 32,  0, NEVER_VARIANTS,           { 36630, 36631 } },
    { 64,  0, NEVER_HALF,               { 36632, 36633, 0, 0, 71975, 71974 } },
    { 70,  0, NEVER_VARIANTS,           { 40705, 40706 } },
    { 128, 0, NEVER_VARIANTS,           { 921, 922 } },
    { 185, GM_SK_COMBO_ANY, NEVER_VARIANTS, { 919, 920 } },
    { 255, 0, NEVER_VARIANTS,           { 911, 912 } },
};

// Global skills: of a title, else of a profession.
const struct {
    uint8_t title;
    TypeIds ids;
} s_globalTitles[] = {
    { 40, { { 73526, 73527 } } },
};
const struct {
    uint8_t profession;
    TypeIds ids;
} s_globalProfessions[] = {
    { 2, { { 932, 933 } } },
    { 8, { { 934, 935 } } },
};

unsigned TypeIdFor (const TypeIds & ids, uint8_t never, uint32_t skillFlags) {
    // Our own generated rule tables must agree with the rows.
    if (never & NEVER_ELITE)
        ASSERT(!(skillFlags & SKILLFLAG_ELITE));
    if (never & NEVER_HALF)
        ASSERT(!(skillFlags & SKILLFLAG_HALF_RANGE));
    if (never & NEVER_TOUCH)
        ASSERT(!(skillFlags & SKILLFLAG_TOUCH));
    if (never & NEVER_HALF_TOUCH)
        ASSERT(!((skillFlags & SKILLFLAG_HALF_RANGE) && (skillFlags & SKILLFLAG_TOUCH)));
    const unsigned variant = (skillFlags & SKILLFLAG_TOUCH) ? 4 : (skillFlags & SKILLFLAG_HALF_RANGE) ? 2 : 0;
    const unsigned id      = ids.id[variant + ((skillFlags & SKILLFLAG_ELITE) ? 1 : 0)];
    return id ? id : GM_SK_TEXT_UNKNOWN;
}

unsigned AttackTypeId (const ConstSkillData & skill, uint32_t flags) {
    for (const AttackRow & row : s_attackRows) {
        const bool combo = row.comboState == GM_SK_COMBO_ANY || row.comboState == skill.comboState;
        if (row.compat == skill.weaponReq && combo)
            return TypeIdFor(row.ids, row.never, flags);
    }
    if (skill.comboState)
        LogPrintf(LOG_ERROR,
                  "There is no string to describe an attack skill that provides combo state %u and has attackCompat "
                  "flags of 0x%04x. (skill %u)",
                  skill.comboState, skill.weaponReq, skill.id);
    else
        LogPrintf(LOG_ERROR,
                  "There is no string to describe an attack skill with attackCompat flags of 0x%04x. (skill %u)",
                  skill.weaponReq, skill.id);
    return GM_SK_TEXT_UNKNOWN;
}

unsigned GlobalTypeId (const ConstSkillData & skill, uint32_t flags) {
    for (const auto & row : s_globalTitles) {
        if (row.title == skill.title)
            return TypeIdFor(row.ids, NEVER_VARIANTS, flags);
    }
    for (const auto & row : s_globalProfessions) {
        if (row.profession == skill.profession)
            return TypeIdFor(row.ids, NEVER_VARIANTS, flags);
    }
    LogPrintf(LOG_ERROR,
              "There is no string to describe a global skill that is associated with profession %u and title %u. "
              "(skill %u)",
              skill.profession, skill.title, skill.id);
    return GM_SK_TEXT_UNKNOWN;
}

// Joins a part to a text that may not exist yet.
CodedText Join (CodedText text, unsigned stringId, TextParams params) {
    return text ? TextAppendParams(text, stringId, params) : TextEncodeParams(stringId, params);
}

// One description value over the rank span; a rank-dependent number is green.
CodedText ValueText (unsigned low, unsigned high, uint32_t value0, uint32_t value15) {
    const int  lowValue  = ConstSkillCalcAttributeValue(low, (int) value0, (int) value15);
    const int  highValue = ConstSkillCalcAttributeValue(high, (int) value0, (int) value15);
    const bool coloured  = value0 != value15;
    CodedText  text      = coloured ? TextEncodeParams(GM_SK_TEXT_LITERAL, { { 7, L"<c=#8fff8f>" } }) : nullptr;
    if (lowValue == highValue)
        text = Join(text, GM_SK_TEXT_NUMBER, { { 1, (unsigned) lowValue } });
    else
        text = Join(text, GM_SK_TEXT_RANGE, { { 1, (unsigned) lowValue }, { 2, (unsigned) highValue } });
    return coloured ? TextAppendParams(text, GM_SK_TEXT_LITERAL, { { 7, L"</c>" } }) : text;
}

CodedText AttributeLine (const ConstSkillData & skill) {
    if (skill.title < TITLES) {
        const CodedText name = TextEncode(ConstTitleGetClientData(skill.title)->nameTextId);
        return TextEncodeParams(GM_SK_TEXT_TITLE, { { TEXT_PARAM_CODED_FIRST, name } });
    }
    if (skill.attribute >= CHAR_ATTRIBS || skill.type == GM_SK_TYPE_NO_ATTRIB)
        return TextEncode(GM_SK_TEXT_EMPTY);
    const CodedText name = TextEncode(ConstAttribGetNameTextId(skill.attribute));
    return TextEncodeParams(GM_SK_TEXT_ATTRIBUTE, { { TEXT_PARAM_CODED_FIRST, name } });
}

unsigned TitleRank (const ConstSkillData & skill, unsigned agentId) {
    if (CharCliGetHero(agentId))
        return 0;
    ASSERT(CharCliAgentGetControlled() == agentId);
    unsigned cursor = 0;
    int      index;
    while ((index = CharCliEnumTitles(&cursor)) >= 0 && (unsigned) index != skill.title)
        ;
    if (index < 0)
        return 0;
    const CharCliTitle * title = CharCliGetTitle((unsigned) index);
    if (!title)
        return 0;
    const CharCliTitleRank * tier    = CharCliGetTitleRank(title->word[GM_SK_TITLE_WORD_TIER]);
    const uint32_t           divisor = title->word[GM_SK_TITLE_WORD_DIVISOR];
    // Tiers and divisors come from the server.
    if (!tier || !divisor)
        return 0;
    if (tier->flags & CHAR_TITLE_RANK_FLAG_DECIMAL) {
        LogPrintf(LOG_ERROR, "Skill %u: title %u counts in tenths", skill.id, skill.title);
        return 0;
    }
    const uint64_t rank = 30ull * tier->number / divisor;
    return rank < GM_SK_RANK_MAX ? (unsigned) rank : GM_SK_RANK_MAX;
}

bool IsUsableInDeckMap (const ConstSkillData & skill, uint32_t seed) {
    const bool     elite  = (skill.flags & SKILLFLAG_ELITE) != 0;
    const unsigned tested = (skill.alternateSkill != SKILLS && (skill.flags & SKILLFLAG_ALTERNATE))
                                ? skill.alternateSkill : skill.id;
    if (elite && skill.profession != CharCliAgentGetPrimaryProfession(CharCliAgentGetControlled()))
        return false;
    return ConstSealedDeckContains(tested, seed, skill.profession, elite)
        || ConstSealedDeckContains(tested, seed, 0, elite);
}

unsigned UseTarget (unsigned targetKind, unsigned agent, bool * autoChosen) {
    const unsigned manual = AvSelectGetManual();
    const bool     manualLive = manual && AvValidate(manual);
    if (manualLive && CharCliIsValidSkillTarget(targetKind, manual))
        return manual;
    if (CharCliIsValidSkillTarget(targetKind, agent))
        return agent;
    const unsigned automatic = AvSelectGetAuto();
    if (automatic && AvValidate(automatic) && CharCliIsValidSkillTarget(targetKind, automatic)) {
        *autoChosen = true;
        return automatic;
    }
    return manualLive ? manual : 0;
}

} // namespace

unsigned GmSkTypeTextIdOf (const ConstSkillData & skill, bool shortForm, bool alt) {
    if (skill.type == 17 || skill.type == 18)
        return GM_SK_TEXT_NO_TYPE;
    if (skill.type == GM_SK_TYPE_CHAPTER5 && MissionCliGetMissionId() < MISSIONS && MissionCliIsChapter5Mission())
        return GM_SK_TEXT_NO_TYPE;
    uint32_t flags = skill.flags;
    if (shortForm)
        flags &= ~(uint32_t) (SKILLFLAG_TOUCH | SKILLFLAG_ELITE | SKILLFLAG_HALF_RANGE);
    if (!alt)
        flags &= ~(uint32_t) (SKILLFLAG_TOUCH | SKILLFLAG_HALF_RANGE);
    if (skill.type == GM_SK_TYPE_ATTACK)
        return AttackTypeId(skill, flags);
    if (skill.type == GM_SK_TYPE_GLOBAL)
        return GlobalTypeId(skill, flags);
    for (const TypeRow & row : s_typeRows) {
        if (row.type != skill.type)
            continue;
        const bool variant = row.type == 6 && (skill.flags & GM_SK_FLAG_VARIANT);
        return TypeIdFor(variant ? s_typeVariant6 : row.ids, row.never, flags);
    }
    LogPrintf(LOG_ERROR, "There is no string to describe skill %u's type.", skill.id);
    return GM_SK_TEXT_UNKNOWN;
}

CodedText GmSkBuildDescriptionOf (const ConstSkillData & skill, unsigned low, unsigned high, bool alt) {
    ASSERT(low <= high);
    ASSERT(high <= GM_SK_RANK_MAX);
    const CodedText values[3] = { ValueText(low, high, skill.param1Min, skill.param1Max),
                                  ValueText(low, high, skill.param2Min, skill.param2Max),
                                  ValueText(low, high, skill.param3Min, skill.param3Max) };
    const CodedText line = AttributeLine(skill);
    const CodedText body = TextEncodeParams(alt ? skill.conciseTextId : skill.descTextId,
                                            { { TEXT_PARAM_CODED_FIRST, values[0] },
                                              { TEXT_PARAM_CODED_FIRST + 1, values[1] },
                                              { TEXT_PARAM_CODED_FIRST + 2, values[2] } });
    const unsigned typeId = GmSkTypeTextIdOf(skill, false, PrefGetFlag(GM_SK_PREF_FLAG_CONCISE) != 0);
    if (typeId == GM_SK_TEXT_NO_TYPE)
        return TextEncodeParams(GM_SK_TEXT_NO_TYPE_LAYOUT,
                                { { TEXT_PARAM_CODED_FIRST, body }, { TEXT_PARAM_CODED_FIRST + 1, line } });
    return TextEncodeParams(GM_SK_TEXT_WITH_TYPE, { { TEXT_PARAM_CODED_FIRST, TextEncode(typeId) },
                                                    { TEXT_PARAM_CODED_FIRST + 1, body },
                                                    { TEXT_PARAM_CODED_FIRST + 2, line } });
}

CodedText GmSkBuildDescription (unsigned skillId, unsigned low, unsigned high, bool alt) {
    return GmSkBuildDescriptionOf(*ConstSkillGetData(skillId), low, high, alt);
}

CodedText GmSkFormatFraction (float value) {
    ASSERT(value >= 0);
    unsigned quarters = 0;
    if (value > 0) {
        quarters = MathRoundUnsigned(value * 4);
        if (!quarters)
            quarters = 1;
    }
    const unsigned  rest = quarters % 4;
    const CodedText text = quarters / 4 ? TextEncodeParams(GM_SK_TEXT_NUMBER, { { 1, quarters / 4 } })
                                        : TextEncode(GM_SK_TEXT_EMPTY);
    if (!rest)
        return text;
    const wchar_t glyph[] = { FRACTION_WCHAR_LUT[rest], 0 };
    return TextAppendParams(text, GM_SK_TEXT_LITERAL, { { 7, glyph } });
}

unsigned GmSkGetAgentSkillRank (unsigned skillId, unsigned agentId) {
    ASSERT(skillId);
    ASSERT(agentId);
    const ConstSkillData & skill = *ConstSkillGetData(skillId);
    if (skill.title < TITLES)
        return TitleRank(skill, agentId);
    if (skill.attribute >= CHAR_ATTRIBS)
        return 0;
    const AttribEntry * entry = CharCliGetAttrib(agentId, skill.attribute);
    if (!entry || entry->value <= 0)
        return 0;
    return entry->value < (int32_t) GM_SK_RANK_MAX ? (unsigned) entry->value : GM_SK_RANK_MAX;
}

CodedText GmSkGetAttributeName (unsigned skillId) {
    const unsigned attribute = ConstSkillGetData(skillId)->attribute;
    return TextEncode(attribute < CHAR_ATTRIBS ? ConstAttribGetNameTextId(attribute) : GM_SK_TEXT_EMPTY);
}

CodedText GmSkGetDescription (unsigned skillId) {
    return GmSkGetDescriptionAllRanks(skillId, PrefGetFlag(GM_SK_PREF_FLAG_CONCISE) != 0);
}

CodedText GmSkGetDescriptionAllRanks (unsigned skillId, bool alt) {
    const ConstSkillData & skill = *ConstSkillGetData(skillId);
    const unsigned         high  = skill.title < TITLES ? GM_SK_RANK_MAX : GM_SK_RANK_ATTRIB_MAX;
    return GmSkBuildDescriptionOf(skill, 0, high, alt);
}

CodedText GmSkGetDescriptionAtRank (unsigned skillId, unsigned rank) {
    ASSERT(rank <= GM_SK_RANK_MAX);
    return GmSkBuildDescription(skillId, rank, rank, PrefGetFlag(GM_SK_PREF_FLAG_CONCISE) != 0);
}

float GmSkGetRecordFloat (unsigned skillId) {
    return ConstSkillGetData(skillId)->activation;
}

unsigned GmSkGetTypeTextId (unsigned skillId, bool shortForm) {
    return GmSkTypeTextIdOf(*ConstSkillGetData(skillId), shortForm, PrefGetFlag(GM_SK_PREF_FLAG_CONCISE) != 0);
}

CodedText GmSkGetTypeText (unsigned skillId) {
    return TextEncode(GmSkGetTypeTextId(skillId, true));
}

bool GmSkIsUsableInMap (unsigned skillId) {
    if (!skillId)
        return true;
    const ConstSkillData & skill = *ConstSkillGetData(skillId);
    // Outside any map only the chapter rule applies.
    const unsigned mapId = MissionCliGetMissionId();
    if (mapId < MISSIONS) {
        const ConstMissionClientData & map = ConstMissionGetClientData(mapId);
        if ((skill.flags & GM_SK_FLAGS_BARRED) && (map.flags & GM_SK_MAP_FLAG_BARS))
            return false;
        if ((skill.flags & SKILLFLAG_ELITE) && map.mapType == GM_SK_MAP_TYPE_LEVELED
            && map.levelValue != GM_SK_MAP_LEVEL_FULL)
            return false;
        if (ConstSealedDeckIsOpenSkillMap(mapId))
            return true;
        const uint32_t seed = PrefGetValue(PREF_VALUE_SEALED_SEED);
        if (seed && ConstSealedDeckIsDeckMap(mapId))
            return IsUsableInDeckMap(skill, seed);
    }
    if (!skill.chapter)
        return true;
    const bool     alt  = MissionCliIsFlaggedInstance() || CharCliOwnPlayerHasFlag800();
    const uint32_t mask = alt ? MissionCliGetChapterMaskAlt() : MissionCliGetChapterMask();
    return skill.chapter < 32 && ((mask >> skill.chapter) & 1);
}

uint32_t GmSkUseHotkey (unsigned agentId, unsigned hotkeyIndex) {
    ASSERT(agentId);
    ASSERT(hotkeyIndex < CHAR_SKILL_HOTKEYS);
    ASSERT(CharCliAgentGetControlled() == agentId);
    uint32_t skillId = 0;
    uint32_t copy    = 0;
    CharCliGetHotkeySkill(agentId, hotkeyIndex, &skillId, &copy);
    // The bar's contents come from the server.
    if (!skillId || skillId >= SKILLS)
        return 0;
    const uint32_t chatFlag   = GmChatIsInputActive() ? 1 : 0;
    const unsigned targetKind = ConstSkillGetData(skillId)->targetKind;
    if (!targetKind)
        return CharCliUseHotkeySkill(agentId, hotkeyIndex, 0, chatFlag);
    bool           autoChosen = false;
    const unsigned target     = UseTarget(targetKind, agentId, &autoChosen);
    const uint32_t result     = CharCliUseHotkeySkill(agentId, hotkeyIndex, target, chatFlag);
    if (autoChosen)
        AvSelectSetManual(target);
    return result;
}
