#pragma once
// The selectable text item: one entry of a frame list (see ctlframelist.h),
// a line of coded or plain text, optionally after a number in a column of
// its own, with hover and selection highlighting. It never selects itself:
// it asks its list with notification 7 and the selection subclass answers
// with the list's select and deselect messages.

#include "engine/controls/ctllocal.h"

// Create parameter: a coded text, or null.
int CtlTextSelectableProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_TEXTSEL_STYLE_ACTIVATE_ON_UP  = 0x2000,  // activation on release over the item
    CTL_TEXTSEL_STYLE_SINGLE_LINE     = 0x4000,  // one line, at least one line high
    CTL_TEXTSEL_STYLE_SELECT_ON_HOVER = 0x8000,
};

enum : unsigned {
    CTL_TEXTSEL_MSG_DESELECT        = FRAME_MSG_EX,        // from the list; must be selected
    CTL_TEXTSEL_MSG_SELECT          = FRAME_MSG_EX + 1,    // from the list; must be selectable
    CTL_TEXTSEL_MSG_GET_NUMBER      = FRAME_MSG_EX + 2,    // reply: CtlTextSelectableNumber
    CTL_TEXTSEL_MSG_IS_SELECTABLE   = FRAME_MSG_EX + 3,    // reply: uint32_t
    CTL_TEXTSEL_MSG_IS_SELECTED     = FRAME_MSG_EX + 4,    // reply: uint32_t
    CTL_TEXTSEL_MSG_GET_TEXT        = FRAME_MSG_EX + 5,    // reply: TArray<wchar_t> *, set to the shown text
    CTL_TEXTSEL_MSG_SET_NUMBER      = FRAME_MSG_EX + 6,    // const CtlTextSelectableNumber *
    CTL_TEXTSEL_MSG_SET_SELECTABLE  = FRAME_MSG_EX + 7,    // value 0/1
    CTL_TEXTSEL_MSG_SET_CODED       = FRAME_MSG_EX + 8,    // coded text or null
    CTL_TEXTSEL_MSG_SET_TEXT        = FRAME_MSG_EX + 9,    // plain text or null
    CTL_TEXTSEL_MSG_DRAW_TEXT       = FRAME_MSG_EX + 10,   // FrameMsgText
    CTL_TEXTSEL_MSG_DRAW_NUMBER     = FRAME_MSG_EX + 11,   // FrameMsgText
    CTL_TEXTSEL_MSG_DRAW_BACKGROUND = FRAME_MSG_EX + 12,   // const FrameMsgPaint *
};

enum : unsigned {
    CTL_TEXTSEL_NOTIFY_LOST     = FRAME_NOTIFY_EX,      // unselectable or disabled while selected
    CTL_TEXTSEL_NOTIFY_SELECT   = FRAME_NOTIFY_EX + 1,  // asks the list for the selection
    CTL_TEXTSEL_NOTIFY_ACTIVATE = FRAME_NOTIFY_EX + 2,  // value: const FrameMouseMsg *
    CTL_TEXTSEL_NOTIFY_DECODED  = FRAME_NOTIFY_EX + 3,  // value: the decoding request's argument
};

constexpr int32_t CTL_TEXTSEL_NO_NUMBER = -1;

struct CtlTextSelectableNumber {
    int32_t number;  // CTL_TEXTSEL_NO_NUMBER: no number column
    float   width;
};

bool CtlTextSelectableIsSelectable (FrameId frameId);
bool CtlTextSelectableIsSelected (FrameId frameId);
// The shown text, or an empty string while it is not decoded.
void CtlTextSelectableGetText (FrameId frameId, TArray<wchar_t> * text);
void CtlTextSelectableSetNumber (FrameId frameId, int32_t number, float width);
// 1 when the text of item a sorts after that of item b; the comparison
// function of frame lists of these items.
int  CtlTextSelectableCompare (FrameId a, FrameId b);
// 1, 0 or -1: texts in code unit order, except that numbers are compared by
// value (unsigned), a later difference in the text deciding before them.
int  CtlTextCompareNumeric (const wchar_t s1[], const wchar_t s2[]);
