// The list closes itself when the player clicks elsewhere; a click on the
// button that closed it must not open it again, so the button ignores clicks
// until the next update after the list is gone.

#include "client/ui/game/controls/gmctlcharaction.h"

#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlinstance.h"

#include <cwchar>

namespace {

constexpr uint32_t CHAR_ACTION_LIST_STYLES =
    (uint32_t) CTL_FRAMELIST_STYLE_ITEM_WIDTH | FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL;
constexpr unsigned CHAR_ACTION_TEXT_LITERAL = 8;  // "%str1%"
// The names of the actions: whisper, befriend, unfriend, ignore, unignore, rename.
constexpr unsigned CHAR_ACTION_TEXTS[GM_CHAR_ACTIONS] = { 500, 501, 502, 503, 504, 505 };

class CGmCharAction : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void Open ();
    FrameId AddEntry (FrameId list, FrameChildCode code, CodedText text);
    void ListNotify (const FrameNotifyMsg & note);

    uint32_t m_actions = 0;
    wchar_t  m_name[GM_CHAR_ACTION_NAME_CHARS + 1] = {};
    bool     m_closing = false;
};

void CGmCharAction::Create (const FrameMsgHdr &, void * msg) {
    const auto * create = *(const GmCharActionCreate * const *) msg;
    CTL_ASSERT_NAMED(create, "msg.createParam");
    m_actions = create->actions & ((1u << GM_CHAR_ACTIONS) - 1);
    wmemcpy(m_name, create->name, GM_CHAR_ACTION_NAME_CHARS);
}

FrameId CGmCharAction::AddEntry (FrameId list, FrameChildCode code, CodedText text) {
    const UiDropMenuEntryCreate entry = { nullptr, nullptr, nullptr, text };
    return CtlFrameListAddItem(list, 0, code, UiCtlDropMenuEntryProc, (void *) &entry);
}

void CGmCharAction::Open () {
    if (m_closing || FrameGetChild(m_frameId, GM_CHAR_ACTION_CHILD_LIST))
        return;
    const FrameId list =
        FrameCreate(m_frameId, CHAR_ACTION_LIST_STYLES, GM_CHAR_ACTION_CHILD_LIST, CtlFrameListProc, nullptr, nullptr);
    FrameSubclass(list, UiCtlTipProc, 0);
    FrameSetRectAnchored(list, { 0, 0 }, { 0, 0 }, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP);
    const FrameId name = AddEntry(list, GM_CHAR_ACTION_ITEM_NAME,
                                  TextEncodeParams(CHAR_ACTION_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, m_name } }));
    if (FrameIsValid(name))
        FrameEnable(name, false);
    for (unsigned action = 0; action < GM_CHAR_ACTIONS; ++action) {
        if (m_actions & (1u << action))
            AddEntry(list, (FrameChildCode) action, TextEncode(CHAR_ACTION_TEXTS[action]));
    }
}

void CGmCharAction::ListNotify (const FrameNotifyMsg & note) {
    if (note.notifyId == FRAME_NOTIFY_DESTROYED) {
        m_closing = true;
        FrameRegisterMsg(m_frameId, FRAME_MSG_UPDATE);
        return;
    }
    if (note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & entry = *(const FrameNotifyMsg *) note.value;
    if (entry.notifyId != FRAME_NOTIFY_EX || entry.childCode < 0 || entry.childCode >= (FrameChildCode) GM_CHAR_ACTIONS)
        return;
    const FrameId self = m_frameId;
    FrameDestroy(note.childId);
    FrameNotify(self, GM_CHAR_ACTION_NOTIFY_CHOSEN, (uintptr_t) entry.childCode, nullptr);
}

void CGmCharAction::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childId == m_frameId && note.notifyId == FRAME_NOTIFY_EX) {
                *(uint32_t *) reply = 1;
                Open();
            }
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == GM_CHAR_ACTION_CHILD_LIST)
                ListNotify(note);
            break;
        }
        case FRAME_MSG_UPDATE:
            m_closing = false;
            FrameUnregisterMsg(m_frameId, FRAME_MSG_UPDATE);
            break;
        case FRAME_MSG_ENABLE:
            if (const FrameId list = FrameGetChild(m_frameId, GM_CHAR_ACTION_CHILD_LIST); list && !FrameMsgValue(msg))
                FrameDestroy(list);
            break;
    }
}

} // namespace

int GmCharActionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        ((FrameClassBaseQuery *) msg)->baseProc = UiDropButtonLookProc;
        return 0;
    }
    return CtlInstance::Proc<CGmCharAction>(hdr, msg, reply);
}
