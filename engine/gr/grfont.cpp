// Font objects and their ranges: which range holds a character, reading a
// range on demand, ageing ranges out, and the font metrics the measuring and
// rendering loops (grfonttext.cpp) use.

#include "engine/gr/grfontlocal.h"
#include "engine/gr/grlocal.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

#include <cwchar>

namespace {

constexpr uint32_t GR_FONT_KEY         = HandleKey("grfo");
constexpr unsigned GR_FONT_FLAG_SPACE  = 0x10;  // extra spacing from the cell height
constexpr unsigned GR_FONT_FLAG_WIDTH  = 0x20;  // space width from the cell height
constexpr unsigned GR_FONT_THRESHOLD   = 127;
constexpr unsigned GR_FONT_PERF_SHEETS = 3;     // text sheets alive, counted per frame

unsigned          s_fontSerial;
unsigned          s_fontFrameTime;
TArray<CGrFont *> s_fonts(16);

// Walks a range's glyphs from its first character into its hash; false
// when a glyph is malformed or lies past the range's terminating character.
bool FontRangeIndex (GrFontRange * range, unsigned rangeIndex, bool setTerm) {
    FntHashInit(&range->hash);
    unsigned glyphs = range->termChar - range->firstChar;
    if (setTerm) {
        glyphs = 0;
        for (unsigned offset = 0, length; offset < range->bytes; offset += length, ++glyphs) {
            FntGlyph record{};
            if (!(length = FntGlyphMeasure(&record, range->data, range->bytes, offset, rangeIndex)))
                return false;
        }
    }
    FntHashSetSize(&range->hash, glyphs + 1);
    unsigned ch = range->firstChar;
    for (unsigned offset = 0; offset < range->bytes; ++ch) {
        if (!setTerm && ch >= range->termChar)
            return false;
        FntGlyph record{};
        unsigned length = FntGlyphMeasure(&record, range->data, range->bytes, offset, rangeIndex);
        if (!length)
            return false;
        FntHashAdd(&range->hash, ch, record);
        offset += length;
    }
    if (setTerm)
        range->termChar = ch;
    return true;
}

void FontRangeFreeGlyphs (GrFontRange * range) {
    if (range->state != FONT_RANGE_MEMORY)
        MemFree(range->data);
    range->data  = nullptr;
    range->bytes = 0;
    FntHashInit(&range->hash);
}

} // namespace

// ---------------------------------------------------------------------------
// Font objects
// ---------------------------------------------------------------------------

CGrFont::CGrFont (Coord2u cellDims) : m_serial(s_fontSerial++), m_cellDims(cellDims) {
    GrFontCacheAddRef();
    s_fonts.Add(this);
}

CGrFont::~CGrFont () {
    FntCacheTrim(true);
    GrFontCacheRelease();
    for (unsigned i = 0; i < s_fonts.Count(); ++i) {
        if (s_fonts[i] == this) {
            s_fonts.DeleteUnordered(i);
            break;
        }
    }
    for (GrFontRange * range : m_ranges) {
        FontRangeFreeGlyphs(range);
        MemFree(range->fileName);
        delete range;
    }
}

unsigned GrFontGetCount () {
    return s_fonts.Count();
}

CGrFont * GrFontFromHandle (HGrFont font) {
    return static_cast<CGrFont *>(HandleGet(font, GR_FONT_KEY));
}

namespace {

HGrFont FontMakeHandle (CGrFont * font) {
    auto handle = (HGrFont) HandleCreate(font, "HGrFont", GR_FONT_KEY, nullptr, nullptr);
    return handle;
}

} // namespace

HGrFont GrFontCreate (Coord2u cellDims) {
    ASSERT(PropIsInteractive());
    if (s_fonts.Count() == 0)
        s_fontFrameTime = TimeGetMs();
    return FontMakeHandle(new CGrFont(cellDims));
}

HGrFont GrFontCreateDefault () {
    unsigned        first, bytes;
    const uint8_t * data;
    Coord2u         cell;
    FntGetDefaultRange(&first, &data, &bytes, &cell);
    HGrFont font = GrFontCreate(cell);
    auto *  range = new GrFontRange;
    range->state     = FONT_RANGE_MEMORY;
    range->firstChar = first;
    range->termChar  = 0x10000;
    range->data      = const_cast<uint8_t *>(data);
    range->bytes     = bytes;
    range->lastUse   = s_fontFrameTime;
    CGrFont * ptr = GrFontFromHandle(font);
    bool indexed = FontRangeIndex(range, ptr->m_ranges.Count(), true);
    GR_FONT_ASSERT(indexed, "index <= sourceBytes");
    ptr->m_ranges.Add(range);
    ptr->m_dirty = true;
    return font;
}

void GrFontAddRange (HGrFont font, unsigned firstChar, unsigned termChar, const wchar_t fileName[]) {
    CGrFont * ptr = GrFontFromHandle(font);
    GR_FONT_ASSERT(ptr, "fontPtr");
    ASSERT(fileName);
    ASSERT(firstChar <= termChar && termChar <= 0x10000);
    auto * range      = new GrFontRange;
    range->state      = FONT_RANGE_UNLOADED;
    range->firstChar  = firstChar;
    range->termChar   = termChar;
    size_t chars      = wcslen(fileName) + 1;
    range->fileName   = (wchar_t *) MEM_ALLOC(chars * sizeof(wchar_t));
    StrCopy(range->fileName, fileName, (unsigned) chars);
    ptr->m_ranges.Add(range);
    ptr->m_mru = ptr->m_prev = -1;
}

Coord2u GrFontGetCellSize (HGrFont font) {
    CGrFont * ptr = GrFontFromHandle(font);
    GR_FONT_ASSERT(ptr, "fontPtr");
    return ptr ? ptr->m_cellDims : Coord2u{ 0, 0 };
}

unsigned GrFontGetRangeState (HGrFont font, unsigned range) {
    CGrFont * ptr = GrFontFromHandle(font);
    GR_FONT_ASSERT(ptr, "fontPtr");
    ASSERT(range < ptr->m_ranges.Count());
    return ptr->m_ranges[range]->state;
}

// ---------------------------------------------------------------------------
// Ranges
// ---------------------------------------------------------------------------

void GrFontLoadRange (CGrFont * font, unsigned index) {
    GrFontRange * range = font->m_ranges[index];
    range->lastUse = s_fontFrameTime;
    if (range->state == FONT_RANGE_LOADED || range->state == FONT_RANGE_FAILED || range->state == FONT_RANGE_MEMORY)
        return;
    // The file is archive data: a glyph that is malformed or lies past the
    // range fails the whole range, as a missing file does.
    bool  loaded = false;
    HFile file   = FileOpen(range->fileName, FILE_OPEN_READ, nullptr);
    if (file) {
        unsigned     bytes = 0;
        const void * data  = FileGetData(file, &bytes);
        if (data) {
            range->data  = (uint8_t *) MEM_ALLOC(bytes ? bytes : 1);
            range->bytes = bytes;
            MemCopy(range->data, data, bytes);
            FileReleaseData(file, data);
            loaded = FontRangeIndex(range, index, false);
            if (!loaded)
                FontRangeFreeGlyphs(range);
        }
        HandleClose(file);
    }
    if (!loaded) {
        LogPrintf(LOG_ERROR, "Failed to load font range 0x%x - 0x%x", range->firstChar, range->termChar);
        range->state = FONT_RANGE_FAILED;
        return;
    }
    font->m_dirty = true;
    range->state  = FONT_RANGE_LOADED;
}

const FntGlyph * GrFontFindGlyph (CGrFont * font, unsigned ch) {
    if (ch == ' ')
        return nullptr;
    auto holds = [&](int index) {
        if (index < 0)
            return false;
        const GrFontRange * range = font->m_ranges[unsigned(index)];
        return range->firstChar <= ch && ch < range->termChar;
    };
    int index;
    if (holds(font->m_mru)) {
        index = font->m_mru;
    } else if (holds(font->m_prev)) {
        index         = font->m_prev;
        font->m_prev  = font->m_mru;
        font->m_mru   = index;
    } else {
        index = -1;
        for (unsigned i = 0; i < font->m_ranges.Count() && index < 0; ++i) {
            if (holds(int(i)))
                index = int(i);
        }
        if (index < 0)
            return nullptr;
        font->m_prev = font->m_mru;
        font->m_mru  = index;
    }
    GrFontLoadRange(font, unsigned(index));
    GrFontRange * range = font->m_ranges[unsigned(index)];
    if (range->state == FONT_RANGE_FAILED)
        return nullptr;
    return FntHashFind(&range->hash, ch);
}

bool GrFontIsLetter (unsigned ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= 192 && ch <= 383);
}

void GrFontRecompute (CGrFont * font) {
    ASSERT(font->m_dirty);
    font->m_dirty = false;
    font->m_mid   = uint8_t((font->m_levels[0] + font->m_levels[1]) / 2);
    for (GrFontRange * range : font->m_ranges) {
        if (range->state != FONT_RANGE_LOADED && range->state != FONT_RANGE_MEMORY)
            continue;
        unsigned ch;
        for (FntGlyph * entry = FntHashNext(&range->hash, nullptr, &ch); entry;
             entry = FntHashNext(&range->hash, entry, &ch)) {
            FntGlyphBuildProfile(entry, range->data, range->bytes, font->m_cellDims, GR_FONT_THRESHOLD,
                                 GrFontIsLetter(ch));
        }
    }
    const unsigned cy = font->m_cellDims.y;
    if (font->m_flags & GR_FONT_FLAG_SPACE)
        font->m_extraSpacing = (cy + 23) / 24;
    if (font->m_flags & GR_FONT_FLAG_WIDTH)
        font->m_spaceWidth = (cy + 3) / 4;
}

const GrFontRange & GrFontGlyphRange (const CGrFont * font, const FntGlyph & glyph) {
    return *font->m_ranges[glyph.range];
}

void GrFontReleasePages () {
    for (CGrFont * font : s_fonts) {
        for (GrFontRange * range : font->m_ranges) {
            if (range->state == FONT_RANGE_LOADED && s_fontFrameTime - range->lastUse > GR_FONT_RELEASE_MS) {
                FontRangeFreeGlyphs(range);
                range->state = FONT_RANGE_RELEASED;
            }
        }
    }
}

void GrFontEndFrame () {
    GrPerfAdd(GR_FONT_PERF_SHEETS, GrFontGetSheetCount());
    s_fontFrameTime = TimeGetMs();
}
