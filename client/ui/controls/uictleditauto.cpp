// The completing edit box and its candidate list frame.

#include "client/ui/controls/uictllook.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctleditautocomplete.h"
#include "engine/controls/ctltextselectable.h"

namespace {

constexpr uint32_t COMPLETION_ART      = 142998;
constexpr Coord2u  COMPLETION_ART_DIMS = { 32, 32 };
constexpr MathRect COMPLETION_INSETS   = { 4, 4, 4, 2 };  // {left, bottom, right, top}

// The list is placed below its edit box unless there is no room; opened
// upward it shows its art upside down so the open edge stays next to the edit.
bool CompletionOpensUpward (FrameId frameId) {
    MathVec2 pos, size, parentSize;
    FrameGetLayoutInfo(frameId, &pos, &size, &parentSize, nullptr);
    return pos.y + size.y / 2 > parentSize.y / 2;
}

} // namespace

int UiCtlEditAutoCompleteProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlEditAutoCompleteProc;
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlEditBoxProc, 0);
            break;
        case CTL_EDIT_MSG_QUERY_AUTOCOMPLETE:
            *(CtlEditAutoCompleteQuery *) reply = { UiCtlTextSelectableProc, UiCtlCompletionListProc, 1, -1, 0, 0, 100 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlCompletionListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element)
                break;
            const MathRect & r       = draw.rect;
            const MathRect   flipped = { r.x0, r.y1, r.x1, r.y0 };
            UiArtDrawFrame(hdr.frameId, CompletionOpensUpward(hdr.frameId) ? flipped : r, COMPLETION_ART,
                           COMPLETION_ART_DIMS, draw.layer, draw.out);
            return 1;
        }
        case FRAME_MSG_QUERY_INSETS: {
            MathRect insets = COMPLETION_INSETS;
            if (CompletionOpensUpward(hdr.frameId))
                std::swap(insets.y0, insets.y1);
            *(MathRect *) reply = insets;
            return 1;
        }
    }
    return UiCtlViewProc(hdr, msg, reply);
}
