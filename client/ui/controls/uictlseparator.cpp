#include "client/ui/controls/uictlseparator.h"

#include "client/ui/uiart.h"
#include "base/rtl/error.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t UI_SEPARATOR_ART_GROOVE   = 294789;
constexpr uint32_t UI_SEPARATOR_ART_LIGHT    = 329728;
constexpr uint32_t UI_SEPARATOR_ART_LINE     = 143760;
constexpr float    UI_SEPARATOR_GROOVE_START = 7;
constexpr float    UI_SEPARATOR_GROOVE_END   = 8;
constexpr float    UI_SEPARATOR_GROOVE_PX    = 12;

void UiSeparatorPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1))
        return;
    MathRect rect = paint.frameRect;
    ASSERT(MathRectIsValid(rect));
    const bool vertical = (hdr.styles & UI_SEPARATOR_STYLE_VERTICAL) != 0;
    // A vertical line is the horizontal one drawn along the rect's height,
    // then turned a quarter round onto the rect.
    const float x0 = rect.x0, y0 = rect.y0, w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    if (vertical)
        rect = { 0, 0, h, w };

    HGrModel model = nullptr;
    if (hdr.styles & UI_SEPARATOR_STYLE_GROOVE) {
        rect.x0 -= UI_SEPARATOR_GROOVE_START;
        rect.x1 += UI_SEPARATOR_GROOVE_END;
        FrameDrawArtRegion(hdr.frameId, rect, { 5, 0, 5, 0 }, UiArtName(UI_SEPARATOR_ART_GROOVE), { 32, 16 },
                           UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, 0, &model);
    }
    else {
        const uint32_t art = (hdr.styles & UI_SEPARATOR_STYLE_LIGHT) ? UI_SEPARATOR_ART_LIGHT : UI_SEPARATOR_ART_LINE;
        FrameDrawArt(hdr.frameId, rect, UiArtName(art), { 32, 4 }, { 0, 0 }, { 32, 1 }, UI_ART_TEX_OP,
                     UI_ART_LAYER_FLAGS, 0, &model);
    }
    if (vertical) {
        const float row0[4] = { 0, -1, 0, x0 + w };
        const float row1[4] = { 1, 0, 0, y0 };
        const float row2[4] = { 0, 0, 1, 0 };
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformMultiplyRows(GR_TRANSFORM_WORLD, row0, row1, row2);
        GrModelSetWorldTransform(model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    HandleClose(model);
}

MathRect UiSeparatorInsets (uint32_t styles) {
    const float p = FrameGetPixelSize();
    if (styles & UI_SEPARATOR_STYLE_GROOVE)
        return { 0, 0, 0, 0 };
    if (styles & UI_SEPARATOR_STYLE_VERTICAL)
        return { 3 * p, 0, 3 * p, 0 };
    return { 0, 3 * p, 0, 4 * p };
}

void UiSeparatorMeasure (uint32_t styles, const FrameMsgMeasure & measure) {
    const float p         = FrameGetPixelSize();
    const float thickness = (styles & UI_SEPARATOR_STYLE_GROOVE) ? UI_SEPARATOR_GROOVE_PX * p : p;
    if (styles & UI_SEPARATOR_STYLE_VERTICAL)
        measure.answer->x = thickness;
    else
        measure.answer->y = thickness;
}

} // namespace

int UiCtlSeparatorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case FRAME_MSG_PAINT:
            UiSeparatorPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = UiSeparatorInsets(hdr.styles);
            break;
        case FRAME_MSG_MEASURE:
            UiSeparatorMeasure(hdr.styles, *(const FrameMsgMeasure *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
