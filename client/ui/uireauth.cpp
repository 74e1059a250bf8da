// The re-authentication panel. Its object lives in the frame's create-param
// slot from create to destroy; the layout scales with the panel, the button
// keeping its own measured size.

#include "client/ui/uireauth.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"
#include "base/rtl/mem.h"

namespace {

constexpr uint32_t UIREAUTH_BUTTON_STYLES = 0x324000;
constexpr uint32_t UIREAUTH_TEXT_STYLES   = 0x24000;
constexpr unsigned UIREAUTH_TEXT_BUTTON   = 485;
constexpr unsigned UIREAUTH_TEXT_EXPLAIN  = 484;

struct UiReauthPanel {
    FrameId frameId;
};

void UiReauthCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!obj");
    auto * panel   = (UiReauthPanel *) MEM_ALLOC(sizeof(UiReauthPanel));
    panel->frameId = hdr.frameId;
    *hdr.param     = panel;
    const FrameId button = FrameCreate(hdr.frameId, UIREAUTH_BUTTON_STYLES, UI_REAUTH_CHILD_BUTTON, UiCtlBtnProc,
                                       nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(UIREAUTH_TEXT_BUTTON));
    FrameCreate(hdr.frameId, UIREAUTH_TEXT_STYLES, UI_REAUTH_CHILD_TEXT, CtlTextProc,
                (void *) TextEncode(UIREAUTH_TEXT_EXPLAIN), nullptr);
}

void UiReauthDestroy (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(*hdr.param, "obj");
    MemFree(*hdr.param);
    *hdr.param = nullptr;
}

void UiReauthOnNotify (FrameId panel, const FrameNotifyMsg & note) {
    if (note.childCode == UI_REAUTH_CHILD_BUTTON && note.notifyId == CTL_NOTIFY_CLICKED) {
        FrameEnable(note.childId, false);
        UiReloginBoxCreate(panel, UI_REAUTH_CHILD_BOX);
    }
    // The box answers 6 when the player gave up on logging in.
    else if (note.childCode == UI_REAUTH_CHILD_BOX && note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
        FrameEnable(FrameGetChild(panel, UI_REAUTH_CHILD_BUTTON), true);
    }
}

void UiReauthLayout (FrameId panel, const MathVec2 & size) {
    FrameSetRect(FrameGetChild(panel, UI_REAUTH_CHILD_TEXT), { 0.125f * size.x, 0.45f * size.y },
                 { 0.75f * size.x, 0.5f * size.y });
    const FrameId  button   = FrameGetChild(panel, UI_REAUTH_CHILD_BUTTON);
    const MathVec2 measured = FrameMeasure(button, size);
    FrameSetRect(button, { (size.x - measured.x) * 0.5f, 0.25f * size.y }, measured);
}

} // namespace

int UiReauthProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            UiReauthCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            UiReauthDestroy(hdr);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            UiReauthOnNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            UiReauthLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
