// Small looks: the text in text style 3, the titled art frame and the
// compact "+" button.

#include "client/ui/controls/uictllook.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr int      UISMALL_TEXT_STYLE = 3;

// The title strip's art, named by its file code.
constexpr wchar_t  UISMALL_TITLE_ART[]     = { 0x114b, 0x0102, 0 };
constexpr Coord2u  UISMALL_TITLE_ART_DIMS  = { 128, 32 };
constexpr unsigned UISMALL_TITLE_ART_LAYER = 0;
constexpr unsigned UISMALL_TITLE_LAYER     = 3;
constexpr uint32_t UISMALL_TITLE_LAYOUT    = 20;
constexpr int      UISMALL_TITLE_STYLE     = 1;
constexpr uint32_t UISMALL_TITLE_EFFECTS   = 64;
constexpr float    UISMALL_TITLE_INDENT    = 32;
// The art reaches past the frame: 3 at the sides, 5 below and 12 above.
constexpr MathRect UISMALL_TITLE_ART_GROW  = { 3, 5, 3, 12 };
constexpr float    UISMALL_TITLE_ART_INSET = 8;

constexpr uint32_t UISMALL_PLUS_STYLES = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr float    UISMALL_PLUS_EXTRA  = 16;

void UiSmallPaintTitle (FrameId frameId, const FrameMsgPaint & paint) {
    const MathRect & r = paint.frameRect;
    const MathRect   outer = { r.x0 - UISMALL_TITLE_ART_GROW.x0, r.y0 - UISMALL_TITLE_ART_GROW.y0,
                               r.x1 + UISMALL_TITLE_ART_GROW.x1, r.y1 + UISMALL_TITLE_ART_GROW.y1 };
    if (paint.layerMask & (1u << UISMALL_TITLE_ART_LAYER)) {
        const MathRect strip = { outer.x0 + UISMALL_TITLE_ART_INSET, outer.y1 - (float) UISMALL_TITLE_ART_DIMS.y,
                                 outer.x1 - UISMALL_TITLE_ART_INSET, outer.y1 };
        FrameDrawArtFrame(frameId, strip, UISMALL_TITLE_ART, UISMALL_TITLE_ART_DIMS, UI_ART_TEX_OP,
                          UI_ART_LAYER_FLAGS, UISMALL_TITLE_ART_LAYER, nullptr);
    }
    if (paint.layerMask & (1u << UISMALL_TITLE_LAYER)) {
        const MathRect title = { r.x0 + UISMALL_TITLE_INDENT, r.y1 - UI_CTL_TITLED_FRAME_TOP,
                                 r.x1 - UISMALL_TITLE_INDENT, r.y1 };
        FrameDrawText(frameId, FrameGetTitle(frameId), -1, title, UISMALL_TITLE_LAYOUT, UISMALL_TITLE_STYLE,
                      UISMALL_TITLE_EFFECTS, UI_TEXT_COLOR_TITLE, nullptr, nullptr, UISMALL_TITLE_LAYER);
    }
}

} // namespace

int UiCtlTextStyle3Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query           = *(FrameClassBaseQuery *) msg;
            query.baseProc         = CtlTextProc;
            query.baseCreateParam  = query.createParam;
            break;
        }
        case FRAME_MSG_CREATE:
            FrameSetTextStyle(hdr.frameId, UISMALL_TEXT_STYLE);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlTitledFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 0, 0, UI_CTL_TITLED_FRAME_TOP };
            return 1;
        case FRAME_MSG_PAINT:
            UiSmallPaintTitle(hdr.frameId, *(const FrameMsgPaint *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlPlusBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query    = *(FrameClassBaseQuery *) msg;
            query.baseProc  = UiCtlBtnProc;
            query.baseFlags = UI_CTL_BTN_CLASS_CHECK_LOOK;
            *query.styles  |= UISMALL_PLUS_STYLES;
            break;
        }
        case FRAME_MSG_CREATE:
            CtlBtnSetTextLiteral(hdr.frameId, L"+");
            break;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, reply);
            ((const FrameMsgMeasure *) msg)->answer->x += UISMALL_PLUS_EXTRA;
            return result;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
