// The list looks: the drop list, its dropped list and the multi-column list.

#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictllocal.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctllist.h"
#include "engine/frame/frtext.h"

namespace {

constexpr Coord2u  LIST_DROP_DIMS          = { 128, 32 };
constexpr Coord2u  LIST_POPUP_DIMS         = { 32, 32 };
constexpr Coord2u  LIST_GLOW_DIMS          = { 32, 32 };
constexpr uint32_t LIST_ART_DROPPED        = 134715;
constexpr uint32_t LIST_ART_DROP           = 134713;
constexpr uint32_t LIST_ART_DROP_DISABLED  = 300838;
constexpr uint32_t LIST_ART_POPUP          = 134714;
constexpr float    LIST_GLOW_INSET         = 3;
constexpr MathRect LIST_DROP_INSETS        = { 14, 9, 36, 11 };
constexpr unsigned LIST_HIGHLIGHT_LAYER    = 4;
constexpr uint32_t LIST_DROP_TEXT_LAYOUT   = 4;
constexpr uint32_t LIST_TEXT_EFFECTS       = 0x10;

void ListDrawText (FrameId frameId, const FrameMsgText & text, uint32_t extraLayout, Argb color) {
    UiCtlDrawText(frameId, text, extraLayout, LIST_TEXT_EFFECTS, color);
}

// The field's art frames the selected text: the background is drawn over
// the client rect, the art over it and the insets round it, its arrow in
// the wide right one.
void ListDrawDropField (FrameId frameId, const FrameMsgDraw & draw) {
    uint32_t art = LIST_ART_DROPPED;
    if (!CtlDropListIsOpen(frameId))
        art = FrameIsEnabled(frameId) ? LIST_ART_DROP : LIST_ART_DROP_DISABLED;
    const MathRect field = { draw.rect.x0 - LIST_DROP_INSETS.x0, draw.rect.y0 - LIST_DROP_INSETS.y0,
                             draw.rect.x1 + LIST_DROP_INSETS.x1, draw.rect.y1 + LIST_DROP_INSETS.y1 };
    UiArtDrawFrame(frameId, field, art, LIST_DROP_DIMS, 0, draw.out);
    if (FrameIsMouseOver(frameId)) {
        const MathRect glow = { field.x0 + LIST_GLOW_INSET, field.y0 + LIST_GLOW_INSET, field.x1 - LIST_GLOW_INSET,
                                field.y1 - LIST_GLOW_INSET };
        UiArtDrawImage(frameId, glow, UI_ART_HOVER_GLOW, LIST_GLOW_DIMS, 0, UI_ART_GLOW_TEX_OP,
                       UI_ART_GLOW_LAYER_FLAGS);
    }
}

} // namespace

int UiCtlDropListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDropListProc;
            break;
        case FRAME_MSG_DRAW:
            if (((const FrameMsgDraw *) msg)->element != 0)
                break;
            ListDrawDropField(hdr.frameId, *(const FrameMsgDraw *) msg);
            return 1;
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_MOUSE_HOVER:
            FrameInvalidate(hdr.frameId);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = LIST_DROP_INSETS;
            return 1;
        case CTL_DROPLIST_MSG_QUERY_LIST:
            *(CtlDropListQuery *) reply = { UiCtlDropListPopupProc, 4, -4, 5, -5 };
            return 1;
        case CTL_DROPLIST_MSG_DRAW_TEXT:
            ListDrawText(hdr.frameId, *(const FrameMsgText *) msg, LIST_DROP_TEXT_LAYOUT,
                         FrameIsEnabled(hdr.frameId) ? 0xffffffff : UI_TEXT_COLOR_DISABLED);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlDropListPopupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlListProc;
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != 0)
                break;
            UiArtDrawFrame(hdr.frameId, draw.rect, LIST_ART_POPUP, LIST_POPUP_DIMS, draw.layer, draw.out);
            return 1;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 4, 4, 4, 2 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlListProc;
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_LIST_ELEMENT_SELECTION)
                break;
            const MathRect row = { draw.rect.x0 - 3, draw.rect.y0 - 1, draw.rect.x1 + 5, draw.rect.y1 + 1 };
            UiArtDrawHighlight(hdr.frameId, row, LIST_HIGHLIGHT_LAYER, true, false, draw.out);
            return 1;
        }
        case CTL_LIST_MSG_QUERY_METRICS:
            *(CtlListMetrics *) reply = { UiCtlScrollBarProc, 4, 2, 4, 2, 2, 2 };
            return 1;
        case CTL_LIST_MSG_DRAW_TEXT:
            ListDrawText(hdr.frameId, *(const FrameMsgText *) msg, 0, UI_TEXT_COLOR_NORMAL);
            return 1;
        case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
            ListDrawText(hdr.frameId, *(const FrameMsgText *) msg, 0, UI_TEXT_COLOR_DISABLED);
            return 1;
        case CTL_LIST_MSG_DRAW_TEXT_SELECTED:
            ListDrawText(hdr.frameId, *(const FrameMsgText *) msg, 0, UI_TEXT_COLOR_SELECTED);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
