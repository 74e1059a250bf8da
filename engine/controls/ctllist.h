#pragma once
// The list control: rows of cells in fixed columns. A cell carries a coded
// text (decoded asynchronously), image indices into the list's image list,
// caller data bytes, a param, item flags and two colour words. The list keeps
// the order of insertion (it never sorts), offers an optional header row,
// single selection by keys and mouse, hover tracking, activation and context
// notifications, and a vertical scroll bar; with CTL_LIST_STYLE_OWNER_DRAW
// the parent measures and draws the cells.
//
// Cells are painted as models in content layer 6; the hit test uses the rows
// laid out by the last paint, so nothing is hit before the first one.

#include "engine/controls/ctllocal.h"

// Create parameter: a CtlListCreate, or null for one column of full width.
int CtlListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_LIST_STYLE_HEADER        = 0x2000,   // row 0 is a header from CtlListCreate::headerItems
    CTL_LIST_STYLE_SCROLL_LEFT   = 0x4000,
    CTL_LIST_STYLE_NO_SELECT     = 0x8000,
    CTL_LIST_STYLE_ORIGIN_BOTTOM = 0x10000,  // rows stack from the bottom edge; never with HEADER
    CTL_LIST_STYLE_OWNER_DRAW    = 0x20000,
    CTL_LIST_STYLE_SCROLL_ALWAYS = 0x40000,
};

enum : uint32_t {
    CTL_LIST_ITEM_FLAG_DISABLED = 0x1,  // not selectable; a row is selectable when its first cell is
    CTL_LIST_ITEM_FLAG_NO_WRAP  = 0x2,
};

constexpr FrameChildCode CTL_LIST_CHILD_SCROLL     = 0;
constexpr uint32_t       CTL_LIST_INDEX_HEADER     = 0;
constexpr uint32_t       CTL_LIST_ELEMENT_SELECTION = 1;  // layer 4, over the selected row

// The record that describes a cell to the list and back.
struct CtlListItem {
    enum : uint32_t {
        FIELD_DATA   = 0x1,
        FIELD_FLAGS  = 0x2,
        FIELD_IMAGES = 0x4,
        FIELD_INDEX  = 0x8,
        FIELD_PARAM  = 0x10,
        FIELD_TEXT   = 0x20,
        FIELD_COLORS = 0x40,
    };
    uint32_t   fieldMask;
    uint32_t   dataBytes;
    void *     data;
    uint32_t   flags;
    uint32_t   imageCount;
    uint32_t * images;
    uint32_t   index;      // the row
    uint32_t   column;
    uint32_t   param;
    uint32_t   textChars;  // the buffer's size in characters, for reading
    wchar_t *  text;       // coded when given, decoded when read
    uint32_t   color1;     // text colour
    uint32_t   color2;     // effect flags of the text
};
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(CtlListItem) == 13 * 4, "a cell record is 13 words");
#endif

struct CtlListCreate {
    uint32_t            columns;
    const float *       widths;       // columns - 1 fractions of the usable width; the last takes the rest
    const CtlListItem * headerItems;  // columns records, with CTL_LIST_STYLE_HEADER
};

// The answer to CTL_LIST_MSG_QUERY_METRICS, zeroed by the list.
struct CtlListMetrics {
    FrameProc scrollProc;  // pushed on the scroll bar at creation, or null
    float     leftBorder;
    float     bottomBorder;
    float     rightBorder;
    float     topBorder;
    float     rowSpacing;
    float     columnSpacing;
};

struct CtlListHitTestMsg {
    float   x;
    float   y;
    int32_t row;     // out, -1 none
    int32_t column;  // out, -1 none
};

// CTL_LIST_MSG_ACTIVATE_ROW and CTL_LIST_MSG_CONTEXT_ROW.
struct CtlListRowPointMsg {
    int32_t row;  // -1 the selection
    float   x;
    float   y;
};

struct CtlListMoveMsg {
    uint32_t srcIndex;
    uint32_t dstIndex;
};

struct CtlListInvalidateMsg {
    int32_t row;     // -1 every row
    int32_t column;  // -1 every column
};

enum : unsigned {
    CTL_LIST_MSG_INSERT_ROW          = FRAME_MSG_EX,       // const CtlListItem[columns] (required)
    CTL_LIST_MSG_CLEAR               = FRAME_MSG_EX + 1,
    CTL_LIST_MSG_DELETE_ROW          = FRAME_MSG_EX + 2,   // value: row, -1 the selection
    CTL_LIST_MSG_INVALIDATE_ITEMS    = FRAME_MSG_EX + 3,   // const CtlListInvalidateMsg *
    CTL_LIST_MSG_FIND_ROW            = FRAME_MSG_EX + 4,   // CtlListItem *: pattern in, index out
    CTL_LIST_MSG_HIT_TEST            = FRAME_MSG_EX + 5,   // CtlListHitTestMsg *
    CTL_LIST_MSG_GET_ITEM            = FRAME_MSG_EX + 6,   // CtlListItem *
    CTL_LIST_MSG_GET_ROW_COUNT       = FRAME_MSG_EX + 7,   // reply: uint32_t
    CTL_LIST_MSG_QUERY_METRICS       = FRAME_MSG_EX + 8,   // reply: CtlListMetrics, zeroed; no default
    CTL_LIST_MSG_GET_TOP_ROW         = FRAME_MSG_EX + 9,   // reply: uint32_t
    CTL_LIST_MSG_GET_SELECTION       = FRAME_MSG_EX + 10,  // reply: uint32_t
    CTL_LIST_MSG_ACTIVATE_ROW        = FRAME_MSG_EX + 11,  // const CtlListRowPointMsg *
    CTL_LIST_MSG_MOVE_ROW            = FRAME_MSG_EX + 12,  // const CtlListMoveMsg *
    CTL_LIST_MSG_CONTEXT_ROW         = FRAME_MSG_EX + 13,  // const CtlListRowPointMsg *
    CTL_LIST_MSG_SET_IMAGE_LIST      = FRAME_MSG_EX + 14,  // HFrameImageList or null; duplicated
    CTL_LIST_MSG_SET_ITEM            = FRAME_MSG_EX + 15,  // const CtlListItem *
    CTL_LIST_MSG_SET_TOP_ROW         = FRAME_MSG_EX + 16,  // value: row
    CTL_LIST_MSG_SUBCLASS_SCROLL     = FRAME_MSG_EX + 17,  // FrameProc
    CTL_LIST_MSG_SET_SELECTION       = FRAME_MSG_EX + 18,  // value: row or -1; no notification
    CTL_LIST_MSG_DRAW_TEXT           = FRAME_MSG_EX + 19,  // FrameMsgText, to the list itself
    CTL_LIST_MSG_DRAW_TEXT_DISABLED  = FRAME_MSG_EX + 20,
    CTL_LIST_MSG_DRAW_TEXT_SELECTED  = FRAME_MSG_EX + 21,
};

enum : unsigned {
    CTL_LIST_NOTIFY_DBLCLICK     = 6,   // CtlListClickNotify (row, column, x, y only)
    CTL_LIST_NOTIFY_ROW_DELETED  = 7,   // value: the row
    CTL_LIST_NOTIFY_CLICK        = 8,   // CtlListClickNotify
    CTL_LIST_NOTIFY_DRAW_ITEM    = 9,   // CtlListDrawNotify (owner draw)
    CTL_LIST_NOTIFY_ACTIVATE     = 10,  // CtlListRowNotify
    CTL_LIST_NOTIFY_MEASURE_ITEM = 11,  // CtlListMeasureNotify (owner draw)
    CTL_LIST_NOTIFY_DRAG_FIRST   = 12,  // + 0..3: drag end, feedback, drop, over; CtlListDragNotify
    CTL_LIST_NOTIFY_CONTEXT      = 16,  // CtlListRowNotify
    CTL_LIST_NOTIFY_SELECT       = 17,  // value: the selection
    CTL_LIST_NOTIFY_HOVER_ENTER  = 18,  // CtlListHoverNotify
    CTL_LIST_NOTIFY_HOVER_LEAVE  = 19,  // CtlListHoverNotify, the cell left
};

// Points "in the parent" are in the parent's client coordinates.
struct CtlListClickNotify {
    int32_t  row;
    int32_t  column;
    uint32_t param;
    MathVec2 point;
    MathVec2 cellPoint;
    MathVec2 cellSize;
    uint32_t buttons;
    uint32_t modifiers;
};

struct CtlListRowNotify {
    int32_t  row;
    uint32_t zero;
    MathVec2 point;
};

struct CtlListDrawNotify {
    int32_t            row;
    int32_t            column;
    MathRect           rect;      // the cell in the list's coordinates
    MathVec2           position;  // the cell's corner
    TArray<HGrModel> * models;    // filled by the parent
};

struct CtlListMeasureNotify {
    int32_t    row;
    int32_t    column;
    float      availableWidth;
    float      availableHeight;
    MathVec2 * size;  // filled by the parent, (0, 0) at first
};

struct CtlListDragNotify {
    int32_t  row;
    uint32_t param;
    MathVec2 point;
    MathVec2 rowPoint;
};

struct CtlListHoverNotify {
    int32_t  row;
    int32_t  column;
    uint32_t param;
    MathVec2 point;
    MathVec2 cellPoint;
};

void     CtlListInsertRow (FrameId frameId, const CtlListItem items[]);
void     CtlListClear (FrameId frameId);
void     CtlListDeleteRow (FrameId frameId, int32_t row);
void     CtlListInvalidateItems (FrameId frameId, int32_t row, int32_t column);
// The first data row matching the pattern's fields, written to item->index; -1 when none.
void     CtlListFindRow (FrameId frameId, CtlListItem * item);
void     CtlListHitTest (FrameId frameId, CtlListHitTestMsg * msg);
void     CtlListGetItem (FrameId frameId, CtlListItem * item);
// With the header.
uint32_t CtlListGetRowCount (FrameId frameId);
uint32_t CtlListGetTopRow (FrameId frameId);
int32_t  CtlListGetSelection (FrameId frameId);
void     CtlListActivateRow (FrameId frameId, int32_t row, const MathVec2 & point);
void     CtlListMoveRow (FrameId frameId, uint32_t srcIndex, uint32_t dstIndex);
void     CtlListContextRow (FrameId frameId, int32_t row, const MathVec2 & point);
void     CtlListSetImageList (FrameId frameId, HFrameImageList imgList);
void     CtlListSetItem (FrameId frameId, const CtlListItem & item);
void     CtlListSetTopRow (FrameId frameId, uint32_t row);
void     CtlListSubclassScroll (FrameId frameId, FrameProc proc);
void     CtlListSetSelection (FrameId frameId, int32_t row);
