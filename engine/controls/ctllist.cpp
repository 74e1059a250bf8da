// The list control's rows: creation from the create record, inserting,
// deleting, moving, finding and copying cells, text arrival, and the message
// procedure. A cell's text buffer holds the coded text and, once decoded,
// the decoded text after it; every request takes a new id from one counter
// shared by all lists, so an answer for a replaced text finds no cell.

#include "engine/controls/ctllistlocal.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlscroll.h"
#include "engine/frame/frlayout.h"

#include <cfloat>
#include <cstring>

namespace {

uintptr_t s_listRequestId;

void CtlListFreeRow (CCtlList * list, unsigned row) {
    CCtlListRow * cells = list->m_rowArray[row];
    if (cells->Count())
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_ROW_DELETED, row, nullptr);
    for (CCtlListCell * cell : *cells)
        delete cell;
    delete cells;
    list->m_rowArray.DeleteOrdered(row);
}

void CtlListClearHover (CCtlList * list) {
    list->m_hoverRow    = CTLLIST_NONE;
    list->m_hoverColumn = CTLLIST_NONE;
}

// The next layout pass counts the page again and shows or hides the scroll bar.
void CtlListChanged (CCtlList * list) {
    FrameSizeChanged(list->m_frame);
    FrameInvalidateLayout(list->m_frame);
    list->Redraw();
}

void CtlListCreateCell (CCtlList * list, const CtlListItem & msg) {
    const uint32_t imageCount = (msg.fieldMask & CtlListItem::FIELD_IMAGES) ? msg.imageCount : 0;
    const uint32_t dataBytes  = (msg.fieldMask & CtlListItem::FIELD_DATA) ? msg.dataBytes : 0;
    CTL_ASSERT_NAMED(!imageCount || msg.images, "!imageCount || images");
    CTL_ASSERT_NAMED(!dataBytes || msg.data, "!dataBytes || data");
    CTL_ASSERT_NAMED(list->Row(msg.index).Count() < list->m_widths.Count(),
                     "m_rowArray[msg->index].Count() < m_widths.Count()");
    CCtlListCell * cell = new CCtlListCell;
    cell->images.SetCount(imageCount);
    cell->data.SetCount(dataBytes);
    if (imageCount)
        MemCopy(cell->images.Ptr(), msg.images, imageCount * sizeof(uint32_t));
    if (dataBytes)
        MemCopy(cell->data.Ptr(), msg.data, dataBytes);
    list->Row(msg.index).Add(cell);
    cell->fieldMask = msg.fieldMask;
    if (msg.fieldMask & CtlListItem::FIELD_TEXT) {
        CTL_ASSERT_NAMED(msg.text, "text");
        CtlAppendText(&cell->text, msg.text);
        list->RequestText(cell);
    }
    if (msg.fieldMask & CtlListItem::FIELD_FLAGS)
        cell->flags = msg.flags;
    if (msg.fieldMask & CtlListItem::FIELD_COLORS) {
        cell->color1 = msg.color1;
        cell->color2 = msg.color2;
    }
    if (msg.fieldMask & CtlListItem::FIELD_PARAM)
        cell->param = msg.param;
}

void CtlListInsert (CCtlList * list, const CtlListItem items[]) {
    CTL_ASSERT_NAMED(items, "msg");
    const unsigned count  = list->m_rowArray.Count();
    unsigned       insert = count;
    if ((items[0].fieldMask & CtlListItem::FIELD_INDEX) && items[0].index < count)
        insert = items[0].index;
    CTL_ASSERT_NAMED(!(list->Header() && insert == CTL_LIST_INDEX_HEADER) || !count,
                     "!(header && insert == CTL_LIST_INDEX_HEADER) || !m_rowArray.Count()");
    list->m_rowArray.Insert(insert, new CCtlListRow(64));
    for (unsigned column = 0; column < list->m_widths.Count(); ++column) {
        CtlListItem item = items[column];
        item.index  = insert;
        item.column = column;
        CtlListCreateCell(list, item);
    }
    if (list->m_selection != CTLLIST_NONE && (unsigned) list->m_selection >= insert)
        ++list->m_selection;
    CtlListClearHover(list);
    CtlListChanged(list);
    CtlListSetScrollRange(list);
}

// The first selectable row of those the deleted row's neighbours offer.
int32_t CtlListSelectionAfterDelete (const CCtlList * list, unsigned deleted) {
    const unsigned count = list->m_rowArray.Count();
    if (!count)
        return CTLLIST_NONE;
    const unsigned start = deleted < count ? deleted : count - 1;
    for (unsigned row = start + 1; row-- > 0;) {
        if (list->Selectable(row))
            return (int32_t) row;
    }
    for (unsigned row = start + 1; row < count; ++row) {
        if (list->Selectable(row))
            return (int32_t) row;
    }
    return CTLLIST_NONE;
}

void CtlListDelete (CCtlList * list, int32_t index) {
    const uint32_t row = index == CTLLIST_NONE ? (uint32_t) list->m_selection : (uint32_t) index;
    if (!list->IsRow(row) || !list->m_widths.Count())
        return;
    CTL_ASSERT_NAMED(!list->Header() || row != CTL_LIST_INDEX_HEADER, "index != CTL_LIST_INDEX_HEADER");
    CtlListClearHover(list);
    CtlListFreeRow(list, row);
    CtlListSetTop(list, (int32_t) list->m_topRow);
    if (list->m_selection > (int32_t) row) {
        --list->m_selection;
    } else if (list->m_selection == (int32_t) row) {
        list->m_selection = CtlListSelectionAfterDelete(list, row);
        FrameNotify(list->m_frame, CTL_LIST_NOTIFY_SELECT, (uintptr_t) list->m_selection, nullptr);
    }
    list->m_visibleRows = 0;
    CtlListChanged(list);
    CtlListSetScrollRange(list);
}

void CtlListClearRows (CCtlList * list) {
    const unsigned keep = list->FirstDataRow();
    for (unsigned row = list->m_rowArray.Count(); row > keep; --row)
        CtlListFreeRow(list, row - 1);
    list->m_selection   = CTLLIST_NONE;
    list->m_visibleRows = 0;
    CtlListClearHover(list);
    list->DropAllCaches();
    FrameInvalidateLayout(list->m_frame);
    CtlListChanged(list);
    CtlListSetScrollRange(list);
    CtlListCountPageRows(list);
}

void CtlListMove (CCtlList * list, const CtlListMoveMsg & msg) {
    const bool columns = list->m_widths.Count() != 0;
    CTL_ASSERT_NAMED(columns && list->IsRow(msg.srcIndex), "IsItem(msg.srcIndex)");
    CTL_ASSERT_NAMED(columns && list->IsRow(msg.dstIndex), "IsItem(msg.dstIndex)");
    if (list->Header()) {
        CTL_ASSERT_NAMED(msg.srcIndex != CTL_LIST_INDEX_HEADER, "msg.srcIndex != CTL_LIST_INDEX_HEADER");
        CTL_ASSERT_NAMED(msg.dstIndex != CTL_LIST_INDEX_HEADER, "msg.dstIndex != CTL_LIST_INDEX_HEADER");
    }
    if (msg.srcIndex != msg.dstIndex) {
        CCtlListRow * moved = list->m_rowArray[msg.srcIndex];
        list->m_rowArray.DeleteOrdered(msg.srcIndex);
        list->m_rowArray.Insert(msg.dstIndex, moved);
        const int32_t s = (int32_t) msg.srcIndex, d = (int32_t) msg.dstIndex;
        int32_t &     sel = list->m_selection;
        if (sel == s)
            sel = d;
        else if (s < d && sel > s && sel <= d)
            --sel;
        else if (d < s && sel >= d && sel < s)
            ++sel;
    }
    CtlListClearHover(list);
    list->DropAllCaches();
    list->Redraw();
}

bool CtlListCellMatches (const CCtlListCell & cell, const CtlListItem & pattern) {
    const uint32_t mask = pattern.fieldMask;
    if (mask & CtlListItem::FIELD_TEXT) {
        if (!cell.Decoded() || !pattern.text || !cell.text.Count() || StrCmp(pattern.text, cell.text.Ptr()))
            return false;
    }
    if ((mask & CtlListItem::FIELD_FLAGS) && pattern.flags != cell.flags)
        return false;
    if (mask & CtlListItem::FIELD_IMAGES) {
        if (pattern.imageCount > cell.images.Count()
            || (pattern.imageCount && memcmp(pattern.images, cell.images.Ptr(), pattern.imageCount * sizeof(uint32_t))))
            return false;
    }
    if (mask & CtlListItem::FIELD_DATA) {
        if (pattern.dataBytes > cell.data.Count()
            || (pattern.dataBytes && memcmp(pattern.data, cell.data.Ptr(), pattern.dataBytes)))
            return false;
    }
    if ((mask & CtlListItem::FIELD_PARAM) && pattern.param != cell.param)
        return false;
    if ((mask & CtlListItem::FIELD_COLORS) && (pattern.color1 != cell.color1 || pattern.color2 != cell.color2))
        return false;
    return true;
}

unsigned CtlListColumnOf (const CCtlList * list, uint32_t column) {
    if (list->m_widths.Count() == 1)
        return 0;
    CTL_ASSERT_NAMED(column < list->m_widths.Count(), "column < m_widths.Count()");
    return column;
}

void CtlListFind (CCtlList * list, CtlListItem * item) {
    item->index            = (uint32_t) CTLLIST_NONE;
    const unsigned column  = CtlListColumnOf(list, item->column);
    for (unsigned row = list->FirstDataRow(); row < list->m_rowArray.Count(); ++row) {
        if (column < list->Row(row).Count() && CtlListCellMatches(*list->Cell(row, column), *item)) {
            item->index = row;
            return;
        }
    }
}

void CtlListGet (CCtlList * list, CtlListItem * item) {
    if (!item->fieldMask)
        return;
    const uint32_t row = item->index == (uint32_t) CTLLIST_NONE ? (uint32_t) list->m_selection : item->index;
    if (!list->IsRow(row)) {
        item->index = (uint32_t) CTLLIST_NONE;
        return;
    }
    const unsigned       column = CtlListColumnOf(list, item->column);
    const CCtlListCell & cell   = *list->Cell(row, column);
    if ((item->fieldMask & CtlListItem::FIELD_TEXT) && item->text && item->textChars)
        StrCopy(item->text, cell.Decoded() ? cell.DecodedText() : L"", item->textChars);
    if (item->fieldMask & CtlListItem::FIELD_FLAGS)
        item->flags = cell.flags;
    if (item->fieldMask & CtlListItem::FIELD_PARAM)
        item->param = cell.param;
    if (item->fieldMask & CtlListItem::FIELD_COLORS) {
        item->color1 = cell.color1;
        item->color2 = cell.color2;
    }
    if (item->fieldMask & CtlListItem::FIELD_IMAGES) {
        item->imageCount = std::min(item->imageCount, cell.images.Count());
        if (item->imageCount)
            MemCopy(item->images, cell.images.Ptr(), item->imageCount * sizeof(uint32_t));
    }
    if (item->fieldMask & CtlListItem::FIELD_DATA) {
        const unsigned bytes = std::min(item->dataBytes, cell.data.Count());
        if (bytes)
            MemCopy(item->data, cell.data.Ptr(), bytes);
    }
}

void CtlListSet (CCtlList * list, const CtlListItem & item) {
    if (!item.fieldMask)
        return;
    CTL_ASSERT_NAMED(item.index < list->m_rowArray.Count(), "msg.index < m_rowArray.Count()");
    CCtlListCell * cell = list->Cell(item.index, CtlListColumnOf(list, item.column));
    if (item.fieldMask & CtlListItem::FIELD_IMAGES)
        CTL_ASSERT_NAMED(item.imageCount <= cell->images.Count(), "msg.imageCount <= ptr->imageCount");
    if (item.fieldMask & CtlListItem::FIELD_DATA)
        CTL_ASSERT_NAMED(item.dataBytes <= cell->data.Count(), "msg.dataBytes <= ptr->dataBytes");
    cell->fieldMask = item.fieldMask;
    if (item.fieldMask & CtlListItem::FIELD_TEXT) {
        CTL_ASSERT_NAMED(item.text, "text");
        cell->text.ShrinkCount(0);
        CtlAppendText(&cell->text, item.text);
        list->RequestText(cell);
    }
    if (item.fieldMask & CtlListItem::FIELD_FLAGS)
        cell->flags = item.flags;
    if (item.fieldMask & CtlListItem::FIELD_PARAM)
        cell->param = item.param;
    if (item.fieldMask & CtlListItem::FIELD_COLORS) {
        cell->color1 = item.color1;
        cell->color2 = item.color2;
    }
    if ((item.fieldMask & CtlListItem::FIELD_IMAGES) && item.imageCount)
        MemCopy(cell->images.Ptr(), item.images, item.imageCount * sizeof(uint32_t));
    if ((item.fieldMask & CtlListItem::FIELD_DATA) && item.dataBytes)
        MemCopy(cell->data.Ptr(), item.data, item.dataBytes);
    cell->cache = 0;
    list->Redraw();
    if (item.fieldMask & CtlListItem::FIELD_TEXT)
        FrameSizeChanged(list->m_frame);
}

void CtlListInvalidate (CCtlList * list, const CtlListInvalidateMsg & msg) {
    const int32_t column = list->m_widths.Count() == 1 ? CTLLIST_NONE : msg.column;
    if (column == CTLLIST_NONE && msg.row == CTLLIST_NONE) {
        list->DropAllCaches();
    } else if (column == CTLLIST_NONE) {
        if (list->IsRow((uint32_t) msg.row))
            list->DropCaches((unsigned) msg.row);
    } else {
        for (unsigned row = 0; row < list->m_rowArray.Count(); ++row) {
            if ((msg.row == CTLLIST_NONE || (unsigned) msg.row == row) && (unsigned) column < list->Row(row).Count())
                list->Cell(row, (unsigned) column)->cache = 0;
        }
    }
    list->Redraw();
}

void CtlListTextDecoded (CCtlList * list, const FrameMsgTextDecoded & decoded) {
    for (CCtlListRow * row : list->m_rowArray) {
        for (CCtlListCell * cell : *row) {
            if (cell->requestId != decoded.param)
                continue;
            CTL_ASSERT_NAMED(!cell->Decoded(), "item->offsetResolved == (unsigned)-1");
            cell->resolved = cell->text.Count();
            CtlAppendText(&cell->text, decoded.text);
            cell->cache = 0;
            CtlListChanged(list);
            return;
        }
    }
}

void CtlListTextScale (CCtlList * list) {
    for (CCtlListRow * row : list->m_rowArray) {
        for (CCtlListCell * cell : *row) {
            if (!cell->text.Count())
                continue;
            if (cell->Decoded())
                cell->text.ShrinkCount(cell->resolved);
            list->RequestText(cell);
        }
    }
}

void CtlListInitWidths (CCtlList * list, const CtlListCreate * create) {
    if (!create) {
        list->m_widths.Add(1.0f);
        return;
    }
    CTL_ASSERT_NAMED(create->columns, "create->columns");
    CTL_ASSERT_NAMED(!list->m_widths.Count(), "!m_widths.Count()");
    float remainingWidth = 1.0f;
    for (unsigned column = 0; column + 1 < create->columns; ++column) {
        const float colWidth = create->widths[column];
        CTL_ASSERT_NAMED(colWidth > -FLT_EPSILON, "colWidth > -FLT_EPSILON");
        CTL_ASSERT_NAMED(colWidth <= remainingWidth, "colWidth <= remainingWidth");
        list->m_widths.Add(colWidth);
        remainingWidth -= colWidth;
    }
    list->m_widths.Add(remainingWidth);
}

void CtlListInitHeader (CCtlList * list, const CtlListCreate * create) {
    CTL_ASSERT_NAMED(create && create->headerItems, "create->headerItems");
    TArray<CtlListItem> header;
    for (unsigned column = 0; column < create->columns; ++column) {
        CtlListItem item = create->headerItems[column];
        item.fieldMask |= CtlListItem::FIELD_INDEX;
        item.index = CTL_LIST_INDEX_HEADER;
        if (item.fieldMask & CtlListItem::FIELD_FLAGS) {
            item.flags |= CTL_LIST_ITEM_FLAG_DISABLED;
        } else {
            item.flags = CTL_LIST_ITEM_FLAG_DISABLED;
            item.fieldMask |= CtlListItem::FIELD_FLAGS;
        }
        header.Add(item);
    }
    CtlListInsert(list, header.Ptr());
}

void CtlListCreateInit (const FrameMsgHdr & hdr, void * msg) {
    CTL_ASSERT_NAMED(!*hdr.param, "!obj");
    CTL_ASSERT_NAMED(!((hdr.styles & CTL_LIST_STYLE_ORIGIN_BOTTOM) && (hdr.styles & CTL_LIST_STYLE_HEADER)),
                     "!(originBottom && header)");
    CCtlList * list = (hdr.styles & CTL_LIST_STYLE_OWNER_DRAW) ? new CCtlListOwnerDraw : new CCtlList;
    *hdr.param      = list;
    list->m_frame   = hdr.frameId;
    list->m_styles  = hdr.styles;
    const auto * create = (const CtlListCreate *) *(void **) msg;

    FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_RIGHT | FRAME_MOUSE_WHEEL, 0);
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
    FrameCreate(hdr.frameId, 0, CTL_LIST_CHILD_SCROLL, CtlScrollProc, nullptr, nullptr);
    const uint32_t side = (hdr.styles & CTL_LIST_STYLE_SCROLL_LEFT) ? FRAME_LAYOUT_LEFT : FRAME_LAYOUT_RIGHT;
    FrameAddLayoutRule(hdr.frameId, CTL_LIST_CHILD_SCROLL, FRAME_LAYOUT_REGION | side, 0);

    CtlListInitWidths(list, create);
    if (list->Header())
        CtlListInitHeader(list, create);
    CtlListCountPageRows(list);
}

void CtlListCreated (CCtlList * list) {
    CtlListMetrics metrics = list->Metrics();
    if (metrics.scrollProc)
        FrameSubclass(list->Scroll(), metrics.scrollProc, 0);
}

CCtlList * CtlListPtr (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(hdr.param && *hdr.param, "list");
    return (CCtlList *) *hdr.param;
}

void CtlListHandle (const FrameMsgHdr & hdr, CCtlList * list, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATED:
            CtlListCreated(list);
            break;
        case FRAME_MSG_PAINT:
            CtlListPaint(list, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            CtlListSize(list, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            CtlListMeasure(list, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_KEY_DOWN:
            CtlListKey(list, *(const FrameKeyMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_MOUSE_WHEEL:
        case FRAME_MSG_DRAG_END:
        case FRAME_MSG_DRAG_FEEDBACK:
        case FRAME_MSG_DROP:
        case FRAME_MSG_DRAG_OVER:
            CtlListMouse(hdr, list, msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            CtlListScrollNotify(list, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            list->DropAllCaches();
            FrameInvalidateLayout(hdr.frameId);
            CtlListChanged(list);
            break;
        case FRAME_MSG_TEXT_DECODED:
            CtlListTextDecoded(list, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            CtlListTextScale(list);
            break;
        case CTL_LIST_MSG_INSERT_ROW:
            CtlListInsert(list, (const CtlListItem *) msg);
            break;
        case CTL_LIST_MSG_CLEAR:
            CtlListClearRows(list);
            break;
        case CTL_LIST_MSG_DELETE_ROW:
            CtlListDelete(list, (int32_t) FrameMsgValue(msg));
            break;
        case CTL_LIST_MSG_INVALIDATE_ITEMS:
            CtlListInvalidate(list, *(const CtlListInvalidateMsg *) msg);
            break;
        case CTL_LIST_MSG_FIND_ROW:
            CtlListFind(list, (CtlListItem *) msg);
            break;
        case CTL_LIST_MSG_HIT_TEST: {
            auto * test = (CtlListHitTestMsg *) msg;
            CtlListHitTestPoint(list, { test->x, test->y }, &test->row, &test->column);
            break;
        }
        case CTL_LIST_MSG_GET_ITEM:
            CtlListGet(list, (CtlListItem *) msg);
            break;
        case CTL_LIST_MSG_GET_ROW_COUNT:
            *(uint32_t *) reply = list->m_rowArray.Count();
            break;
        case CTL_LIST_MSG_GET_TOP_ROW:
            *(uint32_t *) reply = list->m_topRow;
            break;
        case CTL_LIST_MSG_GET_SELECTION:
            *(uint32_t *) reply = (uint32_t) list->m_selection;
            break;
        case CTL_LIST_MSG_ACTIVATE_ROW:
            CtlListRowPoint(list, CTL_LIST_NOTIFY_ACTIVATE, *(const CtlListRowPointMsg *) msg);
            break;
        case CTL_LIST_MSG_CONTEXT_ROW:
            CtlListRowPoint(list, CTL_LIST_NOTIFY_CONTEXT, *(const CtlListRowPointMsg *) msg);
            break;
        case CTL_LIST_MSG_MOVE_ROW:
            CtlListMove(list, *(const CtlListMoveMsg *) msg);
            break;
        case CTL_LIST_MSG_SET_IMAGE_LIST:
            if (list->m_imageList)
                HandleClose(list->m_imageList);
            list->m_imageList = msg ? (HFrameImageList) HandleDuplicate((HFrameImageList) msg) : nullptr;
            list->DropAllCaches();
            list->Redraw();
            break;
        case CTL_LIST_MSG_SET_ITEM:
            CtlListSet(list, *(const CtlListItem *) msg);
            break;
        case CTL_LIST_MSG_SET_TOP_ROW: {
            const uint32_t row = (uint32_t) FrameMsgValue(msg);
            CTL_ASSERT_NAMED(row < list->m_rowArray.Count(), "index < m_rowArray.Count()");
            CtlListSetTop(list, (int32_t) row);
            break;
        }
        case CTL_LIST_MSG_SUBCLASS_SCROLL: {
            const FrameId scroll = list->Scroll();
            CTL_ASSERT_NAMED(scroll, "scroll");
            FrameSubclass(scroll, (FrameProc) msg, 0);
            break;
        }
        case CTL_LIST_MSG_SET_SELECTION: {
            const int32_t row = (int32_t) FrameMsgValue(msg);
            CTL_ASSERT_NAMED(row == CTLLIST_NONE || list->IsRow((uint32_t) row), "IsItem(index)");
            CtlListSelect(list, row, false);
            break;
        }
        case CTL_LIST_MSG_DRAW_TEXT:
        case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
        case CTL_LIST_MSG_DRAW_TEXT_SELECTED:
            FrameDrawTextParams(hdr.frameId, *(const FrameMsgText *) msg);
            break;
    }
}

} // namespace

CCtlList::~CCtlList () {
    for (CCtlListRow * row : m_rowArray) {
        for (CCtlListCell * cell : *row)
            delete cell;
        delete row;
    }
    if (m_imageList)
        HandleClose(m_imageList);
}

bool CCtlList::Selectable (unsigned row) const {
    if (!IsRow(row) || (Header() && row == CTL_LIST_INDEX_HEADER) || !Row(row).Count())
        return false;
    return !(Cell(row, 0)->flags & CTL_LIST_ITEM_FLAG_DISABLED);
}

CtlListMetrics CCtlList::Metrics () const {
    CtlListMetrics metrics = {};
    FrameSendMsg(m_frame, CTL_LIST_MSG_QUERY_METRICS, nullptr, &metrics);
    return metrics;
}

void CCtlList::DropCaches (unsigned row) {
    for (CCtlListCell * cell : Row(row))
        cell->cache = 0;
}

void CCtlList::DropAllCaches () {
    for (unsigned row = 0; row < m_rowArray.Count(); ++row)
        DropCaches(row);
}

void CCtlList::RequestText (CCtlListCell * cell) {
    cell->requestId = s_listRequestId++;
    cell->resolved  = CTLLIST_UNRESOLVED;
    cell->cache     = 0;
    FrameRequestText(m_frame, cell->text.Ptr(), cell->requestId);
}

int CtlListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query     = (FrameClassBaseQuery *) msg;
            query->baseProc  = CtlDefProc;
            break;
        }
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_SHUTDOWN:
            break;
        case FRAME_MSG_CREATE:
            CtlListCreateInit(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            delete CtlListPtr(hdr);
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlListHandle(hdr, (CCtlList *) *hdr.param, msg, reply);
            else if (hdr.msgId >= FRAME_MSG_EX)
                CtlListPtr(hdr);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlListInsertRow (FrameId frameId, const CtlListItem items[]) {
    FrameSendMsg(frameId, CTL_LIST_MSG_INSERT_ROW, (void *) items, nullptr);
}
void CtlListClear (FrameId frameId) {
    FrameSendMsg(frameId, CTL_LIST_MSG_CLEAR, nullptr, nullptr);
}
void CtlListDeleteRow (FrameId frameId, int32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_DELETE_ROW, FrameMsgFromValue((uintptr_t) (intptr_t) row), nullptr);
}
void CtlListInvalidateItems (FrameId frameId, int32_t row, int32_t column) {
    CtlListInvalidateMsg msg = { row, column };
    FrameSendMsg(frameId, CTL_LIST_MSG_INVALIDATE_ITEMS, &msg, nullptr);
}
void CtlListFindRow (FrameId frameId, CtlListItem * item) {
    FrameSendMsg(frameId, CTL_LIST_MSG_FIND_ROW, item, nullptr);
}
void CtlListHitTest (FrameId frameId, CtlListHitTestMsg * msg) {
    FrameSendMsg(frameId, CTL_LIST_MSG_HIT_TEST, msg, nullptr);
}
void CtlListGetItem (FrameId frameId, CtlListItem * item) {
    FrameSendMsg(frameId, CTL_LIST_MSG_GET_ITEM, item, nullptr);
}
uint32_t CtlListGetRowCount (FrameId frameId) {
    uint32_t count = 0;
    FrameSendMsg(frameId, CTL_LIST_MSG_GET_ROW_COUNT, nullptr, &count);
    return count;
}
uint32_t CtlListGetTopRow (FrameId frameId) {
    uint32_t row = 0;
    FrameSendMsg(frameId, CTL_LIST_MSG_GET_TOP_ROW, nullptr, &row);
    return row;
}
int32_t CtlListGetSelection (FrameId frameId) {
    uint32_t row = (uint32_t) CTLLIST_NONE;
    FrameSendMsg(frameId, CTL_LIST_MSG_GET_SELECTION, nullptr, &row);
    return (int32_t) row;
}
void CtlListActivateRow (FrameId frameId, int32_t row, const MathVec2 & point) {
    CtlListRowPointMsg msg = { row, point.x, point.y };
    FrameSendMsg(frameId, CTL_LIST_MSG_ACTIVATE_ROW, &msg, nullptr);
}
void CtlListMoveRow (FrameId frameId, uint32_t srcIndex, uint32_t dstIndex) {
    CtlListMoveMsg msg = { srcIndex, dstIndex };
    FrameSendMsg(frameId, CTL_LIST_MSG_MOVE_ROW, &msg, nullptr);
}
void CtlListContextRow (FrameId frameId, int32_t row, const MathVec2 & point) {
    CtlListRowPointMsg msg = { row, point.x, point.y };
    FrameSendMsg(frameId, CTL_LIST_MSG_CONTEXT_ROW, &msg, nullptr);
}
void CtlListSetImageList (FrameId frameId, HFrameImageList imgList) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_IMAGE_LIST, imgList, nullptr);
}
void CtlListSetItem (FrameId frameId, const CtlListItem & item) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_ITEM, (void *) &item, nullptr);
}
void CtlListSetTopRow (FrameId frameId, uint32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_TOP_ROW, FrameMsgFromValue(row), nullptr);
}
void CtlListSubclassScroll (FrameId frameId, FrameProc proc) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SUBCLASS_SCROLL, (void *) proc, nullptr);
}
void CtlListSetSelection (FrameId frameId, int32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_SELECTION, FrameMsgFromValue((uintptr_t) (intptr_t) row), nullptr);
}
