#include "client/pref/tests/prtest.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/services/profile.h"
#include "client/param/param.h"

#include <cwchar>
#include <set>
#include <string>

namespace {

class PrefSave : public PrefTest {
protected:
    void SetUp () override {
        PrefTest::SetUp();
        Init();
        for (unsigned location = 0; location < PREF_LOCATION_COUNT; ++location)
            m_saves[location] = PrefGetSaveCount(location);
    }
    unsigned Saves (unsigned location) const { return PrefGetSaveCount(location) - m_saves[location]; }

    unsigned m_saves[PREF_LOCATION_COUNT];
};

HProfile LoadLocalFile () {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 3);
    HProfile profile = ProfileCreate();
    if (!ProfileLoad(profile, path)) {
        HandleClose(profile);
        return nullptr;
    }
    return profile;
}

} // namespace

TEST_F(PrefSave, TwoFlagChangesTwoSecondsApartSaveOnceThreeSecondsAfterTheFirst) {
    In(1000, [] { PrefSetFlag(0, 1); });
    In(3000, [] { PrefSetFlag(1, 1); });
    Run(3990);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 0u);
    EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_ACCT));
    Run(4000);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 1u);
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
    EXPECT_EQ(PrefGetFlushDelay(PREF_LOCATION_ACCT), PREF_DELAY_NONE);
    Run(20000);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 1u);
}

TEST_F(PrefSave, AWindowChangeAfterAFlagChangeSavesThreeSecondsAfterTheWindowChange) {
    In(1000, [] { PrefSetFlag(0, 1); });
    In(2000, [] { PrefSetWindowVisible(60, true); });
    Run(4990);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 0u);
    Run(5000);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 1u);
}

TEST_F(PrefSave, AFlagChangeLongAfterAWindowChangeSavesAtOnce) {
    In(1000, [] { PrefSetWindowVisible(60, true); });
    EXPECT_EQ(PrefGetFlushDelay(PREF_LOCATION_ACCT), 30000u);
    Run(10990);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 0u);
    // The save's wait is 0: it runs in the step of the change.
    In(11000, [] { PrefSetFlag(0, 1); });
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 1u);
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
}

TEST_F(PrefSave, LocationsSaveApart) {
    In(1000, [] {
        PrefSetFlag(11, 0);  // character
        PrefSetValue(PREF_VALUE_VOL_UI, 10);
    });
    Run(4000);
    EXPECT_EQ(Saves(PREF_LOCATION_CHAR), 1u);
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 1u);
    EXPECT_EQ(Saves(PREF_LOCATION_ACCT), 0u);
}

TEST_F(PrefSave, FlushLocalWritesAtOnceAndOnlyWhenDirty) {
    PrefTestOpenArchive("flush.dat");
    In(0, [] { PrefFlushLocal(); });
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 0u);
    In(1000, [] {
        PrefSetValue(PREF_VALUE_VOL_MUSIC, 33);
        PrefFlushLocal();
    });
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 1u);
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_LOCAL));
    HProfile profile = LoadLocalFile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(ProfileGetUnsigned(profile, L"Prefs", L"VolMusic", 0, 0), 33u);
    HandleClose(profile);
    Run(10000);
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 1u);
}

TEST_F(PrefSave, TheLocalFileHoldsEveryLocalRowByNameAndReadsBack) {
    PrefTestOpenArchive("local.dat");
    In(1000, [] {
        PrefSetValue(PREF_VALUE_VOL_MUSIC, 33);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1600);
        PrefSetFlag(46, 0);
        PrefSetFlag(20, 9);  // written as 1
        PrefSetEnum(PREF_ENUM_UI_SCALE, 2);
        PrefSetString(PREF_STRING_EMAIL, L"someone@example.com");
        PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"Ash of the \u00c9lan");
        PrefSetWindowVisible(70, true);  // the local window is not in the file
    });
    Run(4000);
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 1u);

    // UTF-16 with a byte-order mark.
    unsigned error = 0;
    HFile    file  = FileOpenById(3, FILE_OPEN_READ, &error);
    ASSERT_TRUE(file) << error;
    unsigned        bytes = 0;
    const wchar_t * text  = FileGetText(file, &bytes);
    ASSERT_TRUE(text);
    ASSERT_GE(bytes, 2u);
    EXPECT_EQ(text[0], 0xFEFF);
    FileReleaseData(file, text);
    HandleClose(file);

    HProfile profile = LoadLocalFile();
    ASSERT_TRUE(profile);
    std::set<std::wstring> keys;
    HProfKeyEnum           keyEnum = ProfileKeyEnumCreate(profile, L"Prefs");
    while (const wchar_t * key = ProfileKeyEnumNext(keyEnum))
        keys.insert(key);
    HandleClose(keyEnum);
    std::set<std::wstring> expected;
    for (const PrefFlagInfo & info : s_flagInfo)
        if (info.location == PREF_LOCATION_LOCAL)
            expected.insert(info.name);
    for (const PrefEnumInfo & info : s_enumInfo)
        expected.insert(info.name);
    for (const PrefValueInfo & info : s_valueInfo)
        if (info.location == PREF_LOCATION_LOCAL)
            expected.insert(info.name);
    expected.insert(L"Email");
    expected.insert(L"SecurityCharacterName");
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ProfileGetUnsigned(profile, L"Prefs", L"AutoHideUi", 0, 0), 1u);
    EXPECT_EQ(ProfileGetUnsigned(profile, L"Prefs", L"UiScale", 0, 0), 3u);
    HandleClose(profile);

    // A fresh start reads it back.
    Init(false);
    In(m_lastMs, [] {
        EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 33u);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1600u);
        EXPECT_EQ(PrefGetFlag(46), 0u);
        EXPECT_EQ(PrefGetFlag(20), 1u);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 2);
        EXPECT_STREQ(PrefGetString(PREF_STRING_EMAIL), L"someone@example.com");
        EXPECT_STREQ(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME), L"Ash of the \u00c9lan");
        EXPECT_FALSE(PrefIsWindowVisible(70));
    });
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_LOCAL));
}

TEST_F(PrefSave, ResetLocalSkipsTheFileAndTheFirstLocalChangeWritesIt) {
    PrefTestOpenArchive("reset.dat");
    In(1000, [] { PrefSetValue(PREF_VALUE_VOL_MUSIC, 33); });
    Run(4000);
    Init(true);
    In(m_lastMs, [] { EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 75u); });
    In(5000, [] { PrefSetValue(PREF_VALUE_VOL_UI, 12); });
    Run(8000);
    HProfile profile = LoadLocalFile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(ProfileGetUnsigned(profile, L"Prefs", L"VolMusic", 0, 0), 75u);
    EXPECT_EQ(ProfileGetUnsigned(profile, L"Prefs", L"VolUi", 0, 0), 12u);
    HandleClose(profile);
}

TEST_F(PrefSave, OutOfListEnumIndicesAndOutOfRangeValuesFromTheFileAreNotUsed) {
    PrefTestOpenArchive("hostile.dat");
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"Prefs", L"UiScale", 9, 0);
    ProfileSetUnsigned(profile, L"Prefs", L"MultiSample", 4, 0);
    ProfileSetUnsigned(profile, L"Prefs", L"VolMusic", 150, 0);
    ProfileSetString(profile, L"Prefs", L"Windowed", L"not a number", 0);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 3);
    ASSERT_TRUE(ProfileSave(profile, path));
    HandleClose(profile);
    Init(false);
    In(m_lastMs, [] {
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_MULTI_SAMPLE), 4);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 0u);
        EXPECT_EQ(PrefGetFlag(46), 1u);
    });
}

TEST_F(PrefSave, AFailedWriteIsLogged) {
    LogQueueReader * reader = LogQueueCreate(0);
    In(1000, [] { PrefSetValue(PREF_VALUE_VOL_UI, 12); });
    Run(4000);
    EXPECT_EQ(Saves(PREF_LOCATION_LOCAL), 1u);
    bool     found = false;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        found |= std::wstring(line).find(L"Failed to write preferences file to archive.") != std::wstring::npos
                 && severity == LOG_ERROR;
    LogQueueDestroy(reader);
    EXPECT_TRUE(found);
}

TEST_F(PrefSave, TheAdapterIsAskedOnlyWhenTheFileLeavesADeviceDerivedDefaultInSight) {
    struct Case {
        const char *    what;
        const wchar_t * key;   // changed from the full set
        const wchar_t * text;  // its text; null leaves the key out
        bool            resetLocal;
        bool            asks;
    };
    const Case cases[] = {
        { "every key a number", nullptr, nullptr, false, false },
        { "a key left out", L"TextureLod", nullptr, false, true },
        { "a key without a number", L"PostProcess", L"on", false, true },
        { "an enum index past its list", L"Reflections", L"99", false, true },
        { "the file not read", nullptr, nullptr, true, true },
    };
    const std::pair<const wchar_t *, const wchar_t *> full[] = {
        { L"Reflections", L"1" }, { L"TerrainQuality", L"2" }, { L"ShadowQuality", L"3" },
        { L"PostProcess", L"0" }, { L"TextureLod", L"1" },
    };
    PrefTestOpenArchive("devicekeys.dat");
    uint32_t words[6];
    In(m_lastMs, [&words] { PrefCalcDeviceDefaults(false, words); });
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        HProfile profile = ProfileCreate();
        for (auto [key, text] : full) {
            bool changed = c.key && !wcscmp(key, c.key);
            if (!changed || c.text)
                ProfileSetString(profile, L"Prefs", key, changed ? c.text : text, 0);
        }
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 3);
        ASSERT_TRUE(ProfileSave(profile, path));
        HandleClose(profile);
        unsigned before = PrefGetDeviceQueryCount();
        Init(c.resetLocal);
        EXPECT_EQ(PrefGetDeviceQueryCount() - before, c.asks ? 1u : 0u);
        auto fromFile = [&c](const wchar_t key[]) { return !c.resetLocal && !(c.key && !wcscmp(key, c.key)); };
        In(m_lastMs, [&] {
            EXPECT_EQ(PrefStateGet().enums[PREF_ENUM_REFLECTIONS], fromFile(L"Reflections") ? 1u : words[2]);
            EXPECT_EQ(PrefStateGet().enums[PREF_ENUM_SHADOW_QUALITY], fromFile(L"ShadowQuality") ? 3u : words[3]);
            EXPECT_EQ(PrefGetValue(PREF_VALUE_TEXTURE_LOD), fromFile(L"TextureLod") ? 1u : words[5]);
        });
    }
}
