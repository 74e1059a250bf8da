// The friend list's requests, queries and the handler of the network
// client's posted events. Names in events are copied through bounded buffers
// before use: the events carry what the server sent.

#include "client/friend/friend_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "client/comm/commcli.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

constexpr uint32_t FR_CHAT_CHANNEL   = 7;
constexpr uint32_t FR_LIST_KIND_MAX  = 2;
constexpr uint32_t FR_LIST_KIND_ELSE = 3;

// Posted event codes of the authentication server's friend notices.
enum : unsigned {
    FR_EVENT_ENTRY    = 38,
    FR_EVENT_NAME     = 39,
    FR_EVENT_LOCATION = 40,
    FR_EVENT_STATUS   = 44,
};

// Event 40 and 44 records as the network client posts them.
struct FrEventLocation {
    wchar_t  friendName[FRIEND_NAME_CHARS];
    uint32_t value;
    uint32_t more[3];
};
STATIC_ASSERT(sizeof(FrEventLocation) == 56);

struct FrEventStatus {
    uint8_t  userGuid[16];
    wchar_t  friendName[FRIEND_NAME_CHARS];
    wchar_t  characterName[FRIEND_NAME_CHARS];
    uint32_t status;
};
STATIC_ASSERT(sizeof(FrEventStatus) == 100);

FrameId s_friendFrame;

bool FrIsLocal (uint32_t category) {
    return category == FRIEND_CATEGORY_LOCAL_A || category == FRIEND_CATEGORY_LOCAL_B;
}

uint32_t FrListKind (uint32_t category) {
    return category <= FR_LIST_KIND_MAX ? category : FR_LIST_KIND_ELSE;
}

void FrBroadcast (unsigned msgId, void * payload) {
    FrameBroadcastMsg(msgId, payload, nullptr);
}

void FrBroadcastStatus (const FrEntry * entry, uint32_t category, uint32_t status) {
    UiMsgFriendStatusChanged msg = { entry, category, status };
    FrBroadcast(UI_MSG_FRIEND_STATUS_CHANGED, &msg);
}

void FrBroadcastRemoved (uint32_t friendId) {
    FrBroadcast(UI_MSG_FRIEND_REMOVED, &friendId);
}

// A name of the event, cut to the table's field.
struct CFrName {
    explicit CFrName (const wchar_t source[]) { StrCopy(text, source, FRIEND_NAME_CHARS); }
    wchar_t text[FRIEND_NAME_CHARS];
};

void FrOnEntry (const GcFriendResult & event) {
    CFrName friendName(event.accountName);
    CFrName characterName(event.characterName);
    if (event.error) {
        if (unsigned stringId = CommCliGetErrorTextId((unsigned) event.error))
            CommCliPostCodedText(FR_CHAT_CHANNEL,
                                 TextEncodeParams(stringId, { { TEXT_PARAM_LITERAL_FIRST, friendName.text } }));
        FrBroadcast(UI_MSG_FRIEND_NOTICE, nullptr);
        return;
    }
    if (!*friendName.text)
        return;
    FriendTable & table    = FriendGetTable();
    uint32_t      category = event.listKind <= FR_LIST_KIND_MAX ? event.listKind : FRIEND_CATEGORY_OTHER;
    FrEntry *     entry    = table.FindByFriendName(friendName.text);
    if (!entry) {
        if (category != FRIEND_CATEGORY_NONE)
            FrBroadcast(UI_MSG_FRIEND_ADDED,
                        table.Add(category, FRIEND_STATUS_UNKNOWN, event.playerId, friendName.text, characterName.text));
        return;
    }
    uint32_t oldCategory = entry->category;
    uint32_t oldStatus   = entry->status;
    table.SetCharacterName(entry, characterName.text);
    if (!FrGuidIsZero(event.playerId))
        table.SetGuid(entry, event.playerId);
    if (category == FRIEND_CATEGORY_NONE) {
        // The record is gone: no status report can name it.
        uint32_t friendId = entry->friendId;
        table.Remove(friendId);
        FrBroadcastRemoved(friendId);
        return;
    }
    if (category == FRIEND_CATEGORY_FRIENDS || category == FRIEND_CATEGORY_IGNORED)
        table.SetCategory(entry, category);
    FrBroadcastStatus(entry, oldCategory, oldStatus);
}

void FrOnName (const GcFriendRenameResult & event) {
    CFrName       name(event.name);
    FriendTable & table = FriendGetTable();
    if (!event.error && *name.text) {
        if (FrEntry * entry = FrGuidIsZero(event.playerId) ? nullptr : table.FindByGuid(event.playerId)) {
            table.SetFriendName(entry, name.text);
            FrBroadcastStatus(entry, entry->category, entry->status);
        }
    }
    UiMsgFriendUpdated msg = { name.text, event.error };
    FrBroadcast(UI_MSG_FRIEND_UPDATED, &msg);
}

void FrOnLocation (const FrEventLocation & event) {
    CFrName   name(event.friendName);
    FrEntry * entry = FriendGetTable().FindByFriendName(name.text);
    if (!entry)
        return;
    entry->info = event.value;
    FrBroadcastStatus(entry, entry->category, entry->status);
}

void FrOnStatus (const FrEventStatus & event) {
    CFrName       friendName(event.friendName);
    CFrName       characterName(event.characterName);
    FriendTable & table = FriendGetTable();
    FrEntry *     entry = table.FindByFriendName(friendName.text);
    if (!entry)
        return;
    uint32_t oldCategory = entry->category;
    uint32_t oldStatus   = entry->status;
    entry->status        = event.status < FRIEND_STATUSES ? event.status : FRIEND_STATUS_UNKNOWN;
    table.SetCharacterName(entry, characterName.text);
    if (!FrGuidIsZero(event.userGuid))
        table.SetGuid(entry, event.userGuid);
    FrBroadcastStatus(entry, oldCategory, oldStatus);
}

// Copies the event's record when it has the record's size.
template <class T>
bool FrTake (const FrameMsgPostedEvent & posted, T * record) {
    if (posted.bytes != sizeof(T) || !posted.data)
        return false;
    memcpy(record, posted.data, sizeof(T));
    return true;
}

void FrOnPosted (const FrameMsgPostedEvent & posted) {
    switch (posted.code) {
        case FR_EVENT_ENTRY: {
            GcFriendResult event;
            if (FrTake(posted, &event))
                FrOnEntry(event);
            break;
        }
        case FR_EVENT_NAME: {
            GcFriendRenameResult event;
            if (FrTake(posted, &event))
                FrOnName(event);
            break;
        }
        case FR_EVENT_LOCATION: {
            FrEventLocation event;
            if (FrTake(posted, &event))
                FrOnLocation(event);
            break;
        }
        case FR_EVENT_STATUS: {
            FrEventStatus event;
            if (FrTake(posted, &event))
                FrOnStatus(event);
            break;
        }
        default:
            break;
    }
}

// The frame drive hands the application's posted events to the frames.
int FrFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_POSTED_EVENT && msg)
        FrOnPosted(*(const FrameMsgPostedEvent *) msg);
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

void FriendsStart () {
    FriendGetTable().Empty();
    if (!s_friendFrame) {
        s_friendFrame = FrameCreate(0, 0, 0, FrFrameProc, nullptr, nullptr);
        FrameRegisterMsg(s_friendFrame, FRAME_MSG_POSTED_EVENT);
    }
}

void FriendsStop () {
    FriendTable & table = FriendGetTable();
    table.ownStatus     = 0;
    GcApiSetOnlineStatus(0);
    if (s_friendFrame) {
        FrameDestroy(s_friendFrame);
        s_friendFrame = 0;
    }
    table.Empty();
}

void FriendsClear () {
    FriendTable & table = FriendGetTable();
    table.Empty();
    table.ownStatus = FRIEND_STATUS_UNKNOWN;
}

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------

const FriendRecord * FriendAdd (const wchar_t characterName[], const wchar_t friendName[], uint32_t category) {
    ASSERT(characterName && *characterName);
    ASSERT(friendName && *friendName);
    if (!FrIsLocal(category)) {
        GcApiFriendAdd(characterName, friendName, FrListKind(category));
        return nullptr;
    }
    FriendTable & table = FriendGetTable();
    CFrName       name(friendName);
    if (FrEntry * existing = table.FindByFriendName(name.text))
        return existing;
    FrEntry * entry = table.Add(category, 1, nullptr, name.text, characterName);
    FrBroadcast(UI_MSG_FRIEND_ADDED, entry);
    return entry;
}

void FriendRemove (uint32_t friendId) {
    FriendTable & table = FriendGetTable();
    FrEntry *     entry = table.Get(friendId);
    if (FrIsLocal(entry->category)) {
        table.Remove(friendId);
        FrBroadcastRemoved(friendId);
        return;
    }
    GcApiFriendAddById(entry->userGuid, entry->friendName, FRIEND_CATEGORY_NONE);
}

void FriendSetCategory (uint32_t friendId, uint32_t category) {
    FriendTable & table = FriendGetTable();
    FrEntry *     entry = table.Get(friendId);
    if (category == FRIEND_CATEGORY_IGNORED)
        entry->info = 0;
    if (FrIsLocal(entry->category)) {
        GcApiFriendAdd(entry->characterName, entry->friendName, FrListKind(category));
        table.Remove(friendId);
        FrBroadcastRemoved(friendId);
        return;
    }
    GcApiFriendAddById(entry->userGuid, entry->friendName, FrListKind(category));
}

void FriendSetName (uint32_t friendId, const wchar_t name[]) {
    const FrEntry * entry = FriendGetTable().Get(friendId);
    if (entry->category != FRIEND_CATEGORY_FRIENDS && entry->category != FRIEND_CATEGORY_IGNORED)
        return;
    CFrName cut(name ? name : L"");
    GcApiFriendRename(entry->userGuid, cut.text);
}

void FriendSetStatus (uint32_t status) {
    ASSERT(status < FRIEND_STATUSES);
    FriendGetTable().ownStatus = status;
    GcApiSetOnlineStatus(status);
}

uint32_t FriendGetOwnStatus () {
    return FriendGetTable().ownStatus;
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

const FriendRecord * FriendGet (uint32_t friendId) {
    return FriendGetTable().Get(friendId);
}

const FriendRecord * FriendNext (uint32_t * index) {
    return FriendGetTable().Next(index);
}

const FriendRecord * FriendFindByFriendName (const wchar_t name[]) {
    return FriendGetTable().FindByFriendName(name);
}

const FriendRecord * FriendFindByCharacterName (const wchar_t name[]) {
    return FriendGetTable().FindByCharacterName(name);
}

const FriendRecord * FriendFindByGuid (const uint8_t guid[16]) {
    return FriendGetTable().FindByGuid(guid);
}

unsigned FriendGetCategoryCount (uint32_t category) {
    return FriendGetTable().GetCategoryCount(category);
}

bool FriendIsIgnored (const wchar_t characterName[]) {
    const FrEntry * entry = FriendGetTable().FindByCharacterName(characterName);
    return entry && entry->category == FRIEND_CATEGORY_IGNORED;
}
