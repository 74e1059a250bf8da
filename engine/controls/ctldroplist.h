#pragma once
// The drop-down list: the text of the selected item in a field with a button
// at its right end. A click or Down drops a list control down below the field
// (above it near the bottom of the screen), from which the user picks an
// item with the mouse or the keys; with FRAME_STYLE_CLICK_FOCUS typed letters
// select the first item that begins with them. Items carry a coded text,
// decoded asynchronously, and a value; a caller function may sort them.
//
// Only what the user does notifies CTL_DROPLIST_NOTIFY_CHANGED; setting the
// selection by message never does.

#include "engine/controls/ctllocal.h"

// Create parameter: coded texts one after the other, each with its
// terminator, ended by an empty text; or null.
int CtlDropListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The default dropped-down part: a list control on a black background.
int CtlDropListProcList (const FrameMsgHdr & hdr, void * msg, void * reply);
// Pushed on the dropped-down list: the pointer moving over it with no button
// held selects the row under it.
int CtlDropListHoverSelect (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr uint32_t       CTL_DROPLIST_STYLE_NO_WRAP = 0x2000;
// The dropped-down list control.
constexpr FrameChildCode CTL_LIST                   = 0;

// Nonzero when A belongs after B.
using FCtlDropListSort = int (*)(const wchar_t textA[], uint32_t valueA, const wchar_t textB[], uint32_t valueB);

// The answer to CTL_DROPLIST_MSG_QUERY_LIST, zeroed by the drop list.
struct CtlDropListQuery {
    FrameProc listProc;  // null: CtlDropListProcList
    float     dx;        // the list's x offset
    float     dw;        // its extra width
    float     dy;        // y offset of its top below the field
    float     dyAbove;   // y offset of its bottom above the field
};

struct CtlDropListAddMsg {
    const wchar_t * text;  // coded
    uint32_t        value;
};

struct CtlDropListTextMsg {
    uint32_t  index;
    uint32_t  chars;   // the buffer's size
    wchar_t * buffer;
};

struct CtlDropListValueMsg {
    uint32_t index;   // -1 the last item (set only)
    uint32_t value;   // out when getting
};

enum : unsigned {
    CTL_DROPLIST_MSG_ADD_ITEM          = FRAME_MSG_EX,       // const CtlDropListAddMsg *
    CTL_DROPLIST_MSG_ADD_ITEM_DISABLED = FRAME_MSG_EX + 1,   // const CtlDropListAddMsg *
    CTL_DROPLIST_MSG_CLEAR             = FRAME_MSG_EX + 2,
    CTL_DROPLIST_MSG_CLOSE             = FRAME_MSG_EX + 3,
    CTL_DROPLIST_MSG_GET_COUNT         = FRAME_MSG_EX + 4,   // reply: uint32_t
    CTL_DROPLIST_MSG_QUERY_LIST        = FRAME_MSG_EX + 5,   // reply: CtlDropListQuery, zeroed; no default
    CTL_DROPLIST_MSG_GET_SELECTION     = FRAME_MSG_EX + 6,   // reply: uint32_t
    CTL_DROPLIST_MSG_GET_ITEM_TEXT     = FRAME_MSG_EX + 7,   // CtlDropListTextMsg *
    CTL_DROPLIST_MSG_GET_ITEM_VALUE    = FRAME_MSG_EX + 8,   // CtlDropListValueMsg *
    CTL_DROPLIST_MSG_OPEN              = FRAME_MSG_EX + 9,
    CTL_DROPLIST_MSG_SET_LIST_HEIGHT   = FRAME_MSG_EX + 10,  // const float *
    CTL_DROPLIST_MSG_SET_SELECTION     = FRAME_MSG_EX + 11,  // value: index, -1 the last item
    CTL_DROPLIST_MSG_SET_SORT_FUNC     = FRAME_MSG_EX + 12,  // FCtlDropListSort or null
    CTL_DROPLIST_MSG_SET_ITEM_VALUE    = FRAME_MSG_EX + 13,  // const CtlDropListValueMsg *
    CTL_DROPLIST_MSG_DRAW_TEXT         = FRAME_MSG_EX + 14,  // FrameMsgText, to the drop list itself
};

enum : unsigned {
    CTL_DROPLIST_NOTIFY_CHANGED = FRAME_NOTIFY_EX,      // value: the new selection
    CTL_DROPLIST_NOTIFY_CLOSED  = FRAME_NOTIFY_EX + 1,
    CTL_DROPLIST_NOTIFY_OPENED  = FRAME_NOTIFY_EX + 2,
};

void     CtlDropListAddItem (FrameId frameId, const wchar_t codedText[], uint32_t value);
void     CtlDropListAddItemDisabled (FrameId frameId, const wchar_t codedText[], uint32_t value);
void     CtlDropListClear (FrameId frameId);
void     CtlDropListClose (FrameId frameId);
unsigned CtlDropListGetCount (FrameId frameId);
int32_t  CtlDropListGetSelection (FrameId frameId);
// A bounded copy of the decoded text, empty while it waits.
void     CtlDropListGetItemText (FrameId frameId, unsigned index, unsigned chars, wchar_t buffer[]);
uint32_t CtlDropListGetItemValue (FrameId frameId, unsigned index);
bool     CtlDropListIsOpen (FrameId frameId);
void     CtlDropListOpen (FrameId frameId);
void     CtlDropListSetListHeight (FrameId frameId, float height);
void     CtlDropListSetSelection (FrameId frameId, int32_t index);
void     CtlDropListSetSortFunc (FrameId frameId, FCtlDropListSort sortFunc);
void     CtlDropListSetItemValue (FrameId frameId, int32_t index, uint32_t value);
