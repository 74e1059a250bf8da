#pragma once
// The instance template of the game's windows: a window keeps one object
// (derived from UiCtlInstance) in its class's param slot, and its frame
// procedure, UiCtlInstanceProc<T>, creates the object on FRAME_MSG_CREATE,
// routes every message through UiCtlInstance::Dispatch (the matching handler
// first, then FrameDefProc) and frees the object after FRAME_MSG_DESTROY.
//
// The handler table is a contract: 31 slots in this order, each fed the
// message record or the reply as listed. Slots 7, 11 and 12 get no message.
//
// A class T may also hide two hooks of the base:
//   static void QueryBase (FrameClassBaseQuery * query);    message 4, no object yet
//   bool OnControlMsg (const FrameMsgHdr &, void * msg, void * reply, int * result);
//       its own messages (FRAME_MSG_EX and up); true answers with *result,
//       neither dispatched nor passed on.

#include "engine/frame/frame.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

#define UI_ASSERT_NAMED(expr, name) ((expr) ? (void) 0 : ErrorAssert(name, __FILE__, __LINE__))

class UiCtlInstance {
public:
    // The object in the class's param slot; asserts that there is one.
    static UiCtlInstance * Ptr (const FrameMsgHdr & hdr);
    // The slot of the message, then FrameDefProc, whose result it returns.
    int Dispatch (const FrameMsgHdr & hdr, void * msg, void * reply);

    static void QueryBase (FrameClassBaseQuery *) {}
    bool OnControlMsg (const FrameMsgHdr &, void *, void *, int *) { return false; }

    virtual void OnUpdate (void * msg);                   // 0: FRAME_MSG_UPDATE
    virtual void OnTick (void * msg);                     // 1: FRAME_MSG_TICK
    virtual void OnDraw (void * msg);                     // 2: FRAME_MSG_DRAW
    virtual void OnChar (void * msg);                     // 3: FRAME_MSG_CHAR
    virtual void OnCloseQuery (void * reply);             // 4: FRAME_MSG_CLOSE_QUERY, the veto word
    virtual void OnNcDraw (void * msg);                   // 5: FRAME_MSG_PAINT
    virtual void OnCreate (void * msg);                   // 6: FRAME_MSG_CREATE, void ** to the create param
    virtual void OnReserved7 ();                          // 7
    virtual void OnDestroy ();                            // 8: FRAME_MSG_DESTROY
    virtual void OnEnable (void * msg);                   // 9: FRAME_MSG_ENABLE
    virtual void OnQueryInsets (void * reply);            // 10: FRAME_MSG_QUERY_INSETS, the insets rect
    virtual void OnReserved11 (void * arg);               // 11
    virtual void OnReserved12 (void * arg);               // 12
    virtual void OnKey (void * msg);                      // 13: FRAME_MSG_KEY_DOWN
    virtual void OnKeymapChanged ();                      // 14: FRAME_MSG_KEYMAP_CHANGED
    virtual void OnTextScale (void * msg);                // 15: FRAME_MSG_TEXT_SCALE
    virtual void OnMouseDown (void * msg);                // 16: FRAME_MSG_MOUSE_DOWN
    virtual void OnMouseHover (void * msg);               // 17: FRAME_MSG_MOUSE_HOVER
    virtual void OnMouseMove (void * msg);                // 18: message 42
    virtual void OnMouseUp (void * msg);                  // 19: FRAME_MSG_MOUSE_UP
    virtual void OnPostedEvent (void * msg);              // 20: FRAME_MSG_POSTED_EVENT
    virtual void OnChildNotify (void * msg);              // 21: FRAME_MSG_CHILD_NOTIFY
    virtual void OnNotify (void * msg, void * reply);     // 22: FRAME_MSG_NOTIFY, the handled word
    virtual void OnPlaced (void * msg);                   // 23: FRAME_MSG_MOVED
    virtual void OnPreRender (void * msg);                // 24: FRAME_MSG_PRE_RENDER
    virtual void OnRender (void * msg);                   // 25: FRAME_MSG_RENDER
    virtual void OnShow (void * msg);                     // 26: FRAME_MSG_SHOW
    virtual void OnResize (void * msg);                   // 27: FRAME_MSG_RECT_CHANGED
    virtual void OnMeasure (void * msg);                  // 28: FRAME_MSG_MEASURE, answer in the record
    virtual void OnTextDecoded (void * msg);              // 29: FRAME_MSG_TEXT_DECODED
    virtual void OnTimer (void * msg);                    // 30: FRAME_MSG_TIMER

    // 0 while the constructor runs.
    FrameId m_frameId = 0;

protected:
    // Freed by the class's procedure as its own type, never through the base.
    ~UiCtlInstance () = default;

    // The empty handler of every one-argument slot.
    void OnMsgNop (void *) {}
};

// The frame procedure of the class T, to hand to FrameCreate or FrameSubclass.
template <class T>
int UiCtlInstanceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        T::QueryBase((FrameClassBaseQuery *) msg);
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
        T * ptr    = new (MEM_ALLOC(sizeof(T))) T();
        *hdr.param = static_cast<UiCtlInstance *>(ptr);
        UiCtlInstance::Ptr(hdr)->m_frameId = hdr.frameId;
    }
    if (!hdr.param || !*hdr.param)
        return 0;
    T * ptr = static_cast<T *>(UiCtlInstance::Ptr(hdr));
    if (hdr.msgId >= FRAME_MSG_EX) {
        int result = 0;
        if (ptr->OnControlMsg(hdr, msg, reply, &result))
            return result;
    }
    const int result = ptr->Dispatch(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_DESTROY) {
        ptr = static_cast<T *>(UiCtlInstance::Ptr(hdr));
        // The object is exactly a T (made above), so no virtual call is needed.
        ptr->T::~T();
        MemFree(ptr);
        *hdr.param = nullptr;
    }
    return result;
}
