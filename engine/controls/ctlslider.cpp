// The slider control. The position is a fraction 0..1 of the range; with
// max equal to min there is no fraction to speak of, so the position stays
// 0 and nothing pages.

#include "engine/controls/ctlslider.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned CTLSLIDER_LAYER_TRACK = 4;
constexpr unsigned CTLSLIDER_LAYER_THUMB = 5;
constexpr uint32_t CTLSLIDER_TIMER       = 0;
constexpr float    CTLSLIDER_FIRST_DELAY = 0.25f;

struct CCtlSlider {
    ~CCtlSlider () {
        if (thumbModel)
            HandleClose(thumbModel);
    }

    bool    Vertical () const { return axis == 1; }
    int64_t Span () const { return (int64_t) range.max - range.min; }
    int64_t Steps (float fraction) const { return Span() > 0 ? std::llround(fraction * Span()) : 0; }
    int32_t Value () const { return (int32_t) (range.min + Steps(position)); }

    bool           dragging   = false;
    float          grabOffset = 0;
    FrameId        frameId    = 0;
    CtlSliderRange range      = {};
    float          position   = 0;
    float          target     = 0;
    MathVec2       thumbSize  = {};
    MathVec2       travel     = {};
    HGrModel       thumbModel = nullptr;
    unsigned       axis       = 0;
};

CtlSliderMetrics CtlSliderQueryMetrics (FrameId frameId) {
    CtlSliderMetrics metrics = {};
    FrameSendMsg(frameId, CTL_SLIDER_MSG_QUERY_METRICS, &metrics, nullptr);
    return metrics;
}

void CtlSliderPlaceThumb (const CCtlSlider & slider) {
    const int64_t span   = slider.Span();
    const float   along  = slider.Vertical() ? slider.travel.y : slider.travel.x;
    const float   offset = span > 0 ? slider.Steps(slider.position) * along / span : 0;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, slider.Vertical() ? MathVec3{ 0, offset, 0 } : MathVec3{ offset, 0, 0 });
    GrModelSetWorldTransform(slider.thumbModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void CtlSliderMoveThumb (const CCtlSlider & slider) {
    if (slider.thumbModel)
        CtlSliderPlaceThumb(slider);
    else
        FrameInvalidateLayers(slider.frameId, 1u << CTLSLIDER_LAYER_THUMB);
}

void CtlSliderSetPosition (CCtlSlider * slider, float position, bool notify) {
    position = slider->Span() > 0 ? std::clamp(position, 0.0f, 1.0f) : 0;
    if (position == slider->position)
        return;
    const int32_t old = slider->Value();
    slider->position  = position;
    CtlSliderMoveThumb(*slider);
    if (notify && slider->Value() != old)
        FrameNotify(slider->frameId, CTL_SLIDER_NOTIFY_CHANGED, (uintptr_t) (intptr_t) slider->Value(), nullptr);
}

float CtlSliderFraction (const CCtlSlider & slider, const MathVec2 & point) {
    const float coord  = slider.Vertical() ? point.y : point.x;
    const float half   = (slider.Vertical() ? slider.thumbSize.y : slider.thumbSize.x) / 2;
    const float travel = slider.Vertical() ? slider.travel.y : slider.travel.x;
    return travel > 0 ? std::clamp((coord - half) / travel, 0.0f, 1.0f) : 0;
}

// False when the step would not bring the thumb closer to the target.
bool CtlSliderStep (CCtlSlider * slider, unsigned values) {
    if (slider->Span() <= 0)
        return false;
    const float d    = values / (float) slider->Span();
    const float next = slider->position < slider->target ? slider->position + d : slider->position - d;
    if (std::fabs(slider->target - slider->position) <= std::fabs(slider->target - next))
        return false;
    CtlSliderSetPosition(slider, next, true);
    return true;
}

void CtlSliderPaint (const FrameMsgHdr & hdr, CCtlSlider * slider, const FrameMsgPaint & paint) {
    const CtlSliderMetrics metrics = CtlSliderQueryMetrics(hdr.frameId);
    const float            W = paint.width, H = paint.height;
    const float            t = metrics.trackThickness, th = metrics.thumbHeight, tw = metrics.thumbWidth;
    slider->thumbSize = { tw, th };
    slider->travel    = { W - tw, H - th };
    if (paint.layerMask & 1u << CTLSLIDER_LAYER_THUMB) {
        if (slider->thumbModel) {
            HandleClose(slider->thumbModel);
            slider->thumbModel = nullptr;
        }
        const MathRect rect = slider->Vertical() ? MathRect{ W / 2 - tw / 2, 0, W / 2 + tw / 2, th }
                                                 : MathRect{ 0, H / 2 - th / 2, tw, H / 2 + th / 2 };
        FrameDrawElement(hdr.frameId, CTL_SLIDER_ELEMENT_THUMB, 0, rect, CTLSLIDER_LAYER_THUMB, &slider->thumbModel);
        if (slider->thumbModel)
            CtlSliderPlaceThumb(*slider);
    }
    if (paint.layerMask & 1u << CTLSLIDER_LAYER_TRACK) {
        const MathRect rect = slider->Vertical() ? MathRect{ W / 2 - t / 2, 0, W / 2 + t / 2, H }
                                                 : MathRect{ 0, H / 2 - t / 2, W, H / 2 + t / 2 };
        FrameDrawElement(hdr.frameId, CTL_SLIDER_ELEMENT_TRACK, 0, rect, CTLSLIDER_LAYER_TRACK, nullptr);
    }
}

bool CtlSliderOnThumb (const CCtlSlider & slider, const MathVec2 & point) {
    const float    p    = slider.position;
    const MathRect rect = slider.Vertical()
                            ? MathRect{ 0, p * slider.travel.y, slider.thumbSize.x, p * slider.travel.y + slider.thumbSize.y }
                            : MathRect{ p * slider.travel.x, 0, p * slider.travel.x + slider.thumbSize.x, slider.thumbSize.y };
    return rect.x0 <= point.x && point.x < rect.x1 && rect.y0 <= point.y && point.y < rect.y1;
}

MathVec2 CtlSliderLessGrab (const CCtlSlider & slider, MathVec2 point) {
    (slider.Vertical() ? point.y : point.x) -= slider.grabOffset;
    return point;
}

void CtlSliderMouse (const FrameMsgHdr & hdr, CCtlSlider * slider, const FrameMouseMsg & mouse) {
    const FrameId  id    = hdr.frameId;
    const MathVec2 point = { mouse.x, mouse.y };
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (mouse.button != 0)
                return;
            FrameNotify(id, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
            if (!FrameIsValid(id))
                return;
            if (CtlSliderOnThumb(*slider, point)) {
                const float centre = slider->position * (slider->Vertical() ? slider->travel.y : slider->travel.x)
                                   + (slider->Vertical() ? slider->thumbSize.y : slider->thumbSize.x) / 2;
                slider->grabOffset = (slider->Vertical() ? point.y : point.x) - centre;
                slider->dragging   = true;
            }
            else {
                slider->target = CtlSliderFraction(*slider, point);
                if (CtlSliderStep(slider, 1) && FrameIsValid(id))
                    FrameSetTimer(id, CTLSLIDER_TIMER, CTLSLIDER_FIRST_DELAY);
            }
            return;
        case FRAME_MSG_MOUSE_MOVE:
            if (slider->dragging)
                CtlSliderSetPosition(slider, CtlSliderFraction(*slider, CtlSliderLessGrab(*slider, point)), true);
            else if (mouse.buttonState & FRAME_MOUSE_LEFT)
                slider->target = CtlSliderFraction(*slider, point);
            return;
        case FRAME_MSG_MOUSE_UP: {
            if (mouse.button != 0)
                return;
            int32_t value = slider->Value();
            if (slider->dragging) {
                const int64_t steps = slider->Steps(CtlSliderFraction(*slider, CtlSliderLessGrab(*slider, point)));
                value               = (int32_t) (slider->range.min + steps);
                CtlSliderSetPosition(slider, slider->Span() > 0 ? (float) steps / (float) slider->Span() : 0, false);
                slider->dragging = false;
            }
            else {
                FrameKillTimer(id, CTLSLIDER_TIMER);
            }
            FrameNotify(id, CTL_SLIDER_NOTIFY_RELEASED, (uintptr_t) (intptr_t) value, nullptr);
            return;
        }
    }
}

// True when the message is done with.
bool CtlSliderHandle (const FrameMsgHdr & hdr, CCtlSlider * slider, void * msg) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlSliderPaint(hdr, slider, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_SLIDER_ELEMENT_TRACK)
                CtlDrawSolid(id, draw.rect, 0xffc8c8c8, draw.layer, draw.out);
            else if (draw.element == CTL_SLIDER_ELEMENT_THUMB)
                CtlDrawSolid(id, draw.rect, FrameIsEnabled(id) ? 0xff808080 : 0xffc8c8c8, draw.layer, draw.out);
            else
                break;
            return true;
        }
        case FRAME_MSG_ENABLE:
            FrameInvalidateLayers(id, 1u << CTLSLIDER_LAYER_THUMB);
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            CtlSliderMouse(hdr, slider, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == CTLSLIDER_TIMER && CtlSliderStep(slider, 1) && FrameIsValid(id))
                FrameSetTimer(id, CTLSLIDER_TIMER, 1 / (float) slider->Span());
            break;
        case FRAME_MSG_KEY_DOWN: {
            const uint32_t key = ((const FrameKeyMsg *) msg)->key;
            if (key != 28 && key != 29 && key != 30 && key != 31)
                break;
            if (slider->Span() > 0) {
                const float d = 1 / (float) slider->Span();
                CtlSliderSetPosition(slider, slider->position + (key == 28 || key == 30 ? d : -d), true);
            }
            return true;
        }
        case FRAME_MSG_MEASURE: {
            const CtlSliderMetrics metrics = CtlSliderQueryMetrics(id);
            const float            span    = (float) std::max<int64_t>(slider->Span(), 0);
            if (slider->Vertical()) {
                const float width = std::max(metrics.trackThickness, metrics.thumbWidth);
                *((const FrameMsgMeasure *) msg)->answer = { width, span * width * 0.5f };
            }
            else {
                const float height = std::max(metrics.trackThickness, metrics.thumbHeight);
                *((const FrameMsgMeasure *) msg)->answer = { span * height * 0.5f, height };
            }
            break;
        }
        case FRAME_MSG_TEXT_STYLE:
            FrameSizeChanged(id);
            break;
        case CTL_SLIDER_MSG_SET_RANGE:
            slider->range = *(const CtlSliderRange *) msg;
            if (slider->Span() <= 0)
                slider->position = 0;
            FrameInvalidateLayers(id, 1u << CTLSLIDER_LAYER_THUMB);
            FrameSizeChanged(id);
            break;
        case CTL_SLIDER_MSG_SET_VALUE: {
            const int32_t value = (int32_t) (intptr_t) FrameMsgValue(msg);
            CTL_ASSERT_NAMED(value >= slider->range.min, "value >= m_range.min");
            CTL_ASSERT_NAMED(value <= slider->range.max, "value <= m_range.max");
            const int64_t span = slider->Span();
            CtlSliderSetPosition(slider, span > 0 ? (float) (value - slider->range.min) / (float) span : 0, false);
            break;
        }
        case CTL_SLIDER_MSG_GET_VALUE:
            CTL_ASSERT_NAMED(msg, "value");
            *(int32_t *) msg = slider->Value();
            break;
        case CTL_SLIDER_MSG_QUERY_METRICS:
            *(CtlSliderMetrics *) msg = { 4, 16, 8 };
            break;
    }
    return false;
}

} // namespace

int CtlSliderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * slider    = new CCtlSlider;
            slider->frameId  = hdr.frameId;
            slider->axis     = (hdr.styles & CTL_SLIDER_STYLE_VERTICAL) ? 1 : 0;
            *hdr.param       = slider;
            if (const auto * range = *(const CtlSliderRange * const *) msg)
                slider->range = *range;
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlSlider *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param && CtlSliderHandle(hdr, (CCtlSlider *) *hdr.param, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
