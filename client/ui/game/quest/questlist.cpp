// The quest list: the groups of the quest log in order of their sort code,
// then of their names. Exactly one entry of the whole list is selected: a
// group that gains the selection takes it from the group that had it.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "client/mission/mscli.h"
#include "engine/controls/ctlframelist.h"

namespace {

constexpr uint32_t QUEST_LIST_GROUPS_STYLES = FRAME_STYLE_FILL_PARENT | FRAME_STYLE_PARENT_LAYOUT
                                            | FRAME_STYLE_PARENT_SIZE;
constexpr unsigned QUEST_LIST_NAME_CHUNK    = 128;
constexpr unsigned QUEST_TEXT_GROUP_MAP     = 1123;
constexpr unsigned QUEST_TEXT_GROUP_PRIMARY = 1124;
constexpr unsigned QUEST_TEXT_GROUP_OTHER   = 1125;
constexpr unsigned QUEST_TEXT_GROUP_SECONDARY = 71288;

// The group a tag is listed in: its code, its sort code and its coded name.
struct QuestGroupKey {
    FrameChildCode  code;
    uint32_t        sortCode;
    const wchar_t * name;
};

QuestGroupKey QuestGroupOfMap () {
    CodedText map = QuestMapName(MissionCliGetMissionId());
    if (!map)
        map = TextEncode(QUEST_TEXT_EMPTY);
    return { 0, 0, TextEncodeParams(QUEST_TEXT_GROUP_MAP, { { TEXT_PARAM_CODED_FIRST, map } }) };
}

QuestGroupKey QuestGroupOf (const QuestTag & tag) {
    if (tag.questType == QUEST_TYPE_MISSION)
        return QuestGroupOfMap();
    UI_ASSERT_NAMED(tag.questType == QUEST_TYPE_CHALLENGE, "No valid case for switch variable 'questTag.questType'");
    const QuestChallengeInfo info = QuestGetChallengeInfo(tag.challengeCode);
    if (info.flags & QUEST_FLAG_LOCAL)
        return QuestGroupOfMap();
    if (info.flags & QUEST_FLAG_PRIMARY_GROUP)
        return { 1, 1, TextEncode(QUEST_TEXT_GROUP_PRIMARY) };
    const FrameChildCode code      = (FrameChildCode) StrHash(info.category);
    const bool           secondary = (info.flags & QUEST_FLAG_SECONDARY_GROUP) != 0;
    const wchar_t *      category  = *info.category ? info.category : TextEncode(QUEST_TEXT_EMPTY);
    return { code, secondary ? 2u : 3u,
             TextEncodeParams(secondary ? QUEST_TEXT_GROUP_SECONDARY : QUEST_TEXT_GROUP_OTHER,
                              { { TEXT_PARAM_CODED_FIRST, category } }) };
}

void QuestGroupName (FrameId group, TArray<wchar_t> * name) {
    FrameSendMsg(group, QUEST_GROUP_MSG_GET_NAME, nullptr, name);
    name->Add(0);
}

// By sort code, then by decoded name in code units.
int QuestGroupSort (FrameId a, FrameId b) {
    uint32_t sortA = 0, sortB = 0;
    FrameSendMsg(a, QUEST_GROUP_MSG_SORT_CODE, nullptr, &sortA);
    FrameSendMsg(b, QUEST_GROUP_MSG_SORT_CODE, nullptr, &sortB);
    if (sortA != sortB)
        return sortA > sortB;
    TArray<wchar_t> nameA{ QUEST_LIST_NAME_CHUNK }, nameB{ QUEST_LIST_NAME_CHUNK };
    QuestGroupName(a, &nameA);
    QuestGroupName(b, &nameB);
    return StrCmp(nameA.Ptr(), nameB.Ptr()) > 0;
}

class QuestList : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Groups () const { return FrameGetChild(m_frameId, QUEST_LIST_CHILD_GROUPS); }
    void     Add (const QuestTag & tag);
    QuestTag Selected () const;
    void     Remove (const QuestTag & tag);
    void     Select (const QuestTag & tag);
};

void QuestList::OnCreate (void *) {
    const FrameId groups = FrameCreate(m_frameId, QUEST_LIST_GROUPS_STYLES, QUEST_LIST_CHILD_GROUPS,
                                       CtlFrameListSelectProc, nullptr, nullptr);
    CtlFrameListSetSortFunc(groups, QuestGroupSort);
}

void QuestList::Add (const QuestTag & tag) {
    const QuestGroupKey key   = QuestGroupOf(tag);
    FrameId             group = CtlFrameListGetItemFrameId(Groups(), key.code);
    if (!group) {
        QuestGroupCreate create = { key.name, key.sortCode };
        group = CtlFrameListAddItem(Groups(), 0, key.code, QuestEntryGroupProc, &create);
    }
    FrameSendMsg(group, QUEST_GROUP_MSG_ADD, (void *) &tag, nullptr);
}

QuestTag QuestList::Selected () const {
    QuestTag                    tag       = QUEST_TAG_NONE;
    const CtlFrameListSelection selection = CtlFrameListGetSelection(Groups());
    if (selection.selected)
        FrameSendMsg(CtlFrameListGetItemFrameId(Groups(), selection.code), QUEST_GROUP_MSG_SELECTED_TAG, nullptr,
                     &tag);
    return tag;
}

void QuestList::Remove (const QuestTag & tag) {
    const FrameId          groups = Groups();
    TArray<FrameChildCode> emptied{ 4 };
    FrameId                group  = 0;
    FrameChildCode         code   = 0;
    for (bool more = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_FIRST, 0, &group, &code); more;
         more      = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_NEXT, code, &group, &code)) {
        FrameSendMsg(group, QUEST_GROUP_MSG_REMOVE, (void *) &tag, nullptr);
        uint32_t empty = 0;
        FrameSendMsg(group, QUEST_GROUP_MSG_IS_EMPTY, nullptr, &empty);
        if (empty)
            emptied.Add(code);
    }
    for (FrameChildCode empty : emptied)
        CtlFrameListRemoveItem(groups, empty);
}

void QuestList::Select (const QuestTag & tag) {
    if (tag.questType == QUEST_TYPE_NONE) {
        CtlFrameListClearSelection(Groups());
        return;
    }
    const FrameId group = CtlFrameListGetItemFrameId(Groups(), QuestGroupOf(tag).code);
    UI_ASSERT_NAMED(group, "groupFrame");
    FrameSendMsg(group, QUEST_GROUP_MSG_SELECT, (void *) &tag, nullptr);
}

void QuestList::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != QUEST_LIST_CHILD_GROUPS || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    switch (inner.notifyId) {
        case QUEST_GROUP_NOTIFY_LOST:
            FrameNotify(m_frameId, QUEST_LIST_NOTIFY_LOST, 0, inner.param);
            break;
        case QUEST_GROUP_NOTIFY_SELECTED:
            FrameNotify(m_frameId, QUEST_LIST_NOTIFY_SELECTED, inner.value, inner.param);
            break;
        case QUEST_GROUP_NOTIFY_RESORT:
            CtlFrameListResortItem(Groups(), inner.childCode);
            break;
    }
}

void QuestList::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = FrameMeasure(Groups(), { measure.availableWidth, measure.availableHeight });
}

bool QuestList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_LIST_MSG_ADD:
            Add(*(const QuestTag *) msg);
            return true;
        case QUEST_LIST_MSG_SELECTED:
            *(QuestTag *) reply = Selected();
            return true;
        case QUEST_LIST_MSG_REMOVE:
            Remove(*(const QuestTag *) msg);
            return true;
        case QUEST_LIST_MSG_SELECT:
            Select(*(const QuestTag *) msg);
            return true;
    }
    return false;
}

} // namespace

int QuestListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestList>(hdr, msg, reply);
}
