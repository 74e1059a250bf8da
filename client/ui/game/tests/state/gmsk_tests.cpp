#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmsklocal.h"

#include "base/rtl/log.h"
#include "client/char/tests/charagenttest.h"
#include "client/char/chcliattrib_local.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/mission/mscli_local.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/tests/uipreftest.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned SK_AGENT  = 12;
constexpr unsigned SK_PLAYER = 6;

// Hot-key rows of the skill table: no target, another living agent.
constexpr unsigned SK_NO_TARGET = 3425;
constexpr unsigned SK_OTHER     = 3426;

std::wstring Str (CodedText text) {
    return text ? std::wstring(text) : std::wstring(L"(null)");
}

// A rank-dependent number: green.
std::wstring Green (unsigned stringId, TextParams params) {
    CodedText text = TextEncodeParams(8, { { 7, L"<c=#8fff8f>" } });
    text           = TextAppendParams(text, stringId, params);
    return Str(TextAppendParams(text, 8, { { 7, L"</c>" } }));
}

std::wstring WithGlyph (CodedText text, const wchar_t glyph[]) {
    return Str(TextAppendParams(text, 8, { { 7, glyph } }));
}

class GmSkTest : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        // A sealed deck's seed, among others, from an earlier test.
        UiPrefTestReset();
        m_log = LogQueueCreate(0);
    }
    void TearDown () override {
        LogQueueDestroy(m_log);
        TextReleaseBuffers();
        CharAgentTest::TearDown();
    }
    // The error lines logged since the last call.
    std::vector<std::wstring> Errors () {
        std::vector<std::wstring> lines;
        unsigned                  severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity)) {
            if (severity == LOG_ERROR)
                lines.emplace_back(line);
        }
        return lines;
    }
    void Own () {
        MissionCliContext * mission = MissionCliGetContext();
        mission->map      = MISSION_MAP_GAME;
        mission->playerId = SK_PLAYER;
        MakeControlled(SK_AGENT, SK_PLAYER);
        TakeSent();
    }
    void LoadBar (std::vector<uint32_t> skills) {
        std::vector<uint32_t> copies(skills.size(), 0);
        ASSERT_TRUE(Receive({ 217, SK_AGENT, skills.size(), (uintptr_t) skills.data(), copies.size(),
                              (uintptr_t) copies.data(), 1 }));
        TakeSent();
    }
    // The use requests sent since the last call: skill and target.
    std::vector<std::vector<uint32_t>> Uses () {
        std::vector<std::vector<uint32_t>> uses;
        for (const GameStateSent & sent : TakeSent())
            uses.push_back({ sent.id, sent.Word(1), sent.Word(3), sent.Word(4) });
        return uses;
    }
    LogQueueReader * m_log = nullptr;
};

ConstSkillData SkillRecord (unsigned type, uint32_t flags) {
    ConstSkillData skill = {};
    skill.id             = 77;
    skill.type           = type;
    skill.flags          = flags;
    skill.attribute      = CHAR_ATTRIBS;
    skill.title          = TITLES;
    skill.alternateSkill = SKILLS;
    return skill;
}

TEST_F(GmSkTest, TypeLinesFollowTheThreeTypeTables) {
    constexpr uint32_t T = SKILLFLAG_TOUCH, E = SKILLFLAG_ELITE, H = SKILLFLAG_HALF_RANGE;
    struct Case {
        unsigned type;
        uint32_t flags;
        unsigned compat, combo, title, profession;
        bool     shortForm, alt;
        unsigned id;
    };
    const Case cases[] = {
        // Every row of the type table, plain and elite.
        { 1, 0, 0, 0, 48, 0, false, true, 34036 }, { 2, 0, 0, 0, 48, 0, false, true, 931 },
        { 3, 0, 0, 0, 48, 0, false, true, 956 }, { 3, E, 0, 0, 48, 0, false, true, 957 },
        { 3, E, 0, 0, 48, 0, true, true, 956 },  // the short form drops elite
        { 4, T, 0, 0, 48, 0, false, false, 948 },  // touch untold without the preference
        { 4, T, 0, 0, 48, 0, false, true, 64891 }, { 4, E | T, 0, 0, 48, 0, false, true, 64889 },
        { 4, H, 0, 0, 48, 0, false, true, 64890 }, { 4, E | H, 0, 0, 48, 0, false, true, 71977 },
        { 4, E, 0, 0, 48, 0, false, true, 949 },
        { 5, 0, 0, 0, 48, 0, false, true, 946 }, { 5, E | H, 0, 0, 48, 0, false, true, 71976 },
        { 5, T, 0, 0, 48, 0, false, true, 64888 }, { 5, E | T, 0, 0, 48, 0, false, true, 64886 },
        { 5, H, 0, 0, 48, 0, false, true, 64887 }, { 5, E, 0, 0, 48, 0, false, true, 947 },
        { 6, 0, 0, 0, 48, 0, false, true, 950 }, { 6, E | T, 0, 0, 48, 0, false, true, 951 },
        { 6, T | 0x800000, 0, 0, 48, 0, false, true, 92313 }, { 6, E | 0x800000, 0, 0, 48, 0, false, true, 92312 },
        { 7, 0, 0, 0, 48, 0, false, true, 936 }, { 7, E, 0, 0, 48, 0, false, true, 937 },
        { 7, H, 0, 0, 48, 0, false, true, 82819 }, { 7, E | H, 0, 0, 48, 0, false, true, 82818 },
        { 7, T, 0, 0, 48, 0, false, true, 64885 }, { 7, E | T, 0, 0, 48, 0, false, true, 64884 },
        { 8, 0, 0, 0, 48, 0, false, true, 940 }, { 8, E, 0, 0, 48, 0, false, true, 941 },
        { 9, 0, 0, 0, 48, 0, false, true, 32224 }, { 9, E, 0, 0, 48, 0, false, true, 32225 },
        { 10, 0, 0, 0, 48, 0, false, true, 960 }, { 10, E, 0, 0, 48, 0, false, true, 961 },
        { 10, H, 0, 0, 48, 0, false, true, 71979 }, { 10, E | H, 0, 0, 48, 0, false, true, 71978 },
        { 10, T, 0, 0, 48, 0, false, true, 64895 }, { 10, E | T, 0, 0, 48, 0, false, true, 64894 },
        { 11, 0, 0, 0, 48, 0, false, true, 32222 }, { 11, E, 0, 0, 48, 0, false, true, 32223 },
        { 12, 0, 0, 0, 48, 0, false, true, 952 }, { 12, E, 0, 0, 48, 0, false, true, 953 },
        { 13, 0, 0, 0, 48, 0, false, true, 52243 },
        { 15, 0, 0, 0, 48, 0, false, true, 944 }, { 15, E, 0, 0, 48, 0, false, true, 945 },
        { 16, 0, 0, 0, 48, 0, false, true, 942 }, { 16, E, 0, 0, 48, 0, false, true, 943 },
        { 17, E | T, 0, 0, 48, 0, false, true, 1 }, { 18, 0, 0, 0, 48, 0, false, true, 1 },
        { 19, 0, 0, 0, 48, 0, false, true, 923 }, { 19, E, 0, 0, 48, 0, false, true, 924 },
        { 20, 0, 0, 0, 48, 0, false, true, 938 }, { 20, E, 0, 0, 48, 0, false, true, 939 },
        { 21, 0, 0, 0, 48, 0, false, true, 958 }, { 21, E, 0, 0, 48, 0, false, true, 959 },
        { 23, 0, 0, 0, 48, 0, false, true, 32219 },
        { 24, 0, 0, 0, 48, 0, false, true, 32220 }, { 24, E, 0, 0, 48, 0, false, true, 32221 },
        { 25, 0, 0, 0, 48, 0, false, true, 954 }, { 25, E, 0, 0, 48, 0, false, true, 955 },
        { 26, 0, 0, 0, 48, 0, false, true, 38863 }, { 26, E, 0, 0, 48, 0, false, true, 39729 },
        { 27, 0, 0, 0, 48, 0, false, true, 36382 }, { 27, E, 0, 0, 48, 0, false, true, 36383 },
        { 28, 0, 0, 0, 48, 0, false, true, 18450 }, { 28, E, 0, 0, 48, 0, false, true, 18451 },
        { 29, 0, 0, 0, 48, 0, false, true, 51773 },
        // Attack skills by compatibility mask and combo state.
        { 14, 0, 1, 0, 48, 0, false, true, 913 }, { 14, E, 1, 0, 48, 0, false, true, 914 },
        { 14, 0, 2, 0, 48, 0, false, true, 915 }, { 14, E, 2, 0, 48, 0, false, true, 916 },
        { 14, H, 2, 0, 48, 0, false, true, 64883 }, { 14, E | H, 2, 0, 48, 0, false, true, 71973 },
        { 14, H, 2, 0, 48, 0, false, false, 915 },
        { 14, 0, 8, 1, 48, 0, false, true, 927 }, { 14, E, 8, 1, 48, 0, false, true, 928 },
        { 14, 0, 8, 2, 48, 0, false, true, 929 }, { 14, E, 8, 2, 48, 0, false, true, 930 },
        { 14, 0, 8, 3, 48, 0, false, true, 925 }, { 14, E, 8, 3, 48, 0, false, true, 926 },
        { 14, 0, 16, 0, 48, 0, false, true, 917 }, { 14, E, 16, 0, 48, 0, false, true, 918 },
        { 14, 0, 32, 0, 48, 0, false, true, 36630 }, { 14, E, 32, 0, 48, 0, false, true, 36631 },
        { 14, 0, 64, 0, 48, 0, false, true, 36632 }, { 14, E, 64, 0, 48, 0, false, true, 36633 },
        { 14, T, 64, 0, 48, 0, false, true, 71975 }, { 14, E | T, 64, 0, 48, 0, false, true, 71974 },
        { 14, 0, 70, 0, 48, 0, false, true, 40705 }, { 14, E, 70, 0, 48, 0, false, true, 40706 },
        { 14, 0, 128, 0, 48, 0, false, true, 921 }, { 14, E, 128, 0, 48, 0, false, true, 922 },
        { 14, 0, 185, 0, 48, 0, false, true, 919 }, { 14, E, 185, 3, 48, 0, false, true, 920 },
        { 14, 0, 255, 0, 48, 0, false, true, 911 }, { 14, E, 255, 0, 48, 0, false, true, 912 },
        // Global skills by title, then profession.
        { 22, 0, 0, 0, 40, 2, false, true, 73526 }, { 22, E, 0, 0, 40, 0, false, true, 73527 },
        { 22, 0, 0, 0, 48, 2, false, true, 932 }, { 22, E, 0, 0, 48, 2, false, true, 933 },
        { 22, 0, 0, 0, 48, 8, false, true, 934 }, { 22, E, 0, 0, 48, 8, false, true, 935 },
    };
    for (const Case & c : cases) {
        ConstSkillData skill = SkillRecord(c.type, c.flags);
        skill.weaponReq      = c.compat;
        skill.comboState     = (uint8_t) c.combo;
        skill.title          = (uint8_t) c.title;
        skill.profession     = (uint8_t) c.profession;
        EXPECT_EQ(c.id, GmSkTypeTextIdOf(skill, c.shortForm, c.alt)) << c.type << " 0x" << std::hex << c.flags
                                                                       << " " << std::dec << c.compat << "/" << c.combo;
    }
    // The chapter-5 maps show no line for type 29.
    MissionCliGetContext()->missionId = 876;
    EXPECT_EQ(1u, GmSkTypeTextIdOf(SkillRecord(29, 0), false, true));
    MissionCliGetContext()->missionId = 0;
    EXPECT_EQ(51773u, GmSkTypeTextIdOf(SkillRecord(29, 0), false, true));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GmSkTest, TypesWithoutTextLogAnErrorAndShowText3) {
    struct Case {
        unsigned     type, compat, combo, title, profession;
        std::wstring line;
    };
    const Case cases[] = {
        { 0, 0, 0, 48, 0, L"There is no string to describe skill 77's type." },
        { 30, 0, 0, 48, 0, L"There is no string to describe skill 77's type." },
        { 14, 8, 0, 48, 0,
          L"There is no string to describe an attack skill with attackCompat flags of 0x0008. (skill 77)" },
        { 14, 4, 2, 48, 0,
          L"There is no string to describe an attack skill that provides combo state 2 and has attackCompat flags of "
          L"0x0004. (skill 77)" },
        { 22, 0, 0, 12, 3,
          L"There is no string to describe a global skill that is associated with profession 3 and title 12. "
          L"(skill 77)" },
    };
    for (const Case & c : cases) {
        ConstSkillData skill = SkillRecord(c.type, 0);
        skill.weaponReq      = c.compat;
        skill.comboState     = (uint8_t) c.combo;
        skill.title          = (uint8_t) c.title;
        skill.profession     = (uint8_t) c.profession;
        EXPECT_EQ(3u, GmSkTypeTextIdOf(skill, false, true)) << c.type;
        EXPECT_EQ(std::vector<std::wstring>{ c.line }, Errors()) << c.type;
    }
}

TEST_F(GmSkTest, FlagsThatContradictTheTypeRowAreAsserted) {
    const struct {
        unsigned    type;
        uint32_t    flags;
        const char *message;
    } cases[] = {
        { 1, SKILLFLAG_ELITE, "!(skillFlags & SKILLFLAG_ELITE)" },
        { 3, SKILLFLAG_HALF_RANGE, "!(skillFlags & SKILLFLAG_HALF_RANGE)" },
        { 3, SKILLFLAG_TOUCH, "!(skillFlags & SKILLFLAG_TOUCH)" },
        { 4, SKILLFLAG_TOUCH | SKILLFLAG_HALF_RANGE,
          "!((skillFlags & SKILLFLAG_HALF_RANGE) && (skillFlags & SKILLFLAG_TOUCH))" },
    };
    for (const auto & c : cases)
        EXPECT_ASSERT(GmSkTypeTextIdOf(SkillRecord(c.type, c.flags), false, true), c.message);
}

TEST_F(GmSkTest, ValueTextsColourRankDependentNumbers) {
    ConstSkillData skill = SkillRecord(3, 0);
    skill.descTextId     = 5000;
    skill.conciseTextId  = 5001;
    skill.param1Min = 5, skill.param1Max = 20;
    skill.param2Min = 10, skill.param2Max = 10;
    skill.param3Min = 4, skill.param3Max = 6;
    const std::wstring range = Green(859, { { 1, 5 }, { 2, 17 } });
    const std::wstring plain = Str(TextEncodeParams(4, { { 1, 10 } }));
    const std::wstring four  = Green(4, { { 1, 4 } });
    const std::wstring five  = Green(4, { { 1, 5 } });
    // A rank span for the first, rank 0 alone for the third.
    const auto body = [&] (unsigned id, const std::wstring & a, const std::wstring & b, const std::wstring & c) {
        return Str(TextEncodeParams(id, { { 10, a.c_str() }, { 11, b.c_str() }, { 12, c.c_str() } }));
    };
    const std::wstring type  = Str(TextEncode(956));
    const std::wstring empty = Str(TextEncode(1));
    const std::wstring spanned = body(5000, range, plain, Green(859, { { 1, 4 }, { 2, 6 } }));
    EXPECT_EQ(Str(TextEncodeParams(876, { { 10, type.c_str() }, { 11, spanned.c_str() }, { 12, empty.c_str() } })),
              Str(GmSkBuildDescriptionOf(skill, 0, 12, false)));
    const std::wstring rank0 = body(5001, five, plain, four);
    EXPECT_EQ(Str(TextEncodeParams(876, { { 10, type.c_str() }, { 11, rank0.c_str() }, { 12, empty.c_str() } })),
              Str(GmSkBuildDescriptionOf(skill, 0, 0, true)));
    // Without a type line the layout has no type text.
    skill.type = 17;
    EXPECT_EQ(Str(TextEncodeParams(877, { { 10, rank0.c_str() }, { 11, empty.c_str() } })),
              Str(GmSkBuildDescriptionOf(skill, 0, 0, true)));
}

TEST_F(GmSkTest, TheAttributeLineNamesTheTitleOrTheAttribute) {
    const auto line = [] (const ConstSkillData & skill) { return Str(GmSkBuildDescriptionOf(skill, 0, 0, false)); };
    const auto expected = [] (const ConstSkillData & skill, const std::wstring & attribLine) {
        const std::wstring zero = Str(TextEncodeParams(4, { { 1, 0 } }));
        const std::wstring body = Str(TextEncodeParams(skill.descTextId, { { 10, zero.c_str() }, { 11, zero.c_str() },
                                                                            { 12, zero.c_str() } }));
        const std::wstring type = Str(TextEncode(GmSkTypeTextIdOf(skill, false, false)));
        return Str(TextEncodeParams(876, { { 10, type.c_str() }, { 11, body.c_str() }, { 12, attribLine.c_str() } }));
    };
    const std::wstring attribName = Str(TextEncode(ConstAttribGetNameTextId(3)));
    const std::wstring titleName  = Str(TextEncode(ConstTitleGetClientData(5)->nameTextId));
    const std::wstring attribLine = Str(TextEncodeParams(878, { { 10, attribName.c_str() } }));
    const std::wstring titleLine  = Str(TextEncodeParams(97702, { { 10, titleName.c_str() } }));
    ConstSkillData skill = SkillRecord(3, 0);
    EXPECT_EQ(expected(skill, Str(TextEncode(1))), line(skill));  // no attribute
    skill.attribute = 3;
    EXPECT_EQ(expected(skill, attribLine), line(skill));
    skill.type = 8;
    EXPECT_EQ(expected(skill, Str(TextEncode(1))), line(skill));
    skill.title = 5;  // a title wins over the attribute and the type
    EXPECT_EQ(expected(skill, titleLine), line(skill));
}

TEST_F(GmSkTest, DescriptionsSpanTheGoverningRanks) {
    // Skill 1 is attribute-governed; skill 13 title-governed.
    EXPECT_EQ(Str(GmSkBuildDescription(1, 0, 12, false)), Str(GmSkGetDescription(1)));
    EXPECT_EQ(Str(GmSkBuildDescription(13, 0, 15, false)), Str(GmSkGetDescription(13)));
    PrefSetFlag(GM_SK_PREF_FLAG_CONCISE, 1);
    EXPECT_EQ(Str(GmSkBuildDescription(1, 0, 12, true)), Str(GmSkGetDescription(1)));
    EXPECT_EQ(Str(GmSkBuildDescription(1, 7, 7, true)), Str(GmSkGetDescriptionAtRank(1, 7)));
    EXPECT_ASSERT(GmSkGetDescriptionAtRank(1, 16), "rank <= GM_SK_RANK_MAX");
    ASSERT_EQ(CHAR_ATTRIBS, (unsigned) ConstSkillGetData(2)->attribute);
    EXPECT_EQ(Str(TextEncode(1)), Str(GmSkGetAttributeName(2)));
    EXPECT_EQ(Str(TextEncode(ConstAttribGetNameTextId(ConstSkillGetData(1)->attribute))), Str(GmSkGetAttributeName(1)));
}

TEST_F(GmSkTest, FractionsShowWholeUnitsAndQuarterGlyphs) {
    const std::wstring empty = Str(TextEncode(1));
    const struct {
        float        value;
        std::wstring text;
    } cases[] = {
        { 0, empty },
        { 0.1f, WithGlyph(TextEncode(1), L"\u00bc") },
        { 1.5f, WithGlyph(TextEncodeParams(4, { { 1, 1 } }), L"\u00bd") },
        { 2.0f, Str(TextEncodeParams(4, { { 1, 2 } })) },
        { 0.625f, WithGlyph(TextEncode(1), L"\u00bd") },  // 2.5 quarters: ties go to even
        { 0.875f, Str(TextEncodeParams(4, { { 1, 1 } })) },  // 3.5 quarters: even is 4
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.text, Str(GmSkFormatFraction(c.value))) << c.value;
    EXPECT_ASSERT(GmSkFormatFraction(-0.5f), "value >= 0");
}

TEST_F(GmSkTest, RanksComeFromTheAttributeOrAreZero) {
    Own();
    ASSERT_TRUE(Receive({ 55, SK_AGENT, 10, 15 }));
    const unsigned attribute = ConstSkillGetData(1)->attribute;
    ASSERT_TRUE(Receive({ 59, SK_AGENT, attribute, 9, 9 }));
    EXPECT_EQ(9u, GmSkGetAgentSkillRank(1, SK_AGENT));
    AttribSet(AttribStateFind(SK_AGENT), attribute, 0, -2);  // weakened below 0
    EXPECT_EQ(0u, GmSkGetAgentSkillRank(1, SK_AGENT));
    EXPECT_EQ(0u, GmSkGetAgentSkillRank(2, SK_AGENT));  // no attribute
    EXPECT_EQ(0u, GmSkGetAgentSkillRank(13, SK_AGENT));  // a title the character lacks
    // A hero's title rank is 0.
    ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
    EXPECT_EQ(0u, GmSkGetAgentSkillRank(13, 50));
    EXPECT_ASSERT(GmSkGetAgentSkillRank(13, 51), "CharCliAgentGetControlled() == agentId");
    EXPECT_ASSERT(GmSkGetAgentSkillRank(0, SK_AGENT), "skillId");
}

TEST_F(GmSkTest, MapsDecideWhichSkillsMayBeUsed) {
    Own();
    MissionCliContext * mission = MissionCliGetContext();
    for (uint32_t & mask : mission->chapterMask)
        mask = 0;
    constexpr unsigned ELITE = 9, LIMITED = 3, CHAPTER3 = 3260, PLAIN = 2;
    mission->missionId = 721;  // a type-1 map whose levels end at 10
    EXPECT_TRUE(GmSkIsUsableInMap(0));
    EXPECT_FALSE(GmSkIsUsableInMap(ELITE));
    EXPECT_TRUE(GmSkIsUsableInMap(CHAPTER3));  // open skills
    mission->missionId = 722;
    EXPECT_TRUE(GmSkIsUsableInMap(ELITE));
    mission->missionId = 723;
    EXPECT_FALSE(GmSkIsUsableInMap(LIMITED));
    EXPECT_TRUE(GmSkIsUsableInMap(PLAIN));

    // Elsewhere the chapter follows the access mask.
    mission->missionId = 0;
    EXPECT_TRUE(GmSkIsUsableInMap(PLAIN));
    EXPECT_FALSE(GmSkIsUsableInMap(CHAPTER3));
    mission->chapterMask[MISSION_MASK_ALT] = 1u << 3;
    EXPECT_FALSE(GmSkIsUsableInMap(CHAPTER3));
    mission->chapterMask[MISSION_MASK_BASE] = 1u << 3;
    EXPECT_TRUE(GmSkIsUsableInMap(CHAPTER3));
    // The own player's flag 0x800 makes the alternate mask the one.
    CharCliPlayerGrow(CharCliContextGet(), SK_PLAYER, "test")->summary.word[CHAR_CLASS_WORD_FLAGS] |=
        CHAR_CLASS_FLAG_ALT_CHAPTER;
    mission->chapterMask[MISSION_MASK_ALT] = 0;
    EXPECT_FALSE(GmSkIsUsableInMap(CHAPTER3));
    mission->chapterMask[MISSION_MASK_ALT] = 1u << 3;
    EXPECT_TRUE(GmSkIsUsableInMap(CHAPTER3));

    // A sealed-deck map with a seed: elite skills of another primary
    // profession are out; a deck map without a seed follows the chapters.
    mission->missionId = 796;
    const unsigned primary = CharCliAgentGetPrimaryProfession(SK_AGENT);
    ASSERT_NE((unsigned) ConstSkillGetData(ELITE)->profession, primary);
    EXPECT_TRUE(GmSkIsUsableInMap(ELITE));
    PrefSetValue(PREF_VALUE_SEALED_SEED, 1234);
    EXPECT_FALSE(GmSkIsUsableInMap(ELITE));
    EXPECT_TRUE(GmSkIsUsableInMap(PLAIN));  // in every deck
}

TEST_F(GmSkTest, HotKeysPickTheirTarget) {
    MissionCliGetContext()->missionId = 0;  // the views read the mission's flags
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));  // the targets' rings lie on it
    Own();
    MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1;  // the core chapter
    LoadBar({ 0, SK_NO_TARGET, SK_OTHER });
    EXPECT_EQ(0u, GmSkUseHotkey(SK_AGENT, 0));
    EXPECT_TRUE(Uses().empty());

    EXPECT_EQ(0u, GmSkUseHotkey(SK_AGENT, 1));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 68, SK_NO_TARGET, 0, 0 } }), Uses());

    // Another agent's skill: no selection, and the agent itself does not
    // fit; without an automatic selection the server decides.
    EXPECT_EQ(0u, GmSkUseHotkey(SK_AGENT, 2));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 68, SK_OTHER, 0, 0 } }), Uses());
    // A fitting automatic selection (the foe the camera looks at) is used
    // and becomes the manual one.
    MonsterClass(1, 0);
    MakeMonster(61, 1, OTHER_TEAM);
    AvCreateCharView(61, 0);
    AvSelectSetAutoTarget(true);
    ASSERT_EQ(61u, AvSelectGetAuto());
    EXPECT_EQ(0u, GmSkUseHotkey(SK_AGENT, 2));
    // The automatic target was reported to the server as it was chosen.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 191, 61, 0, 0 }, { 68, SK_OTHER, 61, 0 } }), Uses());
    EXPECT_EQ(61u, AvSelectGetManual());

    // A live manual selection comes first.
    MakeMonster(62, 1, OTHER_TEAM);
    AvCreateCharView(62, 0);
    AvSelectSetManual(62);
    EXPECT_EQ(0u, GmSkUseHotkey(SK_AGENT, 2));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 191, 62, 0, 0 }, { 68, SK_OTHER, 62, 0 } }), Uses());

    EXPECT_ASSERT(GmSkUseHotkey(SK_AGENT, 8), "hotkeyIndex < CHAR_SKILL_HOTKEYS");
    EXPECT_ASSERT(GmSkUseHotkey(0, 1), "agentId");
    AvSelectSetAutoTarget(false);
    AvSelectSetManual(0);
    AvDestroyView(61);
    AvDestroyView(62);
    MapClose();
}

} // namespace
