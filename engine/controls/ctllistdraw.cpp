// The list control's layout, painting and scrolling. Rows run downward from
// the top edge (upward from the bottom with CTL_LIST_STYLE_ORIGIN_BOTTOM);
// cell sizes are cached per cell and dropped on size, text, style and
// content changes, and the cells are painted again at every paint.

#include "engine/controls/ctllistlocal.h"
#include "engine/controls/ctlscroll.h"

#include <cmath>

namespace {

constexpr float    CTLLIST_FIT_SLACK    = 0.00001f;
constexpr float    CTLLIST_PAINT_SLACK  = 0.25f;
constexpr Argb     CTLLIST_WAITING_LINE = 0xff000000;

bool CtlListOriginBottom (const CCtlList * list) {
    return (list->m_styles & CTL_LIST_STYLE_ORIGIN_BOTTOM) != 0;
}

float CtlListColumnWidth (const CCtlList * list, unsigned column) {
    return list->m_widths[column] * list->m_dims.x;
}

// The text layout that leaves room for the cell's images before the text.
FrameTextParams CtlListTextParams (const CCtlList * list, const CCtlListCell & cell) {
    FrameTextParams params = {};
    params.fields          = FRAME_TEXT_PARAM_OFFSET;
    params.offset          = { FrameGetTextHeight(list->m_frame) * (float) cell.images.Count(), 0 };
    return params;
}

uint32_t CtlListTextFlags (const CCtlListCell & cell) {
    return (cell.flags & CTL_LIST_ITEM_FLAG_NO_WRAP) ? FRAME_TEXT_SINGLE_LINE : 0;
}

void CtlListDrawCellText (CCtlList * list, unsigned row, const CCtlListCell & cell, const MathRect & rect) {
    FrameTextParams params = CtlListTextParams(list, cell);
    const uint32_t  flags  = CtlListTextFlags(cell);
    if (cell.fieldMask & CtlListItem::FIELD_COLORS) {
        FrameDrawText(list->m_frame, cell.DecodedText(), -1, rect, flags, FRAME_TEXT_STYLE_DEFAULT, cell.color2,
                      cell.color1, &params, nullptr, CTLLIST_LAYER);
        return;
    }
    unsigned msgId = CTL_LIST_MSG_DRAW_TEXT;
    if ((int32_t) row == list->m_selection)
        msgId = CTL_LIST_MSG_DRAW_TEXT_SELECTED;
    else if (cell.flags & CTL_LIST_ITEM_FLAG_DISABLED)
        msgId = CTL_LIST_MSG_DRAW_TEXT_DISABLED;
    FrameSendTextMsg(list->m_frame, msgId, cell.DecodedText(), -1, rect, flags, 0, 0, &params, nullptr);
}

void CtlListDrawCellImages (CCtlList * list, const CCtlListCell & cell, const MathRect & rect) {
    if (!list->m_imageList)
        return;
    const float side = FrameGetTextHeight(list->m_frame);
    float       x    = 0;
    for (uint32_t index : cell.images) {
        if (x + side > rect.x1 - rect.x0)
            break;
        FrameDrawImage(list->m_frame, { rect.x0 + x, rect.y1 - side, rect.x0 + x + side, rect.y1 }, list->m_imageList,
                       index, CTLLIST_LAYER, nullptr);
        x += side;
    }
}

void CtlListLayoutRow (CCtlList * list, const CtlListMetrics & metrics, unsigned row, float top, float height) {
    float x = metrics.leftBorder + ((list->m_styles & CTL_LIST_STYLE_SCROLL_LEFT) ? list->m_scrollSpace : 0);
    const float y = CtlListOriginBottom(list) ? top : list->m_dims.y - top - height;
    for (unsigned column = 0; column < list->Row(row).Count(); ++column) {
        CCtlListCell * cell  = list->Cell(row, column);
        const float    width = CtlListColumnWidth(list, column);
        cell->pos            = FrameSnapPoint({ x, y + metrics.bottomBorder });
        x += width + metrics.columnSpacing;
        list->DrawCell(row, column, { 0, 0, width, height });
        cell->cache |= CTLLIST_CACHE_MODELS;
    }
}

float CtlListFitSlack (float usable) {
    return usable + CTLLIST_FIT_SLACK;
}

} // namespace

void CCtlList::DrawCell (unsigned row, unsigned column, const MathRect & rect) {
    const CCtlListCell & cell = *Cell(row, column);
    const MathRect       at   = { cell.pos.x + rect.x0, cell.pos.y + rect.y0, cell.pos.x + rect.x1,
                                  cell.pos.y + rect.y1 };
    if (!cell.Decoded()) {
        CtlDrawSolid(m_frame, { at.x0, at.y0 + 1, at.x1, at.y0 + 2 }, CTLLIST_WAITING_LINE, CTLLIST_LAYER, nullptr);
        return;
    }
    CtlListDrawCellText(this, row, cell, at);
    CtlListDrawCellImages(this, cell, at);
}

MathVec2 CCtlList::MeasureCell (unsigned row, unsigned column, const MathVec2 & available) {
    const CCtlListCell & cell = *Cell(row, column);
    if (!cell.Decoded())
        return { 0, 3 };
    FrameTextParams params = CtlListTextParams(this, cell);
    MathVec2 size = FrameMeasureText(m_frame, cell.DecodedText(), -1, { 0, 0, available.x, available.y },
                                     CtlListTextFlags(cell), FRAME_TEXT_STYLE_DEFAULT, 0, &params);
    size.y = std::max(size.y, FrameGetTextHeight(m_frame));
    return size;
}

void CCtlListOwnerDraw::DrawCell (unsigned row, unsigned column, const MathRect & rect) {
    const CCtlListCell & cell   = *Cell(row, column);
    TArray<HGrModel>     models;
    CtlListDrawNotify    notify = { (int32_t) row, (int32_t) column,
                                    { cell.pos.x + rect.x0, cell.pos.y + rect.y0, cell.pos.x + rect.x1,
                                      cell.pos.y + rect.y1 },
                                    cell.pos, &models };
    FrameNotify(m_frame, CTL_LIST_NOTIFY_DRAW_ITEM, (uintptr_t) &notify, nullptr);
    if (models.Count())
        FrameAddModels(m_frame, models.Count(), models.Ptr(), CTLLIST_LAYER);
    for (HGrModel model : models)
        HandleClose(model);
}

MathVec2 CCtlListOwnerDraw::MeasureCell (unsigned row, unsigned column, const MathVec2 & available) {
    MathVec2             size   = { 0, 0 };
    CtlListMeasureNotify notify = { (int32_t) row, (int32_t) column, available.x, available.y, &size };
    FrameNotify(m_frame, CTL_LIST_NOTIFY_MEASURE_ITEM, (uintptr_t) &notify, nullptr);
    return size;
}

float CtlListRowHeight (CCtlList * list, unsigned row) {
    const CtlListMetrics metrics = list->Metrics();
    CCtlListRow &        cells   = list->Row(row);
    float                height  = 0;
    for (unsigned column = 0; column < cells.Count(); ++column) {
        CCtlListCell * cell = cells[column];
        if (!(cell->cache & CTLLIST_CACHE_SIZE)) {
            cell->size = list->MeasureCell(row, column, { CtlListColumnWidth(list, column), list->m_dims.y });
            cell->cache |= CTLLIST_CACHE_SIZE;
        }
        height = std::max(height, cell->size.y);
    }
    for (CCtlListCell * cell : cells) {
        cell->size.y = height;
        cell->pitch  = height + (row ? metrics.rowSpacing : 0);
    }
    return height;
}

void CtlListCountPageRows (CCtlList * list) {
    const CtlListMetrics metrics = list->Metrics();
    const unsigned       first   = list->FirstDataRow();
    const float          limit   = CtlListFitSlack(list->m_dims.y);
    float    sum  = (list->Header() && list->m_rowArray.Count()) ? CtlListRowHeight(list, 0) : 0;
    unsigned fits = 0;
    for (unsigned row = list->m_rowArray.Count(); row > first; --row) {
        const float height = CtlListRowHeight(list, row - 1) + (fits ? metrics.rowSpacing : 0);
        if (sum + height > limit)
            break;
        sum += height;
        ++fits;
    }
    fits = std::max(fits, 1u);
    if (fits != list->m_pageRows) {
        list->m_pageRows = fits;
        if (FrameId scroll = list->Scroll())
            FrameSendMsg(scroll, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(fits), nullptr);
    }
}

void CtlListSetScrollRange (CCtlList * list) {
    const unsigned data  = list->m_rowArray.Count() - std::min(list->m_rowArray.Count(), list->FirstDataRow());
    CtlScrollRange range = { 0, data ? (int32_t) data - 1 : 0 };
    if (FrameId scroll = list->Scroll())
        FrameSendMsg(scroll, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
    if (CtlListOriginBottom(list))
        CtlListSetTop(list, (int32_t) list->m_topRow);
}

void CtlListSetTop (CCtlList * list, int32_t row) {
    const int32_t count   = (int32_t) list->m_rowArray.Count();
    const int32_t largest = count - (int32_t) list->m_pageRows - (list->Header() ? 1 : 0);
    const int32_t top     = std::max(0, std::min(row, largest));
    if ((unsigned) top != list->m_topRow) {
        list->m_topRow      = (unsigned) top;
        list->m_visibleRows = 0;
        list->Redraw();
    }
    const int32_t position = CtlListOriginBottom(list) ? std::max(0, count - (int32_t) list->m_pageRows - top) : top;
    if (FrameId scroll = list->Scroll())
        FrameSendMsg(scroll, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue((uintptr_t) position), nullptr);
}

void CtlListSize (CCtlList * list, const MathVec2 & size) {
    bool dropped = false;
    if (size.x != list->m_lastSize.x || size.y != list->m_lastSize.y) {
        list->DropAllCaches();
        dropped = true;
    }
    list->m_lastSize             = size;
    const CtlListMetrics metrics = list->Metrics();
    list->m_dims = { size.x - (metrics.leftBorder + metrics.rightBorder
                               + metrics.columnSpacing * (float) list->m_widths.Count()),
                     size.y - (metrics.topBorder + metrics.bottomBorder) };
    CtlListCountPageRows(list);

    const FrameId scroll = list->Scroll();
    const bool    show   = scroll && ((list->m_styles & CTL_LIST_STYLE_SCROLL_ALWAYS) || CtlScrollCanScroll(scroll));
    if (scroll)
        FrameShow(scroll, show);
    if (show) {
        list->m_scrollSpace = FrameMeasure(scroll, size).x + FrameGetTextHeight(list->m_frame) / 4;
        list->m_dims.x -= list->m_scrollSpace;
        if (list->m_scrollSpace) {
            list->DropAllCaches();
            dropped = true;
        }
        CtlListCountPageRows(list);
    } else {
        list->m_scrollSpace = 0;
    }
    CtlListSetTop(list, (int32_t) list->m_topRow);
    if (dropped)
        list->Redraw();
}

void CtlListPaint (CCtlList * list, const FrameMsgPaint & paint) {
    const CtlListMetrics metrics = list->Metrics();
    // The list sizes itself from its client rect, which the look's insets may shrink.
    const float clientHeight = paint.clientRect.y1 - paint.clientRect.y0;
    CTL_ASSERT_NAMED(std::fabs(clientHeight - list->m_dims.y - metrics.bottomBorder - metrics.topBorder) < 0.001f,
                     "fabs(msg.dims.y - m_dims.y - metrics.bottomBorder - metrics.topBorder) < 0.001f");
    const float    limit = list->m_dims.y + CTLLIST_PAINT_SLACK;
    const unsigned first = list->FirstDataRow() + list->m_topRow;
    const unsigned count = list->m_rowArray.Count();
    unsigned       shown = 0;  // data rows
    float          top   = 0;
    bool           fits  = true;
    if (list->Header() && count) {
        const float height = CtlListRowHeight(list, 0);
        fits               = height <= limit;
        if (fits) {
            CtlListLayoutRow(list, metrics, 0, 0, height);
            top = height;
        }
    }
    for (unsigned row = first; fits && row < count; ++row) {
        const float height  = CtlListRowHeight(list, row);
        const float spacing = shown ? metrics.rowSpacing : 0;
        if (top + spacing + height > limit)
            break;
        CtlListLayoutRow(list, metrics, row, top + spacing, height);
        top += spacing + height;
        ++shown;
    }
    list->m_visibleRows = shown + ((list->Header() && count && fits) ? 1 : 0);

    const int32_t selection = list->m_selection;
    if (selection >= (int32_t) first && selection < (int32_t) (first + shown) && list->Row(selection).Count()) {
        const CCtlListCell & cell = *list->Cell(selection, 0);
        FrameDrawElement(list->m_frame, CTL_LIST_ELEMENT_SELECTION, 0,
                         { cell.pos.x, cell.pos.y, cell.pos.x + list->m_dims.x, cell.pos.y + cell.size.y }, 4,
                         nullptr);
    }
}

void CtlListMeasure (CCtlList * list, const FrameMsgMeasure & measure) {
    const CtlListMetrics metrics = list->Metrics();
    const float    spacing = metrics.columnSpacing * (float) (list->m_widths.Count() - 1);
    const float    usableW = measure.availableWidth - metrics.leftBorder - metrics.rightBorder - spacing;
    const float    usableH = measure.availableHeight > 0
                                 ? measure.availableHeight - metrics.topBorder - metrics.bottomBorder
                                 : INFINITY;
    const unsigned startRow = list->m_topRow + list->FirstDataRow();
    float widest = 0, total = 0;
    for (unsigned row = 0; row < list->m_rowArray.Count(); ++row) {
        float width = 0, height = 0;
        for (unsigned column = 0; column < list->Row(row).Count(); ++column) {
            const MathVec2 size = list->MeasureCell(row, column, { list->m_widths[column] * usableW, usableH });
            width += size.x;
            height = std::max(height, size.y);
        }
        if (row != startRow)
            height += metrics.rowSpacing;
        if (total + height > CtlListFitSlack(usableH))
            break;
        total += height;
        widest = std::max(widest, width);
    }
    *measure.answer = { widest + spacing + metrics.leftBorder + metrics.rightBorder,
                        total + metrics.topBorder + metrics.bottomBorder };
}

void CtlListScrollBy (CCtlList * list, int32_t rows) {
    CtlListSetTop(list, (int32_t) list->m_topRow + rows);
}

void CtlListScrollNotify (CCtlList * list, const FrameNotifyMsg & note) {
    if (note.childCode != CTL_LIST_CHILD_SCROLL || note.childId != list->Scroll())
        return;
    const int32_t d    = CtlListOriginBottom(list) ? -1 : 1;
    const int32_t page = (int32_t) list->m_visibleRows - 1;
    switch (note.notifyId) {
        case CTL_SCROLL_NOTIFY_LINE_MAX:
            CtlListScrollBy(list, d);
            break;
        case CTL_SCROLL_NOTIFY_LINE_MIN:
            CtlListScrollBy(list, -d);
            break;
        case CTL_SCROLL_NOTIFY_PAGE_MAX:
            CtlListScrollBy(list, d * page);
            break;
        case CTL_SCROLL_NOTIFY_PAGE_MIN:
            CtlListScrollBy(list, -d * page);
            break;
        case CTL_SCROLL_NOTIFY_POS: {
            const int32_t position = (int32_t) note.value;
            CtlListSetTop(list, CtlListOriginBottom(list)
                                    ? (int32_t) list->m_rowArray.Count() - (int32_t) list->m_pageRows - position
                                    : position);
            break;
        }
    }
}

void CtlListScrollIntoView (CCtlList * list, unsigned row) {
    const unsigned visible = list->m_visibleRows;
    if (!visible)
        return;
    const unsigned header = list->FirstDataRow();
    if (row < list->m_topRow + header)
        CtlListSetTop(list, (int32_t) (row - header));
    else if (row >= list->m_topRow + visible)
        CtlListSetTop(list, (int32_t) (row - visible + 1));
}
