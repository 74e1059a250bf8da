// The installer's texts and the product's identity, handed over once at
// start-up.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"

namespace {

constexpr wchar_t COMPANY_FOLDER[] = L"Software\\Kellomar\\";

const char * s_installStrings[INSTR_COUNT];
wchar_t      s_registryFolder[OS_MAX_PATH];
wchar_t      s_productName[OS_MAX_PATH];
wchar_t      s_gameName[OS_MAX_PATH];
uint8_t      s_guid[16];

} // namespace

void InstallSetProductStrings (const wchar_t productName[], const char * const strings[INSTR_COUNT],
                               const uint8_t guid[16]) {
    ASSERT(!s_registryFolder[0]);
    ASSERT(productName && productName[0]);
    ASSERT(strings);
    ASSERT(guid);
    for (unsigned index = 0; index < INSTR_COUNT; ++index) {
        ASSERT(strings[index]);
        s_installStrings[index] = strings[index];
    }
    MemCopy(s_guid, guid, sizeof(s_guid));
    StrCopy(s_productName, productName, OS_MAX_PATH);
    StrAnsiToWide(s_gameName, s_installStrings[INSTR_GAME_NAME], OS_MAX_PATH);
    StrPrintf(s_registryFolder, OS_MAX_PATH, L"%s%s", COMPANY_FOLDER, productName);
}

void InstallSetStrings (const char * const strings[INSTR_COUNT], const uint8_t guid[16]) {
    InstallSetProductStrings(ProgramGetName(), strings, guid);
}

void InstallResetStrings () {
    for (const char *& text : s_installStrings)
        text = nullptr;
    s_registryFolder[0] = 0;
    s_productName[0]    = 0;
    s_gameName[0]       = 0;
    MemSet(s_guid, 0, sizeof(s_guid));
}

const wchar_t * InstallGetRegistryFolder () {
    return s_registryFolder;
}

const wchar_t * InstallGetProductName () {
    return s_productName;
}

const uint8_t * InstallGetGuid () {
    return s_guid;
}

const char * InStrGet (unsigned index) {
    ASSERT(index < arrsize(s_installStrings));
    return s_installStrings[index] ? s_installStrings[index] : "";
}

const wchar_t * InStrGetWide (unsigned index, unsigned chars, wchar_t dest[]) {
    ASSERT(dest);
    ASSERT(chars);
    StrAnsiToWide(dest, InStrGet(index), chars);
    return dest;
}

void InStrSetDialogTexts (void * dialog, unsigned count, const unsigned controlIds[], const unsigned textIds[]) {
    ASSERT(dialog);
    ASSERT(!count || (controlIds && textIds));
    for (unsigned index = 0; index < count; ++index) {
        HWND control = controlIds[index] ? GetDlgItem((HWND) dialog, (int) controlIds[index]) : (HWND) dialog;
        if (control)
            SetWindowTextA(control, InStrGet(textIds[index]));
    }
}

const wchar_t * IInStrGetLocalizedGameName () {
    return s_gameName;
}
