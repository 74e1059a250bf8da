// The list entry text look: the game's text colours for entries and their
// numbers, and the highlight art in place of the engine's solid background.

#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictllocal.h"

#include "engine/controls/ctltextselectable.h"

namespace {

constexpr uint32_t TEXTSEL_LAYOUT          = 4;
constexpr uint32_t TEXTSEL_EFFECTS_TEXT    = 16;
constexpr uint32_t TEXTSEL_EFFECTS_NUMBER  = 17;
constexpr unsigned TEXTSEL_HIGHLIGHT_LAYER = 5;

Argb TextSelColor (FrameId frameId) {
    if (!FrameIsEnabled(frameId))
        return UI_TEXT_COLOR_DISABLED;
    return CtlTextSelectableIsSelected(frameId) ? UI_TEXT_COLOR_SELECTED : UI_TEXT_COLOR_NORMAL;
}

void TextSelDrawHighlight (FrameId frameId, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1u << TEXTSEL_HIGHLIGHT_LAYER))
        return;
    // Only an entry that can be chosen lights up under the mouse.
    const bool hovered = CtlTextSelectableIsSelectable(frameId) && FrameIsMouseOver(frameId);
    UiArtDrawHighlight(frameId, paint.clientRect, TEXTSEL_HIGHLIGHT_LAYER, CtlTextSelectableIsSelected(frameId),
                       hovered, nullptr);
}

} // namespace

int UiCtlTextSelectableProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            // The entry's coded text, given at creation, is the engine entry's.
            auto * query           = (FrameClassBaseQuery *) msg;
            query->baseProc        = CtlTextSelectableProc;
            query->baseCreateParam = query->createParam;
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 1, 0, 1, 2 };
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_TEXT:
            UiCtlDrawText(hdr.frameId, *(const FrameMsgText *) msg, TEXTSEL_LAYOUT, TEXTSEL_EFFECTS_TEXT,
                          TextSelColor(hdr.frameId));
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_NUMBER:
            UiCtlDrawText(hdr.frameId, *(const FrameMsgText *) msg, TEXTSEL_LAYOUT, TEXTSEL_EFFECTS_NUMBER,
                          TextSelColor(hdr.frameId));
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_BACKGROUND:
            TextSelDrawHighlight(hdr.frameId, *(const FrameMsgPaint *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
