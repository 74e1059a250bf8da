// The party windows' confirmation box: the game's message dialog with a
// confirm and a cancel button.

#include "client/ui/game/party/pt_local.h"

#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/dialog/dlgmsg.h"

namespace {

constexpr uint32_t PT_CONFIRM_STYLES  = DLG_MSG_STYLE_BTN4 | DLG_MSG_STYLE_BTN6 | DLG_MSG_STYLE_ICON_0;
constexpr unsigned PT_TEXT_CONFIRM    = 25;
constexpr unsigned PT_TEXT_CANCEL     = 26;
static_assert((unsigned) PT_NOTIFY_CONFIRMED == (unsigned) DLG_MSG_NOTIFY_BTN6);

} // namespace

FrameId PtConfirmOpen (FrameId parent, FrameChildCode code, CodedText text) {
    if (const FrameId open = FrameGetChild(parent, code))
        FrameDestroy(open);
    const FrameId box = FrameCreate(parent, PT_CONFIRM_STYLES, code, UiCharDlgProc, (void *) text, nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(PT_TEXT_CONFIRM), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(PT_TEXT_CANCEL), nullptr);
    return box;
}
