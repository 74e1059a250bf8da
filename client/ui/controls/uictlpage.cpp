// The tab control looks: the control itself, the area under the tabs and
// the tab buttons.

#include "client/ui/controls/uictllook.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr Coord2u  PAGE_ART_DIMS      = { 32, 32 };
constexpr uint32_t PAGE_ART_FRAME     = 134720;
constexpr uint32_t PAGE_ART_TAB_OPEN  = 134721;
constexpr uint32_t PAGE_ART_TAB       = 134722;
constexpr uint32_t PAGE_TEXT_EFFECTS  = 0x40;
constexpr unsigned PAGE_TEXT_LAYER    = 6;
// The tabs' height, or more where the caption's font needs it: a tab's
// insets above and below its caption (16 in either state) and a pixel of
// room on each side of the caption.
constexpr float    PAGE_TAB_HEIGHT    = 26;
constexpr float    PAGE_TAB_INSETS_V  = 16;
constexpr float    PAGE_TAB_ROOM      = 2;

} // namespace

int UiCtlPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlPageProc;
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
        case CTL_PAGE_MSG_QUERY_METRICS:
            // Tabs shown another way (a nonzero value) get no game look.
            *(CtlPageMetrics *) reply =
                FrameMsgValue(msg) ? CtlPageMetrics{}
                                   : CtlPageMetrics{ UiCtlPageFrameProc, UiCtlTabBtnProc, 8, 0, -2,
                                                     std::max(PAGE_TAB_HEIGHT, PAGE_TAB_INSETS_V + PAGE_TAB_ROOM
                                                                                   + FrameGetTextHeight(hdr.frameId)),
                                                     0 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlPageFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                UiArtDrawFrame(hdr.frameId, paint.frameRect, PAGE_ART_FRAME, PAGE_ART_DIMS, 0);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 8, 8, 8, 12 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlTabBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                UiArtDrawFrame(hdr.frameId, paint.frameRect,
                               CtlBtnIsChecked(hdr.frameId) ? PAGE_ART_TAB_OPEN : PAGE_ART_TAB, PAGE_ART_DIMS, 0);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = CtlBtnIsChecked(hdr.frameId) ? MathRect{ 16, 4, 16, 12 } : MathRect{ 16, 2, 16, 14 };
            return 1;
        case CTL_BTN_MSG_DRAW_TEXT: {
            // Centred between the insets, where the caption layer is clipped:
            // centred in the whole tab, the taller inset would cut it.
            const FrameMsgText & text   = *(const FrameMsgText *) msg;
            const MathRect       window = FrameGetWindowRect(hdr.frameId);
            const MathRect       client = FrameGetClientRect(hdr.frameId);
            const MathRect       rect   = { text.rect.x0, client.y0 - window.y0, text.rect.x1, client.y1 - window.y0 };
            FrameDrawText(hdr.frameId, text.text, text.maxChars, rect, text.flags, FRAME_TEXT_STYLE_DEFAULT,
                          text.wordA | PAGE_TEXT_EFFECTS,
                          FrameIsEnabled(hdr.frameId) ? 0xffffffff : UI_TEXT_COLOR_DISABLED, text.params,
                          (TArray<HGrModel> *) text.models, PAGE_TEXT_LAYER);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
