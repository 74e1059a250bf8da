// The quest log: the own character's quests, grouped, with the current
// mission's objectives as one more entry; the selected entry's details page
// below; and a button that asks the server to drop the selected quest.
// Selecting a quest makes it the active quest on the server, selecting the
// mission entry clears the active quest. All quest data stays with the
// character client; the log only reads it and sends these three requests,
// and removes a quest only when the server says it is gone.

#include "client/ui/game/quest/questlog.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/quest/quest_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <cmath>

namespace {

enum : FrameChildCode {
    QUEST_LOG_CHILD_DROP    = 0,
    QUEST_LOG_CHILD_CONFIRM = 1,
    QUEST_LOG_CHILD_LIST    = 3,
    QUEST_LOG_CHILD_HEADING = 4,
    QUEST_LOG_CHILD_LABEL   = 5,
    QUEST_LOG_CHILD_PAGE    = 6,
};

constexpr uint32_t QUEST_LOG_VIEW_STYLES    = 0x20100;
constexpr uint32_t QUEST_LOG_TEXT_STYLES    = 0x90100;
constexpr uint32_t QUEST_LOG_CONFIRM_STYLES = DLG_MSG_STYLE_ICON_0 | DLG_MSG_STYLE_BTN5 | DLG_MSG_STYLE_EXTRA_CANCEL;
constexpr int      QUEST_LOG_TEXT_STYLE     = 8;
constexpr float    QUEST_LOG_GAP            = 4;
constexpr float    QUEST_LOG_SIDE           = 2;
constexpr float    QUEST_LOG_LIST_SHARE     = 0.4f;
constexpr float    QUEST_LOG_LIST_MIN       = 80;
constexpr float    QUEST_LOG_DROP_WIDTH     = 100;
constexpr float    QUEST_LOG_PAGE_GAP       = 5;
constexpr uint32_t QUEST_LOG_PLACE_ROW      = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
constexpr uint32_t QUEST_LOG_TIP_OWNER      = 4;
constexpr uint32_t QUEST_LOG_TIP_EDGE       = 2;

constexpr unsigned QUEST_TEXT_OK           = 23;
constexpr unsigned QUEST_TEXT_CANCEL       = 24;
constexpr unsigned QUEST_TEXT_DROP         = 1117;
constexpr unsigned QUEST_TEXT_CONFIRM      = 1118;
constexpr unsigned QUEST_TEXT_NOT_OUTPOST  = 1119;
constexpr unsigned QUEST_TEXT_HEADING      = 1120;
constexpr unsigned QUEST_TEXT_LABEL        = 1128;
constexpr unsigned QUEST_TEXT_NO_ABANDON   = 73947;

// The confirmation's own messages.
enum : unsigned {
    QUEST_CONFIRM_MSG_GET_TAG = 80,  // reply: QuestTag
    QUEST_CONFIRM_MSG_SET_TAG = 81,  // const QuestTag *
};

// The drop confirmation: the game's message dialog holding the tag it asks
// about.
int QuestLogConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query            = (FrameClassBaseQuery *) msg;
            query->baseProc         = UiCharDlgProc;
            query->baseCreateParam  = query->createParam;
            return 0;
        }
        case FRAME_MSG_CREATE:
            *hdr.param = new QuestTag{ QUEST_TYPE_NONE, 0 };
            break;
        case FRAME_MSG_DESTROY: {
            const int result = FrameDefProc(hdr, msg, reply);
            delete (QuestTag *) *hdr.param;
            *hdr.param = nullptr;
            return result;
        }
        case QUEST_CONFIRM_MSG_GET_TAG:
            *(QuestTag *) reply = *(const QuestTag *) *hdr.param;
            return 1;
        case QUEST_CONFIRM_MSG_SET_TAG:
            *(QuestTag *) *hdr.param = *(const QuestTag *) msg;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class QuestLog : public QuestLaidOut {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId  List () const { return Child(QUEST_LOG_CHILD_LIST); }
    QuestTag Selected () const;
    void     Add (const QuestTag & tag);
    void     SelectFirst (bool missionListed);
    void     ShowPage (const QuestTag & tag, bool select);
    void     UpdateDrop ();
    void     OnListNotify (const FrameNotifyMsg & note);
    void     Confirm ();
    void     Drop (FrameId confirm);
    float   Layout (MathRect margins, bool measuring) override;
};

void QuestLog::OnCreate (void *) {
    const FrameId drop = FrameCreate(m_frameId, QUEST_LOG_VIEW_STYLES, QUEST_LOG_CHILD_DROP, UiCtlBtnProc,
                                     (void *) TextEncode(QUEST_TEXT_DROP), nullptr);
    FrameSetSubclassFlags(drop, UiCtlBtnProc, UI_CTL_BTN_CLASS_CHECK_LOOK, 0);
    const FrameId list = FrameCreate(m_frameId, QUEST_LOG_VIEW_STYLES, QUEST_LOG_CHILD_LIST, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(list, 0, QuestListProc, nullptr);
    FrameSubclass(list, UiCtlPanelProc, 0);
    const FrameChildCode texts[]   = { QUEST_LOG_CHILD_HEADING, QUEST_LOG_CHILD_LABEL };
    const unsigned       textIds[] = { QUEST_TEXT_HEADING, QUEST_TEXT_LABEL };
    for (unsigned i = 0; i < 2; ++i) {
        const FrameId text = FrameCreate(m_frameId, QUEST_LOG_TEXT_STYLES, texts[i], UiCtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(text, QUEST_LOG_TEXT_STYLE);
        CtlTextSetColor(text, QUEST_COLOR_HEADING);
        CtlTextSetCodedText(text, TextEncode(textIds[i]));
    }
    FrameCreate(m_frameId, QUEST_LOG_VIEW_STYLES, QUEST_LOG_CHILD_PAGE, UiCtlViewProc, nullptr, nullptr);

    unsigned cursor = 0;
    for (uint32_t id; (id = CharCliEnumChallenges(&cursor)) != CHAR_CHALLENGE_NONE;)
        Add({ QUEST_TYPE_CHALLENGE, id });
    const bool missionListed = QuestHasObjectives();
    if (missionListed)
        Add(QUEST_TAG_MISSION);
    SelectFirst(missionListed);
    UpdateDrop();
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_DELETED);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_MARKER_ACTIVATED);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ENTRY_CHANGED);
}

// A challenge id the entry codes cannot carry comes from a broken server:
// it is left out of the list.
void QuestLog::Add (const QuestTag & tag) {
    if (tag.questType == QUEST_TYPE_CHALLENGE && !QuestCodeListable(tag.challengeCode)) {
        LogPrintf(LOG_ERROR, "Quest log: challenge %u out of range, not listed", tag.challengeCode);
        return;
    }
    FrameSendMsg(List(), QUEST_LIST_MSG_ADD, (void *) &tag, nullptr);
}

// The active challenge, unless it has no marker and the mission entry can
// stand in; else the mission entry when listed.
void QuestLog::SelectFirst (bool missionListed) {
    uint32_t         active = 0;
    CharCliMarkerPos marker = {};
    if (CharCliGetActiveChallenge(&active, &marker, nullptr) && QuestCodeListable(active)) {
        const bool noMarker = std::isinf(marker.x) && marker.x > 0 && std::isinf(marker.y) && marker.y > 0;
        if (!(noMarker && missionListed)) {
            ShowPage({ QUEST_TYPE_CHALLENGE, active }, true);
            return;
        }
    }
    if (missionListed)
        ShowPage(QUEST_TAG_MISSION, true);
}

QuestTag QuestLog::Selected () const {
    QuestTag tag = QUEST_TAG_NONE;
    FrameSendMsg(List(), QUEST_LIST_MSG_SELECTED, nullptr, &tag);
    return tag;
}

void QuestLog::ShowPage (const QuestTag & tag, bool select) {
    if (select)
        FrameSendMsg(List(), QUEST_LIST_MSG_SELECT, (void *) &tag, nullptr);
    const FrameId view    = Child(QUEST_LOG_CHILD_PAGE);
    const FrameId page    = CtlViewGetPage(view);
    QuestTag      current = QUEST_TAG_NONE;
    if (page)
        FrameSendMsg(page, QUEST_PAGE_MSG_GET_TAG, nullptr, &current);
    if (current == tag)
        return;
    switch (tag.questType) {
        case QUEST_TYPE_CHALLENGE:
            CtlViewSetPage(view, 0, QuestChallengePageProc, (void *) &tag);
            break;
        case QUEST_TYPE_MISSION:
            CtlViewSetPage(view, 0, QuestMissionPageProc, (void *) &tag);
            break;
        default:
            if (page)
                FrameDestroy(page);
            break;
    }
    UpdateDrop();
}

void QuestLog::UpdateDrop () {
    const FrameId        drop  = Child(QUEST_LOG_CHILD_DROP);
    const QuestTag       tag   = Selected();
    const uint32_t       flags = tag.questType == QUEST_TYPE_CHALLENGE ? QuestGetChallengeInfo(tag.challengeCode).flags : 0;
    const QuestDropState state = QuestDropStateOf(tag, flags, MissionCliGetMap());
    if (FrameIsShown(drop) != state.shown) {
        FrameShow(drop, state.shown);
        FrameInvalidateLayout(m_frameId);
    }
    if (!state.shown)
        return;
    FrameEnable(drop, state.enabled);
    if (!state.tipTextId) {
        FrameClearTooltip(drop);
        return;
    }
    const CodedText text = TextEncode(state.tipTextId);
    FrameSetTooltip(drop, 0, UiTipTextProc, text, (unsigned) ((StrLen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipPlacement(drop, QUEST_LOG_TIP_OWNER, QUEST_LOG_TIP_EDGE, { 0, 0 });
}

void QuestLog::OnListNotify (const FrameNotifyMsg & note) {
    if (note.notifyId == QUEST_LIST_NOTIFY_LOST) {
        ShowPage(QUEST_TAG_NONE, false);
        return;
    }
    if (note.notifyId != QUEST_LIST_NOTIFY_SELECTED)
        return;
    const QuestTag tag = QuestNotifiedTag(note);
    ShowPage(tag, false);
    if (tag.questType == QUEST_TYPE_CHALLENGE) {
        uint32_t active = 0;
        if (!CharCliGetActiveChallenge(&active, nullptr, nullptr) || active != tag.challengeCode)
            CharCliSetActiveChallenge(tag.challengeCode);
    }
    else if (tag.questType == QUEST_TYPE_MISSION) {
        CharCliClearActiveChallenge();
    }
}

void QuestLog::Confirm () {
    if (MissionCliGetMap() != MISSION_MAP_OUTPOST)
        return;
    if (const FrameId open = Child(QUEST_LOG_CHILD_CONFIRM))
        FrameDestroy(open);
    const FrameId box = FrameCreate(m_frameId, QUEST_LOG_CONFIRM_STYLES, QUEST_LOG_CHILD_CONFIRM, QuestLogConfirmProc,
                                    (void *) TextEncode(QUEST_TEXT_CONFIRM), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN5, (void *) TextEncode(QUEST_TEXT_OK), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN2, (void *) TextEncode(QUEST_TEXT_CANCEL), nullptr);
    const QuestTag tag = Selected();
    FrameSendMsg(box, QUEST_CONFIRM_MSG_SET_TAG, (void *) &tag, nullptr);
}

void QuestLog::Drop (FrameId confirm) {
    QuestTag tag = QUEST_TAG_NONE;
    FrameSendMsg(confirm, QUEST_CONFIRM_MSG_GET_TAG, nullptr, &tag);
    UI_ASSERT_NAMED(tag.questType == QUEST_TYPE_CHALLENGE, "QUEST_TYPE_CHALLENGE == questTag.questType");
    // The quest may have gone while the box was open: the server's removal
    // closes the box, so a held quest is the one asked about.
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST && QuestChallengeHeld(tag.challengeCode))
        CharCliChallengeRequest15(tag.challengeCode);
}

void QuestLog::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case QUEST_LOG_CHILD_LIST:
            OnListNotify(note);
            break;
        case QUEST_LOG_CHILD_DROP:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Confirm();
            break;
        case QUEST_LOG_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN5)
                Drop(note.childId);
            break;
    }
}

bool QuestLog::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_QUEST_CHANGED:
        case UI_MSG_QUEST_MARKER_ACTIVATED: {
            const uint32_t id = ((const CharCliChallengeEvent *) msg)->id;
            if (!QuestChallengeHeld(id))
                return true;
            const QuestTag tag = { QUEST_TYPE_CHALLENGE, id };
            if (hdr.msgId == UI_MSG_QUEST_CHANGED)
                Add(tag);
            if (QuestCodeListable(id))
                ShowPage(tag, true);
        } return true;
        case UI_MSG_QUEST_DELETED: {
            const uint32_t id = ((const UiMsgCharWord *) msg)->value;
            if (!QuestCodeListable(id))
                return true;
            const QuestTag tag = { QUEST_TYPE_CHALLENGE, id };
            FrameSendMsg(List(), QUEST_LIST_MSG_REMOVE, (void *) &tag, nullptr);
            if (const FrameId confirm = Child(QUEST_LOG_CHILD_CONFIRM)) {
                QuestTag asked = QUEST_TAG_NONE;
                FrameSendMsg(confirm, QUEST_CONFIRM_MSG_GET_TAG, nullptr, &asked);
                if (asked == tag)
                    FrameDestroy(confirm);
            }
            UpdateDrop();
        } return true;
        case UI_MSG_QUEST_ENTRY_CHANGED:
            Add(QUEST_TAG_MISSION);
            if (Selected().questType == QUEST_TYPE_NONE)
                ShowPage(QUEST_TAG_MISSION, true);
            return true;
    }
    *result = 0;
    return false;
}

// Top to bottom: heading, list, the label and drop button row, the page.
float QuestLog::Layout (MathRect margins, bool measuring) {
    float         used    = 0;
    const FrameId heading = Child(QUEST_LOG_CHILD_HEADING);
    const float   headingHeight = FrameMeasure(heading, { margins.x1 - margins.x0, 0 }).y;
    if (!measuring)
        FramePlaceInMargins(heading, QUEST_LOG_PLACE_ROW, &margins, nullptr);
    else
        FrameMarginsShrink(headingHeight, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(QUEST_LOG_GAP, FRAME_EDGE_TOP, &margins);
    used += headingHeight + QUEST_LOG_GAP;

    MathRect      inner  = margins;
    FrameMarginsShrink(QUEST_LOG_SIDE, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &inner);
    const FrameId list   = List();
    const float   share  = (inner.y1 - inner.y0) * QUEST_LOG_LIST_SHARE;
    const float   listHeight = std::max(QUEST_LOG_LIST_MIN, FrameMeasure(list, { inner.x1 - inner.x0, share }).y);
    if (!measuring)
        FrameSetRect(list, { inner.x0, inner.y1 - listHeight }, { inner.x1 - inner.x0, listHeight });
    FrameMarginsShrink(listHeight + QUEST_LOG_GAP, FRAME_EDGE_TOP, &margins);
    used += listHeight + QUEST_LOG_GAP;

    const FrameId label     = Child(QUEST_LOG_CHILD_LABEL);
    const FrameId drop      = Child(QUEST_LOG_CHILD_DROP);
    const MathVec2 labelSize = FrameMeasure(label, { 0, 0 });
    MathVec2      dropSize  = { 0, 0 };
    if (FrameIsShown(drop)) {
        dropSize   = FrameMeasure(drop, { 0, 0 });
        dropSize.x = std::max(dropSize.x, QUEST_LOG_DROP_WIDTH);
    }
    const float rowHeight = std::max(labelSize.y, dropSize.y);
    if (!measuring) {
        FrameSetRect(label, { margins.x0, margins.y1 - rowHeight }, { labelSize.x, rowHeight });
        if (FrameIsShown(drop))
            FrameSetRect(drop, { margins.x1 - dropSize.x, margins.y1 - rowHeight }, { dropSize.x, rowHeight });
    }
    FrameMarginsShrink(rowHeight + QUEST_LOG_PAGE_GAP, FRAME_EDGE_TOP, &margins);
    used += rowHeight + QUEST_LOG_PAGE_GAP;

    const FrameId page = Child(QUEST_LOG_CHILD_PAGE);
    if (measuring)
        return used + FrameMeasure(page, { margins.x1 - margins.x0, 0 }).y;
    FramePlaceInMargins(page, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
    return used;
}

} // namespace

QuestDropState QuestDropStateOf (const QuestTag & selected, uint32_t flags, unsigned map) {
    if (selected.questType != QUEST_TYPE_CHALLENGE || (flags & QUEST_FLAG_LOCAL))
        return { false, false, 0 };
    if (flags & QUEST_FLAG_NO_ABANDON)
        return { true, false, QUEST_TEXT_NO_ABANDON };
    if (map != MISSION_MAP_OUTPOST)
        return { true, false, QUEST_TEXT_NOT_OUTPOST };
    return { true, true, 0 };
}

int QuestLogProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestLog>(hdr, msg, reply);
}
