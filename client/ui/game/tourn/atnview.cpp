// The game view's side of the auto-tournament window: floating dialog 9,
// opened by the server, by a battle's detail button and by the toggle
// message, and the mission status panel that follows it.

#include "client/ui/game/tourn/atn_local.h"

#include "client/char/chcliui.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/score/score.h"

namespace {

constexpr unsigned       ATN_ROW          = 9;
constexpr FrameChildCode ATN_STATUS_PANEL = 87;

// The mission status panel in its least form: it keeps whether the window
// is shown as its user data, and lists the score boxes.
int AtnStatusPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            FrameRegisterMsg(hdr.frameId, UI_MSG_AUTO_TOURN_NOTIFY);
            uint32_t shown = 0;
            FrameBroadcastMsg(UI_MSG_IS_AUTO_TOURN_SHOWN, nullptr, &shown);
            FrameSetUserData(hdr.frameId, shown);
            FrameCreate(hdr.frameId, SCORE_BOX_LIST_STYLE, SCORE_BOX_LIST_CHILD, ScoreBoxListProc, nullptr, nullptr);
        } break;
        case UI_MSG_AUTO_TOURN_NOTIFY:
            FrameSetUserData(hdr.frameId, *(const uint32_t *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

void AtnViewRegister (FrameId view) {
    const unsigned msgIds[] = { UI_MSG_OPEN_AUTO_TOURN, UI_MSG_TOGGLE_AUTO_TOURN, UI_MSG_BATTLE_SELECTION };
    for (unsigned msgId : msgIds)
        FrameRegisterMsg(view, msgId);
    FrameCreate(view, 0, ATN_STATUS_PANEL, AtnStatusPanelProc, nullptr, nullptr);
}

bool AtnViewRoute (FrameId view, unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_OPEN_AUTO_TOURN:
            GmFloatingDialogOpen(view, ATN_ROW, msg);
            return true;
        case UI_MSG_TOGGLE_AUTO_TOURN:
            GmFloatingDialogToggle(view, ATN_ROW);
            return true;
        case UI_MSG_BATTLE_SELECTION:
            if (const FrameId window = GmFloatingDialogOpen(view, ATN_ROW))
                FrameSendMsg(window, ATN_MSG_SHOW_TOURNAMENT, msg, nullptr);
            return true;
    }
    return false;
}

bool AtnStatusPanelIsWindowShown (FrameId view) {
    const FrameId panel = FrameGetChild(view, ATN_STATUS_PANEL);
    return panel && FrameGetUserData(panel) != 0;
}
