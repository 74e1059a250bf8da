// The message core: frame ids, class stacks and dispatch.
//
// A message reaches the topmost class that has a procedure and the
// dispatchable bit; FrameDefProc walks down from the class that handles it.
// Headers are built on the stack for every delivery, so nothing here
// allocates once a frame exists. Handlers may destroy the frame they are
// handling: ids of destroyed frames stay dead until the next update step, so
// a stale id is caught by FrameIsValid instead of reaching another frame.

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "base/rtl/error.h"

namespace {

CFrame * const DEAD = (CFrame *) ~(uintptr_t) 0;

// Entry 0 is reserved, so no live frame ever has id 0.
TArray<CFrame *> s_ids;
TArray<FrameId>  s_freeIds;
TArray<FrameId>  s_pendingIds;
unsigned         s_liveFrames;

// Every procedure ever used since the registry was last emptied, sorted by
// address, so each gets class init and class shut-down once.
TArray<FrameProc> s_procs;

bool Validate (FrameId id) {
    if (id >= s_ids.Count())
        return false;
    CFrame * frame = s_ids.Ptr()[id];
    return frame && frame != DEAD;
}

int SendClassWide (FrameProc proc, unsigned msgId) {
    FrameMsgHdr hdr = {};
    hdr.msgId       = msgId;
    return proc(hdr, nullptr, nullptr);
}

// Lower bound of proc in the registry.
unsigned ProcFind (FrameProc proc, bool * found) {
    unsigned lo = 0;
    unsigned hi = s_procs.Count();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if ((uintptr_t) s_procs.Ptr()[mid] < (uintptr_t) proc)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_procs.Count() && s_procs.Ptr()[lo] == proc;
    return lo;
}

void ProcRegister (FrameProc proc) {
    bool     found;
    unsigned index = ProcFind(proc, &found);
    if (found)
        return;
    s_procs.Insert(index, proc);
    SendClassWide(proc, FRAME_MSG_CLASS_INIT);
}

void ProcShutdownAll () {
    // A procedure first used during shut-down is inserted and shut down too.
    while (unsigned count = s_procs.Count()) {
        FrameProc proc = s_procs.Ptr()[count - 1];
        s_procs.ShrinkCount(count - 1);
        SendClassWide(proc, FRAME_MSG_CLASS_SHUTDOWN);
    }
    s_procs.Destroy();
}

int Deliver (CFrame * frame, unsigned index, unsigned msgId, void * msg, void * reply) {
    FrameClass & entry = frame->msg.m_classes.Ptr()[index];
    FrameMsgHdr  hdr   = { frame->msg.m_id, msgId, &entry.param, frame->styles, entry.flags, index };
    return entry.proc(hdr, msg, reply);
}

} // namespace

// ---------------------------------------------------------------------------
// Ids
// ---------------------------------------------------------------------------

CFrame * FrameLookup (FrameId id) {
    ASSERT(Validate(id));
    return s_ids.Ptr()[id];
}

CFrame * FrameGet (FrameId frameId) {
    ASSERT(frameId);
    return FrameLookup(frameId);
}

bool FrameIsValid (FrameId frameId) {
    return frameId && Validate(frameId);
}

void FrameAssertValid (FrameId frameId) {
    FrameGet(frameId);
}

void FrameReleasePendingIds () {
    for (FrameId id : s_pendingIds) {
        s_ids.Ptr()[id] = nullptr;
        s_freeIds.Add(id);
    }
    s_pendingIds.ShrinkCount(0);
}

void FrameMsgPartInit (CFrame * frame, FrameChildCode childCode) {
    if (!s_ids.Count())
        s_ids.Add(nullptr);
    FrameId id;
    if (s_freeIds.Count()) {
        id               = s_freeIds.Pop();
        s_ids.Ptr()[id]  = frame;
    } else {
        id = s_ids.Add(frame);
    }
    frame->msg.m_id        = id;
    frame->msg.m_childCode = childCode;
    ++s_liveFrames;
}

unsigned FrameGetLiveCount () {
    return s_liveFrames;
}

void FrameMsgPartDestroy (CFrame * frame) {
    FrameId id = frame->msg.m_id;
    ASSERT(s_ids[id] == frame);
    s_ids.Ptr()[id] = DEAD;
    s_pendingIds.Add(id);
    FrameBcastDropAll(frame);
    frame->msg.m_classes.Destroy();
    ASSERT(s_liveFrames);
    if (!--s_liveFrames)
        ProcShutdownAll();
}

// ---------------------------------------------------------------------------
// Class stacks
// ---------------------------------------------------------------------------

void FrameMsgBuildClasses (CFrame * frame, FrameId parentId, FrameProc proc, void * createParam, TArray<void *> * params) {
    TArray<FrameClass> & classes = frame->msg.m_classes;
    uint32_t pendingFlags = 0;
    while (proc) {
        ProcRegister(proc);
        classes.Add({ proc, nullptr, pendingFlags });
        params->Add(createParam);

        FrameClassBaseQuery query = { parentId, &frame->styles, createParam, nullptr, 0, nullptr };
        FrameMsgHdr hdr = {};
        hdr.msgId       = FRAME_MSG_CLASS_BASE;
        proc(hdr, &query, nullptr);

        FrameProc baseProc  = query.baseProc;
        uint32_t  baseFlags = query.baseFlags;
        ASSERT(!(baseFlags & CLASS_FLAG_DISPATCHABLE));
        ASSERT(baseProc != proc);
        proc         = baseProc;
        createParam  = query.baseCreateParam;
        pendingFlags = baseFlags;
    }

    unsigned count = classes.Count();
    for (unsigned i = 0; i < count / 2; ++i) {
        std::swap(classes.Ptr()[i], classes.Ptr()[count - 1 - i]);
        std::swap(params->Ptr()[i], params->Ptr()[count - 1 - i]);
    }
}

void FrameMsgCreateClasses (CFrame * frame, const TArray<void *> & params) {
    // Classes pushed by a create handler get their own create message.
    for (unsigned i = 0; i < params.Count(); ++i) {
        FrameClass & entry = frame->msg.m_classes[i];
        entry.flags |= CLASS_FLAG_DISPATCHABLE;
        void * createParam = params.Ptr()[i];
        Deliver(frame, i, FRAME_MSG_CREATE, &createParam, nullptr);
    }
}

void FrameMsgDestroyClasses (CFrame * frame) {
    TArray<FrameClass> & classes = frame->msg.m_classes;
    for (unsigned i = classes.Count(); i-- > 0;) {
        if (i >= classes.Count())
            continue;
        if (classes.Ptr()[i].proc)
            Deliver(frame, i, FRAME_MSG_DESTROY, nullptr, nullptr);
        if (i < classes.Count())
            classes.Ptr()[i].flags &= ~CLASS_FLAG_DISPATCHABLE;
    }
    classes.Destroy();
}

unsigned FrameSubclass (FrameId frameId, FrameProc proc, uint32_t classFlags) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(proc);
    unsigned index = frame->msg.m_classes.Add({ nullptr, nullptr, 0 });
    FrameSetClass(frameId, index, proc, classFlags);
    return index;
}

void FrameSetClass (FrameId frameId, unsigned index, FrameProc proc, uint32_t classFlags) {
    CFrame * frame = FrameGet(frameId);
    if (frame->msg.ReplaceableClass(index).proc)
        Deliver(frame, index, FRAME_MSG_DESTROY, nullptr, nullptr);
    // The destroy handler may have taken the frame or the entry with it.
    TArray<FrameClass> & classes = frame->msg.m_classes;
    if (!FrameIsValid(frameId) || index >= classes.Count())
        return;
    classes[index].proc  = proc;
    classes[index].flags = classFlags | CLASS_FLAG_DISPATCHABLE;
    if (!proc)
        return;
    ProcRegister(proc);
    void * createParam = nullptr;
    Deliver(frame, index, FRAME_MSG_CREATE, &createParam, nullptr);
    if (FrameIsValid(frameId) && index < classes.Count())
        classes[index].flags |= CLASS_FLAG_DISPATCHABLE;
}

void FramePopClass (FrameId frameId, unsigned index) {
    FrameGet(frameId)->msg.PopClass(index);
}

bool FrameHasClass (FrameId frameId, FrameProc proc) {
    for (const FrameClass & entry : FrameGet(frameId)->msg.m_classes) {
        if (entry.proc == proc)
            return true;
    }
    return false;
}

void FrameSetSubclassFlags (FrameId frameId, FrameProc subclassFrameProc, uint32_t set, uint32_t clear) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(subclassFrameProc);
    ASSERT(!(set & CLASS_FLAG_DISPATCHABLE));
    ASSERT(!(clear & CLASS_FLAG_DISPATCHABLE));
    for (FrameClass & entry : frame->msg.m_classes) {
        if (entry.proc == subclassFrameProc)
            entry.flags = set | (entry.flags & ~clear);
    }
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

int FrameMsgSend (CFrame * frame, unsigned msgId, void * msg, void * reply) {
    ASSERT(msgId != FRAME_MSG_CREATE);
    ASSERT(msgId != FRAME_MSG_DESTROY);
    const TArray<FrameClass> & classes = frame->msg.m_classes;
    for (unsigned i = classes.Count(); i-- > 0;) {
        const FrameClass & entry = classes.Ptr()[i];
        if (entry.proc && (entry.flags & CLASS_FLAG_DISPATCHABLE))
            return Deliver(frame, i, msgId, msg, reply);
    }
    return 0;
}

int FrameSendMsg (FrameId frameId, unsigned msgId, void * msg, void * reply) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(msgId >= FRAME_MSG_EX);
    return FrameMsgSend(frame, msgId, msg, reply);
}

int FrameDefProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (!hdr.frameId || !Validate(hdr.frameId))
        return 0;
    if (hdr.msgId == FRAME_MSG_CREATE || hdr.msgId == FRAME_MSG_DESTROY)
        return 0;
    CFrame * frame = s_ids.Ptr()[hdr.frameId];
    ASSERT(hdr.reserved < frame->msg.m_classes.Count());
    for (unsigned i = hdr.reserved; i-- > 0;) {
        FrameClass & entry = frame->msg.m_classes.Ptr()[i];
        if (!entry.proc)
            continue;
        FrameMsgHdr next = { hdr.frameId, hdr.msgId, &entry.param, hdr.styles, entry.flags, i };
        return entry.proc(next, msg, reply);
    }
    return 0;
}

int FrameSendTextMsg (FrameId frameId, unsigned msgId, const wchar_t text[], int maxChars, const MathRect & rect,
                      uint32_t flags, uint32_t wordA, uint32_t wordB, FrameTextParams * params, void * models) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(msgId >= FRAME_MSG_EX);
    ASSERT(text);
    FrameMsgText record = { text, maxChars, rect, flags, wordA, wordB, params, models };
    return FrameMsgSend(frame, msgId, &record, nullptr);
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

int FrameMsgNotify (CFrame * child, unsigned notifyId, uintptr_t value, void * param) {
    if (!child->relation.m_parent)
        return 0;
    FrameId        childId = child->msg.m_id;
    FrameNotifyMsg record  = { childId, child->msg.m_childCode, notifyId, value, param };
    uint32_t       handled = 0;
    FrameMsgSend(child, FRAME_MSG_NOTIFY, &record, &handled);
    if (!Validate(childId) || handled)
        return 0;
    return FrameMsgSend(child->relation.m_parent->m_frame, FRAME_MSG_CHILD_NOTIFY, &record, nullptr);
}

int FrameNotify (FrameId childId, unsigned notifyId, uintptr_t value, void * param) {
    ASSERT(childId);
    CFrame * child = FrameLookup(childId);
    ASSERT(notifyId >= FRAME_NOTIFY_EX);
    return FrameMsgNotify(child, notifyId, value, param);
}
