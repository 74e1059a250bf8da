// Floating dialog 21: which of the four equip sets the weapon bar offers,
// kept in flag preferences 13 to 16.

#include "client/ui/game/invequipment.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned INV_EQUIP_SETS          = 4;
constexpr unsigned INV_PREF_EQUIP_SET_BASE = 12;  // + the check box, 1 to 4
constexpr unsigned INV_TEXT_EXPLAIN        = 1162;
constexpr unsigned INV_TEXT_SET            = 1163;
const wchar_t * const s_checkNames[INV_EQUIP_SETS] = { L"CheckF1", L"CheckF2", L"CheckF3", L"CheckF4" };

void InvEquipSetCreate (FrameId dialog) {
    FrameCreate(dialog, 0, 0, CtlTextProc, (void *) TextEncode(INV_TEXT_EXPLAIN), L"Text");
    for (unsigned i = 1; i <= INV_EQUIP_SETS; ++i) {
        const FrameId check = FrameCreate(dialog, CTL_BTN_STYLE_CHECKBOX, (FrameChildCode) i, UiCtlBtnProc, nullptr,
                                          s_checkNames[i - 1]);
        FrameSendMsg(check, CTL_BTN_MSG_SET_TEXT, (void *) TextEncodeParams(INV_TEXT_SET, { { 1, i } }), nullptr);
        FrameSendMsg(check, CTL_BTN_MSG_SET_CHECKED, FrameMsgFromValue(PrefGetFlag(INV_PREF_EQUIP_SET_BASE + i) != 0),
                     nullptr);
    }
    FrameSetForm(dialog, L"Inventory-EquipSet");
    FrameSubclass(dialog, CtlDefDlgProc, 0);
}

} // namespace

int InvEquipSetProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvEquipSetCreate(hdr.frameId);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode < 1 || note.childCode > (FrameChildCode) INV_EQUIP_SETS)
                break;
            if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
                PrefSetFlag(INV_PREF_EQUIP_SET_BASE + (unsigned) note.childCode, note.notifyId == CTL_NOTIFY_CHECKED);
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
