#include "client/const/tests/ruletest.h"
#include "client/const/consttext.h"

#include <cstring>

#include "base/os/ossysteminfo.h"

namespace {

using ConstTextTest      = RuleTest;
using ConstTextDeathTest = RuleTest;

TEST_F(ConstTextTest, TextStylesAsTabled) {
    struct StyleCase {
        unsigned        index;
        uint32_t        font, flags, red, green, blue;
        const wchar_t * name;
    };
    const StyleCase cases[] = {
        { 0, 0, 0, 240, 240, 240, L"Body" },         { 1, 1, 0, 255, 255, 255, L"Emphasis" },
        { 2, 0, 0, 180, 180, 180, L"Deemphasis" },   { 3, 0, 0x42, 255, 234, 184, L"" },
        { 6, 2, 0x40, 255, 241, 215, L"" },          { 7, 3, 0x40, 255, 245, 223, L"Header1" },
        { 8, 4, 0x40, 255, 234, 184, L"Header2" },   { 9, 6, 0x10, 235, 215, 160, L"BannerSub" },
        { 11, 5, 0x40, 240, 240, 240, L"" },         { 14, 4, 0, 0, 21, 71, L"" },
    };
    for (const StyleCase & test : cases) {
        const ConstTextStyle & style = ConstTextStyleGet(test.index);
        EXPECT_EQ(style.id, test.index);
        EXPECT_EQ(style.font, test.font) << test.index;
        EXPECT_EQ(style.flags, test.flags) << test.index;
        EXPECT_EQ(style.red, test.red) << test.index;
        EXPECT_EQ(style.green, test.green) << test.index;
        EXPECT_EQ(style.blue, test.blue) << test.index;
        EXPECT_STREQ(style.name, test.name) << test.index;
    }
}

TEST_F(ConstTextTest, FontLayout) {
    const unsigned families[FONT_FAMILY_SLOTS] = { 0, 1, 6, 7, 8 };
    for (unsigned index = 0; index < FONTS; ++index) {
        const ConstFont & font = ConstFontGet(index);
        EXPECT_EQ(font.family, families[index / 24]) << index;
        EXPECT_EQ(font.style * 8 + font.sizeClass, index % 24) << index;
        bool flagged = index == 26 || index == 34 || index == 42;
        EXPECT_EQ(font.flag, flagged ? 1u : 0u) << index;
    }
    struct FontCase {
        unsigned index;
        uint32_t values[6];
    };
    const FontCase cases[] = {
        { 0, { 0, 0, 0, 0, 14, 12 } }, { 7, { 0, 0, 7, 0, 53, 52 } }, { 119, { 8, 2, 7, 0, 70, 70 } } };
    for (const FontCase & test : cases) {
        const ConstFont & font = ConstFontGet(test.index);
        const uint32_t actual[] = { font.family, font.style, font.sizeClass, font.flag, font.size, font.lineSize };
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(actual[i], test.values[i]) << test.index << " field " << i;
    }

    const ConstFontRange * ranges = ConstFontGetRanges();
    EXPECT_EQ(ranges[0].first, 0x21u);
    EXPECT_EQ(ranges[FONT_RANGES - 1].end, 0xffe7u);
    for (unsigned i = 0; i < FONT_RANGES; ++i)
        EXPECT_LT(ranges[i].first, ranges[i].end) << i;
}

TEST_F(ConstTextTest, VariantChooserOverEveryCombination) {
    for (unsigned codePage = 0; codePage <= 8; ++codePage) {
        for (unsigned language = 0; language <= 11; ++language) {
            unsigned expected = 0;
            if (codePage == 1 && language >= 2 && language <= 5)
                expected = language;
            else if (codePage == 2 && language == 1)
                expected = 1;
            else if (codePage >= 3 && codePage <= 7 && language == codePage + 3)
                expected = language;
            EXPECT_EQ(ConstTextEmbChooseVariant(codePage, language), expected) << codePage << ", " << language;
        }
    }
}

TEST_F(ConstTextTest, EmbeddedTexts) {
    // Through the real system functions: the variant this system chooses.
    unsigned variant = ConstTextEmbChooseVariant(OsGetCodePageClass(), OsGetUserLanguage());
    EXPECT_STREQ(ConstTextEmbGetString(3), ConstTextEmbGetVariant(3, variant));
    EXPECT_STREQ(ConstTextEmbGetString(TEXTEMB_PRODUCT), "Qv");
    for (unsigned text = 0; text < TEXTEMBS; ++text)
        for (unsigned v = 0; v < TEXTEMB_VARIANTS; ++v)
            EXPECT_GT(std::strlen(ConstTextEmbGetVariant(text, v)), 0u) << text << ", " << v;
}

TEST_F(ConstTextTest, StringFilesPerLanguage) {
    const ConstFileRef * const * english = ConstTextGetFileIds(0);
    const ConstFileRef * const * russian = ConstTextGetFileIds(10);
    for (unsigned file = 0; file < TEXT_FILES; ++file) {
        ASSERT_NE(english[file], nullptr);
        ASSERT_NE(russian[file], nullptr);
        EXPECT_NE(english[file]->fileId, russian[file]->fileId);
    }
    EXPECT_NE(ConstTextGetFileIds(17)[0], nullptr);
    unsigned words = 0;
    EXPECT_NE(ConstTextGetStartupBits(&words), nullptr);
    EXPECT_GT(words, 0u);
}

TEST_F(ConstTextDeathTest, BoundsAreTheCallersContract) {
    EXPECT_ASSERT(ConstTextGetFileIds(TEXT_LANGUAGES), "index < arrsize(s_fileId)");
    EXPECT_ASSERT(ConstTextEmbGetString(TEXTEMBS), "textEmb < TEXTEMBS");
    EXPECT_ASSERT(ConstFontGet(FONTS), "index < arrsize(s_font)");
    EXPECT_ASSERT(ConstTextStyleGet(TEXT_STYLES), "index < arrsize(s_textStyle)");
}

} // namespace
