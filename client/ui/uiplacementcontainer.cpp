// The container keeps its anchor bits in its class slot; they change only
// when it moves nearer another edge, so most moves lay nothing out again.

#include "client/ui/uiplacementcontainer.h"

#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "base/rtl/error.h"

namespace {

constexpr uint32_t UI_PLACEMENT_CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;

uint32_t UiPlacementAnchor (const FrameMsgHdr & hdr) {
    return (uint32_t) (uintptr_t) *hdr.param;
}

float UiPlacementOffset (uint32_t anchor, uint32_t nearBit, uint32_t farBit, float space, float size) {
    if (anchor & nearBit)
        return 0;
    if (anchor & farBit)
        return space - size;
    return space / 2 - size / 2;
}

void UiPlacementLayOut (FrameId container, uint32_t anchor, const MathVec2 & space) {
    for (FrameId child = FrameGetRelative(container, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(container, FRAME_REL_CHILD_NEXT, child)) {
        const MathVec2 size = FrameMeasure(child, space);
        const MathVec2 pos  = { UiPlacementOffset(anchor, UI_ANCHOR_X_NEAR, UI_ANCHOR_X_FAR, space.x, size.x),
                                UiPlacementOffset(anchor, UI_ANCHOR_Y_NEAR, UI_ANCHOR_Y_FAR, space.y, size.y) };
        FrameSetRect(child, pos, size);
    }
}

} // namespace

int UiPlacementContainerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            *hdr.param = nullptr;
            FrameSetMouseFlags(hdr.frameId, 0, ~0u);
            break;

        case FRAME_MSG_MOVED: {
            const FrameMsgMoved & moved  = *(const FrameMsgMoved *) msg;
            const uint32_t        anchor = UiPlacementChooseAnchor(moved.pos, moved.size, moved.parentSize, false);
            if (anchor != UiPlacementAnchor(hdr)) {
                *hdr.param = (void *) (uintptr_t) anchor;
                FrameInvalidateLayout(hdr.frameId);
            }
            break;
        }

        case FRAME_MSG_RECT_CHANGED:
            UiPlacementLayOut(hdr.frameId, UiPlacementAnchor(hdr), ((const FrameMsgRectChanged *) msg)->clientSize);
            break;

        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { measure.availableWidth, measure.availableHeight };
            return 1;
        }

        case UI_PLACEMENT_MSG_ADD: {
            const UiPlacementAddMsg & add   = *(const UiPlacementAddMsg *) msg;
            const FrameId             child = FrameCreate(hdr.frameId, add.styles | UI_PLACEMENT_CHILD_STYLES,
                                                          add.childCode, add.proc, add.createParam, nullptr);
            if (reply)
                *(FrameId *) reply = child;
            return 1;
        }

        case UI_PLACEMENT_MSG_REMOVE: {
            const FrameId itemFrame = FrameGetChild(hdr.frameId, (FrameChildCode) FrameMsgValue(msg));
            ASSERT(itemFrame);
            FrameDestroy(itemFrame);
            return 1;
        }

        case UI_PLACEMENT_MSG_QUERY: {
            FrameId * itemFrame = (FrameId *) reply;
            ASSERT(itemFrame);
            *itemFrame = FrameGetChild(hdr.frameId, (FrameChildCode) FrameMsgValue(msg));
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId UiPlacementContainerAdd (FrameId container, uint32_t styles, FrameChildCode childCode, FrameProc proc,
                                 void * createParam) {
    const UiPlacementAddMsg add   = { styles, childCode, proc, createParam };
    FrameId                 child = 0;
    FrameSendMsg(container, UI_PLACEMENT_MSG_ADD, (void *) &add, &child);
    return child;
}

FrameId UiPlacementContainerQuery (FrameId container, FrameChildCode childCode) {
    FrameId child = 0;
    FrameSendMsg(container, UI_PLACEMENT_MSG_QUERY, FrameMsgFromValue((uintptr_t) childCode), &child);
    return child;
}
