#pragma once
// What the text tests share: the drawing fixture (a 640 x 480 window, one UI
// unit per pixel) with synthetic glyph files on disk, whose solid block
// glyphs make every width a sum worked out by hand, and fonts defined from
// them.
//
// Latin font: 'a' to 'e' are blocks 1 to 5 texels wide; CJK font: U+3000 to
// U+300F and U+4E00 to U+4E07 are blocks 6 texels wide. Cells are 10 x 14.

#include "engine/frame/tests/frdrawtest.h"
#include "engine/frame/frfontlocal.h"
#include "engine/frame/frtext.h"
#include "base/rtl/time.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/frame/tests/frtextfonts.inc"

class FrameTextFixture : public FrameDrawFixture {
protected:
    void SetUp () override {
        FrameDrawFixture::SetUp();
        // Glyph ranges age by the context clock.
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        FrameFontReset();
        // A folder of its own per process: assertion tests rerun in a child.
        m_dir = std::filesystem::path(TestDataDir()) /
                ("frtext" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_dir);
        m_latin = Write(L"latin.rng", s_frtextLatin, sizeof(s_frtextLatin));
        m_cjk   = Write(L"cjk.rng", s_frtextCjk, sizeof(s_frtextCjk));
        m_ideo  = Write(L"ideo.rng", s_frtextIdeo, sizeof(s_frtextIdeo));
    }
    void TearDown () override {
        FrameFontReset();
        TimeUseOsClock();
        FrameDrawFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::wstring Write (const wchar_t name[], const uint8_t data[], size_t bytes) {
        std::wstring path = (m_dir / name).wstring();
        FILE *       file = _wfopen(path.c_str(), L"wb");
        EXPECT_TRUE(file);
        if (file) {
            fwrite(data, 1, bytes, file);
            fclose(file);
        }
        return path;
    }

    // Font number n of a set and step with the test glyphs; extents {10, y}.
    void DefineTestFont (unsigned set, unsigned step, unsigned n, unsigned extentY = 14, uint32_t flags = 0) {
        const wchar_t *      names[]  = { m_latin.c_str(), m_cjk.c_str(), m_ideo.c_str() };
        const FrameFontRange ranges[] = { { 'a', 'f' }, { 0x3000, 0x3010 }, { 0x4E00, 0x4E08 } };
        FrameDefineFont(set, step, n, flags, { 10, extentY }, 3, names, ranges);
    }

    std::filesystem::path m_dir;
    std::wstring          m_latin, m_cjk, m_ideo;
};
