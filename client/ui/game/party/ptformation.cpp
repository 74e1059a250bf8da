// The formation window: the party frame's content in an outpost. It holds
// the members panel, the party buttons, the join panel and the enter button
// that starts the map's mission, switches the battle mode of a battle
// outpost or asks for the mission choice, and it turns the party client's
// answers into confirmation boxes, the mission offer and the battle guide.

#include "client/ui/game/party/ptoutpost.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlseparator.h"
#include "client/ui/game/gmstartmenu.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode {
    PT_FORM_CHILD_ENTER     = 0,
    PT_FORM_CHILD_SELECTION = 1,
    PT_FORM_CHILD_LEAVE     = 2,
    PT_FORM_CHILD_SEARCH    = 4,
    PT_FORM_CHILD_SEPARATOR = 6,
    PT_FORM_CHILD_MODE_BAR  = 7,
    PT_FORM_CHILD_MEMBERS   = 8,
    PT_FORM_CHILD_JOIN      = 9,
    PT_FORM_CHILD_PROMPT    = 10,
    PT_FORM_CHILD_SIZE_BOX  = 11,
};

constexpr uint32_t PT_FORM_CHILD_STYLES     = 0x300;
constexpr uint32_t PT_FORM_ENTER_STYLES     = 0x20300;
constexpr uint32_t PT_FORM_SEPARATOR_STYLES = 0x2300;
constexpr uint32_t PT_FORM_ENTER_LOOK       = UI_CTL_BTN_CLASS_CHECK_LOOK | UI_CTL_BTN_CLASS_WIDE;
constexpr unsigned PT_START_MENU_SEARCH     = 14;
constexpr float    PT_FORM_BUTTON_WIDTH     = 120;

// flags
constexpr uint32_t PT_FORM_WAITING = 0x1;  // for the mission choice
constexpr uint32_t PT_FORM_PENDING = 0x2;  // a request is out

// Mission flags of the enter button.
constexpr uint32_t PT_MISSION_FLAG_CHOICE      = 0x100000;
constexpr uint32_t PT_MISSION_FLAG_ALT_TEXT    = 0x40000;
constexpr uint32_t PT_MISSION_FLAGS_SIZE_CHECK = 0x80100;
constexpr uint32_t PT_MISSION_FLAG_SIZE_CHECK  = 0x100;
constexpr unsigned PT_MISSION_TYPE_MISSION_9   = 9;

constexpr unsigned PT_TEXT_ENTER_CHOICE     = 1214;
constexpr unsigned PT_TEXT_ENTER_TYPE_9     = 36701;
constexpr unsigned PT_TEXT_ENTER            = 31437;
constexpr unsigned PT_TEXT_ENTER_ALT        = 31436;
constexpr unsigned PT_TEXT_BATTLE_TOURNAMENT = 61768;
constexpr unsigned PT_TEXT_BATTLE           = 61767;
constexpr unsigned PT_TEXT_PARTY_TOO_SMALL  = 1223;

constexpr uint32_t PT_PROMPT_NOTICE = 8;  // a finished or refused request, not a question

// Placement answers of PT_FRAME_MSG_PLACEMENT.
constexpr uint32_t PT_PLACE_FORMING = 2;
constexpr uint32_t PT_PLACE_NONE    = 3;
constexpr uint32_t PT_PLACE_JOINING = 4;

constexpr unsigned s_enterMsgs[] = { UI_MSG_PARTY_MEMBERSHIP_CHANGED, UI_MSG_PARTY_NOTICE,
                                     UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, UI_MSG_PARTY_INVITE_PROMPT,
                                     UI_MSG_PARTY_MISSION_CHANGED, UI_MSG_JOIN_TOURNAMENT_BATTLE };
constexpr unsigned s_formingMsgs[] = { UI_MSG_CHAR_PARTY_VALUE_CHANGED, UI_MSG_PARTY_MODE_CHANGED,
                                       UI_MSG_PARTY_FLAGS_CHANGED };

struct PtMissionMsg {
    uint32_t mission;
    uint32_t value;
};

// The character client's party value is the flag that offers the mode bar.
bool PtModeBarOffered () {
    return CharCliGetPartyValue() != 0;
}

class PtFormation : public PtLaidOut {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

protected:
    void Layout (PtPlacer * placer) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Relayout ();
    void    SetFlags (uint32_t set, uint32_t clear);
    void    UpdateEnter ();
    void    UpdateModeBar ();
    void    ShowJoinArea (bool show);
    void    ClickEnter ();
    void    Request (uint32_t checkFlag);
    void    OnPrompt (const UiMsgPartyPrompt & prompt);
    void    OnGuideChanged (uint32_t open);
    void    OnJoinTournament (uint32_t tournament);
    void    OnMission (const PtMissionMsg & mission);
    bool    OnUiMsg (unsigned msgId, void * msg);

    uint32_t m_pendingTournament = 0;
    uint32_t m_flags             = 0;
};

void PtFormation::OnCreate (void *) {
    if (PtHasEnterButton()) {
        FrameCreate(m_frameId, PT_FORM_ENTER_STYLES, PT_FORM_CHILD_ENTER, UiCtlBtnProc, nullptr, nullptr);
        FrameSetSubclassFlags(Child(PT_FORM_CHILD_ENTER), UiCtlBtnProc, PT_FORM_ENTER_LOOK, 0);
        for (unsigned msgId : s_enterMsgs)
            FrameRegisterMsg(m_frameId, msgId);
        UpdateEnter();
    }
    if (GmStartMenuIsItemAvailable(PT_START_MENU_SEARCH)) {
        const FrameId search = FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_SEARCH, PtActionButtonProc,
                                           FrameMsgFromValue(PT_BUTTON_SEARCH), nullptr);
        FrameShow(search, !PartyCliIsMembershipLocked());
    }
    if (!PtCanFormParty())
        return;
    FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_MEMBERS, PtMembersPanelProc, nullptr, nullptr);
    FrameSubclass(Child(PT_FORM_CHILD_MEMBERS), UiCtlPanelProc, 0);
    FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_SELECTION, PtActionButtonProc,
                FrameMsgFromValue(PT_BUTTON_SELECTION), nullptr);
    FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_LEAVE, PtActionButtonProc,
                FrameMsgFromValue(PT_BUTTON_LEAVE), nullptr);
    FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_JOIN, PtJoinPanelProc, nullptr, nullptr);
    FrameSubclass(Child(PT_FORM_CHILD_JOIN), UiCtlPanelProc, 0);
    FrameCreate(m_frameId, PT_FORM_SEPARATOR_STYLES, PT_FORM_CHILD_SEPARATOR, UiCtlSeparatorProc, nullptr, nullptr);
    FrameShow(Child(PT_FORM_CHILD_JOIN), false);
    FrameShow(Child(PT_FORM_CHILD_SEPARATOR), false);
    UpdateModeBar();
    for (unsigned msgId : s_formingMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

void PtFormation::Relayout () {
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void PtFormation::SetFlags (uint32_t set, uint32_t clear) {
    m_flags = (m_flags & ~clear) | set;
    UpdateEnter();
}

void PtFormation::UpdateEnter () {
    const FrameId enter = Child(PT_FORM_CHILD_ENTER);
    if (!enter)
        return;
    const bool show = PartyCliIsLeader() && !PartyCliIsMembershipLocked();
    if (FrameIsShown(enter) != show) {
        FrameShow(enter, show);
        Relayout();
    }
    FrameEnable(enter, !(m_flags & (PT_FORM_WAITING | PT_FORM_PENDING)));
    if (!show)
        return;
    const uint32_t flags  = MissionCliGetMissionFlags();
    unsigned       textId = PT_TEXT_ENTER_CHOICE;
    if (flags & PT_MISSION_FLAG_CHOICE)
        textId = PT_TEXT_ENTER_CHOICE;
    else if (!PtIsBattleOutpost())
        textId = MissionCliGetMissionType() == PT_MISSION_TYPE_MISSION_9 ? PT_TEXT_ENTER_TYPE_9
                 : (flags & PT_MISSION_FLAG_ALT_TEXT)                    ? PT_TEXT_ENTER_ALT
                                                                         : PT_TEXT_ENTER;
    else
        textId = MissionCliGetMissionType() == PT_MISSION_TYPE_TOURNAMENT ? PT_TEXT_BATTLE_TOURNAMENT : PT_TEXT_BATTLE;
    CtlBtnSetText(enter, TextEncode(textId));
}

void PtFormation::UpdateModeBar () {
    FrameId bar = Child(PT_FORM_CHILD_MODE_BAR);
    if (!PtModeBarOffered()) {
        if (bar) {
            FrameDestroy(bar);
            Relayout();
        }
        return;
    }
    if (!bar) {
        bar = FrameCreate(m_frameId, PT_FORM_CHILD_STYLES, PT_FORM_CHILD_MODE_BAR, PtModeBarProc, nullptr, nullptr);
        Relayout();
    }
    FrameEnable(bar, PartyCliIsLeader() && !PartyCliIsMembershipLocked());
    FrameSendMsg(bar, PT_MSG_MODE_REFRESH, nullptr, nullptr);
}

void PtFormation::ShowJoinArea (bool show) {
    const FrameId join      = Child(PT_FORM_CHILD_JOIN);
    const FrameId separator = Child(PT_FORM_CHILD_SEPARATOR);
    if (!join || FrameIsShown(join) == show)
        return;
    FrameShow(join, show);
    FrameShow(separator, show);
    Relayout();
    float height = FrameMeasure(join, { 0, 0 }).y + FrameMeasure(separator, { 0, 0 }).y;
    FrameNotify(m_frameId, PT_NOTIFY_SELECT, 0, &height);
}

// A party below the map's least size is warned first.
void PtFormation::ClickEnter () {
    const unsigned size  = PtGetPartySize(0);
    const uint32_t flags = MissionCliGetMissionFlags();
    if ((flags & PT_MISSION_FLAGS_SIZE_CHECK) != PT_MISSION_FLAG_SIZE_CHECK || size >= PtGetMinPartySize()) {
        Request(1);
        return;
    }
    const CodedText name = TextEncode(ConstMissionGetClientData(MissionCliGetMissionId()).nameTextId);
    PtConfirmOpen(m_frameId, PT_FORM_CHILD_SIZE_BOX,
                  TextEncodeParams(PT_TEXT_PARTY_TOO_SMALL, { { TEXT_PARAM_CODED_FIRST, name },
                                                              { TEXT_PARAM_NUMBER_FIRST, PtGetMaxPartySize() },
                                                              { TEXT_PARAM_NUMBER_FIRST + 1, size } }));
}

// The flag goes up before the request: a refusal that the party client
// broadcasts during the call clears it again.
void PtFormation::Request (uint32_t checkFlag) {
    const bool asksList = !PtIsBattleOutpost() && (MissionCliGetMissionFlags() & PT_MISSION_FLAG_CHOICE) &&
                          !PartyCliIsEntering();
    SetFlags(asksList ? PT_FORM_WAITING : PT_FORM_PENDING, 0);
    if (PtIsBattleOutpost()) {
        if (PartyCliIsBattleGuideOpen())
            PartyCliRequestBattleGuideClose();
        else
            PartyCliRequestBattleGuideOpen();
    }
    else if (!(MissionCliGetMissionFlags() & PT_MISSION_FLAG_CHOICE)) {
        if (PartyCliIsEntering())
            PartyCliCancelEntry();
        else
            PartyCliEnterMission(checkFlag);
    }
    else if (PartyCliIsEntering()) {
        PartyCliCancelEntry();
    }
    else {
        PartyCliRequestMissionList();
    }
}

// The prompt's text comes from the server: an empty one is dropped.
void PtFormation::OnPrompt (const UiMsgPartyPrompt & prompt) {
    SetFlags(0, PT_FORM_PENDING);
    if (!PartyCliIsLeader() || prompt.promptIndex == PT_PROMPT_NOTICE)
        return;
    if (!prompt.text || !prompt.text[0]) {
        LogPrintf(LOG_ERROR, "Formation: party prompt %u without a text dropped\n", prompt.code);
        return;
    }
    PtConfirmOpen(m_frameId, PT_FORM_CHILD_PROMPT, prompt.text);
}

// A tournament waiting for the battle mode is asked for instead of the guide.
void PtFormation::OnGuideChanged (uint32_t open) {
    const uint32_t tournament = m_pendingTournament;
    m_pendingTournament       = 0;
    if (tournament) {
        PartyCliChallengeTournamentBattle(tournament);
    }
    else if (open) {
        uint32_t show = 1;
        FrameBroadcastMsg(UI_MSG_SHOW_PARTY_BATTLE, &show, nullptr);
    }
}

void PtFormation::OnJoinTournament (uint32_t tournament) {
    if (PartyCliIsBattleGuideOpen()) {
        PartyCliChallengeTournamentBattle(tournament);
        uint32_t show = 0;
        FrameBroadcastMsg(UI_MSG_SHOW_PARTY_BATTLE, &show, nullptr);
        return;
    }
    m_pendingTournament = tournament;
    if (const FrameId enter = Child(PT_FORM_CHILD_ENTER))
        FrameSendMsg(enter, CTL_BTN_MSG_CLICK, nullptr, nullptr);
}

// The mission comes from the server's offer list.
void PtFormation::OnMission (const PtMissionMsg & mission) {
    if (mission.mission >= MISSIONS) {
        LogPrintf(LOG_ERROR, "Formation: mission %u of the offer dropped\n", mission.mission);
        return;
    }
    SetFlags(PT_FORM_PENDING, PT_FORM_WAITING);
    PartyCliEnterMissionEx(mission.mission, mission.value, 0);
}

bool PtFormation::OnUiMsg (unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_CHAR_PARTY_VALUE_CHANGED:
        case UI_MSG_PARTY_MODE_CHANGED:
            UpdateModeBar();
            return true;
        case UI_MSG_PARTY_FLAGS_CHANGED:
            UpdateEnter();
            UpdateModeBar();
            return true;
        case UI_MSG_PARTY_MEMBERSHIP_CHANGED:
            OnGuideChanged(*(const uint32_t *) msg);
            return true;
        case UI_MSG_PARTY_NOTICE:
            m_pendingTournament = 0;
            SetFlags(0, PT_FORM_PENDING);
            return true;
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            SetFlags(0, PT_FORM_PENDING);
            if (const FrameId search = Child(PT_FORM_CHILD_SEARCH)) {
                const bool show = !PartyCliIsMembershipLocked();
                if (FrameIsShown(search) != show) {
                    FrameShow(search, show);
                    Relayout();
                }
            }
            return true;
        case UI_MSG_PARTY_MISSION_CHANGED:
            SetFlags(PT_FORM_WAITING, PT_FORM_PENDING);
            FrameNotify(m_frameId, PT_NOTIFY_VALUE, (uintptr_t) msg, nullptr);
            return true;
        case UI_MSG_PARTY_INVITE_PROMPT:
            OnPrompt(*(const UiMsgPartyPrompt *) msg);
            return true;
        case UI_MSG_JOIN_TOURNAMENT_BATTLE:
            OnJoinTournament(*(const uint32_t *) msg);
            return true;
    }
    return false;
}

bool PtFormation::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_FORMATION_MSG_PLACEMENT: {
            PT_ASSERT_NAMED(reply, "placement");
            const FrameId join = Child(PT_FORM_CHILD_JOIN);
            *(uint32_t *) reply = !PtCanFormParty()        ? PT_PLACE_NONE
                                  : join && FrameIsShown(join) ? PT_PLACE_JOINING
                                                               : PT_PLACE_FORMING;
            return true;
        }
        case PT_FORMATION_MSG_LIST_HEIGHT: {
            const FrameId members = Child(PT_FORM_CHILD_MEMBERS);
            *(float *) reply      = members ? FrameMeasure(members, { 0, 0 }).y : 0;
            return true;
        }
        case PT_FORMATION_MSG_MISSION:
            OnMission(*(const PtMissionMsg *) msg);
            return true;
        case PT_FORMATION_MSG_WAITING:
            SetFlags(FrameMsgValue(msg) ? PT_FORM_WAITING : 0, FrameMsgValue(msg) ? 0 : PT_FORM_WAITING);
            return true;
    }
    return OnUiMsg(hdr.msgId, msg);
}

void PtFormation::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_FORM_CHILD_ENTER:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                ClickEnter();
            break;
        case PT_FORM_CHILD_SELECTION:
        case PT_FORM_CHILD_LEAVE:
            if (notify.notifyId == PT_NOTIFY_SHOWN)
                FrameNotify(m_frameId, PT_NOTIFY_FIT, 0, nullptr);
            break;
        case PT_FORM_CHILD_MEMBERS:
            // The panel is made before the buttons.
            if (notify.notifyId == PT_NOTIFY_VALUE && Child(PT_FORM_CHILD_SELECTION))
                FrameSendMsg(Child(PT_FORM_CHILD_SELECTION), PT_MSG_BUTTON_SELECTION, notify.param, nullptr);
            else if (notify.notifyId == PT_NOTIFY_SELECT)
                FrameNotify(m_frameId, PT_NOTIFY_FIT, 0, nullptr);
            break;
        case PT_FORM_CHILD_JOIN:
            if (notify.notifyId == PT_NOTIFY_VALUE)
                ShowJoinArea(notify.value != 0);
            break;
        case PT_FORM_CHILD_PROMPT:
        case PT_FORM_CHILD_SIZE_BOX:
            if (notify.notifyId == PT_NOTIFY_CONFIRMED)
                Request(notify.childCode == PT_FORM_CHILD_SIZE_BOX);
            break;
    }
}

// From the top the mode bar, from the bottom the join area and the buttons;
// the members panel takes the rest.
void PtFormation::Layout (PtPlacer * placer) {
    const float gap = FrameGetTextHeight(m_frameId) / 2;
    if (const FrameId bar = Child(PT_FORM_CHILD_MODE_BAR); bar && FrameIsShown(bar)) {
        placer->Shrink(gap, FRAME_EDGE_TOP);
        placer->Place(bar, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H,
                      FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H);
    }
    if (const FrameId join = Child(PT_FORM_CHILD_JOIN); join && FrameIsShown(join)) {
        placer->Shrink(gap, FRAME_EDGE_BOTTOM);
        placer->Place(join, FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
                      FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H);
        placer->Shrink(gap, FRAME_EDGE_BOTTOM);
        placer->Place(Child(PT_FORM_CHILD_SEPARATOR), FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
                      FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H);
    }
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, PT_FORM_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    for (FrameChildCode code : { PT_FORM_CHILD_SEARCH, PT_FORM_CHILD_ENTER, PT_FORM_CHILD_LEAVE, PT_FORM_CHILD_SELECTION })
        placer->Place(Child(code), FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H,
                      FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &wide);
    placer->Place(Child(PT_FORM_CHILD_MEMBERS), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                  FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H);
}

} // namespace

int PtFormationProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtFormation>(hdr, msg, reply);
}
