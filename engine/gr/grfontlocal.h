#pragma once
// What the font files share: the font object, its ranges and the text sheets.

#include "engine/gr/grfont.h"
#include "engine/gr/fnt/fnt.h"
#include "base/rtl/error.h"

// An assertion whose report names the condition's text.
#define GR_FONT_ASSERT(expr, text) ((expr) ? (void) 0 : ErrorAssert((text), __FILE__, __LINE__))

struct GrFontRange {
    unsigned  state     = FONT_RANGE_UNLOADED;
    wchar_t * fileName  = nullptr;
    unsigned  firstChar = 0;
    unsigned  termChar  = 0;   // one past the last character
    unsigned  lastUse   = 0;   // frame time of the last lookup
    uint8_t * data      = nullptr;
    unsigned  bytes     = 0;
    FntHash   hash;
};

class CGrFont : public RefObject {
public:
    explicit CGrFont (Coord2u cellDims);
    ~CGrFont () override;

    bool                  m_dirty = true;
    unsigned              m_serial;
    int                   m_mru  = -1;  // range cache: most recent range
    int                   m_prev = -1;  // and the one before it
    Coord2u               m_cellDims;
    uint32_t              m_flags = 0x30;
    uint8_t               m_levels[4] = { 0, 255, 255, 255 };  // low, ink, solid, high
    unsigned              m_extraSpacing = 0;
    unsigned              m_spaceWidth   = 0;
    uint8_t               m_mid          = 127;
    TArray<GrFontRange *> m_ranges{ 4 };
};

// Null for a null handle.
CGrFont *          GrFontFromHandle (HGrFont font);
void               GrFontLoadRange (CGrFont * font, unsigned range);
// Null for a space and for a character of no range, of a failed range or
// without a glyph in its range. May make the font dirty.
const FntGlyph *   GrFontFindGlyph (CGrFont * font, unsigned ch);
bool               GrFontIsLetter (unsigned ch);
void               GrFontRecompute (CGrFont * font);
const GrFontRange & GrFontGlyphRange (const CGrFont * font, const FntGlyph & glyph);

// The text sheets live while a font does.
void GrFontCacheAddRef ();
void GrFontCacheRelease ();
// Puts the first rows of a page image (one ARGB 4444 level) on the first
// sheet with room; rect receives its texels. The returned texture object
// holds a reference.
class IGrTexture;
IGrTexture * GrFontCachePlace (ImgLevelChain page, Coord2u pageDims, unsigned rows, ImgRect * rect);
