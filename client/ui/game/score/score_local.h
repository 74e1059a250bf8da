#pragma once
// What the score windows share inside their folder: the history's label
// texts, scroll extent and line geometry, and the box list's arrangement.

#include "client/ui/game/score/score.h"

#include "base/rtl/math.h"

#include <cstdint>

// "h:mm:ss" of the largest u32 with its terminator.
constexpr unsigned SCORE_LABEL_CHARS = 16;
// The horizontal step between two samples of a line.
constexpr float    SCORE_SAMPLE_DX   = 32.0f / 15;
// Lines and labels start above the time ruler.
constexpr float    SCORE_BASE_Y      = 12;

// "mm:ss" up to 3599 seconds, "h:mm:ss" from 3600 on.
void     ScoreFormatLabel (uint32_t seconds, wchar_t text[SCORE_LABEL_CHARS]);
// max(0, 2 x slices - the width in whole pixels).
uint32_t ScoreScrollExtent (uint32_t slices, float width);

// Position and one texture coordinate pair (vertex format 0x101).
struct ScoreLineVertex {
    float x, y, z;
    float u, v;
};

struct ScoreLineCounts {
    unsigned vertices;
    unsigned indices;
};

// The view a line is built for: its left edge (even) and its size.
struct ScoreLineView {
    uint32_t scroll;
    float    width;
    float    height;
};

// The most vertices a line of count samples takes in the view: 3 per visible
// sample, less 2; none with fewer than two samples from scroll / 2 on.
unsigned        ScoreLineMaxVertices (unsigned count, const ScoreLineView & view);
// The exact counts of the strip: a bend sharper than a sample step takes a
// bevel vertex more than a gentle one.
ScoreLineCounts ScoreLineCount (const uint32_t samples[], unsigned count, const ScoreLineView & view);
// Writes exactly the counts ScoreLineCount gave.
void            ScoreLineWrite (const uint32_t samples[], unsigned count, const ScoreLineView & view,
                                const ScoreLineCounts & counts, ScoreLineVertex vertices[], uint16_t indices[]);

// The text child under the code, made with the styles, the text style and
// the heads-up font when missing.
FrameId ScoreTextChild (FrameId parent, FrameChildCode code, uint32_t styles, int textStyle);
void    ScoreDestroyChild (FrameId parent, FrameChildCode code);
// Where the frame was placed in its parent, and its size.
void    ScorePlacedRect (FrameId frameId, MathVec2 * pos, MathVec2 * size);

// One box of the list; create param: const UiMsgMissionScore *.
int ScoreBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A box's place in its list, from the list's size, its placement flags and
// the box's slot; false for a slot the arrangement has no place for.
enum : uint32_t {
    SCORE_PLACE_RIGHT_HALF = 0x1,  // the list's centre lies right of the root's middle
    SCORE_PLACE_LOWER_HALF = 0x2,  // its centre lies below the root's middle
    SCORE_PLACE_VERTICAL   = 0x4,  // the list is narrower than tall
};
constexpr float SCORE_BOX_WIDTH = 150;
constexpr float SCORE_BOX_CELL  = 100;
bool ScoreBoxListPoint (const MathVec2 & size, uint32_t placement, uint32_t slot, MathVec2 * point);
