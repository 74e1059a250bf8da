// The character info panel: the lines shown for a valid, PvP-only and
// broken summary (and for a name the account list lacks), the answers the
// character-select page reads, the location line, and the measured size.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/char/uichinfo.h"
#include "client/ui/char/uichsummary.h"
#include "client/char/chardata.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "engine/controls/ctltext.h"
#include "testing/gamestatetest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned UICHITEST_MARKER_FEMALE = 11;  // appearance slot 6 clear
constexpr unsigned UICHITEST_MARKER_MALE   = 10;
constexpr uint32_t UICHITEST_MALE          = 1;

class UiCharInfoTest : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
    }

    static uint32_t Appearance (unsigned profession, uint32_t sex) {
        return CharDataAppearanceSlotPack(CHAR_APPEARANCE_PROFESSION, profession) | sex;
    }
    static void AddCharacter (const wchar_t name[], const UiCharSummary & summary) {
        TArray<uint8_t> bytes;
        summary.Write(&bytes);
        AddRaw(name, std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count()));
    }
    static void AddRaw (const wchar_t name[], const std::vector<uint8_t> & bytes) {
        GameStateAccount().characters.push_back({ name, bytes, (uint32_t) bytes.size() });
    }

    FrameId Open (const wchar_t name[]) {
        FrameId id = 0;
        InText([&] { id = Control("I", UiCharInfoProc, 0, { 10, 10 }, { 300, 200 }, name); });
        return id;
    }
    void Show (FrameId panel, const wchar_t name[]) {
        InText([&] { FrameSendMsg(panel, UI_CHAR_INFO_MSG_SHOW, (void *) name, nullptr); });
    }
    uint32_t Ask (FrameId panel, unsigned msgId) {
        uint32_t answer = 0xABCD;
        InText([&] { FrameSendMsg(panel, msgId, nullptr, &answer); });
        return answer;
    }
    // Chapter, PvP, primary, secondary, valid.
    std::vector<uint32_t> Answers (FrameId panel) {
        return { Ask(panel, UI_CHAR_INFO_MSG_CHAPTER), Ask(panel, UI_CHAR_INFO_MSG_IS_PVP),
                 Ask(panel, UI_CHAR_INFO_MSG_PROF_PRIMARY), Ask(panel, UI_CHAR_INFO_MSG_PROF_SECONDARY),
                 Ask(panel, UI_CHAR_INFO_MSG_SUMMARY_IS_VALID) };
    }
    static std::wstring Line (FrameId panel, FrameChildCode code) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(panel, code), &text);
        return text.Ptr();
    }
    // The codes of the shown lines, in creation order.
    static std::vector<FrameChildCode> Shown (FrameId panel) {
        std::vector<FrameChildCode> shown;
        for (FrameChildCode code : { 3, 4, 6, 0, 1, 2, 5 }) {
            if (FrameIsShown(FrameGetChild(panel, code)))
                shown.push_back(code);
        }
        return shown;
    }
    // A coded text with the line marker appended, as the panel builds it.
    std::wstring Marked (const std::function<CodedText ()> & text, unsigned marker) {
        std::wstring coded;
        InText([&] { coded = TextAppend(text(), marker); });
        return coded;
    }
    std::wstring NameLine (const wchar_t name[]) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, name } }); });
        return coded;
    }
};

TEST_F(UiCharInfoTest, BrokenSummaryShowsNameAndInvalidLineOnly) {
    UiCharSummary valid;
    valid.appearance = Appearance(4, 0);
    AddCharacter(L"Valid", valid);
    AddRaw(L"Broken", { 9, 0, 1, 2, 3 });
    AddRaw(L"Lying", std::vector<uint8_t>(64));
    GameStateAccount().characters.back().summaryBytes = 65;

    const FrameId panel = Open(L"Valid");
    ASSERT_EQ(1u, Ask(panel, UI_CHAR_INFO_MSG_SUMMARY_IS_VALID));
    // A name the account list lacks answers as a broken summary.
    for (const wchar_t * name : { L"Broken", L"Lying", L"Nobody" }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        Show(panel, name);
        EXPECT_EQ((std::vector<FrameChildCode>{ 3, 5 }), Shown(panel));
        EXPECT_EQ(NameLine(name), Line(panel, UI_CHAR_INFO_CHILD_NAME));
        EXPECT_EQ(Marked([] { return TextEncode(460); }, UICHITEST_MARKER_FEMALE),
                  Line(panel, UI_CHAR_INFO_CHILD_INVALID));
        EXPECT_EQ((std::vector<uint32_t>{ UI_CHAR_INFO_CHAPTER_UNKNOWN, 0, 11, 11, 0 }), Answers(panel));
        EXPECT_EQ(-1, (int32_t) Ask(panel, UI_CHAR_INFO_MSG_CHAPTER));
    }
    Show(panel, L"Valid");
    EXPECT_EQ((std::vector<FrameChildCode>{ 3, 4, 6, 0, 1, 2 }), Shown(panel));
}

TEST_F(UiCharInfoTest, NormalCharacterLines) {
    UiCharSummary summary;
    summary.appearance          = Appearance(3, UICHITEST_MALE);
    summary.chapter             = 2;
    summary.level               = 15;
    summary.secondaryProfession = 5;
    summary.mapId               = 1;
    summary.showCostume         = 1;
    AddCharacter(L"Hero", summary);

    const FrameId panel = Open(L"Hero");
    EXPECT_EQ((std::vector<uint32_t>{ 2, 0, 3, 5, 1 }), Answers(panel));
    EXPECT_EQ((std::vector<FrameChildCode>{ 3, 4, 6, 0, 1, 2 }), Shown(panel));
    const unsigned m = UICHITEST_MARKER_MALE;
    EXPECT_EQ(NameLine(L"Hero"), Line(panel, UI_CHAR_INFO_CHILD_NAME));
    EXPECT_EQ(Marked([] { return TextEncode(456); }, m), Line(panel, UI_CHAR_INFO_CHILD_KIND));
    EXPECT_EQ(Marked([] { return TextEncode(ConstChapterGetNameTextId(2)); }, m),
              Line(panel, UI_CHAR_INFO_CHILD_CHAPTER));
    EXPECT_EQ(Marked([] { return TextEncodeParams(458, { { TEXT_PARAM_NUMBER_FIRST, 15 } }); }, m),
              Line(panel, UI_CHAR_INFO_CHILD_LEVEL));
    EXPECT_EQ(Marked(
                  [] {
                      return TextEncodeParams(455, { { TEXT_PARAM_CODED_FIRST,
                                                       TextEncode(ConstMissionGetClientData(1).nameTextId) } });
                  },
                  m),
              Line(panel, UI_CHAR_INFO_CHILD_LOCATION));
    EXPECT_EQ(Marked(
                  [] {
                      return TextEncodeParams(767, { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(3)) },
                                                     { TEXT_PARAM_CODED_FIRST + 1,
                                                       TextEncode(ConstCharGetProfessionTextId(5)) } });
                  },
                  m),
              Line(panel, UI_CHAR_INFO_CHILD_PROFESSIONS));

    // Without a secondary profession its own name; without either, text 3.
    summary.secondaryProfession = 0;
    AddCharacter(L"Single", summary);
    Show(panel, L"Single");
    EXPECT_EQ(Marked([] { return TextEncode(ConstCharGetProfessionTextId(3)); }, m),
              Line(panel, UI_CHAR_INFO_CHILD_PROFESSIONS));
    summary.appearance = Appearance(0, 0);
    AddCharacter(L"Nothing", summary);
    Show(panel, L"Nothing");
    EXPECT_EQ(Marked([] { return TextEncode(3); }, UICHITEST_MARKER_FEMALE),
              Line(panel, UI_CHAR_INFO_CHILD_PROFESSIONS));
    // Professions past the table are no professions.
    summary.appearance          = Appearance(12, 0);
    summary.secondaryProfession = 14;
    AddCharacter(L"Strange", summary);
    Show(panel, L"Strange");
    EXPECT_EQ(Marked([] { return TextEncode(3); }, UICHITEST_MARKER_FEMALE),
              Line(panel, UI_CHAR_INFO_CHILD_PROFESSIONS));
}

TEST_F(UiCharInfoTest, PvpCharacterHasNoChapterLine) {
    UiCharSummary summary;
    summary.appearance = Appearance(2, 0);
    summary.isPvp      = 1;
    summary.chapter    = 0;
    AddCharacter(L"Fighter", summary);
    summary.chapter = 3;
    AddCharacter(L"Veteran", summary);

    const FrameId panel = Open(nullptr);
    for (const wchar_t * name : { L"Fighter", L"Veteran" }) {
        Show(panel, name);
        EXPECT_EQ((std::vector<FrameChildCode>{ 3, 4, 6, 1, 2 }), Shown(panel));
        EXPECT_EQ(Marked([] { return TextEncode(457); }, UICHITEST_MARKER_FEMALE),
                  Line(panel, UI_CHAR_INFO_CHILD_KIND));
        EXPECT_EQ(1u, Ask(panel, UI_CHAR_INFO_MSG_IS_PVP));
    }
}

TEST_F(UiCharInfoTest, GuildHallLocationWinsOverTheMap) {
    UiCharSummary summary;
    summary.mapId       = 55;
    summary.location[5] = 1;
    AddCharacter(L"Guildie", summary);
    summary.location[5] = 0;
    summary.mapId       = 900;  // past the mission table
    AddCharacter(L"Lost", summary);

    const FrameId panel = Open(L"Guildie");
    const std::wstring guildHall = Marked(
        [] { return TextEncodeParams(455, { { TEXT_PARAM_CODED_FIRST, TextEncode(511) } }); }, UICHITEST_MARKER_FEMALE);
    EXPECT_EQ(guildHall, Line(panel, UI_CHAR_INFO_CHILD_LOCATION));
    // No location of its own: the previous character's is not kept.
    Show(panel, L"Lost");
    EXPECT_EQ(std::wstring(), Line(panel, UI_CHAR_INFO_CHILD_LOCATION));
    EXPECT_EQ(1u, Ask(panel, UI_CHAR_INFO_MSG_SUMMARY_IS_VALID));
}

TEST_F(UiCharInfoTest, MeasuresAtLeastItsMinimum) {
    UiCharSummary summary;
    AddCharacter(L"Small", summary);
    const FrameId panel = Open(L"Small");
    MathVec2      size  = {};
    InText([&] { size = FrameMeasure(panel, { 0, 0 }); });
    EXPECT_GE(size.x, 256.0f);
    EXPECT_GE(size.y, 140.0f);
    EXPECT_ASSERT(InText([&] { FrameSendMsg(panel, UI_CHAR_INFO_MSG_CHAPTER, nullptr, nullptr); }), "chapter");
}

} // namespace
