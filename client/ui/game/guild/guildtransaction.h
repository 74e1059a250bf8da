#pragma once
// Guild transactions: every guild request a guild page makes gets an id, a
// type and a name for its messages, and goes to the guild client with that id
// as its serial. The result (UI_MSG_GUILD_REQUEST_DONE, handed on by the guild
// window) is told to the player: the type's text in the chat on success, a
// message box naming the problem on failure. The manager lives exactly as
// long as the guild window; ids start at 1 for each manager, and the pending
// transactions die with it.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

enum : unsigned {
    GUILD_TRANSACTION_NONE                 = 0,
    GUILD_TRANSACTION_MEMBER_1             = 1,   // member name; request 177
    GUILD_TRANSACTION_MEMBER_2             = 2,   // member name; request 178
    GUILD_TRANSACTION_LEAVE                = 3,   // no operand
    GUILD_TRANSACTION_ACCEPT_ALLIANCE      = 4,   // invitation slot
    GUILD_TRANSACTION_ACCEPT_MEMBERSHIP    = 5,   // invitation slot
    GUILD_TRANSACTION_INVITE_ALLIANCE      = 6,   // guild name
    GUILD_TRANSACTION_DECLINE              = 7,   // invitation slot (alliance or guest)
    GUILD_TRANSACTION_DECLINE_MEMBERSHIP   = 8,   // invitation slot
    GUILD_TRANSACTION_INVITE_GUEST         = 9,   // player name
    GUILD_TRANSACTION_INVITE_MEMBER        = 10,  // player name
    GUILD_TRANSACTION_MEMBER_11            = 11,  // member name; request 182
    GUILD_TRANSACTION_VALUE                = 12,  // guild id; request 183
    GUILD_TRANSACTION_MEMBER_13            = 13,  // member name; request 184
    GUILD_TRANSACTION_LEAVE_ALLIANCE       = 14,  // no operand
    GUILD_TRANSACTION_LEAVE_15             = 15,  // no operand; request 185
    GUILD_TRANSACTION_MEMBER_16            = 16,  // member name; request 187
    GUILD_TRANSACTION_KIND_NAME_GUILD      = 17,  // guild name; request 189, kind 0
    GUILD_TRANSACTION_KIND_NAME_MEMBER     = 18,  // member name; request 189, kind 2
    GUILD_TRANSACTIONS                     = 19,
};

// The chat channel of the success texts.
constexpr uint32_t GUILD_TRANSACTION_CHANNEL = 10;
// The error box's child code under the root.
constexpr FrameChildCode GUILD_TRANSACTION_CHILD_ERROR_BOX = 0x4755;

// The sound of a joined guild: archive file 134892.
extern const wchar_t GUILD_SOUND_JOINED[];

// Asserts that no manager exists.
void GuildTransactionMgrCreate ();
// Drops the pending transactions without notice.
void GuildTransactionMgrDestroy ();

// Starts a transaction of type (GUILD_TRANSACTION_NONE < type <
// GUILD_TRANSACTIONS). operand is a name (const wchar_t *), a slot or a guild
// id by type, 0 for the types without one; name (may be null) is copied.
// Returns the id while the request is pending, 0 when it already finished
// (the guild client refused it at once and the player was told).
int32_t GuildTransactionBegin (unsigned type, uintptr_t operand, const wchar_t name[]);
// A UI_MSG_GUILD_REQUEST_DONE record {id, result}; unknown ids are ignored.
void GuildTransactionOnDone (const uint32_t record[2]);

// The error box's text for a failed transaction of type with result.
CodedText GuildTransactionErrorText (unsigned type, uint32_t result, const wchar_t name[]);
