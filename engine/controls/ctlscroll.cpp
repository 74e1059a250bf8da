// The scroll bar control. Its geometry works in distances from the min end
// of the track (the top of a vertical bar, the left of a horizontal one), so
// that the two orientations differ only where those become frame rects.

#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned CTLSCROLL_LAYER_ART   = 4;
constexpr unsigned CTLSCROLL_LAYER_THUMB = 5;
constexpr uint32_t CTLSCROLL_TIMER       = 0;
constexpr float    CTLSCROLL_FIRST_DELAY = 0.5f;
constexpr float    CTLSCROLL_REPEAT      = 0.1f;
constexpr float    CTLSCROLL_SMOOTH_TIME = 0.25f;
constexpr float    CTLSCROLL_MIN_THUMB   = 32;

struct CtlScrollGeometry {
    float along;      // the frame's length along the axis
    float arrow;
    float track;      // its length L
    float thumb;      // thumb length
    float step;       // per position
    float offset;     // of the thumb's leading edge from the track's min end
};

struct CCtlScroll {
    bool Vertical () const { return axis == 1; }
    int32_t Highest () const { return range.max - (int32_t) pageSize + 1; }
    int64_t Count () const { return (int64_t) range.max - range.min + 1; }
    int32_t Clamp (int64_t pos) const {
        if ((int64_t) pageSize >= Count())
            return range.min;
        return (int32_t) std::clamp<int64_t>(pos, range.min, Highest());
    }

    uint32_t       pressed  = CTL_SCROLL_PRESSED_NONE;
    MathVec2       size     = {};
    float          pointer  = 0;  // along the axis, from the client corner
    uint32_t       pageSize = 1;
    int32_t        position = 0;
    CtlScrollRange range    = {};
    uint32_t       axis     = 1;
    bool           smoothing = false;
    int32_t        smoothDelta = 0;
    float          smoothTime  = 0;
    float          grabOffset  = 0;
};

CtlScrollGeometry CtlScrollMeasureGeometry (FrameId frameId, const CCtlScroll & bar, uint32_t styles) {
    CtlScrollMetrics metrics = {};
    FrameSendMsg(frameId, CTL_SCROLL_MSG_QUERY_METRICS, nullptr, &metrics);
    CtlScrollGeometry geo = {};
    geo.along = bar.Vertical() ? bar.size.y : bar.size.x;
    geo.arrow = metrics.arrowLength ? metrics.arrowLength : (bar.Vertical() ? bar.size.x : bar.size.y);
    geo.arrow = std::min(geo.arrow, geo.along / 2);
    geo.track = geo.along - 2 * geo.arrow;
    const int64_t count = bar.Count();
    if ((int64_t) bar.pageSize < count) {
        geo.thumb = geo.track * bar.pageSize / (float) count;
        if (geo.thumb < CTLSCROLL_MIN_THUMB)
            geo.thumb = std::min(geo.track / 2, CTLSCROLL_MIN_THUMB);
        geo.step = (geo.track - geo.thumb) / (float) (count - bar.pageSize);
        const int64_t steps = (styles & CTL_SCROLL_STYLE_REVERSED) ? (int64_t) bar.Highest() - bar.position
                                                                   : (int64_t) bar.position - bar.range.min;
        geo.offset = geo.step * steps;
    }
    else {
        geo.thumb = geo.track;
    }
    return geo;
}

// From the track's min end to a coordinate along the axis.
float CtlScrollDistance (const CCtlScroll & bar, const CtlScrollGeometry & geo, float coord) {
    return bar.Vertical() ? geo.along - geo.arrow - coord : coord - geo.arrow;
}

// The frame rect of the span [d0, d1] from the track's min end.
MathRect CtlScrollRect (const CCtlScroll & bar, const CtlScrollGeometry & geo, float d0, float d1) {
    if (bar.Vertical()) {
        const float top = geo.along - geo.arrow;
        return { 0, top - d1, bar.size.x, top - d0 };
    }
    return { geo.arrow + d0, 0, geo.arrow + d1, bar.size.y };
}

float CtlScrollThumbStart (const CCtlScroll & bar, const CtlScrollGeometry & geo) {
    if (bar.pressed != CTL_SCROLL_PRESSED_THUMB)
        return geo.offset;
    const float start = CtlScrollDistance(bar, geo, bar.pointer) - bar.grabOffset;
    return std::clamp(start, 0.0f, std::max(0.0f, geo.track - geo.thumb));
}

uint32_t CtlScrollHitTest (CCtlScroll * bar, const CtlScrollGeometry & geo, uint32_t styles, float coord) {
    const float d = CtlScrollDistance(*bar, geo, coord);
    if (d < -geo.arrow || d > geo.track + geo.arrow)
        return CTL_SCROLL_PRESSED_NONE;
    if (d < 0)
        return CTL_SCROLL_PRESSED_ARROW_MIN;
    if (d > geo.track)
        return CTL_SCROLL_PRESSED_ARROW_MAX;
    if (styles & CTL_SCROLL_STYLE_ARROWS_ONLY)
        return CTL_SCROLL_PRESSED_NONE;
    if (d < geo.offset)
        return CTL_SCROLL_PRESSED_PAGE_MIN;
    if (d > geo.offset + geo.thumb)
        return CTL_SCROLL_PRESSED_PAGE_MAX;
    bar->grabOffset = d - geo.offset;
    return CTL_SCROLL_PRESSED_THUMB;
}

unsigned CtlScrollSwapped (unsigned notifyId, uint32_t styles) {
    if (!(styles & CTL_SCROLL_STYLE_REVERSED))
        return notifyId;
    static const unsigned swapped[] = { CTL_SCROLL_NOTIFY_LINE_MIN, CTL_SCROLL_NOTIFY_LINE_MAX,
                                        CTL_SCROLL_NOTIFY_PAGE_MIN, CTL_SCROLL_NOTIFY_PAGE_MAX };
    return swapped[notifyId - CTL_SCROLL_NOTIFY_LINE_MAX];
}

void CtlScrollPressAction (const FrameMsgHdr & hdr, CCtlScroll * bar) {
    const CtlScrollGeometry geo = CtlScrollMeasureGeometry(hdr.frameId, *bar, hdr.styles);
    const uint32_t          hit = CtlScrollHitTest(bar, geo, hdr.styles, bar->pointer);
    if (hit != bar->pressed)
        return;
    static const unsigned notes[] = { 0, CTL_SCROLL_NOTIFY_LINE_MAX, CTL_SCROLL_NOTIFY_LINE_MIN,
                                      CTL_SCROLL_NOTIFY_PAGE_MAX, CTL_SCROLL_NOTIFY_PAGE_MIN };
    if (hit >= CTL_SCROLL_PRESSED_ARROW_MAX && hit <= CTL_SCROLL_PRESSED_PAGE_MIN)
        FrameNotify(hdr.frameId, CtlScrollSwapped(notes[hit], hdr.styles), 0, nullptr);
}

int32_t CtlScrollPosUnder (const CCtlScroll & bar, const CtlScrollGeometry & geo, uint32_t styles) {
    if (geo.step == 0)
        return bar.range.min;
    const float   offset = CtlScrollDistance(bar, geo, bar.pointer) - bar.grabOffset;
    const int64_t steps  = (int64_t) std::lround(offset / geo.step);
    return bar.Clamp((styles & CTL_SCROLL_STYLE_REVERSED) ? (int64_t) bar.Highest() - steps : bar.range.min + steps);
}

void CtlScrollPaint (const FrameMsgHdr & hdr, CCtlScroll * bar, const FrameMsgPaint & paint) {
    bar->size = { paint.width, paint.height };
    const CtlScrollGeometry geo    = CtlScrollMeasureGeometry(hdr.frameId, *bar, hdr.styles);
    const bool              arrowsOnly = (hdr.styles & CTL_SCROLL_STYLE_ARROWS_ONLY) != 0;
    auto draw = [&](uint32_t element, const MathRect & rect, unsigned layer) {
        if (rect.x1 > rect.x0 && rect.y1 > rect.y0)
            FrameDrawElement(hdr.frameId, element, 0, rect, layer, nullptr);
    };
    if ((paint.layerMask & 1u << CTLSCROLL_LAYER_THUMB) && !arrowsOnly) {
        const float start = CtlScrollThumbStart(*bar, geo);
        draw(CTL_SCROLL_ELEMENT_THUMB, CtlScrollRect(*bar, geo, start, start + geo.thumb), CTLSCROLL_LAYER_THUMB);
    }
    if (paint.layerMask & 1u << CTLSCROLL_LAYER_ART) {
        if (!arrowsOnly)
            draw(CTL_SCROLL_ELEMENT_TRACK, CtlScrollRect(*bar, geo, 0, geo.track), CTLSCROLL_LAYER_ART);
        draw(CTL_SCROLL_ELEMENT_ARROW_MIN, CtlScrollRect(*bar, geo, -geo.arrow, 0), CTLSCROLL_LAYER_ART);
        draw(CTL_SCROLL_ELEMENT_ARROW_MAX, CtlScrollRect(*bar, geo, geo.track, geo.track + geo.arrow),
             CTLSCROLL_LAYER_ART);
    }
}

bool CtlScrollDrawElement (const FrameMsgHdr & hdr, const FrameMsgDraw & draw) {
    Argb color;
    switch (draw.element) {
        case CTL_SCROLL_ELEMENT_ARROW_MAX:
        case CTL_SCROLL_ELEMENT_ARROW_MIN: color = 0xff606060; break;
        case CTL_SCROLL_ELEMENT_TRACK:     color = 0xffc8c8c8; break;
        case CTL_SCROLL_ELEMENT_THUMB:     color = 0xff808080; break;
        default:                           return false;
    }
    CtlDrawSolid(hdr.frameId, draw.rect, color, draw.layer, draw.out);
    return true;
}

void CtlScrollSetPosition (FrameId frameId, CCtlScroll * bar, int64_t position) {
    bar->position = bar->Clamp(position);
    FrameInvalidateLayers(frameId, 1u << CTLSCROLL_LAYER_THUMB);
}

void CtlScrollTick (const FrameMsgHdr & hdr, CCtlScroll * bar, const FrameMsgUpdate & update) {
    if (!bar->smoothing) {
        FrameUnregisterMsg(hdr.frameId, FRAME_MSG_TICK);
        return;
    }
    auto ease = [](float t) { return 1 - (1 - 4 * t) * (1 - 4 * t); };
    const float e0   = ease(bar->smoothTime);
    bar->smoothTime  = std::min(bar->smoothTime + update.smoothed, CTLSCROLL_SMOOTH_TIME);
    const float e1   = ease(bar->smoothTime);
    const int32_t target = bar->Clamp((int64_t) bar->position + std::lround((e1 - e0) * bar->smoothDelta));
    if (bar->smoothTime >= CTLSCROLL_SMOOTH_TIME)
        bar->smoothing = false;
    FrameNotify(hdr.frameId, CTL_SCROLL_NOTIFY_POS, (uintptr_t) (intptr_t) target, nullptr);
}

void CtlScrollShowSpan (const FrameMsgHdr & hdr, const CCtlScroll & bar, const CtlScrollRange & span) {
    const int64_t v = bar.position, p = bar.pageSize, s0 = span.min, s1 = span.max;
    if ((s0 < v) == (v + p < s1))
        return;
    const int64_t target = (s0 < v) != (p >= s1 - s0) ? s1 - p : s0;
    FrameNotify(hdr.frameId, CTL_SCROLL_NOTIFY_POS, (uintptr_t) (intptr_t) bar.Clamp(target), nullptr);
}

bool CtlScrollKey (const FrameMsgHdr & hdr, uint32_t key) {
    unsigned note;
    switch (key) {
        case 26: note = CTL_SCROLL_NOTIFY_PAGE_MAX; break;
        case 27: note = CTL_SCROLL_NOTIFY_PAGE_MIN; break;
        case 28:
        case 30: note = CTL_SCROLL_NOTIFY_LINE_MAX; break;
        case 29:
        case 31: note = CTL_SCROLL_NOTIFY_LINE_MIN; break;
        default: return false;
    }
    FrameNotify(hdr.frameId, CtlScrollSwapped(note, hdr.styles), 0, nullptr);
    return true;
}

void CtlScrollMouse (const FrameMsgHdr & hdr, CCtlScroll * bar, const FrameMouseMsg & mouse) {
    const FrameId id    = hdr.frameId;
    const float   coord = bar->Vertical() ? mouse.y : mouse.x;
    if (bar->size.x == 0 && bar->size.y == 0) {
        const MathRect rect = FrameGetWindowRect(id);
        bar->size = { rect.x1 - rect.x0, rect.y1 - rect.y0 };
    }
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN: {
            if (mouse.button != 0 || mouse.buttonState != FRAME_MOUSE_LEFT)
                return;
            bar->smoothing = false;
            bar->pointer   = coord;
            bar->pressed   = CtlScrollHitTest(bar, CtlScrollMeasureGeometry(id, *bar, hdr.styles), hdr.styles, coord);
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            if (bar->pressed >= CTL_SCROLL_PRESSED_ARROW_MAX && bar->pressed <= CTL_SCROLL_PRESSED_PAGE_MIN) {
                CtlScrollPressAction(hdr, bar);
                FrameSetTimer(id, CTLSCROLL_TIMER, CTLSCROLL_FIRST_DELAY);
            }
            return;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            if (!(mouse.buttonState & FRAME_MOUSE_LEFT))
                return;
            if (bar->pressed != CTL_SCROLL_PRESSED_THUMB) {
                bar->pointer = coord;
                return;
            }
            const CtlScrollGeometry geo    = CtlScrollMeasureGeometry(id, *bar, hdr.styles);
            const int32_t           before = CtlScrollPosUnder(*bar, geo, hdr.styles);
            bar->pointer = coord;
            const int32_t after = CtlScrollPosUnder(*bar, geo, hdr.styles);
            if (after != before)
                FrameNotify(id, CTL_SCROLL_NOTIFY_POS, (uintptr_t) (intptr_t) after, nullptr);
            if (FrameIsValid(id))
                FrameInvalidateLayers(id, 1u << CTLSCROLL_LAYER_THUMB);
            return;
        }
        case FRAME_MSG_MOUSE_UP:
            if (mouse.button != 0)
                return;
            bar->pressed = CTL_SCROLL_PRESSED_NONE;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            FrameKillTimer(id, CTLSCROLL_TIMER);
            return;
    }
}

// True when the message is done with.
bool CtlScrollHandle (const FrameMsgHdr & hdr, CCtlScroll * bar, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlScrollPaint(hdr, bar, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_DRAW:
            return CtlScrollDrawElement(hdr, *(const FrameMsgDraw *) msg);
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            CtlScrollMouse(hdr, bar, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == CTLSCROLL_TIMER
                && bar->pressed >= CTL_SCROLL_PRESSED_ARROW_MAX && bar->pressed <= CTL_SCROLL_PRESSED_PAGE_MIN) {
                CtlScrollPressAction(hdr, bar);
                if (FrameIsValid(id))
                    FrameSetTimer(id, CTLSCROLL_TIMER, CTLSCROLL_REPEAT);
            }
            break;
        case FRAME_MSG_KEY_DOWN:
            return CtlScrollKey(hdr, ((const FrameKeyMsg *) msg)->key);
        case FRAME_MSG_TICK:
            CtlScrollTick(hdr, bar, *(const FrameMsgUpdate *) msg);
            break;
        case FRAME_MSG_MEASURE: {
            CtlScrollMetrics metrics = {};
            FrameSendMsg(id, CTL_SCROLL_MSG_QUERY_METRICS, nullptr, &metrics);
            const auto & measure   = *(const FrameMsgMeasure *) msg;
            const float  thickness = metrics.thickness ? metrics.thickness : 12;
            float        length    = metrics.arrowLength ? 2 * metrics.arrowLength : 24;
            if (!(hdr.styles & CTL_SCROLL_STYLE_ARROWS_ONLY))
                length = std::max(length, bar->Vertical() ? measure.availableHeight : measure.availableWidth);
            *measure.answer = bar->Vertical() ? MathVec2{ thickness, length } : MathVec2{ length, thickness };
            break;
        }
        case CTL_SCROLL_MSG_GET_PRESSED:
            *(uint32_t *) reply = bar->pressed;
            break;
        case CTL_SCROLL_MSG_GET_PAGE:
            *(uint32_t *) reply = bar->pageSize;
            break;
        case CTL_SCROLL_MSG_GET_POS:
            *(int32_t *) reply = bar->position;
            break;
        case CTL_SCROLL_MSG_GET_RANGE:
            *(CtlScrollRange *) reply = bar->range;
            break;
        case CTL_SCROLL_MSG_SMOOTH_SCROLL:
            bar->smoothing   = true;
            bar->smoothDelta = (int32_t) (intptr_t) FrameMsgValue(msg);
            bar->smoothTime  = 0;
            FrameRegisterMsg(id, FRAME_MSG_TICK);
            break;
        case CTL_SCROLL_MSG_SHOW_SPAN: {
            const CtlScrollRange & span = *(const CtlScrollRange *) msg;
            CTL_ASSERT_NAMED(span.max >= span.min, "range.max >= range.min");
            CtlScrollShowSpan(hdr, *bar, span);
            break;
        }
        case CTL_SCROLL_MSG_SET_PAGE:
            bar->pageSize = std::max<uint32_t>(1, (uint32_t) FrameMsgValue(msg));
            CtlScrollSetPosition(id, bar, bar->position);
            break;
        case CTL_SCROLL_MSG_SET_POS:
            CtlScrollSetPosition(id, bar, (int32_t) (intptr_t) FrameMsgValue(msg));
            break;
        case CTL_SCROLL_MSG_SET_RANGE: {
            const CtlScrollRange & range = *(const CtlScrollRange *) msg;
            CTL_ASSERT_NAMED(range.max >= range.min, "range.max >= range.min");
            bar->range = range;
            CtlScrollSetPosition(id, bar, bar->position);
            break;
        }
    }
    return false;
}

} // namespace

int CtlScrollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * bar = new CCtlScroll;
            bar->axis  = (hdr.styles & CTL_SCROLL_STYLE_HORIZONTAL) ? 0 : 1;
            *hdr.param = bar;
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlScroll *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param && CtlScrollHandle(hdr, (CCtlScroll *) *hdr.param, msg, reply))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

CtlScrollRange CtlScrollGetRange (FrameId frameId) {
    CtlScrollRange range = {};
    FrameSendMsg(frameId, CTL_SCROLL_MSG_GET_RANGE, nullptr, &range);
    return range;
}

bool CtlScrollCanScroll (FrameId frameId) {
    uint32_t page = 0;
    FrameSendMsg(frameId, CTL_SCROLL_MSG_GET_PAGE, nullptr, &page);
    const CtlScrollRange range = CtlScrollGetRange(frameId);
    return (int64_t) page < (int64_t) range.max - range.min + 1;
}
