#pragma once
// Frame text: fonts by font set and UI size step, numbered text styles, and
// the layout of plain (decoded) text in a rectangle with line breaking,
// alignment and pixel snapping, drawn as one graphics model per line.
//
// Font data and styles are defined once at start-up and live for the run;
// the graphics fonts are made on first use and dropped whenever the font set
// or the size step changes. There is no ellipsis: text beyond the last line
// that fits is not shown.

#include "engine/frame/frame.h"
#include "engine/gr/grfont.h"
#include "base/rtl/array.h"

// ---------------------------------------------------------------------------
// Fonts and text styles
// ---------------------------------------------------------------------------

// The frame's own style, as a style argument.
constexpr int FRAME_TEXT_STYLE_DEFAULT = -1;

// Characters first to end, as the graphics font takes them.
struct FrameFontRange {
    uint32_t first;
    uint32_t end;
};

// One entry per (font set, size step, font number); extents.y is the nominal
// height and must not be 0. fileCount 0 draws with the built-in font; a null
// or empty file name leaves its range without glyphs.
void FrameDefineFont (unsigned fontSet, unsigned sizeStep, unsigned fontNumber, uint32_t flags, Coord2u extents,
                      unsigned fileCount, const wchar_t * const fileNames[], const FrameFontRange ranges[]);

// A new reference to the font of the current selection (the caller closes
// it), with its height in UI units and its effect flags. A number beyond the
// defined ones uses the last defined; without font data the built-in font
// serves with height 14.
HGrFont FrameGetFont (unsigned fontNumber, float * height, uint32_t * flags);

struct FrameTextStyle {
    unsigned        font;
    uint32_t        flags;     // font effect flags
    Argb            color;     // alpha never 0
    const wchar_t * tagName;   // the markup name, or null
};

// The colour's alpha must not be 0; tagName may be null.
void FrameDefineTextStyle (unsigned style, unsigned font, uint32_t flags, Argb color, const wchar_t tagName[]);
// The first style whose tag name equals name ignoring case (A-Z); -1 when none.
int  FrameFindTextStyle (const wchar_t name[]);
// Clamped to the last style; a built-in record (font 0, white) without any.
const FrameTextStyle & FrameGetTextStyle (int style);
// Sends FRAME_MSG_TEXT_STYLE; the procedure's answer.
int   FrameSetTextStyle (FrameId frameId, int style);
// The font height of the frame's own style, or of a style (not -1).
float FrameGetTextHeight (FrameId frameId);
float FrameGetTextStyleHeight (int style);

// ---------------------------------------------------------------------------
// Text layout and drawing
// ---------------------------------------------------------------------------

// Layout flags.
enum : uint32_t {
    FRAME_TEXT_CENTER      = 0x01,  // each line centred horizontally
    FRAME_TEXT_RIGHT       = 0x02,  // each line against x1
    FRAME_TEXT_VCENTER     = 0x04,  // the block centred between y0 and y1
    FRAME_TEXT_BOTTOM      = 0x08,  // the block against y0 (else the first line against y1)
    FRAME_TEXT_SINGLE_LINE = 0x10,  // no breaking, one line at most
};

struct FrameTextLine {
    unsigned start;  // in the text
    unsigned shown;  // characters drawn
    unsigned used;   // characters consumed, the break space included
    MathRect box;
};

// FrameTextParams::fields.
enum : uint32_t {
    FRAME_TEXT_PARAM_BOUNDS = 0x1,
    FRAME_TEXT_PARAM_CHARS  = 0x2,
    FRAME_TEXT_PARAM_LINES  = 0x4,
    FRAME_TEXT_PARAM_OFFSET = 0x8,  // offset is read and written
};

struct FrameTextParams {
    uint32_t                fields;
    MathRect *              bounds;    // the union of the line boxes
    unsigned *              chars;     // characters used
    TArray<FrameTextLine> * lineData;  // lines are appended
    // In: the first line starts offset.x further in and y1 moves by offset.y.
    // Out: where the text ended, as the right end of the last line less x0
    // and the sum of the pitches of the lines after the first.
    MathVec2                offset;
};

// Lays text out in rect with a style (FRAME_TEXT_STYLE_DEFAULT: frameStyle).
// Effect flags are ORed with the style's and the font's; colour alpha 0 takes
// the style's. params or models must be given; models receive one new model
// per line.
void FrameTextLayout (int frameStyle, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                      int style, uint32_t effectFlags, Argb color, FrameTextParams * params, TArray<HGrModel> * models);

// The models this call makes go to the layer; the caller's array, when given,
// keeps its own handle to each.
void FrameDrawText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                    int style, uint32_t effectFlags, Argb color, FrameTextParams * params, TArray<HGrModel> * models,
                    unsigned layer);
// record.wordA holds the effect flags; style and colour are the frame's, the
// layer is 6.
void FrameDrawTextParams (FrameId frameId, const FrameMsgText & record);
// The layout alone, into the caller's array.
void FrameBuildText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                     int style, uint32_t effectFlags, Argb color, FrameTextParams * params,
                     TArray<HGrModel> * models);
// The size of the bounds; 0, 0 for an empty text, a missing frame or text.
MathVec2 FrameMeasureText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect,
                           uint32_t layoutFlags, int style, uint32_t effectFlags, const FrameTextParams * params);

// Whether a line may break before text[pos].
bool FrameTextCanBreakBefore (const wchar_t text[], unsigned pos);
bool IsCjkChar (unsigned ch);
