#pragma once
// Inside the frame toolkit: the font selection that the UI units follow.

#include "engine/frame/frtext.h"

// Each change drops the fonts made so far.
void  FrameFontSelectSet (unsigned fontSet);
void  FrameFontSelectStep (int step);
// The font scale of the selection, before the screen's own factor.
float FrameFontSelectionScale ();
// Closes the fonts made so far (shut-down).
void  FrameFontRelease ();
// Forgets font data, styles and the selection, for a fresh start in tests.
void  FrameFontReset ();
