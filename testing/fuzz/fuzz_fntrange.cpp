// Font range files from the archive: the glyph walk that indexes a range,
// then what measuring and rendering read of every glyph (its dims, its
// profile, its pixels blitted into a cell). Input: cell width and height
// (one byte each, 1 to 64), then the range data. A glyph the walk accepts
// lies wholly inside the data and blits only inside its cell.

#include "engine/gr/fnt/fnt.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput     input(data, size);
    const Coord2u cell = { 1 + input.U8() % 64, 1 + input.U8() % 64 };
    size_t        got;
    const uint8_t * rest = input.Rest(&got);
    FuzzCopy      range(rest, got);

    FntHash hash;
    FntHashInit(&hash);
    std::vector<FntGlyph> glyphs;
    for (unsigned offset = 0; offset < range.bytes;) {
        FntGlyph record{};
        const unsigned length = FntGlyphMeasure(&record, range.data, range.bytes, offset, 0);
        if (!length)
            return 0;  // the range fails as a whole
        FUZZ_CHECK(record.offset == offset);
        FUZZ_CHECK(length <= range.bytes - offset);
        glyphs.push_back(record);
        offset += length;
    }
    FntHashSetSize(&hash, unsigned(glyphs.size()) + 1);
    for (unsigned i = 0; i < glyphs.size(); ++i)
        FntHashAdd(&hash, 33 + i, glyphs[i]);

    constexpr uint8_t GUARD = 0xA5;
    for (unsigned i = 0; i < glyphs.size(); ++i) {
        FntGlyph * glyph = FntHashFind(&hash, 33 + i);
        FUZZ_CHECK(glyph && glyph->offset == glyphs[i].offset);
        FntGlyphBuildProfile(glyph, range.data, range.bytes, cell, 127, i % 2 == 0);
        const Coord2u dims = FntGlyphGetDims(*glyph, range.data, range.bytes);
        if (!dims.x)
            continue;
        // One guard row and column around the cell rows of the glyph's width.
        const unsigned        pitch = dims.x + 1;
        std::vector<uint8_t>  dest(pitch * (cell.y + 1), GUARD);
        for (unsigned y = 0; y < cell.y; ++y)
            std::fill_n(dest.begin() + y * pitch, dims.x, uint8_t(0));
        FntGlyphBlt(*glyph, range.data, range.bytes, dest.data(), pitch, { 0, 0, dims.x, cell.y });
        for (unsigned y = 0; y <= cell.y; ++y)
            FUZZ_CHECK(dest[y * pitch + dims.x] == GUARD);
        for (unsigned x = 0; x < pitch; ++x)
            FUZZ_CHECK(dest[cell.y * pitch + x] == GUARD);
    }
    return 0;
}
