#include "base/services/profile.h"
#include "base/services/profile_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/textfile.h"

namespace {

class CProfSectionEnum : public RefObject {
public:
    explicit CProfSectionEnum (CProfile * profile) : m_profile(profile) {
        m_profile->AddRef();
        m_next = profile->m_sections.Head();
    }
    ~CProfSectionEnum () override { m_profile->Release(); }

    CProfile *       m_profile;
    ProfileSection * m_next;
};

class CProfKeyEnum : public RefObject {
public:
    CProfKeyEnum (CProfile * profile, ProfileSection * section) : m_profile(profile), m_section(section) {
        m_profile->AddRef();
        m_next = section ? section->keys.Head() : nullptr;
    }
    ~CProfKeyEnum () override { m_profile->Release(); }

    CProfile *       m_profile;
    ProfileSection * m_section;
    ProfileKey *     m_next;
};

CProfile * GetProfile (HProfile hProfile) {
    CProfile * profile = ProfileGetObject(hProfile);
    ASSERT(profile);
    profile->ParsePending();
    return profile;
}

ProfileKey * FindKey (HProfile hProfile, const wchar_t sectionStr[], const wchar_t keyStr[]) {
    CProfile * profile = GetProfile(hProfile);
    ASSERT(sectionStr);
    ASSERT(keyStr);
    ProfileSection * section = profile->FindSection(sectionStr);
    return section ? section->keys.Find(THashKeyStrI(keyStr)) : nullptr;
}

const wchar_t * GetValue (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], unsigned index) {
    ProfileKey * key = FindKey(profile, sectionStr, keyStr);
    if (!key || index >= key->values.Count())
        return nullptr;
    const wchar_t * value = key->values[index];
    return value && value[0] ? value : nullptr;
}

bool IsTrailingSpace (wchar_t ch) {
    return ch == L'\t' || ch == L'\n' || ch == L'\v' || ch == L'\f' || ch == L'\r' || ch == L' ';
}

// Reads the value at index as a number. False when there is none, with an
// error in the log when the text holds no number.
template <class T, class FParse>
bool ReadNumber (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], unsigned index,
                 const wchar_t typeName[], FParse parse, T * value) {
    const wchar_t * text = GetValue(profile, sectionStr, keyStr, index);
    if (!text)
        return false;
    const wchar_t * end = text;
    T number = parse(text, &end);
    if (end == text) {
        LogPrintfW(LOG_ERROR, L"The profile string [%s]:%s:'%s' is not a valid %s.", sectionStr, keyStr, text, typeName);
        return false;
    }
    while (IsTrailingSpace(*end))
        ++end;
    if (*end)
        LogPrintfW(LOG_INFO, L"The profile string [%s]:%s:'%s' contains trailing non-whitespace characters.", sectionStr, keyStr, text);
    *value = number;
    return true;
}

} // namespace

ProfileKey::~ProfileKey () {
    for (wchar_t * value : values)
        MemFree(value);
}

ProfileSection::~ProfileSection () {
    while (ProfileKey * key = keys.Head()) {
        keys.Remove(key);
        delete key;
    }
}

CProfile::~CProfile () {
    while (ProfileSection * section = m_sections.Head()) {
        m_sections.Remove(section);
        delete section;
    }
    for (PendingText & pending : m_pending)
        MemFree(pending.text);
}

ProfileSection * CProfile::FindSection (const wchar_t name[]) const {
    return m_sections.Find(THashKeyStrI(name));
}

ProfileSection * CProfile::GetSection (const wchar_t name[]) {
    ProfileSection * section = FindSection(name);
    if (!section) {
        section = new ProfileSection(name);
        m_sections.Add(section);
    }
    return section;
}

ProfileKey * CProfile::GetKey (ProfileSection * section, const wchar_t name[]) {
    ProfileKey * key = section->keys.Find(THashKeyStrI(name));
    if (!key) {
        key = new ProfileKey(name);
        section->keys.Add(key);
    }
    return key;
}

void CProfile::SetValue (ProfileKey * key, unsigned index, const wchar_t text[]) {
    while (key->values.Count() <= index)
        key->values.Add(nullptr);
    MemFree(key->values[index]);
    key->values[index] = StrDup(text);
}

void CProfile::AddPending (TArray<wchar_t> * text) {
    unsigned chars = text->Count();
    if (chars && !(*text)[chars - 1])
        --chars;
    m_pending.Add({text->Detach(), chars});
}

void CProfile::ParsePending () {
    for (PendingText & file : m_pending) {
        ProfileParseText(this, file.text, file.chars);
        MemFree(file.text);
    }
    m_pending.SetCount(0);
}

CProfile * ProfileGetObject (HProfile profile) {
    return static_cast<CProfile *>(HandleGet(profile, 0));
}

HProfile ProfileCreate () {
    return (HProfile) HandleCreate(new CProfile, "HProfile", 0, nullptr, nullptr);
}

bool ProfileLoad (HProfile hProfile, const wchar_t path[]) {
    CProfile * profile = ProfileGetObject(hProfile);
    ASSERT(profile);
    ASSERT(path);
    TArray<wchar_t> text(64);
    if (!TextFileLoad(path, &text))
        return false;
    profile->AddPending(&text);
    return true;
}

bool ProfileSave (HProfile hProfile, const wchar_t path[]) {
    CProfile * prof = ProfileGetObject(hProfile);
    ASSERT(prof);
    ASSERT(path);
    prof->ParsePending();

    TArray<wchar_t> text(64);
    text.Reserve(65536);
    ProfileBuildText(prof, &text);

    // UTF-16 little-endian, whatever the width of wchar_t.
    TArray<uint8_t> bytes(64);
    bytes.SetCount(text.Count() * 2);
    for (unsigned i = 0; i < text.Count(); ++i) {
        bytes[2 * i]     = (uint8_t) (text[i] & 0xFF);
        bytes[2 * i + 1] = (uint8_t) ((text[i] >> 8) & 0xFF);
    }
    return TextFileSave(path, bytes.Ptr(), bytes.Count());
}

const wchar_t * ProfileGetString (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], const wchar_t def[], unsigned index) {
    const wchar_t * value = GetValue(profile, sectionStr, keyStr, index);
    return value ? value : def;
}

int ProfileGetInt (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], int def, unsigned index) {
    int value = def;
    ReadNumber(profile, sectionStr, keyStr, index, L"integer",
               [](const wchar_t * text, const wchar_t ** end) { return StrToInt(text, end, 0); }, &value);
    return value;
}

unsigned ProfileGetUnsigned (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], unsigned def, unsigned index) {
    unsigned value = def;
    ReadNumber(profile, sectionStr, keyStr, index, L"unsigned integer",
               [](const wchar_t * text, const wchar_t ** end) { return StrToUnsigned(text, end, 0); }, &value);
    return value;
}

float ProfileGetFloat (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], float def, unsigned index) {
    float value = def;
    ReadNumber(profile, sectionStr, keyStr, index, L"float",
               [](const wchar_t * text, const wchar_t ** end) { return StrToFloat(text, end); }, &value);
    return value;
}

void ProfileSetString (HProfile hProfile, const wchar_t sectionStr[], const wchar_t keyStr[], const wchar_t valuestr[], unsigned index) {
    CProfile * profile = GetProfile(hProfile);
    ASSERT(sectionStr);
    ASSERT(keyStr);
    ASSERT(valuestr);
    if (StrLen(valuestr) > PROFILE_MAX_VALUE_CHARS || StrChr(valuestr, L'\r') || StrChr(valuestr, L'\n')) {
        LogPrintfW(LOG_ERROR, L"Profile: value of [%.64s] %.64s refused: a line break or over %u characters",
                   sectionStr, keyStr, PROFILE_MAX_VALUE_CHARS);
        return;
    }
    ProfileKey * key = CProfile::GetKey(profile->GetSection(sectionStr), keyStr);
    CProfile::SetValue(key, index, valuestr);
}

void ProfileSetUnsigned (HProfile profile, const wchar_t sectionStr[], const wchar_t keyStr[], unsigned value, unsigned index) {
    wchar_t text[16];
    StrPrintf(text, 16, L"%u", value);
    ProfileSetString(profile, sectionStr, keyStr, text, index);
}

HProfSectionEnum ProfileSectionEnumCreate (HProfile hProfile) {
    CProfile * prof = ProfileGetObject(hProfile);
    ASSERT(prof);
    prof->ParsePending();
    return (HProfSectionEnum) HandleCreate(new CProfSectionEnum(prof), "HProfSectionEnum", 0, nullptr, nullptr);
}

const wchar_t * ProfileSectionEnumNext (HProfSectionEnum hEnum) {
    CProfSectionEnum * enumerator = static_cast<CProfSectionEnum *>(HandleGet(hEnum, 0));
    ASSERT(enumerator);
    enumerator->m_profile->ParsePending();
    ProfileSection * section = enumerator->m_next;
    if (!section)
        return nullptr;
    enumerator->m_next = enumerator->m_profile->m_sections.Next(section);
    return section->GetString();
}

HProfKeyEnum ProfileKeyEnumCreate (HProfile hProfile, const wchar_t section[]) {
    CProfile * prof = ProfileGetObject(hProfile);
    ASSERT(prof);
    prof->ParsePending();
    ProfileSection * record = section ? prof->FindSection(section) : nullptr;
    return (HProfKeyEnum) HandleCreate(new CProfKeyEnum(prof, record), "HProfKeyEnum", 0, nullptr, nullptr);
}

const wchar_t * ProfileKeyEnumNext (HProfKeyEnum hEnum) {
    CProfKeyEnum * enumerator = static_cast<CProfKeyEnum *>(HandleGet(hEnum, 0));
    ASSERT(enumerator);
    enumerator->m_profile->ParsePending();
    ProfileKey * key = enumerator->m_next;
    if (!key)
        return nullptr;
    enumerator->m_next = enumerator->m_section->keys.Next(key);
    return key->GetString();
}
