// Which IME serves the layout, and whether it is on.
//
// Some Chinese IMEs keep their reading string where only a known version
// puts it, so an IME without a GetReadingString export is trusted only for
// the file names and versions whose layout is known.

#include "base/os/win32/ime/imeinputlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned LANG_ID_CHT = 0x404;
constexpr unsigned LANG_ID_CHS = 0x804;

struct SubIdName {
    const char * name;
    unsigned     subId;
};

// Only the first five characters are compared: versions of one IME differ
// in the rest of the name.
constexpr SubIdName s_subIdNames[] = {
    { "winabc.ime", IME_SUB_ID_WINABC }, { "chenhu4.ime", IME_SUB_ID_CHENHU },
    { "pyjj4.ime", IME_SUB_ID_PYJJ },    { "unispim.ime", IME_SUB_ID_UNISPIM },
    { "unispim5.ime", IME_SUB_ID_UNISPIM },
};

constexpr const char * s_knownFiles[] = {
    "TINTLGNT.IME", "CINTLGNT.IME", "MSTCIPHA.IME", "PINTLGNT.IME", "MSSCIPYA.IME", "IMSC40W.IME",
};

constexpr unsigned s_knownChtVersions[] = { 0x0402, 0x0403, 0x0404, 0x0500, 0x0501, 0x0502, 0x0600 };
constexpr unsigned s_knownChsVersions[] = { 0x0401, 0x0402, 0x0503, 0x0600 };

template <size_t N>
bool Contains (const unsigned (&list)[N], unsigned value) {
    for (unsigned entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

void UpdateCodePage (unsigned langId) {
    ImeState & state = ImeGetState();
    char       text[8] = {};
    if (!GetLocaleInfoA(MAKELCID(langId, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text)))
        return;
    unsigned codePage = StrToUnsignedA(text, nullptr, 10);
    if (codePage == state.codePage)
        return;
    state.codePage = codePage;
    for (unsigned byte = 0; byte < 256; ++byte)
        state.leadBytes[byte] = IsDBCSLeadByteEx(codePage, (BYTE) byte) != FALSE;
}

void LayoutChanged (HKL layout) {
    ImeState & state = ImeGetState();
    unsigned   langId = LOWORD((uintptr_t) layout);
    state.layout      = layout;
    state.layoutFlag  = 1;
    state.language    = ImeLangFromLangId(langId);
    switch (PRIMARYLANGID(langId)) {
        case LANG_CHINESE:
            state.vertical = 1;
            if (state.language == IME_LANG_CHT)
                state.layoutFlag = ImeDeviceId(layout) != 6;
            else if (state.language == IME_LANG_CHS && ImeGetId(layout).identified)
                state.vertical = 0;
            break;
        case LANG_JAPANESE:
            state.vertical = 1;
            break;
        case LANG_KOREAN:
            state.vertical = 0;
            break;
    }
    UpdateCodePage(langId);
}

} // namespace

unsigned ImeLangFromLangId (unsigned langId) {
    switch (PRIMARYLANGID(langId)) {
        case LANG_CHINESE:
            if (SUBLANGID(langId) == SUBLANG_CHINESE_TRADITIONAL)
                return IME_LANG_CHT;
            if (langId >= 0x800 && langId <= 0xBFF)
                return IME_LANG_CHS;
            return IME_LANG_NONE;
        case LANG_JAPANESE:
            return IME_LANG_JPN;
        case LANG_KOREAN:
            return IME_LANG_KOR;
        default:
            return IME_LANG_NONE;
    }
}

const ImeIdCache & ImeGetId (HKL layout) {
    ImeIdCache & cache = ImeGetState().idCache;
    if (cache.layout == layout && layout)
        return cache;
    cache        = {};
    cache.layout = layout;
    unsigned langId = LOWORD((uintptr_t) layout);
    if (langId != LANG_ID_CHT && langId != LANG_ID_CHS)
        return cache;
    cache.subId = ImeDeviceId(layout);

    const ImeImmApi & imm = *ImeImm();
    char name[MAX_PATH] = {};
    if (!imm.getIMEFileNameA || !imm.getIMEFileNameA(layout, name, MAX_PATH))
        return cache;
    if (cache.subId > 5) {
        for (const SubIdName & entry : s_subIdNames) {
            if (!StrCmpIA(name, entry.name, 5)) {
                cache.subId = entry.subId;
                break;
            }
        }
    }
    bool reads = imm.getReadingString != nullptr;
    if (!reads) {
        bool known = false;
        for (const char * file : s_knownFiles)
            known = known || !StrCmpIA(name, file);
        if (!known)
            return cache;
    }
    OsFileVersion version = {};
    if (imm.getFileVersion)
        imm.getFileVersion(name, &version);
    unsigned major   = HIWORD(version.ms);
    unsigned minor   = LOWORD(version.ms);
    cache.id         = (major << 24) | (minor << 16) | langId;
    cache.versionLow = LOWORD(version.ls);
    unsigned word    = ((major & 0xFF) << 8) | (minor & 0xFF);
    if (reads)
        cache.identified = true;
    else if (langId == LANG_ID_CHT)
        cache.identified = Contains(s_knownChtVersions, word);
    else
        cache.identified = Contains(s_knownChsVersions, word);
    if (!cache.identified)
        cache.id = 0;
    return cache;
}

unsigned ImeChtIndicator (unsigned deviceId) {
    if (deviceId >= 1 && deviceId <= 9)
        return deviceId;
    if (deviceId == 31)
        return 10;
    if (deviceId == 32)
        return 11;
    return 0;
}

unsigned ImeChsIndicator (unsigned subId) {
    if (subId >= 1 && subId <= 5)
        return subId;
    switch (subId) {
        case 14:                return 6;
        case IME_SUB_ID_WINABC: return 4;
        case IME_SUB_ID_PYJJ:   return 7;
        case IME_SUB_ID_UNISPIM: return 8;
        default:                return 0;
    }
}

bool ImeIsChsFullWidth (HWND window, unsigned character) {
    ImeState & state = ImeGetState();
    if (state.language != IME_LANG_CHS)
        ErrorAssert("s_imeCurLang == IME_LANG_CHS", __FILE__, __LINE__);
    HKL layout = state.layout ? state.layout : GetKeyboardLayout(0);
    if (!((uintptr_t) layout >> 29))
        return false;
    const ImeIdCache & id = ImeGetId(layout);
    if (id.identified || id.subId == IME_SUB_ID_PYJJ || id.subId == IME_SUB_ID_UNISPIM)
        return false;
    if (GetKeyState(VK_SHIFT) < 0)
        return false;
    // An operator typed on the numeric keypad stays half-width.
    bool keypadOperator = character >= '*' && character <= '/' && GetKeyState((int) character + 64) < 0;
    if (id.subId == 4) {
        if (keypadOperator)
            return false;
        if (GetKeyState(VK_CAPITAL) & 1)
            return true;
    } else if (id.subId == 5) {
        if (keypadOperator)
            return false;
        if (character >= '0' && character <= '9' && GetKeyState((int) character + 48) < 0)
            return false;
    }
    const ImeImmApi & imm = *ImeImm();
    if (!imm.getContext)
        return false;
    HIMC context = imm.getContext(window);
    if (!context)
        return false;
    DWORD conversion = 0, sentence = 0;
    bool  open = imm.getOpenStatus && imm.getOpenStatus(context);
    if (imm.getConversionStatus)
        imm.getConversionStatus(context, &conversion, &sentence);
    imm.releaseContext(window, context);
    return open && conversion != 0x500;
}

bool ImeInputLanguage (HKL layout, OsMsg * osMsg) {
    ASSERT(osMsg);
    ImeState & state = ImeGetState();
    if (layout != state.layout)
        LayoutChanged(layout);
    const ImeImmApi & imm = *ImeImm();
    if (!imm.getContext || !state.window)
        return false;
    HIMC context = imm.getContext(state.window);
    if (!context)
        return false;
    DWORD conversion = 0, sentence = 0;
    bool  open = imm.getOpenStatus && imm.getOpenStatus(context);
    if (imm.getConversionStatus)
        imm.getConversionStatus(context, &conversion, &sentence);
    imm.releaseContext(state.window, context);

    bool on = open;
    if (state.language >= IME_LANG_KOR && state.language <= IME_LANG_CHS)
        on = on && (conversion & IME_CMODE_NATIVE);
    unsigned indicator = 0;
    if (state.language == IME_LANG_CHT)
        indicator = ImeChtIndicator(ImeDeviceId(layout));
    else if (state.language == IME_LANG_CHS)
        indicator = ImeChsIndicator(ImeGetId(layout).subId);
    osMsg->type  = OS_MSG_IME_STATE;
    osMsg->x     = 0;
    osMsg->value = on ? 1 + (indicator << 16) : 0;
    osMsg->flags = state.language;
    return true;
}
