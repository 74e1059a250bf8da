// The mouse part: hit tests in drawing order, the frame under the mouse,
// the frames holding each pressed button, drag-and-drop between a source and
// a target, and the ephemeral popup that a click outside it closes.
//
// Every message may destroy frames, so ids are checked again before the next
// message; the frames that get a message in a loop are collected first.

#include "engine/frame/frinputlocal.h"
#include "engine/frame/frparts.h"
#include "engine/frame/frdrive.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned MOUSE_BUTTONS       = 3;   // the others arrive as keys
constexpr uint32_t MOUSE_KEY_OFFSET    = 107;
constexpr uint32_t MOUSE_KIND_DRAG     = FRAME_MOUSE_DRAG_TARGET;
constexpr uint32_t MOUSE_KIND_HOVER    = FRAME_MOUSE_HOVER;
constexpr uint32_t MOUSE_KIND_WHEEL    = FRAME_MOUSE_WHEEL;
constexpr uint32_t MOUSE_DRAG_ON_PRESS = 0x1;

struct MouseButtonNode {
    unsigned button;
    FrameId  frame;
};

struct MouseHit {
    FrameId  frame;
    unsigned element;
};

TArray<MouseButtonNode> s_buttons;  // in press order
FrameId                 s_mouseFocus;
FrameId                 s_nonClientFocus;
FrameId                 s_ephemeral;
EventMouseData          s_last = { 0, 0, INFINITY, INFINITY, 0, 0 };
bool                    s_dirty;
bool                    s_inputBlocked;

FrameId      s_dragSource;
FrameId      s_dragTarget;
unsigned     s_dragButton;
uint32_t     s_dragFlags;
uint32_t     s_dragType;
const void * s_dragData;
void *       s_dragCopy;
uint32_t     s_dragResult;

bool MousePoint (const EventMouseData & evt, MathVec2 * point) {
    if (!std::isfinite(evt.x) || !std::isfinite(evt.y))
        return false;
    const MathVec2 screen = FrameGetScreenSize();
    *point = { evt.x * screen.x, evt.y * screen.y };
    return true;
}

MathVec2 MouseLocal (const CFrame * frame, const MathVec2 & point) {
    const MathRect & client = frame->rect.m_client;
    MathVec2 local = { point.x - client.x0, point.y - client.y0 };
    if (frame->styles & FRAME_STYLE_UNIT_POINTS) {
        const MathVec2 size = FrameRectSize(client);
        local = { size.x > 0 ? 2 * local.x / size.x - 1 : 0, size.y > 0 ? 2 * local.y / size.y - 1 : 0 };
    }
    return local;
}

MouseHit MouseHitTest (uint32_t kind, const EventMouseData & evt) {
    MathVec2 point;
    if (!MousePoint(evt, &point))
        return { 0, 0 };
    unsigned        count;
    const FrameId * list = FrameCacheGetFrameList(&count);
    TArray<FrameId> frames(count ? count : 1);
    for (unsigned i = 0; i < count; ++i)
        frames.Add(list[i]);
    for (unsigned i = frames.Count(); i-- > 0;) {
        const FrameId id = frames[i];
        if (!FrameIsValid(id))
            continue;
        CFrame * frame = FrameLookup(id);
        if (!FrameParentOf(frame))
            continue;  // the root stands for the empty screen
        const bool modal = (frame->styles & FRAME_STYLE_MODAL) != 0;
        if ((frame->mouse.m_flags & kind) == kind) {
            if (unsigned element = FrameHitTest(id, point)) {
                if (FrameIsValid(id))
                    return { id, element };
            }
        }
        if (modal)
            break;
    }
    return { 0, 0 };
}

FrameMouseMsg MouseMsg (const CFrame * frame, const EventMouseData & evt, uint32_t button, uint32_t value) {
    MathVec2 point = { 0, 0 };
    if (MousePoint(evt, &point))
        point = MouseLocal(frame, point);
    return { button, evt.flags & 1, point.x, point.y, value, frame->mouse.m_buttonState,
             evt.modifiers & EVENT_MODIFIER_MASK };
}

void MouseSend (FrameId frameId, unsigned msgId, const EventMouseData & evt, uint32_t button, uint32_t value) {
    CFrame *      frame = FrameLookup(frameId);
    FrameMouseMsg msg   = MouseMsg(frame, evt, button, value);
    FrameMsgSend(frame, msgId, &msg, nullptr);
}

FrameDragMsg MouseDragMsg (const CFrame * frame, uintptr_t result) {
    MathVec2 point = { 0, 0 };
    if (MousePoint(s_last, &point))
        point = MouseLocal(frame, point);
    return { point.x, point.y, s_dragType, s_dragData, result, s_last.modifiers & EVENT_MODIFIER_MASK,
             s_last.flags & 1 };
}

// The slot's frame changes, with its state bit and its message (0 left, 1 entered).
void MouseTrackedChange (FrameId * slot, uint32_t bit, unsigned msgId, FrameId next) {
    const FrameId old = *slot;
    if (old == next)
        ErrorAssert("currFocus[0] != nextFocus", __FILE__, __LINE__);
    *slot = 0;
    if (FrameIsValid(old)) {
        CFrame * frame = FrameLookup(old);
        FrameSetState(frame, 0, bit);
        if (FrameIsValid(old))
            FrameMsgSend(frame, msgId, FrameMsgFromValue(0), nullptr);
    }
    if (old && next && *slot)
        return;
    if (!FrameIsValid(next))
        return;
    *slot = next;
    CFrame * frame = FrameLookup(next);
    FrameSetState(frame, bit, 0);
    if (FrameIsValid(next))
        FrameMsgSend(frame, msgId, FrameMsgFromValue(1), nullptr);
}

void MouseFocusChange (FrameId next) {
    if (next == s_mouseFocus)
        return;
    const FrameId previous = s_mouseFocus;
    MouseTrackedChange(&s_mouseFocus, FRAME_STATE_MOUSE_OVER, FRAME_MSG_MOUSE_HOVER, next);
    FrameMouseOverMsg msg = { s_mouseFocus, FrameIsValid(previous) ? previous : 0 };
    FrameBroadcastSystemMsg(FRAME_MSG_MOUSE_OVER_CHANGED, &msg, nullptr);
    FrameCursorSelect(FrameIsValid(s_mouseFocus) ? FrameLookup(s_mouseFocus) : nullptr);
}

void MouseNonClientFocus (FrameId next) {
    if (next == s_nonClientFocus)
        return;
    s_nonClientFocus = next;
    FrameNonClientSetFocus(next ? FrameLookup(next) : nullptr);
}

void MouseDragTargetChange (FrameId next) {
    if (next != s_dragTarget)
        MouseTrackedChange(&s_dragTarget, FRAME_STATE_DRAG_HOVER, FRAME_MSG_DRAG_HOVER, next);
}

void MouseDragEnd () {
    if (!s_dragSource)
        ErrorAssert("s_dragSource", __FILE__, __LINE__);
    const FrameId source = s_dragSource;
    if (FrameIsValid(source)) {
        CFrame *     frame = FrameLookup(source);
        FrameDragMsg msg   = MouseDragMsg(frame, s_dragResult);
        FrameMsgSend(frame, FRAME_MSG_DRAG_END, &msg, nullptr);
    }
    // A new drag started by the handler owns the state now.
    if (s_dragSource != source)
        return;
    if (s_dragCopy)
        MemFree(s_dragCopy);
    s_dragCopy   = nullptr;
    s_dragData   = nullptr;
    s_dragSource = 0;
    FrameCursorDragEnded();
    if (s_dragTarget)
        MouseDragTargetChange(0);
    s_dirty = true;
}

// A press or release while a drag runs: true when it dropped.
bool MouseDropTest (const EventMouseData & evt) {
    const bool held = (evt.buttons >> s_dragButton & 1) != 0;
    if (held != ((s_dragFlags & MOUSE_DRAG_ON_PRESS) != 0))
        return false;
    s_dragResult = 0;
    const FrameId target = s_dragTarget;
    if (FrameIsValid(target)) {
        FrameDragMsg msg = MouseDragMsg(FrameLookup(target), (uintptr_t) &s_dragResult);
        FrameMsgSend(FrameLookup(target), FRAME_MSG_DRAG_OVER, &msg, nullptr);
        if (s_dragResult && FrameIsValid(target)) {
            msg = MouseDragMsg(FrameLookup(target), (uintptr_t) &s_dragResult);
            FrameMsgSend(FrameLookup(target), FRAME_MSG_DROP, &msg, nullptr);
        }
    }
    if (s_dragSource)
        MouseDragEnd();
    return true;
}

FrameId MouseEnabledOrNone (FrameId frameId) {
    return FrameIsValid(frameId) && FrameIsTreeEnabled(frameId) ? frameId : 0;
}

CFrame * MouseFrameOrNull (FrameId frameId) {
    return FrameIsValid(frameId) ? FrameLookup(frameId) : nullptr;
}

// Each frame that holds one of the buttons, once, in press order.
void MouseHolders (uint32_t buttons, TArray<FrameId> * holders) {
    for (const MouseButtonNode & node : s_buttons) {
        bool seen = false;
        for (FrameId id : *holders)
            seen = seen || id == node.frame;
        if (!seen && (buttons >> node.button & 1))
            holders->Add(node.frame);
    }
}

void MouseMoveStep (const EventMouseData & evt) {
    s_dirty = false;
    s_last  = evt;
    FrameCursorPointerMoved();
    if (s_dragSource) {
        const FrameId hit = MouseHitTest(MOUSE_KIND_DRAG, evt).frame;
        FrameTipActivate(MouseFrameOrNull(hit));
        MouseDragTargetChange(MouseEnabledOrNone(hit));
        s_dragResult = 0;
        if (FrameIsValid(s_dragTarget)) {
            FrameDragMsg msg = MouseDragMsg(FrameLookup(s_dragTarget), (uintptr_t) &s_dragResult);
            FrameMsgSend(FrameLookup(s_dragTarget), FRAME_MSG_DRAG_OVER, &msg, nullptr);
        }
        if (FrameIsValid(s_dragSource)) {
            FrameDragMsg msg = MouseDragMsg(FrameLookup(s_dragSource), s_dragResult);
            FrameMsgSend(FrameLookup(s_dragSource), FRAME_MSG_DRAG_FEEDBACK, &msg, nullptr);
        }
        return;
    }
    MouseHit hit = MouseHitTest(MOUSE_KIND_HOVER, evt);
    FrameTipActivate(MouseFrameOrNull(hit.frame));
    hit.frame = MouseEnabledOrNone(hit.frame);
    if (evt.buttons) {
        TArray<FrameId> holders(4);
        MouseHolders(evt.buttons, &holders);
        for (FrameId id : holders) {
            if (FrameIsValid(id))
                MouseSend(id, FRAME_MSG_MOUSE_MOVE, evt, EVENT_MOUSE_NO_BUTTON, id == hit.frame);
        }
    } else {
        MouseNonClientFocus(hit.frame);
        MouseFocusChange(hit.element == FRAME_ELEMENT_CLIENT ? s_nonClientFocus : 0);
        if (FrameIsValid(s_mouseFocus))
            MouseSend(s_mouseFocus, FRAME_MSG_MOUSE_MOVE, evt, EVENT_MOUSE_NO_BUTTON, 1);
    }
    if (FrameIsValid(s_nonClientFocus))
        FrameNonClientMove(FrameLookup(s_nonClientFocus), hit.frame == s_nonClientFocus ? hit.element : 0, evt);
}

void MouseDown (const EventMouseData & evt) {
    const unsigned button = evt.value;
    if (s_dragSource && MouseDropTest(evt))
        return;
    MouseHit hit = MouseHitTest(1u << button, evt);
    if (hit.element)
        FrameActivate(hit.frame);
    if (FrameIsValid(s_ephemeral) && !(FrameIsValid(hit.frame) && (FrameIsAncestor(s_ephemeral, hit.frame)
                                                              || hit.frame == FrameGetParent(s_ephemeral))))
        FrameDestroy(s_ephemeral);
    if (!FrameIsValid(hit.frame))
        hit.frame = 0;
    if (evt.buttons == 1u << button) {
        hit.frame = MouseEnabledOrNone(hit.frame);
        MouseNonClientFocus(hit.frame);
        MouseFocusChange(hit.element == FRAME_ELEMENT_CLIENT ? s_nonClientFocus : 0);
    }
    if (FrameIsValid(s_mouseFocus)) {
        const FrameId id    = s_mouseFocus;
        CFrame *      frame = FrameLookup(id);
        s_buttons.Add({ button, id });
        frame->mouse.m_buttonState |= 1u << button;
        FrameMouseMsg msg = MouseMsg(frame, evt, button, 1);
        FrameMsgSend(frame, FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
        if (FrameIsValid(id))
            FrameMsgNotify(frame, FRAME_NOTIFY_CLICK, 0, &msg);
    }
    if (FrameIsValid(s_nonClientFocus))
        FrameNonClientPress(FrameLookup(s_nonClientFocus), hit.element, evt);
}

void MouseUp (const EventMouseData & evt) {
    const unsigned button = evt.value;
    if (s_dragSource)
        MouseDropTest(evt);
    const MouseHit hit = MouseHitTest(1u << button, evt);
    if (FrameIsValid(s_nonClientFocus))
        FrameNonClientRelease(FrameLookup(s_nonClientFocus), hit.frame == s_nonClientFocus ? hit.element : 0, evt);
    TArray<FrameId> holders(4);
    for (unsigned i = 0; i < s_buttons.Count();) {
        if (s_buttons[i].button != button) {
            ++i;
            continue;
        }
        const FrameId id = s_buttons[i].frame;
        s_buttons.DeleteOrdered(i);
        CFrame * frame = FrameLookup(id);
        if (!(frame->mouse.m_buttonState & 1u << button))
            ErrorAssert("m_buttonState & (1 << evt.button)", __FILE__, __LINE__);
        frame->mouse.m_buttonState &= ~(1u << button);
        holders.Add(id);
    }
    for (FrameId id : holders) {
        if (FrameIsValid(id))
            MouseSend(id, FRAME_MSG_MOUSE_UP, evt, button, id == hit.frame);
    }
}

// Held buttons end with an up of value 0; drag and tracking let go of the frame.
void MouseRelease (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    for (unsigned i = 0; i < s_buttons.Count() && FrameIsValid(id);) {
        if (s_buttons[i].frame != id) {
            ++i;
            continue;
        }
        const unsigned button = s_buttons[i].button;
        s_buttons.DeleteOrdered(i);
        frame->mouse.m_buttonState &= ~(1u << button);
        MouseSend(id, FRAME_MSG_MOUSE_UP, s_last, button, 0);
    }
    if (s_dragSource == id) {
        s_dragResult = 0;
        MouseDragEnd();
    } else if (s_dragTarget == id) {
        MouseDragTargetChange(0);
    }
    if (s_mouseFocus == id)
        MouseFocusChange(0);
    if (s_nonClientFocus == id)
        MouseNonClientFocus(0);
}

bool MouseRead (const EventRecord * record, const void * data, EventMouseData * evt) {
    if (record->bytes != sizeof(*evt)) {
        LogPrintf(LOG_ERROR, "Frame: mouse event %u of %u bytes dropped", record->id, record->bytes);
        return false;
    }
    memcpy(evt, data, sizeof(*evt));
    return true;
}

void OnMouseEvent (const EventRecord * record, const void * data) {
    EventMouseData evt;
    if (!MouseRead(record, data, &evt))
        return;
    switch (record->id) {
        case EVENT_MOUSE_DOWN:
        case EVENT_MOUSE_UP:
            if (evt.value >= BUTTONS) {
                LogPrintf(LOG_ERROR, "Frame: mouse event for button %u dropped", evt.value);
                return;
            }
            if (record->id == EVENT_MOUSE_UP)
                s_dragResult = 0;
            if (evt.value >= MOUSE_BUTTONS) {
                const uint32_t key = evt.value + MOUSE_KEY_OFFSET;
                if (record->id == EVENT_MOUSE_DOWN)
                    FrameKeyDown(key, 0, evt.modifiers & EVENT_MODIFIER_MASK);
                else
                    FrameKeyUp(key, 0, evt.modifiers & EVENT_MODIFIER_MASK);
                return;
            }
            if (record->id == EVENT_MOUSE_DOWN)
                MouseDown(evt);
            else
                MouseUp(evt);
            return;
        case EVENT_MOUSE_MOVE:
            MouseMoveStep(evt);
            return;
        case EVENT_MOUSE_DELTA: {
            if (!evt.buttons) {
                LogPrintf(LOG_ERROR, "Frame: relative mouse event without buttons dropped");
                return;
            }
            const MathVec2 screen = FrameGetScreenSize();
            EventMouseData delta  = evt;
            delta.x = delta.y = 0;
            TArray<FrameId> holders(4);
            MouseHolders(evt.buttons, &holders);
            for (FrameId id : holders) {
                if (!FrameIsValid(id))
                    continue;
                CFrame *      frame = FrameLookup(id);
                FrameMouseMsg msg   = MouseMsg(frame, delta, EVENT_MOUSE_NO_BUTTON, 0);
                msg.x = evt.x * screen.x;
                msg.y = evt.y * screen.y;
                FrameMsgSend(frame, FRAME_MSG_MOUSE_DELTA, &msg, nullptr);
            }
            return;
        }
        case EVENT_MOUSE_WHEEL: {
            const FrameId hit = MouseHitTest(MOUSE_KIND_WHEEL, evt).frame;
            if (MouseEnabledOrNone(hit))
                MouseSend(hit, FRAME_MSG_MOUSE_WHEEL, evt, evt.value, 1);
            return;
        }
    }
}

void OnMouseLeave (const EventRecord *, const void *) {
    MouseFocusChange(0);
}

// The cursor hides while the event layer's relative mouse mode runs.
void OnMouseCapture (const EventRecord * record, const void * data) {
    uint32_t value;
    if (record->bytes != sizeof(value)) {
        LogPrintf(LOG_ERROR, "Frame: mouse capture event of %u bytes dropped", record->bytes);
        return;
    }
    memcpy(&value, data, sizeof(value));
    if (value == EVENT_MOUSE_CAPTURE_ENTERED)
        FrameShowCursor(false);
    else if (value == EVENT_MOUSE_CAPTURE_LEFT)
        FrameShowCursor(true);
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

void FrameMouseRegisterHandlers () {
    // The pointer is unknown until the new context reports it.
    s_last  = { 0, 0, INFINITY, INFINITY, 0, 0 };
    s_dirty = false;
    for (unsigned id : { EVENT_MOUSE_DELTA, EVENT_MOUSE_DOWN, EVENT_MOUSE_MOVE, EVENT_MOUSE_UP, EVENT_MOUSE_WHEEL })
        EventHandlerRegister(id, OnMouseEvent, 0);
    EventHandlerRegister(EVENT_MOUSE_LEAVE, OnMouseLeave, 0);
    EventHandlerRegister(EVENT_MOUSE_CAPTURE, OnMouseCapture, 0);
}

bool FrameMouseEscape () {
    if (s_dragSource) {
        s_dragResult = 0;
        MouseDragEnd();
        return true;
    }
    if (FrameIsValid(s_ephemeral)) {
        FrameDestroy(s_ephemeral);
        return true;
    }
    return false;
}

void FrameMouseRefresh () {
    if (s_dirty)
        MouseMoveStep(s_last);
}

void FrameMouseSetDirty () {
    s_dirty = true;
}

bool FrameMouseGetPoint (MathVec2 * point) {
    return MousePoint(s_last, point);
}

void FramePartMouseClassesBuilt (CFrame * frame) {
    if (!(frame->styles & FRAME_STYLE_EPHEMERAL))
        return;
    const FrameId id = frame->msg.m_id;
    if (FrameIsValid(s_ephemeral) && !FrameIsAncestor(s_ephemeral, id))
        FrameDestroy(s_ephemeral);
    s_ephemeral = id;
}

void FramePartMouseState (CFrame * frame, uint32_t state, uint32_t changed) {
    if (changed & FRAME_STATE_NOT_VISIBLE)
        s_dirty = true;
    if (changed & state & FRAME_STATE_DISABLED)
        MouseRelease(frame);
}

void FramePartMouseUnregister (CFrame * frame) {
    MouseRelease(frame);
    if (s_ephemeral == frame->msg.m_id) {
        s_ephemeral = 0;
        for (CFrame * up = FrameParentOf(frame); up; up = FrameParentOf(up)) {
            if (up->styles & FRAME_STYLE_EPHEMERAL) {
                s_ephemeral = up->msg.m_id;
                break;
            }
        }
    }
    s_dirty = true;
}

void FramePartMouseDestroy (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    if (id == s_dragSource)
        ErrorAssert("Frame::FromMouse(this) != s_dragSource", __FILE__, __LINE__);
    if (id == s_dragTarget)
        ErrorAssert("Frame::FromMouse(this) != s_dragTarget", __FILE__, __LINE__);
    if (id == s_mouseFocus)
        ErrorAssert("Frame::FromMouse(this) != s_focus", __FILE__, __LINE__);
    if (frame->mouse.m_buttonState)
        ErrorAssert("!m_buttonState", __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void FrameSetMouseFlags (FrameId frameId, uint32_t set, uint32_t clear) {
    CFrame * frame = FrameGet(frameId);
    frame->mouse.m_flags = set | (frame->mouse.m_flags & ~clear);
}

FrameId FrameGetFrameUnderMouse () {
    return !s_inputBlocked && FrameIsValid(s_mouseFocus) ? s_mouseFocus : 0;
}

void FrameSetInputBlocked (bool blocked) {
    if (blocked == s_inputBlocked)
        return;
    s_inputBlocked = blocked;
    FrameShowCursor(!blocked);
    if (blocked)
        FrameTipActivate(nullptr);
}

void FrameDragStart (FrameId sourceFrameId, unsigned button, uint32_t dragFlags, uint32_t dragType,
                     const void * data, unsigned dataBytes) {
    if (!sourceFrameId)
        ErrorAssert("sourceFrameId", __FILE__, __LINE__);
    FrameLookup(sourceFrameId);
    ASSERT(button < BUTTONS);
    if (s_dragSource) {
        s_dragResult = 0;
        MouseDragEnd();
    }
    s_dragSource = sourceFrameId;
    s_dragButton = button;
    s_dragFlags  = dragFlags;
    s_dragType   = dragType;
    s_dragResult = (uint32_t) -1;
    if (dataBytes) {
        s_dragCopy = MEM_ALLOC(dataBytes);
        memcpy(s_dragCopy, data, dataBytes);
        s_dragData = s_dragCopy;
    } else {
        s_dragData = data;
    }
    if (s_mouseFocus != sourceFrameId)
        MouseFocusChange(sourceFrameId);
    MouseMoveStep(s_last);
}

void FrameDragCancel () {
    if (!s_dragSource)
        return;
    s_dragResult = 0;
    MouseDragEnd();
}

bool FrameIsDragging () {
    return s_dragSource != 0;
}

bool FrameCaptureMouse (unsigned button) {
    return EventBeginMouseCapture(button);
}

bool FrameIsMouseButtonDown (unsigned button) {
    return EventIsButtonDown(button);
}
