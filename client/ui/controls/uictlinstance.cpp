#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frinput.h"

UiCtlInstance * UiCtlInstance::Ptr (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(hdr.param, "hdr.param");
    auto * ptr = (UiCtlInstance *) *hdr.param;
    UI_ASSERT_NAMED(ptr, "ptr");
    return ptr;
}

int UiCtlInstance::Dispatch (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_UPDATE:          OnUpdate(msg); break;
        case FRAME_MSG_TICK:            OnTick(msg); break;
        case FRAME_MSG_DRAW:            OnDraw(msg); break;
        case FRAME_MSG_CHAR:            OnChar(msg); break;
        case FRAME_MSG_CLOSE_QUERY:     OnCloseQuery(reply); break;
        case FRAME_MSG_PAINT:           OnNcDraw(msg); break;
        case FRAME_MSG_CREATE:          OnCreate(msg); break;
        case FRAME_MSG_DESTROY:         OnDestroy(); break;
        case FRAME_MSG_ENABLE:          OnEnable(msg); break;
        case FRAME_MSG_QUERY_INSETS:    OnQueryInsets(reply); break;
        case FRAME_MSG_KEY_DOWN:        OnKey(msg); break;
        case FRAME_MSG_KEYMAP_CHANGED:  OnKeymapChanged(); break;
        case FRAME_MSG_TEXT_SCALE:      OnTextScale(msg); break;
        case FRAME_MSG_MOUSE_DOWN:      OnMouseDown(msg); break;
        case FRAME_MSG_MOUSE_HOVER:     OnMouseHover(msg); break;
        case FRAME_MSG_MOUSE_MOVE:      OnMouseMove(msg); break;
        case FRAME_MSG_MOUSE_UP:        OnMouseUp(msg); break;
        case FRAME_MSG_POSTED_EVENT:    OnPostedEvent(msg); break;
        case FRAME_MSG_CHILD_NOTIFY:    OnChildNotify(msg); break;
        case FRAME_MSG_NOTIFY:          OnNotify(msg, reply); break;
        case FRAME_MSG_MOVED:           OnPlaced(msg); break;
        case FRAME_MSG_PRE_RENDER:      OnPreRender(msg); break;
        case FRAME_MSG_RENDER:          OnRender(msg); break;
        case FRAME_MSG_SHOW:            OnShow(msg); break;
        case FRAME_MSG_RECT_CHANGED:    OnResize(msg); break;
        case FRAME_MSG_MEASURE:         OnMeasure(msg); break;
        case FRAME_MSG_TEXT_DECODED:    OnTextDecoded(msg); break;
        case FRAME_MSG_TIMER:           OnTimer(msg); break;
        default:                        break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void UiCtlInstance::OnUpdate (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnTick (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnDraw (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnChar (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnCloseQuery (void * reply) { OnMsgNop(reply); }
void UiCtlInstance::OnNcDraw (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnCreate (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnReserved7 () {}
void UiCtlInstance::OnDestroy () {}
void UiCtlInstance::OnEnable (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnQueryInsets (void * reply) { OnMsgNop(reply); }
void UiCtlInstance::OnReserved11 (void * arg) { OnMsgNop(arg); }
void UiCtlInstance::OnReserved12 (void * arg) { OnMsgNop(arg); }
void UiCtlInstance::OnKey (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnKeymapChanged () {}
void UiCtlInstance::OnTextScale (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnMouseDown (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnMouseHover (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnMouseMove (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnMouseUp (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnPostedEvent (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnChildNotify (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnNotify (void *, void *) {}
void UiCtlInstance::OnPlaced (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnPreRender (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnRender (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnShow (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnResize (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnMeasure (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnTextDecoded (void * msg) { OnMsgNop(msg); }
void UiCtlInstance::OnTimer (void * msg) { OnMsgNop(msg); }
