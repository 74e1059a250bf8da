#pragma once
// Fonts: character ranges of run-length glyphs, read from the archive when a
// character of theirs is first needed, measured with optical spacing and
// rendered into text models of glyph quads on shared 256 x 256 sheets.
// A text is one line; a character without a glyph advances like a space.
// Used only by the thread that owns the interactive context.

#include <cstdint>

#include "engine/gr/grmodel.h"
#include "base/rtl/handle.h"
#include "base/rtl/math.h"

HANDLE_DECLARE(HGrFont);

// Text flags; the bits of FONT_EFFECT_CONVERT_MASK (fnt.h) also select the
// glyph converter's effects.
enum : uint32_t {
    GR_TEXT_BOLD      = 0x1,    // one more pixel of spacing
    GR_TEXT_HOTKEY    = 0x2,    // "_" underlines the next character; "__" draws one "_"
    GR_TEXT_STRIKE    = 0x80,
    GR_TEXT_UNDERLINE = 0x100,
};

enum : unsigned {
    FONT_RANGE_LOADED   = 0,
    FONT_RANGE_FAILED   = 1,  // for good: its characters have no glyphs
    FONT_RANGE_UNLOADED = 2,  // file known, glyphs not read
    FONT_RANGE_MEMORY   = 3,  // built into the program, never released
    FONT_RANGE_RELEASED = 4,  // freed after disuse, read again on demand
};

// Loaded ranges unused for longer are released by GrFontReleasePages.
constexpr unsigned GR_FONT_RELEASE_MS = 300000;

HGrFont GrFontCreate (Coord2u cellDims);
// The built-in range of the program.
HGrFont GrFontCreateDefault ();
// Characters first <= ch < term, from a file (a file-id path names an archive file).
void    GrFontAddRange (HGrFont font, unsigned firstChar, unsigned termChar, const wchar_t fileName[]);
// {0, 0} for a bad handle.
Coord2u GrFontGetCellSize (HGrFont font);
unsigned GrFontGetRangeState (HGrFont font, unsigned range);

// Measures up to count characters (or to a terminating 0) that fit in
// maxWidth at this height; both in output units. chars or width may be null.
void GrFontMeasureText (HGrFont font, const wchar_t text[], unsigned count, float maxWidth, float height,
                        uint32_t flags, unsigned * chars, float * width);
// A model of one submodel per text page, on render layer 6; pos is the text's
// lower-left corner.
HGrModel GrFontBuildModel (HGrFont font, const wchar_t text[], unsigned count, float height, const MathVec3 & pos,
                           const MathRect & clip, Argb color, uint32_t flags);

// Releases the glyphs of loaded ranges unused for GR_FONT_RELEASE_MS.
void     GrFontReleasePages ();
// Counts the text sheets into performance counter 3 and records the frame
// time that range lookups use. Called by GrDeviceEndFrame.
void     GrFontEndFrame ();
// The text sheets alive.
unsigned GrFontGetSheetCount ();
// The fonts alive.
unsigned GrFontGetCount ();
