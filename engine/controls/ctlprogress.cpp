// The progress bar control.

#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr unsigned CTLPROGRESS_LAYER_BAR  = 4;
constexpr unsigned CTLPROGRESS_LAYER_TEXT = 6;
constexpr float    CTLPROGRESS_MIN_TEXT   = 0.85f;  // of a text height, for a caption to fit

struct CCtlProgress {
    FrameId         frameId = 0;
    uint32_t        current = 0;
    uint32_t        max     = 100;
    float           rate    = 0;
    float           carry   = 0;
    TArray<wchar_t> coded{ 128 };
    TArray<wchar_t> shown{ 128 };
};

uint32_t CtlProgressValueBits (FrameId frameId) {
    const bool autoText = FrameTestStyles(frameId, CTL_PROGRESS_AUTO_TEXT_STYLE_MASK) != 0;
    return autoText ? CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX | CTL_PROGRESS_CHANGED_TEXT
                    : CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX;
}

void CtlProgressInvalidate (FrameId frameId, uint32_t bits) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_INVALIDATE, FrameMsgFromValue(bits), nullptr);
}

void CtlProgressSetValue (CCtlProgress * bar, uint32_t * field, uint32_t value) {
    if (*field == value)
        return;
    *field = value;
    CtlProgressInvalidate(bar->frameId, CtlProgressValueBits(bar->frameId));
}

void CtlProgressSetShown (CCtlProgress * bar, const wchar_t text[]) {
    bar->shown.ShrinkCount(0);
    CtlAppendText(&bar->shown, text);
}

// The automatic text; empty for a percentage of nothing.
void CtlProgressFormat (CCtlProgress * bar, uint32_t styles) {
    wchar_t text[64] = L"";
    if (styles & CTL_PROGRESS_STYLE_PERCENT) {
        if (bar->max)
            StrPrintf(text, 64, L"%u%%", (unsigned) ((uint64_t) bar->current * 100 / bar->max));
    }
    else {
        StrPrintf(text, 64, L"%u / %u", bar->current, bar->max);
    }
    CtlProgressSetShown(bar, text);
}

void CtlProgressPaint (const FrameMsgHdr & hdr, CCtlProgress * bar, const FrameMsgPaint & paint) {
    if (hdr.styles & CTL_PROGRESS_AUTO_TEXT_STYLE_MASK)
        CtlProgressFormat(bar, hdr.styles);
    const bool         hasText = bar->shown.Count() && bar->shown[0];
    CtlProgressDrawMsg draw    = { paint.layerMask, paint.frameRect, paint.clientRect, bar->current, bar->max,
                                   hasText ? bar->shown.Ptr() : nullptr };
    FrameSendMsg(hdr.frameId, CTL_PROGRESS_MSG_DRAW, &draw, nullptr);
}

void CtlProgressDraw (FrameId frameId, const CtlProgressDrawMsg & draw) {
    const bool vertical = CtlProgressRectIsVertical(draw.frameRect);
    if (draw.layerMask & 1u << CTLPROGRESS_LAYER_BAR) {
        const float fraction = draw.max ? (float) draw.current / (float) draw.max : 0;
        MathRect    rect     = draw.frameRect;
        if (vertical)
            CtlProgressRotateRect(&rect);
        rect.x1 = rect.x0 + (rect.x1 - rect.x0) * fraction;
        HGrModel model = nullptr;
        FrameDrawElement(frameId, CTL_PROGRESS_ELEMENT_BAR, 0, rect, CTLPROGRESS_LAYER_BAR, &model);
        if (model) {
            if (vertical)
                CtlProgressRotateModels(1, &model);
            HandleClose(model);
        }
    }
    if ((draw.layerMask & 1u << CTLPROGRESS_LAYER_TEXT) && draw.text && !vertical
        && CTLPROGRESS_MIN_TEXT * FrameGetTextHeight(frameId) <= draw.frameRect.y1 - draw.frameRect.y0) {
        FrameSendTextMsg(frameId, CTL_PROGRESS_MSG_DRAW_TEXT, draw.text, -1, draw.frameRect,
                         FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE, 0x10, 0, nullptr, nullptr);
    }
}

void CtlProgressStop (CCtlProgress * bar) {
    bar->rate = 0;
    FrameNotify(bar->frameId, CTL_PROGRESS_NOTIFY_DONE, 0, nullptr);
}

void CtlProgressTick (CCtlProgress * bar, const FrameMsgUpdate & update) {
    if (bar->rate == 0)
        return;
    if (bar->current > bar->max) {
        CtlProgressStop(bar);
        return;
    }
    const float speed = std::fabs(bar->rate);
    bar->carry += update.smoothed;
    const float steps = std::floor(bar->carry * speed);
    if (steps < 1)
        return;
    bar->carry -= steps / speed;
    if (bar->rate > 0) {
        const uint32_t room = bar->max - bar->current;
        bar->current += steps < (float) room ? (uint32_t) steps : room;
    }
    else {
        bar->current -= steps < (float) bar->current ? (uint32_t) steps : bar->current;
    }
    CtlProgressInvalidate(bar->frameId, CtlProgressValueBits(bar->frameId));
    if (FrameIsValid(bar->frameId) && (bar->current == 0 || bar->current == bar->max))
        CtlProgressStop(bar);
}

void CtlProgressSetCaption (const FrameMsgHdr & hdr, CCtlProgress * bar, const wchar_t coded[]) {
    CTL_ASSERT_NAMED(!(hdr.styles & CTL_PROGRESS_AUTO_TEXT_STYLE_MASK),
                     "!FrameTestStyles(m_frameId, CTL_PROGRESS_AUTO_TEXT_STYLE_MASK)");
    if (!coded) {
        bar->coded.ShrinkCount(0);
        bar->shown.ShrinkCount(0);
        CtlProgressInvalidate(hdr.frameId, CTL_PROGRESS_CHANGED_TEXT);
        return;
    }
    if (bar->coded.Count() && !StrCmp(bar->coded.Ptr(), coded))
        return;
    bar->coded.ShrinkCount(0);
    CtlAppendText(&bar->coded, coded);
    FrameRequestText(hdr.frameId, bar->coded.Ptr(), 0);
}

void CtlProgressHandle (const FrameMsgHdr & hdr, CCtlProgress * bar, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlProgressPaint(hdr, bar, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_TICK:
            CtlProgressTick(bar, *(const FrameMsgUpdate *) msg);
            break;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { measure.availableWidth, 1.5f * FrameGetTextHeight(id) };
            break;
        }
        case FRAME_MSG_TEXT_STYLE:
            CtlProgressInvalidate(id, CtlProgressValueBits(id));
            CtlProgressInvalidate(id, CTL_PROGRESS_CHANGED_TEXT);
            FrameSizeChanged(id);
            break;
        case FRAME_MSG_TEXT_DECODED:
            if (bar->coded.Count()) {
                CtlProgressSetShown(bar, ((const FrameMsgTextDecoded *) msg)->text);
                CtlProgressInvalidate(id, CTL_PROGRESS_CHANGED_TEXT);
            }
            break;
        case FRAME_MSG_TEXT_SCALE:
            if (bar->coded.Count())
                FrameRequestText(id, bar->coded.Ptr(), 0);
            break;
        case CTL_PROGRESS_MSG_GET_CURRENT:
            CTL_ASSERT_NAMED(reply, "curr");
            *(uint32_t *) reply = bar->current;
            break;
        case CTL_PROGRESS_MSG_GET_MAX:
            CTL_ASSERT_NAMED(reply, "max");
            *(uint32_t *) reply = bar->max;
            break;
        case CTL_PROGRESS_MSG_SET_CURRENT:
            CtlProgressSetValue(bar, &bar->current, (uint32_t) FrameMsgValue(msg));
            break;
        case CTL_PROGRESS_MSG_SET_RATE: {
            CTL_ASSERT_NAMED(msg, "incrementsPerSecond");
            const float rate = *(const float *) msg;
            if (rate == bar->rate)
                break;
            bar->rate  = rate;
            bar->carry = 0;
            FrameRegisterMsg(id, FRAME_MSG_TICK);
            break;
        }
        case CTL_PROGRESS_MSG_SET_MAX:
            CtlProgressSetValue(bar, &bar->max, (uint32_t) FrameMsgValue(msg));
            break;
        case CTL_PROGRESS_MSG_SET_PERCENT:
            CtlProgressSetValue(bar, &bar->current, (uint32_t) ((uint64_t) FrameMsgValue(msg) * bar->max / 100));
            break;
        case CTL_PROGRESS_MSG_SET_CAPTION:
            CtlProgressSetCaption(hdr, bar, (const wchar_t *) msg);
            break;
        case CTL_PROGRESS_MSG_DRAW_TEXT:
            FrameDrawTextParams(id, *(const FrameMsgText *) msg);
            break;
        case CTL_PROGRESS_MSG_DRAW:
            CtlProgressDraw(id, *(const CtlProgressDrawMsg *) msg);
            break;
        case CTL_PROGRESS_MSG_INVALIDATE: {
            const uint32_t bits   = (uint32_t) FrameMsgValue(msg);
            uint32_t       layers = 0;
            if (bits & (CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX))
                layers |= 1u << CTLPROGRESS_LAYER_BAR;
            if (bits & CTL_PROGRESS_CHANGED_TEXT)
                layers |= 1u << CTLPROGRESS_LAYER_TEXT;
            if (layers)
                FrameInvalidateLayers(id, layers);
            break;
        }
    }
}

} // namespace

int CtlProgressProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            auto * bar    = new CCtlProgress;
            bar->frameId  = hdr.frameId;
            *hdr.param    = bar;
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlProgress *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlProgressHandle(hdr, (CCtlProgress *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

uint32_t CtlProgressGetMax (FrameId frameId) {
    uint32_t max = 0;
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_GET_MAX, nullptr, &max);
    return max;
}

void CtlProgressSetRate (FrameId frameId, float incrementsPerSecond) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_RATE, &incrementsPerSecond, nullptr);
}

bool CtlProgressRectIsVertical (const MathRect & rect) {
    return rect.y1 - rect.y0 > rect.x1 - rect.x0;
}

void CtlProgressRotateRect (MathRect * rect) {
    CTL_ASSERT_NAMED(rect, "rect");
    CTL_ASSERT_NAMED(CtlProgressRectIsVertical(*rect), "CtlProgressRectIsVertical(*rect)");
    *rect = { rect->y0, -rect->x1, rect->y1, -rect->x0 };
}

void CtlProgressRotateModels (unsigned count, const HGrModel models[]) {
    static const float rows[3][4] = { { 0, -1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 } };
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    for (unsigned i = 0; i < count; ++i)
        GrModelSetWorldTransform(models[i], 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}
