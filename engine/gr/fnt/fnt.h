#pragma once
// The font glyph library: how a line of text becomes textures and quads.
//
// The graphics core measures a text in texels of its font, places the glyphs
// by their profiles in four lanes, renders the visible part slice by slice
// into 8-bit coverage images (bands), converts every band through a colour
// ramp into a slot of a 256 x 256 texture page and draws one quad per band.
//
// Glyph data comes from font range files of the archive and is not trusted:
// every reader knows where the range data ends, and a glyph that is malformed
// or runs past the end is logged and treated as empty. Misuse by the caller
// is an assertion.

#include <cstdint>

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"
#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/math.h"

constexpr unsigned FONT_MAX_CY             = 256;  // height of a page
constexpr unsigned FONT_RAMP_NORMAL        = 0;    // offset of a ramp's plain level
constexpr unsigned FONT_RAMP_BLENDED_BLACK = 256;  // offset of its first level over black
constexpr unsigned FONT_RAMP_LEVELS        = 17;

// World-space rectangle {x0, y0, x1, y1}; y points up.
struct FntRectF {
    float x0;
    float y0;
    float x1;
    float y1;
};

// Texel rectangle, right and bottom exclusive.
struct FntRectU {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

// A band's texel columns may start at -1.
struct FntRectI {
    int x0;
    int y0;
    int x1;
    int y1;
};

// ---------------------------------------------------------------------------
// Bands and pages
// ---------------------------------------------------------------------------

// The band layout of one text image. Band i covers the texel columns
// left - 1 + i x (band width - 1) up to the next band's first column, so
// neighbouring bands share one column. A band's levels follow its level
// pointer array in one block: level k is max(1, width >> k) by
// max(1, height >> k) bytes of coverage (0 empty, 255 full).
struct FntBand {
    FntBand () = default;
    FntBand (const FntBand &) = delete;
    FntBand & operator= (const FntBand &) = delete;
    ~FntBand ();

    Coord2u    m_bandDims{ 4, 4 };    // powers of two from 4 to 256
    uint8_t ** m_storage = nullptr;   // level pointer array, then the levels
    unsigned   m_levels  = 0;
    FntRectU   m_rect{};              // visible texels; all 0 when none
};

// Computes the visible texel rect of a text of height world units at pos
// (lower-left corner) cut by clip, and sizes the band storage for it.
void FntBandInit (FntBand * band, float height, const MathVec2 & pos, const FntRectF & clip, Coord2u dims);
void FntBandAlloc (FntBand * band);
// False when band index starts at or beyond the visible rect's right edge.
// The last band's dims are narrowed to its own width (a power of two, at
// least 4); nextLeft is the first column of the following band.
bool FntBandGetDims (const FntBand & band, unsigned index, Coord2u * bandDims, FntRectI * bandClip, int * nextClipLeft);
void FntBandGetPagePos (const FntBand & band, unsigned index, unsigned * page, Coord2u * pos);
uint8_t * const * FntBandGetLevels (const FntBand & band);
// Returns the last page's level count. Pages stack 256 / band height bands.
unsigned FntBandLayoutPage (const FntBand & band, unsigned * pageCount, Coord2u * fullDims, Coord2u * lastDims,
                            unsigned * fullLevels, unsigned * lastLevels);
// Zero-fills dims.x x dims.y bytes of level 0 and returns it.
uint8_t * FntBandClear (FntBand * band, Coord2u dims);

// ---------------------------------------------------------------------------
// Colour ramps
// ---------------------------------------------------------------------------

// (destination pixel format, ARGB 8888 value) -> pixel value.
using FFntConvertColor = uint32_t (*)(int destFormat, uint32_t argb);
// Ramps are built through it; it starts as ImgFmtConvertValue from ARGB 8888.
void FntSetCallback (FFntConvertColor callback);

// Coverage breakpoints of a ramp: alpha rises from 0 above a0 to the colour's
// alpha at a1; the colour rises from dark (up to a1) through the base colour
// (at c0) to a highlight (from c1).
struct FntRampRange {
    uint8_t a0;
    uint8_t a1;
    uint8_t c0;
    uint8_t c1;
};

// The cached ramp of the key, built on first use: FONT_RAMP_LEVELS x 256
// pixel values; entry v maps coverage v, entry 256 x L + v (L 1-16) is the
// same pixel over black whose opacity is the alpha ramp at (L - 1) x 16.
const uint32_t * FntColorRampFind (int destFormat, uint32_t argb, const FntRampRange & range);
// Ages every cached ramp and frees those unused for 6,000 trims; with all,
// frees every ramp.
void FntCacheTrim (bool all);

// ---------------------------------------------------------------------------
// Run-length glyphs
// ---------------------------------------------------------------------------

// Reads one glyph of a range's data, never past end. After a fault (data
// that ends early, an invalid type) the reader has no pixels left, Failed()
// is true and every read answers false.
struct FntRleReader {
    const uint8_t * m_byte;
    unsigned        m_half;       // the next nibble is the high one
    unsigned        m_width;
    unsigned        m_height;
    unsigned        m_top;
    unsigned        m_remaining;  // pixels left in the glyph
    unsigned        m_spanCount;  // pixels left in the current span
    unsigned        m_value;
    unsigned        m_rleType;
    const uint8_t * m_glyph;      // first byte, for the fault's log line
    const uint8_t * m_end;
    bool            m_failed;

    bool Failed () const { return m_failed; }
};

bool FntRleInit (FntRleReader * reader, const uint8_t * glyph, const uint8_t * end);
bool FntRleReadPixel (FntRleReader * reader, unsigned * value);
// The rest of the current span.
bool FntRleReadSpan (FntRleReader * reader, unsigned * value, unsigned * count);
bool FntRleSkip (FntRleReader * reader, unsigned advance);
// The first byte after the glyph, once all its pixels are read.
const uint8_t * FntRleEnd (const FntRleReader & reader);

// Horizontal extent of a glyph in four bands of its cell: cell row r of a
// cell of height H lies in band (r x 4) / H.
struct FntProfile {
    uint32_t left[4];     // 0xFFFFFFFF in a band without pixels
    uint32_t width[4];
    uint32_t hasProfile;
};

struct FntGlyph {
    uint32_t   offset;  // of the glyph's data in its range's data
    FntProfile profile;
    uint32_t   range;
    uint16_t   ch;      // 0 for an empty hash entry
    uint32_t   next;    // hash chain; 0 for none
};

// The glyph's byte length, and the record's offset and range set; 0 when
// the glyph is malformed or runs past the data.
unsigned FntGlyphMeasure (FntGlyph * record, const uint8_t * data, unsigned bytes, unsigned offset, unsigned range);
// From the header alone: {0, 0} when the header is malformed.
Coord2u FntGlyphGetDims (const FntGlyph & record, const uint8_t * data, unsigned bytes);
// Draws the glyph's pixels inside rect (cell coordinates) into dest, whose
// first byte is cell texel (rect.x0, rect.y0), keeping the larger value.
void FntGlyphBlt (const FntGlyph & record, const uint8_t * data, unsigned bytes, uint8_t * dest, unsigned destPitch,
                  const FntRectU & rect);
// A letter gets the columns at or above threshold in each band; anything
// else (and a malformed glyph, as an empty one) the plain profile.
void FntGlyphBuildProfile (FntGlyph * record, const uint8_t * data, unsigned bytes, Coord2u cellDims,
                           unsigned threshold, bool letter);
// Reads the rest of a freshly initialised glyph. Rows outside the cell
// count for no band.
void FntProfileMeasure (FntProfile * profile, FntRleReader * reader, unsigned top, unsigned bottomGap,
                        unsigned threshold);
void FntProfileSetPlain (FntProfile * profile, unsigned width);

// ---------------------------------------------------------------------------
// Layout lanes: the right edge reached so far in each band of the cell.
// Unsigned 32-bit arithmetic throughout.
// ---------------------------------------------------------------------------

struct FntLanes {
    uint32_t pen;
    uint32_t lane[4];
};

void     FntLanesInit (FntLanes * lanes, uint32_t value);
void     FntLanesClear (FntLanes * lanes);
// Moves pen and lanes past the farthest of them by advance; returns that farthest.
uint32_t FntLanesFlush (FntLanes * lanes, uint32_t advance);
// The pen position for the next glyph.
uint32_t FntLanesFit (FntLanes * lanes, const FntProfile & profile, uint32_t spacing, bool force);
// Records the glyph at the pen; returns the right edge reached.
uint32_t FntLanesAdd (FntLanes * lanes, const FntProfile & profile, uint32_t spacing);

// ---------------------------------------------------------------------------
// Glyph hash of one font range: entries 0 to mask are home slots, later
// entries the overflow. Newer glyphs come first in a chain.
// ---------------------------------------------------------------------------

struct FntHash {
    TArray<FntGlyph> m_entries{ 4 };
    unsigned         m_mask = 2047;
};

void       FntHashInit (FntHash * hash);
// Before the first add: mask + 1 becomes the smallest power of two >= n.
void       FntHashSetSize (FntHash * hash, unsigned n);
void       FntHashAdd (FntHash * hash, unsigned ch, const FntGlyph & record);
FntGlyph * FntHashFind (FntHash * hash, unsigned ch);
// The entry after previous (or the first) that holds a character.
FntGlyph * FntHashNext (FntHash * hash, const FntGlyph * previous, unsigned * ch);

// ---------------------------------------------------------------------------
// Coverage histogram of a range's glyphs: 256 counts.
// ---------------------------------------------------------------------------

// False when a glyph is malformed; the counts then hold the spans read before the fault.
bool     FntHistBuild (uint32_t histogram[256], const uint8_t * compressed, const uint8_t * compressedTerm);
// The value in first..last with the largest count (the first on ties).
unsigned FntHistPeak (const uint32_t histogram[256], unsigned first, unsigned last);
// The value below which percent of the counts in first..last lie.
unsigned FntHistFind (const uint32_t histogram[256], unsigned first, unsigned last, unsigned percent);

// The built-in fallback font: the characters 33 to 126 in 18 x 21 cells.
void FntGetDefaultRange (unsigned * firstChar, const uint8_t ** data, unsigned * bytes, Coord2u * cellDims);

// ---------------------------------------------------------------------------
// Font conversion and glyph geometry
// ---------------------------------------------------------------------------

// Effect bits that select a converter; FontConvert ignores the others.
enum : unsigned {
    FONT_EFFECT_THICKEN      = 0x01,  // strokes one texel wider to the right
    FONT_EFFECT_INVERT       = 0x04,
    FONT_EFFECT_HALO         = 0x08,  // dark 3 x 3 halo
    FONT_EFFECT_SHADOW       = 0x10,  // one-texel shadow to the lower right
    FONT_EFFECT_SHADOW_UP    = 0x20,  // to the upper left
    FONT_EFFECT_HALO_WIDE    = 0x40,  // dark 5 x 5 halo
    FONT_EFFECT_CONVERT_MASK = 0x7D,
};

// A converter routine registered under (destination bytes per pixel, effect
// bits). It writes dims.x x dims.y pixels: source rows are dims.x bytes of
// coverage, destination rows advance by destPitch pixels; a 1- or 2-byte
// destination takes the low bytes of a ramp entry.
class FntConverter : public GrConverterReg {
public:
    virtual void Convert (uint8_t * dest, unsigned destPitch, const uint8_t * source, Coord2u dims,
                          const uint32_t * ramp) const = 0;

protected:
    FntConverter (unsigned bytesPerPixel, unsigned effects);
};

const FntConverter * FntConverterFind (unsigned bytesPerPixel, unsigned effects);

// Converts levels 0 .. levels - 1 of a band into the page at pos (level 0
// texels); level i goes to (pos >> i) of page level i.
void FontConvert (uint8_t * const pageLevels[], Coord2u pos, unsigned pageWidth, const uint8_t * const bandLevels[],
                  Coord2u bandDims, unsigned levels, unsigned effects, const uint32_t * ramp, unsigned bytesPerPixel);

struct FntVertex {
    float x;
    float y;
    float z;
    float u;
    float v;
};

// One quad per band, textured from its page slot. pageTable[p + 1] is the
// number of vertices up to the end of page p; indices restart at 0 on every
// page.
void FntGeoBuild (float height, const MathVec3 & pos, const FntRectF & clip, Coord2u dims, const FntBand & band,
                  unsigned bandCount, TArray<FntVertex> * vertices, TArray<uint16_t> * indices,
                  TArray<uint32_t> * pageTable);
