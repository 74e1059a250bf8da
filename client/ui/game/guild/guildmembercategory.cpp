// A rank's category of the roster: a collapsible header that counts the
// members, over the members' entries in their order.

#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t GUILD_CATEGORY_HEADER_STYLES = 0x300;
constexpr uint32_t GUILD_CATEGORY_LIST_STYLES   = 0x200;
constexpr unsigned GUILD_CATEGORY_TEXT_COUNTS   = 35880;  // coded 10 the title, number 1 online, 2 total
constexpr unsigned GUILD_CATEGORY_TEXT_TOTAL    = 33692;  // coded 10 the title, number 1 total

constexpr uint32_t GUILD_CATEGORY_EXTRA_STYLES  = 0x300;
constexpr float    GUILD_CATEGORY_INDENT        = 16;
constexpr unsigned GUILD_STATUS_INVITES_GUESTS  = 40;
const FrameChildCode s_categoryChildren[] = { GUILD_CATEGORY_CHILD_INVITE, GUILD_CATEGORY_CHILD_LIST,
                                              GUILD_CATEGORY_CHILD_INFO };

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

class GuildMemberCategory : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        Column(&rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure  = *(const FrameMsgMeasure *) msg;
        MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
        MathVec2     occupied = { 0, 0 };
        Column(&rect, &occupied);
        *measure.answer = { measure.availableWidth, occupied.y };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return Child(GUILD_CATEGORY_CHILD_LIST); }
    void    Add (const GuildMember & member, bool title);
    bool    Remove (FrameChildCode index);
    bool    Refresh (const GuildMember & member);
    void    Title ();
    void    Extras ();
    void    Column (MathRect * rect, MathVec2 * occupied) const;
    bool    ShownOnline (FrameId entry) const {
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
    const FrameId header = FrameCreate(m_frameId, GUILD_CATEGORY_HEADER_STYLES, GUILD_CATEGORY_CHILD_HEADER,
                                       UiCtlGroupHeaderProc, nullptr, nullptr);
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
    const FrameId list = FrameCreate(m_frameId, GUILD_CATEGORY_LIST_STYLES, GUILD_CATEGORY_CHILD_LIST,
                                     CtlFrameListSelectProc, nullptr, nullptr);
    FrameSetMouseFlags(list, 0, ~0u);
    CtlFrameListSetSortFunc(list, GuildMemberEntrySortsAfter);
    Title();
    if (m_rank == (int32_t) GUILD_RANK_INVITED_MEMBER || m_rank == (int32_t) GUILD_RANK_INVITED_GUEST) {
        Extras();
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_OWN_RANK_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_MEMBER_VALUE_CHANGED);
    }
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    if (GuildContextGet()->memberCollapsed & (1u << (m_rank % 32))) {
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(0), nullptr);
        for (FrameChildCode code : s_categoryChildren)
            if (const FrameId child = Child(code))
                FrameShow(child, false);
    }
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

    const bool opened = FrameIsShown(List());
    FrameId    text   = Child(GUILD_CATEGORY_CHILD_INFO);
    if (!info && text)
        FrameDestroy(text);
    else if (info) {
        if (!text) {
            text = FrameCreate(m_frameId, GUILD_CATEGORY_EXTRA_STYLES, GUILD_CATEGORY_CHILD_INFO, CtlTextMlProc,
                               nullptr, nullptr);
            FrameShow(text, opened);
        }
        CtlTextMlSetCodedText(text, TextEncode(info));
    }
    const FrameId edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    if (!invite && edit)
        FrameDestroy(edit);
    else if (invite && !edit) {
        const uint32_t kind = members ? GUILD_INVITE_MEMBERSHIP : GUILD_INVITE_GUEST;
        FrameShow(FrameCreate(m_frameId, GUILD_CATEGORY_EXTRA_STYLES, GUILD_CATEGORY_CHILD_INVITE,
                              GuildInviteEditProc, FrameMsgFromValue(kind), nullptr),
                  opened);
    }
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

// Places, or with occupied measures, the children down the category: the
// header, then indented the information text, the invite edit and the
// members.
void GuildMemberCategory::Column (MathRect * rect, MathVec2 * occupied) const {
    const float line = FrameGetTextHeight(m_frameId);
    auto        put  = [&] (FrameChildCode code) {
        const FrameId child = Child(code);
        if (!child || !FrameIsShown(child))
            return false;
        if (occupied)
            FrameMeasureInMargins(child, 0x130, rect, occupied, nullptr);
        else
            FramePlaceInMargins(child, 0x130, rect, nullptr);
        return true;
    };
    auto gap = [&] (float amount, uint32_t edges) {
        if (occupied)
            FrameMarginsShrinkOccupied(amount, edges, rect, occupied);
        else
            FrameMarginsShrink(amount, edges, rect);
    };
    put(GUILD_CATEGORY_CHILD_HEADER);
    gap(GUILD_CATEGORY_INDENT, FRAME_EDGE_LEFT);
    gap(line / 2, FRAME_EDGE_TOP);
    const FrameId edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    if (put(GUILD_CATEGORY_CHILD_INFO))
        gap(edit && FrameIsShown(edit) ? line / 2 : line, FRAME_EDGE_TOP);
    if (put(GUILD_CATEGORY_CHILD_INVITE))
        gap(line, FRAME_EDGE_TOP);
    put(GUILD_CATEGORY_CHILD_LIST);
}

void GuildMemberCategory::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != GUILD_CATEGORY_CHILD_HEADER || note.notifyId != FRAME_NOTIFY_EX)
        return;
    const bool opened = note.value != 0;
    uint32_t & collapsed = GuildContextGet()->memberCollapsed;
    const uint32_t bit   = 1u << (m_rank % 32);
    collapsed            = opened ? collapsed & ~bit : collapsed | bit;
    for (FrameChildCode code : s_categoryChildren)
        if (const FrameId child = Child(code))
            FrameShow(child, opened);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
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
    FrameSendMsg(Child(GUILD_CATEGORY_CHILD_HEADER), UI_GROUPHEADER_MSG_SET_NAME, (void *) coded, nullptr);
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
        case GUILD_CATEGORY_MSG_REFRESH:
            UI_ASSERT_NAMED(reply, "success");
            *(uint32_t *) reply = Refresh(*(const GuildMember *) msg);
            break;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
        case UI_MSG_GUILD_MEMBER_VALUE_CHANGED:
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
