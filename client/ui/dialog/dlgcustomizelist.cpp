// The visibility list of the window layout page: a check box per heads-up
// window that the game view offers, kept in step with the window's visible
// bit whoever changes it.

#include "client/ui/dialog/dlgcustomize_local.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmview.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t DLGCUSTLIST_BOX_STYLES  = 0x8300;
constexpr uint32_t DLGCUSTLIST_NOT_OFFERED = 0x1;

void DlgCustListCreate (FrameId page, const UiMsgHudCustomizeBegin * record) {
    UI_ASSERT_NAMED(record, "createParam");
    for (unsigned i = 0; record->frameId && i < record->windowCount; ++i) {
        if (record->windowFlags[i] & DLGCUSTLIST_NOT_OFFERED)
            continue;
        const FrameId hud = FrameGetChild(record->frameId, record->childCodes[i]);
        if (!hud)
            continue;
        const unsigned prefId = record->prefIds[i];
        const FrameId  box    = FrameCreate(page, DLGCUSTLIST_BOX_STYLES, (FrameChildCode) prefId, UiCtlBtnProc,
                                            nullptr, nullptr);
        CtlBtnSetTextLiteral(box, FrameGetTitle(hud));
        CtlBtnSetChecked(box, PrefIsWindowVisible(prefId));
    }
    FrameRegisterMsg(page, UI_MSG_PREF_WINDOW_CHANGED);
}

void DlgCustListLayOut (FrameId page, const MathVec2 & size) {
    float top = size.y;
    for (FrameId box = FrameGetRelative(page, FRAME_REL_CHILD_FIRST, 0); box;
         box = FrameGetRelative(page, FRAME_REL_CHILD_NEXT, box)) {
        const float height = FrameGetPreferredSize(box).y;
        top -= height;
        FrameSetRect(box, { 0, top }, { size.x, height });
    }
}

MathVec2 DlgCustListMeasure (FrameId page) {
    MathVec2 total = {};
    for (FrameId box = FrameGetRelative(page, FRAME_REL_CHILD_FIRST, 0); box;
         box = FrameGetRelative(page, FRAME_REL_CHILD_NEXT, box)) {
        const MathVec2 size = FrameGetPreferredSize(box);
        total               = { std::max(total.x, size.x), total.y + size.y };
    }
    return total;
}

} // namespace

int DlgCustomizeListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DlgCustListCreate(hdr.frameId, *(const UiMsgHudCustomizeBegin * const *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
                PrefSetWindowVisible((unsigned) note.childCode, note.notifyId == CTL_NOTIFY_CHECKED);
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            DlgCustListLayOut(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = DlgCustListMeasure(hdr.frameId);
            return 1;
        case UI_MSG_PREF_WINDOW_CHANGED: {
            const PrefWindowChangeMsg & change = *(const PrefWindowChangeMsg *) msg;
            if (const FrameId box = FrameGetChild(hdr.frameId, (FrameChildCode) change.id))
                CtlBtnSetChecked(box, (change.window->flags & PREF_WINDOW_VISIBLE) != 0);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
