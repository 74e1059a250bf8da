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

// An invitation line tells its list of a double click with this code.
constexpr unsigned GUILD_INVITATION_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2;

int GuildNavProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitationListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInvitationProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildInviteEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildStatusPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildHistoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GuildHistoryLineProc (const FrameMsgHdr & hdr, void * msg, void * reply);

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
