// The roster page: the own guild's members by rank, one category a rank,
// fed by the guild client's member broadcasts and advanced by a minute tick.

#include "base/rtl/time.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/uitabard.h"

namespace {

enum : FrameChildCode { ROSTER_CHILD_MEMBERS = 0, ROSTER_CHILD_TABARD = 1 };

constexpr uint32_t GUILD_ROSTER_TABARD_STYLES = UI_TABARD_STYLE_FULL_RES | UI_TABARD_STYLE_OVERLAY;
constexpr int      GUILD_ROSTER_TABARD_LAYER  = -1;

const unsigned s_rosterMsgs[] = {
    UI_MSG_GUILD_MEMBER_ADDED,
    UI_MSG_GUILD_MEMBER_REMOVED,
    UI_MSG_GUILD_MEMBER_UPDATED,
    UI_MSG_GUILD_OWN_RANK_CHANGED,
    UI_MSG_GUILD_RECORD_CHANGED,
};

bool GuildRosterManages () {
    return !MissionCliIsObserver() && GuildCliGetOwnRank() >= GUILD_RANK_OFFICER;
}

// The invitation ranks' categories stay while managing.
bool GuildMemberCategoryKept (FrameChildCode rank, uint32_t flags) {
    return (flags & 1) && (rank == GUILD_RANK_INVITED_MEMBER || rank == GUILD_RANK_INVITED_GUEST);
}

const GuildCategoryMsgs s_memberCategoryMsgs = { GUILD_CATEGORY_MSG_IS_EMPTY, GUILD_CATEGORY_MSG_REMOVE, 0 };

class GuildMemberList : public GuildCategoryList {
public:
    GuildMemberList () : GuildCategoryList(s_memberCategoryMsgs) {}
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Category (uint32_t rank) {
        return GuildCategoryList::Category((FrameChildCode) rank, GuildMemberCategoryProc, GuildRankSortKey(rank));
    }
    void Add (const GuildMember & member, unsigned categoryMsg) {
        FrameSendMsg(Category(member.rank), categoryMsg, (void *) &member, nullptr);
    }
    void            Manage (bool on);
    GuildMemberPick PickFirst ();
};

// The first line of the first shown category that has one.
GuildMemberPick GuildMemberList::PickFirst () {
    FrameChildCode code = 0;
    for (FrameId category = CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
         category; category = CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        GuildMemberPick pick = {};
        FrameSendMsg(category, GUILD_CATEGORY_MSG_PICK, nullptr, &pick);
        if (pick.found)
            return pick;
    }
    return {};
}

void GuildMemberList::Manage (bool on) {
    m_flags = on ? 1 : 0;
    for (uint32_t rank : { GUILD_RANK_INVITED_MEMBER, GUILD_RANK_INVITED_GUEST }) {
        if (on)
            Category(rank);
        else
            RemoveIfEmpty((FrameChildCode) rank);
    }
}

bool GuildMemberList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case GUILD_MEMBERS_MSG_ADD:
            Add(*(const GuildMember *) msg, GUILD_CATEGORY_MSG_ADD);
            break;
        case GUILD_MEMBERS_MSG_ADD_BULK:
            Add(*(const GuildMember *) msg, GUILD_CATEGORY_MSG_ADD_BULK);
            break;
        case GUILD_MEMBERS_MSG_UPDATE_TITLES:
            SendAll(GUILD_CATEGORY_MSG_TITLE, nullptr);
            break;
        case GUILD_MEMBERS_MSG_TICK:
            SendAll(GUILD_CATEGORY_MSG_TICK, msg);
            break;
        case GUILD_MEMBERS_MSG_REMOVE:
            RemoveLine((FrameChildCode) FrameMsgValue(msg), GuildMemberCategoryKept);
            break;
        case GUILD_MEMBERS_MSG_UPDATE: {
            const GuildMember & member = *(const GuildMember *) msg;
            uint32_t            found  = 0;
            if (const FrameId category = GuildCategoryList::Category((FrameChildCode) member.rank))
                FrameSendMsg(category, GUILD_CATEGORY_MSG_REFRESH, msg, &found);
            if (!found) {
                // The rank changed: the member moves to its new category.
                RemoveLine((FrameChildCode) member.slot, GuildMemberCategoryKept);
                Add(member, GUILD_CATEGORY_MSG_ADD);
            }
        } break;
        case GUILD_MEMBERS_MSG_MANAGE:
            Manage(FrameMsgValue(msg) != 0);
            break;
        case GUILD_MEMBERS_MSG_CLEAR:
            RemoveAll();
            break;
        case GUILD_MEMBERS_MSG_SELECT_FIRST:
            UI_ASSERT_NAMED(reply, "selection");
            *(GuildMemberPick *) reply = PickFirst();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

class GuildRoster : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId members = FrameCreate(m_frameId, 0, ROSTER_CHILD_MEMBERS, GuildMemberListProc, nullptr,
                                            L"Members");
        unsigned slot = 0;
        while (const GuildMember * member = GuildCliEnumMembers(&slot))
            FrameSendMsg(members, GUILD_MEMBERS_MSG_ADD_BULK, (void *) member, nullptr);
        FrameSendMsg(members, GUILD_MEMBERS_MSG_UPDATE_TITLES, nullptr, nullptr);
        FrameSendMsg(members, GUILD_MEMBERS_MSG_MANAGE, FrameMsgFromValue(GuildRosterManages()), nullptr);
        FrameSetLayer(FrameCreate(m_frameId, GUILD_ROSTER_TABARD_STYLES, ROSTER_CHILD_TABARD, UiTabardFrameProc,
                                  nullptr, L"Tabard"),
                      GUILD_ROSTER_TABARD_LAYER);
        Tabard();
        for (unsigned msgId : s_rosterMsgs)
            FrameRegisterMsg(m_frameId, msgId);
        FrameSetTimer(m_frameId, GUILD_ROSTER_TIMER, GUILD_ROSTER_TIMER_SECONDS);
        FrameSetForm(m_frameId, L"GuildRoster");
    }
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code != GUILD_ROSTER_TIMER)
            return;
        FrameSendMsg(Members(), GUILD_MEMBERS_MSG_TICK, FrameMsgFromValue(TimeGetMs()), nullptr);
        FrameSetTimer(m_frameId, GUILD_ROSTER_TIMER, GUILD_ROSTER_TIMER_SECONDS);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        switch (hdr.msgId) {
            case UI_MSG_GUILD_MEMBER_ADDED:
                UI_ASSERT_NAMED(msg, "msg.data");
                FrameSendMsg(Members(), GUILD_MEMBERS_MSG_ADD, msg, nullptr);
                break;
            case UI_MSG_GUILD_MEMBER_REMOVED:
                FrameSendMsg(Members(), GUILD_MEMBERS_MSG_REMOVE, FrameMsgFromValue(*(const uint32_t *) msg),
                             nullptr);
                break;
            case UI_MSG_GUILD_MEMBER_UPDATED: {
                const UiMsgGuildMemberUpdated * update = (const UiMsgGuildMemberUpdated *) msg;
                UI_ASSERT_NAMED(update && update->member, "msg.data");
                FrameSendMsg(Members(), GUILD_MEMBERS_MSG_UPDATE, (void *) update->member, nullptr);
            } break;
            case UI_MSG_GUILD_OWN_RANK_CHANGED:
                FrameSendMsg(Members(), GUILD_MEMBERS_MSG_MANAGE, FrameMsgFromValue(GuildRosterManages()), nullptr);
                break;
            case UI_MSG_GUILD_RECORD_CHANGED:
                if (((const UiMsgGuildRecord *) msg)->guildId == GuildCliGetOwnGuildId())
                    Tabard();
                break;
        }
        return false;
    }

private:
    FrameId Members () const { return FrameGetChild(m_frameId, ROSTER_CHILD_MEMBERS); }
    // The own guild's cape behind the list, shown while there is one.
    void Tabard () {
        const FrameId    tabard = FrameGetChild(m_frameId, ROSTER_CHILD_TABARD);
        const uint32_t * cape   = GuildCliGetGuildCape(GuildCliGetOwnGuildId());
        if (cape) {
            UiTabardRequest request = { 0, cape };
            FrameSendMsg(tabard, UI_TABARD_MSG_SET, &request, nullptr);
        }
        FrameShow(tabard, cape != nullptr);
    }
};

} // namespace

int GuildMemberListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildMemberList>(hdr, msg, reply);
}

int GuildRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildRoster>(hdr, msg, reply);
}
