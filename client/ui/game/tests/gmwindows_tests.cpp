// The character windows' doll, skill tooltip and credits category.

#include "base/rtl/time.h"
#include "client/const/constskill.h"
#include "client/const/constitem.h"
#include "client/pref/pref.h"
#include "client/ui/game/credits/creditscategory.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/game/gmtipskill.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/tests/frdrawtest.h"
#include "engine/text/tests/textrecordbuild.h"
#include "engine/gr/fnt/tests/fnttest.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

TEST_F(GmWindowsTest, DollKeepsWhatItIsToldAndRebuildsOnlyForANewBody) {
    const FrameId doll = Make("D", 0, 0, 0, GmDollProc);
    FrameSetRect(doll, { 0, 0 }, { 128, 256 });
    Pass();
    EXPECT_EQ(GmDollGetState(doll).appearance, 0u);
    // Without composite data every new body logs that it found no assets.
    fnttest::LogCapture log;
    auto           bodies = [&] {
        unsigned count = 0;
        for (const std::wstring & line : log.Lines())
            count += line.find(L"Failed to find any composite assets") != std::wstring::npos;
        return count;
    };
    const uint32_t first = 0x40301020, taller = first | (7 << 1), otherSex = first | 1;
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &first, nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &taller, nullptr);
    EXPECT_EQ(bodies(), 1u);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &otherSex, nullptr);
    EXPECT_EQ(bodies(), 1u);

    const float        fade   = 0.5f;
    const GmDollCamera camera = { 0, 0, 2 };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) -16), nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_FADE, (void *) &fade, nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    GmDollState state = GmDollGetState(doll);
    EXPECT_EQ(state.appearance, otherSex);
    EXPECT_EQ(state.value, -16);
    EXPECT_EQ(state.fade, 0.5f);
    EXPECT_EQ(state.focusPart, 2u);
    const GmDollView view = { 3, 1 };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    EXPECT_EQ(GmDollGetState(doll).pendingPart, 3u) << "the placeholder body is never loaded";
    Update();
    Render();
    FrameDestroy(doll);
}

TEST_F(GmWindowsTest, SkillTooltipShowsTheNameAndTheConciseDescription) {
    PrefInit();
    const GmTipSkillParam param  = { 345, 0, 1, 0, 0 };
    const FrameId         tip    = Make("T", 0, 0, 0, GmTipSkillProc, (void *) &param);
    const ConstSkillData * skill = ConstSkillGetData(345);
    EXPECT_EQ(GmTestCoded(FrameGetChild(tip, GM_TIP_SKILL_CHILD_NAME)), std::wstring(TextEncode(skill->nameTextId)));
    EXPECT_EQ(GmTestCoded(FrameGetChild(tip, GM_TIP_SKILL_CHILD_DESCRIPTION)),
              std::wstring(GmSkGetDescriptionAllRanks(345, true)));
    TextReleaseBuffers();
}

// A template's summary gives the rank; one past the last, read from a file,
// shows as the last.
TEST_F(GmWindowsTest, SkillTooltipAtAnAttributeRankShowsTheDescriptionAtThatRank) {
    PrefInit();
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

// A string file of the records in the test data folder; its path.
std::wstring GmTestWriteStrings (const std::string & name, const std::vector<TextBytes> & records) {
    const fs::path  path = fs::path(TestDataDir()) / name;
    const TextBytes file = TextFileBuild(records);
    std::ofstream(path, std::ios::binary).write((const char *) file.data(), (std::streamsize) file.size());
    return path.wstring();
}

// Credits categories over a string file of their own: the names texts of
// the rows below, in two languages.
class GmCreditsTest : public FrameDrawFixture {
protected:
    static constexpr unsigned NAMES_A = 3, NAMES_B = 4, SOLO = 5, LIST = 6;
    void SetUp () override {
        FrameDrawFixture::SetUp();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        TextSetDownloadFunc(nullptr, 8);
        for (unsigned language : { 0u, 1u }) {
            std::vector<TextBytes> records(8, TextRecordRaw(L"-"));
            records[NAMES_A]  = TextRecordRaw(L"Ann;\"Bo; Jr\"");
            records[NAMES_B]  = TextRecordRaw(L"Cy;Di;Ed;Flo;Gus");
            records[SOLO]     = TextRecordRaw(L"Solo");
            records[LIST]     = TextRecordRaw(language ? L"A;B" : L"A;B;C;D");
            m_files[language] = GmTestWriteStrings("gmcredits_" + std::to_string(language) + ".dat", records);
            const wchar_t * files[] = { m_files[language].c_str() };
            TextSetLanguageFiles(language, 1, files);
        }
        TextSetLanguage(0);
    }
    void TearDown () override {
        TextReleaseBuffers();
        FrameDrawFixture::TearDown();
        std::error_code ignored;
        for (const std::wstring & file : m_files)
            fs::remove(file, ignored);
    }
    // Until the frame has the child with code, or has not after a while.
    static bool WaitFor (FrameId frameId, FrameChildCode code, bool present = true) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((FrameGetChild(frameId, code) != 0) != present && std::chrono::steady_clock::now() < deadline) {
            TextUpdate(32);
            std::this_thread::yield();
        }
        return (FrameGetChild(frameId, code) != 0) == present;
    }
    static std::wstring Plain (FrameId frameId) {
        TArray<wchar_t> text;
        CtlTextGetDecodedText(frameId, &text);
        return text.Count() ? text.Ptr() : L"";
    }
    std::wstring m_files[2];
};

TEST_F(GmCreditsTest, NamesBRunInTwoColumnsUnderTheCentredNames) {
    const ConstCredits record   = { 2, { 100301, 100298, NAMES_A, NAMES_B } };
    const FrameId      category = Make("C", 0, 0, 0, CreditsCategoryProc, (void *) &record);
    EXPECT_EQ(GmTestCoded(FrameGetChild(category, CREDITS_CATEGORY_CHILD_HEADING)), std::wstring(TextEncode(100301)));
    EXPECT_FALSE(FrameGetChild(category, CREDITS_CATEGORY_CHILD_SUBHEADING));
    ASSERT_TRUE(WaitFor(category, 3));
    ASSERT_TRUE(WaitFor(category, 0x1000007));
    FrameSetRect(category, { 0, 0 }, { 400, 600 });
    Pass();
    EXPECT_EQ(L"Bo; Jr", Plain(FrameGetChild(category, 3)));
    EXPECT_FALSE(FrameGetChild(category, 4));
    EXPECT_FALSE(FrameGetChild(category, 0x1000008));
    const float middle = 200;
    for (FrameChildCode code = 0x1000003; code <= 0x1000007; ++code) {
        const MathRect rect = FrameGetWindowRect(FrameGetChild(category, code));
        if (code % 2)
            EXPECT_LE(rect.x1, middle + 0.5f) << code;
        else
            EXPECT_GE(rect.x0, middle - 0.5f) << code;
    }
    // The columns start together below the centred names.
    const MathRect centred = FrameGetWindowRect(FrameGetChild(category, 3));
    const MathRect left    = FrameGetWindowRect(FrameGetChild(category, 0x1000003));
    const MathRect right   = FrameGetWindowRect(FrameGetChild(category, 0x1000004));
    EXPECT_LE(left.y1, centred.y0 + 0.5f);
    EXPECT_EQ(left.y0, right.y0);
    EXPECT_EQ(Plain(FrameGetChild(category, 0x1000003)), L"Cy");
    EXPECT_EQ(Plain(FrameGetChild(category, 0x1000004)), L"Di");
    FrameDestroy(category);
}

TEST_F(GmCreditsTest, ALoneNameIsCentredAndAShorterListDropsTheRest) {
    // No heading, no subheading, one names B name and no names A.
    const ConstCredits solo     = { 3, { 100298, 100298, 100298, SOLO } };
    const FrameId      category = Make("C", 0, 0, 0, CreditsCategoryProc, (void *) &solo);
    EXPECT_FALSE(FrameGetChild(category, CREDITS_CATEGORY_CHILD_HEADING));
    EXPECT_FALSE(FrameGetChild(category, CREDITS_CATEGORY_CHILD_SUBHEADING));
    ASSERT_TRUE(WaitFor(category, CREDITS_CATEGORY_CHILD_NAMES_A));
    EXPECT_EQ(L"Solo", Plain(FrameGetChild(category, CREDITS_CATEGORY_CHILD_NAMES_A)));
    EXPECT_FALSE(FrameGetChild(category, CREDITS_CATEGORY_CHILD_NAMES_B));
    FrameDestroy(category);

    // The text-scale change asks again; the other language's list is shorter.
    const ConstCredits list  = { 3, { 100298, 100298, 100298, LIST } };
    const FrameId      names = Make("C", 0, 0, 0, CreditsCategoryProc, (void *) &list);
    ASSERT_TRUE(WaitFor(names, 0x1000006));
    TextSetLanguage(1);
    FrameSetTextScale(0, 0);
    ASSERT_TRUE(WaitFor(names, 0x1000005, false));
    EXPECT_TRUE(FrameGetChild(names, 0x1000004));
    EXPECT_FALSE(FrameGetChild(names, 0x1000006));
    FrameDestroy(names);
}

// Element tips over a string file of their own: element 0 has a short name
// and an empty note, element 1 a name far wider than a tip and a note.
class GmItemTipMeasureTest : public FrameDrawFixture {
protected:
    void SetUp () override {
        FrameDrawFixture::SetUp();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        const unsigned         count = ConstItemGetElement(0).nameTextId + 1;
        std::vector<TextBytes> records(count, TextRecordRaw(L"-"));
        records[ConstItemGetElement(0).nameTextId] = TextRecordRaw(L"Short");
        records[ConstItemGetElement(1).nameTextId] = TextRecordRaw(std::wstring(150, L'W'));
        records[2457]                              = TextRecordRaw(L"");
        records[2458]                              = TextRecordRaw(L"Note");
        m_file                  = GmTestWriteStrings("gmitemtip.dat", records);
        const wchar_t * files[] = { m_file.c_str() };
        TextSetDownloadFunc(nullptr, count);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
    }
    void TearDown () override {
        TextReleaseBuffers();
        FrameDrawFixture::TearDown();
        std::error_code ignored;
        fs::remove(m_file, ignored);
    }
    // The element's tip once both texts are decoded.
    FrameId Tip (unsigned element) {
        const FrameId tip      = Make("T", 0, 0, 0, ItemTipElementProc, FrameMsgFromValue(element));
        const auto    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((!Decoded(tip, 0) || !Decoded(tip, 1)) && std::chrono::steady_clock::now() < deadline) {
            TextUpdate(32);
            std::this_thread::yield();
        }
        EXPECT_TRUE(Decoded(tip, 0) && Decoded(tip, 1)) << element;
        return tip;
    }
    static bool Decoded (FrameId tip, FrameChildCode code) {
        TArray<wchar_t> text;
        CtlTextMlGetDecodedText(FrameGetChild(tip, code), &text);
        return text.Count() > 1 || (code == 0 && text.Count() == 1);
    }
    std::wstring m_file;
};

// The tip frame's own insets come on top of the texts.
MathVec2 GmTestContent (FrameId tip, const MathVec2 & room) {
    const MathVec2 size   = FrameMeasure(tip, room);
    const MathRect insets = FrameGetInsets(tip);
    return { size.x - insets.x0 - insets.x1, size.y - insets.y0 - insets.y1 };
}

TEST_F(GmItemTipMeasureTest, TipsStayWithin400AndGapOnlyAboveANote) {
    const MathVec2 room = { 1000, 1000 };
    const FrameId  wide = Tip(1);
    const MathVec2 size = GmTestContent(wide, room);
    const MathVec2 name = FrameMeasure(FrameGetChild(wide, 1), { 400, 1000 });
    const MathVec2 note = FrameMeasure(FrameGetChild(wide, 0), { 400, 1000 });
    EXPECT_LE(size.x, 400);
    EXPECT_GT(size.x, 300) << "the name wraps, it is not cut short";
    EXPECT_GT(name.y, 2 * note.y) << "several lines";
    EXPECT_FLOAT_EQ(name.y + 5 + note.y, size.y);

    const FrameId  small     = Tip(0);
    const MathVec2 smallSize = GmTestContent(small, room);
    const MathVec2 smallName = FrameMeasure(FrameGetChild(small, 1), room);
    EXPECT_EQ(0, FrameMeasure(FrameGetChild(small, 0), room).y);
    EXPECT_FLOAT_EQ(smallName.y, smallSize.y) << "no gap without a note";
    EXPECT_FLOAT_EQ(smallName.x, smallSize.x);
}

} // namespace
