// Frame life: creation and destruction put the parts of the record together
// and take them apart in a fixed order, with the messages that let the
// frame's classes and its parent react; then the state word and its queries.
//
// Handlers may destroy frames during any of these messages, so each step that
// follows a message checks the id again where the sequence allows it.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "engine/frame/frdrive.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

constexpr uint32_t STATE_INITIAL = FRAME_STATE_HIDEABLE | FRAME_STATE_TEXT;

// Below 0, frames hidden with the interface are left out of drawing.
int s_interfaceShown;

// The record with its parts in record order; the root has no parent.
CFrame * NewRecord (CFrame * parent, uint32_t styles, FrameChildCode childCode, const wchar_t formControlName[]) {
    CFrame * frame = new (MEM_ALLOC(sizeof(CFrame))) CFrame;
    FrameMsgPartInit(frame, childCode);
    FramePartRectInit(frame);
    frame->relation.Link(frame, parent ? &parent->relation : nullptr, childCode, formControlName);
    if (formControlName) {
        FrameFormNoteControlName(formControlName);
        FrameFormBindNewControl(frame, parent, formControlName);
    }
    frame->state.m_bits  = STATE_INITIAL;
    frame->styles        = styles;
    frame->text.m_style  = parent ? parent->text.m_style : FRAME_TEXT_STYLE_DEFAULT;
    FrameTimerPartInit(frame);
    frame->userData      = 0;
    FramePartCacheInit(frame);
    return frame;
}

void SetStateBit (FrameId frameId, uint32_t bit, bool on) {
    CFrame * frame = FrameGet(frameId);
    FrameSetState(frame, on ? bit : 0, on ? 0 : bit);
}

} // namespace

void FrameSetState (CFrame * frame, uint32_t set, uint32_t clear) {
    uint32_t state   = set | (frame->state.m_bits & ~clear);
    uint32_t changed = state ^ frame->state.m_bits;
    if (!changed)
        return;
    frame->state.m_bits = state;
    FramePartCacheState(frame, state, changed);
    FramePartContentState(frame, state, changed);
    FramePartKeyState(frame, state, changed);
    FramePartMouseState(frame, state, changed);
    FramePartTextState(frame, state, changed);
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

FrameId FrameRootCreate () {
    ASSERT(!FrameRelationRoot());
    CFrame * root = NewRecord(nullptr, 0, 0, nullptr);
    FrameSetState(root, FRAME_STATE_CREATED, 0);
    return root->msg.m_id;
}

void FrameRootDestroy () {
    if (CFrame * root = FrameRelationRoot())
        FrameDestroyRecord(root);
}

FrameId FrameCreate (FrameId parentId, uint32_t styles, FrameChildCode childCode, FrameProc frameProc,
                     void * createParam, const wchar_t formControlName[]) {
    CFrame * parent = parentId ? FrameLookup(parentId) : FrameRelationRoot();
    ASSERT(parent);
    ASSERT(frameProc);
    parentId = parent->msg.m_id;

    CFrame * frame = NewRecord(parent, styles, childCode, formControlName);
    FrameId  id    = frame->msg.m_id;

    TArray<void *> params(4);
    FrameMsgBuildClasses(frame, parentId, frameProc, createParam, &params);
    FramePartContentClassesBuilt(frame);
    FramePartKeyClassesBuilt(frame);
    FramePartMouseClassesBuilt(frame);
    FramePartRectParentReact(frame);
    FrameRelationAddToSets(frame);
    FrameSetState(frame, (frame->styles & FRAME_STYLE_HIDDEN ? FRAME_STATE_HIDDEN : 0)
                       | (frame->styles & FRAME_STYLE_DISABLED ? FRAME_STATE_DISABLED : 0), 0);
    FrameMsgCreateClasses(frame, params);

    FrameSetState(frame, FRAME_STATE_CREATED, 0);
    FrameMsgNotify(frame, FRAME_NOTIFY_CREATED, 0, nullptr);
    if (FrameIsValid(id))
        FrameMsgSend(frame, FRAME_MSG_CREATED, nullptr, nullptr);
    return id;
}

void FrameDestroyRecord (CFrame * frame) {
    ASSERT(frame->state.Test(FRAME_STATE_CREATED));
    FrameId id          = frame->msg.m_id;
    bool    wasDying    = frame->state.Test(FRAME_STATE_DESTROYING);
    FrameSetState(frame, FRAME_STATE_DESTROYING, 0);
    if (!wasDying)
        FrameMsgNotify(frame, FRAME_NOTIFY_DESTROYED, 0, nullptr);
    if (!FrameIsValid(id))
        return;

    while (CFrame * child = FrameRelationLastChild(frame)) {
        FrameDestroyRecord(child);
        if (!FrameIsValid(id))
            return;
    }

    FrameRelationRemoveFromSets(frame);
    FrameMsgDestroyClasses(frame);

    FramePartKeyUnregister(frame);
    FramePartMouseUnregister(frame);
    FramePartTextDestroy(frame);
    FramePartTooltipDestroy(frame);
    FrameTimerPartDestroy(frame);
    frame->relation.Unlink();
    FramePartRectDestroy(frame);
    FramePartNonClientDestroy(frame);
    FrameMsgPartDestroy(frame);
    FramePartMouseDestroy(frame);
    FramePartLayoutDestroy(frame);
    FramePartKeyDestroy(frame);
    frame->link.Unlink();
    FramePartCursorDestroy(frame);
    FramePartContentDestroy(frame);
    FramePartCacheDestroy(frame);

    frame->~CFrame();
    MemFree(frame);
}

void FrameDestroy (FrameId frameId) {
    ASSERT(frameId);
    if (!FrameIsValid(frameId))
        return;
    FrameDestroyRecord(FrameLookup(frameId));
}

void FrameDestroyChildren (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    while (CFrame * child = FrameRelationLastChild(frame)) {
        FrameDestroyRecord(child);
        if (!FrameIsValid(frameId))
            return;
    }
}

void FrameClose (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    uint32_t veto  = 0;
    FrameMsgSend(frame, FRAME_MSG_CLOSE_QUERY, nullptr, &veto);
    if (!FrameIsValid(frameId) || veto)
        return;
    FrameMsgNotify(frame, FRAME_NOTIFY_CLOSE, 0, &veto);
    if (!FrameIsValid(frameId) || veto)
        return;
    FrameDestroyRecord(frame);
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

int FrameShow (FrameId frameId, bool show) {
    CFrame * frame = FrameGet(frameId);
    bool     shown = !frame->state.Test(FRAME_STATE_HIDDEN);
    if (shown == show)
        return shown;
    FrameSetState(frame, show ? 0 : FRAME_STATE_HIDDEN, show ? FRAME_STATE_HIDDEN : 0);
    return FrameMsgSend(frame, FRAME_MSG_SHOW, FrameMsgFromValue(show), nullptr);
}

int FrameEnable (FrameId frameId, bool enable) {
    CFrame * frame   = FrameGet(frameId);
    bool     enabled = !frame->state.Test(FRAME_STATE_DISABLED);
    if (enabled == enable)
        return enabled;
    FrameSetState(frame, enable ? 0 : FRAME_STATE_DISABLED, enable ? FRAME_STATE_DISABLED : 0);
    return FrameMsgSend(frame, FRAME_MSG_ENABLE, FrameMsgFromValue(enable), nullptr);
}

bool FrameIsShown (FrameId frameId) {
    return !FrameGet(frameId)->state.Test(FRAME_STATE_HIDDEN);
}

bool FrameIsEnabled (FrameId frameId) {
    return !FrameGet(frameId)->state.Test(FRAME_STATE_DISABLED);
}

bool FrameIsTreeEnabled (FrameId frameId) {
    for (const FrameRelation * node = &FrameGet(frameId)->relation; node; node = node->m_parent) {
        const CFrame * frame = node->m_frame;
        if (frame->state.Test(FRAME_STATE_DISABLED))
            return false;
        if (frame->styles & (FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY))
            break;
    }
    return true;
}

bool FrameIsVisible (FrameId frameId) {
    for (const FrameRelation * node = &FrameGet(frameId)->relation; node; node = node->m_parent) {
        if (node->m_frame->state.Test(FRAME_STATE_NOT_VISIBLE))
            return false;
    }
    return true;
}

bool FrameHasFocus (FrameId frameId) {
    return FrameGet(frameId)->state.Test(FRAME_STATE_FOCUS);
}

bool FrameIsMouseOver (FrameId frameId) {
    return FrameGet(frameId)->state.Test(FRAME_STATE_MOUSE_OVER);
}

bool FrameIsDestroying (FrameId frameId) {
    return FrameGet(frameId)->state.Test(FRAME_STATE_DESTROYING);
}

uint32_t FrameTestStyles (FrameId frameId, uint32_t bits) {
    return FrameGet(frameId)->styles & bits;
}

void FrameSetStateBit400 (FrameId frameId, bool on) {
    SetStateBit(frameId, FRAME_STATE_CALLER_400, on);
}

void FrameSetStateBit1000 (FrameId frameId, bool on) {
    SetStateBit(frameId, FRAME_STATE_CALLER_1000, on);
}

void FrameSetInterfaceHideable (FrameId frameId, const void * hideable) {
    SetStateBit(frameId, FRAME_STATE_HIDEABLE, hideable != nullptr);
}

void FrameShowInterface (bool show) {
    bool wasShown = s_interfaceShown >= 0;
    s_interfaceShown += show ? 1 : -1;
    if (wasShown != (s_interfaceShown >= 0))
        FramePartCacheInvalidateLists();
}

bool FrameIsInterfaceShown () {
    return s_interfaceShown >= 0;
}

uintptr_t FrameGetUserData (FrameId frameId) {
    return FrameGet(frameId)->userData;
}

void FrameSetUserData (FrameId frameId, uintptr_t value) {
    FrameGet(frameId)->userData = value;
}
