// The feat board and its pages. The board keeps only its board index: the
// lists are rebuilt from the mission client's cache each time a list for the
// shown board arrives.

#include "client/ui/game/feat/feat_local.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/const/constfeat.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmfloat.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode { BOARD_CHILD_DESCRIPTION = 0, BOARD_CHILD_PAGES = 1 };
enum : FrameChildCode { CATEGORY_CHILD_HEADING = 0, CATEGORY_CHILD_LIST = 1 };

constexpr unsigned FEAT_BOARD_ROW       = 12;
constexpr uint32_t BOARD_NONE           = CONST_FEAT_BOARDS;
constexpr uint32_t BOARD_CHILD_STYLES         = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t PAGE_VIEW_STYLES     = 0x20000;
constexpr uint32_t HEADING_STYLES       = 0x24300;
constexpr uint32_t LIST_STYLES          = 0x4300;
constexpr uint32_t POLL_TIMER           = 0;
constexpr float    POLL_SECONDS         = 30;
constexpr uint32_t PLACE_TOP_ROW        = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
constexpr uint32_t PLACE_FILL           = FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V;
constexpr uint32_t PLACE_LIST           = FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;

struct FeatPageTexts {
    uint32_t tabText;
    uint32_t headingText;
};
constexpr FeatPageTexts PAGE_TEXTS[FEAT_PAGES] = { { 31715, 32232 }, { 31843, 32233 }, { 58890, 58891 } };

FrameId CategoryOfPage (FrameId board, uint32_t page) {
    const FrameId view = page < FEAT_PAGES ? CtlPageGetPageFrame(FrameGetChild(board, BOARD_CHILD_PAGES), page) : 0;
    return view ? CtlViewGetPage(view) : 0;
}

// The board index comes from the server: one past the table is dropped
// rather than reaching the table's invariant.
bool BoardValid (const UiMsgOpenAgentValue & open) {
    if (open.value < CONST_FEAT_BOARDS)
        return true;
    LogPrintf(LOG_ERROR, "Feat board %u of agent %u: no such board", open.value, open.agent);
    return false;
}

class FeatBoardCtl : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, BOARD_CHILD_STYLES, BOARD_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        const FrameId pages = FrameCreate(m_frameId, BOARD_CHILD_STYLES, BOARD_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
        for (uint32_t page = 0; page < FEAT_PAGES; ++page) {
            const FrameId view = CtlPageAddPage(pages, { TextEncode(PAGE_TEXTS[page].tabText), PAGE_VIEW_STYLES,
                                                         (FrameChildCode) page, UiCtlViewProc, nullptr });
            CtlViewSetPage(view, 0, FeatCategoryProc, FrameMsgFromValue(page));
        }
        FrameRegisterMsg(m_frameId, UI_MSG_OPEN_FEAT_BOARD);
        FrameRegisterMsg(m_frameId, UI_MSG_FEAT_PROGRESS);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId == UI_MSG_OPEN_FEAT_BOARD)
            Open(*(const UiMsgOpenAgentValue *) msg);
        else if (hdr.msgId == UI_MSG_FEAT_PROGRESS)
            Fill(((const uint32_t *) msg)[0], ((const uint32_t *) msg)[1]);
        else
            return false;
        *result = 1;
        return true;
    }
    void OnChildNotify (void * msg) override {
        const auto & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == BOARD_CHILD_PAGES && note.notifyId == CTL_PAGE_NOTIFY_SELECTED)
            Poll();
    }
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code == POLL_TIMER && m_board != BOARD_NONE) {
            MissionCliFeatRequest(m_board, CurrentPage());
            FrameSetTimer(m_frameId, POLL_TIMER, POLL_SECONDS);
        }
    }
    void OnResize (void * msg) override { Arrange(((const FrameMsgRectChanged *) msg)->clientSize, nullptr); }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        Arrange({ measure.availableWidth, measure.availableHeight }, measure.answer);
    }

private:
    uint32_t CurrentPage () const {
        int32_t page = -1;
        FrameSendMsg(FrameGetChild(m_frameId, BOARD_CHILD_PAGES), CTL_PAGE_MSG_GET_CURRENT, nullptr, &page);
        return page < 0 ? 0 : (uint32_t) page;
    }
    void Poll () {
        if (m_board == BOARD_NONE)
            return;
        FrameKillTimer(m_frameId, POLL_TIMER);
        MissionCliFeatRequest(m_board, CurrentPage());
        FrameSetTimer(m_frameId, POLL_TIMER, POLL_SECONDS);
    }
    void Open (const UiMsgOpenAgentValue & open) {
        if (!BoardValid(open))
            return;
        const ConstFeatData & data = *ConstFeatGetData(open.value);
        m_board                    = open.value;
        if (AgentIsValid(open.agent))
            if (const wchar_t * name = CharCliAgentGetName(open.agent))
                FrameSetTitle(m_frameId, name);
        CtlTextMlSetCodedText(FrameGetChild(m_frameId, BOARD_CHILD_DESCRIPTION), TextEncode(data.nameStringId));
        Poll();
    }
    // The page and the board come from the server.
    void Fill (uint32_t board, uint32_t page) {
        if (board != m_board)
            return;
        const FrameId category = CategoryOfPage(m_frameId, page);
        if (!category) {
            LogPrintf(LOG_ERROR, "Feat board %u: no page %u", board, page);
            return;
        }
        FrameSendMsg(category, FEAT_CATEGORY_MSG_CLEAR, nullptr, nullptr);
        for (unsigned n = 0; const MissionFeatEntry * entry = MissionCliFeatGetEntry(board, page, n); ++n)
            FrameSendMsg(category, FEAT_CATEGORY_MSG_ADD, (void *) entry, nullptr);
    }
    void Arrange (const MathVec2 & size, MathVec2 * answer) {
        MathRect      margins = { 0, 0, size.x, size.y };
        MathVec2      used    = { 0, 0 };
        const FrameId text    = FrameGetChild(m_frameId, BOARD_CHILD_DESCRIPTION);
        const FrameId pages   = FrameGetChild(m_frameId, BOARD_CHILD_PAGES);
        if (answer) {
            FrameMeasureInMargins(text, PLACE_TOP_ROW, &margins, &used, nullptr);
            FrameMarginsShrinkOccupied(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins, &used);
            FrameMeasureInMargins(pages, PLACE_TOP_ROW, &margins, &used, nullptr);
            *answer = used;
            return;
        }
        FramePlaceInMargins(text, PLACE_TOP_ROW, &margins, nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(pages, PLACE_FILL, &margins, nullptr);
    }

    uint32_t m_board = BOARD_NONE;
};

class FeatCategoryCtl : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto    page    = (uint32_t) (uintptr_t) *(void **) msg;
        const FrameId heading = FrameCreate(m_frameId, HEADING_STYLES, CATEGORY_CHILD_HEADING, UiCtlTextProc, nullptr,
                                            nullptr);
        CtlTextSetCodedText(heading, TextEncode(FeatPageHeadingText(page)));
        FrameCreate(m_frameId, LIST_STYLES, CATEGORY_CHILD_LIST, CtlFrameListProc, nullptr, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        const FrameId list = FrameGetChild(m_frameId, CATEGORY_CHILD_LIST);
        if (hdr.msgId == FEAT_CATEGORY_MSG_ADD) {
            const auto & entry = *(const MissionFeatEntry *) msg;
            CtlFrameListAddItem(list, 0, (FrameChildCode) entry.index, FeatEntryProc, msg);
            FrameSetMouseFlags(m_frameId, 0, ~0u);
        } else if (hdr.msgId == FEAT_CATEGORY_MSG_CLEAR) {
            CtlFrameListRemoveAll(list);
        } else {
            return false;
        }
        *result = 1;
        return true;
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(FrameGetChild(m_frameId, CATEGORY_CHILD_HEADING), PLACE_TOP_ROW, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(m_frameId, CATEGORY_CHILD_LIST), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H |
                            FRAME_PLACE_CONSUME_H, &margins, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        MathRect     margins = { 0, 0, measure.availableWidth, measure.availableHeight };
        MathVec2     used    = { 0, 0 };
        FrameMeasureInMargins(FrameGetChild(m_frameId, CATEGORY_CHILD_HEADING), PLACE_TOP_ROW, &margins, &used, nullptr);
        FrameMeasureInMargins(FrameGetChild(m_frameId, CATEGORY_CHILD_LIST), PLACE_TOP_ROW, &margins, &used, nullptr);
        *measure.answer = used;
    }
};

} // namespace

uint32_t FeatPageTabText (uint32_t page) {
    return page < FEAT_PAGES ? PAGE_TEXTS[page].tabText : FEAT_TEXT_NONE;
}

uint32_t FeatPageHeadingText (uint32_t page) {
    return page < FEAT_PAGES ? PAGE_TEXTS[page].headingText : FEAT_TEXT_NONE;
}

int FeatBoardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FeatBoardCtl>(hdr, msg, reply);
}

int FeatCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FeatCategoryCtl>(hdr, msg, reply);
}

void FeatViewRegister (FrameId view) {
    FrameRegisterMsg(view, UI_MSG_OPEN_FEAT_BOARD);
}

// An open board hears the message itself; a board opened now is handed it,
// as it subscribed after the broadcast began.
bool FeatViewRoute (FrameId view, unsigned msgId, void * msg) {
    if (msgId != UI_MSG_OPEN_FEAT_BOARD)
        return false;
    if (!BoardValid(*(const UiMsgOpenAgentValue *) msg) || GmFloatingDialogFind(view, FEAT_BOARD_ROW))
        return true;
    if (const FrameId board = GmFloatingDialogOpen(view, FEAT_BOARD_ROW))
        FrameSendMsg(board, UI_MSG_OPEN_FEAT_BOARD, msg, nullptr);
    return true;
}
