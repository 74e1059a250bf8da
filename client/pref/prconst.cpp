#include "client/pref/pref_local.h"

#include "base/rtl/error.h"

namespace {

constexpr unsigned PRC_ACCT  = PREF_LOCATION_ACCT;
constexpr unsigned PRC_CHAR  = PREF_LOCATION_CHAR;
constexpr unsigned PRC_LOCAL = PREF_LOCATION_LOCAL;

constexpr int32_t s_prconstCharSortOrder[] = { 0, 1, 2 };
constexpr int32_t s_prconstZeroToFour[]    = { 0, 1, 2, 3, 4 };
constexpr int32_t s_prconstZeroToThree[]   = { 0, 1, 2, 3 };
constexpr int32_t s_prconstUiScale[]       = { -1, 0, 1, 2 };

constexpr uint32_t PRC_NO_MAX = 0xFFFFFFFF;
constexpr uint32_t PRC_BIT0   = PREF_VALUE_FLAG_CLIENT_IN_RANGE;

} // namespace

#define PRCONST_ENUM(name, list, key) { name, sizeof(list) / sizeof(list[0]), list, key, PRC_LOCAL }

const PrefEnumInfo s_enumInfo[PREF_ENUMS] = {
    PRCONST_ENUM(L"CharSortOrder", s_prconstCharSortOrder, 7),
    PRCONST_ENUM(L"MultiSample", s_prconstZeroToFour, 3),
    PRCONST_ENUM(L"Reflections", s_prconstZeroToThree, 0),
    PRCONST_ENUM(L"ShaderQuality", s_prconstZeroToThree, 6),
    PRCONST_ENUM(L"ShadowQuality", s_prconstZeroToFour, 2),
    PRCONST_ENUM(L"TerrainQuality", s_prconstZeroToFour, 1),
    PRCONST_ENUM(L"UiScale", s_prconstUiScale, 5),
    PRCONST_ENUM(L"FpsLimit", s_prconstZeroToThree, 8),
};

#undef PRCONST_ENUM

const PrefStringInfo s_stringInfo[PREF_STRINGS] = {
    { L"Email", 0, nullptr, 0, PRC_LOCAL },
    { L"SlotOrder", PREF_STRING_FLAG_CASE_SENSITIVE, nullptr, 1, PRC_ACCT },
    { L"SecurityCharacterName", PREF_STRING_FLAG_CASE_SENSITIVE, nullptr, 2, PRC_LOCAL },
};

const PrefValueInfo s_valueInfo[PREF_VALUES] = {
    { L"AutoTournPartySort", 0, 27, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, GmApiGetIndexMap },
    { L"ChatState", 0, 16, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"ChatTab", 0, 14, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"DistrictLastVisitedLanguage", 0, 29, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"DistrictLastVisitedLanguage", 0, 30, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"DistrictLastVisitedNonInternationalLanguage", 0, 31, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"DistrictLastVisitedNonInternationalLanguage", 0, 32, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"FloaterScale", PRC_BIT0, 21, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"FullscreenGamma", 0, 15, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 0x38000, nullptr },
    { L"InventoryBag", PRC_BIT0, 12, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 5, nullptr },
    { L"Language", PRC_BIT0, 0, PRC_LOCAL, PREF_CLAMP_LANGUAGE, 0, 0, nullptr },
    { L"LanguageAudio", PRC_BIT0, 20, PRC_LOCAL, PREF_CLAMP_AUDIO_LANGUAGE, 0, 0, nullptr },
    { L"LastDevice", PRC_BIT0, 13, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 65535, nullptr },
    { L"Refresh", 0, 1, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"ScreenSizeX", 0, 2, PRC_LOCAL, PREF_CLAMP_RANGE, 640, PRC_NO_MAX, nullptr },
    { L"ScreenSizeY", 0, 3, PRC_LOCAL, PREF_CLAMP_RANGE, 480, PRC_NO_MAX, nullptr },
    { L"SkillListFilterRarity", 0, 24, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, GmApiGetIndexMap },
    { L"SkillListSortMethod", 0, 25, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, GmApiGetIndexMap },
    { L"SkillListViewMode", 0, 26, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, GmApiGetIndexMap },
    { L"SoundQuality", PRC_BIT0, 17, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 4, nullptr },
    { L"StorageBagPage", 0, 23, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 7, nullptr },
    { L"Territory", 0, 22, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 6, nullptr },
    { L"TextureLod", 0, 4, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 2, nullptr },
    { L"TexFilterMode", 0, 28, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"VolBackground", PRC_BIT0, 9, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"VolDialog", PRC_BIT0, 18, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"VolEffect", PRC_BIT0, 10, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"VolMusic", PRC_BIT0, 11, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"VolUi", PRC_BIT0, 19, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 100, nullptr },
    { L"Vote", 0, 33, PRC_ACCT, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"WindowPosX", 0, 5, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 0x7FFFFFFF, nullptr },
    { L"WindowPosY", 0, 6, PRC_LOCAL, PREF_CLAMP_RANGE, 0, 0x7FFFFFFF, nullptr },
    { L"WindowSizeX", 0, 7, PRC_LOCAL, PREF_CLAMP_RANGE, 20, PRC_NO_MAX, nullptr },
    { L"WindowSizeY", 0, 8, PRC_LOCAL, PREF_CLAMP_RANGE, 20, PRC_NO_MAX, nullptr },
    { L"SealedSeed", 0, 34, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"SealedCount", 0, 35, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"CameraFov", 0, 36, PRC_LOCAL, PREF_CLAMP_RANGE, 50, 100, nullptr },
    { L"CameraRotationSpeed", 0, 37, PRC_LOCAL, PREF_CLAMP_RANGE, 25, 175, nullptr },
    { L"ScreenBorderless", 0, 38, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"VolMaster", PRC_BIT0, 39, PRC_LOCAL, PREF_CLAMP_NONE, 0, 0, nullptr },
    { L"ClockMode", PRC_BIT0, 40, PRC_ACCT, PREF_CLAMP_RANGE, 0, 2, nullptr },
};

#define PRCONST_A(key, def) { nullptr, key, PRC_ACCT, def }
#define PRCONST_C(key, def) { nullptr, key, PRC_CHAR, def }
#define PRCONST_L(name, key, def) { name, key, PRC_LOCAL, def }

const PrefFlagInfo s_flagInfo[PREF_FLAGS] = {
    /*  0 */ PRCONST_A(72, PREF_DEF_OFF),
    /*  1 */ PRCONST_A(73, PREF_DEF_OFF),
    /*  2 */ PRCONST_A(17, PREF_DEF_OFF),
    /*  3 */ PRCONST_A(16, PREF_DEF_OFF),
    /*  4 */ PRCONST_A(31, PREF_DEF_OFF),
    /*  5 */ PRCONST_A(35, PREF_DEF_OFF),
    /*  6 */ PRCONST_A(18, PREF_DEF_OFF),
    /*  7 */ PRCONST_A(19, PREF_DEF_OFF),
    /*  8 */ PRCONST_A(20, PREF_DEF_OFF),
    /*  9 */ PRCONST_A(21, PREF_DEF_OFF),
    /* 10 */ PRCONST_A(22, PREF_DEF_OFF),
    /* 11 */ PRCONST_C(36, PREF_DEF_ON),
    /* 12 */ PRCONST_C(58, PREF_DEF_ON),
    /* 13 */ PRCONST_C(10, PREF_DEF_ON),
    /* 14 */ PRCONST_C(11, PREF_DEF_ON),
    /* 15 */ PRCONST_C(12, PREF_DEF_ON),
    /* 16 */ PRCONST_C(13, PREF_DEF_ON),
    /* 17 */ PRCONST_A(48, PREF_DEF_KEPT),
    /* 18 */ PRCONST_A(76, PREF_DEF_ON),
    /* 19 */ PRCONST_L(L"LanguageAudioMatchText", 49, PREF_DEF_ON),
    /* 20 */ PRCONST_L(L"AutoHideUi", 40, PREF_DEF_KEPT),
    /* 21 */ PRCONST_A(9, PREF_DEF_ON),
    /* 22 */ PRCONST_A(5, PREF_DEF_OFF),
    /* 23 */ PRCONST_A(3, PREF_DEF_ON),
    /* 24 */ PRCONST_A(47, PREF_DEF_ON),
    /* 25 */ PRCONST_A(38, PREF_DEF_KEPT),
    /* 26 */ PRCONST_A(37, PREF_DEF_KEPT),
    /* 27 */ PRCONST_A(63, PREF_DEF_KEPT),
    /* 28 */ PRCONST_A(64, PREF_DEF_KEPT),
    /* 29 */ PRCONST_A(65, PREF_DEF_KEPT),
    /* 30 */ PRCONST_A(66, PREF_DEF_KEPT),
    /* 31 */ PRCONST_A(67, PREF_DEF_KEPT),
    /* 32 */ PRCONST_A(68, PREF_DEF_KEPT),
    /* 33 */ PRCONST_A(69, PREF_DEF_KEPT),
    /* 34 */ PRCONST_A(70, PREF_DEF_KEPT),
    /* 35 */ PRCONST_A(71, PREF_DEF_KEPT),
    /* 36 */ PRCONST_A(30, PREF_DEF_OFF),
    /* 37 */ PRCONST_A(79, PREF_DEF_OFF),
    /* 38 */ PRCONST_A(53, PREF_DEF_OFF),
    /* 39 */ PRCONST_A(54, PREF_DEF_OFF),
    /* 40 */ PRCONST_A(55, PREF_DEF_OFF),
    /* 41 */ PRCONST_A(56, PREF_DEF_OFF),
    /* 42 */ PRCONST_A(57, PREF_DEF_OFF),
    /* 43 */ PRCONST_A(52, PREF_DEF_OFF),
    /* 44 */ PRCONST_L(L"PostProcess", 1, PREF_DEF_DEVICE),
    /* 45 */ PRCONST_L(L"EmailAddress", 15, PREF_DEF_ON),
    /* 46 */ PRCONST_L(L"Windowed", 2, PREF_DEF_ON),
    /* 47 */ PRCONST_A(4, PREF_DEF_ON),
    /* 48 */ PRCONST_C(6, PREF_DEF_ON),
    /* 49 */ PRCONST_C(7, PREF_DEF_OFF),
    /* 50 */ PRCONST_A(77, PREF_DEF_ON),
    /* 51 */ PRCONST_A(43, PREF_DEF_OFF),
    /* 52 */ PRCONST_A(42, PREF_DEF_OFF),
    /* 53 */ PRCONST_A(50, PREF_DEF_OFF),
    /* 54 */ PRCONST_L(L"SoundEax", 34, PREF_DEF_OFF),
    /* 55 */ PRCONST_L(L"SoundGlobalFocus", 39, PREF_DEF_OFF),
    /* 56 */ PRCONST_L(L"SoundHardware3d", 33, PREF_DEF_OFF),
    /* 57 */ PRCONST_A(60, PREF_DEF_ON),
    /* 58 */ PRCONST_A(75, PREF_DEF_ON),
    /* 59 */ PRCONST_A(14, PREF_DEF_ON),
    /* 60 */ PRCONST_A(78, PREF_DEF_OFF),
    /* 61 */ PRCONST_A(25, PREF_DEF_ON),
    /* 62 */ PRCONST_A(26, PREF_DEF_ON),
    /* 63 */ PRCONST_A(27, PREF_DEF_ON),
    /* 64 */ PRCONST_A(28, PREF_DEF_ON),
    /* 65 */ PRCONST_L(L"VerticalSync", 29, PREF_DEF_ON),
    /* 66 */ PRCONST_A(8, PREF_DEF_OFF),
    /* 67 */ PRCONST_L(L"WarnOnUrlLaunchGeneric", 61, PREF_DEF_ON),
    /* 68 */ PRCONST_L(L"WarnOnUrlLaunchWiki", 62, PREF_DEF_ON),
    /* 69 */ PRCONST_A(41, PREF_DEF_KEPT),
    /* 70 */ PRCONST_A(74, PREF_DEF_ON),
    /* 71 */ PRCONST_L(L"MarketplaceDelistWarning", 80, PREF_DEF_ON),
    /* 72 */ PRCONST_L(L"MarketplaceOverdraftWarning", 81, PREF_DEF_ON),
    /* 73 */ PRCONST_L(L"SealedC0", 82, PREF_DEF_ON),
    /* 74 */ PRCONST_L(L"SealedC1", 83, PREF_DEF_ON),
    /* 75 */ PRCONST_L(L"SealedC2", 84, PREF_DEF_ON),
    /* 76 */ PRCONST_L(L"SealedC3", 85, PREF_DEF_ON),
    /* 77 */ PRCONST_L(L"SealedC4", 86, PREF_DEF_ON),
    /* 78 */ PRCONST_L(L"SoundOptimizeStereo", 87, PREF_DEF_OFF),
    /* 79 */ PRCONST_A(88, PREF_DEF_ON),
    /* 80 */ PRCONST_L(L"PortalAuth", 89, PREF_DEF_KEPT),
    /* 81 */ PRCONST_L(L"DisablePortal", 90, PREF_DEF_KEPT),
    /* 82 */ PRCONST_L(L"PlayerResolution", 91, PREF_DEF_OFF),
    /* 83 */ PRCONST_L(L"WindowedFullscreen", 92, PREF_DEF_OFF),
    /* 84 */ PRCONST_L(L"NoLod", 93, PREF_DEF_OFF),
    /* 85 */ PRCONST_A(94, PREF_DEF_OFF),
    /* 86 */ PRCONST_A(95, PREF_DEF_OFF),
    /* 87 */ PRCONST_A(96, PREF_DEF_OFF),
    /* 88 */ PRCONST_A(97, PREF_DEF_OFF),
    /* 89 */ PRCONST_A(98, PREF_DEF_OFF),
    /* 90 */ PRCONST_A(99, PREF_DEF_OFF),
    /* 91 */ PRCONST_A(100, PREF_DEF_OFF),
    /* 92 */ PRCONST_A(101, PREF_DEF_KEPT),
};

#undef PRCONST_A
#undef PRCONST_C
#undef PRCONST_L

// Windows 0 to 50 are visible by default; all but 70 (local) and 93
// (character) are account preferences.
#define PRCONST_W(id, key) { key, (id) == 70 ? PRC_LOCAL : (id) == 93 ? PRC_CHAR : PRC_ACCT, (id) <= 50 }

const PrefWindowInfo s_windowInfo[PREF_WINDOWS] = {
    PRCONST_W(0, 49),   PRCONST_W(1, 50),   PRCONST_W(2, 55),   PRCONST_W(3, 44),   PRCONST_W(4, 3),
    PRCONST_W(5, 58),   PRCONST_W(6, 103),  PRCONST_W(7, 0),    PRCONST_W(8, 77),   PRCONST_W(9, 78),
    PRCONST_W(10, 7),   PRCONST_W(11, 82),  PRCONST_W(12, 5),   PRCONST_W(13, 48),  PRCONST_W(14, 56),
    PRCONST_W(15, 76),  PRCONST_W(16, 54),  PRCONST_W(17, 53),  PRCONST_W(18, 57),  PRCONST_W(19, 59),
    PRCONST_W(20, 10),  PRCONST_W(21, 6),   PRCONST_W(22, 60),  PRCONST_W(23, 4),   PRCONST_W(24, 45),
    PRCONST_W(25, 61),  PRCONST_W(26, 29),  PRCONST_W(27, 62),  PRCONST_W(28, 11),  PRCONST_W(29, 13),
    PRCONST_W(30, 12),  PRCONST_W(31, 8),   PRCONST_W(32, 63),  PRCONST_W(33, 9),   PRCONST_W(34, 1),
    PRCONST_W(35, 14),  PRCONST_W(36, 15),  PRCONST_W(37, 28),  PRCONST_W(38, 18),  PRCONST_W(39, 19),
    PRCONST_W(40, 20),  PRCONST_W(41, 90),  PRCONST_W(42, 21),  PRCONST_W(43, 22),  PRCONST_W(44, 23),
    PRCONST_W(45, 47),  PRCONST_W(46, 24),  PRCONST_W(47, 25),  PRCONST_W(48, 80),  PRCONST_W(49, 26),
    PRCONST_W(50, 27),  PRCONST_W(51, 68),  PRCONST_W(52, 69),  PRCONST_W(53, 70),  PRCONST_W(54, 31),
    PRCONST_W(55, 17),  PRCONST_W(56, 39),  PRCONST_W(57, 81),  PRCONST_W(58, 32),  PRCONST_W(59, 33),
    PRCONST_W(60, 93),  PRCONST_W(61, 89),  PRCONST_W(62, 34),  PRCONST_W(63, 42),  PRCONST_W(64, 35),
    PRCONST_W(65, 46),  PRCONST_W(66, 36),  PRCONST_W(67, 91),  PRCONST_W(68, 51),  PRCONST_W(69, 65),
    PRCONST_W(70, 66),  PRCONST_W(71, 85),  PRCONST_W(72, 30),  PRCONST_W(73, 16),  PRCONST_W(74, 84),
    PRCONST_W(75, 86),  PRCONST_W(76, 87),  PRCONST_W(77, 88),  PRCONST_W(78, 79),  PRCONST_W(79, 37),
    PRCONST_W(80, 64),  PRCONST_W(81, 38),  PRCONST_W(82, 92),  PRCONST_W(83, 52),  PRCONST_W(84, 83),
    PRCONST_W(85, 71),  PRCONST_W(86, 72),  PRCONST_W(87, 73),  PRCONST_W(88, 74),  PRCONST_W(89, 75),
    PRCONST_W(90, 40),  PRCONST_W(91, 67),  PRCONST_W(92, 43),  PRCONST_W(93, 94),  PRCONST_W(94, 95),
    PRCONST_W(95, 96),  PRCONST_W(96, 97),  PRCONST_W(97, 98),  PRCONST_W(98, 99),  PRCONST_W(99, 100),
    PRCONST_W(100, 101), PRCONST_W(101, 102),
};

#undef PRCONST_W

#define PRCONST_FLAG(id, on)    { PREF_STEP_FLAG, 0, id, on }
#define PRCONST_ENUM(id, index) { PREF_STEP_ENUM, 0, id, index }
#define PRCONST_VALUE(id, v)    { PREF_STEP_VALUE, 0, id, v }
#define PRCONST_DEVICE(kind, id, word) { PREF_STEP_DEVICE, kind, id, word }

const PrefDefaultStep s_localDefaults[] = {
    { PREF_STEP_USER_LANGUAGE, 0, PREF_VALUE_LANGUAGE, 0 },
    { PREF_STEP_USER_LANGUAGE, 0, PREF_VALUE_LANGUAGE_AUDIO, 0 },
    PRCONST_FLAG(19, 1),
    PRCONST_DEVICE(PREF_STEP_ENUM, PREF_ENUM_REFLECTIONS, 2),
    PRCONST_DEVICE(PREF_STEP_ENUM, PREF_ENUM_TERRAIN_QUALITY, 4),
    PRCONST_DEVICE(PREF_STEP_ENUM, PREF_ENUM_SHADOW_QUALITY, 3),
    PRCONST_DEVICE(PREF_STEP_FLAG, 44, 1),
    PRCONST_DEVICE(PREF_STEP_VALUE, PREF_VALUE_TEXTURE_LOD, 5),
    PRCONST_VALUE(PREF_VALUE_FULLSCREEN_GAMMA, 0),
    PRCONST_FLAG(65, 1),
    PRCONST_FLAG(84, 0),
    PRCONST_ENUM(PREF_ENUM_MULTI_SAMPLE, 0),
    PRCONST_ENUM(PREF_ENUM_SHADER_QUALITY, 3),
    PRCONST_VALUE(PREF_VALUE_TEX_FILTER_MODE, 0),
    PRCONST_ENUM(PREF_ENUM_UI_SCALE, 0),
    PRCONST_ENUM(PREF_ENUM_FPS_LIMIT, 0),
    PRCONST_FLAG(83, 0),
    PRCONST_VALUE(PREF_VALUE_REFRESH, 0),
    PRCONST_VALUE(PREF_VALUE_SCREEN_SIZE_X, 1024),
    PRCONST_VALUE(PREF_VALUE_SCREEN_SIZE_Y, 768),
    PRCONST_VALUE(PREF_VALUE_WINDOW_POS_X, 0),
    PRCONST_VALUE(PREF_VALUE_WINDOW_POS_Y, 0),
    PRCONST_VALUE(PREF_VALUE_WINDOW_SIZE_X, 1024),
    PRCONST_VALUE(PREF_VALUE_WINDOW_SIZE_Y, 768),
    PRCONST_FLAG(46, 1),
    PRCONST_VALUE(PREF_VALUE_SCREEN_BORDERLESS, 2),
    PRCONST_VALUE(PREF_VALUE_VOL_MASTER, 100),
    PRCONST_VALUE(PREF_VALUE_VOL_BACKGROUND, 75),
    PRCONST_VALUE(PREF_VALUE_VOL_EFFECT, 75),
    PRCONST_VALUE(PREF_VALUE_VOL_MUSIC, 75),
    PRCONST_VALUE(PREF_VALUE_VOL_DIALOG, 75),
    PRCONST_VALUE(PREF_VALUE_VOL_UI, 75),
    PRCONST_VALUE(PREF_VALUE_CAMERA_FOV, 75),
    PRCONST_VALUE(PREF_VALUE_CAMERA_ROTATION_SPEED, 100),
    PRCONST_VALUE(PREF_VALUE_FLOATER_SCALE, 50),
    PRCONST_VALUE(PREF_VALUE_INVENTORY_BAG, 1),
    PRCONST_VALUE(PREF_VALUE_CHAT_TAB, 0),
    PRCONST_VALUE(PREF_VALUE_CHAT_STATE, 0),
    PRCONST_VALUE(3, 18),
    PRCONST_VALUE(4, 7),
    PRCONST_VALUE(5, 18),
    PRCONST_VALUE(6, 7),
    PRCONST_VALUE(PREF_VALUE_SOUND_QUALITY, 2),
    PRCONST_FLAG(54, 0),
    PRCONST_FLAG(55, 0),
    PRCONST_FLAG(56, 0),
    PRCONST_FLAG(78, 0),
    PRCONST_FLAG(67, 1),
    PRCONST_FLAG(68, 1),
    PRCONST_FLAG(71, 1),
    PRCONST_FLAG(72, 1),
    PRCONST_FLAG(82, 0),
    PRCONST_FLAG(45, 1),
    PRCONST_VALUE(PREF_VALUE_SEALED_SEED, 0),
    PRCONST_VALUE(PREF_VALUE_SEALED_COUNT, 0),
    PRCONST_FLAG(73, 1),
    PRCONST_FLAG(74, 1),
    PRCONST_FLAG(75, 1),
    PRCONST_FLAG(76, 1),
    PRCONST_FLAG(77, 1),
};

#undef PRCONST_FLAG
#undef PRCONST_ENUM
#undef PRCONST_VALUE
#undef PRCONST_DEVICE

const unsigned s_localDefaultCount = sizeof(s_localDefaults) / sizeof(s_localDefaults[0]);
