// One validator per name mode, all walking the name the same way: each
// character gets a class from the mode's table; a class may only follow
// certain classes, and a character in the wrong place is marked '#' as a
// position error. The mode's end rules then look at the classes seen.

#include "net/gamelib/gmname.h"

#include "base/rtl/error.h"
#include "net/gamelib/gmideograph.h"
#include "net/gamelib/gmterritory.h"

#include <algorithm>
#include <iterator>

namespace {

// Character classes, as bits so that a set of classes is one word.
constexpr unsigned CLASS_OTHER      = 0x001;
constexpr unsigned CLASS_SPACE      = 0x002;
constexpr unsigned CLASS_UPPER      = 0x004;
constexpr unsigned CLASS_LOWER      = 0x008;
constexpr unsigned CLASS_DIGIT      = 0x010;
constexpr unsigned CLASS_IDEOGRAPH  = 0x020;
constexpr unsigned CLASS_KANA       = 0x040;
constexpr unsigned CLASS_MIDDLE_DOT = 0x080;
constexpr unsigned CLASS_PROLONGED  = 0x100;
constexpr unsigned CLASS_HANGUL     = 0x200;
constexpr unsigned CLASS_ANY        = 0x3FF;

// Validator flags.
constexpr unsigned VALIDATE_FLAG_NO_TWO_WORDS = 0x01;  // the English two-word rule is waived
constexpr unsigned VALIDATE_FLAG_TAG_CASE     = 0x02;  // starts as after an other character; capitals may follow letters
constexpr unsigned VALIDATE_FLAG_SINGLE_UNITS = 0x04;  // every character counts one unit

constexpr unsigned NAME_VALIDATE_FLAGS = 0;
constexpr unsigned TAG_VALIDATE_FLAGS  = VALIDATE_FLAG_TAG_CASE | VALIDATE_FLAG_SINGLE_UNITS;

constexpr unsigned TAG_RULES    = 0x73;
constexpr unsigned TAG_CCH_MIN  = 2;
constexpr unsigned TAG_CCH_MAX  = 4;

constexpr wchar_t NAME_MARK = L'#';
constexpr wchar_t KATAKANA_MIDDLE_DOT = 0x30FB;
constexpr wchar_t KATAKANA_PROLONGED  = 0x30FC;

struct CharClass {
    unsigned cls;
    unsigned after;       // classes the previous character may have; 0 for always-marked
    bool     twoUnits;
};

constexpr CharClass MARKED (unsigned cls) {
    return { cls, 0, false };
}

inline unsigned Code (wchar_t ch) {
    return (uint16_t) ch;
}

inline bool IsIdeographOfSet (wchar_t ch, unsigned set) {
    return (IdeographGetSets(ch) & set) != 0;
}

inline bool IsKana (unsigned c) {
    return (c >= 0x3041 && c <= 0x3094) || (c >= 0x30A1 && c <= 0x30FA);
}

CharClass ClassifyEnglish (wchar_t ch, unsigned rules, unsigned flags) {
    if (ch >= L'A' && ch <= L'Z')
        return { CLASS_UPPER, CLASS_OTHER | CLASS_SPACE | ((flags & VALIDATE_FLAG_TAG_CASE) ? CLASS_LOWER | CLASS_UPPER : 0), false };
    if (ch >= L'a' && ch <= L'z')
        return { CLASS_LOWER, CLASS_OTHER | CLASS_LOWER | CLASS_UPPER, false };
    if (ch >= L'0' && ch <= L'9')
        return MARKED(CLASS_DIGIT);
    if (ch == L' ')
        return (rules & NAME_RULE_FLAG_NO_SPACES) ? MARKED(CLASS_SPACE) : CharClass{ CLASS_SPACE, CLASS_ANY & ~CLASS_SPACE, false };
    return MARKED(CLASS_OTHER);
}

CharClass ClassifyChinese (wchar_t ch, unsigned set, unsigned flags) {
    if (ch >= L'A' && ch <= L'Z')
        return { CLASS_UPPER, CLASS_OTHER | CLASS_SPACE | ((flags & VALIDATE_FLAG_TAG_CASE) ? CLASS_LOWER | CLASS_UPPER | CLASS_IDEOGRAPH : 0), false };
    if (ch >= L'a' && ch <= L'z')
        return { CLASS_LOWER, CLASS_OTHER | CLASS_LOWER | CLASS_UPPER | CLASS_IDEOGRAPH, false };
    if (ch >= L'0' && ch <= L'9')
        return MARKED(CLASS_DIGIT);
    if (ch == L' ')
        return MARKED(CLASS_SPACE);
    if (IsIdeographOfSet(ch, set))
        return { CLASS_IDEOGRAPH, CLASS_ANY, true };
    return MARKED(CLASS_OTHER);
}

CharClass ClassifyJapanese (wchar_t ch, unsigned flags) {
    constexpr unsigned LETTERS = CLASS_LOWER | CLASS_UPPER | CLASS_IDEOGRAPH | CLASS_KANA;
    if (ch >= L'A' && ch <= L'Z')
        return { CLASS_UPPER, CLASS_OTHER | CLASS_SPACE | ((flags & VALIDATE_FLAG_TAG_CASE) ? LETTERS : 0), false };
    if (ch >= L'a' && ch <= L'z')
        return { CLASS_LOWER, CLASS_OTHER | LETTERS, false };
    if (ch >= L'0' && ch <= L'9')
        return MARKED(CLASS_DIGIT);
    if (ch == L' ')
        return MARKED(CLASS_SPACE);
    if (IsIdeographOfSet(ch, IDEOGRAPH_SET_JIS_LEVEL1))
        return { CLASS_IDEOGRAPH, CLASS_ANY, true };
    if (IsKana(Code(ch)))
        return { CLASS_KANA, CLASS_ANY, true };
    if (ch == KATAKANA_MIDDLE_DOT)
        return { CLASS_MIDDLE_DOT, LETTERS | CLASS_DIGIT | CLASS_HANGUL, true };
    if (ch == KATAKANA_PROLONGED)
        return { CLASS_PROLONGED, CLASS_IDEOGRAPH | CLASS_KANA, true };
    return MARKED(CLASS_OTHER);
}

CharClass ClassifyHangul (wchar_t ch, unsigned rules, unsigned flags) {
    if (ch >= L'A' && ch <= L'Z')
        return { CLASS_UPPER, CLASS_OTHER | CLASS_SPACE | ((flags & VALIDATE_FLAG_TAG_CASE) ? CLASS_LOWER | CLASS_UPPER | CLASS_HANGUL : 0), false };
    if (ch >= L'a' && ch <= L'z')
        return { CLASS_LOWER, CLASS_OTHER | CLASS_LOWER | CLASS_UPPER | CLASS_DIGIT | CLASS_HANGUL, false };
    if (ch >= L'0' && ch <= L'9')
        return (rules & NAME_RULE_FLAG_NO_DIGITS) ? MARKED(CLASS_DIGIT) : CharClass{ CLASS_DIGIT, CLASS_ANY, false };
    if (ch == L' ')
        return (rules & NAME_RULE_FLAG_NO_SPACES) ? MARKED(CLASS_SPACE) : CharClass{ CLASS_SPACE, CLASS_ANY & ~CLASS_SPACE, false };
    if (Code(ch) >= 0xAC00 && Code(ch) <= 0xD7A3)
        return { CLASS_HANGUL, CLASS_ANY, false };
    return MARKED(CLASS_OTHER);
}

CharClass Classify (unsigned mode, wchar_t ch, unsigned rules, unsigned flags) {
    switch (mode) {
        case NAME_MODE_CHS:     return ClassifyChinese(ch, IDEOGRAPH_SET_GB2312, flags);
        case NAME_MODE_CHT:     return ClassifyChinese(ch, IDEOGRAPH_SET_TRADITIONAL, flags);
        case NAME_MODE_ENGLISH: return ClassifyEnglish(ch, rules, flags);
        case NAME_MODE_JPN:     return ClassifyJapanese(ch, flags);
        case NAME_MODE_HANGUL:  return ClassifyHangul(ch, rules, flags);
        default:                ASSERT_SWITCH(mode);
    }
}

void AssertForcedRules (unsigned mode, unsigned rules) {
    switch (mode) {
        case NAME_MODE_CHS:     ASSERT((rules & NAME_RULE_FLAGS_CHS_FORCE) == NAME_RULE_FLAGS_CHS_FORCE); break;
        case NAME_MODE_CHT:     ASSERT((rules & NAME_RULE_FLAGS_CHT_FORCE) == NAME_RULE_FLAGS_CHT_FORCE); break;
        case NAME_MODE_ENGLISH: ASSERT((rules & NAME_RULE_FLAGS_ENGLISH_FORCE) == NAME_RULE_FLAGS_ENGLISH_FORCE); break;
        case NAME_MODE_JPN:     ASSERT((rules & NAME_RULE_FLAGS_JPN_FORCE) == NAME_RULE_FLAGS_JPN_FORCE); break;
        case NAME_MODE_HANGUL:  ASSERT(rules & NAME_RULE_FLAGS_HANGUL_ANY); break;
        default:                ASSERT_SWITCH(mode);
    }
}

// The classes a name without failures may consist of.
unsigned AllowedClasses (unsigned mode) {
    switch (mode) {
        case NAME_MODE_CHS:
        case NAME_MODE_CHT:     return CLASS_UPPER | CLASS_LOWER | CLASS_IDEOGRAPH;
        case NAME_MODE_ENGLISH: return CLASS_UPPER | CLASS_LOWER | CLASS_SPACE;
        case NAME_MODE_JPN:     return CLASS_UPPER | CLASS_LOWER | CLASS_IDEOGRAPH | CLASS_KANA | CLASS_MIDDLE_DOT | CLASS_PROLONGED;
        case NAME_MODE_HANGUL:  return CLASS_UPPER | CLASS_LOWER | CLASS_DIGIT | CLASS_SPACE | CLASS_HANGUL;
        default:                ASSERT_SWITCH(mode);
    }
}

// The characters that give back their extra unit when an overlong name is cut.
bool IsWideForCut (unsigned mode, wchar_t ch) {
    unsigned c = Code(ch);
    if (c >= IDEOGRAPH_FIRST && c <= IDEOGRAPH_LAST)
        return true;
    return mode == NAME_MODE_JPN && ((c >= 0x3041 && c <= 0x3094) || (c >= 0x30A1 && c <= 0x30FC));
}

unsigned EndRules (unsigned mode, wchar_t dst[], unsigned chars, wchar_t last, unsigned seen,
                   unsigned rules, unsigned flags) {
    unsigned failures = 0;
    switch (mode) {
        case NAME_MODE_ENGLISH:
        case NAME_MODE_HANGUL:
            if (!(rules & NAME_RULE_FLAG_NO_SPACES)) {
                if (last == L' ') {
                    dst[chars - 1] = NAME_MARK;
                    failures |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
                }
            }
            else if (seen & CLASS_SPACE)
                failures |= NAME_RULE_FLAG_NO_SPACES;
            if (mode == NAME_MODE_ENGLISH) {
                if (!(seen & CLASS_SPACE) && !(flags & VALIDATE_FLAG_NO_TWO_WORDS))
                    failures |= NAME_RULE_FLAG_TWO_WORDS;
            }
            else if ((rules & NAME_RULE_FLAG_NATIVE_CHARS) && !(seen & CLASS_HANGUL))
                failures |= NAME_RULE_FLAG_NATIVE_CHARS;
            break;

        case NAME_MODE_CHS:
        case NAME_MODE_CHT:
            if (seen & CLASS_SPACE)
                failures |= NAME_RULE_FLAG_NO_SPACES;
            if ((rules & NAME_RULE_FLAG_NATIVE_CHARS) && !(seen & CLASS_IDEOGRAPH))
                failures |= NAME_RULE_FLAG_NATIVE_CHARS;
            break;

        case NAME_MODE_JPN:
            if (last == L' ' || last == KATAKANA_MIDDLE_DOT) {
                dst[chars - 1] = NAME_MARK;
                failures |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
            }
            if ((rules & NAME_RULE_FLAG_NATIVE_CHARS) && !(seen & (CLASS_IDEOGRAPH | CLASS_KANA)))
                failures |= NAME_RULE_FLAG_NATIVE_CHARS;
            if (seen & CLASS_SPACE)
                failures |= NAME_RULE_FLAG_NO_SPACES;
            break;

        default:
            ASSERT_SWITCH(mode);
    }
    return failures;
}

// Failures are reported only for the rules asked for: a guild tag, for
// instance, is one word and is not held to the English two-word rule.
void NameValidate (
    wchar_t         dst[],
    const wchar_t   src[],
    unsigned        maxDstChars,
    unsigned        mode,
    unsigned        cchMin,
    unsigned        maxValidChars,
    unsigned        rules,
    unsigned        flags,
    unsigned *      failedRuleFlags,
    unsigned *      vacantEnglishCount
) {
    ASSERT(1 < maxDstChars);
    ASSERT(1 < maxValidChars);
    AssertForcedRules(mode, rules);

    unsigned vacant = maxValidChars;
    unsigned failures = 0;
    unsigned seen = 0;
    unsigned prev = (flags & VALIDATE_FLAG_TAG_CASE) ? CLASS_OTHER : CLASS_SPACE;
    unsigned extraUnits = 0;
    bool positionError = false;
    bool ended = false;
    unsigned chars = 0;

    for (; chars < maxDstChars; ++chars) {
        wchar_t ch = src[chars];
        dst[chars] = ch;
        if (!ch) {
            ended = true;
            break;
        }
        CharClass info = Classify(mode, ch, rules, flags);
        if (!info.after)
            dst[chars] = NAME_MARK;
        else if (!(info.after & prev)) {
            dst[chars] = NAME_MARK;
            positionError = true;
        }
        seen |= info.cls;
        bool twoUnits = info.twoUnits && !(flags & VALIDATE_FLAG_SINGLE_UNITS);
        vacant -= std::min(vacant, twoUnits ? 2u : 1u);
        if (twoUnits)
            ++extraUnits;
        prev = (mode == NAME_MODE_ENGLISH && info.cls == CLASS_DIGIT) ? CLASS_OTHER : info.cls;
    }

    if (!ended)
        failures = NAME_RULE_FLAG_MAXIMUM_CHARS;
    else {
        unsigned units = chars + extraUnits;
        if (units < cchMin)
            failures |= NAME_RULE_FLAG_MINIMUM_CHARS;
        if (!chars)
            failures |= (mode == NAME_MODE_ENGLISH) ? NAME_RULE_FLAG_TWO_WORDS : NAME_RULE_FLAG_NATIVE_CHARS;
        else {
            if (units > maxValidChars)
                failures |= NAME_RULE_FLAG_MAXIMUM_CHARS;
            if ((seen & CLASS_OTHER) || positionError)
                failures |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
            if ((seen & CLASS_DIGIT) && (mode != NAME_MODE_HANGUL || (rules & NAME_RULE_FLAG_NO_DIGITS)))
                failures |= NAME_RULE_FLAG_NO_DIGITS;
            failures |= EndRules(mode, dst, chars, src[chars - 1], seen, rules, flags);
            if (!failures) {
                const unsigned allFlags = seen;
                const unsigned MASK = AllowedClasses(mode);
                ASSERT(! (allFlags & ~MASK));
                ASSERT(allFlags & MASK);
            }
        }
    }

    if (failures & NAME_RULE_FLAG_MAXIMUM_CHARS) {
        unsigned end = std::min(chars, maxDstChars - 1);
        dst[end] = 0;
        for (unsigned i = end; i-- > 0 && i + extraUnits >= maxValidChars;) {
            if (extraUnits && IsWideForCut(mode, dst[i]))
                --extraUnits;
            dst[i] = NAME_MARK;
        }
    }

    *failedRuleFlags = failures & rules;
    *vacantEnglishCount = vacant;
}

void AssertValidateArgs (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                         unsigned * failedRuleFlags, unsigned * vacantEnglishCount) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);
    ASSERT((unsigned)nameMode < NAME_MODES);
}

struct NameLimits {
    unsigned cchMin;
    unsigned cchMax;
};

constexpr NameLimits CHARACTER_LIMITS[NAME_MODES] = { { 4, 16 }, { 3, 16 }, { 3, 19 }, { 4, 16 }, { 3, 19 } };
constexpr NameLimits GUILD_LIMITS[NAME_MODES]     = { { 4, 16 }, { 3, 16 }, { 3, 31 }, { 4, 16 }, { 3, 31 } };

constexpr unsigned NAME_RULES[NAME_MODES] = { 0x77, 0x77, 0x3B, 0x77, 0x17 };

struct ModeList {
    unsigned modes[2];
    unsigned count;
};

constexpr ModeList NAME_MODE_LISTS[TERRITORIES] = {
    { { NAME_MODE_ENGLISH }, 1 },
    { { NAME_MODE_HANGUL, NAME_MODE_ENGLISH }, 2 },
    { { NAME_MODE_ENGLISH }, 1 },
    { { NAME_MODE_CHT, NAME_MODE_ENGLISH }, 2 },
    { { NAME_MODE_JPN, NAME_MODE_ENGLISH }, 2 },
    { { NAME_MODE_CHS, NAME_MODE_ENGLISH }, 2 },
    { { NAME_MODE_CHS, NAME_MODE_ENGLISH }, 2 },
};

constexpr unsigned TAG_MODES[TERRITORIES] = {
    NAME_MODE_ENGLISH, NAME_MODE_HANGUL, NAME_MODE_ENGLISH, NAME_MODE_CHT,
    NAME_MODE_JPN, NAME_MODE_CHS, NAME_MODE_CHS,
};

void GetLimits (const NameLimits table[], unsigned nameMode, unsigned * cchMin, unsigned * cchMax) {
    ASSERT(cchMin);
    ASSERT(cchMax);
    NameLimits limits = nameMode < NAME_MODES ? table[nameMode] : NameLimits{ 0, 0 };
    *cchMin = limits.cchMin;
    *cchMax = limits.cchMax;
}

} // namespace

const unsigned * NameGetModes (unsigned territory, unsigned * nameModeCount) {
    ASSERT(nameModeCount);
    const ModeList & list = NAME_MODE_LISTS[territory < TERRITORIES ? territory : 0];
    *nameModeCount = list.count;
    return list.modes;
}

const unsigned * NameGetTagModes (unsigned territory, unsigned * nameModeCount) {
    ASSERT(nameModeCount);
    *nameModeCount = 1;
    return &TAG_MODES[territory < TERRITORIES ? territory : 0];
}

unsigned NameGetRules (unsigned nameMode) {
    return nameMode < NAME_MODES ? NAME_RULES[nameMode] : 0;
}

unsigned NameGetTagRules (unsigned) {
    return TAG_RULES;
}

void NameGetCharacterLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax) {
    GetLimits(CHARACTER_LIMITS, nameMode, cchMin, cchMax);
}

void NameGetGuildLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax) {
    GetLimits(GUILD_LIMITS, nameMode, cchMin, cchMax);
}

void NameGetTagLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax) {
    ASSERT(cchMin);
    ASSERT(cchMax);
    bool valid = nameMode < NAME_MODES;
    *cchMin = valid ? TAG_CCH_MIN : 0;
    *cchMax = valid ? TAG_CCH_MAX : 0;
}

void NameValidateCharacter (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                            unsigned * failedRuleFlags, unsigned * vacantEnglishCount) {
    AssertValidateArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    const NameLimits & limits = CHARACTER_LIMITS[nameMode];
    NameValidate(dst, src, cchMaxDst, nameMode, limits.cchMin, limits.cchMax, NAME_RULES[nameMode],
                 NAME_VALIDATE_FLAGS, failedRuleFlags, vacantEnglishCount);
}

void NameValidateGuild (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                        unsigned * failedRuleFlags, unsigned * vacantEnglishCount) {
    AssertValidateArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    const NameLimits & limits = GUILD_LIMITS[nameMode];
    NameValidate(dst, src, cchMaxDst, nameMode, limits.cchMin, limits.cchMax, NAME_RULES[nameMode],
                 NAME_VALIDATE_FLAGS, failedRuleFlags, vacantEnglishCount);
}

void NameValidateTag (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                      unsigned * failedRuleFlags, unsigned * vacantEnglishCount) {
    AssertValidateArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    NameValidate(dst, src, cchMaxDst, nameMode, TAG_CCH_MIN, TAG_CCH_MAX, TAG_RULES,
                 TAG_VALIDATE_FLAGS, failedRuleFlags, vacantEnglishCount);
}
