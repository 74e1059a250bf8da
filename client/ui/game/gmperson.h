#pragma once
// Notices that a friend or a guild member came online or went offline. The
// reports of one character and kind within two seconds are coalesced into
// one record, which is then dropped: no notice is shown for either kind.
// The context lives with the game UI context (gmsubcontext.h); every call
// needs it, and every name must be given.

#include "base/rtl/array.h"
#include "base/rtl/list.h"

enum : uint32_t {
    PERSON_NOTIFY_ONLINE  = 0,
    PERSON_NOTIFY_OFFLINE = 1,
    NOTIFICATION_TYPES    = 2,
};

constexpr float PERSON_NOTIFY_DELAY = 2.0f;  // seconds a record waits for further reports

struct PersonNotification {
    TLink           link;
    uint32_t        type;
    float           secondsUntilDispatch;
    TArray<wchar_t> characterName;    // never empty
    TArray<wchar_t> friendName;       // empty when not given
    TArray<wchar_t> guildMemberName;  // empty when not given
};

void PersonNotifyFriendOnline (const wchar_t friendName[], const wchar_t characterName[]);
void PersonNotifyFriendOffline (const wchar_t friendName[], const wchar_t characterName[]);
void PersonNotifyGuildMemberOnline (const wchar_t guildMemberName[], const wchar_t characterName[]);
void PersonNotifyGuildMemberOffline (const wchar_t guildMemberName[], const wchar_t characterName[]);
// Once a frame; elapsed in seconds.
void PersonContextUpdate (float elapsed);

// The pending records, oldest first; null after the last.
const PersonNotification * PersonEnumPending (const PersonNotification * previous);
