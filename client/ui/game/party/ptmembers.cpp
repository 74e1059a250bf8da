// The members panel of the formation window: the own party's roster and,
// for a leader with room in the party, the invite controls. A name typed in
// the edit is invited first; else the target picked in the world, when it
// may join.

#include "client/ui/game/party/pt_local.h"

#include "base/rtl/time.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/present/av.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/ptroster.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr FrameChildCode PT_MEMBERS_CHILD_VIEW   = 0;
constexpr FrameChildCode PT_MEMBERS_CHILD_INVITE = 1;
constexpr FrameChildCode PT_MEMBERS_CHILD_EDIT   = 2;
constexpr uint32_t       PT_MEMBERS_VIEW_STYLES  = 0x20300;
constexpr uint32_t       PT_MEMBERS_PAGE_STYLES  = 0x300;
constexpr uint32_t       PT_INVITE_BUTTON_STYLES = 0x20100;
constexpr uint32_t       PT_INVITE_EDIT_STYLES   = 0x92e100;
constexpr uintptr_t      PT_INVITE_BUTTON_PARAM  = 2;
constexpr unsigned       PT_INVITE_NAME_CHARS    = 20;  // with the terminator
constexpr unsigned       PT_INVITE_THROTTLE_MS   = 1000;
constexpr unsigned       PT_TEXT_NO_TARGET_NAME         = 704;
constexpr float          PT_MEMBERS_GAP          = 2;

enum : uint32_t {
    PT_INVITE_NONE   = 0,
    PT_INVITE_AGENT  = 1,
    PT_INVITE_PLAYER = 2,
};

class PtMembersPanel : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    EditHasText () const;
    void    TargetFromAgent (uint32_t agent);
    void    RefreshInvite ();
    void    RefreshInviteButton (bool allowed);
    void    Invite ();
    void    OnMemberChanged (uint32_t agent);
    void    OnEdit (unsigned notifyId);

    uint32_t          m_lastInviteMs    = 0;  // 0: never
    PtRosterSelection m_rosterSelection = {};
    uint32_t          m_inviteKind      = PT_INVITE_NONE;
    uint32_t          m_inviteTarget    = 0;  // m_inviteAgentId or m_invitePlayerId by kind
};

// The own party's size limits do not hold in a map of mission type 4.
bool PtMayInvite () {
    if (!PartyCliIsLeader() || PartyCliIsMembershipLocked())
        return false;
    return MissionCliGetMissionType() == PT_MISSION_TYPE_BATTLE
        || (PtGetPartySize(0) < PtGetMaxPartySize() && PartyCliGetPlayerCount(0) < PtGetMaxPlayers());
}

void PtMembersPanel::OnCreate (void *) {
    const FrameId view = FrameCreate(m_frameId, PT_MEMBERS_VIEW_STYLES, PT_MEMBERS_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, PT_MEMBERS_PAGE_STYLES, PtRosterProc, nullptr);
    FrameCreate(m_frameId, PT_INVITE_BUTTON_STYLES, PT_MEMBERS_CHILD_INVITE, PtImageButtonProc,
                FrameMsgFromValue(PT_INVITE_BUTTON_PARAM), nullptr);
    FrameCreate(m_frameId, PT_INVITE_EDIT_STYLES, PT_MEMBERS_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
    RefreshInvite();
    if (const uint32_t agent = AvSelectGetCurrent())
        TargetFromAgent(agent);
    FrameRegisterMsg(m_frameId, UI_MSG_TARGET_CHANGED);
    PtRegisterMemberChangeMsgs(m_frameId);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_FLAGS_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
}

bool PtMembersPanel::EditHasText () const {
    uint32_t length = 0;
    FrameSendMsg(Child(PT_MEMBERS_CHILD_EDIT), CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    return length != 0;
}

void PtMembersPanel::TargetFromAgent (uint32_t agent) {
    m_inviteKind   = PT_INVITE_NONE;
    m_inviteTarget = 0;
    uint32_t playerId = 0;
    if (agent && PtCanInviteAgent(agent, &playerId)) {
        m_inviteKind   = playerId ? PT_INVITE_PLAYER : PT_INVITE_AGENT;
        m_inviteTarget = playerId ? playerId : agent;
    }
    RefreshInvite();
}

void PtMembersPanel::RefreshInviteButton (bool allowed) {
    const FrameId button = Child(PT_MEMBERS_CHILD_INVITE);
    FrameEnable(button, allowed && (EditHasText() || m_inviteKind != PT_INVITE_NONE));
    FrameInvalidate(button);
}

void PtMembersPanel::RefreshInvite () {
    const bool    allowed = PtMayInvite();
    const FrameId button  = Child(PT_MEMBERS_CHILD_INVITE);
    const FrameId edit    = Child(PT_MEMBERS_CHILD_EDIT);
    const bool    moved   = FrameIsShown(button) != allowed || FrameIsShown(edit) != allowed;
    FrameShow(button, allowed);
    RefreshInviteButton(allowed);
    FrameShow(edit, allowed);
    if (allowed) {
        CodedText hint = nullptr;
        if (m_inviteKind != PT_INVITE_NONE) {
            hint = m_inviteKind == PT_INVITE_AGENT ? CharCliAgentGetName(m_inviteTarget) : CharCliPlayerGetName(m_inviteTarget);
            if (!hint || !hint[0])
                hint = TextEncode(PT_TEXT_NO_TARGET_NAME);
        }
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT_TEXT, (void *) hint, nullptr);
    }
    if (moved) {
        FrameInvalidateLayout(m_frameId);
        FrameSizeChanged(m_frameId);
    }
}

// The throttle compares with unsigned subtraction, so it holds across the
// clock's wrap.
void PtMembersPanel::Invite () {
    const uint32_t now = TimeGetMs();
    if (m_lastInviteMs && now - m_lastInviteMs < PT_INVITE_THROTTLE_MS)
        return;
    m_lastInviteMs = now;
    wchar_t name[PT_INVITE_NAME_CHARS] = {};
    FrameSendMsg(Child(PT_MEMBERS_CHILD_EDIT), CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(PT_INVITE_NAME_CHARS), name);
    if (name[0]) {
        PartyCliInviteByName(name);
        return;
    }
    if (m_inviteKind == PT_INVITE_AGENT) {
        PT_ASSERT_NAMED(m_inviteTarget, "m_inviteAgentId");
        PartyCliInviteAgent(m_inviteTarget);
    }
    else if (m_inviteKind == PT_INVITE_PLAYER) {
        PT_ASSERT_NAMED(m_inviteTarget, "m_invitePlayerId");
        PartyCliInvitePlayer(m_inviteTarget);
    }
}

void PtMembersPanel::OnMemberChanged (uint32_t agent) {
    if (agent && agent == AvSelectGetCurrent())
        TargetFromAgent(agent);
    else
        RefreshInvite();
    FrameSizeChanged(m_frameId);
    FrameInvalidateLayout(m_frameId);
}

void PtMembersPanel::OnEdit (unsigned notifyId) {
    const FrameId edit = Child(PT_MEMBERS_CHILD_EDIT);
    switch (notifyId) {
        case CTL_EDIT_NOTIFY_CHANGED:
            RefreshInviteButton(PtMayInvite());
            break;
        case CTL_EDIT_NOTIFY_BLUR:
            FrameSendMsg(edit, CTL_EDIT_MSG_SET_TEXT, (void *) L"", nullptr);
            FrameSetUserData(edit, 0);
            RefreshInviteButton(PtMayInvite());
            break;
        case CTL_EDIT_NOTIFY_ENTER:
            FrameSendMsg(Child(PT_MEMBERS_CHILD_INVITE), PT_MSG_BUTTON_CLICK, nullptr, nullptr);
            [[fallthrough]];
        case CTL_EDIT_NOTIFY_ESCAPE:
        case CTL_EDIT_NOTIFY_TAB:
            if (FrameGetFocus() == edit)
                FrameSetFocus(0);
            break;
    }
}

void PtMembersPanel::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_MEMBERS_CHILD_VIEW:
            if (notify.notifyId == PT_NOTIFY_SELECT) {
                m_rosterSelection = PtNotifiedSelection(notify);
                FrameNotify(m_frameId, PT_NOTIFY_VALUE, 0, &m_rosterSelection);
            }
            else if (notify.notifyId == PT_VIEW_CONTENT_CHANGED) {
                uint32_t changed = 0;
                FrameSendMsg(notify.childId, PT_MSG_CHANGED, nullptr, &changed);
                if (changed)
                    FrameNotify(m_frameId, PT_NOTIFY_SELECT, 0, nullptr);
            }
            break;
        case PT_MEMBERS_CHILD_INVITE:
            if (notify.notifyId == PT_NOTIFY_CLICKING)
                Invite();
            break;
        case PT_MEMBERS_CHILD_EDIT:
            OnEdit(notify.notifyId);
            break;
    }
}

// Member messages name the own party 0; a player is found by its agent.
bool PtMembersPanel::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    const uint32_t * words = (const uint32_t *) msg;
    switch (hdr.msgId) {
        case UI_MSG_TARGET_CHANGED:
            TargetFromAgent(words[0]);
            break;
        case UI_MSG_PARTY_FLAGS_CHANGED:
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            RefreshInvite();
            break;
        case UI_MSG_PARTY_MEMBER_ADDED:
            if (!words[0])
                OnMemberChanged(((const UiMsgPartyHenchman *) msg)->henchman.agentId);
            break;
        case UI_MSG_PARTY_HERO_ADDED:
            if (!words[0])
                OnMemberChanged(((const UiMsgPartyHero *) msg)->hero.agentId);
            break;
        case UI_MSG_PARTY_MEMBER_REMOVED:
        case UI_MSG_PARTY_HERO_REMOVED:
            if (!words[0])
                OnMemberChanged(words[1]);
            break;
        case UI_MSG_PARTY_PLAYER_ADDED:
            if (!words[0])
                OnMemberChanged(CharCliPlayerGetAgent(((const UiMsgPartyPlayer *) msg)->player.playerId));
            break;
        case UI_MSG_PARTY_PLAYER_REMOVED:
            if (!words[0])
                OnMemberChanged(CharCliPlayerGetAgent(words[1]));
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// The invite row along the bottom, then the roster above it.
void PtMembersPanel::OnResize (void * msg) {
    const MathVec2 size   = ((const FrameMsgRectChanged *) msg)->clientSize;
    const FrameId  button = Child(PT_MEMBERS_CHILD_INVITE);
    const FrameId  edit   = Child(PT_MEMBERS_CHILD_EDIT);
    MathRect       rest   = { 0, 0, size.x, size.y };
    if (FrameIsShown(button))
        PT_ASSERT_NAMED(edit && FrameIsShown(edit), "inviteEditFrame && FrameIsShown(inviteEditFrame)");
    float rowHeight = 0;
    for (FrameId child : { button, edit })
        if (FrameIsShown(child))
            rowHeight = std::max(rowHeight, FrameMeasure(child, { size.x, 0 }).y);
    if (rowHeight > 0) {
        MathRect row = { 0, 0, size.x, rowHeight };
        PtPlacer placer = { row, nullptr };
        placer.Place(button, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W, 0);
        placer.Place(edit, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, 0);
        FrameMarginsShrink(rowHeight + PT_MEMBERS_GAP, FRAME_EDGE_BOTTOM, &rest);
    }
    FramePlaceInMargins(Child(PT_MEMBERS_CHILD_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &rest, nullptr);
}

void PtMembersPanel::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2 available = { measure.availableWidth, measure.availableHeight };
    MathVec2 roster = FrameMeasure(Child(PT_MEMBERS_CHILD_VIEW), available);
    float    row    = 0;
    for (FrameChildCode code : { PT_MEMBERS_CHILD_INVITE, PT_MEMBERS_CHILD_EDIT })
        if (FrameIsShown(Child(code)))
            row = std::max(row, FrameMeasure(Child(code), available).y);
    *measure.answer = { roster.x, roster.y + PT_MEMBERS_GAP + row };
}

} // namespace

int PtMembersPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtMembersPanel>(hdr, msg, reply);
}
