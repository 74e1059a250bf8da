// The input method's reading window: the strings of the last update, laid
// out in a row or a column.

#include "engine/controls/ctlimereading.h"
#include "engine/controls/ctlimelocal.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr float    CTLIMEREADING_GAP_X      = 3;
constexpr float    CTLIMEREADING_GAP_Y      = 2;
constexpr unsigned CTLIMEREADING_LAYER_TEXT = 6;
constexpr unsigned CTLIMEREADING_LAYER_MARK = 4;

struct CtlImeReading {
    bool            horizontal = false;
    unsigned        count      = 0;
    uint32_t        selected   = 0;
    TArray<wchar_t> texts[CTL_IMEREADING_MAX];

    CtlImeReading () {
        for (TArray<wchar_t> & text : texts)
            CtlAppendText(&text, L"");
    }
};

MathVec2 CtlImeReadingSize (FrameId frameId, const TArray<wchar_t> & text, uint32_t flags) {
    return FrameMeasureText(frameId, text.Ptr(), -1, { 0, 0, 1e6f, 1e6f }, flags, FRAME_TEXT_STYLE_DEFAULT, 0,
                            nullptr);
}

void CtlImeReadingSet (const FrameMsgHdr & hdr, CtlImeReading * reading, const FrameImeReadingMsg & msg) {
    reading->horizontal = msg.header[CTL_IMEREADING_WORD_HORIZONTAL] != 0;
    reading->count      = std::min(msg.header[CTL_IMEREADING_WORD_COUNT], CTL_IMEREADING_MAX);
    reading->selected   = msg.header[CTL_IMEREADING_WORD_SELECTED];
    CCtlImeStrings strings(msg.data, msg.header[CTL_IMEREADING_WORD_STRING_BYTES]);
    for (unsigned i = 0; i < reading->count; ++i)
        strings.Next(&reading->texts[i]);
    FrameInvalidate(hdr.frameId);
    FrameSizeChanged(hdr.frameId);
}

void CtlImeReadingDraw (const FrameMsgHdr & hdr, const CtlImeReading & reading, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & (1u << CTLIMEREADING_LAYER_TEXT)))
        return;
    const MathRect & client = paint.clientRect;
    float x = client.x0, top = client.y1;
    for (unsigned i = 0; i < reading.count; ++i) {
        const wchar_t * text = reading.texts[i].Ptr();
        if (reading.horizontal) {
            const float w = CtlImeReadingSize(hdr.frameId, reading.texts[i], 20).x;
            FrameSendTextMsg(hdr.frameId, CTL_IMEREADING_MSG_DRAW_TEXT, text, -1, { x, client.y0, client.x1, client.y1 },
                             20, 0, 0, nullptr, nullptr);
            x += w + CTLIMEREADING_GAP_X;
            continue;
        }
        const float    h   = std::max(CtlImeReadingSize(hdr.frameId, reading.texts[i], 16).y,
                                      FrameGetTextHeight(hdr.frameId));
        const MathRect row = { client.x0, top - h, client.x1, top };
        if (i == reading.selected)
            FrameDrawElement(hdr.frameId, CTL_IMEREADING_ELEMENT_SELECTED, 0, row, CTLIMEREADING_LAYER_MARK, nullptr);
        FrameSendTextMsg(hdr.frameId, CTL_IMEREADING_MSG_DRAW_TEXT, text, -1, row, 16, 0, 0, nullptr, nullptr);
        top -= h + CTLIMEREADING_GAP_Y;
    }
}

void CtlImeReadingMeasure (const FrameMsgHdr & hdr, const CtlImeReading & reading, const FrameMsgMeasure & measure) {
    const float h    = FrameGetTextHeight(hdr.frameId);
    MathVec2    size = { 0, 0 };
    for (unsigned i = 0; i < reading.count; ++i) {
        const MathVec2 text = CtlImeReadingSize(hdr.frameId, reading.texts[i], reading.horizontal ? 20 : 16);
        if (reading.horizontal)
            size = { size.x + text.x, std::max(size.y, text.y) };
        else
            size = { std::max(size.x, text.x), size.y + text.y };
    }
    if (reading.horizontal) {
        size.x += reading.count ? CTLIMEREADING_GAP_X * (float) (reading.count - 1) : 0;
        size.y = std::max(size.y, h);
    } else {
        size.x = std::max(size.x, h);
        size.y += reading.count < 4 ? h * (float) (4 - reading.count) + 6
                                    : CTLIMEREADING_GAP_Y * (float) (reading.count - 1);
    }
    *measure.answer = size;
}

} // namespace

int CtlImeReadingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * reading = hdr.param ? (CtlImeReading *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_DRAW: {
            // Answered here alone: the base's layer colours would cover the highlight.
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_IMEREADING_ELEMENT_BACKGROUND)
                CtlDrawSolid(hdr.frameId, draw.rect, 0x80000000, draw.layer, draw.out);
            else if (draw.element == CTL_IMEREADING_ELEMENT_SELECTED)
                CtlDrawSolid(hdr.frameId, draw.rect, 0xc8c83232, draw.layer, draw.out);
            return 1;
        }
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE:
            CTL_ASSERT_NAMED(!*hdr.param, "!obj");
            *hdr.param = new CtlImeReading;
            break;
        case FRAME_MSG_DESTROY:
            delete reading;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_QUERY_INSETS:
            CTL_ASSERT_NAMED(reply, "clientBorder");
            *(MathRect *) reply = { 3, 2, 3, 2 };
            break;
        case FRAME_MSG_TEXT_STYLE:
            FrameInvalidate(hdr.frameId);
            FrameSizeChanged(hdr.frameId);
            break;
        case CTL_IMEREADING_MSG_DRAW_TEXT:
            FrameDrawTextParams(hdr.frameId, *(const FrameMsgText *) msg);
            break;
        default:
            if (!reading)
                break;
            if (hdr.msgId == FRAME_MSG_PAINT)
                CtlImeReadingDraw(hdr, *reading, *(const FrameMsgPaint *) msg);
            else if (hdr.msgId == FRAME_MSG_MEASURE)
                CtlImeReadingMeasure(hdr, *reading, *(const FrameMsgMeasure *) msg);
            else if (hdr.msgId == CTL_IMEREADING_MSG_SET)
                CtlImeReadingSet(hdr, reading, *(const FrameImeReadingMsg *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
