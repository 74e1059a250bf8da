#include "client/ui/controls/uictlfade.h"

#include "base/rtl/error.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr float UI_TEXTSHY_SHY        = 0.2f;
constexpr float UI_TEXTSHY_HIDE_SECS  = 0.2f;
constexpr float UI_TEXTSHY_SHOW_SECS  = 0.6f;
constexpr float UI_FADEPANEL_IDLE     = 0.7f;
constexpr float UI_FADEPANEL_FADE_SECS = 0.2f;

// Whether the frame lies in the area; 0 never does.
bool UiFadeInArea (FrameId area, FrameId frameId) {
    return frameId && FrameIsAncestor(area, frameId);
}

struct UiCtlTextShy {
    FrameId frameId = 0;
    FrameId watched = UI_TEXTSHY_PARENT;

    FrameId Area () const { return watched == UI_TEXTSHY_PARENT ? FrameGetParent(frameId) : watched; }
};

void UiTextShyFade (FrameId frameId, bool shy) {
    if (shy)
        FrameFadeOpacity(frameId, 1, UI_TEXTSHY_SHY, UI_TEXTSHY_HIDE_SECS, 0);
    else
        FrameFadeOpacity(frameId, UI_TEXTSHY_SHY, 1, UI_TEXTSHY_SHOW_SECS, 0);
}

void UiTextShyHandle (const FrameMsgHdr & hdr, UiCtlTextShy * shy, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_OVER_CHANGED: {
            const auto & over     = *(const FrameMouseOverMsg *) msg;
            const bool   inside   = UiFadeInArea(shy->Area(), over.current);
            const bool   wasInside = UiFadeInArea(shy->Area(), over.previous);
            if (inside != wasInside)
                UiTextShyFade(hdr.frameId, inside);
            break;
        }
        case UI_TEXTSHY_MSG_SET_WATCHED:
            shy->watched = (FrameId) FrameMsgValue(msg);
            UiTextShyFade(hdr.frameId, UiFadeInArea(shy->Area(), FrameGetFrameUnderMouse()));
            break;
    }
}

class CUiFadePanel : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void *) {
        FrameSetOpacity(hdr.frameId, UI_FADEPANEL_IDLE);
        FrameRegisterMsg(hdr.frameId, FRAME_MSG_MOUSE_OVER_CHANGED);
    }
    void Handle (const FrameMsgHdr & hdr, void * msg, void *) {
        if (hdr.msgId != FRAME_MSG_MOUSE_OVER_CHANGED)
            return;
        const auto & over      = *(const FrameMouseOverMsg *) msg;
        const bool   inside    = UiFadeInArea(hdr.frameId, over.current);
        const bool   wasInside = UiFadeInArea(hdr.frameId, over.previous);
        if (inside && !wasInside)
            FrameFadeOpacity(hdr.frameId, UI_FADEPANEL_IDLE, 1, UI_FADEPANEL_FADE_SECS, 0);
        else if (!inside && wasInside)
            FrameFadeOpacity(hdr.frameId, 1, UI_FADEPANEL_IDLE, UI_FADEPANEL_FADE_SECS, 0);
    }
};

} // namespace

int UiCtlTextShyProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query          = *(FrameClassBaseQuery *) msg;
            query.baseProc        = CtlTextProc;
            query.baseCreateParam = query.createParam;
            break;
        }
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * shy   = new UiCtlTextShy;
            shy->frameId = hdr.frameId;
            *hdr.param   = shy;
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_MOUSE_OVER_CHANGED);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (UiCtlTextShy *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case UI_TEXTSHY_MSG_SET_WATCHED:
            UiTextShyHandle(hdr, (UiCtlTextShy *) *hdr.param, msg);
            return 0;
        default:
            if (hdr.param && *hdr.param)
                UiTextShyHandle(hdr, (UiCtlTextShy *) *hdr.param, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlFadePanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CUiFadePanel>(hdr, msg, reply);
}
