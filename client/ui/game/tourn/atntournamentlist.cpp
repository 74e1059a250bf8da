// The tournament list page: every tournament of the mission client by start
// time, the registration marks, the selected tournament's detail, and the
// buttons that show it or close the window.

#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/log.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <vector>

namespace {

enum : FrameChildCode { TOURNS_CLOSE = 0, TOURNS_SHOW = 1, TOURNS_HEADING = 2, TOURNS_LIST = 3 };
enum : FrameChildCode { TLIST_VIEW = 0, TLIST_DETAIL = 1 };
enum : FrameChildCode { ENTRY_HIGHLIGHT = 0, ENTRY_NAME = 1, ENTRY_MARK = 2 };

constexpr float    ATN_ENTRY_HEIGHT   = 32;
constexpr unsigned ATN_TEXT_SHOW      = 59774;
constexpr unsigned ATN_TEXT_HEADING   = 59773;
constexpr unsigned ATN_TEXT_REGISTERED = 65453;
constexpr unsigned ATN_ENTRY_NOTIFY_OPEN = FRAME_NOTIFY_EX + 3;  // a double click

// Sorted by start time, then id, both unsigned.
int AtnTournamentCompare (FrameId a, FrameId b) {
    AtnTournament lhs, rhs;
    UI_ASSERT_NAMED(AtnGetTournament(FrameGetChildCode(a), &lhs), "lhsTourn");
    UI_ASSERT_NAMED(AtnGetTournament(FrameGetChildCode(b), &rhs), "rhsTourn");
    if (lhs.startTime != rhs.startTime)
        return lhs.startTime > rhs.startTime;
    return lhs.tournamentId > rhs.tournamentId;
}

class AtnViewTournaments : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, ATN_BUTTON_STYLES, TOURNS_SHOW, UiCtlBtnProc, (void *) TextEncode(ATN_TEXT_SHOW), nullptr);
        FrameCreate(m_frameId, ATN_BUTTON_STYLES, TOURNS_CLOSE, UiCtlBtnProc, (void *) TextEncode(ATN_TEXT_CLOSE), nullptr);
        FrameCreate(m_frameId, 0x100, TOURNS_HEADING, CtlTextProc, (void *) TextEncode(ATN_TEXT_HEADING), nullptr);
        FrameCreate(m_frameId, 0, TOURNS_LIST, AtnTournamentListProc, nullptr, nullptr);
        FrameEnable(Child(TOURNS_SHOW), false);
    }
    void OnChildNotify (void * msg) override {
        const auto & notify = *(const FrameNotifyMsg *) msg;
        switch (notify.childCode) {
            case TOURNS_CLOSE:
                if (notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ATN_NOTIFY_BACK_OR_CLOSE, 0, nullptr);
                break;
            case TOURNS_SHOW:
                if (notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ATN_NOTIFY_SHOW, m_selected, nullptr);
                break;
            case TOURNS_LIST:
                if (notify.notifyId == ATN_NOTIFY_BACK_OR_CLOSE)
                    FrameSendMsg(Child(TOURNS_SHOW), CTL_BTN_MSG_CLICK, nullptr, nullptr);
                else if (notify.notifyId == ATN_NOTIFY_SHOW) {
                    m_selected = (uint32_t) notify.value;
                    FrameEnable(Child(TOURNS_SHOW), m_selected != 0);
                }
                break;
        }
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId != ATN_MSG_REBUILD && hdr.msgId != ATN_MSG_MARKS)
            return false;
        FrameSendMsg(Child(TOURNS_LIST), hdr.msgId, nullptr, nullptr);
        *result = 1;
        return true;
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        const float    line    = FrameGetTextHeight(m_frameId);
        MathRect       margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(Child(TOURNS_HEADING), 0x130, &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
        MathRect           row  = margins;
        FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, ATN_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(Child(TOURNS_CLOSE), 0x89, &row, &wide);
        FramePlaceInMargins(Child(TOURNS_SHOW), 0x109, &row, &wide);
        const float buttons = FrameMeasure(Child(TOURNS_CLOSE), { 0, 0 }).y;
        FrameMarginsShrink(buttons + line, FRAME_EDGE_BOTTOM, &margins);
        FramePlaceInMargins(Child(TOURNS_LIST), 0x60, &margins, nullptr);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    uint32_t m_selected = 0;
};

class AtnTournamentList : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, 0x300, TLIST_DETAIL, AtnTournamentDetailProc, nullptr, nullptr);
        const FrameId view = FrameCreate(m_frameId, 0x20000, TLIST_VIEW, UiCtlViewProc, nullptr, nullptr);
        FrameSubclass(view, UiCtlPanelProc, 0);
        CtlViewSetPage(view, CTL_FRAMELIST_STYLE_AUTO_SELECT | CTL_FRAMELIST_STYLE_SELECT_NEXT, CtlFrameListSelectProc,
                       nullptr);
        CtlFrameListSetSortFunc(List(), AtnTournamentCompare);
    }
    void OnChildNotify (void * msg) override {
        const auto & notify = *(const FrameNotifyMsg *) msg;
        if (notify.childCode != TLIST_VIEW)
            return;
        switch (notify.notifyId) {
            case CTL_FRAMELIST_NOTIFY_ITEM:
                if (((const FrameNotifyMsg *) notify.value)->notifyId == ATN_ENTRY_NOTIFY_OPEN)
                    FrameNotify(m_frameId, ATN_NOTIFY_BACK_OR_CLOSE, 0, nullptr);
                break;
            case CTL_FRAMELIST_NOTIFY_DESELECT:
                if (!CtlFrameListGetSelection(List()).selected) {
                    m_selected = 0;
                    FrameNotify(m_frameId, ATN_NOTIFY_SHOW, 0, nullptr);
                }
                break;
            case CTL_FRAMELIST_NOTIFY_SELECT: {
                AtnTournament tourn;
                m_selected = AtnGetTournament((uint32_t) notify.value, &tourn) ? (uint32_t) notify.value : 0;
                if (m_selected) {
                    FrameSendMsg(Child(TLIST_DETAIL), ATN_DETAIL_MSG_SET, FrameMsgFromValue(m_selected), nullptr);
                    FrameSendMsg(Child(TLIST_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
                }
                FrameNotify(m_frameId, ATN_NOTIFY_SHOW, m_selected, nullptr);
            } break;
        }
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId == ATN_MSG_REBUILD)
            Rebuild();
        else if (hdr.msgId == ATN_MSG_MARKS)
            Marks();
        else
            return false;
        *result = 1;
        return true;
    }
    // The detail over the list when it takes at most half the height.
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        const FrameId  detail  = Child(TLIST_DETAIL);
        const float    height  = FrameMeasure(detail, { size.x, 0 }).y;
        FrameShow(detail, height <= size.y / 2);
        if (height <= size.y / 2) {
            FrameMarginsParams given = { FrameMarginsParams::HEIGHT_GIVEN, 0, height, 0, 0, 0, 0 };
            FramePlaceInMargins(detail, 0x121, &margins, &given);
            FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_BOTTOM, &margins);
        }
        FramePlaceInMargins(Child(TLIST_VIEW), 0x60, &margins, nullptr);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return CtlViewGetPage(Child(TLIST_VIEW)); }
    void    Rebuild ();
    void    Marks ();

    uint32_t m_selected = 0;
};

void AtnTournamentList::Rebuild () {
    const FrameId list = List();
    if (!MissionCliGetTournamentCount()) {
        CtlFrameListRemoveAll(list);
        return;
    }
    const bool                 wasEmpty = CtlFrameListIsEmpty(list);
    std::vector<AtnTournament> tourns;
    unsigned                   cursor = 0;
    while (const MissionTournament * record = MissionCliEnumTournaments(&cursor)) {
        AtnTournament tourn;
        if (!AtnGetTournament(record->index, &tourn)) {
            LogPrintf(LOG_ERROR, "Auto-tournament: tournament %u without an id dropped\n", record->index);
            continue;
        }
        tourns.push_back(tourn);
    }
    std::sort(tourns.begin(), tourns.end(),
              [](const AtnTournament & a, const AtnTournament & b) { return a.tournamentId < b.tournamentId; });
    FrameChildCode code = 0;
    for (FrameId item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;) {
        const FrameChildCode current = code;
        item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, current, nullptr, &code);
        const auto found = std::lower_bound(tourns.begin(), tourns.end(), current,
                                            [](const AtnTournament & t, uint32_t id) { return t.tournamentId < id; });
        if (found == tourns.end() || found->tournamentId != current)
            CtlFrameListRemoveItem(list, current);
    }
    for (const AtnTournament & tourn : tourns) {
        FrameId line = CtlFrameListGetItemFrameId(list, tourn.tournamentId);
        if (!line)
            line = CtlFrameListAddItem(list, 0, tourn.tournamentId, AtnTournamentEntryProc, nullptr);
        FrameSendMsg(line, ATN_ENTRY_MSG_SET, (void *) &tourn, nullptr);
    }
    if (wasEmpty) {
        FrameChildCode first = 0;
        UI_ASSERT_NAMED(CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first), "itemFrame");
        CtlFrameListSelectItem(list, first);
    }
    FrameSendMsg(Child(TLIST_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
}

void AtnTournamentList::Marks () {
    const FrameId  list = List();
    FrameChildCode code = 0;
    for (FrameId item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
         item         = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        FrameSendMsg(item, ATN_ENTRY_MSG_MARK, FrameMsgFromValue(AtnGetRegisteredInstance(code) != 0), nullptr);
}

class AtnTournamentEntry : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, 0x20300, ENTRY_NAME, CtlTextProc, nullptr, nullptr);
        FrameSetLayer(FrameCreate(m_frameId, 0, ENTRY_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr), -1);
        Look(false);
    }
    void OnMouseDown (void * msg) override {
        const auto & mouse = *(const FrameMouseMsg *) msg;
        if (mouse.button != 0)
            return;
        FrameNotify(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
        if (mouse.doubleClick & 1)
            FrameNotify(m_frameId, ATN_ENTRY_NOTIFY_OPEN, 0, nullptr);
    }
    void OnMouseHover (void * msg) override {
        FrameSendMsg(Child(ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            case CTL_FRAMELIST_ITEM_MSG_SELECTED:
                Look(hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
                break;
            case ATN_ENTRY_MSG_SET:
                CtlTextSetCodedText(Child(ENTRY_NAME), AtnFormatTournamentName(*(const AtnTournament *) msg));
                break;
            case ATN_ENTRY_MSG_MARK:
                Mark(FrameMsgValue(msg) != 0);
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &rect);
        FramePlaceInMargins(Child(ENTRY_HIGHLIGHT), 0x60, &rect, nullptr);
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &rect);
        FrameMarginsShrink(4, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &rect);
        if (const FrameId mark = Child(ENTRY_MARK)) {
            FramePlaceInMargins(mark, 0xc8, &rect, nullptr);
            FrameMarginsShrink(2, FRAME_EDGE_RIGHT, &rect);
        }
        FramePlaceInMargins(Child(ENTRY_NAME), 0x60, &rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, ATN_ENTRY_HEIGHT };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Look (bool selected) {
        CtlTextSetColor(Child(ENTRY_NAME), selected ? ATN_COLOR_NAME : ATN_COLOR_NORMAL);
        FrameSendMsg(Child(ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected), nullptr);
    }
    void Mark (bool registered) {
        const FrameId mark = Child(ENTRY_MARK);
        if (registered && !mark)
            FrameSetTextStyle(FrameCreate(m_frameId, 0x20300, ENTRY_MARK, CtlTextProc,
                                          (void *) TextEncode(ATN_TEXT_REGISTERED), nullptr),
                              2);
        else if (!registered && mark)
            FrameDestroy(mark);
        FrameInvalidateLayout(m_frameId);
    }
};

} // namespace

int AtnViewTournamentsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnViewTournaments>(hdr, msg, reply);
}

int AtnTournamentListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnTournamentList>(hdr, msg, reply);
}

int AtnTournamentEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnTournamentEntry>(hdr, msg, reply);
}
