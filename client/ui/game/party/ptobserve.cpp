// The observe entry: the switch over the chosen party's roster. A game
// without teams leaves the switch without a party; the entry then shows no
// roster until one is chosen.

#include "client/ui/game/party/ptobserve.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptroster.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr uint32_t PT_OBSERVE_SWITCH_STYLES = 0x300;
constexpr uint32_t PT_OBSERVE_VIEW_STYLES   = 0x20300;
constexpr uint32_t PT_OBSERVE_PAGE_STYLES   = 0x300;
constexpr float    PT_OBSERVE_GAP           = 8;

class PtObserve : public PtLaidOut {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    ShowChosen ();
    void    Show (uint32_t partyId);
    void    Layout (PtPlacer * placer) override;
};

void PtObserve::OnCreate (void *) {
    FrameCreate(m_frameId, PT_OBSERVE_SWITCH_STYLES, PT_OBSERVE_CHILD_SWITCH, PtObserveSwitchProc, nullptr, nullptr);
    ShowChosen();
}

void PtObserve::ShowChosen () {
    uint32_t partyId = 0;
    FrameSendMsg(Child(PT_OBSERVE_CHILD_SWITCH), PT_OBSERVE_MSG_PARTY, nullptr, &partyId);
    Show(partyId);
}

// Shown again, the party gets a new roster all the same.
void PtObserve::Show (uint32_t partyId) {
    if (!partyId)
        return;
    if (const FrameId old = Child(PT_OBSERVE_CHILD_VIEW))
        FrameDestroy(old);
    const FrameId view = FrameCreate(m_frameId, PT_OBSERVE_VIEW_STYLES, PT_OBSERVE_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, PT_OBSERVE_PAGE_STYLES, PtRosterProc, &partyId);
    FrameInvalidateLayout(m_frameId);
    FrameNotify(m_frameId, PT_NOTIFY_VALUE, partyId, nullptr);
}

void PtObserve::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_OBSERVE_CHILD_SWITCH) {
        if (notify.notifyId == PT_NOTIFY_VALUE)
            Show((uint32_t) notify.value);
        else if (notify.notifyId == PT_NOTIFY_SELECT)
            FrameNotify(m_frameId, PT_NOTIFY_SELECT, notify.value, nullptr);
    }
    else if (notify.childCode == PT_OBSERVE_CHILD_VIEW && notify.notifyId == PT_VIEW_CONTENT_CHANGED) {
        uint32_t changed = 0;
        FrameSendMsg(notify.childId, PT_MSG_CHANGED, nullptr, &changed);
        if (changed)
            FrameNotify(m_frameId, PT_NOTIFY_FIT, 0, nullptr);
    }
}

bool PtObserve::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_OBSERVE_MSG_PARTY: {
            const FrameId view = Child(PT_OBSERVE_CHILD_VIEW);
            *(float *) reply   = view ? FrameMeasure(view, { 0, 0 }).y : 0;
            return true;
        }
        case PT_OBSERVE_MSG_CHOOSE:
            FrameSendMsg(Child(PT_OBSERVE_CHILD_SWITCH), PT_OBSERVE_MSG_CHOOSE, msg, nullptr);
            ShowChosen();
            return true;
    }
    return false;
}

// The switch along the top, the roster under it.
void PtObserve::Layout (PtPlacer * placer) {
    placer->Place(Child(PT_OBSERVE_CHILD_SWITCH), 0x114, 0x114);
    placer->Shrink(PT_OBSERVE_GAP, FRAME_EDGE_TOP);
    placer->Place(Child(PT_OBSERVE_CHILD_VIEW), 0x60, 0x130);
}

} // namespace

int PtObserveProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtObserve>(hdr, msg, reply);
}
