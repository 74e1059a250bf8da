// Template names come from the player and from other players' template
// links, and become paths below the type's folder. A clean name cannot leave
// that folder: it holds no drive, no dots and no leading, doubled or
// trailing backslash, while inner backslashes still make sub-folders, and
// no folder or file part that Windows opens as a device (CON, COM1, ...).

#include "client/account/acctcli_local.h"

#include "base/rtl/str.h"

namespace {

bool AcctIsNameBlank (wchar_t ch) {
    return ch <= 32;
}

bool AcctIsNameDropped (wchar_t ch) {
    return ch < 32 || (ch && StrChr(L".*:/<>|\"?", ch));
}

// Windows ignores an extension and trailing blanks when it matches these.
bool AcctIsDeviceName (const wchar_t part[], unsigned length) {
    for (unsigned stem = 0; stem < length; ++stem)
        if (part[stem] == L'.') {
            length = stem;
            break;
        }
    while (length && AcctIsNameBlank(part[length - 1]))
        --length;
    static const wchar_t * const s_devices[] = { L"CON", L"PRN", L"AUX", L"NUL" };
    for (const wchar_t * device : s_devices)
        if (length == 3 && !StrCmpI(part, device, 3))
            return true;
    return length == 4 && (!StrCmpI(part, L"COM", 3) || !StrCmpI(part, L"LPT", 3)) && part[3] >= L'1' && part[3] <= L'9';
}

bool AcctHasDevicePart (const wchar_t name[]) {
    for (const wchar_t * part = name;;) {
        const wchar_t * end = StrChr(part, L'\\');
        if (AcctIsDeviceName(part, end ? (unsigned) (end - part) : StrLen(part)))
            return true;
        if (!end)
            return false;
        part = end + 1;
    }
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
    if (AcctHasDevicePart(dest))
        dest[0] = 0;
}
