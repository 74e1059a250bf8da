#pragma once
// What the attribute list's rows, buttons and rank displays share, and the
// attributes window's panes.

#include "client/ui/game/attrib/attrib.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frdraw.h"

// The create record of a row and of each of its parts.
struct AttribRowParam {
    uint32_t agent;
    uint32_t attribute;
};

enum : FrameChildCode {
    ATTRIB_ROW_CHILD_DEC   = 0,
    ATTRIB_ROW_CHILD_INC   = 1,
    ATTRIB_ROW_CHILD_LEVEL = 2,
    ATTRIB_ROW_CHILD_NAME  = 3,
};
// The button of a raise or lower frame, and the text of a rank display.
constexpr FrameChildCode ATTRIB_PART_CHILD = 0;

constexpr Argb ATTRIB_COLOR_NORMAL  = 0xFFF0F0F0;
constexpr Argb ATTRIB_COLOR_HEADING = 0xFFFFEAB8;
constexpr Argb ATTRIB_COLOR_LOWERED = 0xFFE65046;
constexpr Argb ATTRIB_COLOR_RAISED  = 0xFF4BB3F6;

constexpr unsigned ATTRIB_TEXT_NUMBER    = 4;
constexpr uint32_t ATTRIB_TEXT_EFFECT    = 64;
constexpr uint32_t ATTRIB_TIP_PLACEMENT  = 10;

int AttribListItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribBtnDecProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribBtnIncProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribLevelProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The attribute tooltip on a frame, anchored at its owner's left and right.
void AttribSetTooltip (FrameId frameId, const AttribRowParam & row, uint32_t styles, uint32_t mode,
                       const MathVec2 & offset);

// The window's children.
enum : FrameChildCode {
    ATTRIB_WINDOW_CHILD_STATS       = 0,
    ATTRIB_WINDOW_CHILD_DOLL        = 1,
    ATTRIB_WINDOW_CHILD_PAGES       = 2,
    ATTRIB_WINDOW_CHILD_NAME        = 3,
    ATTRIB_WINDOW_CHILD_PROFESSIONS = 4,
};
// The pages' codes.
enum : FrameChildCode {
    ATTRIB_PAGE_ACCOUNT  = 0,
    ATTRIB_PAGE_FACTIONS = 1,
    ATTRIB_PAGE_TITLES   = 2,
};

int AttribStatsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribAccountPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribFactionsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribTitlesProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The rows of the factions and titles pages: message 70 gives their place
// in the list, bit 0 the first row (no gap above), bit 1 the last (no
// divider below); hidden rows get 0.
enum : uint32_t {
    ATTRIB_ROW_FIRST = 0x1,
    ATTRIB_ROW_LAST  = 0x2,
};
constexpr unsigned ATTRIB_ROW_MSG_SET_FLAGS = FRAME_MSG_EX;
constexpr float    ATTRIB_ROW_GAP           = 6;
// Gives every row of the list its place flags.
void AttribRowsArrange (FrameId list);
// A row's divider, at half opacity.
void AttribRowDivider (FrameId row, FrameChildCode code);
// Stores a row's new place flags (message ATTRIB_ROW_MSG_SET_FLAGS): the
// divider follows bit 1, the size bits 0 and 1.
void AttribRowSetFlags (FrameId row, FrameChildCode divider, uint32_t * flags, uint32_t newFlags);
// The steps above and below a row's content: the gap above all but the
// first row, the gap and divider below all but the last.
void AttribRowGapAbove (uint32_t flags, MathRect * margins, MathVec2 * occupied);
void AttribRowDividerBelow (FrameId row, FrameChildCode divider, uint32_t flags, MathRect * margins,
                            MathVec2 * occupied);
// A placement step of a pane that also measures: with occupied the frame
// stays and its size is added there.
void AttribPlace (FrameId frameId, uint32_t flags, MathRect * margins, MathVec2 * occupied,
                  FrameMarginsParams * params);
void AttribShrink (float amount, uint32_t edge, MathRect * margins, MathVec2 * occupied);
// Child 0 fills the frame.
void AttribFillWithChild (FrameId frameId, const FrameMsgRectChanged & resize);
