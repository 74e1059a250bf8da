// The details page of the current mission: one task line per objective, in
// the order of their ids, added and updated as the server reports them.

#include "client/ui/game/quest/quest_local.h"

#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr uint32_t QUEST_MISSION_VIEW_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr FrameChildCode QUEST_MISSION_CHILD_VIEW = 0;

class QuestMissionPage : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId View () const { return FrameGetChild(m_frameId, QUEST_MISSION_CHILD_VIEW); }
    FrameId Tasks () const { return CtlViewGetPage(View()); }
    void    Add (uint32_t objective, CodedText text, uint32_t flags);
};

void QuestMissionPage::OnCreate (void * msg) {
    UI_ASSERT_NAMED(QuestCreateTag(msg).questType == QUEST_TYPE_MISSION, "QUEST_TYPE_MISSION == questTag.questType");
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ENTRY_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ENTRY_VALUE);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ENTRY_TEXT);
    const FrameId view = FrameCreate(m_frameId, QUEST_MISSION_VIEW_STYLES, QUEST_MISSION_CHILD_VIEW, UiCtlViewProc,
                                     nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    unsigned cursor = 0;
    for (uint32_t key; (key = CharCliEnumQuestEntries(&cursor)) != 0xFFFFFFFF;) {
        CharCliQuestEntry objective = {};
        CharCliGetQuestEntry(key, &objective);
        Add(key, objective.text, objective.flags);
    }
}

// An objective without text has nothing to show.
void QuestMissionPage::Add (uint32_t objective, CodedText text, uint32_t flags) {
    if (!text || !*text)
        return;
    const QuestTaskParam param  = { text, (flags & CHAR_QUEST_ENTRY_FLAG_VALUE) ? 1u : 0u };
    const uint32_t       styles = (flags & QUEST_OBJECTIVE_FLAG_BULLET) ? 0 : QUEST_TASK_STYLE_NO_BULLET;
    CtlFrameListAddItem(Tasks(), styles, (FrameChildCode) objective, QuestTaskProc, (void *) &param);
}

void QuestMissionPage::OnResize (void * msg) {
    const MathVec2 size     = ((const FrameMsgRectChanged *) msg)->clientSize;
    const MathVec2 measured = FrameMeasure(View(), { size.x, size.y });
    FrameSetRect(View(), { 0, size.y - measured.y }, measured);
}

void QuestMissionPage::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = FrameMeasure(View(), { measure.availableWidth, measure.availableHeight });
}

bool QuestMissionPage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_PAGE_MSG_GET_TAG:
            *(QuestTag *) reply = QUEST_TAG_MISSION;
            return true;
        case UI_MSG_QUEST_ENTRY_CHANGED: {
            const auto & changed = *(const UiMsgQuestEntryChanged *) msg;
            Add(changed.key, changed.text, changed.value);
        } break;
        case UI_MSG_QUEST_ENTRY_VALUE:
            if (const FrameId task = CtlFrameListGetItemFrameId(Tasks(), (FrameChildCode) ((const UiMsgCharWord *) msg)->value))
                FrameSendMsg(task, QUEST_TASK_MSG_SET_DONE, FrameMsgFromValue(1), nullptr);
            break;
        case UI_MSG_QUEST_ENTRY_TEXT: {
            const uint32_t key = ((const UiMsgCharWord *) msg)->value;
            if (const FrameId task = CtlFrameListGetItemFrameId(Tasks(), (FrameChildCode) key)) {
                CharCliQuestEntry objective = {};
                CharCliGetQuestEntry(key, &objective);
                if (*objective.text)
                    FrameSendMsg(task, QUEST_TASK_MSG_SET_TEXT, (void *) objective.text, nullptr);
            }
        } break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int QuestMissionPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestMissionPage>(hdr, msg, reply);
}
