// The henchman entry: one henchman of the roster's henchman list.

#include "client/ui/game/party/ptentries.h"

#include "client/party/partycli.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"

namespace {


class PtHenchmanEntry : public PtRow {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Layout (PtPlacer * placer) override {
        placer->Place(FrameGetChild(m_frameId, PT_ENTRY_CHILD_STATUS), 0x60, 0x30);
    }

    uint32_t m_agentId = 0;
};

void PtHenchmanEntry::OnCreate (void * msg) {
    const auto * add = (const UiMsgPartyHenchman *) *(void **) msg;
    PT_ASSERT_NAMED(add, "msg.createParam");
    m_agentId = add->henchman.agentId;
    CreateStatus(m_agentId);
}

void PtHenchmanEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_ENTRY_CHILD_STATUS && notify.notifyId == PT_NOTIFY_VALUE)
        PtNotifySelect(m_frameId, { PT_MEMBER_HENCHMAN, (uint32_t) notify.value, m_agentId });
}

bool PtHenchmanEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != PT_MSG_SELECTION)
        return false;
    const auto & record = *(const PtRosterSelection *) msg;
    if (record.memberType == PT_MEMBER_HENCHMAN && record.id == m_agentId)
        PtStatusSetSelected(m_frameId, record.selected);
    *result = 1;
    return true;
}

} // namespace

int PtHenchmanEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtHenchmanEntry>(hdr, msg, reply);
}
