// Stand-in until the pre-game scene is built. Its page state lives in the
// class's param slot.

#include "client/ui/uipregame.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/uigame.h"
#include "engine/standin/standin.h"

int UiPregameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    uintptr_t & state = *(uintptr_t *) hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            StandInLog("UiPregameProc(create)");
            state = UI_STATE_PREGAME_LOGIN;
            break;
        case UI_PREGAME_MSG_QUERY_STATE: *(uint32_t *) msg = (uint32_t) state; return 1;
        case UI_PREGAME_MSG_AUTO_LOGIN: {
            const UiPregameAutoLogin & login = *(const UiPregameAutoLogin *) msg;
            StandInLog("UiPregameProc(auto login)");
            GcApiLogin(login.accountName, login.password, login.characterName);
            return 1;
        }
        case UI_PREGAME_MSG_LOGIN_COMPLETED:
            StandInLog("UiPregameProc(login completed)");
            state = UI_STATE_PREGAME_CHAR_SELECT;
            return 1;
        case UI_PREGAME_MSG_START_CHAR_CREATE:
            StandInLog("UiPregameProc(start creation)");
            state = UI_STATE_PREGAME_CHAR_CREATE_PREPARE;
            return 1;
        case UI_PREGAME_MSG_LEAVE_CHAR_CREATE:
            StandInLog("UiPregameProc(leave creation)");
            state = UI_STATE_PREGAME_CHAR_SELECT;
            return 1;
        case UI_PREGAME_MSG_STORE_CLOSED: StandInLog("UiPregameProc(store closed)"); return 1;
        case UI_PREGAME_MSG_SHOW_PAGE:
            StandInLog("UiPregameProc(show page %u)", (unsigned) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
