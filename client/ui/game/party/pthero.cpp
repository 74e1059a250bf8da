// The hero entry: a hero a player brought into the party, inside that
// player's entry. The own player's heroes carry the numbered button of
// their commander dialog.

#include "client/ui/game/party/ptentries.h"

#include "client/char/chclihero.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t PT_STATUS_STYLE_IN_GAME = 0x40000;
constexpr float    PT_HERO_BUTTON_ROOM     = 20;
constexpr float    PT_HERO_INDENT          = 2;

class PtHeroEntry : public PtRow {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Button () const { return FrameGetChild(m_frameId, PT_ENTRY_CHILD_COMMANDER); }
    void    Layout (PtPlacer * placer) override;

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
    CreateStatus(m_agentId, MissionCliGetMap() == MISSION_MAP_OUTPOST ? PT_STATUS_STYLE_IN_GAME : 0);
    if (m_ownerPlayerId != MissionCliGetPlayerId())
        return;
    const FrameId button = FrameCreate(m_frameId, PT_ROW_CHILD_STYLES, PT_ENTRY_CHILD_COMMANDER, PtAgentCommanderBtnProc,
                                       nullptr, nullptr);
    UiMsgCommanderQuery query = { m_agentId, 0 };
    FrameBroadcastMsg(UI_MSG_HERO_ENTRY_COMMAND, &query, nullptr);
    CtlBtnSetChecked(button, query.answer != 0);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_COMMANDER_OPENED);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_COMMANDER_CLOSED);
}

void PtHeroEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_ENTRY_CHILD_COMMANDER)
        PtCommanderRelay(notify, UI_MSG_HERO_COMMANDER_OPEN_REQ, UI_MSG_HERO_COMMANDER_CLOSE_REQ, &m_heroId);
    else if (notify.childCode == PT_ENTRY_CHILD_STATUS && notify.notifyId == PT_NOTIFY_VALUE)
        PtNotifySelect(m_frameId, { PT_MEMBER_HERO, (uint32_t) notify.value, PtPackHeroKey(m_ownerPlayerId, m_agentId) });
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
            PtCommanderFollow(Button(), m_agentId, msg, hdr.msgId == UI_MSG_HERO_COMMANDER_OPENED, "commanderBtnFrame");
            return true;
    }
    return false;
}

// Heroes without a button keep the room of one, so that the rows line up.
void PtHeroEntry::Layout (PtPlacer * placer) {
    if (Button())
        placer->Place(Button(), 0x86, 0x86);
    else
        placer->Shrink(PT_HERO_BUTTON_ROOM, FRAME_EDGE_LEFT);
    placer->Shrink(PT_HERO_INDENT, FRAME_EDGE_LEFT);
    placer->Place(FrameGetChild(m_frameId, PT_ENTRY_CHILD_STATUS), 0x60, 0x22);
}

} // namespace

int PtHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtHeroEntry>(hdr, msg, reply);
}
