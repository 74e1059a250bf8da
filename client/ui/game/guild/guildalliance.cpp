// The alliance page: the guilds of the own guild's alliance by status, the
// leading guild's cape behind them, the buttons that travel to a guild's
// hall, leave it, leave the alliance, remove a guild or withdraw its
// invitation, and the alliance invitations addressed to the own guild.
// One request at a time: the buttons stay disabled while one is pending.

#include "base/rtl/log.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/game/guild/guildtransaction.h"
#include "client/ui/uigame.h"
#include "client/ui/uitabard.h"
#include "engine/controls/ctlbtn.h"
#include "engine/dialog/dlgmsg.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t GUILD_ALLIANCE_LIST_STYLES    = 0x100;
constexpr uint32_t GUILD_ALLIANCE_TABARD_STYLES  = UI_TABARD_STYLE_FULL_RES | UI_TABARD_STYLE_OVERLAY | 0x100;
constexpr int      GUILD_ALLIANCE_TABARD_LAYER   = -1;
constexpr uint32_t GUILD_ALLIANCE_BTN_STYLES     = 0x20100;
constexpr float    GUILD_ALLIANCE_BTN_WIDTH      = 150;
constexpr float    GUILD_ALLIANCE_INVITES_HEIGHT = 148;
constexpr uint32_t GUILD_ALLIANCE_CONFIRM_STYLES = 0x254030;
constexpr unsigned GUILD_ALLIANCE_TEXT_YES       = 25;
constexpr unsigned GUILD_ALLIANCE_TEXT_NO        = 26;
constexpr unsigned GUILD_ALLIANCE_TRAVEL_STATUS  = 40;

struct GuildAllianceButton {
    FrameChildCode code;
    unsigned       textId;
};
// In the order the row takes them from the right.
const GuildAllianceButton s_buttons[] = {
    { GUILD_ALLIANCE_CHILD_TRAVEL, 508 }, { GUILD_ALLIANCE_CHILD_LEAVE_HALL, 512 }, { GUILD_ALLIANCE_CHILD_LEAVE, 565 },
    { GUILD_ALLIANCE_CHILD_REMOVE, 507 }, { GUILD_ALLIANCE_CHILD_WITHDRAW, 509 },
};

const unsigned s_allianceMsgs[] = {
    UI_MSG_GUILD_ALLIANCE_CHANGED,     UI_MSG_GUILD_ALLIANCE_REMOVED,  UI_MSG_GUILD_ALLIANCE_CLEARED,
    UI_MSG_GUILD_OWN_RANK_CHANGED,     UI_MSG_GUILD_RECORD_CHANGED,    UI_MSG_GUILD_RECORD_BRIEF_CHANGED,
    UI_MSG_GUILD_INVITATION_ADDED,     UI_MSG_GUILD_INVITATION_REMOVED, UI_MSG_GUILD_REQUEST_DONE,
};

bool GuildAllianceManages () {
    return !MissionCliIsObserver() && GuildCliIsAllianceLeader();
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

// The invited guilds' category stays while managing.
bool GuildAllyCategoryKept (FrameChildCode status, uint32_t flags) {
    return (flags & 1) && status == GUILD_ALLIANCE_INVITED;
}

const GuildCategoryMsgs s_allyCategoryMsgs = { GUILD_ALLY_CATEGORY_MSG_IS_EMPTY, GUILD_ALLY_CATEGORY_MSG_REMOVE,
                                               GUILD_ALLY_CATEGORY_MSG_SELECT_FIRST };

class GuildAllyList : public GuildCategoryList {
public:
    GuildAllyList () : GuildCategoryList(s_allyCategoryMsgs) {}
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    // Higher statuses go first.
    FrameId Category (uint32_t status) {
        return GuildCategoryList::Category((FrameChildCode) status, GuildAllianceCategoryProc, ~status);
    }
    void Add (const GuildAllianceEntry & entry);
};

// A guild has one line: a changed entry refreshes it in place, or moves it
// to the category of its new status.
void GuildAllyList::Add (const GuildAllianceEntry & entry) {
    if (!entry.guildId) {
        LogPrintf(2, "Guild: alliance entry without a guild");
        return;
    }
    uint32_t found = 0;
    if (const FrameId category = GuildCategoryList::Category((FrameChildCode) entry.rank))
        FrameSendMsg(category, GUILD_ALLY_CATEGORY_MSG_REFRESH, (void *) &entry, &found);
    if (found)
        return;
    RemoveLine((FrameChildCode) entry.guildId, GuildAllyCategoryKept);
    FrameSendMsg(Category(entry.rank), GUILD_ALLY_CATEGORY_MSG_ADD, (void *) &entry, nullptr);
}

bool GuildAllyList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case GUILD_ALLIES_MSG_ADD:
            Add(*(const GuildAllianceEntry *) msg);
            break;
        case GUILD_ALLIES_MSG_REMOVE:
            RemoveLine((FrameChildCode) FrameMsgValue(msg), GuildAllyCategoryKept);
            break;
        case GUILD_ALLIES_MSG_CLEAR:
            RemoveAll();
            break;
        case GUILD_ALLIES_MSG_MANAGE:
            m_flags = FrameMsgValue(msg) ? 1 : 0;
            if (m_flags)
                Category(GUILD_ALLIANCE_INVITED);
            else
                RemoveIfEmpty(GUILD_ALLIANCE_INVITED);
            break;
        case GUILD_ALLIES_MSG_SELECT_FIRST:
            UI_ASSERT_NAMED(reply, "selected");
            *(uint32_t *) reply = SelectFirst();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

class GuildAlliance : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return Child(GUILD_ALLIANCE_CHILD_LIST); }
    void    Manage () const {
        FrameSendMsg(List(), GUILD_ALLIES_MSG_MANAGE, FrameMsgFromValue(GuildAllianceManages()), nullptr);
    }
    void    UpdateButtons ();
    void    UpdateInvites ();
    void    Tabard ();
    void    Select (uint32_t guildId);
    void    Confirm (unsigned type);
    void    Start (unsigned type);
    void    Travel ();
    bool    Press (FrameChildCode code);

    int32_t m_selectedGuildId = 0;
    int32_t m_transactionId   = 0;
};

void GuildAlliance::OnCreate (void *) {
    FrameCreate(m_frameId, GUILD_ALLIANCE_LIST_STYLES, GUILD_ALLIANCE_CHILD_LIST, GuildAllianceListProc, nullptr,
                nullptr);
    FrameSetLayer(FrameCreate(m_frameId, GUILD_ALLIANCE_TABARD_STYLES, GUILD_ALLIANCE_CHILD_TABARD, UiTabardFrameProc,
                              nullptr, nullptr),
                  GUILD_ALLIANCE_TABARD_LAYER);
    for (const GuildAllianceButton & button : s_buttons) {
        if ((button.code == GUILD_ALLIANCE_CHILD_LEAVE_HALL && !GuildIsOutsideHall())
            || (button.code == GUILD_ALLIANCE_CHILD_TRAVEL && !GuildIsAwayFromWorld1()))
            continue;
        CtlBtnSetText(FrameCreate(m_frameId, GUILD_ALLIANCE_BTN_STYLES, button.code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(button.textId));
    }
    for (const GuildAllianceEntry * entry = GuildCliEnumAlliance(nullptr); entry; entry = GuildCliEnumAlliance(entry))
        FrameSendMsg(List(), GUILD_ALLIES_MSG_ADD, (void *) entry, nullptr);
    Manage();
    UpdateButtons();
    FrameSetForm(m_frameId, L"GuildAlliance");
    UpdateInvites();
    uint32_t first = 0;
    FrameSendMsg(List(), GUILD_ALLIES_MSG_SELECT_FIRST, nullptr, &first);
    Select(first);
    Tabard();
    for (unsigned msgId : s_allianceMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

void GuildAlliance::Select (uint32_t guildId) {
    if ((int32_t) guildId == m_selectedGuildId)
        return;
    m_selectedGuildId = (int32_t) guildId;
    UpdateButtons();
}

void GuildAlliance::UpdateButtons () {
    const unsigned selected  = (unsigned) m_selectedGuildId;
    const unsigned own       = GuildCliGetOwnGuildId();
    const unsigned status    = selected ? GuildCliGetAllianceRank(selected) : 0;
    const bool     leads     = GuildCliIsAllianceLeader();
    const bool     free      = selected && !m_transactionId;
    const bool     ownChosen = selected && selected == own;
    const FrameId  leaveHall = Child(GUILD_ALLIANCE_CHILD_LEAVE_HALL);
    auto set = [this] (FrameChildCode code, bool shown, bool enabled) {
        if (const FrameId button = Child(code)) {
            FrameShow(button, shown);
            FrameEnable(button, shown && enabled);
        }
    };
    const bool withdraw = leads && status == GUILD_ALLIANCE_INVITED;
    set(GUILD_ALLIANCE_CHILD_WITHDRAW, withdraw, free);
    const bool remove = leads && !ownChosen && status != GUILD_ALLIANCE_INVITED;
    set(GUILD_ALLIANCE_CHILD_REMOVE, remove, free);
    set(GUILD_ALLIANCE_CHILD_LEAVE, ownChosen && GuildCliGetOwnRank() == GUILD_RANK_LEADER,
        free && GuildCliGetAllianceRank(own) != GUILD_ALLIANCE_LEADER);
    set(GUILD_ALLIANCE_CHILD_LEAVE_HALL, ownChosen, free);
    const bool hallInstead = ownChosen && leaveHall;
    set(GUILD_ALLIANCE_CHILD_TRAVEL, !hallInstead,
        free && GuildCliGetGuildStatus(selected) >= GUILD_ALLIANCE_TRAVEL_STATUS && status != GUILD_ALLIANCE_INVITED);
    FrameInvalidateLayout(m_frameId);
}

void GuildAlliance::UpdateInvites () {
    const FrameId invites = Child(GUILD_ALLIANCE_CHILD_INVITES);
    if (GuildCliGetInvitationCount(GUILD_INVITE_ALLIANCE)) {
        if (invites)
            return;
        FrameCreate(m_frameId, 0, GUILD_ALLIANCE_CHILD_INVITES, GuildInvitationListProc,
                    FrameMsgFromValue(GUILD_INVITE_ALLIANCE), L"InviteList");
        FrameSetForm(m_frameId, L"GuildAlliance-IncomingInvites");
    } else if (invites) {
        FrameDestroy(invites);
        FrameSetForm(m_frameId, L"GuildAlliance");
    }
    FrameInvalidateLayout(m_frameId);
}

// The leading guild's cape, shown while it has one.
void GuildAlliance::Tabard () {
    const FrameId    tabard = Child(GUILD_ALLIANCE_CHILD_TABARD);
    const unsigned   leader = GuildCliGetAllianceLeader();
    const uint32_t * cape   = leader ? GuildCliGetGuildCape(leader) : nullptr;
    if (cape) {
        UiTabardRequest request = { 0, cape };
        FrameSendMsg(tabard, UI_TABARD_MSG_SET, &request, nullptr);
    }
    FrameShow(tabard, cape != nullptr);
}

void GuildAlliance::Confirm (unsigned type) {
    UI_ASSERT_NAMED(!m_transactionId, "!m_transactionId");
    if (!m_selectedGuildId)
        return;
    const wchar_t * name = GuildCliGetGuildName((unsigned) m_selectedGuildId);
    TArray<wchar_t> literal;
    CodedText       text = nullptr;
    if (type == GUILD_TRANSACTION_LEAVE_ALLIANCE)
        text = TextEncode(597);
    else if (type == GUILD_TRANSACTION_VALUE)
        text = name ? TextEncodeParams(612, { { 7, GmTextPlayerLiteral(&literal, name) } }) : TextEncode(612);
    else
        text = TextEncodeParams(1850, { { 7, GmTextPlayerLiteral(&literal, name) } });
    if (const FrameId old = Child(GUILD_ALLIANCE_CHILD_CONFIRM))
        FrameDestroy(old);
    const FrameId box = FrameCreate(m_frameId, GUILD_ALLIANCE_CONFIRM_STYLES, GUILD_ALLIANCE_CHILD_CONFIRM,
                                    UiCharDlgProc, (void *) text, nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(GUILD_ALLIANCE_TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(GUILD_ALLIANCE_TEXT_NO), nullptr);
    FrameSetUserData(box, type);
}

void GuildAlliance::Start (unsigned type) {
    UI_ASSERT_NAMED(!m_transactionId, "!m_transactionId");
    if (!m_selectedGuildId)
        return;
    const unsigned  selected = (unsigned) m_selectedGuildId;
    const wchar_t * name     = GuildCliGetGuildName(selected);
    if (type == GUILD_TRANSACTION_VALUE) {
        m_transactionId = GuildTransactionBegin(type, selected, name);
    } else if (type == GUILD_TRANSACTION_LEAVE_ALLIANCE) {
        const unsigned leader = GuildCliGetAllianceLeader();
        m_transactionId       = GuildTransactionBegin(type, 0, leader ? GuildCliGetGuildName(leader) : nullptr);
    } else if (name) {
        m_transactionId = GuildTransactionBegin(type, (uintptr_t) name, name);
    } else {
        LogPrintf(2, "Guild: alliance guild %u without a name", selected);
    }
    UpdateButtons();
}

void GuildAlliance::Travel () {
    UI_ASSERT_NAMED(m_selectedGuildId, "m_selectedGuildId");
    const uint8_t * guid = GuildCliGetAllianceGuildGuid((unsigned) m_selectedGuildId);
    if (!guid) {
        LogPrintf(2, "Guild: alliance guild %d left before travelling", (int) m_selectedGuildId);
        return;
    }
    uint8_t key[16];
    memcpy(key, guid, sizeof(key));
    FrameBroadcastMsg(UI_MSG_TRAVEL_GUILD_HALL, key, nullptr);
}

// Clicks a button that exists and is shown.
bool GuildAlliance::Press (FrameChildCode code) {
    const FrameId button = Child(code);
    if (!button || !FrameIsShown(button))
        return false;
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    return true;
}

void GuildAlliance::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case GUILD_ALLIANCE_CHILD_LIST:
            if (note.notifyId == GUILD_LIST_NOTIFY_DOUBLE_CLICK) {
                if (!Press(GUILD_ALLIANCE_CHILD_LEAVE_HALL))
                    Press(GUILD_ALLIANCE_CHILD_TRAVEL);
            } else if (note.notifyId == GUILD_LIST_NOTIFY_SELECTED) {
                Select((uint32_t) note.value);
            }
            return;
        case GUILD_ALLIANCE_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                Start((unsigned) FrameGetUserData(Child(GUILD_ALLIANCE_CHILD_CONFIRM)));
            return;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (note.childCode) {
        case GUILD_ALLIANCE_CHILD_REMOVE:
            Confirm(GUILD_TRANSACTION_VALUE);
            break;
        case GUILD_ALLIANCE_CHILD_LEAVE:
            Confirm(GUILD_TRANSACTION_LEAVE_ALLIANCE);
            break;
        case GUILD_ALLIANCE_CHILD_WITHDRAW:
            Confirm(GUILD_TRANSACTION_KIND_NAME_GUILD);
            break;
        case GUILD_ALLIANCE_CHILD_LEAVE_HALL:
            FrameBroadcastMsg(UI_MSG_TRAVEL_TO_MISSION, nullptr, nullptr);
            break;
        case GUILD_ALLIANCE_CHILD_TRAVEL:
            Travel();
            break;
    }
}

void GuildAlliance::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    MathRect       page = rect;
    FramePlaceInMargins(Child(GUILD_ALLIANCE_CHILD_TABARD), 0x60, &page, nullptr);
    MathRect           row    = rect;
    float              height = 0;
    FrameMarginsParams wide   = { FrameMarginsParams::WIDTH_GIVEN, GUILD_ALLIANCE_BTN_WIDTH, 0, 0, 0, 0, 0 };
    for (const GuildAllianceButton & button : s_buttons) {
        const FrameId frame = Child(button.code);
        if (!frame || !FrameIsShown(frame))
            continue;
        FramePlaceInMargins(frame, 0x89, &row, &wide);
        height = std::max(height, wide.outHeight);
    }
    FrameMarginsShrink(height, FRAME_EDGE_BOTTOM, &rect);
    if (const FrameId invites = Child(GUILD_ALLIANCE_CHILD_INVITES)) {
        FrameMarginsParams tall = { FrameMarginsParams::HEIGHT_GIVEN, 0, GUILD_ALLIANCE_INVITES_HEIGHT, 0, 0, 0, 0 };
        FramePlaceInMargins(invites, 0x121, &rect, &tall);
    }
    FramePlaceInMargins(List(), 0x60, &rect, nullptr);
}

bool GuildAlliance::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_ALLIANCE_CHANGED: {
            UI_ASSERT_NAMED(msg, "msg.data");
            const GuildAllianceEntry & entry = *(const GuildAllianceEntry *) msg;
            FrameSendMsg(List(), GUILD_ALLIES_MSG_ADD, msg, nullptr);
            if (entry.guildId == GuildCliGetOwnGuildId()) {
                Manage();
                UpdateButtons();
            }
            if (entry.rank == GUILD_ALLIANCE_LEADER)
                Tabard();
        } break;
        case UI_MSG_GUILD_ALLIANCE_REMOVED:
            FrameSendMsg(List(), GUILD_ALLIES_MSG_REMOVE, FrameMsgFromValue(*(const uint32_t *) msg), nullptr);
            break;
        case UI_MSG_GUILD_ALLIANCE_CLEARED:
            m_selectedGuildId = 0;
            FrameSendMsg(List(), GUILD_ALLIES_MSG_CLEAR, nullptr, nullptr);
            break;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
            Manage();
            UpdateButtons();
            break;
        case UI_MSG_GUILD_RECORD_CHANGED:
        case UI_MSG_GUILD_RECORD_BRIEF_CHANGED:
            if (((const UiMsgGuildRecord *) msg)->guildId == GuildCliGetAllianceLeader())
                Tabard();
            break;
        case UI_MSG_GUILD_INVITATION_ADDED:
            if (((const GuildInvitation *) msg)->kind == GUILD_INVITE_ALLIANCE
                && GuildCliGetInvitationCount(GUILD_INVITE_ALLIANCE) == 1)
                UpdateInvites();
            break;
        case UI_MSG_GUILD_INVITATION_REMOVED:
            if (!GuildCliGetInvitationCount(GUILD_INVITE_ALLIANCE))
                UpdateInvites();
            break;
        case UI_MSG_GUILD_REQUEST_DONE:
            if (m_transactionId && (int32_t) ((const uint32_t *) msg)[0] == m_transactionId) {
                m_transactionId = 0;
                UpdateButtons();
            }
            break;
    }
    return false;
}

} // namespace

int GuildAllianceListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildAllyList>(hdr, msg, reply);
}

int GuildAllianceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildAlliance>(hdr, msg, reply);
}
