// The selection highlight control.

#include "client/ui/game/controls/gmctlselection.h"

#include "base/rtl/error.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"

namespace {

enum : uint32_t {
    SELECTION_HOVERED  = 0x1,
    SELECTION_SELECTED = 0x2,
};

struct GmSelection {
    FrameId  frameId;
    uint32_t state;
};

void SelectionSetBit (FrameId frameId, GmSelection * obj, uint32_t bit, bool set) {
    const uint32_t state = set ? obj->state | bit : obj->state & ~bit;
    if (state == obj->state)
        return;
    obj->state = state;
    FrameInvalidate(frameId);
}

} // namespace

int GmCtlSelectionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * obj = hdr.param ? (GmSelection *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!obj);
            *hdr.param = new GmSelection{ hdr.frameId, 0 };
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case FRAME_MSG_DESTROY:
            delete obj;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (obj && (paint.layerMask & 1))
                UiArtDrawHighlight(hdr.frameId, paint.frameRect, 0, (obj->state & SELECTION_SELECTED) != 0,
                                   (obj->state & SELECTION_HOVERED) != 0, nullptr);
            break;
        }
        case GM_CTL_SELECTION_MSG_SET_HOVERED:
            SelectionSetBit(hdr.frameId, obj, SELECTION_HOVERED, FrameMsgValue(msg) != 0);
            break;
        case GM_CTL_SELECTION_MSG_SET_SELECTED:
            SelectionSetBit(hdr.frameId, obj, SELECTION_SELECTED, FrameMsgValue(msg) != 0);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
