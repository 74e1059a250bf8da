// The player entry: one player of a party with the heroes it brought,
// stacked below it in joining order. The own player in an outpost also gets
// the status menu and the hero-add selector; every player has an assist
// button that selects the target it called.

#include "client/ui/game/party/ptentries.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/present/av.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned PT_PLAYER_HEROES            = 7;
constexpr uint32_t PT_MISSION_FLAG_NO_HERO_ADD = 0x4000000;

constexpr unsigned s_playerMsgs[] = { UI_MSG_HERO_DATA_ADDED,   UI_MSG_PARTY_HERO_ADDED,     UI_MSG_PARTY_HERO_REMOVED,
                                      UI_MSG_PARTY_TARGET_CALL, UI_MSG_PARTY_PLAYER_CHANGED, UI_MSG_PARTY_PLAYER_VALUE };

// UI_MSG_PARTY_TARGET_CALL.
struct PtAssistCall {
    uint32_t latestPlayer;
    uint32_t target;
    uint32_t clearedPlayer;
};

class PtPlayerEntry : public PtRow {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnPlaced (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    AddHero (const UiMsgPartyHero & add);
    void    RemoveHero (uint32_t heroAgent);
    void    UpdateHeroAdd ();
    void    OnAssistCall (const PtAssistCall & call);
    void    OnStatusMenu (unsigned notifyId, uintptr_t value);
    void    Select (const PtRosterSelection & record);
    void    Stack (PtPlacer * placer);
    void    Layout (PtPlacer * placer) override;

    uint32_t m_partyId                       = 0;
    uint32_t m_playerId                      = 0;
    uint32_t m_heroAgentId[PT_PLAYER_HEROES] = {};
    uint32_t m_selectedHeroAgentId           = 0;
    uint32_t m_assistTargetAgentId           = 0;
};

void PtPlayerEntry::OnCreate (void * msg) {
    const auto * add = (const UiMsgPartyPlayer *) *(void **) msg;
    PT_ASSERT_NAMED(add, "msg.createParam");
    m_partyId  = add->party;
    m_playerId = add->player.playerId;
    const uint32_t agent = CharCliPlayerGetAgent(m_playerId);
    if (agent && agent == CharCliAgentGetControlled() && MissionCliGetMap() == MISSION_MAP_OUTPOST
        && !MissionCliIsObserver()) {
        UiDropMenuCreate create = { PtStatusMenuDraw, nullptr };
        FrameCreate(m_frameId, PT_ROW_CHILD_STYLES, PT_PLAYER_CHILD_STATUS_MENU, UiCtlDropMenuProc, &create, nullptr);
    }
    FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, PT_PLAYER_CHILD_ASSIST, PtAssistButtonProc, nullptr, nullptr);
    const FrameId status = FrameCreate(m_frameId, PtAgentTextFlags(m_frameId) | PT_ROW_CHILD_STYLES,
                                       PT_PLAYER_CHILD_STATUS, PtMemberStatusProc, nullptr, nullptr);
    FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_PLAYER, &m_playerId, nullptr);
    if (!(add->player.flags & PARTY_PLAYER_FLAG_0)) {
        const uint32_t absent = 0;
        FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_PRESENT, (void *) &absent, nullptr);
    }
    if (add->player.calledTarget) {
        m_assistTargetAgentId = add->player.calledTarget;
        FrameShow(Child(PT_PLAYER_CHILD_ASSIST), true);
        const PartyPlayer * latest = PartyCliGetTargetCall(0);
        FrameSendMsg(Child(PT_PLAYER_CHILD_ASSIST), PT_MSG_ASSIST_SET_LATEST,
                     FrameMsgFromValue(latest && latest->playerId == m_playerId), nullptr);
    }
    for (unsigned i = 0; i < PartyCliGetHeroCount(m_partyId); ++i) {
        const PartyHero * hero = PartyCliGetHero(m_partyId, i);
        PT_ASSERT_NAMED(hero, "addMsg.hero");
        AddHero({ m_partyId, *hero });
    }
    UpdateHeroAdd();
    for (unsigned msgId : s_playerMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

// The server's hero records are checked here: ids that make no hero key, a
// hero listed twice and an eighth hero are logged and left out.
void PtPlayerEntry::AddHero (const UiMsgPartyHero & add) {
    if (add.party != m_partyId || add.hero.ownerPlayerId != m_playerId)
        return;
    const uint32_t agent = add.hero.agentId;
    if (!PtIsHeroKeyId(m_playerId) || !PtIsHeroKeyId(agent) || !agent) {
        LogPrintf(LOG_ERROR, "Party: hero %u of player %u out of range\n", agent, m_playerId);
        return;
    }
    const FrameChildCode code = (FrameChildCode) (agent + PT_PLAYER_CHILD_HERO_FIRST);
    if (Child(code)) {
        LogPrintf(LOG_ERROR, "Party: hero %u of player %u listed twice\n", agent, m_playerId);
        return;
    }
    const uint32_t * free = std::find(std::begin(m_heroAgentId), std::end(m_heroAgentId), 0u);
    if (free == std::end(m_heroAgentId)) {
        LogPrintf(LOG_ERROR, "Party: hero %u of player %u past the %u slots\n", agent, m_playerId, PT_PLAYER_HEROES);
        return;
    }
    const unsigned slot = (unsigned) (free - m_heroAgentId);
    m_heroAgentId[slot] = agent;
    const FrameId hero  = FrameCreate(m_frameId, FrameTestStyles(m_frameId, PT_ENTRY_STYLES_INHERITED) | PT_ROW_CHILD_STYLES,
                                      code, PtHeroEntryProc, (void *) &add, nullptr);
    FrameSendMsg(hero, PT_MSG_SLOT, FrameMsgFromValue(slot), nullptr);
    FrameSizeChanged(m_frameId);
}

// The later heroes move up a slot and are numbered again.
void PtPlayerEntry::RemoveHero (uint32_t heroAgent) {
    if (heroAgent && heroAgent == m_selectedHeroAgentId)
        PtNotifySelect(m_frameId, { PT_MEMBER_HERO, 0, PtPackHeroKey(m_playerId, heroAgent) });
    uint32_t * slot = std::find(std::begin(m_heroAgentId), std::end(m_heroAgentId), heroAgent);
    if (!heroAgent || slot == std::end(m_heroAgentId)) {
        LogPrintf(LOG_ERROR, "Party: removed hero %u of player %u not listed\n", heroAgent, m_playerId);
        return;
    }
    const FrameId heroFrame = Child((FrameChildCode) (heroAgent + PT_PLAYER_CHILD_HERO_FIRST));
    PT_ASSERT_NAMED(heroFrame, "heroFrame");
    FrameDestroy(heroFrame);
    for (uint32_t * next = slot + 1; next != std::end(m_heroAgentId) && *next; ++next, ++slot) {
        *slot = *next;
        FrameSendMsg(Child((FrameChildCode) (*slot + PT_PLAYER_CHILD_HERO_FIRST)), PT_MSG_SLOT,
                     FrameMsgFromValue((uintptr_t) (slot - m_heroAgentId)), nullptr);
    }
    *slot = 0;
    FrameSizeChanged(m_frameId);
}

void PtPlayerEntry::UpdateHeroAdd () {
    if (m_playerId != MissionCliGetPlayerId() || MissionCliGetMap() != MISSION_MAP_OUTPOST
        || (MissionCliGetMissionFlags() & PT_MISSION_FLAG_NO_HERO_ADD))
        return;
    unsigned iterator = 0;
    if (CharCliEnumHeroData(&iterator)) {
        if (!Child(PT_PLAYER_CHILD_HERO_ADD))
            FrameCreate(m_frameId, PT_ROW_CHILD_STYLES, PT_PLAYER_CHILD_HERO_ADD, PtHeroAddProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
    }
    else {
        if (const FrameId selector = Child(PT_PLAYER_CHILD_HERO_ADD))
            FrameDestroy(selector);
        FrameUnregisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
    }
}

void PtPlayerEntry::OnAssistCall (const PtAssistCall & call) {
    const FrameId assist = Child(PT_PLAYER_CHILD_ASSIST);
    if (call.clearedPlayer == m_playerId) {
        m_assistTargetAgentId = 0;
        FrameShow(assist, false);
    }
    else if (call.latestPlayer == m_playerId) {
        m_assistTargetAgentId = call.target;
        if (call.target)
            FrameShow(assist, true);
        FrameSendMsg(assist, PT_MSG_ASSIST_SET_LATEST, FrameMsgFromValue(1), nullptr);
    }
    else if (call.latestPlayer) {
        FrameSendMsg(assist, PT_MSG_ASSIST_SET_LATEST, FrameMsgFromValue(0), nullptr);
    }
}

// The menu sets the own status flag; a choice that matches it asks nothing.
void PtPlayerEntry::OnStatusMenu (unsigned notifyId, uintptr_t value) {
    const FrameId menu = Child(PT_PLAYER_CHILD_STATUS_MENU);
    if (notifyId == UI_DROPMENU_NOTIFY_OPENED) {
        for (auto [entryValue, textId] : { std::pair{ PT_STATUS_ON, PT_TEXT_STATUS_ON },
                                           std::pair{ PT_STATUS_OFF, PT_TEXT_STATUS_OFF } }) {
            const UiDropMenuEntry entry = { entryValue, { nullptr, PtStatusMenuDraw, FrameMsgFromValue(entryValue),
                                                          TextEncode(textId) } };
            FrameSendMsg(menu, UI_DROPMENU_MSG_ADD_ENTRY, (void *) &entry, nullptr);
        }
        return;
    }
    if (notifyId != UI_DROPMENU_NOTIFY_CHOSEN)
        return;
    const bool set = PartyCliIsPlayerToggled(m_partyId, m_playerId);
    switch (value) {
        case PT_STATUS_ON:
            if (!set)
                PartyCliSetOwnToggle(true);
            break;
        case PT_STATUS_OFF:
            if (set)
                PartyCliSetOwnToggle(false);
            break;
        default:
            ASSERT_SWITCH(value);
    }
}

void PtPlayerEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_PLAYER_CHILD_STATUS:
            if (notify.notifyId == PT_NOTIFY_VALUE)
                PtNotifySelect(m_frameId, { PT_MEMBER_PLAYER, (uint32_t) notify.value, m_playerId });
            return;
        case PT_PLAYER_CHILD_STATUS_MENU:
            OnStatusMenu(notify.notifyId, notify.value);
            return;
        case PT_PLAYER_CHILD_ASSIST:
            if (notify.notifyId == CTL_NOTIFY_CLICKED && AvValidate(m_assistTargetAgentId))
                AvSelectSetManual(m_assistTargetAgentId);
            return;
        case PT_PLAYER_CHILD_HERO_ADD:
            return;
    }
    if (notify.notifyId == PT_NOTIFY_SELECT)
        PtNotifySelect(m_frameId, PtNotifiedSelection(notify));
}

void PtPlayerEntry::Select (const PtRosterSelection & record) {
    if (record.memberType == PT_MEMBER_PLAYER && record.id == m_playerId) {
        PtStatusSetSelected(m_frameId, record.selected);
        return;
    }
    if (record.memberType != PT_MEMBER_HERO)
        return;
    uint32_t heroAgent = 0;
    PtUnpackHeroKey(record.id, nullptr, &heroAgent);
    m_selectedHeroAgentId = record.selected ? heroAgent : 0;
    if (const FrameId hero = Child((FrameChildCode) (heroAgent + PT_PLAYER_CHILD_HERO_FIRST)))
        FrameSendMsg(hero, PT_MSG_SELECTION, (void *) &record, nullptr);
}

bool PtPlayerEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_MSG_SELECTION:
            Select(*(const PtRosterSelection *) msg);
            return true;
        case UI_MSG_HERO_DATA_ADDED:
            UpdateHeroAdd();
            return true;
        case UI_MSG_PARTY_HERO_ADDED:
            AddHero(*(const UiMsgPartyHero *) msg);
            return true;
        case UI_MSG_PARTY_HERO_REMOVED: {
            const uint32_t * words = (const uint32_t *) msg;  // party, hero agent, owner
            if (words[0] == m_partyId && words[2] == m_playerId)
                RemoveHero(words[1]);
            return true;
        }
        case UI_MSG_PARTY_TARGET_CALL:
            OnAssistCall(*(const PtAssistCall *) msg);
            return true;
        case UI_MSG_PARTY_PLAYER_CHANGED:
        case UI_MSG_PARTY_PLAYER_VALUE: {
            const auto & player = *(const UiMsgPartyPlayer *) msg;
            if (player.party != m_partyId || player.player.playerId != m_playerId)
                return true;
            const FrameId status = Child(PT_PLAYER_CHILD_STATUS);
            if (hdr.msgId == UI_MSG_PARTY_PLAYER_CHANGED) {
                FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_PLAYER, &m_playerId, nullptr);
            }
            else {
                const uint32_t absent = 0;
                FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_PRESENT, (void *) &absent, nullptr);
                FrameShow(Child(PT_PLAYER_CHILD_ASSIST), false);
            }
            return true;
        }
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            FrameShow(Child(PT_PLAYER_CHILD_HERO_ADD), *(const uint32_t *) msg == 0);
            FrameSizeChanged(m_frameId);
            FrameInvalidateLayout(m_frameId);
            return true;
    }
    return false;
}

// The assist button sits right of the entry while the entry is on the left
// half of the screen, and left of it otherwise.
void PtPlayerEntry::OnPlaced (void * msg) {
    const uint32_t isRight = PtIsLeftOfMiddle(m_frameId, ((const FrameMsgMoved *) msg)->size);
    uint32_t       current = 0;
    FrameSendMsg(Child(PT_PLAYER_CHILD_ASSIST), PT_MSG_ASSIST_SIDE, nullptr, &current);
    if (current == isRight)
        return;
    FrameSendMsg(Child(PT_PLAYER_CHILD_ASSIST), PT_MSG_ASSIST_SET_RIGHT, FrameMsgFromValue(isRight), nullptr);
    FrameInvalidateLayout(m_frameId);
}

void PtPlayerEntry::Stack (PtPlacer * placer) {
    for (uint32_t heroAgent : m_heroAgentId)
        if (heroAgent)
            placer->Place(Child((FrameChildCode) (heroAgent + PT_PLAYER_CHILD_HERO_FIRST)), 0x130, 0x130);
    placer->Place(Child(PT_PLAYER_CHILD_HERO_ADD), 0x130, 0x130);
}

void PtPlayerEntry::OnResize (void * msg) {
    PtPlacer           placer = { PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize), nullptr };
    const FrameId      menu   = Child(PT_PLAYER_CHILD_STATUS_MENU);
    const FrameId      status = Child(PT_PLAYER_CHILD_STATUS);
    const MathRect     whole  = placer.margins;
    FrameMarginsParams placed = {};
    placer.Place(menu, 0x94, 0x94);
    const float menuWidth = whole.x0 != placer.margins.x0 ? placer.margins.x0 - whole.x0 : 0;
    FramePlaceInMargins(status, 0x130, &placer.margins, &placed);
    const FrameId  assist = Child(PT_PLAYER_CHILD_ASSIST);
    const MathVec2 size   = FrameMeasure(assist, { 0, 0 });
    uint32_t       isRight = 0;
    FrameSendMsg(assist, PT_MSG_ASSIST_SIDE, nullptr, &isRight);
    const float x = isRight ? placer.margins.x1 : placer.margins.x0 - size.x - menuWidth;
    FrameSetRect(assist, { x, placed.outY + (placed.outHeight - size.y) / 2 }, size);
    Stack(&placer);
}

// Measuring stacks the rows as placing does; placing also puts the assist
// button beside the status bar.
void PtPlayerEntry::Layout (PtPlacer * placer) {
    placer->Place(Child(PT_PLAYER_CHILD_STATUS_MENU), 0x94, 0x94);
    placer->Place(Child(PT_PLAYER_CHILD_STATUS), 0x130, 0x130);
    Stack(placer);
}

} // namespace

int PtPlayerEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtPlayerEntry>(hdr, msg, reply);
}
