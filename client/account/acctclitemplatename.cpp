// Template names come from the player and from other players' template
// links, and become paths below the type's folder. A clean name cannot leave
// that folder: it holds no drive, no dots and no leading, doubled or
// trailing backslash, while inner backslashes still make sub-folders.

#include "client/account/acctcli_local.h"

#include "base/rtl/str.h"

namespace {

bool AcctIsNameBlank (wchar_t ch) {
    return ch <= 32;
}

bool AcctIsNameDropped (wchar_t ch) {
    return ch < 32 || (ch && StrChr(L".*:/<>|\"?", ch));
}

} // namespace

void AccountTemplateCleanName (wchar_t dest[OS_MAX_PATH], const wchar_t source[]) {
    while (*source && AcctIsNameBlank(*source))
        ++source;
    while (*source == L'.')
        ++source;
    unsigned length = 0;
    for (; *source && length < OS_MAX_PATH - 1; ++source) {
        if (AcctIsNameDropped(*source))
            continue;
        if (*source == L'\\' && (!length || dest[length - 1] == L'\\'))
            continue;
        dest[length++] = *source;
    }
    while (length && (AcctIsNameBlank(dest[length - 1]) || dest[length - 1] == L'\\'))
        --length;
    dest[length] = 0;
}
