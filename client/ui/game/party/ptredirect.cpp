// The redirect notice: the game view shows it when the server offers to move
// the party elsewhere; the leader gets the button that accepts the offer.

#include "client/ui/game/party/ptoutpost.h"

#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/pt_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"

namespace {

constexpr FrameChildCode PT_REDIRECT_CHILD_BUTTON = 0;
constexpr FrameChildCode PT_REDIRECT_CHILD_TEXT   = 1;
constexpr uint32_t       PT_REDIRECT_BUTTON_STYLES = 0x220000;
constexpr uint32_t       PT_REDIRECT_TEXT_STYLES   = 0x24000;
constexpr unsigned       PT_TEXT_REDIRECT_LEADER   = 1224;
constexpr unsigned       PT_TEXT_REDIRECT_MEMBER   = 1225;
constexpr unsigned       PT_TEXT_REDIRECT_ACCEPT   = 1226;

void PtRedirectUpdate (FrameId frameId) {
    const FrameId button = FrameGetChild(frameId, PT_REDIRECT_CHILD_BUTTON);
    PT_ASSERT_NAMED(button, "redirBtn");
    const bool leader = PartyCliIsLeader();
    CtlTextSetCodedText(FrameGetChild(frameId, PT_REDIRECT_CHILD_TEXT),
                        TextEncode(leader ? PT_TEXT_REDIRECT_LEADER : PT_TEXT_REDIRECT_MEMBER));
    FrameShow(button, leader);
    FrameShow(frameId, true);
}

} // namespace

int PtRedirectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameCreate(hdr.frameId, PT_REDIRECT_BUTTON_STYLES, PT_REDIRECT_CHILD_BUTTON, UiCtlBtnProc,
                        (void *) TextEncode(PT_TEXT_REDIRECT_ACCEPT), L"BtnRedirect");
            FrameCreate(hdr.frameId, PT_REDIRECT_TEXT_STYLES, PT_REDIRECT_CHILD_TEXT, UiCtlTextProc,
                        nullptr, L"TxtRedirect");
            PtRedirectUpdate(hdr.frameId);
            FrameRegisterMsg(hdr.frameId, UI_MSG_PARTY_FLAGS_CHANGED);
            FrameSetForm(hdr.frameId, PT_REDIRECT_FORM);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == PT_REDIRECT_CHILD_BUTTON && notify.notifyId == CTL_NOTIFY_CLICKED)
                PartyCliAcceptRedirect();
        } return 1;
        case UI_MSG_PARTY_FLAGS_CHANGED:
            PtRedirectUpdate(hdr.frameId);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
