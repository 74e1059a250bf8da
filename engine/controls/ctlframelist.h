#pragma once
// The frame list: a container whose items are child frames, each created
// with an item code (its child code) and any procedure. Shown items stack
// from the top at full width with their measured heights, in the order of a
// comparison function when one is set. CtlFrameListProc is the bottom class
// of its frame and passes nothing on; CtlFrameListSelectProc is a subclass
// of it that keeps a single selection.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlFrameListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CtlFrameListSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_FRAMELIST_STYLE_KEEP_HIDDEN = 0x2000,   // hidden items keep their place in layout and measure
    CTL_FRAMELIST_STYLE_ITEM_WIDTH  = 0x4000,   // measures the widest item, not the available width
    CTL_FRAMELIST_STYLE_SELECT_NEXT = 0x8000,   // losing the selected item selects a neighbour
    CTL_FRAMELIST_STYLE_AUTO_SELECT = 0x10000,  // the only item is selected when added
};

enum : unsigned {
    CTL_FRAMELIST_MSG_REMOVE_ALL          = FRAME_MSG_EX,
    CTL_FRAMELIST_MSG_ADD_ITEM            = FRAME_MSG_EX + 1,   // const CtlFrameListItem *; reply: FrameId
    CTL_FRAMELIST_MSG_REMOVE_ITEM         = FRAME_MSG_EX + 2,   // value: item code
    CTL_FRAMELIST_MSG_GET_RELATED         = FRAME_MSG_EX + 3,   // CtlFrameListRelated *
    CTL_FRAMELIST_MSG_GET_RELATED_SHOWN   = FRAME_MSG_EX + 4,   // CtlFrameListRelated *
    CTL_FRAMELIST_MSG_GET_ITEM_FRAME      = FRAME_MSG_EX + 5,   // value: item code; reply: FrameId
    CTL_FRAMELIST_MSG_GET_ITEM_RECT       = FRAME_MSG_EX + 6,   // value: item code; reply: MathRect
    CTL_FRAMELIST_MSG_IS_EMPTY            = FRAME_MSG_EX + 7,   // reply: uint32_t
    CTL_FRAMELIST_MSG_IS_ITEM_SHOWN       = FRAME_MSG_EX + 8,   // value: item code; reply: uint32_t
    CTL_FRAMELIST_MSG_MOVE_ITEM           = FRAME_MSG_EX + 9,   // const CtlFrameListMove *
    CTL_FRAMELIST_MSG_SORT                = FRAME_MSG_EX + 10,
    CTL_FRAMELIST_MSG_RESORT_ITEM         = FRAME_MSG_EX + 11,  // value: item code
    CTL_FRAMELIST_MSG_SET_LAYOUT_PROC     = FRAME_MSG_EX + 12,  // CtlFrameListLayoutProc
    CTL_FRAMELIST_MSG_SET_MEASURE_PROC    = FRAME_MSG_EX + 13,  // CtlFrameListMeasureProc
    CTL_FRAMELIST_MSG_SET_SORT_FUNC       = FRAME_MSG_EX + 14,  // CtlFrameListSortFunc
    CTL_FRAMELIST_MSG_SHOW_ITEM           = FRAME_MSG_EX + 15,  // const CtlFrameListShow *
    CTL_FRAMELIST_MSG_CLEAR_SELECTION     = FRAME_MSG_EX + 16,
    CTL_FRAMELIST_MSG_GET_SELECTION       = FRAME_MSG_EX + 17,  // reply: CtlFrameListSelection
    CTL_FRAMELIST_MSG_SELECT_ITEM         = FRAME_MSG_EX + 18,  // value: item code
};

// Messages of the selection subclass to its items (no payload).
enum : unsigned {
    CTL_FRAMELIST_ITEM_MSG_DESELECTED = FRAME_MSG_EX,
    CTL_FRAMELIST_ITEM_MSG_SELECTED   = FRAME_MSG_EX + 1,
};

enum : unsigned {
    CTL_FRAMELIST_NOTIFY_ITEM     = FRAME_NOTIFY_EX,      // value: const FrameNotifyMsg * of the item
    CTL_FRAMELIST_NOTIFY_DESELECT = FRAME_NOTIFY_EX + 1,  // value: the item code
    CTL_FRAMELIST_NOTIFY_SELECT   = FRAME_NOTIFY_EX + 2,  // value: the item code
};

// Item notifications of the selection subclass's items.
enum : unsigned {
    CTL_FRAMELIST_ITEM_NOTIFY_LOST   = FRAME_NOTIFY_EX,      // the item can no longer be selected
    CTL_FRAMELIST_ITEM_NOTIFY_SELECT = FRAME_NOTIFY_EX + 1,  // the item asks to be selected
};

enum : unsigned {
    CTL_FRAMELIST_REL_NEXT  = 0,
    CTL_FRAMELIST_REL_PREV  = 1,
    CTL_FRAMELIST_REL_FIRST = 2,
    CTL_FRAMELIST_REL_LAST  = 3,
};

// Non-zero when item a belongs after item b.
using CtlFrameListSortFunc    = int (*)(FrameId a, FrameId b);
// Given the items taking part, in order, and the message's record.
using CtlFrameListLayoutProc  = void (*)(const TArray<FrameId> & items, const FrameMsgRectChanged & msg);
using CtlFrameListMeasureProc = void (*)(const TArray<FrameId> & items, const FrameMsgMeasure & msg);

struct CtlFrameListItem {
    uint32_t       styles;
    FrameChildCode code;
    FrameProc      proc;
    void *         createParam;
};

struct CtlFrameListRelated {
    unsigned         relation;     // CTL_FRAMELIST_REL_*
    FrameChildCode   siblingCode;  // for next and previous
    FrameId *        itemFrameId;  // out, optional
    FrameChildCode * itemCode;     // out, optional
};

struct CtlFrameListMove {
    FrameChildCode code;
    unsigned       relation;  // 0 after the sibling, 1 before it, 2 first, 3 last
    FrameChildCode siblingCode;
};

struct CtlFrameListShow {
    FrameChildCode code;
    uint32_t       show;
};

struct CtlFrameListSelection {
    uint32_t       selected;
    FrameChildCode code;
};

void     CtlFrameListRemoveAll (FrameId listId);
FrameId  CtlFrameListAddItem (FrameId listId, uint32_t styles, FrameChildCode code, FrameProc proc, void * createParam);
void     CtlFrameListRemoveItem (FrameId listId, FrameChildCode code);
// 0 when there is none; both outs may be null.
FrameId  CtlFrameListGetRelatedItem (FrameId listId, unsigned relation, FrameChildCode siblingCode,
                                     FrameId * itemFrameId, FrameChildCode * itemCode);
// The same walk, past hidden items.
FrameId  CtlFrameListGetRelatedShownItem (FrameId listId, unsigned relation, FrameChildCode siblingCode,
                                          FrameId * itemFrameId, FrameChildCode * itemCode);
FrameId  CtlFrameListGetItemFrameId (FrameId listId, FrameChildCode code);
// In screen pixels.
MathRect CtlFrameListGetItemRect (FrameId listId, FrameChildCode code);
bool     CtlFrameListIsEmpty (FrameId listId);
bool     CtlFrameListIsItemShown (FrameId listId, FrameChildCode code);
void     CtlFrameListMoveItem (FrameId listId, FrameChildCode code, unsigned relation, FrameChildCode siblingCode);
void     CtlFrameListSort (FrameId listId);
void     CtlFrameListResortItem (FrameId listId, FrameChildCode code);
void     CtlFrameListSetLayoutProc (FrameId listId, CtlFrameListLayoutProc proc);
void     CtlFrameListSetMeasureProc (FrameId listId, CtlFrameListMeasureProc proc);
void     CtlFrameListSetSortFunc (FrameId listId, CtlFrameListSortFunc func);
void     CtlFrameListShowItem (FrameId listId, FrameChildCode code, bool show);
void     CtlFrameListClearSelection (FrameId listId);
CtlFrameListSelection CtlFrameListGetSelection (FrameId listId);
void     CtlFrameListSelectItem (FrameId listId, FrameChildCode code);
