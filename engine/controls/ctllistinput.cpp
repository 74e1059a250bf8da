// The list control's selection, keys, mouse and hit test. Every key press
// reports the selection to the parent, also when it did not move, so the
// parent can treat a key on the list as a confirmation of the selected row.

#include "engine/controls/ctllistlocal.h"
#include "base/rtl/log.h"

namespace {

enum : uint32_t {
    CTLLIST_KEY_DOWN  = 28,
    CTLLIST_KEY_LEFT  = 29,
    CTLLIST_KEY_RIGHT = 30,
    CTLLIST_KEY_UP    = 31,
};

constexpr unsigned CTLLIST_CHAIN_CHARS = 256;

MathVec2 CtlListToParent (const CCtlList * list, const MathVec2 & point) {
    return FrameMapPoint(list->m_frame, point, FrameGetParent(list->m_frame));
}

bool CtlListCellHit (const CCtlList * list, unsigned row, unsigned column, const MathVec2 & point) {
    const CCtlListCell & cell = *list->Cell(row, column);
    return point.x >= cell.pos.x && point.x < cell.pos.x + list->m_widths[column] * list->m_dims.x
        && point.y >= cell.pos.y && point.y < cell.pos.y + cell.pitch;
}

bool CtlListRowHit (const CCtlList * list, unsigned row, const MathVec2 & point, int32_t * column) {
    for (unsigned c = 0; c < list->Row(row).Count(); ++c) {
        if (CtlListCellHit(list, row, c, point)) {
            *column = (int32_t) c;
            return true;
        }
    }
    return false;
}

// The list's place in the tree, for the report of a broken row state.
void CtlListReportOutOfBounds (const CCtlList * list) {
    wchar_t  chain[CTLLIST_CHAIN_CHARS] = {};
    unsigned used = 0;
    for (FrameId id = list->m_frame; id && FrameGetParent(id); id = FrameGetParent(id))
        used += StrPrintf(chain + used, CTLLIST_CHAIN_CHARS - used, L",%d", FrameGetChildCode(id));
    LogPrintfW(2, L"Field out of bounds %s", chain);
    ErrorAssert("Field out of bounds", __FILE__, __LINE__);
}

void CtlListHover (CCtlList * list, const MathVec2 & point, bool left) {
    int32_t row = CTLLIST_NONE, column = CTLLIST_NONE;
    if (!left)
        CtlListHitTestPoint(list, point, &row, &column);
    if (row == list->m_hoverRow && column == list->m_hoverColumn)
        return;
    const MathVec2 parentPoint = CtlListToParent(list, point);
    if (list->m_hoverRow != CTLLIST_NONE && list->IsRow((uint32_t) list->m_hoverRow)) {
        const CCtlListCell & cell = *list->Cell((unsigned) list->m_hoverRow, (unsigned) list->m_hoverColumn);
        CtlListHoverNotify   note = { list->m_hoverRow, list->m_hoverColumn, cell.param, parentPoint,
                                      { point.x - cell.pos.x, point.y - cell.pos.y } };
        list->m_hoverRow = list->m_hoverColumn = CTLLIST_NONE;
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_HOVER_LEAVE, (uintptr_t) &note, nullptr);
    }
    list->m_hoverRow    = row;
    list->m_hoverColumn = column;
    if (row != CTLLIST_NONE) {
        const CCtlListCell & cell = *list->Cell((unsigned) row, (unsigned) column);
        CtlListHoverNotify   note = { row, column, cell.param, parentPoint,
                                      { point.x - cell.pos.x, point.y - cell.pos.y } };
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_HOVER_ENTER, (uintptr_t) &note, nullptr);
    }
}

void CtlListMouseDown (CCtlList * list, const FrameMouseMsg & mouse) {
    const MathVec2 point = { mouse.x, mouse.y };
    int32_t        row = CTLLIST_NONE, column = CTLLIST_NONE;
    CtlListHitTestPoint(list, point, &row, &column);
    if (row == CTLLIST_NONE || (list->Cell((unsigned) row, (unsigned) column)->flags & CTL_LIST_ITEM_FLAG_DISABLED))
        return;
    CtlListSelect(list, row, true);
    if (!FrameIsValid(list->m_frame) || !list->IsRow((uint32_t) row))
        return;
    const CCtlListCell & cell   = *list->Cell((unsigned) row, (unsigned) column);
    const MathVec2       parent = CtlListToParent(list, point);
    if (mouse.button == 0 && mouse.doubleClick) {
        CtlListClickNotify note = { row, column, 0, parent, {}, {}, 0, 0 };
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_DBLCLICK, (uintptr_t) &note, nullptr);
    } else if (mouse.buttonState == FRAME_MOUSE_LEFT) {
        CtlListClickNotify note = { row, column, cell.param, parent, { point.x - cell.pos.x, point.y - cell.pos.y },
                                    { list->m_widths[(unsigned) column] * list->m_dims.x, cell.size.y },
                                    mouse.buttonState, mouse.modifiers };
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_CLICK, (uintptr_t) &note, nullptr);
    }
}

void CtlListMouseUp (CCtlList * list, const FrameMouseMsg & mouse) {
    if (list->m_selection == CTLLIST_NONE)
        return;
    const CtlListRowPointMsg msg = { CTLLIST_NONE, mouse.x, mouse.y };
    if (mouse.button == 0)
        CtlListRowPoint(list, CTL_LIST_NOTIFY_ACTIVATE, msg);
    else if (mouse.button == 2)
        CtlListRowPoint(list, CTL_LIST_NOTIFY_CONTEXT, msg);
}

void CtlListDrag (CCtlList * list, unsigned msgId, const FrameDragMsg & drag) {
    const MathVec2 point = { drag.x, drag.y };
    int32_t        row = CTLLIST_NONE, column = CTLLIST_NONE;
    CtlListHitTestPoint(list, point, &row, &column);
    CtlListDragNotify note = { row, 0, CtlListToParent(list, point), {} };
    if (row != CTLLIST_NONE && list->Row((unsigned) row).Count()) {
        const CCtlListCell & cell = *list->Cell((unsigned) row, 0);
        note.param                = cell.param;
        note.rowPoint             = { point.x - cell.pos.x, point.y - cell.pos.y };
    }
    unsigned offset = 0;
    switch (msgId) {
        case FRAME_MSG_DRAG_END:      offset = 0; break;
        case FRAME_MSG_DRAG_FEEDBACK: offset = 1; break;
        case FRAME_MSG_DROP:          offset = 2; break;
        default:                      offset = 3; break;
    }
    FrameNotify(list->m_frame, CTL_LIST_NOTIFY_DRAG_FIRST + offset, (uintptr_t) &note, nullptr);
}

} // namespace

void CtlListSelect (CCtlList * list, int32_t row, bool notify) {
    if (list->m_styles & CTL_LIST_STYLE_NO_SELECT)
        return;
    if (row != list->m_selection) {
        if (list->IsRow((uint32_t) list->m_selection))
            list->DropCaches((unsigned) list->m_selection);
        if (row != CTLLIST_NONE && !list->Selectable((unsigned) row))
            row = CTLLIST_NONE;
        list->m_selection = row;
        if (row != CTLLIST_NONE) {
            CtlListScrollIntoView(list, (unsigned) row);
            list->DropCaches((unsigned) row);
        }
        list->Redraw();
    }
    if (notify)
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_SELECT, (uintptr_t) list->m_selection, nullptr);
}

void CtlListHitTestPoint (CCtlList * list, const MathVec2 & point, int32_t * row, int32_t * column) {
    *row    = CTLLIST_NONE;
    *column = CTLLIST_NONE;
    if (!list->m_visibleRows)
        return;
    const unsigned header = list->Header() ? 1 : 0;
    if (list->m_rowArray.Count() < list->m_topRow + list->m_visibleRows)
        CtlListReportOutOfBounds(list);
    if (header && CtlListRowHit(list, 0, point, column)) {
        *row = 0;
        return;
    }
    const unsigned first = list->m_topRow + header;
    for (unsigned r = first; r < first + list->m_visibleRows - header; ++r) {
        if (CtlListRowHit(list, r, point, column)) {
            *row = (int32_t) r;
            return;
        }
    }
}

void CtlListKey (CCtlList * list, const FrameKeyMsg & key) {
    const unsigned count = list->m_rowArray.Count();
    int32_t        found = list->m_selection;
    if (key.key == CTLLIST_KEY_DOWN || key.key == CTLLIST_KEY_RIGHT) {
        const unsigned from = list->m_selection == CTLLIST_NONE ? 0 : (unsigned) list->m_selection + 1;
        for (unsigned row = from; row < count; ++row) {
            if (list->Selectable(row)) {
                found = (int32_t) row;
                break;
            }
        }
    } else if (key.key == CTLLIST_KEY_UP || key.key == CTLLIST_KEY_LEFT) {
        const unsigned from = list->m_selection == CTLLIST_NONE ? count : (unsigned) list->m_selection;
        for (unsigned row = from; row-- > 0;) {
            if (list->Selectable(row)) {
                found = (int32_t) row;
                break;
            }
        }
    }
    CtlListSelect(list, found, true);
}

void CtlListMouse (const FrameMsgHdr & hdr, CCtlList * list, const void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            CtlListMouseDown(list, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_UP:
            CtlListMouseUp(list, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_MOVE: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (!mouse.buttonState)
                CtlListHover(list, { mouse.x, mouse.y }, false);
            break;
        }
        case FRAME_MSG_MOUSE_HOVER:
            if (!FrameMsgValue(msg))
                CtlListHover(list, {}, true);
            break;
        case FRAME_MSG_MOUSE_WHEEL: {
            const int32_t d = (list->m_styles & CTL_LIST_STYLE_ORIGIN_BOTTOM) ? -1 : 1;
            CtlListScrollBy(list, (int32_t) ((const FrameMouseMsg *) msg)->button < 1 ? d : -d);
            break;
        }
        default:
            CtlListDrag(list, hdr.msgId, *(const FrameDragMsg *) msg);
            break;
    }
}

void CtlListRowPoint (CCtlList * list, unsigned notifyId, const CtlListRowPointMsg & msg) {
    const int32_t row = msg.row == CTLLIST_NONE ? list->m_selection : msg.row;
    if (row == CTLLIST_NONE || !list->IsRow((uint32_t) row))
        return;
    CtlListRowNotify note = { row, 0, CtlListToParent(list, { msg.x, msg.y }) };
    FrameNotify(list->m_frame, notifyId, (uintptr_t) &note, nullptr);
}
