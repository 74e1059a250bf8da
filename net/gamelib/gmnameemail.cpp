// E-mail addresses and typed names. The address check walks the pattern
// "*@*.*" (or "*@*"): each literal is taken when the address reaches it.

#include "net/gamelib/gmname.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

inline bool IsNameSpace (wchar_t ch) {
    return ch == L' ' || (ch >= 0x0009 && ch <= 0x000D);
}

inline bool IsDigit (wchar_t ch) {
    return ch >= L'0' && ch <= L'9';
}

// Trims the white space of name and cuts each inner run to one space; with
// recase, each word is capitalised. Returns the characters kept that are
// not spaces.
unsigned NameTidySpaces (wchar_t name[], bool recase) {
    ASSERT(name);
    wchar_t * out = name;
    unsigned letters = 0;
    bool wordStart = true;
    for (const wchar_t * in = name; *in; ++in) {
        if (IsNameSpace(*in)) {
            wordStart = true;
            continue;
        }
        if (wordStart && out != name)
            *out++ = L' ';
        *out++ = !recase ? *in : wordStart ? CharToUpperAscii(*in) : CharToLowerAscii(*in);
        wordStart = false;
        ++letters;
    }
    *out = 0;
    return letters;
}

} // namespace

bool NameIsEmailChar (wchar_t ch, unsigned flags) {
    return ValidateEmailChar(ch, flags);
}

unsigned NameValidateEmail (wchar_t dst[], const wchar_t src[], unsigned cchMaxDst, unsigned flags) {
    ASSERT(cchMaxDst);
    ASSERT(dst);
    ASSERT(src);

    static const wchar_t PATTERN_LITERALS[] = L"@.";
    unsigned literals = (flags & NAME_EMAIL_FLAG_NO_DOMAIN_DOT) ? 1 : 2;
    unsigned matched = 0;
    unsigned result = NAME_RESULT_OK;
    bool afterAt = false;
    wchar_t prev = 0;

    for (unsigned i = 0; i < cchMaxDst; ++i) {
        wchar_t ch = CharToLowerAscii(src[i]);
        dst[i] = ch;
        if (!ch)
            return matched < literals ? NAME_RESULT_INCOMPLETE : result;

        // Under the list flag '\' separates like '@' but stays in the copy.
        wchar_t seenAs = ((flags & NAME_EMAIL_FLAG_LIST) && ch == L'\\') ? L'@' : ch;
        bool isLiteral = matched < literals && seenAs == PATTERN_LITERALS[matched];
        if (isLiteral) {
            ++matched;
            if (!i)
                result = NAME_RESULT_INCOMPLETE;
        }

        bool isLast = src[i + 1] == 0;
        bool invalid = !ValidateEmailChar(ch, flags)
            || (isLast && !IsDigit(ch) && !CharIsAlpha(ch))
            || (seenAs == L'@' && !isLiteral)
            || (seenAs == L'+' && afterAt)
            || ((seenAs == L'.' || seenAs == L'@') && (prev == L'.' || prev == L'@'));
        if (invalid) {
            dst[i] = L'#';
            result = NAME_RESULT_INVALID_CHAR;
        }
        if (seenAs == L'@')
            afterAt = true;
        prev = seenAs;
    }
    dst[cchMaxDst - 1] = 0;
    return NAME_RESULT_TOO_LONG;
}

unsigned NameNormalizeSpaces (wchar_t name[]) {
    return NameTidySpaces(name, true) < 2 ? NAME_RESULT_INCOMPLETE : NAME_RESULT_OK;
}

void NameCollapseSpaces (wchar_t name[]) {
    NameTidySpaces(name, false);
}

bool PasswordIsLongEnough (const wchar_t password[]) {
    ASSERT(password);
    return StrLen(password) > PASSWORD_MIN_CHARS;
}
