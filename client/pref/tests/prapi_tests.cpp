#include "client/pref/tests/prtest.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/str.h"
#include "client/const/constkey.h"
#include "client/lang/langapi.h"
#include "client/net/cli/gcaccount.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

class PrefApi : public PrefTest {
protected:
    void SetUp () override {
        PrefTest::SetUp();
        Init();
    }
};

} // namespace

TEST_F(PrefApi, DefaultsOfTheValuesEnumsFlagsWindowsAndKeys) {
    In(0, [] {
        const struct {
            unsigned id;
            uint32_t value;
        } values[] = { { PREF_VALUE_SCREEN_SIZE_X, 1024 }, { PREF_VALUE_SCREEN_SIZE_Y, 768 },
                       { PREF_VALUE_WINDOW_SIZE_X, 1024 }, { PREF_VALUE_WINDOW_SIZE_Y, 768 },
                       { PREF_VALUE_VOL_BACKGROUND, 75 },  { PREF_VALUE_VOL_DIALOG, 75 },
                       { PREF_VALUE_VOL_EFFECT, 75 },      { PREF_VALUE_VOL_MUSIC, 75 },
                       { PREF_VALUE_VOL_UI, 75 },          { PREF_VALUE_VOL_MASTER, 100 },
                       { PREF_VALUE_CAMERA_FOV, 75 },      { PREF_VALUE_CAMERA_ROTATION_SPEED, 100 },
                       { PREF_VALUE_FLOATER_SCALE, 50 },   { PREF_VALUE_SOUND_QUALITY, 2 },
                       { PREF_VALUE_SCREEN_BORDERLESS, 2 }, { PREF_VALUE_INVENTORY_BAG, 1 },
                       { 3, 18 }, { 4, 7 }, { 5, 18 }, { 6, 7 } };
        for (const auto & v : values)
            EXPECT_EQ(PrefGetValue(v.id), v.value) << v.id;
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADER_QUALITY), 3);
        for (unsigned id = 0; id < PREF_FLAGS; ++id) {
            if (s_flagInfo[id].def == PREF_DEF_ON || s_flagInfo[id].def == PREF_DEF_OFF) {
                EXPECT_EQ(PrefGetFlag(id), (uint32_t) s_flagInfo[id].def) << id;
            }
        }
        for (unsigned id = 0; id < PREF_WINDOWS; ++id) {
            PrefWindow window;
            PrefGetWindow(id, &window);
            EXPECT_EQ(window.flags, id <= 50 ? 3u : 2u) << id;
            EXPECT_TRUE(PrefIsWindowDefault(id));
        }
        EXPECT_EQ(0, memcmp(PrefGetKeys(), ConstKeyGetDefaultBindings(), KEYS * 4));
        uint32_t remap[KEYS];
        FrameGetKeyRemap(KEYS, remap);
        EXPECT_EQ(0, memcmp(remap, ConstKeyGetDefaultBindings(), sizeof(remap)));
        EXPECT_STREQ(PrefGetString(PREF_STRING_SLOT_ORDER), L"");
        for (unsigned location = 0; location < PREF_LOCATION_COUNT; ++location)
            EXPECT_FALSE(PrefIsDirty(location));
    });
}

TEST(PrefDevice, WordsFromCapsMemoryAndMetrics) {
    const struct {
        uint32_t caps, memory;
        int      m20, m21;
        uint32_t words[6];
    } cases[] = {
        { 0x808100, 64u << 20, 2, 2, { 1, 1, 3, 2, 3, 0 } },
        { 0, 8u << 20, 1, 1, { 0, 0, 0, 1, 1, 2 } },
        { 0x100, 32u << 20, 1, 0, { 0, 0, 1, 1, 2, 0 } },
        { 0x8100, 16u << 20, 0, 0, { 0, 0, 0, 1, 1, 1 } },
        // Memory rounds to the nearest MB: just under 64 MB counts as 64.
        { 0x808100, (64u << 20) - 0x80000, 1, 1, { 0, 1, 2, 2, 3, 0 } },
        { 0x808100, (64u << 20) - 0x80001, 1, -1, { 0, 0, 1, 1, 3, 0 } },
        // The most a card reports, and just below where rounding passes 32 bits.
        { 0x808100, 0xFFFFFFFFu, 2, 2, { 1, 1, 3, 2, 3, 0 } },
        { 0x808100, 0xFFF7FFFFu, 2, 2, { 1, 1, 3, 2, 3, 0 } },
    };
    for (const auto & c : cases) {
        uint32_t words[6];
        PrefCalcDeviceWords(c.caps, c.memory, c.m20, c.m21, words);
        EXPECT_EQ(std::vector<uint32_t>(words, words + 6), std::vector<uint32_t>(c.words, c.words + 6))
            << std::hex << c.caps << " " << c.memory;
    }
}

TEST_F(PrefApi, ARangeClampTurnsAValueAboveTheMaximumIntoTheMinimum) {
    In(0, [&] {
        PrefValueSet(PREF_VALUE_VOL_MUSIC, 150, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 0u);
        PrefValueSet(PREF_VALUE_CAMERA_FOV, 49, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_FOV), 50u);
        PrefValueSet(PREF_VALUE_SCREEN_SIZE_X, 0xFFFFFFFF, false);  // no maximum
        EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 0xFFFFFFFFu);
        PrefValueSet(PREF_VALUE_SCREEN_SIZE_X, 639, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 640u);
        // Without bit 0 the UI's value is clamped silently.
        PrefSetValue(PREF_VALUE_CAMERA_ROTATION_SPEED, 200);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_ROTATION_SPEED), 25u);
    });
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
    EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_LOCAL));
}

TEST_F(PrefApi, AnOutOfRangeClientValueIsFatal) {
    EXPECT_ASSERT(In(0, [] { PrefSetValue(PREF_VALUE_VOL_MUSIC, 150); }), "clampedValue == clientValue");
}

TEST_F(PrefApi, LanguageClamps) {
    In(0, [] {
        unsigned user = OsGetUserLanguage();
        PrefValueSet(PREF_VALUE_LANGUAGE, 17, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 17u);
        PrefValueSet(PREF_VALUE_LANGUAGE, 11, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), user == 7 ? 0u : user);
        PrefValueSet(PREF_VALUE_LANGUAGE_AUDIO, 7, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO), 7u);
        PrefValueSet(PREF_VALUE_LANGUAGE_AUDIO, 8, false);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO), LangGetAudioLanguage(user));
    });
}

TEST_F(PrefApi, ValueSettersBroadcastTheStoredValueEvenWithoutAChange) {
    In(0, [&] {
        PrefSetValue(PREF_VALUE_VOL_MUSIC, 75);
        EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_LOCAL));
        PrefSetValue(PREF_VALUE_VOL_MUSIC, 40);
        EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_LOCAL));
        // The internal setter tells only of a change.
        PrefValueSet(PREF_VALUE_VOL_MUSIC, 40, false);
        PrefValueSet(PREF_VALUE_VOL_MUSIC, 41, false);
    });
    EXPECT_EQ(TakeNotices(), (std::vector<PrefNotice>{ { UI_MSG_PREF_VALUE_CHANGED, 27, 75 },
                                                       { UI_MSG_PREF_VALUE_CHANGED, 27, 40 },
                                                       { UI_MSG_PREF_VALUE_CHANGED, 27, 41 } }));
}

TEST_F(PrefApi, EnumsAreSetByValueAndAnAbsentValueSelectsTheFirst) {
    In(0, [&] {
        PrefSetEnum(PREF_ENUM_UI_SCALE, 1);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 1);
        EXPECT_EQ(PrefStateGet().enums[PREF_ENUM_UI_SCALE], 2u);
        PrefSetEnum(PREF_ENUM_UI_SCALE, 5);
        EXPECT_EQ(PrefStateGet().enums[PREF_ENUM_UI_SCALE], 0u);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
        PrefSetEnum(PREF_ENUM_UI_SCALE, -1);  // unchanged: no notice
    });
    EXPECT_EQ(TakeNotices(), (std::vector<PrefNotice>{ { UI_MSG_PREF_ENUM_CHANGED, 6, 2 },
                                                       { UI_MSG_PREF_ENUM_CHANGED, 6, 0 } }));
}

TEST_F(PrefApi, FlagsChangeOnlyWhenTheirTruthChanges) {
    In(0, [&] {
        PrefSetFlag(0, 5);
        EXPECT_EQ(PrefGetFlag(0), 5u);
        PrefSetFlag(0, 7);
        EXPECT_EQ(PrefGetFlag(0), 5u);
        PrefSetFlag(0, 0);
    });
    EXPECT_EQ(TakeNotices(), (std::vector<PrefNotice>{ { UI_MSG_PREF_FLAG_CHANGED, 0, 5 },
                                                       { UI_MSG_PREF_FLAG_CHANGED, 0, 0 } }));
    EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_ACCT));
}

TEST_F(PrefApi, StringsCompareByTheirRowAndTellNoOne) {
    In(0, [] {
        PrefStringSet(PREF_STRING_EMAIL, L"Player@Example.com", false);
        PrefSetString(PREF_STRING_EMAIL, L"PLAYER@example.COM");
        EXPECT_STREQ(PrefGetString(PREF_STRING_EMAIL), L"Player@Example.com");
        EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_LOCAL));
        PrefStringSet(PREF_STRING_SECURITY_CHARACTER_NAME, L"Ash", false);
        PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"ASH");
        EXPECT_STREQ(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME), L"ASH");
        EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_LOCAL));
        // Longer texts are cut to the 255 units and terminator the store holds.
        wchar_t text[400];
        for (unsigned i = 0; i < 399; ++i)
            text[i] = L'a' + i % 26;
        text[399] = 0;
        PrefSetString(PREF_STRING_SLOT_ORDER, text);
        EXPECT_EQ(StrLen(PrefGetString(PREF_STRING_SLOT_ORDER)), 255u);
    });
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(PrefApi, ChatFilterMode) {
    const struct {
        int32_t  home;
        uint32_t flag2, flag3;
        unsigned mode;
    } cases[] = { { 5, 0, 0, 3 }, { 6, 1, 1, 3 }, { 0, 1, 1, 2 }, { 1, 0, 1, 0 }, { 4, 0, 0, 1 } };
    In(0, [&] {
        for (const auto & c : cases) {
            GcAccountGet().homeTerritory = c.home;
            PrefFlagSet(PREF_FLAG_CHAT_FILTER_2, c.flag2, false);
            PrefFlagSet(PREF_FLAG_CHAT_FILTER_0, c.flag3, false);
            EXPECT_EQ(PrefGetChatFilterMode(), c.mode) << c.home << c.flag2 << c.flag3;
        }
        GcAccountGet().homeTerritory = 0;
        for (unsigned mode : { 0u, 1u, 2u }) {
            PrefSetChatFilterMode(mode);
            EXPECT_EQ(PrefGetChatFilterMode(), mode);
        }
    });
    EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_ACCT));
}

TEST_F(PrefApi, WindowsCompareRoundedAndNotifyWithTheStoredRecord) {
    In(0, [&] {
        PrefWindow window = { PREF_WINDOW_VISIBLE, { 10.2f, 20, 30, 40 } };
        PrefSetWindow(12, window);
        EXPECT_FALSE(PrefIsWindowDefault(12));
        window.coords[0] = 9.8f;  // rounds to the same
        PrefSetWindow(12, window);
        PrefGetWindow(12, &window);
        EXPECT_FLOAT_EQ(window.coords[0], 10.2f);
        PrefSetWindowVisible(12, false);
        PrefSetWindowVisible(12, false);
        EXPECT_FALSE(PrefIsWindowVisible(12));
        PrefResetWindow(12);
        EXPECT_TRUE(PrefIsWindowDefault(12));
    });
    EXPECT_EQ(TakeNotices(), (std::vector<PrefNotice>{ { UI_MSG_PREF_WINDOW_CHANGED, 12, 1 },
                                                       { UI_MSG_PREF_WINDOW_CHANGED, 12, 0 },
                                                       { UI_MSG_PREF_WINDOW_CHANGED, 12, 3 } }));
    EXPECT_EQ(PrefGetFlushDelay(PREF_LOCATION_ACCT), 30000u);
}

TEST_F(PrefApi, PlacementsMapBitsAndCoordinatesBothWays) {
    In(0, [] {
        const struct {
            uint32_t window, placement;
        } bits[] = { { 0x02, 0x01 }, { 0x04, 0x02 }, { 0x08, 0x10 }, { 0x10, 0x08 }, { 0x20, 0x04 } };
        for (const auto & b : bits) {
            PrefWindow    window = { b.window | PREF_WINDOW_VISIBLE, { 1, 2, 3, 4 } };
            PrefPlacement placement;
            PrefWindowToPosition(window, &placement);
            EXPECT_EQ(placement.flags, b.placement);
            EXPECT_EQ(std::vector<float>(placement.coords, placement.coords + 4), (std::vector<float>{ 1, 4, 3, 2 }));
            // Back again the window keeps its own visible bit (window 60 is hidden).
            PrefWindow back;
            PrefPositionToWindow(0, placement, &back);
            EXPECT_EQ(back.flags, b.window | PREF_WINDOW_VISIBLE);
            PrefPositionToWindow(60, placement, &back);
            EXPECT_EQ(back.flags, b.window);
            EXPECT_EQ(std::vector<float>(back.coords, back.coords + 4), (std::vector<float>{ 1, 2, 3, 4 }));
        }
    });
}

TEST_F(PrefApi, KeyTablesGoToTheFrameRemapAndTheAccount) {
    In(0, [] {
        uint32_t keys[KEYS];
        memcpy(keys, PrefGetKeys(), sizeof(keys));
        PrefSetKeys(KEYS, keys);
        EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
        keys[5] = 200;
        PrefSetKeys(KEYS, keys);
        EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_ACCT));
        uint32_t remap[KEYS];
        FrameGetKeyRemap(KEYS, remap);
        EXPECT_EQ(remap[5], 200u);
    });
    EXPECT_ASSERT(In(0, [] { PrefSetKeys(KEYS - 1, PrefGetKeys()); }), "count == KEYS");
}

TEST_F(PrefApi, CharacterDataHidesWindow93First) {
    In(0, [&] {
        PrefWindowSet(93, { PREF_WINDOW_VISIBLE, { 1, 2, 3, 4 } }, false);
        TakeNotices();
        PrefSetCharacterData(0, nullptr);
        EXPECT_FALSE(PrefIsWindowVisible(93));
    });
    EXPECT_EQ(TakeNotices(), (std::vector<PrefNotice>{ { UI_MSG_PREF_WINDOW_CHANGED, 93, 0 } }));
}

TEST_F(PrefApi, ResetRemoteRestoresAccountCharacterAndWindowDefaults) {
    unsigned saves = PrefGetSaveCount(PREF_LOCATION_ACCT);
    In(0, [] {
        PrefSetFlag(0, 1);
        PrefSetFlag(11, 0);
        PrefSetFlag(17, 1);  // kept by every reset
        PrefSetWindow(3, { 0, { 5, 5, 5, 5 } });
        PrefSetValue(PREF_VALUE_CLOCK_MODE, 2);
        PrefSetValue(PREF_VALUE_VOL_MUSIC, 10);
        PrefResetRemote();
        EXPECT_EQ(PrefGetFlag(0), 0u);
        EXPECT_EQ(PrefGetFlag(11), 1u);
        EXPECT_EQ(PrefGetFlag(17), 1u);
        EXPECT_TRUE(PrefIsWindowDefault(3));
        EXPECT_EQ(PrefGetValue(PREF_VALUE_CLOCK_MODE), 0u);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 10u);
    });
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_CHAR));
    EXPECT_TRUE(PrefIsDirty(PREF_LOCATION_LOCAL));
    // The cancelled save timers never fire.
    Run(40000);
    EXPECT_EQ(PrefGetSaveCount(PREF_LOCATION_ACCT), saves);
}

TEST_F(PrefTest, GettersBeforeInitAreAnError) {
    In(0, [] { memset(&PrefStateGet(), 0, sizeof(PrefState)); });
    EXPECT_ASSERT(In(0, [] { PrefGetValue(0); }), "s_initialized");
    EXPECT_ASSERT(In(0, [] { PrefGetFlag(0); }), "s_initialized");
}

TEST_F(PrefApi, IdsOutOfRangeAreAnError) {
    EXPECT_ASSERT(In(0, [] { PrefGetValue(PREF_VALUES); }), "pref < PREF_VALUES");
    EXPECT_ASSERT(In(0, [] { PrefGetWindow(PREF_WINDOWS, nullptr); }), "pref < PREF_WINDOWS");
}

// The party listing value is stored as its opposite; a stored value the map
// lacks reads as the first pair's value.
TEST_F(PrefApi, MappedValuesAreStoredThroughTheGameValueMaps) {
    In(0, [] {
        EXPECT_EQ(PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 1u);
        EXPECT_EQ(PrefValueGetStored(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 0u);
        PrefSetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT, 0);
        EXPECT_EQ(PrefValueGetStored(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 1u);
        PrefValueSetStored(PREF_VALUE_AUTO_TOURN_PARTY_SORT, 0);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 1u);
        PrefValueSetStored(PREF_VALUE_AUTO_TOURN_PARTY_SORT, 7);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 1u);
        PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, 7);
        EXPECT_EQ(PrefValueGetStored(PREF_VALUE_SKILL_LIST_SORT_METHOD), 7u);
    });
    EXPECT_ASSERT(In(0, [] { PrefSetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT, 2); }), "mappingPtr != mappingTerm");
}
