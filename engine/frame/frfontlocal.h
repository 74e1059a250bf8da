#pragma once
// Inside the frame toolkit: the font selection that the UI units follow.

#include "engine/frame/frtext.h"

// Each change drops the fonts made so far.
void  FrameFontSelectSet (unsigned fontSet);
void  FrameFontSelectStep (int step);
// The font scale of the selection, before the screen's own factor.
float FrameFontSelectionScale ();
// Closes the fonts made so far.
void  FrameFontRelease ();
// Closes the fonts and forgets font data, styles and the selection (shut-down).
void  FrameFontReset ();
// Of the mutually exclusive effect styles (0x01, 0x08, 0x40, 0x10) only the
// first by that precedence stays.
uint32_t FrameTextEffectFlags (uint32_t flags);
