// The hero entry: a hero a player brought into the party, inside that
// player's entry. The own player's heroes carry the numbered button of
// their commander dialog.

#include "client/ui/game/party/ptentries.h"

#include "client/char/chclihero.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t PT_STATUS_STYLE_IN_GAME = 0x40000;
constexpr float    PT_HERO_BUTTON_ROOM     = 20;
constexpr float    PT_HERO_INDENT          = 2;

class PtHeroEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override { PtEntryEnable(m_frameId, FrameMsgValue(msg) != 0); }
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Button () const { return FrameGetChild(m_frameId, PT_ENTRY_CHILD_COMMANDER); }
    void    Layout (PtPlacer * placer, uint32_t statusMeasureFlags);

    uint32_t m_agentId       = 0;
    uint32_t m_heroId        = HEROES;
    int32_t  m_heroIndex     = -1;
    uint32_t m_ownerPlayerId = 0;
};

void PtHeroEntry::OnCreate (void * msg) {
    const auto * add = (const UiMsgPartyHero *) *(void **) msg;
    PT_ASSERT_NAMED(add, "msg.createParam");
    m_agentId       = add->hero.agentId;
    m_heroId        = add->hero.heroId;
    m_ownerPlayerId = add->hero.ownerPlayerId;
    uint32_t styles = PtAgentTextFlags(m_frameId) | PT_ROW_CHILD_STYLES;
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST)
        styles &= ~PT_STATUS_STYLE_IN_GAME;
    const FrameId status = FrameCreate(m_frameId, styles, PT_ENTRY_CHILD_STATUS, PtMemberStatusProc,
                                       FrameMsgFromValue(m_agentId), nullptr);
    FrameEnable(status, FrameIsEnabled(m_frameId));
    if (m_ownerPlayerId != MissionCliGetPlayerId())
        return;
    const FrameId button = FrameCreate(m_frameId, PT_ROW_CHILD_STYLES, PT_ENTRY_CHILD_COMMANDER, PtAgentCommanderBtnProc,
                                       nullptr, nullptr);
    UiMsgCommanderQuery query = { m_agentId, 0 };
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_IS_OPEN, &query, nullptr);
    CtlBtnSetChecked(button, query.answer != 0);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_COMMANDER_OPENED);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_COMMANDER_CLOSED);
}

void PtHeroEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_ENTRY_CHILD_COMMANDER) {
        if (notify.notifyId == CTL_NOTIFY_CHECKED)
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_OPEN_REQ, &m_heroId, nullptr);
        else if (notify.notifyId == CTL_NOTIFY_UNCHECKED)
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSE_REQ, &m_heroId, nullptr);
    }
    else if (notify.childCode == PT_ENTRY_CHILD_STATUS && notify.notifyId == PT_NOTIFY_VALUE) {
        PtNotifySelect(m_frameId, { PT_MEMBER_HERO, (uint32_t) notify.value, PtPackHeroKey(m_ownerPlayerId, m_agentId) });
    }
}

bool PtHeroEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_MSG_SLOT:
            m_heroIndex = (int32_t) FrameMsgValue(msg);
            if (Button())
                CtlBtnSetText(Button(), TextEncodeParams(PT_TEXT_NUMBER,
                                                         { { TEXT_PARAM_NUMBER_FIRST, (uint32_t) m_heroIndex + 1 } }));
            return true;
        case PT_MSG_SELECTION: {
            const auto & record = *(const PtRosterSelection *) msg;
            uint32_t     player = 0, agent = 0;
            PtUnpackHeroKey(record.id, &player, &agent);
            if (record.memberType == PT_MEMBER_HERO && player == m_ownerPlayerId && agent == m_agentId)
                PtStatusSetSelected(m_frameId, record.selected);
            return true;
        }
        case UI_MSG_HERO_COMMANDER_CLOSED:
        case UI_MSG_HERO_COMMANDER_OPENED:
            if (*(const uint32_t *) msg == m_agentId) {
                PT_ASSERT_NAMED(Button(), "commanderBtnFrame");
                CtlBtnSetChecked(Button(), hdr.msgId == UI_MSG_HERO_COMMANDER_OPENED);
            }
            return true;
    }
    return false;
}

// Heroes without a button keep the room of one, so that the rows line up.
void PtHeroEntry::Layout (PtPlacer * placer, uint32_t statusMeasureFlags) {
    if (Button())
        placer->Place(Button(), 0x86, 0x86);
    else
        placer->Shrink(PT_HERO_BUTTON_ROOM, FRAME_EDGE_LEFT);
    placer->Shrink(PT_HERO_INDENT, FRAME_EDGE_LEFT);
    placer->Place(FrameGetChild(m_frameId, PT_ENTRY_CHILD_STATUS), 0x60, statusMeasureFlags);
}

void PtHeroEntry::OnResize (void * msg) {
    PtPlacer placer = { PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize), nullptr };
    Layout(&placer, 0x60);
}

void PtHeroEntry::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathVec2     measured = { 0, 0 };
    PtPlacer     placer   = { PtMeasureMargins(measure), &measured };
    Layout(&placer, 0x22);
    *measure.answer = measured;
}

} // namespace

int PtHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtHeroEntry>(hdr, msg, reply);
}
