// A group of the quest list: a header with the group's name that opens and
// closes it, and the entries under it, guide quests first, then by name.
// Whether a group is open is kept by its coded name for the whole run, so a
// group the player closed stays closed when the log opens again.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "engine/controls/ctlframelist.h"

#include <algorithm>

namespace {

constexpr uint32_t QUEST_GROUP_CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr unsigned QUEST_GROUP_NAME_CHUNK   = 128;
constexpr uint32_t QUEST_GROUP_PLACE_HEADER = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
constexpr uint32_t QUEST_GROUP_PLACE_FILL   = FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V;

struct QuestGroupStaticData : THashKeyStrCopy {
    explicit QuestGroupStaticData (const wchar_t name[]) : THashKeyStrCopy(name) {}
    uint32_t  isOpen = 1;
    THashLink m_hashLink;
};

// Nodes are made on first lookup and freed only when the program ends.
class QuestGroupStates {
public:
    QuestGroupStates () = default;
    QuestGroupStates (const QuestGroupStates &) = delete;
    QuestGroupStates & operator= (const QuestGroupStates &) = delete;
    ~QuestGroupStates () {
        while (QuestGroupStaticData * node = m_table.Head())
            delete node;
    }
    QuestGroupStaticData * Get (const wchar_t name[]) {
        QuestGroupStaticData * node = m_table.Find(THashKeyStr(name));
        if (!node) {
            node = new QuestGroupStaticData(name);
            m_table.Add(node);
        }
        return node;
    }

private:
    THash<QuestGroupStaticData, THashKeyStr> m_table{ &QuestGroupStaticData::m_hashLink };
};

QuestGroupStaticData * QuestGroupState (const wchar_t name[]) {
    static QuestGroupStates s_groupStaticData;
    QuestGroupStaticData *  staticData = s_groupStaticData.Get(name);
    UI_ASSERT_NAMED(staticData, "staticData");
    return staticData;
}

QuestTag QuestTagOfEntryCode (FrameChildCode code) {
    if (code == 0)
        return QUEST_TAG_MISSION;
    return { QUEST_TYPE_CHALLENGE, (uint32_t) code - ITEM_CODE_CHALLENGE_FIRST };
}

// Guide quests first, then by decoded name.
int QuestEntrySort (FrameId a, FrameId b) {
    uint32_t guideA = 0, guideB = 0;
    FrameSendMsg(a, QUEST_ENTRY_MSG_IS_GUIDE, nullptr, &guideA);
    FrameSendMsg(b, QUEST_ENTRY_MSG_IS_GUIDE, nullptr, &guideB);
    if (guideA != guideB)
        return guideB != 0;
    TArray<wchar_t> nameA{ QUEST_GROUP_NAME_CHUNK }, nameB{ QUEST_GROUP_NAME_CHUNK };
    FrameSendMsg(a, QUEST_ENTRY_MSG_GET_NAME, nullptr, &nameA);
    FrameSendMsg(b, QUEST_ENTRY_MSG_GET_NAME, nullptr, &nameB);
    nameA.Add(0);
    nameB.Add(0);
    return StrCmp(nameA.Ptr(), nameB.Ptr()) > 0;
}

class QuestEntryGroup : public QuestLaidOut {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Header () const { return FrameGetChild(m_frameId, QUEST_GROUP_CHILD_HEADER); }
    FrameId Entries () const { return FrameGetChild(m_frameId, QUEST_GROUP_CHILD_ENTRIES); }
    void    Add (const QuestTag & tag);
    void    SelectFirst ();
    void    OnEntries (const FrameNotifyMsg & note);
    void    SetOpen (uint32_t open);
    float   Layout (MathRect margins, bool measuring) override;

    TArray<wchar_t> m_name{ QUEST_GROUP_NAME_CHUNK };
    uint32_t        m_sortCode = 0;
};

void QuestEntryGroup::OnCreate (void * msg) {
    const auto * create = *(const QuestGroupCreate **) msg;
    UI_ASSERT_NAMED(create && create->name, "createParam");
    const unsigned length = StrLen(create->name) + 1;
    m_name.SetCount(length);
    std::copy(create->name, create->name + length, m_name.Ptr());
    m_sortCode = create->sortCode;
    const FrameId header = FrameCreate(m_frameId, QUEST_GROUP_CHILD_STYLES, QUEST_GROUP_CHILD_HEADER,
                                       UiCtlGroupHeaderProc, m_name.Ptr(), nullptr);
    const FrameId entries = FrameCreate(m_frameId, QUEST_GROUP_CHILD_STYLES, QUEST_GROUP_CHILD_ENTRIES,
                                        CtlFrameListSelectProc, nullptr, nullptr);
    CtlFrameListSetSortFunc(entries, QuestEntrySort);
    const uint32_t open = QuestGroupState(m_name.Ptr())->isOpen;
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(open), nullptr);
    FrameShow(entries, open != 0);
}

void QuestEntryGroup::Add (const QuestTag & tag) {
    const FrameChildCode code = (FrameChildCode) QuestEntryCode(tag);
    if (CtlFrameListGetItemFrameId(Entries(), code))
        return;
    const FrameProc proc = tag.questType == QUEST_TYPE_MISSION ? QuestMissionEntryProc : QuestChallengeEntryProc;
    CtlFrameListAddItem(Entries(), 0, code, proc, (void *) &tag);
}

void QuestEntryGroup::SelectFirst () {
    const FrameId entries = Entries();
    if (CtlFrameListGetSelection(entries).selected)
        return;
    FrameChildCode first = 0;
    if (!CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first))
        return;
    CtlFrameListSelectItem(entries, first);
}

void QuestEntryGroup::SetOpen (uint32_t open) {
    FrameShow(Entries(), open != 0);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
    QuestGroupState(m_name.Ptr())->isOpen = open;
}

void QuestEntryGroup::OnEntries (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: {
            const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
            if (inner.notifyId == QUEST_ENTRY_NOTIFY_RESORT)
                CtlFrameListResortItem(Entries(), inner.childCode);
        } break;
        case CTL_FRAMELIST_NOTIFY_DESELECT: {
            const QuestTag lost = QuestTagOfEntryCode((FrameChildCode) note.value);
            FrameNotify(m_frameId, QUEST_GROUP_NOTIFY_LOST, 0, (void *) &lost);
        } break;
        case CTL_FRAMELIST_NOTIFY_SELECT: {
            const FrameId  group    = m_frameId;
            const QuestTag selected = QuestTagOfEntryCode((FrameChildCode) note.value);
            FrameNotify(group, QUEST_GROUP_NOTIFY_SELECT_ME, 0, nullptr);
            if (FrameIsValid(group))
                FrameNotify(group, QUEST_GROUP_NOTIFY_SELECTED, 0, (void *) &selected);
        } break;
    }
}

void QuestEntryGroup::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == QUEST_GROUP_CHILD_HEADER) {
        if (note.notifyId == FRAME_NOTIFY_EX)
            SetOpen((uint32_t) note.value);
        else if (note.notifyId == FRAME_NOTIFY_EX + 1 && note.value == 0)
            FrameNotify(m_frameId, QUEST_GROUP_NOTIFY_RESORT, 0, nullptr);
    }
    else if (note.childCode == QUEST_GROUP_CHILD_ENTRIES) {
        OnEntries(note);
    }
}

// The header across the top, the open entries under it; the height used.
float QuestEntryGroup::Layout (MathRect margins, bool measuring) {
    MathVec2      occupied = { 0, 0 };
    const FrameId entries  = Entries();
    if (measuring) {
        FrameMeasureInMargins(Header(), QUEST_GROUP_PLACE_HEADER, &margins, &occupied, nullptr);
        if (FrameIsShown(entries))
            FrameMeasureInMargins(entries, QUEST_GROUP_PLACE_HEADER, &margins, &occupied, nullptr);
        return occupied.y;
    }
    FramePlaceInMargins(Header(), QUEST_GROUP_PLACE_HEADER, &margins, nullptr);
    if (FrameIsShown(entries))
        FramePlaceInMargins(entries, QUEST_GROUP_PLACE_FILL, &margins, nullptr);
    return 0;
}

bool QuestEntryGroup::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    const FrameId entries = Entries();
    switch (hdr.msgId) {
        case QUEST_GROUP_MSG_DESELECTED:
            CtlFrameListClearSelection(entries);
            return true;
        case QUEST_GROUP_MSG_SELECTED:
            SelectFirst();
            return true;
        case QUEST_GROUP_MSG_ADD:
            Add(*(const QuestTag *) msg);
            return true;
        case QUEST_GROUP_MSG_IS_EMPTY:
            *(uint32_t *) reply = CtlFrameListIsEmpty(entries);
            return true;
        case QUEST_GROUP_MSG_GET_NAME:
            FrameSendMsg(Header(), UI_GROUPHEADER_MSG_GET_NAME, reply, nullptr);
            return true;
        case QUEST_GROUP_MSG_SELECTED_TAG: {
            *(QuestTag *) reply                   = QUEST_TAG_NONE;
            const CtlFrameListSelection selection = CtlFrameListGetSelection(entries);
            if (selection.selected)
                FrameSendMsg(CtlFrameListGetItemFrameId(entries, selection.code), QUEST_ENTRY_MSG_GET_TAG, nullptr,
                             reply);
            return true;
        }
        case QUEST_GROUP_MSG_SORT_CODE:
            *(uint32_t *) reply = m_sortCode;
            return true;
        case QUEST_GROUP_MSG_REMOVE: {
            const FrameChildCode code = (FrameChildCode) QuestEntryCode(*(const QuestTag *) msg);
            if (CtlFrameListGetItemFrameId(entries, code))
                CtlFrameListRemoveItem(entries, code);
            return true;
        }
        case QUEST_GROUP_MSG_SELECT:
            CtlFrameListSelectItem(entries, (FrameChildCode) QuestEntryCode(*(const QuestTag *) msg));
            if (FrameIsValid(m_frameId))
                FrameNotify(m_frameId, QUEST_GROUP_NOTIFY_SELECT_ME, 0, nullptr);
            return true;
    }
    return false;
}

} // namespace

int QuestEntryGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestEntryGroup>(hdr, msg, reply);
}
