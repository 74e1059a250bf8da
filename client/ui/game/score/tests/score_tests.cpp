// The score windows over the real character and mission clients: the
// history chart's labels, extent and line geometry, the chart window's drop
// list and scroll following, the summary line and the score boxes.

#include "client/ui/game/score/score_local.h"

#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/const/consttime.h"
#include "client/mission/mscliserver.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"

#include <string>
#include <vector>

namespace {

std::wstring Label (uint32_t seconds) {
    wchar_t text[SCORE_LABEL_CHARS];
    ScoreFormatLabel(seconds, text);
    return text;
}

TEST(ScoreHistoryLabel, MinutesUpToAnHourThenHours) {
    const struct {
        uint32_t        seconds;
        const wchar_t * text;
    } cases[] = { { 0, L"00:00" },       { 30, L"00:30" },        { 3599, L"59:59" },
                  { 3600, L"1:00:00" },  { 36000 + 61, L"10:01:01" }, { 0xFFFFFFFF, L"1193046:28:15" } };
    for (const auto & c : cases)
        EXPECT_EQ(std::wstring(c.text), Label(c.seconds)) << c.seconds;
}

TEST(ScoreHistoryScroll, ExtentIsTwiceTheSlicesLessTheWholeWidth) {
    EXPECT_EQ(100u, ScoreScrollExtent(300, 500));
    EXPECT_EQ(100u, ScoreScrollExtent(300, 500.75f));
    EXPECT_EQ(0u, ScoreScrollExtent(250, 500));
    EXPECT_EQ(0u, ScoreScrollExtent(0, 500));
}

struct Line {
    std::vector<ScoreLineVertex> vertices;
    std::vector<uint16_t>        indices;
};

Line Build (const std::vector<uint32_t> & samples, const ScoreLineView & view) {
    const ScoreLineCounts counts = ScoreLineCount(samples.data(), (unsigned) samples.size(), view);
    Line                  line;
    line.vertices.resize(counts.vertices);
    line.indices.resize(counts.indices);
    ScoreLineWrite(samples.data(), (unsigned) samples.size(), view, counts, line.vertices.data(), line.indices.data());
    return line;
}

// Heights 12 + 244 x v / 255 in a chart 256 high: a zig-zag of 0 and 255
// turns by 488 at every inner sample, a straight line never turns.
TEST(ScoreHistoryLine, SharpBendsTakeABevelGentleOnesTwoVertices) {
    const ScoreLineView view = { 0, 512, 256 };
    const std::vector<uint32_t> zigzag = { 0, 255, 0, 255, 0, 255 };
    const std::vector<uint32_t> flat   = { 10, 10, 10, 10, 10, 10 };
    // (d - first) x 3 - 2 with a bevel at each of the four inner samples.
    const Line sharp = Build(zigzag, view);
    EXPECT_EQ(zigzag.size() * 3 - 2, sharp.vertices.size());
    EXPECT_EQ((sharp.vertices.size() - 2) * 3, sharp.indices.size());
    const Line straight = Build(flat, view);
    EXPECT_EQ(flat.size() * 3 - 2 - 4, straight.vertices.size());
    EXPECT_EQ((straight.vertices.size() - 2) * 3, straight.indices.size());
    EXPECT_EQ(zigzag.size() * 3 - 2, ScoreLineMaxVertices((unsigned) zigzag.size(), view));
    for (const Line * line : { &sharp, &straight })
        for (uint16_t index : line->indices)
            EXPECT_LT(index, line->vertices.size());
    // The straight line keeps 1.5 either side of its height; the last pair
    // lies one sample step per segment right of the view's edge.
    const float y = 12 + 244 * 10.0f / 255;
    for (const ScoreLineVertex & v : straight.vertices)
        EXPECT_NEAR(1.5f, std::fabs(v.y - y), 1e-4f);
    EXPECT_NEAR(4 * SCORE_SAMPLE_DX, straight.vertices.back().x, 1e-4f);
}

// A bend just under one sample step of slope stays plain, one at it bevels.
TEST(ScoreHistoryLine, BevelThresholdIsOneSampleStep) {
    const ScoreLineView view = { 0, 512, 267 };  // 255 units of height: a value is a pixel
    EXPECT_EQ(8u, ScoreLineCount(std::vector<uint32_t>{ 0, 0, 2, 2 }.data(), 4, view).vertices);
    // Both bends of the step turn by 3: two bevels.
    EXPECT_EQ(10u, ScoreLineCount(std::vector<uint32_t>{ 0, 0, 3, 3 }.data(), 4, view).vertices);
}

TEST(ScoreHistoryLine, FewSamplesOrScrolledPastGiveNothing) {
    const ScoreLineView view = { 0, 512, 256 };
    const uint32_t      samples[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(0u, ScoreLineCount(samples, 0, view).vertices);
    EXPECT_EQ(0u, ScoreLineCount(samples, 1, view).vertices);
    EXPECT_EQ(0u, ScoreLineMaxVertices(1, view));
    // first = scroll / 2 = 3: one sample left.
    EXPECT_EQ(0u, ScoreLineCount(samples, 4, { 6, 512, 256 }).vertices);
    EXPECT_EQ(4u, ScoreLineCount(samples, 4, { 4, 512, 256 }).vertices);
    // Only as many samples as whole pixels of width take part.
    EXPECT_EQ(3u * 3 - 2, ScoreLineMaxVertices(4000, { 0, 3.5f, 256 }));
}

TEST(ScoreBoxList, Arrangement) {
    const struct {
        MathVec2 size;
        uint32_t placement, slot;
        MathVec2 point;
    } cases[] = {
        // Wide, upper half: row at h - 100, the second row 108 lower.
        { { 466, 208 }, 0, 1, { 233 - 233, 108 } },
        { { 466, 208 }, 0, 0, { 233 - 233 + 158, 108 } },
        { { 466, 208 }, 0, 2, { 233 - 233 + 316, 108 } },
        { { 466, 208 }, 0, 3, { 233 - 75, 0 } },
        { { 466, 208 }, 0, 4, { 233 - 154, 108 } },
        { { 466, 208 }, 0, 5, { 237, 108 } },
        { { 466, 208 }, SCORE_PLACE_LOWER_HALF, 3, { 158, 108 } },
        // Tall and right of the middle: boxes along y, the second row at x - 158.
        { { 308, 316 }, SCORE_PLACE_VERTICAL | SCORE_PLACE_RIGHT_HALF, 1, { 158, 158 - 158 } },
        { { 308, 316 }, SCORE_PLACE_VERTICAL | SCORE_PLACE_RIGHT_HALF, 3, { 0, 108 } },
        { { 308, 316 }, SCORE_PLACE_VERTICAL, 3, { 158, 108 } },
    };
    for (const auto & c : cases) {
        MathVec2 point;
        ASSERT_TRUE(ScoreBoxListPoint(c.size, c.placement, c.slot, &point)) << c.slot;
        EXPECT_FLOAT_EQ(c.point.x, point.x) << c.placement << " " << c.slot;
        EXPECT_FLOAT_EQ(c.point.y, point.y) << c.placement << " " << c.slot;
    }
    MathVec2 point;
    EXPECT_FALSE(ScoreBoxListPoint({ 466, 208 }, 0, 6, &point));
}

class ScoreWindowTest : public GmWindowFixture {
protected:
    static constexpr unsigned ROW = 41;

    void TearDown () override {
        GmFloatingDialogClose(m_view, ROW);
        GmWindowFixture::TearDown();
    }
    FrameId Window () { return GmFloatingDialogFind(m_view, ROW); }
    FrameId Child (FrameId parent, FrameChildCode code) { return FrameGetChild(parent, code); }
    // Teams 1 and 2, slices of three scores each.
    void History (uint32_t slices) {
        std::vector<uint32_t> points;
        for (uint32_t team = 0; team < 2; ++team)
            for (uint32_t slice = 0; slice < slices; ++slice)
                for (uint32_t score = 0; score < CHAR_SCORES_TEAM; ++score)
                    points.push_back(slice % 256);
        // The server sends the numbers 64 at a time.
        for (size_t at = 0; at < points.size(); at += 64)
            ASSERT_TRUE(Receive({ 190, std::min<size_t>(64, points.size() - at), (uintptr_t) (points.data() + at) }));
        ASSERT_TRUE(Receive({ 192, slices, 0x6 }));
    }
    void Slice (uint32_t slice) {
        const uint32_t points[6] = {};
        ASSERT_TRUE(Receive({ 190, 6, (uintptr_t) points }));
        ASSERT_TRUE(Receive({ 193, slice, 0x6 }));
    }
    int32_t ScrollPos () {
        int32_t pos = 0;
        FrameSendMsg(Child(Window(), 2), CTL_SCROLL_MSG_GET_POS, nullptr, &pos);
        return pos;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Ptr();
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
};

// Reopening keeps the score chosen; the list offers 2, 0, 1 in that order.
TEST_F(ScoreWindowTest, DropListKeepsTheChosenScore) {
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW));
    FrameId list = Child(Window(), 1);
    ASSERT_TRUE(list);
    ASSERT_EQ(3u, CtlDropListGetCount(list));
    EXPECT_EQ((std::vector<uint32_t>{ 2, 0, 1 }), (std::vector<uint32_t>{ CtlDropListGetItemValue(list, 0),
                                                                         CtlDropListGetItemValue(list, 1),
                                                                         CtlDropListGetItemValue(list, 2) }));
    EXPECT_EQ(0, CtlDropListGetSelection(list));
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 2, nullptr);
    GmFloatingDialogClose(m_view, ROW);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW));
    list = Child(Window(), 1);
    EXPECT_EQ(2, CtlDropListGetSelection(list));
    // Back to score 2 for the tests after this one: the choice outlives windows.
    CtlDropListSetSelection(list, 0);
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 0, nullptr);
    GmFloatingDialogClose(m_view, ROW);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW));
    EXPECT_EQ(0, CtlDropListGetSelection(Child(Window(), 1)));
}

// The history 500 wide: 300 slices give an extent of 100, the range
// extent + 32. A view at the end follows the newest slices; one scrolled
// back stays while the range grows.
TEST_F(ScoreWindowTest, ScrollFollowsOnlyAViewAtTheEnd) {
    const FrameFormControl controls[] = { { 0, 10, 40, 500, 256, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 } };
    FrameRegisterForm(0, L"ScoreChart", { 520, 330 }, 1, controls);
    History(300);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW));
    FrameRectLayoutPass();
    const FrameId scrollBar = Child(Window(), 2);
    EXPECT_EQ(132, CtlScrollGetRange(scrollBar).max);
    // The empty range put the view at its end: it follows to the clamped end.
    EXPECT_EQ(132, ScrollPos());
    // It moves once the extent passes it, by 64 within the range.
    for (uint32_t slice = 300; slice < 316; ++slice)
        Slice(slice);
    EXPECT_EQ(164, CtlScrollGetRange(scrollBar).max);
    EXPECT_EQ(132, ScrollPos());
    Slice(316);
    EXPECT_EQ(166, CtlScrollGetRange(scrollBar).max);
    EXPECT_EQ(166, ScrollPos());
    FrameNotify(scrollBar, CTL_SCROLL_NOTIFY_PAGE_MIN, 0, nullptr);
    EXPECT_EQ(38, ScrollPos());
    Slice(317);
    EXPECT_EQ(168, CtlScrollGetRange(scrollBar).max);
    EXPECT_EQ(38, ScrollPos());
}

TEST_F(ScoreWindowTest, TeamEnableOutOfRangeBreaksTheInvariant) {
    History(4);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW));
    ScoreTeamEnable enable = { 1, 0 };
    FrameSendMsg(Window(), SCORE_MSG_TEAM_ENABLE, &enable, nullptr);
    enable.series = 2;
    EXPECT_ASSERT(FrameSendMsg(Window(), SCORE_MSG_TEAM_ENABLE, &enable, nullptr), "msg.series < m_teamEnable.Count()");
}

TEST_F(ScoreWindowTest, SummaryOneSidedThenTwoSidedFlashesOnlyOnChange) {
    const std::wstring draw = TextEncode(60001), red1 = TextEncode(60002), red2 = TextEncode(60003),
                       blue1 = TextEncode(60004), blue2 = TextEncode(60005);
    ASSERT_TRUE(Receive({ 191, 0, 0, 0, (uintptr_t) draw.c_str(), (uintptr_t) L"" }));
    const FrameId summary = Child(m_view, SCORE_SUMMARY_CHILD);
    ASSERT_TRUE(summary);
    const FrameId one = Child(summary, 4);
    ASSERT_TRUE(one);
    EXPECT_TRUE(FrameTestStyles(one, CTLTEXT_STYLE_CENTER));
    EXPECT_EQ(0xFFFFFFFFu, Color(one));
    EXPECT_EQ(draw, Coded(one));
    EXPECT_FALSE(Child(summary, 0));

    ASSERT_TRUE(Receive({ 191, 1, 2, 0, (uintptr_t) red1.c_str(), (uintptr_t) blue1.c_str() }));
    ASSERT_EQ(summary, Child(m_view, SCORE_SUMMARY_CHILD));
    ASSERT_TRUE(Child(summary, 0) && Child(summary, 1));
    EXPECT_FALSE(Child(summary, 4));
    EXPECT_EQ(ConstColorGetTeamTextColor(1), Color(Child(summary, 0)));
    EXPECT_EQ(ConstColorGetTeamTextColor(2), Color(Child(summary, 1)));
    EXPECT_TRUE(FrameTestStyles(Child(summary, 1), CTLTEXT_STYLE_RIGHT));
    // Side 0 had "draw": its change flashes; side 1 had no text before.
    EXPECT_TRUE(Child(summary, 2));
    EXPECT_FALSE(Child(summary, 3));
    FrameDestroy(Child(summary, 2));
    ASSERT_TRUE(Receive({ 191, 1, 2, 0, (uintptr_t) red1.c_str(), (uintptr_t) blue2.c_str() }));
    EXPECT_FALSE(Child(summary, 2));
    EXPECT_TRUE(Child(summary, 3));
}

// The first two-sided summary does not flash.
TEST_F(ScoreWindowTest, FirstSummaryDoesNotFlash) {
    const std::wstring a = TextEncode(60001), b = TextEncode(60002);
    ASSERT_TRUE(Receive({ 191, 3, 0, 0, (uintptr_t) a.c_str(), (uintptr_t) b.c_str() }));
    const FrameId summary = Child(m_view, SCORE_SUMMARY_CHILD);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(Child(summary, 2));
    EXPECT_FALSE(Child(summary, 3));
}

class ScoreBoxTest : public ScoreWindowTest {
protected:
    FrameId List () { return Child(Child(m_view, 87), SCORE_BOX_LIST_CHILD); }
    // Main text id 0: none.
    void Score (uint32_t slot, uint32_t flags, uint32_t limit, unsigned mainId, uint32_t icon = 18) {
        const std::wstring main = mainId ? TextEncode(mainId) : L"";
        ASSERT_TRUE(Receive({ 421, slot, flags, limit, (uintptr_t) Head().c_str(), 0xFF00FF00, (uintptr_t) main.c_str(),
                              0xFFFF0000, icon, 1 }));
    }
    static std::wstring Head () { return TextEncode(60010); }
    static std::wstring Main (unsigned id) { return TextEncode(id); }
};

TEST_F(ScoreBoxTest, MainTextFlashesOnlyOnUpdates) {
    ASSERT_TRUE(List());
    Score(0, 0, 0, 60003);
    const FrameId box = Child(List(), 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(Main(60003), Coded(Child(box, 3)));
    EXPECT_EQ(Head(), Coded(Child(box, 4)));
    EXPECT_FALSE(Child(box, 0));
    Score(0, 0, 0, 60003);
    EXPECT_FALSE(Child(box, 0));
    Score(0, 1, 0, 60004);
    EXPECT_EQ(box, Child(List(), 0));
    EXPECT_TRUE(Child(box, 0));
    EXPECT_EQ(Main(60004), Coded(Child(box, 3)));
    // No main text, no icon: only the headline is left.
    Score(0, 0, 0, 0);
    EXPECT_FALSE(Child(box, 3));
    EXPECT_FALSE(Child(box, 1));
}

// Images 0 to 10, 14, 16 and 17 of the list show; 18 and unlisted ones none.
TEST_F(ScoreBoxTest, OnlyListedIconsShow) {
    const struct {
        uint32_t icon;
        bool     shown;
    } cases[] = { { 0, true }, { 10, true }, { 11, false }, { 14, true }, { 15, false }, { 17, true }, { 18, false },
                  { 0xFFFFFFFF, false } };
    for (const auto & c : cases) {
        Score(5, 0, 0, 60001, c.icon);
        ASSERT_TRUE(Child(List(), 5));
        EXPECT_EQ(c.shown, Child(Child(List(), 5), 1) != 0) << c.icon;
    }
}

TEST_F(ScoreBoxTest, RemovingASlotDestroysOnlyItsBox) {
    Score(0, 0, 0, 60001);
    Score(2, 0, 0, 60002);
    Score(4, 0, 0, 60003);
    const FrameId kept = Child(List(), 2);
    ASSERT_TRUE(Receive({ 422, 0 }));
    EXPECT_FALSE(Child(List(), 0));
    EXPECT_EQ(kept, Child(List(), 2));
    EXPECT_TRUE(Child(List(), 4));
    // A slot the arrangement has no place for is logged and dropped.
    Score(9, 0, 0, 60004);
    EXPECT_FALSE(Child(List(), 9));
}

// The clock shows the slot's remaining time, rewritten as the seconds pass.
TEST_F(ScoreBoxTest, ClockCountsDownOnTheTimer) {
    Score(1, 2, 60000, 0);
    const FrameId box = Child(List(), 1);
    ASSERT_TRUE(box);
    const FrameId clock = Child(box, 2);
    ASSERT_TRUE(clock);
    EXPECT_EQ(std::wstring(ConstTimeFormatDuration(60)), Coded(clock));
    ClockAdvance(400);
    FrameTimerPass(0.5f);
    EXPECT_EQ(std::wstring(ConstTimeFormatDuration(59)), Coded(clock));
    ClockAdvance(1100);
    FrameTimerPass(0.5f);
    EXPECT_EQ(std::wstring(ConstTimeFormatDuration(58)), Coded(clock));
    Score(1, 0, 0, 0);
    EXPECT_FALSE(Child(box, 2));
}

} // namespace
