// The roster's member lines: their order in a category, the name and the
// online or last-seen text, and the actions the player's rank offers.

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/game/guild/guildtransaction.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <iterator>

namespace {

struct GuildActionRule {
    uint32_t action;
    unsigned confirmTextId;
    bool     namesMember;
};

// The actions that ask first, with their question.
const GuildActionRule s_actionRules[] = {
    { 1, 608, true },   { 2, 609, true },   { 3, 640, false },  { 11, 611, true },
    { 13, 613, true },  { 15, 614, false }, { 16, 615, true },  { 18, 616, true },
};

const GuildActionRule * GuildActionRuleFind (uint32_t action) {
    for (const GuildActionRule & rule : s_actionRules) {
        if (rule.action == action)
            return &rule;
    }
    return nullptr;
}

// The own guild leads an alliance holding another guild.
bool GuildLeadsAllianceOfOthers () {
    const unsigned ownGuildId = GuildCliGetOwnGuildId();
    if (!ownGuildId || GuildCliGetAllianceLeader() != ownGuildId)
        return false;
    for (const GuildAllianceEntry * entry = GuildCliEnumAlliance(nullptr); entry; entry = GuildCliEnumAlliance(entry)) {
        if (entry->guildId != ownGuildId)
            return true;
    }
    return false;
}

unsigned GuildOwnLineActions (GuildMemberAction actions[]) {
    constexpr uint32_t GROUP = 3;
    const unsigned     ownRank = GuildCliGetOwnRank();
    if (ownRank == GUILD_RANK_LEADER) {
        if (GuildLeadsAllianceOfOthers())
            actions[0] = { 3, GROUP, 1852, GUILD_LABEL_OWN_GUILD, false };
        else if (GuildCliGetOfficerCount() > 1)
            actions[0] = { 3, GROUP, 641, GUILD_LABEL_OWN_GUILD, false };
        else
            actions[0] = { 3, GROUP, 567, GUILD_LABEL_MEMBER, true };
        return 1;
    }
    if (ownRank >= 3) {
        actions[0] = { 15, GROUP, 564, GUILD_LABEL_MEMBER, true };
        return 1;
    }
    return 0;
}

constexpr uint32_t GUILD_MEMBER_TEXT_STYLES = 0x80300;
constexpr Argb     GUILD_MEMBER_COLOR        = 0xFFFFEAB8;
constexpr Argb     GUILD_MEMBER_COLOR_AWAY   = 0xFFA0A0A0;
constexpr unsigned GUILD_MEMBER_TEXT_UNSEEN  = 493;
constexpr float    GUILD_MEMBER_STATUS_WIDTH = 100;
constexpr float    GUILD_MEMBER_STATUS_GAP   = 8;
constexpr float    GUILD_MEMBER_MENU_GAP     = 2;
constexpr uint32_t GUILD_MEMBER_MENU_STYLES  = 0x300;
constexpr uint32_t GUILD_MEMBER_CONFIRM_STYLES = 0x294030;
constexpr unsigned GUILD_MEMBER_TEXT_YES     = 25;
constexpr unsigned GUILD_MEMBER_TEXT_NO      = 26;
constexpr uint32_t GUILD_ACTION_NONE         = 0;

class GuildMemberEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnQueryInsets (void * reply) override { *(MathRect *) reply = { 0, 1, 0, 1 }; }
    void OnMouseDown (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnPlaced (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Reread (const GuildMember & member);
    void    RefreshStatus (const GuildMember & member, uint32_t nowMs, bool forced);
    void    FillMenu ();
    void    Choose (uint32_t action);
    void    Start ();

    uint32_t m_action = GUILD_ACTION_NONE;  // chosen, waiting for its confirmation

    int32_t m_shownUnit   = 0;
    int32_t m_shownCount  = 0;
    int32_t m_index       = 0;
    int32_t m_shownOnline = 0;
};

void GuildMemberEntry::OnCreate (void * msg) {
    const GuildMember * member = *(const GuildMember * const *) msg;
    UI_ASSERT_NAMED(member, "msg.createParam");
    const FrameId name = GuildLineTextCreate(m_frameId, GUILD_MEMBER_TEXT_STYLES, GUILD_MEMBER_CHILD_NAME, nullptr);
    if (member->rank != GUILD_RANK_INVITED_MEMBER) {
        CtlTextSetColor(name, GUILD_MEMBER_COLOR);
        CtlTextSetColor(GuildLineTextCreate(m_frameId, GUILD_MEMBER_TEXT_STYLES, GUILD_MEMBER_CHILD_STATUS, nullptr), GUILD_MEMBER_COLOR);
    }
    UiDropMenuCreate menu = { GuildMemberMenuButtonProc, nullptr };
    FrameCreate(m_frameId, GUILD_MEMBER_MENU_STYLES, GUILD_MEMBER_CHILD_MENU, UiCtlDropMenuProc, &menu, nullptr);
    m_index = (int32_t) member->slot;
    FrameSetTooltip(m_frameId, 0, GuildMemberTipProc, &member->slot, sizeof(member->slot));
    Reread(*member);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_OWN_RANK_CHANGED);
}

void GuildMemberEntry::FillMenu () {
    const GuildMember * member = GuildCliGetMember((unsigned) m_index);
    if (!member) {
        LogPrintf(2, "Guild: roster entry of lost member %d", (int) m_index);
        return;
    }
    GuildMemberAction actions[GUILD_MEMBER_ACTIONS_MAX];
    const unsigned    count = GuildMemberActions(*member, actions);
    const FrameId     menu  = Child(GUILD_MEMBER_CHILD_MENU);
    for (unsigned i = 0; i < count; ++i) {
        const GuildMemberAction & action = actions[i];
        if (i && action.group != actions[i - 1].group)
            FrameSendMsg(menu, UI_DROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
        const wchar_t * name = action.label == GUILD_LABEL_OWN_GUILD
                                   ? GuildCliGetGuildName(GuildCliGetOwnGuildId())
                                   : member->characterName;
        TArray<wchar_t>       literal;
        const UiDropMenuEntry entry = {
            action.action,
            { GuildMemberMenuEntryProc, nullptr, nullptr,
              TextEncodeParams(action.textId, { { 7, GmTextPlayerLiteral(&literal, name) } }) }
        };
        FrameSendMsg(menu, action.enabled ? UI_DROPMENU_MSG_ADD_ENTRY : UI_DROPMENU_MSG_ADD_DISABLED_ENTRY,
                     (void *) &entry, nullptr);
    }
}

void GuildMemberEntry::Choose (uint32_t action) {
    const GuildMember * member = GuildCliGetMember((unsigned) m_index);
    if (!member)
        return;
    if (action == GUILD_ACTION_WHISPER) {
        if (member->detail) {
            UiMsgChatWhisperTo whisper = { member->characterName };
            FrameBroadcastMsg(UI_MSG_CHAT_WHISPER_TO, &whisper, nullptr);
        }
        return;
    }
    const GuildActionRule * rule = GuildActionRuleFind(action);
    m_action                     = action;
    if (!rule) {
        Start();
        return;
    }
    if (const FrameId old = Child(GUILD_MEMBER_CHILD_CONFIRM))
        FrameDestroy(old);
    TArray<wchar_t> literal;
    const CodedText text = rule->namesMember ? TextEncodeParams(rule->confirmTextId,
                                                                { { 7, GmTextPlayerLiteral(&literal, member->characterName) } })
                                             : TextEncode(rule->confirmTextId);
    const FrameId box = FrameCreate(m_frameId, GUILD_MEMBER_CONFIRM_STYLES, GUILD_MEMBER_CHILD_CONFIRM,
                                    UiCharDlgProc, (void *) text, nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(GUILD_MEMBER_TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(GUILD_MEMBER_TEXT_NO), nullptr);
}

void GuildMemberEntry::Start () {
    const uint32_t action = m_action;
    m_action              = GUILD_ACTION_NONE;
    const GuildMember * member = GuildCliGetMember((unsigned) m_index);
    if (!member || action == GUILD_ACTION_NONE)
        return;
    if (action == GUILD_TRANSACTION_LEAVE || action == GUILD_TRANSACTION_LEAVE_15)
        GuildTransactionBegin(action, 0, GuildCliGetGuildName(GuildCliGetOwnGuildId()));
    else
        GuildTransactionBegin(action, (uintptr_t) member->memberName, member->memberName);
}

void GuildMemberEntry::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == GUILD_MEMBER_CHILD_MENU) {
        if (note.notifyId == UI_DROPMENU_NOTIFY_OPENED)
            FillMenu();
        else if (note.notifyId == UI_DROPMENU_NOTIFY_CHOSEN)
            Choose((uint32_t) note.value);
    } else if (note.childCode == GUILD_MEMBER_CHILD_CONFIRM) {
        if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
            Start();
        else if (note.notifyId == DLG_MSG_NOTIFY_BTN4)
            m_action = GUILD_ACTION_NONE;
    }
}

void GuildMemberEntry::Reread (const GuildMember & member) {
    CtlTextSetText(Child(GUILD_MEMBER_CHILD_NAME), member.characterName);
    FrameEnable(Child(GUILD_MEMBER_CHILD_MENU), GuildMemberMenuEnabled(member));
    RefreshStatus(member, TimeGetMs(), true);
}

void GuildMemberEntry::RefreshStatus (const GuildMember & member, uint32_t nowMs, bool forced) {
    const bool statusChanged = (int32_t) member.detail != m_shownOnline;
    m_shownOnline            = (int32_t) member.detail;
    const TimeUnits units = member.status ? TimeSplitUnits(GuildMemberSecondsAway(member, nowMs))
                                          : TimeUnits{ TIME_UNIT_MINUTES, 0 };
    const bool unitsChanged = (int32_t) units.unit != m_shownUnit || (int32_t) units.count != m_shownCount;
    m_shownUnit             = (int32_t) units.unit;
    m_shownCount            = (int32_t) units.count;
    if (!forced && !statusChanged && !(unitsChanged && !member.detail))
        return;

    CodedText text  = nullptr;
    Argb      color = GUILD_MEMBER_COLOR;
    if (member.detail)
        text = TextEncode(GuildMemberOnlineTextId(member.detail));
    else {
        text  = units.count ? ConstTimeFormatElapsedDesc({ units.unit, units.count })
                            : TextEncode(GUILD_MEMBER_TEXT_UNSEEN);
        color = GUILD_MEMBER_COLOR_AWAY;
    }
    if (const FrameId status = Child(GUILD_MEMBER_CHILD_STATUS)) {
        CtlTextSetCodedText(status, text);
        CtlTextSetColor(status, color);
    }
    CtlTextSetColor(Child(GUILD_MEMBER_CHILD_NAME), color);
}

void GuildMemberEntry::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse  = *(const FrameMouseMsg *) msg;
    const GuildMember *   member = GuildCliGetMember((unsigned) m_index);
    if (mouse.button != 0 || !(mouse.doubleClick & 1) || !member || !member->detail)
        return;
    UiMsgChatWhisperTo whisper = { member->characterName };
    FrameBroadcastMsg(UI_MSG_CHAT_WHISPER_TO, &whisper, nullptr);
}

// The tooltip opens toward the screen's wider side.
void GuildMemberEntry::OnPlaced (void *) {
    const MathVec2 centre = FrameMapPoint(m_frameId, FramePointFromUnit(m_frameId, { 0, 0 }), 0);
    const MathRect root   = FrameGetClientRect(0);
    if (centre.x > (root.x0 + root.x1) / 2)
        FrameSetTooltipPlacement(m_frameId, 12, 3, { 0, 0 });
    else
        FrameSetTooltipPlacement(m_frameId, 10, 5, { 0, 0 });
}

void GuildMemberEntry::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(Child(GUILD_MEMBER_CHILD_MENU), 0x86, &rect, nullptr);
    FrameMarginsShrink(GUILD_MEMBER_MENU_GAP, FRAME_EDGE_LEFT, &rect);
    if (const FrameId status = Child(GUILD_MEMBER_CHILD_STATUS)) {
        FrameMarginsParams fixed = { FrameMarginsParams::WIDTH_GIVEN, GUILD_MEMBER_STATUS_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(status, 0x8a, &rect, &fixed);
        FrameMarginsShrink(GUILD_MEMBER_STATUS_GAP, FRAME_EDGE_RIGHT, &rect);
    }
    FramePlaceInMargins(Child(GUILD_MEMBER_CHILD_NAME), 6, &rect, nullptr);
}

void GuildMemberEntry::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    FrameMeasureInMargins(Child(GUILD_MEMBER_CHILD_NAME), 0x130, &rect, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

bool GuildMemberEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case GUILD_MEMBER_MSG_ONLINE_SHOWN:
            *(uint32_t *) reply = m_shownOnline != 0;
            break;
        case GUILD_MEMBER_MSG_REREAD:
            Reread(*(const GuildMember *) msg);
            break;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
            if (const GuildMember * member = GuildCliGetMember((unsigned) m_index))
                FrameEnable(Child(GUILD_MEMBER_CHILD_MENU), GuildMemberMenuEnabled(*member));
            return false;
        case GUILD_MEMBER_MSG_TICK:
            if (const GuildMember * member = GuildCliGetMember((unsigned) m_index))
                RefreshStatus(*member, (uint32_t) FrameMsgValue(msg), false);
            else
                LogPrintf(2, "Guild: roster entry of lost member %d", (int) m_index);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int GuildMemberEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildMemberEntry>(hdr, msg, reply);
}

unsigned GuildRankSortKey (uint32_t rank) {
    static const unsigned s_keys[GUILD_RANKS] = { 5, 3, 4, 2, 1, 0 };
    return rank < GUILD_RANKS ? s_keys[rank] : s_keys[0];
}

unsigned GuildMemberSecondsAway (const GuildMember & member, uint32_t nowMs) {
    if (!member.status)
        return 0;
    // The server's minutes may be anything: summed wide, then held.
    const uint64_t seconds = (uint64_t) ((nowMs - member.statusTime) / 1000) + (uint64_t) member.status * 60;
    return seconds < UINT32_MAX ? (unsigned) seconds : UINT32_MAX;
}

bool GuildMemberSortsAfter (const GuildMember & lhs, const GuildMember & rhs, uint32_t nowMs) {
    if (!lhs.detail != !rhs.detail)
        return !lhs.detail;
    if (!lhs.detail && !lhs.status != !rhs.status)
        return !lhs.status;
    if (!lhs.detail && lhs.status) {
        const TimeUnits left  = TimeSplitUnits(GuildMemberSecondsAway(lhs, nowMs));
        const TimeUnits right = TimeSplitUnits(GuildMemberSecondsAway(rhs, nowMs));
        if (left.unit != right.unit)
            return left.unit > right.unit;
        if (left.count != right.count)
            return left.count > right.count;
    }
    return StrCmp(lhs.characterName, rhs.characterName) > 0;
}

unsigned GuildMemberOnlineTextId (uint32_t onlineStatus) {
    static const unsigned s_texts[] = { 493, 494, 492, 491 };
    return onlineStatus < std::size(s_texts) ? s_texts[onlineStatus] : GUILD_TEXT_NONE;
}

bool GuildMemberIsOwn (const GuildMember & member) {
    const wchar_t * ownName = GuildCliGetOwnMemberName();
    return ownName && !StrCmp(ownName, member.characterName);
}

bool GuildMemberMenuEnabled (const GuildMember & member) {
    const unsigned ownRank = GuildCliGetOwnRank();
    return member.detail || (ownRank > 3 && ownRank > member.rank) || GuildMemberIsOwn(member);
}

unsigned GuildMemberActions (const GuildMember & member, GuildMemberAction actions[GUILD_MEMBER_ACTIONS_MAX]) {
    if (GuildMemberIsOwn(member))
        return GuildOwnLineActions(actions);

    unsigned count = 0;
    auto     add   = [&] (uint32_t action, uint32_t group, unsigned textId) {
        actions[count++] = { action, group, textId, GUILD_LABEL_MEMBER, true };
    };
    if (member.detail)
        add(GUILD_ACTION_WHISPER, 0, 443);
    const unsigned ownRank = GuildCliGetOwnRank();
    if (ownRank <= 3)
        return count;
    if (member.rank == 1) {
        add(18, 1, 548);
        return count;
    }
    if (member.rank == 3)
        add(16, 2, 568);
    if (member.rank == 2 && member.rank < ownRank)
        add(11, 2, 563);
    if ((member.rank == 3 || member.rank == 4) && member.rank < ownRank)
        add(13, 2, 562);
    if (ownRank == GUILD_RANK_LEADER && member.rank >= 3)
        add(2, 2, 561);
    if (ownRank == GUILD_RANK_LEADER && member.rank == 4)
        add(1, 2, 560);
    return count;
}
