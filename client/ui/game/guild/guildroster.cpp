// The roster page: the own guild's members by rank, one category a rank,
// fed by the guild client's member broadcasts and advanced by a minute tick.

#include "base/rtl/time.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/uitabard.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

enum : FrameChildCode { ROSTER_CHILD_MEMBERS = 0, ROSTER_CHILD_TABARD = 1 };

constexpr uint32_t GUILD_MEMBERS_VIEW_STYLES = 0x20000;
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

// Categories go by their rank's sort key, kept in the item's user word.
int GuildCategorySortsAfter (FrameId a, FrameId b) {
    return FrameGetUserData(a) > FrameGetUserData(b);
}

class GuildMemberList : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId view = FrameCreate(m_frameId, GUILD_MEMBERS_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
        FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
        CtlFrameListSetSortFunc(List(), GuildCategorySortsAfter);
    }
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        FramePlaceInMargins(FrameGetChild(m_frameId, 0), 0x60, &rect, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return CtlViewGetPage(FrameGetChild(m_frameId, 0)); }
    FrameId Category (uint32_t rank, bool create);
    void    Add (const GuildMember & member, unsigned categoryMsg);
    void    Remove (uint32_t index);
    void    RemoveIfEmpty (uint32_t rank);
    void    Manage (bool on);

    uint32_t m_flags = 0;  // bit 0: management mode
};

FrameId GuildMemberList::Category (uint32_t rank, bool create) {
    if (const FrameId category = CtlFrameListGetItemFrameId(List(), (FrameChildCode) rank); category || !create)
        return category;
    const FrameId category = CtlFrameListAddItem(List(), 0, (FrameChildCode) rank, GuildMemberCategoryProc,
                                                 FrameMsgFromValue(rank));
    FrameSetUserData(category, GuildRankSortKey(rank));
    CtlFrameListResortItem(List(), (FrameChildCode) rank);
    return category;
}

void GuildMemberList::Add (const GuildMember & member, unsigned categoryMsg) {
    FrameSendMsg(Category(member.rank, true), categoryMsg, (void *) &member, nullptr);
}

void GuildMemberList::RemoveIfEmpty (uint32_t rank) {
    const FrameId category = Category(rank, false);
    if (!category)
        return;
    uint32_t empty = 0;
    FrameSendMsg(category, GUILD_CATEGORY_MSG_IS_EMPTY, nullptr, &empty);
    if (empty)
        CtlFrameListRemoveItem(List(), (FrameChildCode) rank);
}

void GuildMemberList::Remove (uint32_t index) {
    FrameChildCode code = 0;
    for (FrameId category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); category;
         category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        uint32_t removed = 0;
        FrameSendMsg(category, GUILD_CATEGORY_MSG_REMOVE, FrameMsgFromValue(index), &removed);
        if (!removed)
            continue;
        const bool invitations = code == GUILD_RANK_INVITED_MEMBER || code == GUILD_RANK_INVITED_GUEST;
        if (!(invitations && (m_flags & 1)))
            RemoveIfEmpty(code);
        return;
    }
}

void GuildMemberList::Manage (bool on) {
    m_flags = on ? 1 : 0;
    for (uint32_t rank : { GUILD_RANK_INVITED_MEMBER, GUILD_RANK_INVITED_GUEST }) {
        if (on)
            Category(rank, true);
        else
            RemoveIfEmpty(rank);
    }
}

bool GuildMemberList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case GUILD_MEMBERS_MSG_ADD:
            Add(*(const GuildMember *) msg, GUILD_CATEGORY_MSG_ADD);
            break;
        case GUILD_MEMBERS_MSG_ADD_BULK:
            Add(*(const GuildMember *) msg, GUILD_CATEGORY_MSG_ADD_BULK);
            break;
        case GUILD_MEMBERS_MSG_UPDATE_TITLES:
        case GUILD_MEMBERS_MSG_TICK: {
            const unsigned categoryMsg =
                hdr.msgId == GUILD_MEMBERS_MSG_TICK ? GUILD_CATEGORY_MSG_TICK : GUILD_CATEGORY_MSG_TITLE;
            FrameChildCode code = 0;
            for (FrameId category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
                 category; category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
                FrameSendMsg(category, categoryMsg, msg, nullptr);
        } break;
        case GUILD_MEMBERS_MSG_REMOVE:
            Remove((uint32_t) FrameMsgValue(msg));
            break;
        case GUILD_MEMBERS_MSG_UPDATE: {
            const GuildMember & member  = *(const GuildMember *) msg;
            uint32_t            found   = 0;
            if (const FrameId category = Category(member.rank, false))
                FrameSendMsg(category, GUILD_CATEGORY_MSG_REFRESH, msg, &found);
            if (!found) {
                // The rank changed: the member moves to its new category.
                Remove(member.slot);
                Add(member, GUILD_CATEGORY_MSG_ADD);
            }
        } break;
        case GUILD_MEMBERS_MSG_MANAGE:
            Manage(FrameMsgValue(msg) != 0);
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
