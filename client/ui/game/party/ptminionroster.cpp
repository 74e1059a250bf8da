// The minion roster. Its lists follow the party client's team agents; the
// adds come from the server, so a second add of a listed agent is logged
// and dropped rather than trusted.

#include "client/ui/game/party/ptminion.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chcliquerysub.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptentries.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <tuple>
#include <utility>

namespace {

constexpr uint32_t PT_MINION_VIEW_STYLES   = 0x20380;
constexpr uint32_t PT_MINION_LIST_STYLES   = 0x300;
constexpr uint32_t PT_MINION_HEADER_STYLES = 0x2300;
constexpr uint32_t PT_CLASS_FLAG_MINION    = 0x100;
constexpr uint32_t PT_CLASS_FLAG_SECOND    = 0x4000;
constexpr uint32_t PT_CLASS_FLAG_FLAGGED   = 0x400;
constexpr unsigned PT_TEXT_MINIONS         = 88052;
constexpr unsigned PT_TEXT_MINIONS_2       = 94075;
constexpr float    PT_MINION_EXTRA_INDENT  = 8;
constexpr float    PT_MINION_EXTRA_GAP     = 2;

void PtSetMouse (FrameId frameId, bool enable) {
    FrameSetMouseFlags(frameId, enable ? PT_MOUSE_ENABLED : 0, enable ? 0 : (uint32_t) -1);
}

class PtMinionContent : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override { Stack(((const FrameMsgRectChanged *) msg)->clientSize.x, true); }
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Add (const UiMsgPartyMinion & add);
    void    Remove (uint32_t agent);
    void    OnHeader (FrameChildCode header, bool expanded);
    void    OnEntry (const PtMinionSelection & record);
    float   Stack (float width, bool place);

    uint32_t          m_partyIndex = 0;
    uint32_t          m_changed    = 0;
    PtMinionSelection m_selection  = {};
};

void PtMinionContent::OnCreate (void * msg) {
    m_partyIndex = (uint32_t) (uintptr_t) *(void **) msg;
    if (!FrameTestStyles(m_frameId, PT_MINION_STYLE_NO_LISTS)) {
        for (auto [list, header, text] : { std::tuple{ PT_MINION_CHILD_LIST, PT_MINION_CHILD_HEADER, PT_TEXT_MINIONS },
                                           std::tuple{ PT_MINION_CHILD_LIST_2, PT_MINION_CHILD_HEADER_2, PT_TEXT_MINIONS_2 } }) {
            FrameCreate(m_frameId, PT_MINION_LIST_STYLES, list, CtlFrameListProc, nullptr, nullptr);
            const FrameId headerId = FrameCreate(m_frameId, PT_MINION_HEADER_STYLES, header, UiCtlGroupHeaderProc,
                                                 (void *) TextEncode(text), nullptr);
            FrameSendMsg(headerId, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
            FrameShow(headerId, false);
        }
    }
    for (unsigned i = 0; i < PartyCliGetMinionCount(m_partyIndex); ++i) {
        const uint32_t * minion = PartyCliGetMinion(m_partyIndex, i);
        PT_ASSERT_NAMED(minion, "addMsg.teamAgent");
        Add({ m_partyIndex, minion });
    }
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MINION_ADDED);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MINION_REMOVED);
}

// Only classes marked as minions (0x100) or as the second kind (0x4000) are
// listed, the second kind in list 2.
void PtMinionContent::Add (const UiMsgPartyMinion & add) {
    if (add.party != m_partyIndex)
        return;
    if (!add.minion) {
        LogPrintf(LOG_ERROR, "Minion roster: team agent add without its record\n");
        return;
    }
    const uint32_t           agent = *add.minion;
    const CharCliClassData * data  = CharCliAgentHasDisplay(agent) ? CharCliAgentGetDisplayClass(agent) : nullptr;
    const uint32_t           flags = data ? data->word[CHAR_CLASS_WORD_FLAGS] : 0;
    if (!(flags & (PT_CLASS_FLAG_MINION | PT_CLASS_FLAG_SECOND)))
        return;
    if (FrameTestStyles(m_frameId, PT_MINION_STYLE_FLAGGED) && !(flags & PT_CLASS_FLAG_FLAGGED))
        return;
    const bool    second = (flags & PT_CLASS_FLAG_SECOND) != 0;
    const FrameId list   = Child(second ? PT_MINION_CHILD_LIST_2 : PT_MINION_CHILD_LIST);
    if (!list)
        return;
    if (CtlFrameListGetItemFrameId(list, (FrameChildCode) agent)) {
        LogPrintf(LOG_ERROR, "Minion roster: team agent %u listed twice\n", agent);
        return;
    }
    const FrameId item = CtlFrameListAddItem(list, FrameTestStyles(m_frameId, PT_ENTRY_STYLES_INHERITED),
                                             (FrameChildCode) agent, PtTeamAgentEntryProc, (void *) &add);
    FrameEnable(item, FrameIsEnabled(m_frameId));
    FrameShow(Child(second ? PT_MINION_CHILD_HEADER_2 : PT_MINION_CHILD_HEADER), true);
    FrameInvalidateLayout(m_frameId);
    m_changed = 1;
}

void PtMinionContent::Remove (uint32_t agent) {
    for (auto [list, header] : { std::pair{ PT_MINION_CHILD_LIST, PT_MINION_CHILD_HEADER },
                                 std::pair{ PT_MINION_CHILD_LIST_2, PT_MINION_CHILD_HEADER_2 } }) {
        const FrameId listId = Child(list);
        if (!listId || !CtlFrameListGetItemFrameId(listId, (FrameChildCode) agent))
            continue;
        CtlFrameListRemoveItem(listId, (FrameChildCode) agent);
        if (CtlFrameListIsEmpty(listId))
            FrameShow(Child(header), false);
        FrameInvalidateLayout(m_frameId);
        m_changed = 1;
        return;
    }
}

void PtMinionContent::OnHeader (FrameChildCode header, bool expanded) {
    FrameShow(Child(header == PT_MINION_CHILD_HEADER ? PT_MINION_CHILD_LIST : PT_MINION_CHILD_LIST_2), expanded);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
    m_changed = 1;
}

// A selected record takes the selection; an unselected one clears it only
// when it names the current selection.
void PtMinionContent::OnEntry (const PtMinionSelection & record) {
    if (!record.selected && !(m_selection.selected && m_selection.agentId == record.agentId))
        return;
    m_selection = record.selected ? record : PtMinionSelection{};
    FrameNotify(m_frameId, PT_NOTIFY_SELECT, 0, &m_selection);
}

void PtMinionContent::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_MINION_CHILD_HEADER:
        case PT_MINION_CHILD_HEADER_2:
            if (notify.notifyId == FRAME_NOTIFY_EX)
                OnHeader(notify.childCode, notify.value != 0);
            break;
        case PT_MINION_CHILD_LIST:
        case PT_MINION_CHILD_LIST_2:
            if (notify.notifyId == CTL_FRAMELIST_NOTIFY_ITEM && notify.value) {
                const auto & item = *(const FrameNotifyMsg *) notify.value;
                if (item.notifyId == PT_NOTIFY_SELECT && item.param)
                    OnEntry(*(const PtMinionSelection *) item.param);
            }
            break;
    }
}

void PtMinionContent::OnEnable (void * msg) {
    const bool enable = FrameMsgValue(msg) != 0;
    PtSetMouse(m_frameId, enable);
    for (FrameChildCode code : { PT_MINION_CHILD_LIST, PT_MINION_CHILD_LIST_2 }) {
        const FrameId list = Child(code);
        if (!list)
            continue;
        PtSetMouse(list, enable);
        FrameChildCode item = 0;
        for (FrameId id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &item); id;
             id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, item, nullptr, &item))
            FrameEnable(id, enable);
    }
    if (const FrameId extra = Child(PT_MINION_CHILD_EXTRA)) {
        PtSetMouse(extra, enable);
        FrameEnable(extra, enable);
    }
}

bool PtMinionContent::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_MSG_SELECTION:
            PT_ASSERT_NAMED(reply, "selection");
            *(PtMinionSelection *) reply = m_selection;
            return true;
        case PT_MSG_CHANGED:
            *(uint32_t *) reply = m_changed;
            m_changed           = 0;
            return true;
        case UI_MSG_PARTY_MINION_ADDED:
            Add(*(const UiMsgPartyMinion *) msg);
            return true;
        case UI_MSG_PARTY_MINION_REMOVED: {
            const uint32_t * words = (const uint32_t *) msg;  // party, agent
            if (words[0] == m_partyIndex)
                Remove(words[1]);
            return true;
        }
    }
    return false;
}

// Top down: child 6 a little narrower, then each header before its list.
float PtMinionContent::Stack (float width, bool place) {
    MathVec2 size = {};
    if (place)
        FrameGetLayoutInfo(m_frameId, nullptr, &size, nullptr, nullptr);
    float y   = 0;
    auto  put = [&](FrameId child, float x, float w) {
        if (!child || !FrameIsShown(child))
            return false;
        const float h = FrameMeasure(child, { w, 0 }).y;
        y += h;
        if (place)
            FrameSetRect(child, { x, size.y - y }, { w, h });
        return true;
    };
    if (put(Child(PT_MINION_CHILD_EXTRA), PT_MINION_EXTRA_INDENT / 2, width - PT_MINION_EXTRA_INDENT))
        y += PT_MINION_EXTRA_GAP;
    for (FrameChildCode code : { PT_MINION_CHILD_HEADER, PT_MINION_CHILD_LIST, PT_MINION_CHILD_HEADER_2,
                                 PT_MINION_CHILD_LIST_2 })
        put(Child(code), 0, width);
    return y;
}

void PtMinionContent::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = { measure.availableWidth, Stack(measure.availableWidth, false) };
}

FrameId PtMinionsContentChild (FrameId frameId) {
    for (FrameChildCode code : { 0, 1, 2 })
        if (const FrameId child = FrameGetChild(frameId, code))
            return child;
    return 0;
}

} // namespace

int PtMinionContentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtMinionContent>(hdr, msg, reply);
}

int PtMinionsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId view = FrameCreate(hdr.frameId, PT_MINION_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
            CtlViewSetPage(view, 0, PtMinionContentProc, nullptr);
            PtRegisterPartyMemberMsgs(hdr.frameId);
            break;
        }
        case FRAME_MSG_CLOSE_QUERY:
            FrameNotify(hdr.frameId, PT_NOTIFY_VALUE, 0, reply);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == 0 && notify.notifyId == PT_VIEW_CONTENT_CHANGED) {
                uint32_t changed = 0;
                FrameSendMsg(notify.childId, PT_MSG_CHANGED, nullptr, &changed);
                if (changed)
                    PtFitToContent(hdr.frameId);
            }
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto &  measure = *(const FrameMsgMeasure *) msg;
            const FrameId content = PtMinionsContentChild(hdr.frameId);
            PT_ASSERT_NAMED(content, "childFrame");
            *measure.answer = FrameMeasure(content, { measure.availableWidth, measure.availableHeight });
            return 1;
        }
    }
    if (PtIsPartyMemberMsg(hdr.msgId)) {
        PtFitToContent(hdr.frameId);
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
