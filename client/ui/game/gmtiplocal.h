#pragma once
// What the game's text tooltips share.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

// Text children 0 .. count - 1 of the tip, top to bottom, each line
// lineHeights[i] high; the tip takes their size.
void GmTipBuildText (FrameId tipId, unsigned count, const CodedText texts[], const float lineHeights[]);
