// The panel, scroll view, scroll bar and slider looks.

#include "client/ui/controls/uictllook.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctlview.h"
#include "engine/gr/grmodel.h"

namespace {

constexpr Coord2u  PANEL_ART_DIMS          = { 32, 32 };
constexpr unsigned PANEL_OVERLAY_LAYER     = 9;
constexpr uint32_t PANEL_ART_OVERLAY       = 144524;
constexpr uint32_t PANEL_ART_INSET         = 156340;
constexpr unsigned PANEL_INSET_TEX_OP      = 4;
constexpr uint32_t PANEL_ART_LIGHT         = 134696;
constexpr uint32_t PANEL_ART_DARK          = 134697;
constexpr uint32_t PANEL_ART_FLAT          = 191395;
constexpr uint32_t PANEL_ART_PLAIN         = 134698;
constexpr Argb     PANEL_TRANSLUCENT_COLOR = 0x80ffffff;

constexpr Coord2u  SCROLL_IMAGE_DIMS       = { 16, 16 };
constexpr Coord2u  SCROLL_ARROWS_DIMS      = { 64, 16 };
constexpr uint32_t SCROLL_ART_ARROWS       = 134723;
constexpr uint32_t SCROLL_ART_ARROWS_H     = 134724;
constexpr uint32_t SCROLL_ART_THUMB        = 134725;
constexpr uint32_t SCROLL_ART_THUMB_H      = 134726;
constexpr uint32_t SCROLL_ART_TRACK        = 134727;
constexpr uint32_t SCROLL_ART_TRACK_H      = 134728;

constexpr Coord2u  SLIDER_TRACK_DIMS       = { 32, 16 };
constexpr Coord2u  SLIDER_THUMB_DIMS       = { 32, 32 };
constexpr uint32_t SLIDER_ART_TRACK        = 134729;
constexpr uint32_t SLIDER_ART_TRACK_OFF    = 205451;
constexpr uint32_t SLIDER_ART_THUMB        = 134730;
constexpr uint32_t SLIDER_ART_THUMB_OFF    = 205452;

HFrameImageList s_scrollImageList;
HFrameImageList s_scrollImageListH;

void PanelOverlay (FrameId frameId, const FrameMsgPaint & paint) {
    if (paint.layerMask & 1u << PANEL_OVERLAY_LAYER)
        UiArtDrawFrame(frameId, paint.frameRect, PANEL_ART_OVERLAY, PANEL_ART_DIMS, PANEL_OVERLAY_LAYER);
}

void PanelPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    if (hdr.classFlags & UI_CTL_PANEL_CLASS_OVERLAY) {
        PanelOverlay(hdr.frameId, paint);
        return;
    }
    if (!(paint.layerMask & 1))
        return;
    uint32_t art   = PANEL_ART_PLAIN;
    unsigned texOp = UI_ART_TEX_OP;
    if (hdr.classFlags & UI_CTL_PANEL_CLASS_INSET) {
        art   = PANEL_ART_INSET;
        texOp = PANEL_INSET_TEX_OP;
    }
    else if (hdr.classFlags & UI_CTL_PANEL_CLASS_LIGHT)
        art = PANEL_ART_LIGHT;
    else if (hdr.classFlags & UI_CTL_PANEL_CLASS_DARK)
        art = PANEL_ART_DARK;
    else if (hdr.classFlags & UI_CTL_PANEL_CLASS_FLAT)
        art = PANEL_ART_FLAT;
    HGrModel model = nullptr;
    FrameDrawArtFrame(hdr.frameId, paint.frameRect, UiArtName(art), PANEL_ART_DIMS, texOp, UI_ART_LAYER_FLAGS, 0,
                      &model);
    if (!model)
        return;
    if (hdr.classFlags & UI_CTL_PANEL_CLASS_TRANSLUCENT)
        GrModelSetColor(model, &PANEL_TRANSLUCENT_COLOR);
    HandleClose(model);
}

void ScrollDraw (const FrameMsgHdr & hdr, const FrameMsgDraw & draw) {
    const bool horizontal = (hdr.styles & CTL_SCROLL_STYLE_HORIZONTAL) != 0;
    uint32_t   pressed    = CTL_SCROLL_PRESSED_NONE;
    switch (draw.element) {
        case CTL_SCROLL_ELEMENT_ARROW_MAX:
        case CTL_SCROLL_ELEMENT_ARROW_MIN: {
            FrameSendMsg(hdr.frameId, CTL_SCROLL_MSG_GET_PRESSED, nullptr, &pressed);
            const bool     first = draw.element == CTL_SCROLL_ELEMENT_ARROW_MAX;
            const unsigned image = first ? (pressed == CTL_SCROLL_PRESSED_ARROW_MAX ? 3 : 1)
                                         : (pressed == CTL_SCROLL_PRESSED_ARROW_MIN ? 2 : 0);
            FrameDrawImage(hdr.frameId, draw.rect, horizontal ? s_scrollImageListH : s_scrollImageList, image,
                           draw.layer, draw.out);
            break;
        }
        case CTL_SCROLL_ELEMENT_THUMB:
            UiArtDrawImage(hdr.frameId, draw.rect, horizontal ? SCROLL_ART_THUMB_H : SCROLL_ART_THUMB,
                           SCROLL_IMAGE_DIMS, draw.layer, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, draw.out);
            break;
        case CTL_SCROLL_ELEMENT_TRACK:
            UiArtDrawFrame(hdr.frameId, draw.rect, horizontal ? SCROLL_ART_TRACK_H : SCROLL_ART_TRACK,
                           SCROLL_IMAGE_DIMS, draw.layer, draw.out);
            break;
    }
}

} // namespace

int UiCtlPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            PanelPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            if (hdr.classFlags & UI_CTL_PANEL_CLASS_OVERLAY)
                break;
            *(MathRect *) reply = (hdr.classFlags & UI_CTL_PANEL_CLASS_INSET) ? MathRect{ 4, 9, 4, 10 }
                                                                              : MathRect{ 6, 4, 6, 4 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlViewFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT)
        PanelOverlay(hdr.frameId, *(const FrameMsgPaint *) msg);
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlViewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlViewProc;
            break;
        case CTL_VIEW_MSG_QUERY_SCROLL_CLASS:
            *(FrameProc *) reply = UiCtlScrollBarProc;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlScrollBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlScrollProc;
            break;
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_scrollImageList);
            ASSERT(!s_scrollImageListH);
            s_scrollImageList  = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, 18, SCROLL_IMAGE_DIMS,
                                                             SCROLL_ARROWS_DIMS, UiArtName(SCROLL_ART_ARROWS), 4);
            s_scrollImageListH = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, 18, SCROLL_IMAGE_DIMS,
                                                             SCROLL_ARROWS_DIMS, UiArtName(SCROLL_ART_ARROWS_H), 4);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_scrollImageList);
            HandleCloseSafe(s_scrollImageListH);
            s_scrollImageList  = nullptr;
            s_scrollImageListH = nullptr;
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element < CTL_SCROLL_ELEMENT_ARROW_MAX || draw.element > CTL_SCROLL_ELEMENT_THUMB)
                break;
            ScrollDraw(hdr, draw);
            return 1;
        }
        case CTL_SCROLL_MSG_QUERY_METRICS:
            *(CtlScrollMetrics *) reply = { 16, 16 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlSliderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlSliderProc;
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw    = *(const FrameMsgDraw *) msg;
            const bool           enabled = FrameIsEnabled(hdr.frameId);
            if (draw.element == CTL_SLIDER_ELEMENT_TRACK) {
                UiArtDrawFrame(hdr.frameId, draw.rect, enabled ? SLIDER_ART_TRACK : SLIDER_ART_TRACK_OFF,
                               SLIDER_TRACK_DIMS, draw.layer, draw.out);
                return 1;
            }
            if (draw.element == CTL_SLIDER_ELEMENT_THUMB) {
                UiArtDrawImage(hdr.frameId, draw.rect, enabled ? SLIDER_ART_THUMB : SLIDER_ART_THUMB_OFF,
                               SLIDER_THUMB_DIMS, draw.layer, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, draw.out);
                return 1;
            }
            break;
        }
        case FRAME_MSG_ENABLE:
            FrameInvalidate(hdr.frameId);
            break;
        case CTL_SLIDER_MSG_QUERY_METRICS:
            *(CtlSliderMetrics *) msg = { 16, 32, 32 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
