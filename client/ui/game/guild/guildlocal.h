#pragma once
// What the guild window's pages share: their procedures, child codes and
// the small rules several pages read.

#include "engine/frame/frame.h"

#include <cstdint>

// The guild window: its one content page.
constexpr FrameChildCode GUILD_CHILD_CONTENT = 0;

// The navigation page.
enum : FrameChildCode {
    GUILD_NAV_CHILD_TITLE  = 0,
    GUILD_NAV_CHILD_STATUS = 1,
    GUILD_NAV_CHILD_TRAVEL = 2,
    GUILD_NAV_CHILD_PAGES  = 3,
};
enum : unsigned {
    GUILD_PAGE_ROSTER      = 0,
    GUILD_PAGE_STATUS      = 1,
    GUILD_PAGE_INVITATIONS = 2,
    GUILD_PAGE_ALLIANCE    = 3,
    GUILD_PAGES            = 4,
};

// The invitations page.
enum : FrameChildCode {
    GUILD_INVITE_PAGE_CHILD_CREATE_TITLE = 0,
    GUILD_INVITE_PAGE_CHILD_CREATE       = 1,
    GUILD_INVITE_PAGE_CHILD_MEMBER       = 2,
    GUILD_INVITE_PAGE_CHILD_GUEST        = 3,
};

// An invitation list.
enum : FrameChildCode {
    GUILD_INVITE_LIST_CHILD_HEADER  = 0,
    GUILD_INVITE_LIST_CHILD_LIST    = 1,
    GUILD_INVITE_LIST_CHILD_ACCEPT  = 2,
    GUILD_INVITE_LIST_CHILD_DECLINE = 3,
};

// An invitation line.
enum : FrameChildCode {
    GUILD_INVITATION_CHILD_GUILD   = 0,
    GUILD_INVITATION_CHILD_INVITER = 1,
    GUILD_INVITATION_CHILD_TIME    = 2,
    GUILD_INVITATION_CHILD_SELECT  = 3,
};
enum : unsigned {
    GUILD_INVITATION_MSG_UNSELECTED = FRAME_MSG_EX,
    GUILD_INVITATION_MSG_SELECTED   = FRAME_MSG_EX + 1,
};

// The invite edit; kinds are the guild client's invitation kinds.
enum : FrameChildCode {
    GUILD_INVITE_EDIT_CHILD_INVITE  = 0,
    GUILD_INVITE_EDIT_CHILD_EDIT    = 1,
    GUILD_INVITE_EDIT_CHILD_GOLD    = 2,
    GUILD_INVITE_EDIT_CHILD_MSG_BOX = 3,
    GUILD_INVITE_EDIT_CHILD_CONFIRM = 4,
};

// The status page and its panels.
enum : FrameChildCode {
    GUILD_STATUS_CHILD_MOTD    = 0,
    GUILD_STATUS_CHILD_HISTORY = 1,
};
enum : FrameChildCode {
    GUILD_MOTD_CHILD_TITLE  = 0,
    GUILD_MOTD_CHILD_AUTHOR = 1,
    GUILD_MOTD_CHILD_EDIT   = 2,
    GUILD_MOTD_CHILD_EDIT_BTN = 3,
    GUILD_MOTD_CHILD_CANCEL = 4,
    GUILD_MOTD_CHILD_SUBMIT = 5,
};
enum : FrameChildCode {
    GUILD_HISTORY_CHILD_TITLE = 0,
    GUILD_HISTORY_CHILD_LIST  = 1,
};

constexpr unsigned GUILD_TEXT_NAME_AND_TAG = 510;  // string 7 the name, 8 the tag
constexpr unsigned GUILD_TEXT_NONE         = 100298;

// The ranks of pending invitations: into the guild, and as a guest.
constexpr uint32_t GUILD_RANK_INVITED_MEMBER = 1;
constexpr uint32_t GUILD_RANK_INVITED_GUEST  = 2;

// A line (an invitation, an alliance guild) tells its list of a double click.
constexpr unsigned GUILD_LINE_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2;

// The roster page's members list.
enum : unsigned {
    GUILD_MEMBERS_MSG_ADD           = FRAME_MSG_EX,      // const GuildMember *
    GUILD_MEMBERS_MSG_ADD_BULK      = FRAME_MSG_EX + 1,  // const GuildMember *; titles wait for the next
    GUILD_MEMBERS_MSG_UPDATE_TITLES = FRAME_MSG_EX + 2,
    GUILD_MEMBERS_MSG_REMOVE        = FRAME_MSG_EX + 3,  // value: the member index
    GUILD_MEMBERS_MSG_UPDATE        = FRAME_MSG_EX + 4,  // const GuildMember *
    GUILD_MEMBERS_MSG_CLEAR         = FRAME_MSG_EX + 5,  // no selection, no category
    GUILD_MEMBERS_MSG_MANAGE        = FRAME_MSG_EX + 6,  // value: management mode
    GUILD_MEMBERS_MSG_SELECT_FIRST  = FRAME_MSG_EX + 7,  // reply: GuildMemberPick of the selection
    GUILD_MEMBERS_MSG_TICK          = FRAME_MSG_EX + 8,  // value: TimeGetMs
};
// A member category, coded by its rank in the list.
enum : FrameChildCode {
    GUILD_CATEGORY_CHILD_HEADER = 0,
    GUILD_CATEGORY_CHILD_INVITE = 1,  // ranks 1 and 2: the invite edit
    GUILD_CATEGORY_CHILD_LIST   = 2,
    GUILD_CATEGORY_CHILD_INFO   = 3,  // ranks 1 and 2: what inviting takes
};
enum : unsigned {
    GUILD_CATEGORY_MSG_IS_EMPTY = FRAME_MSG_EX + 2,  // reply: uint32_t
    GUILD_CATEGORY_MSG_ADD      = FRAME_MSG_EX + 3,  // const GuildMember *
    GUILD_CATEGORY_MSG_ADD_BULK = FRAME_MSG_EX + 4,  // const GuildMember *; the title stays
    GUILD_CATEGORY_MSG_TITLE    = FRAME_MSG_EX + 5,
    GUILD_CATEGORY_MSG_REMOVE   = FRAME_MSG_EX + 6,  // value: the member index; reply: uint32_t removed
    GUILD_CATEGORY_MSG_REFRESH  = FRAME_MSG_EX + 7,  // const GuildMember *; reply: uint32_t found
    GUILD_CATEGORY_MSG_PICK     = FRAME_MSG_EX + 8,  // reply: GuildMemberPick; selects its first shown line
    GUILD_CATEGORY_MSG_TICK     = FRAME_MSG_EX + 9,  // value: TimeGetMs
};
// A selected member line: member indexes start at 0, so the flag tells.
struct GuildMemberPick {
    uint32_t found;
    uint32_t member;
};
// A member entry, coded by the member index in its category.
enum : FrameChildCode {
    GUILD_MEMBER_CHILD_MENU    = 0,
    GUILD_MEMBER_CHILD_NAME    = 1,
    GUILD_MEMBER_CHILD_STATUS  = 2,
    GUILD_MEMBER_CHILD_CONFIRM = 3,
};
enum : unsigned {
    GUILD_MEMBER_MSG_ONLINE_SHOWN = FRAME_MSG_EX + 2,  // reply: uint32_t
    GUILD_MEMBER_MSG_REREAD       = FRAME_MSG_EX + 3,  // const GuildMember *
    GUILD_MEMBER_MSG_TICK         = FRAME_MSG_EX + 4,  // value: TimeGetMs
};
// The roster's tick.
constexpr uint32_t GUILD_ROSTER_TIMER         = 0;
constexpr float    GUILD_ROSTER_TIMER_SECONDS = 60;

// The alliance page: its list, the incoming invitations and its buttons,
// coded by the guild transaction or travel they start.
enum : FrameChildCode {
    GUILD_ALLIANCE_CHILD_LIST       = 0,
    GUILD_ALLIANCE_CHILD_TABARD     = 1,
    GUILD_ALLIANCE_CHILD_INVITES    = 2,
    GUILD_ALLIANCE_CHILD_REMOVE     = 3,  // transaction 12
    GUILD_ALLIANCE_CHILD_LEAVE      = 4,  // transaction 14
    GUILD_ALLIANCE_CHILD_LEAVE_HALL = 5,
    GUILD_ALLIANCE_CHILD_WITHDRAW   = 6,  // transaction 17
    GUILD_ALLIANCE_CHILD_TRAVEL     = 7,
    GUILD_ALLIANCE_CHILD_CONFIRM    = 8,
};
// The alliance list, its categories coded by alliance status.
enum : unsigned {
    GUILD_ALLIES_MSG_ADD          = FRAME_MSG_EX,      // const GuildAllianceEntry *; a listed guild moves
    GUILD_ALLIES_MSG_REMOVE       = FRAME_MSG_EX + 1,  // value: the guild id
    GUILD_ALLIES_MSG_CLEAR        = FRAME_MSG_EX + 3,
    GUILD_ALLIES_MSG_MANAGE       = FRAME_MSG_EX + 4,  // value: management mode
    GUILD_ALLIES_MSG_SELECT_FIRST = FRAME_MSG_EX + 5,  // reply: uint32_t the guild id, 0 for none
};
enum : unsigned {
    GUILD_ALLY_CATEGORY_MSG_ADD          = FRAME_MSG_EX + 2,  // const GuildAllianceEntry *
    GUILD_ALLY_CATEGORY_MSG_IS_EMPTY     = FRAME_MSG_EX + 3,  // reply: uint32_t
    GUILD_ALLY_CATEGORY_MSG_REMOVE       = FRAME_MSG_EX + 4,  // value: the guild id; reply: uint32_t removed
    GUILD_ALLY_CATEGORY_MSG_SELECT_FIRST = FRAME_MSG_EX + 5,  // reply: FrameChildCode
    GUILD_ALLY_CATEGORY_MSG_REFRESH      = FRAME_MSG_EX + 6,  // const GuildAllianceEntry *; reply: uint32_t found
};
// An alliance guild's line, coded by the guild id.
enum : FrameChildCode {
    GUILD_ALLY_CHILD_SELECTION = 0,
    GUILD_ALLY_CHILD_TABARD    = 1,
    GUILD_ALLY_CHILD_FACTION   = 2,
    GUILD_ALLY_CHILD_TITLE     = 3,
    GUILD_ALLY_CHILD_DATE      = 4,
};
enum : unsigned {
    GUILD_ALLY_MSG_REFILL = FRAME_MSG_EX + 2,  // const GuildAllianceEntry *
};
// Alliance statuses besides the leader's GUILD_ALLIANCE_LEADER.
constexpr uint32_t GUILD_ALLIANCE_INVITED = 1;
constexpr uint32_t GUILD_ALLIANCE_ALLIED  = 2;

int GuildNavProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitationListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitationProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInviteEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildStatusPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildHistoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMemberListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMemberCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMemberEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the member index (uint32_t).
int GuildMemberTipProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The action menu's button look (create param: the image index) and entry look.
int GuildMemberMenuButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMemberMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildHistoryLineProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildAllianceProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildAllianceListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildAllianceCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildAllianceEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The player's map lies outside world 1 (an observer: the observed map's).
bool GuildIsAwayFromWorld1 ();
// A guild hall's map (type 4) of a guild without flag 2.
bool GuildIsOutsideHall ();

// A guest invitation's time left, shown in hours from 60 minutes up.
struct GuildTimeLeft {
    uint32_t hours;
    uint32_t minutes;
    bool operator== (const GuildTimeLeft &) const = default;
};
// minutesElapsed when it arrived at receivedMs, seen at nowMs.
GuildTimeLeft GuildInvitationTimeLeft (uint32_t minutesElapsed, uint32_t receivedMs, uint32_t nowMs);

// A packed date (days since 1900-01-01 in the low 16 bits, minutes of the
// day in the high 16) as a file time.
uint64_t GuildDateToFileTime (uint32_t packed);

// ---------------------------------------------------------------------------
// The roster's member rules
// ---------------------------------------------------------------------------

struct GuildMember;

// The sort key of a rank's category (categories go ascending).
unsigned GuildRankSortKey (uint32_t rank);
// A member's seconds since last seen at nowMs; 0 without a value.
unsigned GuildMemberSecondsAway (const GuildMember & member, uint32_t nowMs);
// The order of a category's members, both read at nowMs: true when lhs goes
// after rhs.
bool GuildMemberSortsAfter (const GuildMember & lhs, const GuildMember & rhs, uint32_t nowMs);
// The text of an online status (0 offline).
unsigned GuildMemberOnlineTextId (uint32_t onlineStatus);
// The line is the player's own.
bool GuildMemberIsOwn (const GuildMember & member);
// Whether the member's action button is enabled for the player.
bool GuildMemberMenuEnabled (const GuildMember & member);

// What string 7 of an action's label names.
enum GuildLabelName : uint8_t {
    GUILD_LABEL_MEMBER,     // the member's display name
    GUILD_LABEL_OWN_GUILD,  // the own guild's name
};
struct GuildMemberAction {
    uint32_t       action;  // the transaction type, 19 a whisper
    uint32_t       group;   // a separator goes between groups
    unsigned       textId;
    GuildLabelName label;
    bool           enabled;
    bool operator== (const GuildMemberAction &) const = default;
};
constexpr unsigned GUILD_MEMBER_ACTIONS_MAX = 5;
constexpr uint32_t GUILD_ACTION_WHISPER     = 19;
// The action menu of a member's line for the player's rank; the count.
unsigned GuildMemberActions (const GuildMember & member, GuildMemberAction actions[GUILD_MEMBER_ACTIONS_MAX]);
