// The team agent entry: one minion or pet of a party with its status bar
// and, for a pet, the numbered button of its commander dialog. Pets are
// numbered after the heroes.

#include "client/ui/game/party/ptentries.h"

#include "client/char/chcliquerysub.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"

namespace {


class PtTeamAgentEntry : public PtRow {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Button () const { return FrameGetChild(m_frameId, PT_ENTRY_CHILD_COMMANDER); }
    void    Update (bool notify);
    void    Layout (PtPlacer * placer) override;

    uint32_t m_agentId   = 0;
    uint32_t m_petNumber = 0;
};

void PtTeamAgentEntry::OnCreate (void * msg) {
    const auto * add = (const UiMsgPartyMinion *) *(void **) msg;
    PT_ASSERT_NAMED(add, "msg.createParam");
    PT_ASSERT_NAMED(add->minion, "uiMsg.teamAgent");
    m_agentId = *add->minion;
    CreateStatus(m_agentId);
    FrameCreate(m_frameId, PT_ROW_CHILD_STYLES | FRAME_STYLE_HIDDEN, PT_ENTRY_CHILD_COMMANDER, PtAgentCommanderBtnProc,
                nullptr, nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_PET_ADDED);
    Update(false);
}

void PtTeamAgentEntry::Update (bool notify) {
    CharPet pet;
    const bool isPet = CharCliGetPetInfo(m_agentId, &pet) != 0;
    FrameShow(Button(), isPet);
    if (!isPet)
        return;
    unsigned position = 0, iterator = 0;
    bool     listed   = false;
    while (const uint32_t agent = CharCliEnumPets(&iterator)) {
        ++position;
        if ((listed = agent == m_agentId))
            break;
    }
    PT_ASSERT_NAMED(listed, "agentId");
    m_petNumber = CharCliGetHeroCount() + position;
    CtlBtnSetText(Button(), TextEncodeParams(PT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, m_petNumber } }));
    UiMsgCommanderQuery query = { m_agentId, 0 };
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_QUERY, &query, nullptr);
    CtlBtnSetChecked(Button(), query.answer != 0);
    FrameRegisterMsg(m_frameId, UI_MSG_PET_COMMANDER_CLOSED);
    FrameRegisterMsg(m_frameId, UI_MSG_PET_COMMANDER_OPENED);
    FrameRegisterMsg(m_frameId, UI_MSG_PET_NUMBER_QUERY);
    if (notify)
        FrameNotify(m_frameId, PT_NOTIFY_VALUE, m_agentId, nullptr);
}

void PtTeamAgentEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_ENTRY_CHILD_COMMANDER)
        PtCommanderRelay(notify, UI_MSG_PET_COMMANDER_OPEN_REQ, UI_MSG_PET_COMMANDER_CLOSE_REQ, &m_agentId);
}

bool PtTeamAgentEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_PET_ADDED:
            if (((const UiMsgPetAdded *) msg)->agent == m_agentId)
                Update(true);
            return true;
        case UI_MSG_PET_NUMBER_QUERY: {
            auto * query = (UiMsgCommanderQuery *) msg;
            if (query->agent == m_agentId)
                query->answer = m_petNumber;
            return true;
        }
        case UI_MSG_PET_COMMANDER_CLOSED:
        case UI_MSG_PET_COMMANDER_OPENED:
            PtCommanderFollow(Button(), m_agentId, msg, hdr.msgId == UI_MSG_PET_COMMANDER_OPENED, "petFrame");
            return true;
    }
    return false;
}

void PtTeamAgentEntry::Layout (PtPlacer * placer) {
    placer->Place(Button(), 0x94, 0x94);
    placer->Place(FrameGetChild(m_frameId, PT_ENTRY_CHILD_STATUS), 0x60, 0x30);
}

} // namespace

int PtTeamAgentEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtTeamAgentEntry>(hdr, msg, reply);
}
