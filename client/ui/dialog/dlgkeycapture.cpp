// The key capture field: keys become the field's text (their display name)
// and a notification; typed characters are dropped. Escape, Return and Tab
// keep their usual meaning once a key is shown, so the player can still
// leave the field; Backspace then clears it.

#include "client/ui/dialog/dlgkey.h"
#include "client/ui/dialog/dlgkey_local.h"

#include "client/const/constkey.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frinput.h"
#include "base/os/osinput.h"

namespace {

constexpr unsigned  DLGKEY_CAP_ESCAPE     = 9;
constexpr unsigned  DLGKEY_CAP_BACKSPACE  = 18;
constexpr unsigned  DLGKEY_CAP_RETURN     = 20;
constexpr unsigned  DLGKEY_CAP_TAB        = 22;
constexpr unsigned  DLGKEY_CAP_F1         = 32;
constexpr unsigned  DLGKEY_CAP_F12        = 43;
constexpr uintptr_t DLGKEY_CAP_TEXT_PARAM = 0x4b;

// While focused the field takes Escape before the dialog and the F-keys
// before the game's own bindings.
void DlgKeyCaptureRegister (FrameId frameId, bool focused) {
    auto apply = focused ? FrameRegisterKey : FrameUnregisterKey;
    apply(frameId, DLGKEY_CAP_ESCAPE, FRAME_KEY_PRIORITY);
    for (unsigned key = DLGKEY_CAP_F1; key <= DLGKEY_CAP_F12; ++key)
        apply(frameId, key, FRAME_KEY_IGNORE_MODIFIERS);
}

void DlgKeyCapture (FrameId frameId, unsigned key) {
    FrameRequestText(frameId, ConstKeyGetName(key), DLGKEY_CAP_TEXT_PARAM);
    FrameNotify(frameId, DLG_KEY_NOTIFY_CAPTURED, key, nullptr);
}

// True when the key was taken.
bool DlgKeyCaptureKey (FrameId frameId, unsigned key) {
    if (key >= KEYS)
        return false;
    const bool filled = CtlEditGetTextLength(frameId) != 0;
    switch (key) {
        case DLGKEY_CAP_ESCAPE:
        case DLGKEY_CAP_RETURN:
        case DLGKEY_CAP_TAB:
            if (filled)
                return false;
            break;
        case KEY_UNMAPPED:
            return true;
        case DLGKEY_CAP_BACKSPACE:
            if (filled) {
                CtlEditSetText(frameId, L"");
                FrameNotify(frameId, DLG_KEY_NOTIFY_CAPTURED, (uintptr_t) (intptr_t) -1, nullptr);
                return true;
            }
            break;
    }
    DlgKeyCapture(frameId, key);
    return true;
}

} // namespace

int DlgKeyCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHAR:
            return 1;
        case FRAME_MSG_KEY_DOWN:
            if (DlgKeyCaptureKey(hdr.frameId, ((const FrameKeyMsg *) msg)->key))
                return 1;
            break;
        case FRAME_MSG_FOCUS:
            DlgKeyCaptureRegister(hdr.frameId, FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_TEXT_DECODED: {
            const FrameMsgTextDecoded & decoded = *(const FrameMsgTextDecoded *) msg;
            if (decoded.param != DLGKEY_CAP_TEXT_PARAM)
                break;
            CtlEditSetText(hdr.frameId, decoded.text);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
