// The formation window's action buttons: a game push button by type that
// removes the roster's selected member or cancels the selected invitation,
// leaves the party, or asks the game view for a party window. The selection
// is a copy the owner keeps current; a carried-out click clears it.

#include "client/ui/game/party/pt_local.h"

#include "base/rtl/log.h"
#include "client/char/chclihero.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t PT_ACTION_STYLES      = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t PT_ACTION_LOOK        = UI_CTL_BTN_CLASS_CHECK_LOOK | UI_CTL_BTN_CLASS_WIDE;
constexpr unsigned PT_TEXT_NONE          = 100298;
constexpr unsigned PT_TEXT_REMOVE        = 1209;
constexpr unsigned PT_TEXT_CANCEL_INVITE = 1211;
constexpr unsigned PT_TEXT_OTHERS_HERO   = 51805;
constexpr unsigned PT_TEXT_NOT_ALLOWED   = 51806;

struct PtButtonTexts {
    unsigned caption;
    unsigned tooltip;
};
constexpr PtButtonTexts s_buttonTexts[PT_BUTTON_TYPES] = {
    { 1209, PT_TEXT_REMOVE }, { 1212, 39942 }, { 79358, 79355 }, { 57810, 52266 },
};

uint32_t PtButtonType (const void * createParam) {
    const uintptr_t type = FrameMsgValue(createParam);
    PT_ASSERT_NAMED(type < PT_BUTTON_TYPES, "m_type < PARTY_BUTTON_TYPES");
    return (uint32_t) type;
}

class PtActionButton : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query);
    void OnCreate (void * msg) override;
    void OnMouseUp (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Show (bool show);
    void SetTooltip (unsigned textId);
    bool SelectionAllowed () const;
    void UpdateSelectionButton ();
    void UpdateLeaveButton ();
    void Update ();
    void Click ();
    void ActOnSelection ();

    uint32_t          m_type      = 0;
    PtRosterSelection m_selection = {};
    unsigned          m_tooltip   = PT_TEXT_NONE;
};

void PtActionButton::QueryBase (FrameClassBaseQuery * query) {
    const uint32_t type    = PtButtonType(query->createParam);
    query->baseProc        = UiCtlBtnProc;
    query->baseFlags       = PT_ACTION_LOOK;
    query->baseCreateParam = (void *) TextEncode(s_buttonTexts[type].caption);
    *query->styles |= PT_ACTION_STYLES;
}

void PtActionButton::OnCreate (void * msg) {
    m_type = PtButtonType(*(void **) msg);
    switch (m_type) {
        case PT_BUTTON_SELECTION:
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_FLAGS_CHANGED);
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
            break;
        case PT_BUTTON_LEAVE:
            PtRegisterMemberChangeMsgs(m_frameId);
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
            break;
        default:
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_SEARCH_CLOSED);
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_SEARCH_OPENED);
            SetTooltip(s_buttonTexts[m_type].tooltip);
            break;
    }
    Update();
}

void PtActionButton::Show (bool show) {
    if (FrameIsShown(m_frameId) == show)
        return;
    FrameShow(m_frameId, show);
    FrameNotify(m_frameId, PT_NOTIFY_SHOWN, 0, nullptr);
}

void PtActionButton::SetTooltip (unsigned textId) {
    if (textId == m_tooltip)
        return;
    m_tooltip = textId;
    PtSetTooltipText(m_frameId, textId);
}

// Heroes only the own player's; another player only for the leader; the
// rest (henchmen and invitations) for the leader.
bool PtActionButton::SelectionAllowed () const {
    switch (m_selection.memberType) {
        case PT_MEMBER_HERO: {
            uint32_t owner = 0;
            PtUnpackHeroKey(m_selection.id, &owner, nullptr);
            return owner == MissionCliGetPlayerId();
        }
        case PT_MEMBER_PLAYER:
            return m_selection.id != MissionCliGetPlayerId() && PartyCliIsLeader();
    }
    return PartyCliIsLeader();
}

void PtActionButton::UpdateSelectionButton () {
    const bool locked  = PartyCliIsMembershipLocked();
    const bool enabled = !locked && m_selection.selected && SelectionAllowed();
    Show(!locked);
    FrameEnable(m_frameId, enabled);
    unsigned tooltip = PT_TEXT_REMOVE;
    if (enabled && m_selection.memberType == PT_MEMBER_INVITE_OUT)
        tooltip = PT_TEXT_CANCEL_INVITE;
    else if (!enabled && m_selection.selected && m_selection.memberType == PT_MEMBER_HERO)
        tooltip = PT_TEXT_OTHERS_HERO;
    else if (!enabled && m_selection.selected
             && !(m_selection.memberType == PT_MEMBER_PLAYER && m_selection.id == MissionCliGetPlayerId()))
        tooltip = PT_TEXT_NOT_ALLOWED;
    SetTooltip(tooltip);
}

void PtActionButton::UpdateLeaveButton () {
    const unsigned members = PartyCliGetPlayerCount(0) + PartyCliGetHeroCount(0) + PartyCliGetHenchmanCount(0);
    Show(members >= 2 && !PartyCliIsMembershipLocked());
    SetTooltip(s_buttonTexts[m_type].tooltip);
}

void PtActionButton::Update () {
    if (m_type == PT_BUTTON_SELECTION)
        UpdateSelectionButton();
    else if (m_type == PT_BUTTON_LEAVE)
        UpdateLeaveButton();
}

// The selection's ids were checked by the roster when it listed them.
void PtActionButton::ActOnSelection () {
    switch (m_selection.memberType) {
        case PT_MEMBER_HENCHMAN:
            PT_ASSERT_NAMED(m_selection.id, "m_selection.agentId");
            PartyCliDismissHenchman(m_selection.id);
            break;
        case PT_MEMBER_HERO: {
            uint32_t playerId = 0, heroAgentId = 0;
            PtUnpackHeroKey(m_selection.id, &playerId, &heroAgentId);
            PT_ASSERT_NAMED(playerId, "playerId");
            PT_ASSERT_NAMED(heroAgentId, "heroAgentId");
            PT_ASSERT_NAMED(playerId == MissionCliGetPlayerId(), "playerId == MissionCliGetPlayerId()");
            // The hero may have left since it was selected.
            if (const CharHero * hero = CharCliGetHero(heroAgentId))
                CharCliRequestHeroRemove(hero->hero);
            else
                LogPrintf(LOG_ERROR, "Party button: hero agent %u is no own hero\n", heroAgentId);
        } break;
        case PT_MEMBER_INVITE_OUT:
            PT_ASSERT_NAMED(m_selection.id, "m_selection.partyId");
            PartyCliCancelInvitation(m_selection.id);
            break;
        case PT_MEMBER_PLAYER:
            PT_ASSERT_NAMED(m_selection.id, "m_selection.playerId");
            PartyCliKickPlayer(m_selection.id);
            break;
    }
    m_selection = {};
    UpdateSelectionButton();
}

void PtActionButton::Click () {
    FrameNotify(m_frameId, PT_NOTIFY_CLICKING, 0, nullptr);
    switch (m_type) {
        case PT_BUTTON_SELECTION:
            if (m_selection.selected)
                ActOnSelection();
            break;
        case PT_BUTTON_LEAVE:
            PartyCliLeave();
            CharCliRequestHeroRemove(HEROES);
            break;
        case PT_BUTTON_ACTION:
            FrameBroadcastMsg(UI_MSG_PARTY_BUTTON_ACTION, nullptr, nullptr);
            break;
        case PT_BUTTON_SEARCH:
            FrameBroadcastMsg(UI_MSG_TOGGLE_PARTY_SEARCH, nullptr, nullptr);
            break;
    }
}

// Before the button below clears its pushed state.
void PtActionButton::OnMouseUp (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && mouse.value && FrameIsEnabled(m_frameId) && CtlBtnIsPushed(m_frameId))
        Click();
}

bool PtActionButton::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case PT_MSG_BUTTON_SELECTION:
            m_selection = *(const PtRosterSelection *) msg;
            Update();
            break;
        case PT_MSG_BUTTON_CLICK:
            Click();
            break;
        case UI_MSG_PARTY_SEARCH_CLOSED:
        case UI_MSG_PARTY_SEARCH_OPENED:
            FrameInvalidate(m_frameId);
            break;
        default:
            if (hdr.msgId < FRAME_MSG_UI_FIRST)
                return false;
            Update();
            break;
    }
    *result = 1;
    return true;
}

} // namespace

int PtActionButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtActionButton>(hdr, msg, reply);
}
