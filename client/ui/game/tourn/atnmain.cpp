// The auto-tournament window: the tournament list page and a tournament's
// parties page, one shown at a time, the instance remembered per tournament
// and the shown instance's parties asked for every 5 seconds.

#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/log.h"
#include "client/char/charagent.h"
#include "client/char/charquestui.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frinput.h"

namespace {

enum : FrameChildCode { MAIN_PARTIES = 0, MAIN_LIST = 1 };
enum : int32_t { MAIN_PAGE_PARTIES = 0, MAIN_PAGE_LIST = 1, MAIN_PAGE_NONE = 2 };

constexpr uint32_t ATN_POLL_TIMER   = 0;
constexpr float    ATN_POLL_SECONDS = 5.0f;
constexpr unsigned ATN_TEXT_TITLE   = 63120;

void AtnNotify (uint32_t shown) {
    FrameBroadcastMsg(UI_MSG_AUTO_TOURN_NOTIFY, &shown, nullptr);
}

class AtnMain : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override { AtnNotify(0); }
    void OnChildNotify (void * msg) override;
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code == ATN_POLL_TIMER)
            Poll();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        for (FrameChildCode code : { MAIN_PARTIES, MAIN_LIST }) {
            MathRect rect = { 0, 0, size.x, size.y };
            FramePlaceInMargins(Child(code), 0x60, &rect, nullptr);
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    ShowList ();
    void    ShowTournament (uint32_t tournId, uint32_t instance);
    void    SelectInstance (uint32_t instance);
    void    Refresh ();
    void    Poll ();
    // Sends the parties page a message; false when the window closed meanwhile.
    bool    SendParties (unsigned msgId) {
        const FrameId self = m_frameId;
        FrameSendMsg(Child(MAIN_PARTIES), msgId, nullptr, nullptr);
        return FrameIsValid(self);
    }
    void    RestartTimer () {
        FrameKillTimer(m_frameId, ATN_POLL_TIMER);
        FrameSetTimer(m_frameId, ATN_POLL_TIMER, ATN_POLL_SECONDS);
    }

    uint32_t m_instanceId = 0;
    uint32_t m_tournId    = 0;
    int32_t  m_page       = MAIN_PAGE_NONE;
};

void AtnMain::OnCreate (void * msg) {
    FrameCreate(m_frameId, 0, MAIN_LIST, AtnViewTournamentsProc, nullptr, nullptr);
    FrameCreate(m_frameId, 0, MAIN_PARTIES, AtnViewPartiesProc, nullptr, nullptr);
    const auto * open = *(const UiMsgOpenAgentValue **) msg;
    CodedText    name = open && AvValidate(open->agent) ? CharCliAgentGetName(open->agent) : nullptr;
    FrameSetTitle(m_frameId, name ? name : TextEncode(ATN_TEXT_TITLE));
    const unsigned msgIds[] = { UI_MSG_BATTLE_LIST_CHANGED, UI_MSG_TOURNAMENT_CHANGED, UI_MSG_TOURNAMENT_ROUND_SET,
                                UI_MSG_IS_AUTO_TOURN_SHOWN };
    for (unsigned msgId : msgIds)
        FrameRegisterMsg(m_frameId, msgId);
    AtnNotify(1);
    ShowList();
    FrameInvalidateLayout(m_frameId);
}

void AtnMain::ShowList () {
    m_page = MAIN_PAGE_LIST;
    FrameShow(Child(MAIN_PARTIES), false);
    FrameShow(Child(MAIN_LIST), true);
    Poll();
    Refresh();
    RestartTimer();
}

void AtnMain::ShowTournament (uint32_t tournId, uint32_t instance) {
    AtnTournament tourn;
    if (tournId && !AtnGetTournament(tournId, &tourn))
        LogPrintf(LOG_ERROR, "Auto-tournament: tournament %u unknown\n", tournId);
    if (!tournId || !AtnGetTournament(tournId, &tourn)) {
        ShowList();
        return;
    }
    m_tournId = tournId;
    FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_TOURNAMENT, FrameMsgFromValue(tournId), nullptr);
    SelectInstance(instance);
    m_page = MAIN_PAGE_PARTIES;
    FrameShow(Child(MAIN_PARTIES), true);
    FrameShow(Child(MAIN_LIST), false);
    Poll();
    Refresh();
    FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_REFRESH, nullptr, nullptr);
    RestartTimer();
}

// A remembered instance the tournament no longer has gives way to the
// registered one, else the first.
void AtnMain::SelectInstance (uint32_t instance) {
    if (!instance) {
        const AtnTournament tourn = AtnTournamentGet(m_tournId);
        instance                  = AtnContextGetInstance(m_tournId);
        if (!instance || instance > tourn.instanceCount) {
            instance = AtnGetRegisteredInstance(m_tournId);
            if (!instance)
                instance = 1;
        }
    }
    AtnContextSetInstance(m_tournId, instance);
    m_instanceId = instance;
    FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_INSTANCE, FrameMsgFromValue(instance), nullptr);
    FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_MODE, FrameMsgFromValue(PrefGetValue(ATN_PREF_PARTY_SORT)), nullptr);
}

void AtnMain::Refresh () {
    if (m_page == MAIN_PAGE_PARTIES) {
        FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_TABLE, nullptr, nullptr);
    }
    else {
        FrameSendMsg(Child(MAIN_LIST), ATN_MSG_REBUILD, nullptr, nullptr);
        FrameSendMsg(Child(MAIN_LIST), ATN_MSG_MARKS, nullptr, nullptr);
    }
}

// The mission client sends at most one request an instance every 2 s.
void AtnMain::Poll () {
    if (m_page == MAIN_PAGE_PARTIES) {
        UI_ASSERT_NAMED(m_tournId, "m_tournId");
        UI_ASSERT_NAMED(m_instanceId, "m_instanceId");
        MissionCliRequestTournamentRound(m_tournId, m_instanceId);
    }
    RestartTimer();
}

void AtnMain::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == MAIN_PARTIES) {
        switch (notify.notifyId) {
            case ATN_NOTIFY_BACK_OR_CLOSE:
                ShowList();
                break;
            case ATN_NOTIFY_SHOW:
                FrameClose(m_frameId);
                break;
            case ATN_NOTIFY_INSTANCE:
                ShowTournament(m_tournId, (uint32_t) notify.value);
                break;
            case ATN_NOTIFY_MODE:
                FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_MODE, FrameMsgFromValue(notify.value), nullptr);
                if (m_page != MAIN_PAGE_PARTIES || SendParties(ATN_PAGE_MSG_REFRESH))
                    RestartTimer();
                break;
        }
    }
    else if (notify.childCode == MAIN_LIST) {
        if (notify.notifyId == ATN_NOTIFY_BACK_OR_CLOSE)
            FrameClose(m_frameId);
        else if (notify.notifyId == ATN_NOTIFY_SHOW)
            ShowTournament((uint32_t) notify.value, 0);
    }
}

bool AtnMain::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case ATN_MSG_SHOW_TOURNAMENT:
            ShowTournament(*(const uint32_t *) msg, 0);
            FrameSendMsg(Child(MAIN_PARTIES), ATN_PAGE_MSG_SHOW_BACK, FrameMsgFromValue(0), nullptr);
            break;
        case UI_MSG_BATTLE_LIST_CHANGED:
            if (m_page == MAIN_PAGE_LIST)
                FrameSendMsg(Child(MAIN_LIST), ATN_MSG_MARKS, nullptr, nullptr);
            break;
        case UI_MSG_TOURNAMENT_CHANGED:
            // A vanished tournament may close the window on the way.
            if (m_page == MAIN_PAGE_LIST) {
                Refresh();
                RestartTimer();
            }
            else if (SendParties(ATN_PAGE_MSG_TABLE) && SendParties(ATN_PAGE_MSG_REFRESH)) {
                RestartTimer();
            }
            break;
        case UI_MSG_TOURNAMENT_ROUND_SET: {
            const uint32_t * round = (const uint32_t *) msg;
            if (round[0] == m_tournId && round[1] == m_instanceId &&
                (m_page != MAIN_PAGE_PARTIES || SendParties(ATN_PAGE_MSG_REFRESH)))
                RestartTimer();
        } break;
        case UI_MSG_IS_AUTO_TOURN_SHOWN:
            UI_ASSERT_NAMED(reply, "isShown");
            *(uint32_t *) reply = 1;
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int AutoTournProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnMain>(hdr, msg, reply);
}
