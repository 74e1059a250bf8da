// Focus navigation of controls and dialogs. Tab order is the depth-first
// order of the frame tree with each frame's children before the frame
// itself; inside a dialog the walk wraps around, so Tab never leaves it.

#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frdraw.h"
#include "base/rtl/error.h"

namespace {

constexpr uint32_t CTLDEF_KEY_TAB       = 22;
constexpr unsigned CTLDEF_BACKWARD      = 0x1;
constexpr unsigned CTLDEF_SKIP_SUBTREE  = 0x2;

bool CtlIsDialog (FrameId frameId) {
    return FrameHasClass(frameId, CtlDefDlgProc);
}

// Gives the focus to the frame when it takes it by navigation.
bool CtlTryFocus (FrameId frameId) {
    if (!FrameHasClass(frameId, CtlDefProc) || !FrameIsTreeEnabled(frameId) || !FrameIsVisible(frameId)
        || !FrameTestStyles(frameId, FRAME_STYLE_TAB_STOP))
        return false;
    FrameSetFocus(frameId);
    return true;
}

unsigned CtlFirst (bool backward) {
    return backward ? FRAME_REL_CHILD_LAST : FRAME_REL_CHILD_FIRST;
}

unsigned CtlNext (bool backward) {
    return backward ? FRAME_REL_CHILD_PREV : FRAME_REL_CHILD_NEXT;
}

// True when the move is over: the focus was given, or the walk met stop.
bool CtlSearchChildren (FrameId frameId, FrameId stop, bool backward);

bool CtlSearchSubtree (FrameId frameId, FrameId stop, bool backward) {
    if (frameId == stop)
        return true;
    return CtlSearchChildren(frameId, stop, backward) || CtlTryFocus(frameId);
}

bool CtlSearchChildren (FrameId frameId, FrameId stop, bool backward) {
    for (FrameId child = FrameGetRelative(frameId, CtlFirst(backward), 0); child;
         child = FrameGetRelative(frameId, CtlNext(backward), child)) {
        if (CtlSearchSubtree(child, stop, backward))
            return true;
    }
    return false;
}

void CtlMoveFocus (FrameId start, unsigned flags) {
    const bool backward = (flags & CTLDEF_BACKWARD) != 0;
    if (!(flags & CTLDEF_SKIP_SUBTREE) && CtlSearchSubtree(start, 0, backward))
        return;
    for (FrameId at = start;;) {
        const FrameId parent = FrameGetParent(at);
        if (!parent)
            return;
        FrameId next = FrameGetRelative(parent, CtlNext(backward), at);
        if (!next) {
            if (!CtlIsDialog(parent)) {
                at = parent;
                continue;
            }
            next = FrameGetRelative(parent, CtlFirst(backward), 0);
            if (!next)
                ErrorAssert("frameId", __FILE__, __LINE__);
        }
        if (next == start)
            return;
        if (CtlSearchChildren(next, start, backward) || CtlTryFocus(next))
            return;
        at = next;
    }
}

bool CtlInDialog (FrameId frameId) {
    for (FrameId up = FrameGetParent(frameId); up; up = FrameGetParent(up)) {
        if (CtlIsDialog(up))
            return true;
    }
    return false;
}

void CtlFocusFirstChild (FrameId dialogId) {
    if (FrameId first = FrameGetRelative(dialogId, FRAME_REL_CHILD_FIRST, 0))
        CtlMoveFocus(first, 0);
}

void CtlEnableDescendants (FrameId frameId, bool enable) {
    for (FrameId child = FrameGetRelative(frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(frameId, FRAME_REL_CHILD_NEXT, child)) {
        if (FrameTestStyles(child, FRAME_STYLE_POPUP))
            continue;
        FrameEnable(child, enable);
        if (FrameIsValid(child))
            CtlEnableDescendants(child, enable);
    }
}

} // namespace

int CtlDefProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_DRAW:
            if (((const FrameMsgDraw *) msg)->element == 0)
                return 0;
            break;
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = FrameFillProc;
            return 0;
        case FRAME_MSG_CREATE:
            if (!FrameHasClass(hdr.frameId, CtlDefProc))
                ErrorAssert("FrameHasClass(frameId, CtlDefProc)", __FILE__, __LINE__);
            break;
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg & key = *(const FrameKeyMsg *) msg;
            if (key.key != CTLDEF_KEY_TAB || !CtlInDialog(hdr.frameId))
                break;
            if (key.modifiers == 0)
                CtlMoveFocus(hdr.frameId, CTLDEF_SKIP_SUBTREE);
            else if (key.modifiers == FRAME_MOD_SHIFT)
                CtlMoveFocus(hdr.frameId, CTLDEF_SKIP_SUBTREE | CTLDEF_BACKWARD);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (((const FrameMouseMsg *) msg)->button == 0 && (hdr.styles & FRAME_STYLE_TAB_STOP))
                FrameSetFocus(hdr.frameId);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int CtlDefDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_ACTIVATE:
            if (FrameMsgValue(msg) != 1)
                break;
            [[fallthrough]];
        case FRAME_MSG_MOUSE_DOWN:
            if (!FrameIsAncestor(hdr.frameId, FrameGetFocus()))
                CtlFocusFirstChild(hdr.frameId);
            break;
        case FRAME_MSG_CREATE:
            if (!FrameHasClass(hdr.frameId, CtlDefDlgProc))
                ErrorAssert("FrameHasClass(frameId, CtlDefDlgProc)", __FILE__, __LINE__);
            break;
        case FRAME_MSG_ENABLE:
            CtlEnableDescendants(hdr.frameId, FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_FOCUS:
            if (FrameMsgValue(msg) != 1)
                break;
            CtlFocusFirstChild(hdr.frameId);
            if (FrameIsValid(hdr.frameId) && FrameGetFocus() == hdr.frameId)
                FrameSetFocus(0);
            break;
    }
    if (!FrameIsValid(hdr.frameId))
        return 0;
    return FrameDefProc(hdr, msg, reply);
}
