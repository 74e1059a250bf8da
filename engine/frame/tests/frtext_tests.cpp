// Frame text layout: line counts, breaking, placement and the drawing
// wrappers. Widths with the test font: 'a' to 'e' advance 2 to 6, a space 4,
// a CJK character 6; the font height is 14 and one unit is one pixel.

#include "engine/frame/tests/frtexttest.h"

#include <vector>

namespace {

#define FRTEXT_EXPECT_SIZE(size, w, h) EXPECT_RECT(FrameTextSizeRect(size), 0, 0, (w), (h))

MathRect FrameTextSizeRect (const MathVec2 & size) {
    return { 0, 0, size.x, size.y };
}

constexpr wchar_t FRTEXT_ID = 0x4E00;   // an ideograph
constexpr wchar_t FRTEXT_CO = 0x3001;   // ideographic comma: never starts a line
constexpr wchar_t FRTEXT_OQ = 0x300C;   // opening quote: never ends a line

class FrameTextLayoutTest : public FrameTextFixture {
protected:
    void SetUp () override {
        FrameTextFixture::SetUp();
        DefineTestFont(0, 0, 0);
        FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
    }

    struct Result {
        std::vector<FrameTextLine> lines;
        unsigned                   chars;
        MathRect                   bounds;
    };

    static Result Layout (const std::wstring & text, const MathRect & rect, uint32_t flags = 0,
                          FrameTextParams * extra = nullptr) {
        TArray<FrameTextLine> lines;
        Result                result{};
        FrameTextParams       params = extra ? *extra : FrameTextParams{};
        params.fields |= FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINES;
        params.bounds   = &result.bounds;
        params.chars    = &result.chars;
        params.lineData = &lines;
        FrameTextLayout(0, text.c_str(), -1, rect, flags, FRAME_TEXT_STYLE_DEFAULT, 0, 0, &params, nullptr);
        if (extra)
            extra->offset = params.offset;
        result.lines.assign(lines.begin(), lines.end());
        return result;
    }

    // "start/shown/used" per line, joined with spaces.
    static std::string Shape (const Result & result) {
        std::string shape;
        for (const FrameTextLine & line : result.lines) {
            shape += (shape.empty() ? "" : " ") + std::to_string(line.start) + "/" + std::to_string(line.shown) + "/" +
                     std::to_string(line.used);
        }
        return shape;
    }
};

TEST_F(FrameTextLayoutTest, TheRectHeightLimitsTheLines) {
    // round((100 + 2) / (14 + 2)) = 6 lines; the seventh is neither laid out nor counted.
    Result six = Layout(L"a\nb\nc\nd\ne\na\nb\nc", { 0, 0, 200, 100 });
    EXPECT_EQ(six.lines.size(), 6u);
    EXPECT_EQ(six.chars, 12u);
    EXPECT_EQ(Shape(six), "0/1/2 2/1/2 4/1/2 6/1/2 8/1/2 10/1/2");

    TArray<HGrModel> models;
    FrameTextLayout(0, L"a\nb\nc\nd\ne\na\nb\nc", -1, { 0, 0, 200, 100 }, 0, 0, 0, 0, nullptr, &models);
    EXPECT_EQ(models.Count(), 6u);
    for (HGrModel model : models)
        HandleClose(model);

    // Even an empty or inverted rect lays out one line.
    EXPECT_EQ(Layout(L"ab\nab", { 0, 0, 200, 3 }).lines.size(), 1u);
    EXPECT_EQ(Shape(Layout(L"ab", { 10, 10, 0, 0 })), "0/0/0");
}

TEST_F(FrameTextLayoutTest, BreaksAtSpacesCutsLongWordsAndKeepsCjkRules) {
    struct Case {
        const char *  name;
        std::wstring  text;
        float         width;
        uint32_t      flags;
        const char *  shape;
    };
    const Case cases[] = {
        // "ab c" (13) fits 15, "ab cd" (18) not: the break space is used, not shown.
        { "space", L"ab cd", 15, 0, "0/2/3 3/2/2" },
        { "long word", L"eeeeeeeeee", 20, 0, "0/3/3 3/3/3 6/3/3 9/1/1" },
        { "feed", L"ab\n\ncd", 100, 0, "0/2/3 3/0/1 4/2/2" },
        // "ab  " (13) fits 16: the break at the third space uses all three.
        { "trailing spaces", L"ab   cd", 16, 0, "0/2/5 5/2/2" },
        { "single line", L"ab cd e", 15, FRAME_TEXT_SINGLE_LINE, "0/4/4" },
        { "cjk", std::wstring(5, FRTEXT_ID), 20, 0, "0/3/3 3/2/2" },
        { "no line start", { FRTEXT_ID, FRTEXT_ID, FRTEXT_ID, FRTEXT_CO, FRTEXT_ID }, 20, 0, "0/2/2 2/3/3" },
        { "no line end", { FRTEXT_ID, FRTEXT_ID, FRTEXT_OQ, FRTEXT_ID, FRTEXT_ID }, 20, 0, "0/2/2 2/3/3" },
        { "latin after cjk", { FRTEXT_ID, FRTEXT_ID, 'a', 'b', 'c', 'd' }, 20, 0, "0/2/2 2/4/4" },
        // A break before the line's own first character would place nothing:
        // the line is cut at the fit instead.
        { "only the line start breaks", { FRTEXT_ID, FRTEXT_ID, FRTEXT_ID, FRTEXT_ID, FRTEXT_CO, FRTEXT_CO, FRTEXT_CO }, 20, 0, "0/3/3 3/3/3 6/1/1" },
    };
    for (const Case & c : cases)
        EXPECT_EQ(Shape(Layout(c.text, { 0, 0, c.width, 1000 }, c.flags)), c.shape) << c.name;

    Result space = Layout(L"ab cd", { 0, 0, 15, 1000 });
    EXPECT_EQ(space.lines[0].box.x1 - space.lines[0].box.x0, 5) << "measured again without the space";
    EXPECT_EQ(space.chars, 5u);
}

TEST_F(FrameTextLayoutTest, BreakPositions) {
    const std::wstring text = { 'a', ' ', 'b', FRTEXT_ID, FRTEXT_ID, FRTEXT_CO, FRTEXT_OQ, FRTEXT_ID };
    struct Case {
        unsigned pos;
        bool     breaks;
    };
    const Case cases[] = {
        { 0, false },  // the text's start, not a space
        { 1, true },   // a space
        { 2, false },  // Latin after a space
        { 3, true },   // CJK after Latin
        { 4, true },   // between ideographs
        { 5, false },  // no-line-start character
        { 6, true },   // after the comma, before the quote
        { 7, false },  // after a no-line-end character
    };
    for (const Case & c : cases)
        EXPECT_EQ(FrameTextCanBreakBefore(text.c_str(), c.pos), c.breaks) << c.pos;
    EXPECT_TRUE(FrameTextCanBreakBefore(L" a", 0));
    EXPECT_TRUE(IsCjkChar(0xAC00) && IsCjkChar(0xFFDC) && !IsCjkChar(0x2FFF) && !IsCjkChar(0xFFDD));
}

TEST_F(FrameTextLayoutTest, AnOffsetShortensTheFirstLineAndReportsWhereTheTextEnded) {
    // 10 units left on the first line: "eeee" does not fit and moves whole.
    FrameTextParams offset{};
    offset.fields = FRAME_TEXT_PARAM_OFFSET;
    offset.offset = { 50, 0 };
    Result moved = Layout(L"eeee ab", { 0, 0, 60, 100 }, 0, &offset);
    EXPECT_EQ(Shape(moved), "0/0/0 0/7/7");
    EXPECT_EQ(moved.lines[0].box.x0, 50);
    EXPECT_EQ(moved.lines[1].box.x0, 0);
    EXPECT_EQ(offset.offset.x, 33) << "the right end of the last line";
    EXPECT_EQ(offset.offset.y, -16) << "one pitch down";
    EXPECT_EQ(moved.bounds.x0, 0) << "bounds start at the first line's x before the offset";

    // Continuing on the same line: the text starts where the offset says.
    offset.offset = { 20, 0 };
    Result same = Layout(L"ab", { 0, 0, 60, 100 }, 0, &offset);
    EXPECT_EQ(Shape(same), "0/2/2");
    EXPECT_RECT(same.lines[0].box, 20, 86, 25, 100);
    EXPECT_EQ(offset.offset.x, 25);
    EXPECT_EQ(offset.offset.y, 0);
}

TEST_F(FrameTextLayoutTest, LinesAlignAndTheBlockIsPlacedVertically) {
    const MathRect rect = { 0, 0, 100, 100 };
    struct Case {
        uint32_t flags;
        float    x0first, x0second;  // widths 5 and 18
        float    yfirst;
    };
    const Case cases[] = {
        { 0, 0, 0, 86 },                                      // first line against y1
        { FRAME_TEXT_RIGHT, 95, 82, 86 },                     // both end at x1
        { FRAME_TEXT_CENTER, 48, 41, 86 },                    // 50 - 2.5 rounds to 48 (half to even)
        { FRAME_TEXT_BOTTOM, 0, 0, 16 },                      // y0 + (2 - 1) * 16
        { FRAME_TEXT_VCENTER, 0, 0, 51 },                     // (16 * 2 - 2) / 2 + 50 - 14
        { FRAME_TEXT_RIGHT | FRAME_TEXT_BOTTOM, 95, 82, 16 },
    };
    for (const Case & c : cases) {
        Result result = Layout(L"ab\neee", rect, c.flags);
        ASSERT_EQ(result.lines.size(), 2u);
        EXPECT_RECT(result.lines[0].box, c.x0first, c.yfirst, c.x0first + 5, c.yfirst + 14) << c.flags;
        EXPECT_RECT(result.lines[1].box, c.x0second, c.yfirst - 16, c.x0second + 18, c.yfirst - 2) << c.flags;
        EXPECT_RECT(result.bounds, std::min(c.x0first, c.x0second), c.yfirst - 16,
                    std::max(c.x0first + 5, c.x0second + 18), c.yfirst + 14) << c.flags;
    }
}

TEST_F(FrameTextLayoutTest, OneExclusiveEffectStaysByPrecedence) {
    struct Case {
        uint32_t flags, kept;
    };
    const Case cases[] = {
        { 0x01 | 0x08 | 0x40 | 0x10, 0x01 }, { 0x08 | 0x40 | 0x10, 0x08 }, { 0x40 | 0x10, 0x40 },
        { 0x10 | 0x80 | 0x100, 0x190 },      { 0x01 | 0x100, 0x101 },       { 0x2, 0x2 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(FrameTextEffectFlags(c.flags), c.kept) << c.flags;

    // The style's bold reaches the measuring: each glyph one unit wider.
    FrameDefineTextStyle(1, 0, GR_TEXT_BOLD, 0xffffffff, nullptr);
    MathVec2 plain = FrameMeasureText(root, L"abc", -1, { 0, 0, 100, 100 }, 0, 0, 0, nullptr);
    MathVec2 bold  = FrameMeasureText(root, L"abc", -1, { 0, 0, 100, 100 }, 0, 1, 0, nullptr);
    EXPECT_EQ(plain.x, 9);
    EXPECT_EQ(bold.x, 12);
    EXPECT_EQ(bold.y, 14);
}

TEST_F(FrameTextLayoutTest, MeasuringAnswersTheBoundsSize) {
    FRTEXT_EXPECT_SIZE(FrameMeasureText(root, L"", -1, { 0, 0, 100, 100 }, 0, -1, 0, nullptr), 0, 0);
    FRTEXT_EXPECT_SIZE(FrameMeasureText(0, L"ab", -1, { 0, 0, 100, 100 }, 0, -1, 0, nullptr), 0, 0);
    FRTEXT_EXPECT_SIZE(FrameMeasureText(root, nullptr, -1, { 0, 0, 100, 100 }, 0, -1, 0, nullptr), 0, 0);
    FRTEXT_EXPECT_SIZE(FrameMeasureText(root, L"ab\neee", -1, { 0, 0, 100, 100 }, 0, -1, 0, nullptr), 18, 30);
    FRTEXT_EXPECT_SIZE(FrameMeasureText(root, L"ab\neee", 2, { 0, 0, 100, 100 }, 0, -1, 0, nullptr), 5, 14);

    // The caller's params get the lines; its own bounds target is kept.
    TArray<FrameTextLine> lines;
    MathRect              bounds{};
    FrameTextParams       params = { FRAME_TEXT_PARAM_LINES | FRAME_TEXT_PARAM_BOUNDS, &bounds, nullptr, &lines, {} };
    FRTEXT_EXPECT_SIZE(FrameMeasureText(root, L"ab cd", -1, { 0, 0, 15, 100 }, 0, -1, 0, &params), 9, 30);
    EXPECT_EQ(lines.Count(), 2u);
    EXPECT_RECT(bounds, 0, 70, 9, 100);
}

TEST_F(FrameTextLayoutTest, CallerErrorsAssert) {
    TArray<HGrModel> models;
    FrameTextParams  params = { FRAME_TEXT_PARAM_BOUNDS, nullptr, nullptr, nullptr, {} };
    EXPECT_ASSERT(FrameTextLayout(0, nullptr, -1, { 0, 0, 9, 9 }, 0, 0, 0, 0, nullptr, &models), "text");
    EXPECT_ASSERT(FrameTextLayout(0, L"a", -1, { 0, 0, 9, 9 }, 0, 0, 0, 0, nullptr, nullptr), "params || models");
    EXPECT_ASSERT(FrameTextLayout(0, L"a", -1, { 0, 0, 9, 9 }, 0, 0, 0, 0, &params, nullptr),
                  "!(fields & FRAME_TEXT_PARAM_BOUNDS) || params->bounds");
    EXPECT_ASSERT(FrameDrawText(0, L"a", -1, { 0, 0, 9, 9 }, 0, 0, 0, 0, nullptr, nullptr, 6), "frameId");
}

TEST_F(FrameTextLayoutTest, DrawingAddsOnlyTheNewModelsToTheLayer) {
    FrameId f = Placed("F", { 10, 10 }, { 100, 100 });
    TArray<HGrModel> mine;
    FrameTextLayout(0, L"a\nb\nc", -1, { 0, 0, 100, 100 }, 0, 0, 0, 0, nullptr, &mine);
    ASSERT_EQ(mine.Count(), 3u);
    painters[f] = [&](FrameId id, const FrameMsgPaint &) {
        FrameDrawText(id, L"ab\ncd", -1, { 0, 0, 100, 100 }, 0, -1, 0, 0xff00ff00, nullptr, &mine, 6);
        FrameDrawText(id, L"e", -1, { 0, 0, 100, 100 }, 0, -1, 0, 0, nullptr, nullptr, 4);
    };
    Update();
    ASSERT_EQ(mine.Count(), 5u);
    ASSERT_EQ(Layer(f, 6).Count(), 2u);
    EXPECT_EQ(ModelId(Layer(f, 6)[0]), ModelId(mine[3]));
    EXPECT_EQ(ModelId(Layer(f, 6)[1]), ModelId(mine[4]));
    EXPECT_EQ(Layer(f, 4).Count(), 1u);
    for (HGrModel model : mine)
        HandleClose(model);  // the layer keeps references of its own
    EXPECT_EQ(Layer(f, 6).Count(), 2u);
    Render();

    // The record form draws with the frame's style on layer 6.
    FrameMsgText record = { L"abc", -1, { 0, 0, 100, 100 }, 0, 0, 0, nullptr, nullptr };
    painters[f] = [&](FrameId id, const FrameMsgPaint &) { FrameDrawTextParams(id, record); };
    FrameInvalidate(f);
    Update();
    EXPECT_EQ(Layer(f, 6).Count(), 1u);
    EXPECT_EQ(Layer(f, 4).Count(), 0u);
}

} // namespace
