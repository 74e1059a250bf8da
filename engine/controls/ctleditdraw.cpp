// The edit box's layout, drawing and scrolling. The single-line edit
// scrolls its text in steps of 80 units; the multi-line edit shows a window
// of whole lines. Each draw of the multi-line edit also computes the
// neighbour windows (a line or a page either way, the caret's) that its keys,
// wheel and scroll bar then take: the next draw shows the line that holds a
// window's first index at the top.

#include "engine/controls/ctleditlocal.h"
#include "engine/controls/ctlscroll.h"
#include "engine/frame/frlayout.h"

#include <cmath>

namespace {

constexpr float    CTLEDIT_SCROLL_STEP   = 80;
constexpr uint32_t CTLEDIT_SINGLE_FLAGS  = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER;
constexpr unsigned CTLEDIT_LAYER_MARKS   = 4;
constexpr unsigned CTLEDIT_LAYER_TEXT    = 6;
constexpr unsigned CTLEDIT_LAYER_CARET   = 7;
constexpr unsigned CTLEDIT_LAYER_SELECT  = 8;
constexpr unsigned CTLEDIT_LAYER_IME     = 9;
// Far taller than any edit: the layout then yields every line.
constexpr float    CTLEDIT_TALL          = 1e6f;

bool CtlEditPaints (const FrameMsgPaint & paint, unsigned layer) {
    return (paint.layerMask & (1u << layer)) != 0;
}

float CtlEditIndicatorWidth (FrameId frameId, const CCtlEdit & edit) {
    return edit.m_imeOpen ? 1.2f * FrameGetTextHeight(frameId) : 0;
}

void CtlEditDrawIndicator (FrameId frameId, const FrameMsgPaint & paint, float top) {
    const float h    = FrameGetTextHeight(frameId);
    const float side = std::max(16 * FrameGetPixelSize(), h);
    const float x0   = paint.clientRect.x0 + 1;
    const float y0   = top < 0 ? (paint.height - side) / 2 : top - side;
    FrameDrawElement(frameId, CTL_EDIT_ELEMENT_IME_INDICATOR, 0, { x0, y0, x0 + side, y0 + side }, CTLEDIT_LAYER_IME,
                     nullptr);
}

void CtlEditHighlightRuns (FrameId frameId, const CCtlEdit & edit, unsigned length,
                           void (*highlight)(FrameId, const void *, uint32_t, uint32_t, uint32_t, float, float),
                           const void * context) {
    const unsigned marked = std::min(edit.m_marks.Count(), length);
    for (unsigned i = 0; i < marked;) {
        const uint32_t v   = edit.m_marks[i];
        unsigned       end = i + 1;
        while (end < marked && edit.m_marks[end] == v)
            ++end;
        if (v)
            highlight(frameId, context, i, end, CTL_EDIT_ELEMENT_MARK + v, 0, 1);
        i = end;
    }
    for (const CtlEditClause & clause : edit.m_clauses) {
        if (clause.min < clause.max && clause.max <= length)
            highlight(frameId, context, clause.min, clause.max, CTL_EDIT_ELEMENT_COMPOSITION + clause.attribute, 1, 1);
    }
}

// Single line ---------------------------------------------------------------

struct CtlEditSingleContext {
    const wchar_t * text;
    float           offset;
    float           height;
};

void CtlEditSingleHighlight (FrameId frameId, const void * context, uint32_t min, uint32_t max, uint32_t element,
                             float shrinkX, float growY) {
    const auto & c  = *(const CtlEditSingleContext *) context;
    const float  x0 = c.offset + CtlEditTextWidth(frameId, c.text, min);
    const float  x1 = c.offset + CtlEditTextWidth(frameId, c.text, max);
    FrameDrawElement(frameId, element, 0, { x0 + shrinkX, -growY, x1 - shrinkX, c.height + growY },
                     CTLEDIT_LAYER_MARKS, nullptr);
}

// One pass of the scroll correction for a focus x.
float CtlEditScrollTo (float s, float x, float frameWidth, float indicator, bool firstPass) {
    const float right = s + x - frameWidth;
    if (right > 0)
        return s - std::ceil(right / CTLEDIT_SCROLL_STEP) * CTLEDIT_SCROLL_STEP;
    const float left = indicator - (s + x);
    if (left > 0)
        s += (firstPass ? std::floor(left / CTLEDIT_SCROLL_STEP) : std::ceil(left / CTLEDIT_SCROLL_STEP)) *
             CTLEDIT_SCROLL_STEP;
    return s;
}

MathVec2 CtlEditClientToFrame (FrameId frameId, MathVec2 point) {
    const MathRect insets = FrameGetInsets(frameId);
    return { point.x + insets.x0, point.y + insets.y0 };
}

// Multi line ----------------------------------------------------------------

unsigned CtlEditLineEnd (const FrameTextLine & line) {
    return line.start + line.used;
}

struct CtlEditMultiContext {
    const CCtlEditMultiLine * edit;
    const wchar_t *           text;
    float                     shift;
};

MathRect CtlEditLineBox (const CCtlEditMultiLine & edit, unsigned line, float shift) {
    MathRect box = edit.m_lines[line].box;
    box.y0 += shift;
    box.y1 += shift;
    return box;
}

void CtlEditMultiHighlight (FrameId frameId, const void * context, uint32_t min, uint32_t max, uint32_t element,
                            float shrinkX, float growY) {
    const auto & c    = *(const CtlEditMultiContext *) context;
    const auto & edit = *c.edit;
    for (unsigned i = edit.m_firstShown; i < edit.m_endShown; ++i) {
        const FrameTextLine & line = edit.m_lines[i];
        const unsigned        from = std::max(min, line.start);
        const unsigned        to   = std::min(max, CtlEditLineEnd(line));
        if (from >= to)
            continue;
        const MathRect box = CtlEditLineBox(edit, i, c.shift);
        const float    x0  = edit.m_textRect.x0 + CtlEditTextWidth(frameId, c.text + line.start, from - line.start);
        const float    x1  = edit.m_textRect.x0 + CtlEditTextWidth(frameId, c.text + line.start, to - line.start);
        FrameDrawElement(frameId, element, 0, { x0 + shrinkX, box.y0 - growY, x1 - shrinkX, box.y1 + growY },
                         element == CTL_EDIT_ELEMENT_SELECTION ? CTLEDIT_LAYER_SELECT : CTLEDIT_LAYER_MARKS, nullptr);
    }
}

// The line that holds index, or lines.Count() when none.
unsigned CtlEditLineOf (const TArray<FrameTextLine> & lines, uint32_t index) {
    for (unsigned i = 0; i < lines.Count(); ++i) {
        if (index >= lines[i].start && (index < CtlEditLineEnd(lines[i]) || i + 1 == lines.Count()))
            return i;
    }
    return lines.Count();
}

} // namespace

float CtlEditTextWidth (FrameId frameId, const wchar_t text[], unsigned chars) {
    if (!chars)
        return 0;
    return FrameMeasureText(frameId, text, (int) chars, { 0, 0, CTLEDIT_TALL, CTLEDIT_TALL }, FRAME_TEXT_SINGLE_LINE,
                            FRAME_TEXT_STYLE_DEFAULT, 0, nullptr).x;
}

uint32_t CtlEditHitChars (FrameId frameId, const wchar_t text[], unsigned chars, float x) {
    float before = 0;
    for (unsigned i = 1; i <= chars; ++i) {
        const float after = CtlEditTextWidth(frameId, text, i);
        if (x < after)
            return (x - before > after - x) ? i : i - 1;
        before = after;
    }
    return chars;
}

CtlEditVisualFocus CtlEditGetVisualFocus (const FrameMsgHdr & hdr, const CCtlEdit & edit) {
    // The caret layer shows whether or not the frame holds the keyboard
    // focus, so a caret is drawn only with the focus.
    const bool         focused = FrameGetFocus() == hdr.frameId;
    CtlEditVisualFocus focus   = { edit.m_cursorIndex, edit.m_selectionTermIndex, edit.m_cursorIndex,
                                   edit.m_cursorIndex, false, focused && !edit.m_readOnly && !edit.HasSelection() };
    if (edit.HintShown() && focused) {
        focus.primary = focus.secondary = focus.selection = 0;
        focus.cursor  = StrLen(edit.Hint());
        return focus;
    }
    if (!edit.m_composing)
        return focus;
    if (edit.m_reverseTarget) {
        focus.cursor         = edit.m_selectionTermIndex;
        focus.selection      = edit.m_cursorIndex;
        focus.blinkSelection = true;
        focus.showCaret      = false;
    } else {
        bool found = false;
        for (const CtlEditClause & clause : edit.m_clauses) {
            if (clause.attribute != 1 && clause.attribute != 3)
                continue;
            if (!found)
                focus.cursor = clause.min;
            focus.selection = clause.max;
            found           = true;
        }
    }
    focus.primary   = focus.cursor;
    focus.secondary = focus.selection;
    return focus;
}

bool CtlEditDrawElement (const FrameMsgHdr & hdr, const CCtlEdit & edit, const FrameMsgDraw & draw) {
    static constexpr Argb MARKS[]        = { 0, 0x80fa3232, 0 };
    static constexpr Argb COMPOSITIONS[] = { 0x80c8c832, 0xff64c864, 0x8064c864, 0xff32c8c8,
                                             0x80fa3232, 0x4032c8c8, 0x40c8c832 };
    MathRect rect  = draw.rect;
    Argb     color = 0;
    const uint32_t e = draw.element;
    if (e == CTL_EDIT_ELEMENT_BACKGROUND) {
        const bool active = FrameGetFocus() == hdr.frameId && !edit.m_readOnly;
        color = active ? 0xff555555 : 0xff464646;
        rect  = { rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1 };
    } else if (e == CTL_EDIT_ELEMENT_CARET) {
        color = 0xfff0f0f0;
    } else if (e >= CTL_EDIT_ELEMENT_MARK && e < CTL_EDIT_ELEMENT_COMPOSITION) {
        color = MARKS[e - CTL_EDIT_ELEMENT_MARK];
    } else if (e >= CTL_EDIT_ELEMENT_COMPOSITION && e < CTL_EDIT_ELEMENT_IME_INDICATOR) {
        color = COMPOSITIONS[e - CTL_EDIT_ELEMENT_COMPOSITION];
    } else if (e == CTL_EDIT_ELEMENT_SELECTION) {
        color = 0x60a096dc;
    }
    if (color)
        CtlDrawSolid(hdr.frameId, rect, color, draw.layer, draw.out);
    return true;
}

void CtlEditMeasure (const FrameMsgHdr & hdr, const CCtlEdit & edit, const FrameMsgMeasure & measure) {
    TArray<wchar_t> text;
    CtlEditGetDisplayText(hdr, edit, &text);
    if (!text[0]) {
        const float h   = FrameGetTextHeight(hdr.frameId);
        *measure.answer = { h, h };
        return;
    }
    *measure.answer = FrameMeasureText(hdr.frameId, text.Ptr(), -1,
                                       { 0, 0, measure.availableWidth, measure.availableHeight },
                                       FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
}

uint32_t CCtlEdit::HitTest (const FrameMsgHdr & hdr, MathVec2 point) {
    if (HintShown())
        return 0;
    const float x = point.x - m_offset;
    if (x <= 0)
        return 0;
    if (point.x > FrameGetClientRect(hdr.frameId).x1 - FrameGetClientRect(hdr.frameId).x0)
        return Length();
    TArray<wchar_t> text;
    CtlEditGetDisplayText(hdr, *this, &text);
    return CtlEditHitChars(hdr.frameId, text.Ptr(), text.Count() - 1, x);
}

void CCtlEdit::Paint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    const FrameId frameId   = hdr.frameId;
    const float   indicator = CtlEditIndicatorWidth(frameId, *this);
    TArray<wchar_t> text;
    CtlEditGetDisplayText(hdr, *this, &text);
    const CtlEditVisualFocus focus = CtlEditGetVisualFocus(hdr, *this);
    const unsigned length    = text.Count() - 1;
    const float    textWidth = CtlEditTextWidth(frameId, text.Ptr(), length);
    auto xOf = [&](uint32_t index) { return CtlEditTextWidth(frameId, text.Ptr(), std::min(index, length)); };
    // The text layers show the client rect only, so the text scrolls within it.
    const MathRect & area  = paint.clientRect;
    const float      width = area.x1 - area.x0;
    float s = m_offset;
    if (textWidth >= width - indicator) {
        s = CtlEditScrollTo(s, xOf(focus.secondary), width, indicator, true);
        s = CtlEditScrollTo(s, xOf(focus.primary), width, indicator, false);
        s = std::min(std::max(s, width - textWidth), indicator);
    } else {
        s = indicator;
    }
    m_offset = s;
    const float start = area.x0 + s;

    if (CtlEditPaints(paint, CTLEDIT_LAYER_TEXT))
        FrameSendTextMsg(frameId, CTL_EDIT_MSG_DRAW_TEXT, text.Ptr(), -1, { start, area.y0, area.x1, area.y1 },
                         CTLEDIT_SINGLE_FLAGS, 0, 0, nullptr, nullptr);
    const float cursorX = start + xOf(focus.cursor);
    const unsigned selectLayer = focus.blinkSelection ? CTLEDIT_LAYER_CARET : CTLEDIT_LAYER_SELECT;
    if (focus.cursor != focus.selection && CtlEditPaints(paint, selectLayer)) {
        const float a = start + xOf(focus.selection);
        const float x0 = std::max(area.x0, std::min(a, cursorX)), x1 = std::min(area.x1, std::max(a, cursorX));
        FrameDrawElement(frameId, CTL_EDIT_ELEMENT_SELECTION, 0, { x0, 0, x1, paint.height }, selectLayer, nullptr);
    }
    if (focus.showCaret && CtlEditPaints(paint, CTLEDIT_LAYER_CARET)) {
        const float p  = FrameGetPixelSize();
        float       x0 = cursorX - p, x1 = cursorX + p;
        if (x0 < area.x0) {
            x0 += p;
            x1 += p;
        } else if (x1 > area.x1) {
            x0 -= p;
            x1 -= p;
        }
        FrameDrawElement(frameId, CTL_EDIT_ELEMENT_CARET, 0, { x0, 0, x1, paint.height }, CTLEDIT_LAYER_CARET, nullptr);
    }
    if (m_imeOpen) {
        if (CtlEditPaints(paint, CTLEDIT_LAYER_IME))
            CtlEditDrawIndicator(frameId, paint, -1);
        m_imeAnchor = { cursorX, 0 };
        CtlEditPlaceImeWindows(hdr, this);
    }
    if (CtlEditPaints(paint, CTLEDIT_LAYER_MARKS)) {
        CtlEditSingleContext context = { text.Ptr(), start, paint.height };
        CtlEditHighlightRuns(frameId, *this, length, CtlEditSingleHighlight, &context);
    }
}

// ---------------------------------------------------------------------------
// Multi line
// ---------------------------------------------------------------------------

void CCtlEditMultiLine::Created (const FrameMsgHdr & hdr) {
    const CtlEditChildProcs procs = CtlEditQueryChildProcs(hdr.frameId);
    const uint32_t hidden = (hdr.styles & CTL_EDIT_STYLE_NO_SCROLLBAR) ? FRAME_STYLE_HIDDEN : 0;
    FrameCreate(hdr.frameId, hidden, CTL_EDIT_CHILD_SCROLL, procs.scrollBar, nullptr, nullptr);
    FrameAddLayoutRule(hdr.frameId, CTL_EDIT_CHILD_SCROLL, FRAME_LAYOUT_REGION | FRAME_LAYOUT_RIGHT, 0);
    FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_WHEEL, 0);
    FrameSetScrollOffset(hdr.frameId, { 0, 0 });
}

void CCtlEditMultiLine::SetText (const FrameMsgHdr & hdr, const wchar_t text[]) {
    CtlEditImeComplete(*this);
    Wipe();
    m_text.ShrinkCount(0);
    CtlAppendText(&m_text, text);
    m_cursorIndex = m_selectionTermIndex = 0;
    m_displayedChars = {};
    for (CtlEditRange & window : m_windows)
        window = {};
    m_desiredX       = 0;
    m_pendingTopLine = -1;
    CtlEditValidate(hdr, this, false, true);
    CtlEditChanged(hdr.frameId);
}

uint32_t CCtlEditMultiLine::HitTest (const FrameMsgHdr & hdr, MathVec2 point) {
    if (HintShown())
        return 0;
    const MathVec2 at = CtlEditClientToFrame(hdr.frameId, point);
    const float shift = m_shift;
    TArray<wchar_t> text;
    CtlEditGetDisplayText(hdr, *this, &text);
    for (unsigned i = m_firstShown; i < m_endShown && i < m_lines.Count(); ++i) {
        const FrameTextLine & line = m_lines[i];
        const float bottom = line.box.y0 + shift;
        if (bottom >= at.y)
            continue;
        const unsigned chars = std::min(line.start + line.shown, text.Count() - 1) - line.start;
        return line.start + CtlEditHitChars(hdr.frameId, text.Ptr() + line.start, chars, at.x - m_textRect.x0);
    }
    return m_cursorIndex;
}

void CCtlEditMultiLine::Paint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    const FrameId frameId = hdr.frameId;
    const float   h       = FrameGetTextHeight(frameId);
    // The text layers show the client rect only, so the lines are laid out in it.
    const MathRect & area = paint.clientRect;
    const float   H       = area.y1 - area.y0;
    const FrameId bar     = FrameGetChild(frameId, CTL_EDIT_CHILD_SCROLL);
    const float   left    = area.x0 + std::min(CtlEditIndicatorWidth(frameId, *this), area.x1 - area.x0);
    float         right   = area.x1;
    if (bar && FrameIsShown(bar)) {
        right = std::max(left, area.x1 - FrameMeasure(bar, { 0, 0 }).x);
        right = std::max(left, right - h / 4);
    }
    m_textRect = { left, area.y0, right, area.y1 };

    TArray<wchar_t> text;
    CtlEditGetDisplayText(hdr, *this, &text);
    const unsigned length = text.Count() - 1;
    m_lines.ShrinkCount(0);
    FrameTextParams params = {};
    params.fields   = FRAME_TEXT_PARAM_LINES;
    params.lineData = &m_lines;
    FrameBuildText(frameId, text.Ptr(), -1, { left, area.y1 - CTLEDIT_TALL, right, area.y1 }, 0,
                   FRAME_TEXT_STYLE_DEFAULT, 0, 0, &params, nullptr);
    const unsigned n = m_lines.Count();
    // The span from the top of line a to the bottom of line b.
    auto span  = [&](unsigned a, unsigned b) { return m_lines[a].box.y1 - m_lines[b].box.y0; };
    auto start = [&](unsigned i) { return m_lines[i].start; };
    auto end   = [&](unsigned i) { return CtlEditLineEnd(m_lines[i]); };

    unsigned top = 0;
    if (!n || span(0, n - 1) <= H) {
        m_firstShown = 0;
        m_endShown   = n;
        if (bar) {
            // An empty text has no line, yet the bar's range keeps one.
            CtlScrollRange range = { 0, std::max(0, (int32_t) n - 1) };
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(std::max(1u, n)), nullptr);
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
        }
        m_displayedChars = { 0, length };
        for (CtlEditRange & window : m_windows)
            window = { 0, length };
    } else {
        unsigned lastTop = n - 1;
        while (lastTop > 0 && span(lastTop - 1, n - 1) <= H)
            --lastTop;
        if (m_pendingTopLine >= 0) {
            top              = (unsigned) m_pendingTopLine;
            m_pendingTopLine = -1;
        } else {
            top = std::min(CtlEditLineOf(m_lines, m_displayedChars.min), n - 1);
        }
        top = std::min(top, lastTop);
        if (bar) {
            CtlScrollRange range = { 0, (int32_t) lastTop };
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(1), nullptr);
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue(top), nullptr);
        }
        unsigned e = top + 1;
        while (e < n && span(top, e) <= H)
            ++e;
        m_firstShown     = top;
        m_endShown       = e;
        m_displayedChars = { start(top), end(e - 1) };
        const CtlEditRange current = m_displayedChars;
        m_windows[WINDOW_LINE_UP]   = top > 0 ? CtlEditRange{ start(top - 1) + 1, start(e - 1) } : current;
        m_windows[WINDOW_LINE_DOWN] = e < n ? CtlEditRange{ start(top + 1) + 1, end(e) } : current;
        if (top > 0) {
            unsigned f = top - 1;
            while (f > 0 && span(f - 1, top - 1) <= H)
                --f;
            m_windows[WINDOW_PAGE_UP] = { start(f) + 1, start(top) };
        } else {
            m_windows[WINDOW_PAGE_UP] = current;
        }
        if (e < n) {
            unsigned last = e;
            while (last + 1 < n && span(e, last + 1) <= H)
                ++last;
            m_windows[WINDOW_PAGE_DOWN] = { start(e) + 1, end(last) };
        } else {
            m_windows[WINDOW_PAGE_DOWN] = current;
        }
        const unsigned q = CtlEditLineOf(m_lines, m_cursorIndex);
        if (q < n) {
            unsigned k = 0;
            while (q >= k + 1 && q + k + 1 < n && span(q - k - 1, q + k + 1) <= H)
                ++k;
            m_windows[WINDOW_CARET] = { start(q - k), end(q + k) };
        }
    }
    // Lines below the top move up by the height of those above it.
    const float shift = n ? m_lines[0].box.y1 - m_lines[top].box.y1 : 0;
    m_shift           = shift;

    const unsigned caretLine = CtlEditLineOf(m_lines, m_cursorIndex);
    const unsigned current   = (caretLine >= m_firstShown && caretLine < m_endShown) ? caretLine
                             : (m_endShown ? m_endShown - 1 : 0);
    if (n) {
        m_lineCurrent = { start(current), end(current) };
        m_lineAbove   = current > 0 ? CtlEditRange{ start(current - 1), start(current) - 1 } : m_lineCurrent;
        m_lineBelow   = current + 1 < n ? CtlEditRange{ start(current + 1), end(current + 1) } : m_lineCurrent;
    } else {
        m_lineCurrent = m_lineAbove = m_lineBelow = { 0, 0 };
    }

    if (CtlEditPaints(paint, CTLEDIT_LAYER_TEXT) && n)
        FrameSendTextMsg(frameId, CTL_EDIT_MSG_DRAW_TEXT, text.Ptr() + m_displayedChars.min,
                         (int) (m_displayedChars.max - m_displayedChars.min), m_textRect, 0, 0, 0, nullptr, nullptr);
    const CtlEditVisualFocus focus   = CtlEditGetVisualFocus(hdr, *this);
    CtlEditMultiContext      context = { this, text.Ptr(), shift };
    if (focus.cursor != focus.selection && CtlEditPaints(paint, CTLEDIT_LAYER_SELECT))
        CtlEditMultiHighlight(frameId, &context, std::min(focus.cursor, focus.selection),
                              std::max(focus.cursor, focus.selection), CTL_EDIT_ELEMENT_SELECTION, 0, 0);
    const unsigned focusLine = CtlEditLineOf(m_lines, focus.cursor);
    const bool     caretShown = focusLine >= m_firstShown && focusLine < m_endShown;
    float          caretX     = 0;
    if (caretShown)
        caretX = CtlEditTextWidth(frameId, text.Ptr() + start(focusLine), focus.cursor - start(focusLine));
    if (focus.showCaret && caretShown && CtlEditPaints(paint, CTLEDIT_LAYER_CARET)) {
        const MathRect box = CtlEditLineBox(*this, focusLine, shift);
        const float    x   = left + caretX;
        FrameDrawElement(frameId, CTL_EDIT_ELEMENT_CARET, 0, { x - 1, box.y0, x + 1, box.y1 }, CTLEDIT_LAYER_CARET,
                         nullptr);
    }
    if (m_imeOpen) {
        if (CtlEditPaints(paint, CTLEDIT_LAYER_IME))
            CtlEditDrawIndicator(frameId, paint, paint.height);
        m_imeAnchor = caretShown ? MathVec2{ left + caretX, CtlEditLineBox(*this, focusLine, shift).y1 - h }
                                 : MathVec2{ left, 0 };
        CtlEditPlaceImeWindows(hdr, this);
    }
    if (CtlEditPaints(paint, CTLEDIT_LAYER_MARKS))
        CtlEditHighlightRuns(frameId, *this, length, CtlEditMultiHighlight, &context);
    if (m_takeCaretX && caretShown) {
        m_desiredX   = caretX;
        m_takeCaretX = false;
    }
}

bool CCtlEditMultiLine::TakeWindow (const CtlEditRange & window) {
    if (window.min == m_displayedChars.min && window.max == m_displayedChars.max)
        return false;
    m_displayedChars = window;
    return true;
}

void CCtlEditMultiLine::KeepCaretVisible () {
    const bool inside = m_cursorIndex >= m_displayedChars.min && m_cursorIndex <= m_displayedChars.max;
    if (inside) {
        m_takeCaretX = true;
        return;
    }
    const CtlEditRange & down = m_windows[WINDOW_LINE_DOWN];
    TakeWindow(m_cursorIndex >= down.min && m_cursorIndex <= down.max ? down : m_windows[WINDOW_CARET]);
}

bool CCtlEditMultiLine::KeyDown (const FrameMsgHdr & hdr, const FrameKeyMsg & key) {
    enum : uint32_t { KEY_ENTER = 20, KEY_END = 23, KEY_HOME = 24, KEY_PAGE_DOWN = 26, KEY_PAGE_UP = 27,
                      KEY_DOWN = 28, KEY_UP = 31, KEY_NUMPAD_ENTER = 105 };
    const uint32_t mods = key.modifiers;
    const bool     ctrl = (mods & FRAME_MOD_CTRL) != 0;
    const FrameId  frameId = hdr.frameId;
    if (mods & FRAME_MOD_ALT)
        return true;
    switch (key.key) {
        case KEY_ENTER:
        case KEY_NUMPAD_ENTER: {
            CtlEditInsertChar(hdr, this, 10);
            if (!FrameIsValid(frameId))
                return false;
            FrameNotify(frameId, CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
            if (!FrameIsValid(frameId))
                return false;
            FrameInvalidate(frameId);
            return true;
        }
        case KEY_END:
        case KEY_HOME:
            if (ctrl)
                break;
            m_desiredX = key.key == KEY_END ? m_textRect.x1 - m_textRect.x0 : 0;
            if (key.key == KEY_HOME) {
                CtlEditSetCaret(this, m_lineCurrent.min, mods);
            } else {
                const unsigned line  = CtlEditLineOf(m_lines, m_lineCurrent.min);
                uint32_t       caret = m_lineCurrent.max;
                if (line < m_lines.Count() && m_lines[line].used > m_lines[line].shown)
                    caret = m_lines[line].start + m_lines[line].shown;
                CtlEditSetCaret(this, std::min(caret, Length()), mods);
            }
            CtlEditChanged(frameId);
            CtlEditImeReportSelection(*this);
            return true;
        case KEY_PAGE_DOWN:
        case KEY_PAGE_UP: {
            if (key.key == KEY_PAGE_UP && m_cursorIndex == 0)
                return true;
            const CtlEditRange & window = m_windows[key.key == KEY_PAGE_DOWN ? WINDOW_PAGE_DOWN : WINDOW_PAGE_UP];
            TakeWindow(window);
            CtlEditSetCaret(this, std::min(window.min, Length()), mods);
            CtlEditChanged(frameId);
            CtlEditImeReportSelection(*this);
            return true;
        }
        case KEY_DOWN:
        case KEY_UP: {
            const bool           down   = key.key == KEY_DOWN;
            const CtlEditRange & target = down ? m_lineBelow : m_lineAbove;
            TArray<wchar_t>      text;
            CtlEditGetDisplayText(hdr, *this, &text);
            const unsigned first = std::min(target.min, text.Count() - 1);
            const unsigned last  = std::min(std::max(target.max, first), text.Count() - 1);
            const uint32_t caret = first + CtlEditHitChars(frameId, text.Ptr() + first, last - first, m_desiredX);
            CtlEditSetCaret(this, caret, mods);
            if (caret < m_displayedChars.min || caret > m_displayedChars.max) {
                const CtlEditRange & next = m_windows[down ? WINDOW_LINE_DOWN : WINDOW_LINE_UP];
                TakeWindow(caret >= next.min && caret <= next.max ? next : m_windows[WINDOW_CARET]);
            }
            CtlEditChanged(frameId);
            CtlEditImeReportSelection(*this);
            return true;
        }
    }
    if (!CCtlEdit::KeyDown(hdr, key))
        return false;
    KeepCaretVisible();
    return true;
}

void CCtlEditMultiLine::MouseWheel (const FrameMsgHdr & hdr, const FrameMouseMsg & mouse) {
    const bool down = (int32_t) mouse.button < 0;
    if (TakeWindow(m_windows[down ? WINDOW_LINE_DOWN : WINDOW_LINE_UP]))
        CtlEditChanged(hdr.frameId);
}

void CCtlEditMultiLine::ChildNotify (const FrameMsgHdr & hdr, const FrameNotifyMsg & note) {
    if (note.childCode != CTL_EDIT_CHILD_SCROLL)
        return;
    bool changed = false;
    switch (note.notifyId) {
        case CTL_SCROLL_NOTIFY_LINE_MAX: changed = TakeWindow(m_windows[WINDOW_LINE_DOWN]); break;
        case CTL_SCROLL_NOTIFY_LINE_MIN: changed = TakeWindow(m_windows[WINDOW_LINE_UP]); break;
        case CTL_SCROLL_NOTIFY_PAGE_MAX: changed = TakeWindow(m_windows[WINDOW_PAGE_DOWN]); break;
        case CTL_SCROLL_NOTIFY_PAGE_MIN: changed = TakeWindow(m_windows[WINDOW_PAGE_UP]); break;
        case CTL_SCROLL_NOTIFY_POS:
            CTL_ASSERT_NAMED(0 <= (int32_t) note.value, "0<=(int)msg.notifyData");
            changed          = m_pendingTopLine != (int32_t) note.value;
            m_pendingTopLine = (int32_t) note.value;
            break;
    }
    if (changed)
        CtlEditChanged(hdr.frameId);
}
