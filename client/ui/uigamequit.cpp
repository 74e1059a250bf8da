// The quit and options commands, pushed on the root frame: the quit
// question (root child 1) and the options window (root child 0), each
// allowed only in the UI states where it makes sense. Quitting leaves the
// game and the account: the game frame logs out once the game connection
// has closed, the pre-game scene at once; the program ends with its window.

#include "client/ui/uigame.h"

#include "client/const/constkey.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/dialog/dlgoptions.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t UIQUIT_KEY_OPTIONS_GAME = 193;
constexpr uint32_t UIQUIT_KEY_OPTIONS      = 141;
constexpr uint32_t UIQUIT_KEY_QUIT         = 135;
constexpr unsigned UIQUIT_KEYS             = 117;
constexpr uint32_t UIQUIT_DIALOG_STYLE     = 0x354000;
constexpr uint32_t UIQUIT_OPTIONS_STYLE    = 0x1020;
constexpr uint32_t UIQUIT_OPTIONS_GAME     = 0x20;
constexpr uint32_t UIQUIT_OPTIONS_KEY_GAME = 0x2020;
constexpr uint32_t UIQUIT_OPTIONS_DIALOG   = 0x59;
constexpr unsigned UIQUIT_TEXT_QUESTION    = 1145;
constexpr unsigned UIQUIT_TEXT_QUIT        = 25;
constexpr unsigned UIQUIT_TEXT_CANCEL      = 26;
constexpr unsigned UIQUIT_TEXT_CHARACTERS  = 58772;
constexpr unsigned UIQUIT_TEXT_OPTIONS     = 1345;

enum : unsigned {
    UIQUIT_NOTIFY_CANCEL     = DLG_MSG_NOTIFY_BTN2,
    UIQUIT_NOTIFY_CHARACTERS = DLG_MSG_NOTIFY_BTN4,
    UIQUIT_NOTIFY_QUIT       = DLG_MSG_NOTIFY_BTN6,
};

const uint32_t s_uiQuitKeys[]     = { UIQUIT_KEY_OPTIONS_GAME, UIQUIT_KEY_OPTIONS, UIQUIT_KEY_QUIT };
const unsigned s_uiQuitMessages[] = { UI_MSG_MISSION_PLAYERS_CHANGED, UI_MSG_REQUEST_QUIT, UI_MSG_TOGGLE_OPTIONS };

void UiQuitDestroyChild (FrameId root, FrameChildCode childCode) {
    if (const FrameId child = FrameGetChild(root, childCode))
        FrameDestroy(child);
}

void UiQuitAsk (FrameId root) {
    const UiState state = UiGetState();
    if (state == UI_STATE_ACCOUNT_EDIT || state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_LOADING
        || state == UI_STATE_GAME_LEAVING)
        return;
    const bool inGame = state == UI_STATE_GAME;
    UiQuitDestroyChild(root, UI_ROOT_CHILD_QUIT);
    const uint32_t styles = UIQUIT_DIALOG_STYLE | (inGame ? DLG_MSG_STYLE_EXTRA_CANCEL : 0);
    const FrameId  dialog = FrameCreate(root, styles, UI_ROOT_CHILD_QUIT, UiCharDlgProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FrameSendMsg(dialog, DLG_MSG_SET_TEXT, (void *) TextEncode(UIQUIT_TEXT_QUESTION), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN6, (void *) TextEncode(UIQUIT_TEXT_QUIT), nullptr);
    if (inGame) {
        FrameSendMsg(dialog, DLG_MSG_SET_BTN4, (void *) TextEncode(UIQUIT_TEXT_CHARACTERS), nullptr);
        FrameSendMsg(dialog, DLG_MSG_SET_BTN2, (void *) TextEncode(UIQUIT_TEXT_CANCEL), nullptr);
    } else {
        FrameSendMsg(dialog, DLG_MSG_SET_BTN4, (void *) TextEncode(UIQUIT_TEXT_CANCEL), nullptr);
    }
}

// The name of the first key bound to the options command; empty when none is.
CodedText UiQuitOptionsKeyName () {
    const uint32_t * keys = PrefGetKeys();
    for (unsigned key = 0; key < UIQUIT_KEYS; ++key)
        if (keys[key] == UIQUIT_KEY_OPTIONS)
            return ConstKeyGetName(key);
    return L"";
}

void UiQuitToggleOptions (FrameId root, uint32_t key) {
    const UiState state = UiGetState();
    if (state == UI_STATE_LOADING || state == UI_STATE_NONE)
        return;
    if (key == UIQUIT_KEY_OPTIONS_GAME && state != UI_STATE_GAME)
        return;
    if (const FrameId options = FrameGetChild(root, UI_ROOT_CHILD_OPTIONS)) {
        FrameDestroy(options);
        return;
    }
    uint32_t styles = UIQUIT_OPTIONS_STYLE;
    if (state == UI_STATE_GAME)
        styles = key == UIQUIT_KEY_OPTIONS_GAME ? UIQUIT_OPTIONS_KEY_GAME : UIQUIT_OPTIONS_GAME;
    const FrameId options = FrameCreate(root, styles, UI_ROOT_CHILD_OPTIONS, DlgOptionsProc, nullptr, L"Options");
    FrameSubclass(options, UiCtlDlgProc, UIQUIT_OPTIONS_DIALOG);
    FrameSetTitle(options, TextEncode(UIQUIT_TEXT_OPTIONS));
    FrameSetHotkeyText(options, UiQuitOptionsKeyName());
    FrameSetForm(root, L"UiOptions");
}

void UiQuitOnAnswer (FrameId root, const FrameNotifyMsg & note) {
    const UiState state = UiGetState();
    if (state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_LOADING || state == UI_STATE_GAME_LEAVING)
        return;
    unsigned answer = note.notifyId;
    if (answer == UIQUIT_NOTIFY_CHARACTERS && state != UI_STATE_GAME)
        answer = UIQUIT_NOTIFY_CANCEL;
    if (answer == UIQUIT_NOTIFY_CANCEL) {
        FrameDestroy(note.childId);
        return;
    }
    if (answer != UIQUIT_NOTIFY_CHARACTERS && answer != UIQUIT_NOTIFY_QUIT)
        return;
    FrameDestroy(note.childId);
    UiMsgLeaveGame leave = { 1, answer != UIQUIT_NOTIFY_QUIT };
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &leave, nullptr);
    if (answer == UIQUIT_NOTIFY_CHARACTERS)
        MissionCliResetChapterMasks();
    UiQuitDestroyChild(root, UI_ROOT_CHILD_OPTIONS);
}

} // namespace

int UiQuitOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            for (uint32_t key : s_uiQuitKeys)
                FrameRegisterKey(hdr.frameId, key, FRAME_KEY_IGNORE_MODIFIERS);
            for (unsigned msgId : s_uiQuitMessages)
                FrameRegisterMsg(hdr.frameId, msgId);
            break;
        case FRAME_MSG_DESTROY:
            for (uint32_t key : s_uiQuitKeys)
                FrameUnregisterKey(hdr.frameId, key, FRAME_KEY_IGNORE_MODIFIERS);
            for (unsigned msgId : s_uiQuitMessages)
                FrameUnregisterMsg(hdr.frameId, msgId);
            break;
        case FRAME_MSG_KEY_DOWN: {
            const uint32_t key = ((const FrameKeyMsg *) msg)->key;
            if (key == UIQUIT_KEY_QUIT) {
                UiQuitAsk(hdr.frameId);
                return 1;
            }
            if (key == UIQUIT_KEY_OPTIONS || key == UIQUIT_KEY_OPTIONS_GAME) {
                UiQuitToggleOptions(hdr.frameId, key);
                return 1;
            }
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == UI_ROOT_CHILD_QUIT) {
                UiQuitOnAnswer(hdr.frameId, note);
                return 1;
            }
            break;
        }
        case UI_MSG_MISSION_PLAYERS_CHANGED:
            UiQuitDestroyChild(hdr.frameId, UI_ROOT_CHILD_QUIT);
            UiQuitDestroyChild(hdr.frameId, UI_ROOT_CHILD_OPTIONS);
            break;
        case UI_MSG_REQUEST_QUIT: UiQuitAsk(hdr.frameId); return 1;
        case UI_MSG_TOGGLE_OPTIONS: UiQuitToggleOptions(hdr.frameId, UIQUIT_KEY_OPTIONS); return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
