// The game's fonts on the real Direct3D 9 back end: the glyph ranges that the
// content tool stored load through the font table's file ids, and a word
// drawn at its cell height carries the rendered glyphs' ink. The captures
// go beside the test executable, where worldglyphs_read.py reads them.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent.h"

#include "client/const/consttext.h"
#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/grfont.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int      GLYPHS_WIDTH  = 320;
constexpr int      GLYPHS_HEIGHT = 64;
constexpr uint32_t GLYPHS_CLEAR  = 0xFF000000;
constexpr unsigned GLYPHS_INK    = 0x30;  // a captured pixel brighter than this is ink

struct GlyphsWordCase {
    unsigned        textStyle;
    const wchar_t * word;
    const char *    capture;  // file name beside the test executable
};

class WorldGlyphs : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        m_folder = WorldTestMakeFolder("Glyphs");
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        m_archive = ArchiveOpen((m_folder + L"content.dat").c_str(), FILE_OPEN_READ, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        ReadPack();
        OpenDevice(GLYPHS_WIDTH, GLYPHS_HEIGHT);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, (float) GLYPHS_WIDTH, (float) GLYPHS_HEIGHT }, 1);
        GrTransformTranslate(GR_TRANSFORM_VIEW, { 0, 0, 0.5f });
    }
    void TearDown () override {
        if (m_device)
            GrDeviceSendCommands(m_device);
        for (HGrModel model : m_models)
            HandleClose(model);
        for (HGrFont font : m_fonts)
            HandleClose(font);
        Dx9CoreDeviceTest::TearDown();
        HandleCloseSafe(m_archive);
    }

    // The font of a text style as the game's start-up defines it for font
    // set 0 at a size step, with a range for every glyph file it names.
    HGrFont StyleFont (unsigned textStyle, unsigned sizeStep = 0) {
        const ConstFont & record = ConstFontGet(sizeStep * FONT_SIZE_CLASSES + ConstTextStyleGet(textStyle).font);
        const ConstFontRange * ranges = ConstFontGetRanges();
        HGrFont           font   = m_fonts.emplace_back(GrFontCreate({ record.size, record.lineSize }));
        for (unsigned r = 0; r < FONT_RANGES; ++r) {
            if (!record.files[r])
                continue;
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, record.files[r]->fileId);
            GrFontAddRange(font, ranges[r].first, ranges[r].end, path);
        }
        return font;
    }

    // The coverage of a character's glyph as the renderer wrote it: its sum
    // and its rows in the cell, {0, 0, 0} for a character without ink.
    struct GlyphInk {
        uint64_t sum;
        unsigned top;
        unsigned bottom;
    };
    GlyphInk Ink (unsigned textStyle, wchar_t ch) {
        const ConstFont &      record = ConstFontGet(ConstTextStyleGet(textStyle).font);
        const ConstFontRange * ranges = ConstFontGetRanges();
        const Coord2u          cell   = { 128, record.lineSize };
        for (unsigned r = 0; r < FONT_RANGES; ++r) {
            if (!record.files[r] || ch < ranges[r].first || ch >= ranges[r].end)
                continue;
            const std::vector<uint8_t> & data   = m_pack[record.files[r]->fileId];
            unsigned                     offset = 0;
            FntGlyph                     glyph  = {};
            for (unsigned c = ranges[r].first; c <= ch && offset < data.size(); ++c)
                offset += FntGlyphMeasure(&glyph, data.data(), (unsigned) data.size(), offset, 0);
            std::vector<uint8_t> pixels(cell.x * cell.y, 0);
            FntGlyphBlt(glyph, data.data(), (unsigned) data.size(), pixels.data(), cell.x, { 0, 0, cell.x, cell.y });
            GlyphInk ink = { 0, cell.y, 0 };
            for (unsigned y = 0; y < cell.y; ++y) {
                for (unsigned x = 0; x < cell.x; ++x) {
                    ink.sum += pixels[y * cell.x + x];
                    if (pixels[y * cell.x + x]) {
                        ink.top    = std::min(ink.top, y);
                        ink.bottom = std::max(ink.bottom, y + 1);
                    }
                }
            }
            return ink.sum ? ink : GlyphInk{ 0, 0, 0 };
        }
        return { 0, 0, 0 };
    }

    // The word in white at its cell height, lower-left corner at (8, 16), on black.
    std::vector<uint32_t> Draw (HGrFont font, const wchar_t word[]) {
        const float  height = (float) GrFontGetCellSize(font).y;
        HGrModel     model  = m_models.emplace_back(GrFontBuildModel(font, word, (unsigned) wcslen(word), height,
                                                                     { 8, 16, 0 }, { 0, 0, 1e4f, 1e4f },
                                                                     0xFFFFFFFF, 0));
        GrModelSetFrustum(model);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &GLYPHS_CLEAR);
        GrDeviceRenderModels(m_device, 1, &model, 0);
        std::vector<uint32_t> pixels(GLYPHS_WIDTH * GLYPHS_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { GLYPHS_WIDTH, GLYPHS_HEIGHT }, (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }

    // The green channel as a binary grey map.
    static void SaveCapture (const std::vector<uint32_t> & pixels, const char name[]) {
        std::ofstream out(std::filesystem::path(WorldTestExeFolder()) / name, std::ios::binary);
        out << "P5\n" << GLYPHS_WIDTH << " " << GLYPHS_HEIGHT << "\n255\n";
        for (uint32_t pixel : pixels)
            out.put((char) (pixel >> 8 & 0xFF));
    }

    // {base id: range} of the renderer's pack.
    void ReadPack () {
        std::vector<WorldGlyphRange> pack;
        ASSERT_TRUE(WorldGlyphPackRead(WorldTestReadFile(m_folder + L"worldglyphs.pack"), &pack));
        for (WorldGlyphRange & range : pack)
            m_pack[range.baseId] = std::move(range.bytes);
    }

    std::wstring                               m_folder;
    HArchive                                   m_archive = nullptr;
    std::map<uint32_t, std::vector<uint8_t>>   m_pack;
    std::vector<HGrFont>                       m_fonts;
    std::vector<HGrModel>                      m_models;
};

} // namespace

// Every text style's font, at every size step, finds each of its glyph
// files in the content: a character of each range is measured, which loads
// the range.
TEST_F(WorldGlyphs, EveryTextStylesFontLoadsTheRangesItNames) {
    const wchar_t probe[] = L"A\u00e9\u0141\u03a9\u2026";
    for (unsigned sizeStep = 0; sizeStep < FONT_STYLES; ++sizeStep) {
        for (unsigned style = 0; style < TEXT_STYLES; ++style) {
            SCOPED_TRACE(testing::Message() << "size step " << sizeStep << " style " << style);
            HGrFont font  = StyleFont(style, sizeStep);
            float   width = 0;
            GrFontMeasureText(font, probe, ~0u, 1e6f, 12, 0, nullptr, &width);
            EXPECT_GT(width, 0.0f);
            for (unsigned r = 0; r < arrsize(probe) - 1; ++r)
                EXPECT_EQ(GrFontGetRangeState(font, r), (unsigned) FONT_RANGE_LOADED) << "range " << r;
        }
    }
}

// Letters are fitted by their ink: a pair whose shapes nest is narrower than
// its letters apart, a pair of straight letters is not.
TEST_F(WorldGlyphs, LettersThatNestAreKerned) {
    HGrFont font  = StyleFont(0);
    auto    width = [font](const wchar_t text[]) {
        float measured = 0;
        GrFontMeasureText(font, text, ~0u, 1e6f, (float) GrFontGetCellSize(font).y, 0, nullptr, &measured);
        return measured;
    };
    EXPECT_LT(width(L"AV"), width(L"A") + width(L"V"));
    EXPECT_LT(width(L"To"), width(L"T") + width(L"o"));
    EXPECT_GE(width(L"HH"), width(L"H") + width(L"H"));
}

// Drawn at the cell height, a pixel of the capture is a texel of the glyphs:
// the ink adds up to the rendered glyphs' coverage and spans their rows.
TEST_F(WorldGlyphs, AWordDrawnThroughTheDeviceCarriesItsGlyphs) {
    const GlyphsWordCase cases[] = {
        { 0, L"Log In", "worldglyphs-body.pgm" },
        { 7, L"Create a Character", "worldglyphs-header.pgm" },
    };
    for (const GlyphsWordCase & test : cases) {
        SCOPED_TRACE(test.capture);
        std::vector<uint32_t> pixels = Draw(StyleFont(test.textStyle), test.word);
        SaveCapture(pixels, test.capture);

        uint64_t expected = 0;
        unsigned top = ~0u, bottom = 0;
        for (const wchar_t * ch = test.word; *ch; ++ch) {
            GlyphInk ink = Ink(test.textStyle, *ch);
            expected += ink.sum;
            if (ink.sum) {
                top    = std::min(top, ink.top);
                bottom = std::max(bottom, ink.bottom);
            }
        }
        uint64_t captured = 0;
        int      rowFirst = GLYPHS_HEIGHT, rowLast = -1;
        for (int y = 0; y < GLYPHS_HEIGHT; ++y) {
            for (int x = 0; x < GLYPHS_WIDTH; ++x) {
                const unsigned green = pixels[y * GLYPHS_WIDTH + x] >> 8 & 0xFF;
                captured += green;
                if (green > GLYPHS_INK) {
                    rowFirst = std::min(rowFirst, y);
                    rowLast  = std::max(rowLast, y);
                }
            }
        }
        ASSERT_GT(expected, 0u);
        EXPECT_NEAR((double) captured, (double) expected, 0.1 * (double) expected);
        EXPECT_NEAR(rowLast + 1 - rowFirst, (int) (bottom - top), 1);
    }
}
