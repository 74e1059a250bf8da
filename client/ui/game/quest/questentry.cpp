// The quest list's entries: one base (highlight, name, selection and hover)
// with the challenge entry and the mission entry on top of it, which say
// what the entry is, how it is named and whether it is a guide quest.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/array.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t QUEST_ENTRY_NAME_STYLES     = CTL_TEXTML_STYLE_SINGLE_LINE;
constexpr uint32_t QUEST_ENTRY_NAME_FLAGS      = 64;
constexpr int      QUEST_ENTRY_SELECTION_LAYER = -1;
constexpr unsigned QUEST_TEXT_ALT_NAME         = 1121;
constexpr unsigned QUEST_TEXT_MISSION          = 1122;

FrameId QuestEntryName (FrameId entry) {
    return FrameGetChild(entry, QUEST_ENTRY_CHILD_NAME);
}

void QuestEntryCreate (FrameId entry) {
    FrameSetLayer(FrameCreate(entry, 0, QUEST_ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, L"Selection"),
                  QUEST_ENTRY_SELECTION_LAYER);
    const FrameId name = FrameCreate(entry, QUEST_ENTRY_NAME_STYLES, QUEST_ENTRY_CHILD_NAME, CtlTextMlProc, nullptr,
                                     L"TxtName");
    CtlTextMlSetFlags(name, QUEST_ENTRY_NAME_FLAGS);
    FrameSetMouseFlags(name, 0, ~0u);
    FrameSetForm(entry, L"GmQuestLog-Entry");
}

void QuestEntryRefresh (FrameId entry) {
    CodedText name = nullptr;
    FrameSendMsg(entry, QUEST_ENTRY_MSG_CODED_NAME, nullptr, &name);
    UI_ASSERT_NAMED(name, "codedName");
    CtlTextMlSetCodedText(QuestEntryName(entry), name);
    CtlTextMlSetFlags(QuestEntryName(entry), 0);
}

void QuestEntrySelect (FrameId entry, bool selected) {
    FrameSendMsg(FrameGetChild(entry, QUEST_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(selected), nullptr);
    CtlTextMlSetColor3(QuestEntryName(entry), selected ? QUEST_COLOR_HEADING : QUEST_COLOR_NORMAL);
}

class QuestChallengeEntry : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = QuestEntryProc; }
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    uint32_t m_challengeCode = 0;
};

void QuestChallengeEntry::OnCreate (void * msg) {
    m_challengeCode = QuestCreateTag(msg).challengeCode;
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_MARKER_SET);
}

bool QuestChallengeEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_ENTRY_MSG_GET_TAG:
            *(QuestTag *) reply = { QUEST_TYPE_CHALLENGE, m_challengeCode };
            return true;
        case QUEST_ENTRY_MSG_CODED_NAME: {
            const QuestChallengeInfo info = QuestGetChallengeInfo(m_challengeCode);
            *(CodedText *) reply = (info.flags & QUEST_FLAG_ALT_NAME)
                                     ? TextEncodeParams(QUEST_TEXT_ALT_NAME, { { TEXT_PARAM_CODED_FIRST, info.name } })
                                     : info.name;
            return true;
        }
        case QUEST_ENTRY_MSG_GUIDE_FLAG:
            *(uint32_t *) reply = (QuestGetChallengeInfo(m_challengeCode).flags & QUEST_FLAG_GUIDE) ? 1 : 0;
            return true;
        case UI_MSG_QUEST_MARKER_SET:
            if (((const CharCliChallengeEvent *) msg)->id == m_challengeCode)
                FrameSendMsg(m_frameId, QUEST_ENTRY_MSG_REFRESH, nullptr, nullptr);
            *result = 1;
            return true;
    }
    return false;
}

class QuestMissionEntry : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = QuestEntryProc; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
};

bool QuestMissionEntry::OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_ENTRY_MSG_GET_TAG:
            *(QuestTag *) reply = QUEST_TAG_MISSION;
            return true;
        case QUEST_ENTRY_MSG_CODED_NAME:
            *(CodedText *) reply = TextEncode(QUEST_TEXT_MISSION);
            return true;
        case QUEST_ENTRY_MSG_GUIDE_FLAG:
            *(uint32_t *) reply = 0;
            return true;
    }
    return false;
}

} // namespace

int QuestEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId entry = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            QuestEntryCreate(entry);
            break;
        case FRAME_MSG_CREATED:
            QuestEntryRefresh(entry);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && mouse.value)
                FrameNotify(entry, QUEST_ENTRY_NOTIFY_SELECT_ME, 0, nullptr);
        } break;
        case FRAME_MSG_MOUSE_HOVER:
            FrameSendMsg(FrameGetChild(entry, QUEST_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, msg,
                         nullptr);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == QUEST_ENTRY_CHILD_NAME && note.notifyId == CTL_TEXTML_NOTIFY_DECODED && !note.value)
                FrameNotify(entry, QUEST_ENTRY_NOTIFY_RESORT, 0, nullptr);
        } break;
        case QUEST_ENTRY_MSG_DESELECTED:
        case QUEST_ENTRY_MSG_SELECTED:
            QuestEntrySelect(entry, hdr.msgId == QUEST_ENTRY_MSG_SELECTED);
            return 0;
        case QUEST_ENTRY_MSG_IS_GUIDE:
            UI_ASSERT_NAMED(reply, "isGuide");
            FrameSendMsg(entry, QUEST_ENTRY_MSG_GUIDE_FLAG, nullptr, reply);
            return 0;
        case QUEST_ENTRY_MSG_GET_NAME:
            UI_ASSERT_NAMED(reply, "decodedName");
            CtlTextMlGetDecodedText(QuestEntryName(entry), (TArray<wchar_t> *) reply);
            return 0;
        case QUEST_ENTRY_MSG_REFRESH:
            QuestEntryRefresh(entry);
            return 0;
        case QUEST_ENTRY_MSG_GET_TAG:
        case QUEST_ENTRY_MSG_CODED_NAME:
        case QUEST_ENTRY_MSG_GUIDE_FLAG:
            UI_ASSERT_NAMED(false, "Must be handled by a subclass.");
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

int QuestChallengeEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestChallengeEntry>(hdr, msg, reply);
}

int QuestMissionEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestMissionEntry>(hdr, msg, reply);
}
