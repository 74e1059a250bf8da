// An alliance status's category: the guilds of that status by name, and for
// invited guilds what the alliance leader needs to invite another.

#include "base/rtl/str.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/game/guild/guildcategory.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned GUILD_ALLY_CATEGORY_TEXT_COUNT = 33692;  // coded 10 the title, number 1 the count
constexpr unsigned GUILD_ALLY_STATUS_INVITES      = 20;

unsigned GuildAllyCategoryTitleId (uint32_t status) {
    switch (status) {
        case GUILD_ALLIANCE_INVITED:
            return 506;
        case GUILD_ALLIANCE_ALLIED:
            return 505;
        case GUILD_ALLIANCE_LEADER:
            return 504;
    }
    return GUILD_TEXT_NONE;
}

// By guild name; a guild without one counts as in order.
int GuildAllyEntrySortsAfter (FrameId a, FrameId b) {
    const FrameChildCode lhs     = FrameGetChildCode(a);
    const FrameChildCode rhs     = FrameGetChildCode(b);
    const wchar_t *      lhsName = lhs ? GuildCliGetGuildName(lhs) : nullptr;
    const wchar_t *      rhsName = rhs ? GuildCliGetGuildName(rhs) : nullptr;
    return lhsName && rhsName && StrCmp(lhsName, rhsName, GUILD_NAME_CHARS) > 0;
}

class GuildAllyCategory : public GuildCategory {
public:
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Title ();
    void Extras ();
    bool Remove (FrameChildCode guildId);
    bool Refresh (const GuildAllianceEntry & entry);

    uint32_t m_count  = 0;
    uint32_t m_status = 0;
};

void GuildAllyCategory::OnCreate (void * msg) {
    m_status = (uint32_t) FrameMsgValue(*(void **) msg);
    Create(m_status, &GuildContext::allianceCollapsed, GuildAllyEntrySortsAfter);
    Title();
    if (m_status == GUILD_ALLIANCE_INVITED) {
        Extras();
        for (unsigned msgId : { UI_MSG_GUILD_ALLIANCE_CHANGED, UI_MSG_GUILD_OWN_RANK_CHANGED,
                                UI_MSG_GUILD_FACTION_CHANGED, UI_MSG_GUILD_STATUS_CHANGED })
            FrameRegisterMsg(m_frameId, msgId);
    }
    ApplyCollapsed();
}

void GuildAllyCategory::Title () {
    const unsigned title = GuildAllyCategoryTitleId(m_status);
    SetTitle(m_count > 1 ? TextEncodeParams(GUILD_ALLY_CATEGORY_TEXT_COUNT, { { 10, TextEncode(title) }, { 1, m_count } })
                         : TextEncode(title));
}

// What inviting a guild takes, and the invite edit once it is met.
void GuildAllyCategory::Extras () {
    const bool     observing = MissionCliIsObserver() != 0;
    const bool     leads     = GuildCliIsAllianceLeader();
    const unsigned status    = GuildCliGetGuildStatus(GuildCliGetOwnGuildId());
    uint32_t       faction   = GUILD_FACTION_NONE;
    GuildCliGetGuildFaction(GuildCliGetOwnGuildId(), &faction, nullptr);
    unsigned info = 0;
    if (!observing)
        info = !leads ? 33164 : status < GUILD_ALLY_STATUS_INVITES ? 33165 : faction == GUILD_FACTION_NONE ? 33162 : 514;
    const bool invite = !observing && leads && status >= GUILD_ALLY_STATUS_INVITES && faction != GUILD_FACTION_NONE;
    SetExtras(info, invite ? GUILD_INVITE_ALLIANCE : GUILD_INVITATION_KINDS);
}

bool GuildAllyCategory::Remove (FrameChildCode guildId) {
    if (!CtlFrameListGetItemFrameId(List(), guildId))
        return false;
    UI_ASSERT_NAMED(m_count, "m_count");
    --m_count;
    CtlFrameListRemoveItem(List(), guildId);
    Title();
    return true;
}

bool GuildAllyCategory::Refresh (const GuildAllianceEntry & entry) {
    const FrameId line = CtlFrameListGetItemFrameId(List(), (FrameChildCode) entry.guildId);
    if (!line)
        return false;
    FrameSendMsg(line, GUILD_ALLY_MSG_REFILL, (void *) &entry, nullptr);
    CtlFrameListResortItem(List(), (FrameChildCode) entry.guildId);
    return true;
}

bool GuildAllyCategory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            CtlFrameListClearSelection(List());
            break;
        case GUILD_ALLY_CATEGORY_MSG_ADD: {
            const GuildAllianceEntry & entry = *(const GuildAllianceEntry *) msg;
            CtlFrameListAddItem(List(), 0, (FrameChildCode) entry.guildId, GuildAllianceEntryProc, msg);
            ++m_count;
            Title();
        } break;
        case GUILD_ALLY_CATEGORY_MSG_IS_EMPTY:
            UI_ASSERT_NAMED(reply, "isEmpty");
            *(uint32_t *) reply = CtlFrameListIsEmpty(List());
            break;
        case GUILD_ALLY_CATEGORY_MSG_REMOVE:
            UI_ASSERT_NAMED(reply, "wasRemoved");
            *(uint32_t *) reply = Remove((FrameChildCode) FrameMsgValue(msg));
            break;
        case GUILD_ALLY_CATEGORY_MSG_SELECT_FIRST:
            UI_ASSERT_NAMED(reply, "code");
            *(FrameChildCode *) reply = SelectFirst();
            break;
        case GUILD_ALLY_CATEGORY_MSG_REFRESH:
            UI_ASSERT_NAMED(reply, "success");
            *(uint32_t *) reply = Refresh(*(const GuildAllianceEntry *) msg);
            break;
        case UI_MSG_GUILD_ALLIANCE_CHANGED:
            if (((const GuildAllianceEntry *) msg)->guildId == GuildCliGetOwnGuildId())
                Extras();
            return false;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
        case UI_MSG_GUILD_FACTION_CHANGED:
        case UI_MSG_GUILD_STATUS_CHANGED:
            Extras();
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int GuildAllianceCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildAllyCategory>(hdr, msg, reply);
}
