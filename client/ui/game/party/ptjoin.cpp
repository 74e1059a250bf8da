// The join panel of the formation window: the own party's incoming
// invitations, with accept and decline for the leader. An answered
// invitation keeps both buttons disabled until the roster moves the
// selection.

#include "client/ui/game/party/pt_local.h"

#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/ptroster.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlview.h"

#include <utility>

namespace {

constexpr FrameChildCode PT_JOIN_CHILD_VIEW    = 0;
constexpr FrameChildCode PT_JOIN_CHILD_ACCEPT  = 1;
constexpr FrameChildCode PT_JOIN_CHILD_DECLINE = 2;
constexpr uint32_t       PT_JOIN_VIEW_STYLES   = 0x20200;
constexpr uint32_t       PT_JOIN_BUTTON_STYLES = 0x20300;
constexpr unsigned       PT_TEXT_ACCEPT        = 1219;
constexpr unsigned       PT_TEXT_DECLINE       = 1220;
constexpr uint32_t       PT_JOIN_PLACE_BUTTON  = 259;
constexpr uint32_t       PT_JOIN_PLACE_VIEW    = 96;
constexpr uint32_t       PT_JOIN_MEASURE_VIEW  = 289;
constexpr float          PT_JOIN_BUTTON_WIDTH  = 100;

class PtJoinPanel : public PtLaidOut {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

protected:
    void Layout (PtPlacer * placer) override;

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    uint32_t SelectedInvitation () const;
    void     EnableButtons (bool enable);
    void     Refresh ();

    // An answer was sent for the selected invitation: the buttons wait for
    // the roster to move the selection, whatever else refreshes them.
    bool m_answered = false;
};

// The buttons come first: the roster reports its members while it is made.
void PtJoinPanel::OnCreate (void *) {
    for (auto [code, textId] : { std::pair{ PT_JOIN_CHILD_ACCEPT, PT_TEXT_ACCEPT }, std::pair{ PT_JOIN_CHILD_DECLINE, PT_TEXT_DECLINE } }) {
        const FrameId button = FrameCreate(m_frameId, PT_JOIN_BUTTON_STYLES, code, UiCtlBtnProc,
                                           (void *) TextEncode(textId), nullptr);
        FrameEnable(button, false);
    }
    const FrameId view = FrameCreate(m_frameId, PT_JOIN_VIEW_STYLES, PT_JOIN_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, PT_ROSTER_STYLE_INCOMING_INVITES_ONLY, PtRosterProc, nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_FLAGS_CHANGED);
    Refresh();
}

uint32_t PtJoinPanel::SelectedInvitation () const {
    PtRosterSelection selection = {};
    FrameSendMsg(Child(PT_JOIN_CHILD_VIEW), PT_MSG_SELECTION, nullptr, &selection);
    if (!selection.selected)
        return 0;
    PT_ASSERT_NAMED(selection.memberType == PT_MEMBER_INVITE_IN, "selection.memberType == MEMBER_TYPE_INVITE_IN");
    PT_ASSERT_NAMED(selection.id, "selection.partyId");
    return selection.id;
}

void PtJoinPanel::EnableButtons (bool enable) {
    FrameEnable(Child(PT_JOIN_CHILD_ACCEPT), enable);
    FrameEnable(Child(PT_JOIN_CHILD_DECLINE), enable);
}

void PtJoinPanel::Refresh () {
    const bool leader = PartyCliIsLeader();
    bool       moved  = false;
    for (FrameChildCode code : { PT_JOIN_CHILD_ACCEPT, PT_JOIN_CHILD_DECLINE }) {
        moved |= FrameIsShown(Child(code)) != leader;
        FrameShow(Child(code), leader);
    }
    EnableButtons(leader && !m_answered && SelectedInvitation());
    if (moved)
        FrameInvalidateLayout(m_frameId);
}

void PtJoinPanel::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_JOIN_CHILD_ACCEPT:
        case PT_JOIN_CHILD_DECLINE:
            if (notify.notifyId != CTL_NOTIFY_CLICKED)
                return;
            if (notify.childCode == PT_JOIN_CHILD_ACCEPT)
                PartyCliAcceptInvitation(SelectedInvitation());
            else
                PartyCliDeclineInvitation(SelectedInvitation());
            m_answered = true;
            EnableButtons(false);
            break;
        case PT_JOIN_CHILD_VIEW:
            if (notify.notifyId == PT_NOTIFY_VALUE)
                FrameNotify(m_frameId, PT_NOTIFY_VALUE, notify.value, nullptr);
            else if (notify.notifyId == PT_NOTIFY_SELECT) {
                m_answered = false;
                Refresh();
            }
            break;
    }
}

bool PtJoinPanel::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != UI_MSG_PARTY_FLAGS_CHANGED)
        return false;
    Refresh();
    *result = 1;
    return true;
}

void PtJoinPanel::Layout (PtPlacer * placer) {
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, PT_JOIN_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    for (FrameChildCode code : { PT_JOIN_CHILD_DECLINE, PT_JOIN_CHILD_ACCEPT })
        placer->Place(Child(code), PT_JOIN_PLACE_BUTTON, PT_JOIN_PLACE_BUTTON, &wide);
    placer->Place(Child(PT_JOIN_CHILD_VIEW), PT_JOIN_PLACE_VIEW, PT_JOIN_MEASURE_VIEW);
}

} // namespace

int PtJoinPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtJoinPanel>(hdr, msg, reply);
}
