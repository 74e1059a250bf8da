#pragma once
// Captures of the game's controls drawn from the synthetic sheets of
// uiarttest.h: a cell is found by its colour, and its digit is read back
// glyph pixel by glyph pixel, so a cell drawn upside down or mirrored fails.

#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/uiicon.h"
#include "engine/text/text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Sheet art is stored as 8-bit channels: its flat areas come back exact,
// closer than two cells' colours may lie. Between a digit's strokes the
// filtering darkens the cell's colour a little.
constexpr int GMCAP_CELL_TOLERANCE  = 2;
constexpr int GMCAP_PAPER_TOLERANCE = 32;

template <HArchive (*OPEN) ()>
class GmCaptureFixture : public UiCaptureArchiveFixture<OPEN> {
protected:
    // Coded texts wait for a string file (named, never written) that never
    // comes; plain ones show. Call inside the context.
    static void NoStrings (const wchar_t file[]) {
        const wchar_t * files[] = { file };
        TextSetDownloadFunc(nullptr, 1u << 20);
        for (unsigned language = 0; language < LANGUAGES; ++language)
            TextSetLanguageFiles(language, 1, files);
    }
    // With QV_CAPTURE_DUMP set, the capture is written there as name.ppm
    // for a person to look at.
    void Dump (const char name[]) const {
        const char * dir = getenv("QV_CAPTURE_DUMP");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name + ".ppm";
        FILE * file = fopen(path.c_str(), "wb");
        ASSERT_TRUE(file) << path;
        const UiCapRect whole = this->Whole();
        fprintf(file, "P6 %d %d 255\n", whole.x1, whole.y1);
        for (int y = 0; y < whole.y1; ++y) {
            for (int x = 0; x < whole.x1; ++x) {
                const uint32_t pixel = this->At(x, y);
                const uint8_t  rgb[3] = { (uint8_t) (pixel >> 16), (uint8_t) (pixel >> 8), (uint8_t) pixel };
                fwrite(rgb, 1, 3, file);
            }
        }
        fclose(file);
    }
    // The pixels inside region that pass the test.
    template <class Test>
    unsigned CountIf (const UiCapRect & region, Test test) const {
        unsigned count = 0;
        for (int y = region.y0; y < region.y1; ++y)
            for (int x = region.x0; x < region.x1; ++x)
                count += test(this->At(x, y));
        return count;
    }
    // The bounds of the cell's colour inside region; empty when absent.
    UiCapRect FindCell (uint32_t fileId, unsigned cell, const UiCapRect & region) const {
        return this->Bounds(UiTestCellColor(fileId, cell), region, GMCAP_CELL_TOLERANCE);
    }
    // The cell drawn inside region with its digit upright: the digit's ink
    // is split into its 3 x 5 glyph pixels, and the centre of each is black
    // where the digit has ink and the cell's colour elsewhere.
    void ExpectCellUpright (const char what[], uint32_t fileId, unsigned cell, const UiCapRect & region) const {
        const UiCapRect at = FindCell(fileId, cell, region);
        ASSERT_FALSE(at.Empty()) << what << ": cell " << cell << " of " << fileId << " is drawn";
        auto dark = [](uint32_t pixel) { return (pixel & 0xc0c0c0) == 0; };
        UiCapRect ink = { at.x1, at.y1, at.x0, at.y0 };
        for (int y = at.y0; y < at.y1; ++y) {
            for (int x = at.x0; x < at.x1; ++x) {
                if (dark(this->At(x, y)))
                    ink = { std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1) };
            }
        }
        ASSERT_FALSE(ink.Empty()) << what << ": the digit of cell " << cell;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                const int      px    = ink.x0 + (2 * x + 1) * (ink.x1 - ink.x0) / 6;
                const int      py    = ink.y0 + (2 * y + 1) * (ink.y1 - ink.y0) / 10;
                const bool     inked = UiTestDigitPixel(cell, x, y);
                const uint32_t pixel = this->At(px, py);
                EXPECT_TRUE(inked ? dark(pixel) : UiCapNear(pixel, UiTestCellColor(fileId, cell), GMCAP_PAPER_TOLERANCE))
                    << what << ": glyph pixel " << x << ", " << y << " of digit " << cell % 10 << " at " << px << ", "
                    << py << " is " << std::hex << pixel << (inked ? ", want ink" : ", want the cell's colour");
            }
        }
    }
};

// A capture of one window made by the test: the window and the icons it
// loaded go after the test.
template <HArchive (*OPEN) ()>
class GmWindowCaptureFixture : public GmCaptureFixture<OPEN> {
protected:
    void TearDown () override {
        this->In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
    }
    // Where a frame shows in the capture.
    UiCapRect Shown (FrameId frame) {
        MathRect rect = {};
        this->In([&] { rect = FrameGetWindowRect(frame); });
        return UiCapFromFrame({ rect.x0, rect.y0 }, { rect.x1 - rect.x0, rect.y1 - rect.y0 });
    }

    FrameId m_window = 0;
};
