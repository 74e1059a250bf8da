// The language table.

#include "client/lang/langapi.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct LangRecord {
    unsigned language;
    unsigned nameTextId;
    unsigned nameTextIdAlt;  // party search window
};

constexpr LangRecord s_langTable[LANG_COUNT] = {
    { 0, 2563, 57796 },  { 1, 2564, 57797 },  { 2, 2565, 57798 },  { 3, 2566, 57799 },
    { 4, 2567, 57800 },  { 5, 2568, 57801 },  { 6, 2569, 57802 },  { 7, 2570, 57803 },
    { 8, 57795, 57804 }, { 9, 44179, 57805 }, { 10, 58781, 58782 }, { 17, 2572, 57806 },
};

unsigned s_langEnumLUT[LANG_COUNT];
unsigned s_langNameLUT[LANG_COUNT];
unsigned s_langUser;

const LangRecord * LangFind (unsigned language) {
    for (const LangRecord & record : s_langTable) {
        if (record.language == language)
            return &record;
    }
    return nullptr;
}

// The list is in place before any window asks for it.
const struct LangStartup {
    LangStartup () { LangBuildList(OsGetUserLanguage()); }
} s_langStartup;

} // namespace

void LangBuildList (unsigned userLanguage) {
    const LangRecord * user = LangFind(userLanguage);
    if (!user)
        user = &s_langTable[0];
    s_langUser = userLanguage;
    unsigned count = 0;
    s_langEnumLUT[count]   = user->language;
    s_langNameLUT[count++] = user->nameTextId;
    for (const LangRecord & record : s_langTable) {
        if (&record == user)
            continue;
        s_langEnumLUT[count]   = record.language;
        s_langNameLUT[count++] = record.nameTextId;
    }
    ASSERT(count == LANG_COUNT);
}

unsigned LangGetCount () {
    return LANG_COUNT;
}

unsigned LangGetEnumByIndex (unsigned index) {
    ASSERT(index < arrsize(s_langEnumLUT));
    return s_langEnumLUT[index];
}

unsigned LangGetNameTextId (unsigned language) {
    const LangRecord * record = LangFind(language);
    return record ? record->nameTextId : LANG_NAME_NONE;
}

unsigned LangGetNameTextIdAlt (unsigned language) {
    const LangRecord * record = LangFind(language);
    return record ? record->nameTextIdAlt : LANG_NAME_NONE;
}

bool LangIsTextLanguage (unsigned language) {
    return language != 7;
}

bool LangIsAudioLanguage (unsigned language) {
    return language <= 5 || language == 7;
}

unsigned LangGetAudioLanguage (unsigned language) {
    if (LangIsAudioLanguage(language))
        return language;
    return LangIsAudioLanguage(s_langUser) ? s_langUser : 0;
}
