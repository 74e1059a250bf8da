// The observe switch: one button per party of the watched game, in the
// order of the game's teams, and the code-0 button that asks for a further
// choice at its place. The team tokens come from the server: a token
// without a party is logged and left out.

#include "client/ui/game/party/ptobserve.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr float    PT_SWITCH_CELL       = 24;
constexpr float    PT_SWITCH_ROW        = 25;
constexpr float    PT_SWITCH_GAP        = 1;
constexpr float    PT_SWITCH_GAP_MORE   = 8;  // before the code-0 button
constexpr uint32_t PT_SWITCH_TIP_OWNER  = 8;
constexpr uint32_t PT_SWITCH_TIP_ANCHOR = 1;
constexpr unsigned PT_TEXT_MORE         = 1234;

void PtSetTip (FrameId button, CodedText text) {
    FrameSetTooltip(button, 0, UiTipTextProc, text, (unsigned) ((StrLen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipPlacement(button, PT_SWITCH_TIP_OWNER, PT_SWITCH_TIP_ANCHOR, { 0, 0 });
}

class PtObserveSwitch : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Choose (uint32_t partyId);
    // Runs the row flow over the width: place gets each child's cell
    // (x, y from the top), the answer is the size used.
    template <class Place>
    MathVec2 Flow (float width, Place place) const;

    uint32_t m_partyId = 0;
};

void PtObserveSwitch::OnCreate (void *) {
    m_partyId          = 0;
    uint32_t firstParty = 0;
    if (MissionCliGetMap() == MISSION_MAP_GAME) {
        TArray<uint32_t> tokens;
        MissionCliEnumTeamTokens(&tokens);
        for (uint32_t token : tokens) {
            const uint32_t partyId = MissionCliGetTeamPartyId(token, 0);
            if (!partyId) {
                LogPrintf(LOG_ERROR, "Observe switch: team %u without a party\n", token);
                continue;
            }
            const FrameId button = FrameCreate(m_frameId, PT_OBSERVE_BUTTON_STYLE_PARTY, PtObserveButtonCode(partyId),
                                               PtObserveButtonProc, nullptr, nullptr);
            FrameSendMsg(button, PT_OBSERVE_MSG_EMBLEM, FrameMsgFromValue(partyId), nullptr);
            PtSetTip(button, PtGetPartyDisplayName(partyId));
            if (!firstParty)
                firstParty = partyId;
        }
    }
    if (firstParty)
        Choose(firstParty);
    const FrameId more = FrameCreate(m_frameId, PT_OBSERVE_BUTTON_STYLE_PLAIN, PT_OBSERVE_CHILD_MORE,
                                     PtObserveButtonProc, nullptr, nullptr);
    PtSetTip(more, TextEncode(PT_TEXT_MORE));
}

void PtObserveSwitch::Choose (uint32_t partyId) {
    if (partyId == m_partyId)
        return;
    const FrameId button = FrameGetChild(m_frameId, PtObserveButtonCode(partyId));
    if (!button) {
        LogPrintf(LOG_ERROR, "Observe switch: party %u is not in the game\n", partyId);
        return;
    }
    if (const FrameId old = m_partyId ? FrameGetChild(m_frameId, PtObserveButtonCode(m_partyId)) : 0) {
        CtlBtnSetChecked(old, false);
        FrameSetLayer(old, 0);
    }
    m_partyId = partyId;
    CtlBtnSetChecked(button, true);
    FrameSetLayer(button, 1);
}

void PtObserveSwitch::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_OBSERVE_CHILD_MORE) {
        if (notify.notifyId != CTL_NOTIFY_CLICKED)
            return;
        MathVec2 size;
        FrameGetLayoutInfo(notify.childId, nullptr, &size, nullptr, nullptr);
        const MathVec2   pos     = FrameMapPoint(notify.childId, { 0, 0 }, m_frameId);
        PtObserveRequest request = { pos.x, pos.y, pos.x + size.x, pos.y + size.y, m_partyId };
        FrameNotify(m_frameId, PT_NOTIFY_SELECT, (uintptr_t) &request, nullptr);
    }
    else if (notify.notifyId == CTL_NOTIFY_CHECKED) {
        const uint32_t partyId = (uint32_t) notify.childCode - 1;
        Choose(partyId);
        FrameNotify(m_frameId, PT_NOTIFY_VALUE, partyId, nullptr);
    }
}

// Rows of 24 x 24 cells from the top left, a gap of 1 after a party button
// and 8 before the code-0 button; a row ends once x passes the width less a
// cell.
template <class Place>
MathVec2 PtObserveSwitch::Flow (float width, Place place) const {
    float    x = 0, y = 0, used = 0;
    unsigned rows = 0;
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;) {
        const FrameId next = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child);
        rows               = std::max(rows, (unsigned) (y / PT_SWITCH_ROW) + 1);
        place(child, x, y);
        used = std::max(used, x + PT_SWITCH_CELL);
        x += PT_SWITCH_CELL + (next && FrameGetChildCode(next) == PT_OBSERVE_CHILD_MORE ? PT_SWITCH_GAP_MORE : PT_SWITCH_GAP);
        if (x > width - PT_SWITCH_CELL) {
            x = 0;
            y += PT_SWITCH_ROW;
        }
        child = next;
    }
    return { used, rows ? PT_SWITCH_CELL + PT_SWITCH_ROW * (float) (rows - 1) : 0 };
}

void PtObserveSwitch::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    Flow(size.x, [&](FrameId child, float x, float y) {
        FrameSetRect(child, { x, size.y - PT_SWITCH_CELL - y }, { PT_SWITCH_CELL, PT_SWITCH_CELL });
    });
}

void PtObserveSwitch::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    const float  width   = measure.availableWidth > 0 ? measure.availableWidth : 1e6f;
    *measure.answer      = Flow(width, [](FrameId, float, float) {});
}

bool PtObserveSwitch::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_OBSERVE_MSG_PARTY:
            PT_ASSERT_NAMED(reply, "partyId");
            *(uint32_t *) reply = m_partyId;
            return true;
        case PT_OBSERVE_MSG_CHOOSE:
            if (msg)
                Choose(((const uint32_t *) msg)[4]);
            return true;
    }
    return false;
}

} // namespace

int PtObserveSwitchProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtObserveSwitch>(hdr, msg, reply);
}
