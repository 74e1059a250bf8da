// The button's user data is set while the list is being closed and cleared
// on the next update, so the click that closed the list (a click on the
// button outside the popup) cannot open it again in the same frame.

#include "client/ui/controls/uictldropmenu.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictlseparator.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctlframelist.h"

namespace {

constexpr uint32_t DROPMENU_BUTTON_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t DROPMENU_LIST_STYLES   =
    (uint32_t) CTL_FRAMELIST_STYLE_ITEM_WIDTH | FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL;
constexpr unsigned DROPMENU_BUTTON_MSG_SET_IMAGE   = FRAME_MSG_EX + 1;
constexpr unsigned DROPMENU_BUTTON_MSG_SET_CHECKED = FRAME_MSG_EX + 2;

FrameId DropMenuButton (FrameId menu) {
    return FrameGetChild(menu, UI_DROPMENU_CHILD_BUTTON);
}

FrameId DropMenuList (FrameId menu) {
    return FrameGetChild(menu, UI_DROPMENU_CHILD_LIST);
}

void DropMenuClose (FrameId menu) {
    if (const FrameId list = DropMenuList(menu))
        FrameDestroy(list);
}

void DropMenuUncheck (FrameId menu) {
    FrameSendMsg(DropMenuButton(menu), DROPMENU_BUTTON_MSG_SET_CHECKED, nullptr, nullptr);
}

void DropMenuOpen (FrameId thisFrame) {
    const FrameId button = DropMenuButton(thisFrame);
    if (FrameGetUserData(button)) {
        DropMenuUncheck(thisFrame);
        return;
    }
    UI_ASSERT_NAMED(!FrameGetChild(thisFrame, UI_DROPMENU_CHILD_LIST), "!FrameGetChild(thisFrame, CTL_LIST_ENTRIES)");
    const FrameId list = FrameCreate(thisFrame, DROPMENU_LIST_STYLES, UI_DROPMENU_CHILD_LIST, CtlFrameListProc,
                                     nullptr, nullptr);
    FrameSubclass(list, UiCtlTipProc, 0);
    FrameSetRectAnchored(list, { 0, 0 }, { 0, 0 }, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP);
    FrameNotify(thisFrame, UI_DROPMENU_NOTIFY_OPENED, 0, nullptr);
}

void DropMenuClosing (FrameId thisFrame) {
    FrameSetUserData(DropMenuButton(thisFrame), 1);
    FrameRegisterMsg(thisFrame, FRAME_MSG_UPDATE);
    DropMenuUncheck(thisFrame);
}

void DropMenuChildNotify (FrameId thisFrame, const FrameNotifyMsg & note) {
    if (note.childCode == UI_DROPMENU_CHILD_BUTTON) {
        if (note.notifyId == FRAME_NOTIFY_EX)
            DropMenuClose(thisFrame);
        else if (note.notifyId == FRAME_NOTIFY_EX + 1)
            DropMenuOpen(thisFrame);
        return;
    }
    if (note.childCode != UI_DROPMENU_CHILD_LIST)
        return;
    if (note.notifyId == FRAME_NOTIFY_DESTROYED) {
        DropMenuClosing(thisFrame);
        return;
    }
    if (note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & entryNote = *(const FrameNotifyMsg *) note.value;
    if (entryNote.notifyId != FRAME_NOTIFY_EX)
        return;
    const uintptr_t userValue = FrameGetUserData(entryNote.childId);
    FrameDestroy(note.childId);
    FrameNotify(thisFrame, UI_DROPMENU_NOTIFY_CHOSEN, userValue, nullptr);
}

void DropMenuAddEntry (FrameId thisFrame, const UiDropMenuEntry & entry, bool enabled) {
    const FrameId listFrame = DropMenuList(thisFrame);
    UI_ASSERT_NAMED(listFrame, "listFrame");
    const FrameProc proc = entry.create.entryProc ? entry.create.entryProc : UiCtlDropMenuEntryProc;
    const FrameId   item = CtlFrameListAddItem(listFrame, 0, UI_DROPMENU_ITEM_ENTRY, proc,
                                               (void *) &entry.create);
    if (!FrameIsValid(item))
        return;
    FrameSetUserData(item, entry.userValue);
    if (!enabled)
        FrameEnable(item, false);
}

void DropMenuAddSeparator (FrameId thisFrame, void * reply) {
    const FrameId listFrame = DropMenuList(thisFrame);
    UI_ASSERT_NAMED(listFrame, "listFrame");
    const FrameProc proc = reply ? (FrameProc) reply : UiCtlSeparatorProc;
    CtlFrameListAddItem(listFrame, 0, UI_DROPMENU_ITEM_SEPARATOR, proc, nullptr);
}

} // namespace

int UiCtlDropMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId thisFrame = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const auto * create = *(const UiDropMenuCreate **) msg;
            UI_ASSERT_NAMED(create, "msg.createParam");
            FrameCreate(thisFrame, DROPMENU_BUTTON_STYLES, UI_DROPMENU_CHILD_BUTTON, create->buttonProc,
                        create->buttonParam, nullptr);
            break;
        }
        case FRAME_MSG_ENABLE:
            if (!FrameMsgValue(msg))
                DropMenuClose(thisFrame);
            FrameEnable(DropMenuButton(thisFrame), FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            DropMenuChildNotify(thisFrame, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(DropMenuButton(thisFrame), { measure.availableWidth, measure.availableHeight });
            break;
        }
        case FRAME_MSG_UPDATE:
            FrameSetUserData(DropMenuButton(thisFrame), 0);
            FrameUnregisterMsg(thisFrame, FRAME_MSG_UPDATE);
            break;
        case UI_DROPMENU_MSG_ADD_ENTRY:
        case UI_DROPMENU_MSG_ADD_DISABLED_ENTRY:
            DropMenuAddEntry(thisFrame, *(const UiDropMenuEntry *) msg, hdr.msgId == UI_DROPMENU_MSG_ADD_ENTRY);
            break;
        case UI_DROPMENU_MSG_ADD_SEPARATOR:
            DropMenuAddSeparator(thisFrame, reply);
            break;
        case UI_DROPMENU_MSG_GET_BUTTON: {
            const FrameId buttonFrameId = DropMenuButton(thisFrame);
            UI_ASSERT_NAMED(buttonFrameId, "buttonFrameId");
            *(FrameId *) reply = buttonFrameId;
            break;
        }
        case UI_DROPMENU_MSG_CLEAR:
            if (const FrameId list = DropMenuList(thisFrame)) {
                CtlFrameListRemoveAll(list);
                FrameNotify(thisFrame, UI_DROPMENU_NOTIFY_OPENED, 0, nullptr);
            }
            break;
        case UI_DROPMENU_MSG_SET_IMAGE:
            FrameSendMsg(DropMenuButton(thisFrame), DROPMENU_BUTTON_MSG_SET_IMAGE, msg, nullptr);
            break;
    }
    return 0;
}
