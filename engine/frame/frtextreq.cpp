// Text requests of frames: a decode whose result comes back as a frame
// message. One table serves every frame; a frame's requests are cancelled
// when it dies, so a result never reaches a dead frame.

#include "engine/frame/frparts.h"

#include "base/rtl/hash.h"
#include "base/rtl/mem.h"
#include "engine/text/text.h"

#include <new>

namespace {

struct FrameTextKey {
    FrameId   frameId;
    uintptr_t param;

    uint32_t GetHash () const {
        uint64_t words = (uint64_t) frameId << 32 ^ (uint64_t) param;
        return Hash32Compute(&words, sizeof(words));
    }
    bool operator== (const FrameTextKey & key) const { return frameId == key.frameId && param == key.param; }
};

struct FrameTextRequest : FrameTextKey {
    THashLink link;
};

THash<FrameTextRequest, FrameTextKey> & Requests () {
    static THash<FrameTextRequest, FrameTextKey> s_requests(&FrameTextRequest::link);
    return s_requests;
}

void Free (FrameTextRequest * record) {
    Requests().Remove(record);
    record->~FrameTextRequest();
    MemFree(record);
}

void OnTextDecoded (void * param, const wchar_t string[]) {
    FrameTextRequest *  record  = (FrameTextRequest *) param;
    FrameId             frameId = record->frameId;
    FrameMsgTextDecoded msg{ record->param, string };
    Free(record);
    FrameMsgSend(FrameGet(frameId), FRAME_MSG_TEXT_DECODED, &msg, nullptr);
}

void Cancel (FrameTextRequest * record) {
    TextCancelDecode(OnTextDecoded, record);
    Free(record);
}

} // namespace

void FrameRequestText (FrameId frameId, const wchar_t text[], uintptr_t param) {
    FrameAssertValid(frameId);
    if (FrameTextRequest * earlier = Requests().Find({ frameId, param }))
        Cancel(earlier);
    FrameTextRequest * record = new (MEM_ALLOC(sizeof(FrameTextRequest))) FrameTextRequest();
    record->frameId           = frameId;
    record->param             = param;
    Requests().Add(record);
    TextDecode(text, OnTextDecoded, record);
}

void FramePartTextDestroy (CFrame * frame) {
    THash<FrameTextRequest, FrameTextKey> & requests = Requests();
    for (FrameTextRequest * record = requests.Head(); record;) {
        FrameTextRequest * next = requests.Next(record);
        if (record->frameId == frame->msg.m_id)
            Cancel(record);
        record = next;
    }
}
