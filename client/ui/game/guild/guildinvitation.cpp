// One invitation line: the inviting guild, who invited and when, and for a
// guest invitation the time left, counted down on a 30-second timer. The
// countdown stops at 0; the guild client removes the invitation.

#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t GUILD_INVITATION_GUILD_STYLES = 0x80000;
constexpr uint32_t GUILD_INVITATION_TIME_STYLES  = 0x88000;
constexpr int      GUILD_INVITATION_SMALL_STYLE  = 2;
constexpr int      GUILD_INVITATION_SELECT_LAYER = -1;
constexpr Argb     GUILD_INVITATION_COLOR        = 0xFFF0F0F0;
constexpr Argb     GUILD_INVITATION_COLOR_SELECTED = 0xFFFFEAB8;
constexpr unsigned GUILD_INVITATION_TEXT_INVITER = 522;
constexpr unsigned GUILD_INVITATION_TEXT_HOURS   = 519;
constexpr unsigned GUILD_INVITATION_TEXT_MINUTES = 520;
constexpr uint32_t GUILD_INVITATION_TIMER        = 0;
constexpr float    GUILD_INVITATION_TIMER_SECONDS = 30;
constexpr uint32_t GUILD_GUEST_MINUTES           = 480;
constexpr uint32_t GUILD_MS_PER_MINUTE           = 60000;
constexpr unsigned GUILD_INVITATION_NOTIFY_SELECT       = CTL_FRAMELIST_ITEM_NOTIFY_SELECT;

class GuildInvitationLine : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    ShowTime ();

    int32_t       m_index = 0;
    GuildTimeLeft m_shown = {};
};

void GuildInvitationLine::OnCreate (void * msg) {
    const GuildInvitation * invitation = *(const GuildInvitation * const *) msg;
    UI_ASSERT_NAMED(invitation, "msg.createParam");
    m_index = (int32_t) invitation->slot;
    CtlTextSetCodedText(GuildLineTextCreate(m_frameId, GUILD_INVITATION_GUILD_STYLES, GUILD_INVITATION_CHILD_GUILD,
                                            L"TxtGuild"),
                        TextEncodeParams(GUILD_TEXT_NAME_AND_TAG,
                                         { { 7, invitation->guildName }, { 8, invitation->tag } }));
    const FrameId inviter = FrameCreate(m_frameId, GUILD_INVITATION_GUILD_STYLES, GUILD_INVITATION_CHILD_INVITER,
                                        UiCtlTextProc, nullptr, L"TxtInviter");
    FrameSetTextStyle(inviter, GUILD_INVITATION_SMALL_STYLE);
    CtlTextSetCodedText(inviter, TextEncodeParams(GUILD_INVITATION_TEXT_INVITER,
                                                  { { 7, invitation->characterName },
                                                    { 11, ConstTimeFormatDateShort(
                                                              GuildDateToFileTime(invitation->firstNumber), true) } }));
    if (invitation->kind == GUILD_INVITE_GUEST) {
        const FrameId time = FrameCreate(m_frameId, GUILD_INVITATION_TIME_STYLES, GUILD_INVITATION_CHILD_TIME,
                                         UiCtlTextProc, nullptr, L"TxtTime");
        FrameSetTextStyle(time, GUILD_INVITATION_SMALL_STYLE);
        m_shown = GuildInvitationTimeLeft(invitation->secondNumber, invitation->arrivalTime, TimeGetMs());
        ShowTime();
        FrameSetTimer(m_frameId, GUILD_INVITATION_TIMER, GUILD_INVITATION_TIMER_SECONDS);
    }
    FrameSetLayer(FrameCreate(m_frameId, 0, GUILD_INVITATION_CHILD_SELECT, GmCtlSelectionProc, nullptr, L"Select"),
                  GUILD_INVITATION_SELECT_LAYER);
    FrameSetForm(m_frameId, L"GuildInvitation");
}

void GuildInvitationLine::ShowTime () {
    CtlTextSetCodedText(Child(GUILD_INVITATION_CHILD_TIME),
                        m_shown.hours ? TextEncodeParams(GUILD_INVITATION_TEXT_HOURS, { { 1, m_shown.hours } })
                                      : TextEncodeParams(GUILD_INVITATION_TEXT_MINUTES, { { 1, m_shown.minutes } }));
}

void GuildInvitationLine::OnTimer (void * msg) {
    if (((const FrameMsgTimer *) msg)->code != GUILD_INVITATION_TIMER)
        return;
    if (const GuildInvitation * invitation = GuildCliGetInvitation((unsigned) m_index)) {
        const GuildTimeLeft left =
            GuildInvitationTimeLeft(invitation->secondNumber, invitation->arrivalTime, TimeGetMs());
        if (!(left == m_shown)) {
            m_shown = left;
            ShowTime();
        }
    }
    FrameSetTimer(m_frameId, GUILD_INVITATION_TIMER, GUILD_INVITATION_TIMER_SECONDS);
}

void GuildInvitationLine::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0)
        return;
    FrameNotify(m_frameId, (mouse.doubleClick & 1) ? GUILD_LINE_NOTIFY_DOUBLE_CLICK
                                                   : GUILD_INVITATION_NOTIFY_SELECT,
                0, nullptr);
}

void GuildInvitationLine::OnMouseHover (void * msg) {
    FrameSendMsg(Child(GUILD_INVITATION_CHILD_SELECT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
}

bool GuildInvitationLine::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int *) {
    if (hdr.msgId != GUILD_INVITATION_MSG_UNSELECTED && hdr.msgId != GUILD_INVITATION_MSG_SELECTED)
        return false;
    const bool selected = hdr.msgId == GUILD_INVITATION_MSG_SELECTED;
    CtlTextSetColor(Child(GUILD_INVITATION_CHILD_GUILD),
                    selected ? GUILD_INVITATION_COLOR_SELECTED : GUILD_INVITATION_COLOR);
    FrameSendMsg(Child(GUILD_INVITATION_CHILD_SELECT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(selected), nullptr);
    return false;
}

} // namespace

int GuildInvitationProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildInvitationLine>(hdr, msg, reply);
}

GuildTimeLeft GuildInvitationTimeLeft (uint32_t minutesElapsed, uint32_t receivedMs, uint32_t nowMs) {
    // The server's count may be anything: summed wide, it cannot wrap.
    const uint64_t elapsed   = (uint64_t) minutesElapsed + (nowMs - receivedMs) / GUILD_MS_PER_MINUTE;
    const uint32_t remaining = elapsed < GUILD_GUEST_MINUTES ? GUILD_GUEST_MINUTES - (uint32_t) elapsed : 0;
    if (remaining >= 60)
        return { (remaining + 59) / 60, 0 };
    return { 0, remaining };
}

uint64_t GuildDateToFileTime (uint32_t packed) {
    constexpr uint64_t DAYS_1601_TO_1900 = 109207;
    constexpr uint64_t TICKS_PER_MINUTE  = 60ull * 10000000ull;
    const uint64_t     days              = packed & 0xFFFF;
    const uint64_t     minutes           = packed >> 16;
    return ((DAYS_1601_TO_1900 + days) * 1440 + minutes) * TICKS_PER_MINUTE;
}
