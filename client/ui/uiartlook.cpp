// The panel, marker and small button looks.

#include "client/ui/uiart.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr Coord2u  LOOK_PANEL_DIMS         = { 128, 128 };
constexpr MathRect LOOK_PANEL_INSETS       = { 8, 10, 16, 14 };
constexpr Coord2u  LOOK_MARKER_DIMS        = { 16, 16 };
constexpr unsigned LOOK_MARKER_LAYER       = 4;
constexpr Coord2u  LOOK_SMALL_BUTTON_DIMS  = { 32, 16 };
constexpr Coord2u  LOOK_SMALL_BUTTON_ART   = { 64, 32 };
constexpr unsigned LOOK_SMALL_BUTTON_COUNT = 3;
constexpr int      LOOK_SMALL_BUTTON_FMT   = 19;

HFrameImageList s_smallButtonImageList;

bool LookPaints (const void * msg, unsigned layer) {
    return ((const FrameMsgPaint *) msg)->layerMask & 1u << layer;
}

} // namespace

int UiPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            if (LookPaints(msg, 0))
                UiArtDrawFrame(hdr.frameId, ((const FrameMsgPaint *) msg)->frameRect, UI_ART_PANEL, LOOK_PANEL_DIMS, 0);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = LOOK_PANEL_INSETS;
            return 1;
        case FRAME_MSG_NC_HIT_TEST:
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The marker sits left of the frame, straddling its bottom edge.
int UiMarkerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT && LookPaints(msg, LOOK_MARKER_LAYER)) {
        const MathRect & frame = ((const FrameMsgPaint *) msg)->frameRect;
        UiArtDrawImage(hdr.frameId, { frame.x0 - 16, frame.y0 - 12, frame.x0, frame.y0 + 4 }, UI_ART_MARKER,
                       LOOK_MARKER_DIMS, LOOK_MARKER_LAYER);
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiSmallButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            break;
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_smallButtonImageList);
            s_smallButtonImageList = FrameImageListCreateFromArt(
                LOOK_SMALL_BUTTON_FMT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, LOOK_SMALL_BUTTON_DIMS, LOOK_SMALL_BUTTON_ART,
                UiArtName(UI_ART_SMALL_BUTTON), LOOK_SMALL_BUTTON_COUNT);
            return 1;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_smallButtonImageList);
            s_smallButtonImageList = nullptr;
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            unsigned image = 0;
            if (!FrameIsEnabled(hdr.frameId))
                image = 2;
            else if (FrameIsMouseOver(hdr.frameId) || CtlBtnIsChecked(hdr.frameId) || CtlBtnIsPushed(hdr.frameId))
                image = 1;
            FrameDrawImage(hdr.frameId, draw.rect, s_smallButtonImageList, image, draw.layer, draw.out);
            return 1;
        }
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { (float) LOOK_SMALL_BUTTON_DIMS.x,
                                                         (float) LOOK_SMALL_BUTTON_DIMS.y };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
