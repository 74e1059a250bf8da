#pragma once
// The rules that character names, guild names, guild tags and e-mail
// addresses must meet before they are sent; the servers apply the same ones.
// Every validator copies its input into the caller's buffer with each
// offending character replaced by '#', so that a screen can show where the
// text breaks which rule.

enum NameMode : unsigned {
    NAME_MODE_CHS,      // simplified-Chinese ideographs
    NAME_MODE_CHT,      // traditional-Chinese ideographs
    NAME_MODE_ENGLISH,  // Latin letters only
    NAME_MODE_JPN,      // Japanese ideographs and kana
    NAME_MODE_HANGUL,   // Hangul syllables
    NAME_MODES
};

// Rules, and the failures reported against them.
constexpr unsigned NAME_RULE_FLAG_MAXIMUM_CHARS    = 0x01;
constexpr unsigned NAME_RULE_FLAG_MINIMUM_CHARS    = 0x02;
constexpr unsigned NAME_RULE_FLAG_NATIVE_CHARS     = 0x04;  // a character of the mode's own script
constexpr unsigned NAME_RULE_FLAG_TWO_WORDS        = 0x08;
constexpr unsigned NAME_RULE_FLAG_NO_FOREIGN_CHARS = 0x10;  // only the mode's characters, each in a permitted place
constexpr unsigned NAME_RULE_FLAG_NO_DIGITS        = 0x20;
constexpr unsigned NAME_RULE_FLAG_NO_SPACES        = 0x40;

// What each mode's validator insists on.
constexpr unsigned NAME_RULE_FLAGS_ENGLISH_FORCE = 0x33;
constexpr unsigned NAME_RULE_FLAGS_CHS_FORCE     = 0x73;
constexpr unsigned NAME_RULE_FLAGS_CHT_FORCE     = 0x73;
constexpr unsigned NAME_RULE_FLAGS_JPN_FORCE     = 0x73;
constexpr unsigned NAME_RULE_FLAGS_HANGUL_ANY    = 0x13;

// Results of NameValidateEmail and NameNormalizeSpaces.
constexpr unsigned NAME_RESULT_OK           = 0;
constexpr unsigned NAME_RESULT_INCOMPLETE   = 27;
constexpr unsigned NAME_RESULT_INVALID_CHAR = 28;
constexpr unsigned NAME_RESULT_TOO_LONG     = 30;

// NameValidateEmail flags.
constexpr unsigned NAME_EMAIL_FLAG_NO_DOMAIN_DOT = 2;  // "*@*" instead of "*@*.*"
constexpr unsigned NAME_EMAIL_FLAG_LIST          = 4;  // admits ';' and '\', where '\' stands for '@'

// The modes a territory offers, default first (a territory of 7 or more is
// taken as 0); static storage.
const unsigned * NameGetModes (unsigned territory, unsigned * nameModeCount);
const unsigned * NameGetTagModes (unsigned territory, unsigned * nameModeCount);
unsigned NameGetRules (unsigned nameMode);
unsigned NameGetTagRules (unsigned nameMode);
// Lengths in units (an ideograph or kana may count two); 0 and 0 for an
// invalid mode.
void NameGetCharacterLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax);
void NameGetGuildLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax);
void NameGetTagLimits (unsigned nameMode, unsigned * cchMin, unsigned * cchMax);

// Copy src into dst (cchMaxDst units with the terminator) and check it;
// failedRuleFlags receives the rules it breaks, vacantEnglishCount the units
// still free below the maximum.
void NameValidateCharacter (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                            unsigned * failedRuleFlags, unsigned * vacantEnglishCount);
void NameValidateGuild (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                        unsigned * failedRuleFlags, unsigned * vacantEnglishCount);
void NameValidateTag (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned nameMode,
                      unsigned * failedRuleFlags, unsigned * vacantEnglishCount);

// Lower-cases the ASCII letters of src into dst and checks the address:
// NAME_RESULT_OK, _INCOMPLETE, _INVALID_CHAR (the characters marked) or
// _TOO_LONG.
unsigned NameValidateEmail (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned flags);

inline bool ValidateEmailChar (wchar_t ch, unsigned flags) {
    if ((ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9'))
        return true;
    switch (ch) {
        case L'+': case L'-': case L'.': case L'@': case L'_':
            return true;
        case L';': case L'\\':
            return (flags & NAME_EMAIL_FLAG_LIST) != 0;
        default:
            return false;
    }
}
bool NameIsEmailChar (wchar_t ch, unsigned flags);

// Tidies a typed name in place: white space trimmed and cut to single spaces,
// each word capitalised (ASCII). NAME_RESULT_INCOMPLETE when fewer than two
// characters remain, else NAME_RESULT_OK.
unsigned NameNormalizeSpaces (wchar_t name[]);
// The same without touching the letters: a typed confirmation compares
// exactly once its white space is tidied.
void NameCollapseSpaces (wchar_t name[]);

// Account passwords need more than PASSWORD_MIN_CHARS characters.
constexpr unsigned PASSWORD_MIN_CHARS = 6;
bool PasswordIsLongEnough (const wchar_t password[]);
