#pragma once
// The friend list: the client's copy of the account's list kept by the
// authentication server, in one process-wide table of the UI thread. The
// player's changes go out as account requests; the server's answers and
// notices arrive as the network client's posted events and change the table.
// Started and stopped with the game UI; the friends window, chat and the
// character client read it.

#include <cstdint>

constexpr unsigned FRIEND_CATEGORIES = 5;
constexpr unsigned FRIEND_STATUSES   = 4;
constexpr unsigned FRIEND_NAME_CHARS = 20;

enum : uint32_t {
    FRIEND_CATEGORY_NONE    = 0,  // the server's "remove"
    FRIEND_CATEGORY_FRIENDS = 1,
    FRIEND_CATEGORY_IGNORED = 2,
    FRIEND_CATEGORY_LOCAL_A = 3,  // client-only lists
    FRIEND_CATEGORY_LOCAL_B = 4,
    FRIEND_CATEGORY_OTHER   = 5,  // a list kind the client does not know; never counted
};

constexpr uint32_t FRIEND_STATUS_UNKNOWN = 4;  // offline, or before the server reports one

struct FriendRecord {
    uint32_t category;
    uint32_t status;
    uint8_t  userGuid[16];  // all zero when unknown
    wchar_t  friendName[FRIEND_NAME_CHARS];
    wchar_t  characterName[FRIEND_NAME_CHARS];  // the friend name when none is known
    uint32_t friendId;
    uint32_t info;  // value of the last location notice
};

enum : unsigned {
    UI_MSG_FRIEND_ADDED          = 0x10000085,  // const FriendRecord *
    UI_MSG_FRIEND_NOTICE         = 0x10000086,  // no payload: a request failed (posted to chat)
    UI_MSG_FRIEND_REMOVED        = 0x10000087,  // {friend id}
    UI_MSG_FRIEND_UPDATED        = 0x10000088,  // UiMsgFriendUpdated
    UI_MSG_FRIEND_STATUS_CHANGED = 0x10000089,  // UiMsgFriendStatusChanged
};

struct UiMsgFriendUpdated {
    const wchar_t * friendName;
    int32_t         error;
};

struct UiMsgFriendStatusChanged {
    const FriendRecord * record;
    uint32_t             category;  // before the change where one is reported
    uint32_t             status;
};

// Empties the table and starts following the posted events.
void FriendsStart ();
// Reports the player offline, stops following the events, empties the table.
void FriendsStop ();
// Empties the table; the own status becomes unknown.
void FriendsClear ();

// Categories 0 to 2 (and 5 or more, sent as list kind 3) go to the server and
// return null; categories 3 and 4 stay on the client: an entry with that
// friend name is returned as it is, else one is added.
const FriendRecord * FriendAdd (const wchar_t characterName[], const wchar_t friendName[], uint32_t category);
void FriendRemove (uint32_t friendId);
void FriendSetCategory (uint32_t friendId, uint32_t category);
// Categories 1 and 2 only; the name is cut to FRIEND_NAME_CHARS.
void FriendSetName (uint32_t friendId, const wchar_t name[]);
// status < FRIEND_STATUSES.
void     FriendSetStatus (uint32_t status);
uint32_t FriendGetOwnStatus ();

// The id must name a record (assertion).
const FriendRecord * FriendGet (uint32_t friendId);
// The next record at or after *index (start at 0), *index moved past it; null
// at the end.
const FriendRecord * FriendNext (uint32_t * index);
const FriendRecord * FriendFindByFriendName (const wchar_t name[]);
const FriendRecord * FriendFindByCharacterName (const wchar_t name[]);
const FriendRecord * FriendFindByGuid (const uint8_t guid[16]);
unsigned FriendGetCategoryCount (uint32_t category);
bool     FriendIsIgnored (const wchar_t characterName[]);
