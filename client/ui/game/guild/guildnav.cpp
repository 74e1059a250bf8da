// The guild navigation page: the own guild's title and status lines, the
// travel button to its hall and the four guild pages. The travel button
// stays disabled after a click until the page is built again.

#include "client/const/constchar.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/uiapi.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

#include <cstring>

namespace {

constexpr uint32_t GUILD_NAV_TITLE_STYLES  = 0x84000;
constexpr uint32_t GUILD_NAV_TRAVEL_STYLES = 0x20000;
constexpr uint32_t GUILD_NAV_PAGES_STYLES  = 0;
constexpr int      GUILD_NAV_TRAVEL_LAYER  = 1;
constexpr unsigned GUILD_NAV_TEXT_TRAVEL   = 511;
constexpr unsigned GUILD_NAV_TEXT_LEAVE_HALL = 512;
constexpr unsigned GUILD_NAV_TEXT_STATUS   = 31242;
constexpr unsigned GUILD_NAV_TEXT_NUMBER   = 4;
constexpr unsigned GUILD_NAV_TEXT_NONE     = 537;
constexpr unsigned GUILD_TRAVEL_MIN_STATUS = 40;

struct GuildPageDef {
    unsigned  titleTextId;
    FrameProc proc;
};

const GuildPageDef s_guildPages[GUILD_PAGES] = {
    { 535, GuildRosterProc },
    { 536, GuildStatusPageProc },
    { 534, GuildInvitePageProc },
    { 533, GuildAllianceProc },
};

const unsigned s_statusMsgs[] = {
    UI_MSG_GUILD_ALLIANCE_CHANGED, UI_MSG_GUILD_ALLIANCE_REMOVED, UI_MSG_GUILD_RECORD_CHANGED,
    UI_MSG_GUILD_RECORD_BRIEF_CHANGED, UI_MSG_GUILD_VALUE1_CHANGED, UI_MSG_GUILD_FACTION_CHANGED,
    UI_MSG_GUILD_VALUE2_CHANGED, UI_MSG_GUILD_VALUE3_CHANGED,
};

class GuildNav : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    UpdateTravel (unsigned status);
    void    UpdateTitle ();
    void    UpdateStatus ();
    void    Travel ();
};

void GuildNav::OnCreate (void *) {
    FrameCreate(m_frameId, GUILD_NAV_TITLE_STYLES, GUILD_NAV_CHILD_TITLE, UiCtlTitleTextProc, nullptr, L"TxtGuild");
    const FrameId travel = FrameCreate(m_frameId, GUILD_NAV_TRAVEL_STYLES, GUILD_NAV_CHILD_TRAVEL, UiCtlBtnProc,
                                       nullptr, L"BtnTravel");
    CtlBtnSetText(travel, TextEncode(GuildIsOutsideHall() ? GUILD_NAV_TEXT_LEAVE_HALL : GUILD_NAV_TEXT_TRAVEL));
    FrameSetSubclassFlags(travel, UiCtlBtnProc, UI_CTL_BTN_CLASS_CHECK_LOOK, 0);
    FrameSetLayer(travel, GUILD_NAV_TRAVEL_LAYER);
    const FrameId status = FrameCreate(m_frameId, 0, GUILD_NAV_CHILD_STATUS, CtlTextMlProc, nullptr, L"TxtStatus");
    FrameSetMouseFlags(status, 0, ~0u);

    const FrameId pages = FrameCreate(m_frameId, GUILD_NAV_PAGES_STYLES, GUILD_NAV_CHILD_PAGES, UiCtlPageProc,
                                      nullptr, L"Pages");
    for (unsigned code = 0; code < GUILD_PAGES; ++code) {
        const GuildPageDef & page = s_guildPages[code];
        CtlPageAddPage(pages, { TextEncode(page.titleTextId), 0, (FrameChildCode) code,
                                page.proc, nullptr });
    }
    FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue((uintptr_t) GuildContextGet()->lastPage), nullptr);

    for (unsigned msgId : s_statusMsgs)
        FrameRegisterMsg(m_frameId, msgId);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_STATUS_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RESET);
    FrameSetForm(m_frameId, L"GuildNav");
    UpdateTravel(GuildCliGetGuildStatus(0));
    UpdateTitle();
    UpdateStatus();
}

void GuildNav::UpdateTravel (unsigned status) {
    if (const FrameId travel = Child(GUILD_NAV_CHILD_TRAVEL))
        FrameShow(travel, GuildIsAwayFromWorld1() && status >= GUILD_TRAVEL_MIN_STATUS);
}

void GuildNav::UpdateTitle () {
    const wchar_t * name = GuildCliGetGuildName(0);
    const wchar_t * tag  = GuildCliGetGuildTag(0);
    CtlTextSetCodedText(Child(GUILD_NAV_CHILD_TITLE),
                        TextEncodeParams(GUILD_TEXT_NAME_AND_TAG, { { 7, name ? name : L"" }, { 8, tag ? tag : L"" } }));
}

void GuildNav::UpdateStatus () {
    uint32_t faction = 0, points = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    const uint32_t value2 = GuildCliGetGuildNumberB(0);
    const CodedText valueText =
        value2 ? TextEncodeParams(GUILD_NAV_TEXT_NUMBER, { { 1, value2 } }) : TextEncode(GUILD_NAV_TEXT_NONE);
    const CodedText factionText = faction == GUILD_FACTION_NONE ? TextEncode(GUILD_NAV_TEXT_NONE)
                                                                : TextEncode(ConstCharGetFactionTextId(faction));
    CtlTextMlSetCodedText(Child(GUILD_NAV_CHILD_STATUS),
                          TextEncodeParams(GUILD_NAV_TEXT_STATUS,
                                           { { 1, GuildCliGetGuildNumberC(0) },
                                             { 2, points },
                                             { 3, GuildCliGetGuildNumberA(0) },
                                             { 10, TextEncode(UiGetRegionTextId(GuildCliGetGuildRegion(0))) },
                                             { 11, valueText },
                                             { 12, factionText } }));
}

void GuildNav::Travel () {
    if (GuildIsOutsideHall()) {
        FrameBroadcastMsg(UI_MSG_TRAVEL_TO_MISSION, nullptr, nullptr);
    } else {
        uint8_t guid[16] = {};
        if (const uint8_t * own = GuildCliGetOwnGuildGuid())
            memcpy(guid, own, sizeof(guid));
        FrameBroadcastMsg(UI_MSG_TRAVEL_GUILD_HALL, guid, nullptr);
    }
    FrameEnable(Child(GUILD_NAV_CHILD_TRAVEL), false);
}

void GuildNav::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == GUILD_NAV_CHILD_TRAVEL && note.notifyId == CTL_NOTIFY_CLICKED)
        Travel();
    else if (note.childCode == GUILD_NAV_CHILD_PAGES && note.notifyId == CTL_PAGE_NOTIFY_SELECTED)
        GuildContextGet()->lastPage = (int32_t) note.value;
}

bool GuildNav::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_STATUS_CHANGED: {
            const uint32_t * words = (const uint32_t *) msg;
            if (words[0] == GuildCliGetOwnGuildId())
                UpdateTravel(words[1]);
            return false;
        }
        case UI_MSG_GUILD_RESET:
            UpdateTravel(GuildCliGetGuildStatus(0));
            UpdateTitle();
            UpdateStatus();
            return false;
    }
    for (unsigned msgId : s_statusMsgs) {
        if (hdr.msgId == msgId)
            UpdateStatus();
    }
    return false;
}

} // namespace

int GuildNavProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildNav>(hdr, msg, reply);
}
