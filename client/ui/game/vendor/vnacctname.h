#pragma once
// The account name page: the names of the account's characters (and of the
// one being played), the account's current name tagged, and a typed
// confirmation before the chosen name goes to the game server.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_ACCT_NAME_CHILD_TEXT    = 0,
    VN_ACCT_NAME_CHILD_LIST    = 1,
    VN_ACCT_NAME_CHILD_CANCEL  = 2,
    VN_ACCT_NAME_CHILD_CHOOSE  = 3,
    VN_ACCT_NAME_CHILD_CONFIRM = 4,
    VN_ACCT_NAME_CHILD_MSG_BOX = 5,
};

enum : FrameChildCode {
    VN_ACCT_NAME_ITEM_CHILD_SELECTION = 0,
    VN_ACCT_NAME_ITEM_CHILD_NAME      = 1,
    VN_ACCT_NAME_ITEM_CHILD_CURRENT   = 2,  // only on the account's current name
};

enum : FrameChildCode {
    VN_ACCT_NAME_CONFIRM_CHILD_TEXT = 0,
    VN_ACCT_NAME_CONFIRM_CHILD_EDIT = 1,
    VN_ACCT_NAME_CONFIRM_CHILD_YES  = 2,
    VN_ACCT_NAME_CONFIRM_CHILD_NO   = 3,
};

constexpr unsigned VN_ACCT_NAME_CHARS = 20;

// reply: wchar_t[VN_ACCT_NAME_CHARS], the item's name.
constexpr unsigned VN_ACCT_NAME_ITEM_MSG_GET_NAME = FRAME_MSG_EX + 2;
