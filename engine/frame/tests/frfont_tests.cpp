// Frame fonts and text styles: the selection by font set and size step, the
// font numbers that share one graphics font, and the style table.

#include "engine/frame/tests/frtexttest.h"
#include "engine/gr/grfontlocal.h"

namespace {

using FrameFont = FrameTextFixture;

struct FrFontAnswer {
    const CGrFont * font;
    float           height;
};

FrFontAnswer FrFontGet (unsigned n) {
    float   height = 0;
    HGrFont font   = FrameGetFont(n, &height, nullptr);
    FrFontAnswer answer = { GrFontFromHandle(font), height };
    HandleClose(font);
    return answer;
}

TEST_F(FrameFont, WithoutFontDataEveryNumberSharesTheBuiltInFontOfHeight14) {
    FrFontAnswer zero = FrFontGet(0), five = FrFontGet(5);
    EXPECT_EQ(zero.height, 14);
    EXPECT_EQ(five.height, 14);
    EXPECT_EQ(zero.font, five.font);
    EXPECT_EQ(FrameGetTextStyleHeight(3), 14) << "without styles the built-in style uses font 0";
    EXPECT_EQ(FrameGetFontScale(), 1);
}

TEST_F(FrameFont, UndefinedSetsNumbersAndEntriesFallBack) {
    for (unsigned n : { 0u, 1u, 3u, 4u })  // 2 left undefined
        DefineTestFont(0, 0, n, 14 + 2 * n);
    const FrFontAnswer one = FrFontGet(1), four = FrFontGet(4);
    EXPECT_EQ(one.height, 16);
    EXPECT_EQ(four.height, 22);

    struct Case {
        unsigned number;
        float    height;
        const CGrFont * shares;
    };
    const Case cases[] = {
        { 2, 16, one.font },   // an undefined entry goes down to the nearest defined one
        { 9, 22, four.font },  // beyond the defined fonts: the last one
    };
    for (const Case & c : cases) {
        FrFontAnswer answer = FrFontGet(c.number);
        EXPECT_EQ(answer.height, c.height) << c.number;
        EXPECT_EQ(answer.font, c.shares) << c.number;
    }

    // Set 7 is not defined: set 0 draws, with fonts made afresh.
    FrameSetTextScale(7, 0);
    FrFontAnswer seven = FrFontGet(4);
    EXPECT_EQ(seven.height, 22);
    EXPECT_EQ(FrFontGet(9).font, seven.font);
    EXPECT_EQ(FrameGetFontScale(), 1);
}

TEST_F(FrameFont, SizeStepsPickFontsAndTheFontScale) {
    DefineTestFont(0, 0, 0, 14);
    DefineTestFont(0, 1, 0, 28);
    DefineTestFont(3, 0, 0, 21);
    DefineTestFont(5, 0, 1, 30);
    struct Case {
        unsigned set;
        int      step;
        float    scale;
        float    fontPixels;  // the height before the pixel size
    };
    const Case cases[] = {
        { 0, -2, 0.8f, 14 },  // negative steps: step 0's fonts, 1 + 0.1 * step
        { 0, -1, 0.9f, 14 },
        { 0, 0, 1, 14 },
        { 0, 1, 2, 28 },      // extent y of font 0 against set 0 / step 0
        { 0, 5, 2, 28 },      // clamped to the last step
        { 3, 1, 1.5f, 21 },   // set 3 has step 0 only
        { 4, 1, 2, 28 },      // set 4 is not defined: set 0
    };
    for (const Case & c : cases) {
        FrameSetTextScale(c.set, 0);
        FrameSetUiScale(c.step);
        EXPECT_FLOAT_EQ(FrameGetFontScale(), c.scale) << c.set << "/" << c.step;
        EXPECT_FLOAT_EQ(FrameGetPixelSize(), 1 / c.scale) << c.set << "/" << c.step;
        EXPECT_FLOAT_EQ(FrFontGet(0).height, c.fontPixels * FrameGetPixelSize()) << c.set << "/" << c.step;
    }
    // Set 5 has no font 0 to compare: the scale stays 1.
    FrameSetTextScale(5, 0);
    FrameSetUiScale(0);
    EXPECT_FLOAT_EQ(FrameGetFontScale(), 1);
}

TEST_F(FrameFont, FontDataErrorsAssert) {
    DefineTestFont(0, 0, 1);
    EXPECT_ASSERT(DefineTestFont(0, 0, 1), "!data.extents.y");
    EXPECT_ASSERT(FrameDefineFont(0, 0, 2, 0, { 10, 0 }, 0, nullptr, nullptr), "extents.y");
    EXPECT_ASSERT(FrameDefineFont(0, 0, 2, 0, { 10, 14 }, 1, nullptr, nullptr), "!fileCount || (fileNames && ranges)");
    EXPECT_ASSERT(FrameGetTextStyleHeight(FRAME_TEXT_STYLE_DEFAULT), "style != FRAME_TEXT_STYLE_DEFAULT");
}

TEST_F(FrameFont, StylesAreFoundByTagIgnoringCaseAndClamped) {
    DefineTestFont(0, 0, 0, 14);
    DefineTestFont(0, 0, 1, 20);
    FrameDefineTextStyle(0, 0, 0, 0xffffffff, L"Body");
    FrameDefineTextStyle(2, 1, 0x80, 0xff102030, L"Title");
    EXPECT_EQ(FrameFindTextStyle(L"TITLE"), 2);
    EXPECT_EQ(FrameFindTextStyle(L"body"), 0);
    EXPECT_EQ(FrameFindTextStyle(L"Caption"), -1);
    EXPECT_EQ(FrameGetTextStyle(1).color, 0xffffffffu) << "a gap is a white style of font 0";
    EXPECT_EQ(FrameGetTextStyle(9).color, 0xff102030u) << "clamped to the last";
    EXPECT_EQ(FrameGetTextStyleHeight(2), 20);
    EXPECT_ASSERT(FrameDefineTextStyle(3, 0, 0, 0x00ffffff, nullptr), "color >> 24");

    // A frame draws with its own style, and children start with their parent's.
    log.only = { FRAME_MSG_TEXT_STYLE };
    FrameId f = Make("F");
    EXPECT_EQ(FrameGetTextHeight(f), 14);
    FrameSetTextStyle(f, 2);
    EXPECT_EQ(log.Take(), "F 53");
    EXPECT_EQ(FrameGetTextHeight(f), 20);
    EXPECT_EQ(FrameGetTextHeight(Make("G", f)), 20);
}

} // namespace
