// A rank's category of the roster: a collapsible header that counts the
// members, over the members' entries in their order.

#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/game/guild/guildcategory.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned GUILD_CATEGORY_TEXT_COUNTS   = 35880;  // coded 10 the title, number 1 online, 2 total
constexpr unsigned GUILD_CATEGORY_TEXT_TOTAL    = 33692;  // coded 10 the title, number 1 total
constexpr unsigned GUILD_STATUS_INVITES_GUESTS  = 40;

const unsigned s_rankTitles[GUILD_RANKS] = { GUILD_TEXT_NONE, 35881, 36692, 36696, 36699, 36697 };

// The members' order; an entry whose member the guild client lost counts as
// in order.
int GuildMemberEntrySortsAfter (FrameId a, FrameId b) {
    const GuildMember * lhs = GuildCliGetMember(FrameGetChildCode(a));
    const GuildMember * rhs = GuildCliGetMember(FrameGetChildCode(b));
    if (!lhs || !rhs) {
        LogPrintf(2, "Guild: roster entry of a lost member (%u, %u)", FrameGetChildCode(a), FrameGetChildCode(b));
        return 0;
    }
    return GuildMemberSortsAfter(*lhs, *rhs, TimeGetMs());
}

class GuildMemberCategory : public GuildCategory {
public:
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Add (const GuildMember & member, bool title);
    bool Remove (FrameChildCode index);
    bool Refresh (const GuildMember & member);
    void Title ();
    void Extras ();
    bool ShownOnline (FrameId entry) const {
        uint32_t online = 0;
        FrameSendMsg(entry, GUILD_MEMBER_MSG_ONLINE_SHOWN, nullptr, &online);
        return online != 0;
    }

    uint32_t m_total  = 0;
    uint32_t m_online = 0;
    int32_t  m_rank   = 0;
};

void GuildMemberCategory::OnCreate (void * msg) {
    m_rank = (int32_t) FrameMsgValue(*(void **) msg);
    UI_ASSERT_NAMED(m_rank >= 0 && m_rank < (int32_t) GUILD_RANKS, "rank < GUILD_RANKS");
    Create((uint32_t) m_rank, &GuildContext::memberCollapsed, GuildMemberEntrySortsAfter);
    Title();
    if (m_rank == (int32_t) GUILD_RANK_INVITED_MEMBER || m_rank == (int32_t) GUILD_RANK_INVITED_GUEST) {
        Extras();
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_OWN_RANK_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_STATUS_CHANGED);
    }
    ApplyCollapsed();
}

// The information text and the invite edit of the invitation ranks.
void GuildMemberCategory::Extras () {
    const bool     observing = MissionCliIsObserver() != 0;
    const unsigned ownRank   = GuildCliGetOwnRank();
    const unsigned status    = GuildCliGetGuildStatus(GuildCliGetOwnGuildId());
    const bool     members   = m_rank == (int32_t) GUILD_RANK_INVITED_MEMBER;
    unsigned       info      = 0;
    if (!observing && members)
        info = ownRank < GUILD_RANK_OFFICER ? 36693 : 516;
    else if (!observing)
        info = ownRank <= 3 ? 36694 : status < GUILD_STATUS_INVITES_GUESTS ? 36695 : 515;
    const bool invite = !observing && ownRank >= GUILD_RANK_OFFICER
                        && (members || status >= GUILD_STATUS_INVITES_GUESTS);
    SetExtras(info, !invite ? GUILD_INVITATION_KINDS : members ? GUILD_INVITE_MEMBERSHIP : GUILD_INVITE_GUEST);
}

void GuildMemberCategory::Title () {
    const unsigned title = s_rankTitles[m_rank];
    CodedText      coded = nullptr;
    if (m_rank == (int32_t) GUILD_RANK_LEADER || !m_total)
        coded = TextEncode(title);
    else if (m_rank == (int32_t) GUILD_RANK_INVITED_MEMBER)
        coded = TextEncodeParams(GUILD_CATEGORY_TEXT_TOTAL, { { 10, TextEncode(title) }, { 1, m_total } });
    else
        coded = TextEncodeParams(GUILD_CATEGORY_TEXT_COUNTS,
                                 { { 10, TextEncode(title) }, { 1, m_online }, { 2, m_total } });
    SetTitle(coded);
}

void GuildMemberCategory::Add (const GuildMember & member, bool title) {
    CtlFrameListAddItem(List(), 0, (FrameChildCode) member.slot, GuildMemberEntryProc, (void *) &member);
    ++m_total;
    if (member.detail)
        ++m_online;
    if (title)
        Title();
}

bool GuildMemberCategory::Remove (FrameChildCode index) {
    const FrameId entry = CtlFrameListGetItemFrameId(List(), index);
    if (!entry)
        return false;
    if (ShownOnline(entry)) {
        UI_ASSERT_NAMED(m_online, "m_countOnline");
        --m_online;
    }
    UI_ASSERT_NAMED(m_total, "m_countTotal");
    --m_total;
    CtlFrameListRemoveItem(List(), index);
    Title();
    return true;
}

bool GuildMemberCategory::Refresh (const GuildMember & member) {
    const FrameId entry = CtlFrameListGetItemFrameId(List(), (FrameChildCode) member.slot);
    if (!entry)
        return false;
    // The online count follows the entry's shown status.
    m_online -= ShownOnline(entry);
    FrameSendMsg(entry, GUILD_MEMBER_MSG_REREAD, (void *) &member, nullptr);
    m_online += ShownOnline(entry);
    CtlFrameListResortItem(List(), (FrameChildCode) member.slot);
    Title();
    return true;
}

bool GuildMemberCategory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            CtlFrameListClearSelection(List());
            break;
        case GUILD_CATEGORY_MSG_IS_EMPTY:
            UI_ASSERT_NAMED(reply, "isEmpty");
            *(uint32_t *) reply = CtlFrameListIsEmpty(List());
            break;
        case GUILD_CATEGORY_MSG_ADD:
        case GUILD_CATEGORY_MSG_ADD_BULK:
            Add(*(const GuildMember *) msg, hdr.msgId == GUILD_CATEGORY_MSG_ADD);
            break;
        case GUILD_CATEGORY_MSG_TITLE:
            Title();
            break;
        case GUILD_CATEGORY_MSG_REMOVE:
            UI_ASSERT_NAMED(reply, "wasRemoved");
            *(uint32_t *) reply = Remove((FrameChildCode) FrameMsgValue(msg));
            break;
        case GUILD_CATEGORY_MSG_PICK: {
            UI_ASSERT_NAMED(reply, "pick");
            FrameChildCode code  = 0;
            const bool     found = FrameIsShown(List()) &&
                                   CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
            if (found)
                CtlFrameListSelectItem(List(), code);
            *(GuildMemberPick *) reply = { found, (uint32_t) code };
        } break;
        case GUILD_CATEGORY_MSG_REFRESH:
            UI_ASSERT_NAMED(reply, "success");
            *(uint32_t *) reply = Refresh(*(const GuildMember *) msg);
            break;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
        case UI_MSG_GUILD_STATUS_CHANGED:
            Extras();
            return false;
        case GUILD_CATEGORY_MSG_TICK: {
            FrameChildCode code = 0;
            for (FrameId entry = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); entry;
                 entry = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
                FrameSendMsg(entry, GUILD_MEMBER_MSG_TICK, msg, nullptr);
        } break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int GuildMemberCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildMemberCategory>(hdr, msg, reply);
}
