// Registry access. Wide functions unless the system has only the narrow
// ones, decided once before main from the version word.

#include "base/os/win32/osreg.h"
#include "base/os/win32/osreglocal.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

bool s_regNarrowMode = (GetVersion() & 0x80000000) != 0;

constexpr unsigned MAX_NAME_BYTES = MAX_PATH;

// A key or value name in the system code page.
struct CAnsiName {
    explicit CAnsiName (const wchar_t name[]) { StrWideToAnsi(text, name ? name : L"", MAX_NAME_BYTES); }
    char text[MAX_NAME_BYTES];
};

HKEY OpenOrCreate (HKEY key, const wchar_t keyName[], REGSAM access, bool create) {
    HKEY result = nullptr;
    LONG error;
    if (s_regNarrowMode) {
        CAnsiName name(keyName);
        error = create ? RegCreateKeyExA(key, name.text, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                         &result, nullptr)
                       : RegOpenKeyExA(key, name.text, 0, access, &result);
    } else {
        error = create ? RegCreateKeyExW(key, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                         &result, nullptr)
                       : RegOpenKeyExW(key, keyName, 0, access, &result);
    }
    return error == ERROR_SUCCESS ? result : nullptr;
}

} // namespace

bool RegSetNarrowMode (bool narrow) {
    bool previous = s_regNarrowMode;
    s_regNarrowMode = narrow;
    return previous;
}

HKEY RegKeyOpen (HKEY key, const wchar_t keyName[], REGSAM access) {
    ASSERT(key);
    ASSERT(keyName);
    return OpenOrCreate(key, keyName, access, false);
}

HKEY RegKeyCreate (HKEY key, const wchar_t keyName[], REGSAM access) {
    ASSERT(key);
    ASSERT(keyName);
    return OpenOrCreate(key, keyName, access, true);
}

void RegKeyClose (HKEY key) {
    if (key)
        RegCloseKey(key);
}

void RegKeyDelete (HKEY key, const wchar_t keyName[]) {
    ASSERT(keyName);
    if (!key)
        return;
    if (s_regNarrowMode)
        RegDeleteKeyA(key, CAnsiName(keyName).text);
    else
        RegDeleteKeyW(key, keyName);
}

void RegValueDelete (HKEY key, const wchar_t value[]) {
    ASSERT(value);
    if (!key)
        return;
    if (s_regNarrowMode)
        RegDeleteValueA(key, CAnsiName(value).text);
    else
        RegDeleteValueW(key, value);
}

void RegValueReadString (HKEY key, const wchar_t value[], unsigned chars, wchar_t string[]) {
    ASSERT(value);
    ASSERT(chars);
    ASSERT(string);
    string[0] = 0;
    if (!key)
        return;
    DWORD type = REG_NONE;
    if (s_regNarrowMode) {
        char * ansi = (char *) MEM_ALLOC(chars);
        DWORD bytes = chars;
        if (RegQueryValueExA(key, CAnsiName(value).text, nullptr, &type, (BYTE *) ansi, &bytes) == ERROR_SUCCESS &&
            type == REG_SZ) {
            ansi[bytes < chars ? bytes : chars - 1] = 0;
            StrAnsiToWide(string, ansi, chars);
        }
        MemFree(ansi);
        return;
    }
    DWORD bytes = chars * sizeof(wchar_t);
    if (RegQueryValueExW(key, value, nullptr, &type, (BYTE *) string, &bytes) != ERROR_SUCCESS || type != REG_SZ) {
        string[0] = 0;
        return;
    }
    // A value stored without its terminator ends where its bytes end.
    unsigned read = bytes / sizeof(wchar_t);
    string[read < chars ? read : chars - 1] = 0;
}

bool RegValueReadNumber (HKEY key, const wchar_t value[], uint32_t * result) {
    ASSERT(value);
    ASSERT(result);
    if (!key)
        return false;
    DWORD type = REG_NONE, number = 0, bytes = sizeof(number);
    LONG error = s_regNarrowMode
                     ? RegQueryValueExA(key, CAnsiName(value).text, nullptr, &type, (BYTE *) &number, &bytes)
                     : RegQueryValueExW(key, value, nullptr, &type, (BYTE *) &number, &bytes);
    bool found = error == ERROR_SUCCESS && type == REG_DWORD && bytes == sizeof(number);
    *result = found ? number : 0;
    return found;
}

void RegValueWriteString (HKEY key, const wchar_t value[], const wchar_t string[]) {
    ASSERT(value);
    ASSERT(string);
    if (!key)
        return;
    if (!s_regNarrowMode) {
        RegSetValueExW(key, value, 0, REG_SZ, (const BYTE *) string, StrBytes(string));
        return;
    }
    // Two bytes a character hold any text of a double-byte code page.
    unsigned bytes = 2 * StrLen(string) + 1;
    char * ansi = (char *) MEM_ALLOC(bytes);
    StrWideToAnsi(ansi, string, bytes);
    RegSetValueExA(key, CAnsiName(value).text, 0, REG_SZ, (const BYTE *) ansi, StrBytesA(ansi));
    MemFree(ansi);
}

void RegValueWriteNumber (HKEY key, const wchar_t value[], uint32_t number) {
    ASSERT(value);
    if (!key)
        return;
    DWORD data = number;
    if (s_regNarrowMode)
        RegSetValueExA(key, CAnsiName(value).text, 0, REG_DWORD, (const BYTE *) &data, sizeof(data));
    else
        RegSetValueExW(key, value, 0, REG_DWORD, (const BYTE *) &data, sizeof(data));
}

void RegReadProgramValue (const wchar_t programName[], const wchar_t valueName[], wchar_t dest[], unsigned chars) {
    ASSERT(programName);
    ASSERT(valueName);
    ASSERT(dest);
    ASSERT(chars);
    wchar_t keyName[MAX_PATH];
    StrPrintf(keyName, MAX_PATH, L"Software\\%s", programName);
    dest[0] = 0;
    const HKEY roots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
    for (HKEY root : roots) {
        HKEY key = RegKeyOpen(root, keyName, KEY_READ);
        RegValueReadString(key, valueName, chars, dest);
        RegKeyClose(key);
        if (dest[0])
            return;
    }
}
