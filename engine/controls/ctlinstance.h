#pragma once
// The instance template of the engine controls: a control keeps one object
// (derived from CtlInstance::CBase) in its class's param slot, with its frame
// id and a child layout, and CtlInstance::Proc does the prologue every such
// procedure shares: creating and freeing the object, applying and measuring
// the layout, and checking the slot before the control's own messages.
//
// The control class T supplies (all optional through CBase):
//   void Create (const FrameMsgHdr & hdr, void * msg);   after the object exists
//   void Destroy ();                                       before it is freed
//   void BuildLayout (Ui::CLayout * layout);               once, after Create
//   void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
//                                                          every other message with an object

#include "engine/controls/ctllayout.h"
#include "engine/controls/ctllocal.h"

namespace CtlInstance {

class CBase {
public:
    virtual ~CBase () = default;

    void Create (const FrameMsgHdr &, void *) {}
    void Destroy () {}
    void BuildLayout (Ui::CLayout *) {}
    void Handle (const FrameMsgHdr &, void *, void *) {}

    FrameId     m_frameId = 0;
    Ui::CLayout m_layout;
};

// The object the class's param slot points to.
template <class T = CBase>
T * Ptr (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(hdr.param, "hdr.param");
    CTL_ASSERT_NAMED(*hdr.param, "*hdr.param");
    return static_cast<T *>((CBase *) *hdr.param);
}

template <class T>
int Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_SHUTDOWN:
        case FRAME_MSG_CLASS_BASE:
            return FrameDefProc(hdr, msg, reply);
        case FRAME_MSG_CREATE: {
            CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            T * ptr    = new T{};
            *hdr.param = static_cast<CBase *>(ptr);
            CTL_ASSERT_NAMED(Ptr<T>(hdr) == ptr, "Ptr(hdr) == ptr");
            ptr->m_frameId = hdr.frameId;
            ptr->m_layout.SetFrame(hdr.frameId);
            ptr->Create(hdr, msg);
            ptr->BuildLayout(&ptr->m_layout);
            break;
        }
        case FRAME_MSG_DESTROY: {
            T * ptr = Ptr<T>(hdr);
            ptr->Destroy();
            delete ptr;
            *hdr.param = nullptr;
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            Ptr<T>(hdr)->m_layout.Apply(((const FrameMsgRectChanged *) msg)->window);
            break;
        case FRAME_MSG_MEASURE: {
            const int      result   = FrameDefProc(hdr, msg, reply);
            const auto &   measure  = *(const FrameMsgMeasure *) msg;
            const MathVec2 measured = Ptr<T>(hdr)->m_layout.Measure({ measure.availableWidth, measure.availableHeight });
            if (measured.x || measured.y)
                *measure.answer = measured;
            return result;
        }
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                CTL_ASSERT_NAMED(hdr.param == nullptr || *hdr.param != nullptr,
                                 "hdr.param == NULL || *hdr.param != NULL");
            if (hdr.param && *hdr.param)
                Ptr<T>(hdr)->Handle(hdr, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace CtlInstance
