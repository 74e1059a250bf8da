#pragma once
// The parts of the friends window, shared by its files and its tests.
//
// The list panel holds a scroll view (child 0) whose page is a frame list:
// item FRIENDS_ITEM_STATUS, then the groups 0..4 as items group + 2. A group
// holds a frame list (child 0) of its header, its add edits and its entry
// list, whose items are the entries coded by friendId.

#include "client/friend/friend.h"
#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned FRIENDS_GROUPS = 5;
constexpr unsigned FRIENDS_MAX_FRIENDS = 100;
constexpr unsigned FRIENDS_MAX_IGNORED = 20;

enum : uint32_t {
    FRIENDS_GROUP_FLAG_WHISPER    = 0x01,  // a double click whispers
    FRIENDS_GROUP_FLAG_ADD_FRIEND = 0x40,
    FRIENDS_GROUP_FLAG_ADD_IGNORE = 0x80,
    FRIENDS_GROUP_ACTION_MASK     = 0x3f,  // the entry's menu: bit i offers action i
};

// Actions of an entry's menu.
enum : uint32_t {
    FRIENDS_ACTION_WHISPER     = 0,
    FRIENDS_ACTION_BEFRIEND    = 1,
    FRIENDS_ACTION_REMOVE      = 2,
    FRIENDS_ACTION_IGNORE      = 3,
    FRIENDS_ACTION_UNIGNORE    = 4,
    FRIENDS_ACTION_RENAME      = 5,
};

constexpr FrameChildCode FRIENDS_ITEM_STATUS = 1;
constexpr FrameChildCode FRIENDS_ITEM_GROUP0 = 2;

enum : FrameChildCode {
    FRIENDS_GROUP_CHILD_LIST   = 0,
    FRIENDS_GROUP_CHILD_RENAME = 5,
    // Items of the group's list.
    FRIENDS_GROUP_ITEM_ADD_FRIEND = 1,
    FRIENDS_GROUP_ITEM_ADD_IGNORE = 2,
    FRIENDS_GROUP_ITEM_ENTRIES    = 3,
    FRIENDS_GROUP_ITEM_HEADER     = 4,
};

enum : unsigned {
    FRIENDS_GROUP_MSG_ADD         = FRAME_MSG_EX,      // const FriendRecord *
    FRIENDS_GROUP_MSG_ENABLE_EDITS = FRAME_MSG_EX + 1,  // value: the flag
    FRIENDS_GROUP_MSG_REMOVE      = FRAME_MSG_EX + 2,  // value: the friendId
    FRIENDS_GROUP_MSG_RESET_EDITS = FRAME_MSG_EX + 3,  // value: 1 empties them
};

// Group to list: a typed name (const wchar_t *); entry to group: an action.
constexpr unsigned FRIENDS_NOTIFY_NAME   = FRAME_NOTIFY_EX;
constexpr unsigned FRIENDS_NOTIFY_ACTION = FRAME_NOTIFY_EX;

enum : FrameChildCode {
    FRIENDS_ENTRY_CHILD_ACTION = 0,
    FRIENDS_ENTRY_CHILD_NAME   = 1,
    FRIENDS_ENTRY_CHILD_STATUS = 2,
};
// Reply: const wchar_t *, the entry's friend name (its sort key).
constexpr unsigned FRIENDS_ENTRY_MSG_GET_NAME = FRAME_MSG_EX;

enum : FrameChildCode {
    FRIENDS_STATUS_CHILD_NAME  = 0,
    FRIENDS_STATUS_CHILD_LABEL = 1,
    FRIENDS_STATUS_CHILD_LIST  = 2,
};

enum : FrameChildCode {
    FRIENDS_RENAME_CHILD_OK        = 0,
    FRIENDS_RENAME_CHILD_CANCEL    = 1,
    FRIENDS_RENAME_CHILD_OLD_LABEL = 2,
    FRIENDS_RENAME_CHILD_OLD_NAME  = 3,
    FRIENDS_RENAME_CHILD_NEW_LABEL = 4,
    FRIENDS_RENAME_CHILD_NEW_NAME  = 5,
    FRIENDS_RENAME_CHILD_ERROR     = 6,
};

// The group a record shows in, or FRIENDS_GROUPS for none.
unsigned FriendsGroupOf (const FriendRecord & record);
uint32_t FriendsGroupFlags (unsigned group);
// The own-status list: the status an item sets, the item a status selects
// (-1 for none).
uint32_t FriendsStatusOfItem (unsigned item);
int32_t  FriendsItemOfStatus (uint32_t status);

int FriendsListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int FriendsStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the group number.
int FriendsGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the friend record (required).
int FriendsEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int FriendsRenameDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
