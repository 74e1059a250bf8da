// Fonts: measuring, ranges read from the archive on demand and released after
// disuse, and text models on the shared sheets.

#include "engine/gr/tests/grtextest.h"
#include "engine/gr/grfontlocal.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/img/tests/imgfixture.h"

#include <string>

namespace {

constexpr uint32_t GR_FONT_TEST_FILE = 0x4100;
const MathRect     s_fontOpenClip    = { -1e6f, -1e6f, 1e6f, 1e6f };

class GrFonts : public GrTexTest {
protected:
    void TearDown () override {
        for (HGrFont font : m_fonts)
            HandleClose(font);
        EXPECT_EQ(GrFontGetSheetCount(), 0u);  // the sheets die with the last font
        GrTexTest::TearDown();
    }

    HGrFont Default () { return m_fonts.emplace_back(GrFontCreateDefault()); }

    // The synthetic range a to e (8 x 16 cells) in the archive.
    HGrFont Ranged (const Bytes & data) {
        WriteArchiveFile(GR_FONT_TEST_FILE, data);
        HGrFont font = m_fonts.emplace_back(GrFontCreate({ 8, 16 }));
        GrFontAddRange(font, 'a', 'f', TestArchivePath(GR_FONT_TEST_FILE).c_str());
        return font;
    }

    static Bytes RangeFile () {
        const ImgFixture * fixture = ImgFixtureFind("grfont.rng");
        EXPECT_TRUE(fixture);
        return Bytes(fixture->data, fixture->data + fixture->bytes);
    }

    // {chars, width} at height = cell height, where output units are pixels.
    static std::pair<unsigned, float> Measure (HGrFont font, const wchar_t text[], uint32_t flags = 0,
                                               float maxWidth = 1e9f) {
        unsigned chars = 99;
        float    width = -1;
        GrFontMeasureText(font, text, ~0u, maxWidth, float(GrFontGetCellSize(font).y), flags, &chars, &width);
        return { chars, width };
    }

    std::vector<HGrFont> m_fonts;
};

std::wstring Errors (LogCapture & log) {
    std::wstring all;
    for (const std::wstring & line : TestErrors(log))
        all += line + L"\n";
    return all;
}

} // namespace

TEST_F(GrFonts, MeasuringSpacesHotkeysAndLimits) {
    HGrFont font = Default();
    EXPECT_EQ(GrFontGetCellSize(font).y, 21u);
    const float space = (21 + 3) / 4;
    for (unsigned n = 0; n < 4; ++n) {
        auto [chars, width] = Measure(font, std::wstring(n, L' ').c_str());
        EXPECT_EQ(chars, n);
        EXPECT_EQ(width, n * space) << n;
    }

    const float word = Measure(font, L"Word").second;
    ASSERT_GT(word, 0);
    struct Case {
        const wchar_t * text;
        uint32_t        flags;
        const wchar_t * same;  // measures like this text without flags
        unsigned        chars;
    };
    const Case cases[] = {
        { L"_Word", GR_TEXT_HOTKEY, L"Word", 5 },
        { L"a__b", GR_TEXT_HOTKEY, L"a_b", 4 },  // one visible underscore
        { L"_Word", 0, L"_Word", 5 },
        { L"Word\0tail", 0, L"Word", 4 },       // a terminating 0 ends the text
    };
    for (const Case & c : cases) {
        auto [chars, width] = Measure(font, c.text, c.flags);
        EXPECT_EQ(chars, c.chars) << c.text;
        EXPECT_EQ(width, Measure(font, c.same).second) << c.text;
    }
    EXPECT_GT(Measure(font, L"Word", GR_TEXT_BOLD).second, word);

    // Limits: below the first glyph nothing fits; at the width everything.
    EXPECT_EQ(Measure(font, L"Word", 0, 1), (std::pair<unsigned, float>{ 0, 0 }));
    EXPECT_EQ(Measure(font, L"Word", 0, word), (std::pair<unsigned, float>{ 4, word }));
    EXPECT_LT(Measure(font, L"Word", 0, word - 1).first, 4u);
    // A limit of 2^32 pixels or more is none (a truncated one would be tiny).
    EXPECT_EQ(Measure(font, L"Word", 0, 4294967296.0f).first, 4u);
    EXPECT_EQ(Measure(font, L"Word", 0, 1e30f).first, 4u);

    // Output units scale with the height; one output may be null.
    float twice = 0;
    GrFontMeasureText(font, L"Word", 4, 1e9f, 42, 0, nullptr, &twice);
    EXPECT_FLOAT_EQ(twice, 2 * word);
    unsigned chars = 0;
    GrFontMeasureText(font, L"Word", 2, 1e9f, 21, 0, &chars, nullptr);
    EXPECT_EQ(chars, 2u);
}

TEST_F(GrFonts, CallerErrorsAssert) {
    HGrFont font = Default();
    float   width;
    EXPECT_ASSERT(GrFontMeasureText(nullptr, L"a", 1, 10, 10, 0, nullptr, &width), "fontPtr");
    EXPECT_ASSERT(GrFontMeasureText(font, nullptr, 1, 10, 10, 0, nullptr, &width), "text");
    EXPECT_ASSERT(GrFontMeasureText(font, L"a", 1, 10, 0, 0, nullptr, &width), "height > 0");
    EXPECT_ASSERT(GrFontMeasureText(font, L"a", 1, 10, 10, 0, nullptr, nullptr), "chars || width");
    EXPECT_ASSERT(GrFontBuildModel(font, L"a", 1, -1, {}, s_fontOpenClip, 0xffffffff, 0), "height > 0");
    EXPECT_ASSERT(GrFontAddRange(nullptr, 'a', 'b', L"x"), "fontPtr");
}

TEST_F(GrFonts, RangesLoadOnDemandFailOnceAndAgeOut) {
    LogCapture log;
    HGrFont    font = Ranged(RangeFile());
    GrFontAddRange(font, 'x', 'z', TestArchivePath(GR_FONT_TEST_FILE + 1).c_str());  // no such file
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_UNLOADED));
    const float space = (16 + 3) / 4;
    EXPECT_EQ(Measure(font, L" ").second, space);
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_UNLOADED));  // a space needs no range

    const float abc = Measure(font, L"abc").second;
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_LOADED));
    EXPECT_EQ(Measure(font, L"a").second, 6 + 1);  // 6 texels and the spacing
    EXPECT_GT(abc, 3 * space);
    // Outside every range, or in the missing file's range: a space.
    for (const wchar_t * text : { L"q", L"x", L"y" })
        EXPECT_EQ(Measure(font, text).second, space) << text;
    EXPECT_EQ(Measure(font, L"x").second, space);
    EXPECT_EQ(GrFontGetRangeState(font, 1), unsigned(FONT_RANGE_FAILED));
    EXPECT_EQ(Errors(log), L"2 Failed to load font range 0x78 - 0x7a\n");

    // Disuse: released only after more than 300000 ms, then read again.
    HGrDevice device = Create();
    TimeRealAdvance(GR_FONT_RELEASE_MS);
    GrDeviceEndFrame(device);
    GrFontReleasePages();
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_LOADED));
    TimeRealAdvance(1);
    GrDeviceEndFrame(device);
    GrFontReleasePages();
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_RELEASED));
    EXPECT_EQ(GrFontGetRangeState(font, 1), unsigned(FONT_RANGE_FAILED));  // failed stays failed
    EXPECT_EQ(Measure(font, L"abc").second, abc);
    EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_LOADED));
    EXPECT_EQ(Errors(log), L"");
}

TEST_F(GrFonts, CorruptRangeFilesFailTheRange) {
    const Bytes good = RangeFile();
    Bytes       extra = good;  // a sixth glyph, past the terminating character
    extra.insert(extra.end(), good.begin(), good.begin() + 8);
    struct Case {
        const char * name;
        Bytes        data;
    };
    const Case cases[] = {
        { "cut in a glyph", Bytes(good.begin(), good.end() - 3) },
        { "glyphs past the range", extra },
        { "garbage", Bytes(40, 0xee) },
    };
    for (const Case & c : cases) {
        LogCapture log;
        HGrFont    font = Ranged(c.data);
        EXPECT_EQ(Measure(font, L"a").second, float((16 + 3) / 4)) << c.name;
        EXPECT_EQ(GrFontGetRangeState(font, 0), unsigned(FONT_RANGE_FAILED)) << c.name;
        EXPECT_NE(Errors(log).find(L"2 Failed to load font range 0x61 - 0x66\n"), std::wstring::npos) << c.name;
    }
}

TEST_F(GrFonts, TextModelsTakeSheetRectsWithHalfTexelOffsets) {
    HGrFont font = Default();
    HGrModel model = GrFontBuildModel(font, L"Hello", ~0u, 21, { 0, 0, 0 }, s_fontOpenClip, 0xffffffff, 0);
    ASSERT_TRUE(model);
    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_EQ(ptr->m_layer, 6u);
    ASSERT_EQ(ptr->m_submodelCount, 1u);
    EXPECT_EQ(GrFontGetSheetCount(), 1u);
    const GrSubmodel & sub = ptr->m_submodel[0];
    EXPECT_EQ(sub.material->m_flags & 0x3e0, 0x3e0u);
    const GrGeosetData * data = sub.geoset->m_data;
    EXPECT_EQ(data->fvf, 0x101u);
    ASSERT_EQ(data->vertexCount, 4u);
    const auto * v = (const FntVertex *) data->vertices.Ptr();
    const float  half = 1.0f / 512;
    // The page sits at the sheet's corner: u and v start at half a texel.
    EXPECT_FLOAT_EQ(v[0].u, half);
    EXPECT_FLOAT_EQ(v[0].v, half);
    EXPECT_FLOAT_EQ(v[2].u, half);
    EXPECT_FLOAT_EQ(v[1].v, half);
    EXPECT_FLOAT_EQ(v[1].u, v[3].u);
    EXPECT_FLOAT_EQ(std::fmod(v[1].u + half, 1.0f / 256), 0.0f);  // a whole texel count, less half a texel
    EXPECT_FLOAT_EQ(v[2].y, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, 21.0f);

    // One-band text takes max(4, ((rows + 4) / 4) x 4) = 24 rows: the next
    // page fits beside or below that rect on the same sheet.
    HGrModel second = GrFontBuildModel(font, L"Hello", ~0u, 21, { 0, 0, 0 }, s_fontOpenClip, 0xffffffff, 0);
    const auto * w = (const FntVertex *) GrModelFromHandle(second)->m_submodel[0].geoset->m_data->vertices.Ptr();
    EXPECT_EQ(GrFontGetSheetCount(), 1u);
    EXPECT_TRUE(w[0].u > v[1].u || std::fabs(w[0].v - (24.0f / 256 + half)) < 1e-6f) << w[0].u << " " << w[0].v;
    HandleClose(second);
    HandleClose(model);
}

TEST_F(GrFonts, TextOfManyBandsFillsSeveralPages) {
    HGrFont      font = Default();
    std::wstring text(400, L'W');
    HGrModel     model = GrFontBuildModel(font, text.c_str(), ~0u, 21, { 0, 0, 0 }, s_fontOpenClip, 0xffffffff, 0);
    ASSERT_TRUE(model);
    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_GE(ptr->m_submodelCount, 2u);
    EXPECT_EQ(GrFontGetSheetCount(), ptr->m_submodelCount);  // full pages take whole sheets
    // The quads meet: each starts where the one before it ends.
    float right = 0;
    for (unsigned s = 0; s < ptr->m_submodelCount; ++s) {
        const GrGeosetData * data = ptr->m_submodel[s].geoset->m_data;
        const auto *         v    = (const FntVertex *) data->vertices.Ptr();
        for (unsigned q = 0; q < data->vertexCount / 4; ++q) {
            EXPECT_FLOAT_EQ(v[4 * q].x, right);
            right = v[4 * q + 1].x;
        }
    }
    float measured = 0;
    GrFontMeasureText(font, text.c_str(), ~0u, 1e9f, 21, 0, nullptr, &measured);
    EXPECT_NEAR(right, measured, 2.0f);
    HandleClose(model);
}
