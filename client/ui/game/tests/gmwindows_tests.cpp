// The character windows' stand-ins: doll, item tooltip, skill helpers and
// the credits category.

#include "base/rtl/time.h"
#include "client/const/constskill.h"
#include "client/item/itemname.h"
#include "client/ui/game/credits/creditscategory.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmtipskill.h"
#include "client/ui/game/gmtipitem.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/tests/frdrawtest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <string>

namespace {

// Texts are encoded in the fixture's own property context; their decoding
// waits for a string file that never comes.
class GmWindowsTest : public FrameDrawFixture {
protected:
    void SetUp () override {
        FrameDrawFixture::SetUp();
        // Models note when their shared data was last used.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        const wchar_t * files[] = { L"gm_tests_strings.dat" };
        TextSetDownloadFunc(nullptr, 1u << 20);
        for (unsigned language = 0; language < LANGUAGES; ++language)
            TextSetLanguageFiles(language, 1, files);
    }
    void TearDown () override {
        TextReleaseBuffers();
        FrameDrawFixture::TearDown();
    }
};

std::wstring GmTestCoded (FrameId frameId) {
    TArray<wchar_t> text;
    CtlTextGetCodedText(frameId, &text);
    return text.Ptr();
}

unsigned GmTestCount (const std::vector<std::string> & lines, const std::string & prefix) {
    return (unsigned) std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string & line) { return line.rfind(prefix, 0) == 0; });
}

TEST_F(GmWindowsTest, DollKeepsWhatItIsToldAndRebuildsOnlyForANewBody) {
    const FrameId doll = Make("D", 0, 0, 0, GmDollProc);
    FrameSetRect(doll, { 0, 0 }, { 128, 256 });
    Pass();
    EXPECT_EQ(GmDollGetState(doll).appearance, 0u);
    StandInLogClear();
    const uint32_t first = 0x40301020, taller = first | (7 << 1), otherSex = first | 1;
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &first, nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &taller, nullptr);
    EXPECT_EQ(GmTestCount(StandInLines(), "CpsCreatePlayer"), 1u);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &otherSex, nullptr);
    EXPECT_EQ(GmTestCount(StandInTake(), "CpsCreatePlayer"), 2u);

    const float        fade   = 0.5f;
    const GmDollCamera camera = { { 0, 0 }, 2 };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) -16), nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_FADE, (void *) &fade, nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    GmDollState state = GmDollGetState(doll);
    EXPECT_EQ(state.appearance, otherSex);
    EXPECT_EQ(state.value, -16);
    EXPECT_EQ(state.fade, 0.5f);
    EXPECT_EQ(state.view, 2u);
    const GmDollView view = { 3, 1 };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    EXPECT_EQ(GmDollGetState(doll).view, 3u);
    Update();
    Render();
    FrameDestroy(doll);
}

TEST_F(GmWindowsTest, SkillTooltipShowsTheNameAndTheConciseDescription) {
    const GmTipSkillParam param  = { 345, 0, 1, 0, 0 };
    const FrameId         tip    = Make("T", 0, 0, 0, GmTipSkillProc, (void *) &param);
    const ConstSkillData * skill = ConstSkillGetData(345);
    EXPECT_EQ(GmTestCoded(FrameGetChild(tip, GM_TIP_SKILL_CHILD_NAME)), std::wstring(TextEncode(skill->nameTextId)));
    EXPECT_EQ(GmTestCoded(FrameGetChild(tip, GM_TIP_SKILL_CHILD_DESCRIPTION)),
              std::wstring(TextEncode(skill->conciseTextId)));
    TextReleaseBuffers();
}

// A template's summary gives the rank; one past the last, read from a file,
// shows as the last.
TEST_F(GmWindowsTest, SkillTooltipAtAnAttributeRankShowsTheDescriptionAtThatRank) {
    for (uint32_t rank : { 8u, 0xFFFFFFFFu }) {
        const GmTipSkillParam param = { 345, 0, GM_TIP_SKILL_MODE_RANK, 0, rank };
        const FrameId         tip   = Make("T", 0, 0, 0, GmTipSkillProc, (void *) &param);
        EXPECT_EQ(GmTestCoded(FrameGetChild(tip, GM_TIP_SKILL_CHILD_DESCRIPTION)),
                  std::wstring(GmSkGetDescriptionAtRank(345, std::min<uint32_t>(rank, GM_SK_RANK_MAX))))
            << rank;
        FrameDestroy(tip);
    }
    TextReleaseBuffers();
}

TEST_F(GmWindowsTest, ItemTooltipShowsTheItemsName) {
    const GmTipItemParam param = { 3, GM_TIP_ITEM_NAME_OPTIONS };
    const FrameId        tip   = Make("T", 0, 0, 0, GmTipItemGetProc(GM_TIP_ITEM_KIND_PVP_ITEM), (void *) &param);
    EXPECT_EQ(GmTestCoded(FrameGetChild(tip, 0)),
              std::wstring(ItemCliGetPvpItemName(3, GM_TIP_ITEM_NAME_OPTIONS, nullptr, nullptr)));
    EXPECT_ASSERT(GmTipItemGetProc(GM_TIP_ITEM_KINDS), "tipKind < GM_TIP_ITEM_KINDS");
    TextReleaseBuffers();
}

TEST_F(GmWindowsTest, CreditsCategoryShowsItsHeading) {
    const ConstCredits  record = { 2, { 100301, 0, 100298, 100298 } };
    const FrameId       item   = Make("C", 0, 0, 0, CreditsCategoryProc, (void *) &record);
    EXPECT_EQ(GmTestCoded(FrameGetChild(item, CREDITS_CATEGORY_CHILD_HEADING)), std::wstring(TextEncode(100301)));
    TextReleaseBuffers();
}

TEST_F(GmWindowsTest, SkillHelpersAnswerFromTheSkillTable) {
    const struct {
        float        value;
        std::wstring text;
    } cases[] = { { 0, L"0" }, { 0.25f, L"\u00bc" }, { 1.5f, L"1\u00bd" }, { 2.75f, L"2\u00be" }, { 3, L"3" } };
    for (const auto & c : cases)
        EXPECT_EQ(std::wstring(GmSkFormatFraction(c.value)), std::wstring(TextEncodeParams(8, { { 7, c.text.c_str() } })))
            << c.value;
    EXPECT_EQ(GmSkGetRecordFloat(345), ConstSkillGetData(345)->activation);
    EXPECT_EQ(std::wstring(GmSkGetDescriptionAtRank(345, 12)), std::wstring(TextEncode(ConstSkillGetData(345)->descTextId)));
    EXPECT_ASSERT(GmSkGetDescriptionAtRank(345, 16), "rank <= GM_SK_RANK_MAX");
    TextReleaseBuffers();
}

} // namespace
