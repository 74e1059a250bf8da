// The score chart window: the drop list of the three scores, the history
// chart and its scroll bar, placed by the form "ScoreChart". The score last
// chosen is kept for the run of the program, so the window reopens on it.
// A view scrolled to the end keeps following the newest samples; a view the
// player scrolled back stays where it is while the range grows.

#include "client/ui/game/score/score_local.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlscroll.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode { CHILD_HISTORY = 0, CHILD_DROP_LIST = 1, CHILD_SCROLL_BAR = 2 };

constexpr int32_t SCROLL_LINE = 32;
constexpr int32_t SCROLL_PAGE = 128;
// Room past the newest sample, and the step that keeps the view on it.
constexpr int32_t RANGE_MARGIN = 32;
constexpr int32_t FOLLOW_STEP  = 64;

struct ScoreTypeItem {
    uint32_t value;
    uint32_t textId;
};
constexpr ScoreTypeItem SCORE_TYPES[CHAR_SCORES_TEAM] = { { 2, 53736 }, { 0, 53227 }, { 1, 53228 } };

uint32_t s_lastScoreType = 2;

int32_t ScrollPos (FrameId scrollBar) {
    int32_t pos = 0;
    FrameSendMsg(scrollBar, CTL_SCROLL_MSG_GET_POS, nullptr, &pos);
    return pos;
}

void ScrollHistory (FrameId window, int32_t pos) {
    const FrameId scrollBar = FrameGetChild(window, CHILD_SCROLL_BAR);
    FrameSendMsg(scrollBar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue((uintptr_t) pos), nullptr);
    FrameSendMsg(FrameGetChild(window, CHILD_HISTORY), SCORE_HISTORY_MSG_SET_SCROLL,
                 FrameMsgFromValue((uintptr_t) ScrollPos(scrollBar)), nullptr);
}

// The history's scroll extent v changed.
void FollowHistory (FrameId window, int32_t extent) {
    const FrameId        scrollBar = FrameGetChild(window, CHILD_SCROLL_BAR);
    const CtlScrollRange range     = CtlScrollGetRange(scrollBar);
    if (extent + RANGE_MARGIN == range.max)
        return;
    const int32_t        pos      = ScrollPos(scrollBar);
    const CtlScrollRange newRange = { 0, extent + RANGE_MARGIN };
    FrameSendMsg(scrollBar, CTL_SCROLL_MSG_SET_RANGE, (void *) &newRange, nullptr);
    // The history is told the clamped position, the one the scroll bar shows.
    if (pos >= range.max - RANGE_MARGIN && extent > pos)
        ScrollHistory(window, extent + FOLLOW_STEP);
}

void OnScrollNotify (FrameId window, const FrameNotifyMsg & note) {
    const FrameId scrollBar = FrameGetChild(window, CHILD_SCROLL_BAR);
    const int32_t pos       = ScrollPos(scrollBar);
    switch (note.notifyId) {
        case CTL_SCROLL_NOTIFY_LINE_MAX: ScrollHistory(window, pos + SCROLL_LINE); break;
        case CTL_SCROLL_NOTIFY_LINE_MIN: ScrollHistory(window, pos - SCROLL_LINE); break;
        case CTL_SCROLL_NOTIFY_PAGE_MAX: ScrollHistory(window, pos + SCROLL_PAGE); break;
        case CTL_SCROLL_NOTIFY_PAGE_MIN: ScrollHistory(window, pos - SCROLL_PAGE); break;
        case CTL_SCROLL_NOTIFY_POS: ScrollHistory(window, (int32_t) note.value); break;
    }
}

void OnChildNotify (FrameId window, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case CHILD_DROP_LIST:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED) {
                s_lastScoreType = CtlDropListGetItemValue(note.childId, (unsigned) note.value);
                UI_ASSERT_NAMED(s_lastScoreType < CHAR_SCORES_TEAM, "s_lastScoreType < CHAR_SCORES_TEAM");
                FrameSendMsg(FrameGetChild(window, CHILD_HISTORY), SCORE_HISTORY_MSG_SET_TYPE,
                             FrameMsgFromValue(s_lastScoreType), nullptr);
            }
            break;
        case CHILD_SCROLL_BAR:
            OnScrollNotify(window, note);
            break;
        case CHILD_HISTORY:
            if (note.notifyId == SCORE_HISTORY_NOTIFY_EXTENT)
                FollowHistory(window, (int32_t) note.value);
            break;
    }
}

void Create (FrameId window) {
    const FrameId list = FrameCreate(window, 0, CHILD_DROP_LIST, UiCtlDropListProc, nullptr, L"ScoreDroplist");
    for (unsigned i = 0; i < CHAR_SCORES_TEAM; ++i) {
        CtlDropListAddItem(list, TextEncode(SCORE_TYPES[i].textId), SCORE_TYPES[i].value);
        if (SCORE_TYPES[i].value == s_lastScoreType)
            CtlDropListSetSelection(list, (int32_t) i);
    }
    FrameCreate(window, 0, CHILD_HISTORY, ScoreHistoryProc, FrameMsgFromValue(s_lastScoreType), L"History");
    const FrameId        scrollBar = FrameCreate(window, CTL_SCROLL_STYLE_HORIZONTAL, CHILD_SCROLL_BAR,
                                                 UiCtlScrollBarProc, nullptr, L"Scrollbar");
    const CtlScrollRange range     = { 0, 0 };
    FrameSendMsg(scrollBar, CTL_SCROLL_MSG_SET_RANGE, (void *) &range, nullptr);
    FrameSendMsg(scrollBar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue(0), nullptr);
    FrameSetForm(window, L"ScoreChart");
}

} // namespace

int ScoreChartProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Create(hdr.frameId);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            break;
        case SCORE_MSG_TEAM_ENABLE:
            FrameSendMsg(FrameGetChild(hdr.frameId, CHILD_HISTORY), SCORE_MSG_TEAM_ENABLE, msg, nullptr);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
