#pragma once
// The guild client's context in property slot 15, shared by the files of this
// folder.

#include "client/guild/guildcli.h"

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "base/rtl/pool.h"

#include <cstdint>

// Guild record flags.
enum : uint32_t {
    GUILD_FLAG_ALLIED = 0x01,
    GUILD_FLAG_FULL   = 0x02,
    GUILD_FLAG_2      = 0x04,
    GUILD_FLAG_MAP    = 0x08,
};

constexpr uint32_t GUILD_STATUS_CAPE = 20;
constexpr uint32_t GUILD_STATUS_HALL = 40;
constexpr unsigned GUILD_ALLIANCE_COUNTED = 2;  // alliance ranks whose points count

namespace GuildClient {

struct Guild : GuildGuidKey {
    THashLink hashLink;
    uint32_t  guildId;
    uint32_t  numberA;
    uint32_t  status;
    wchar_t   name[GUILD_NAME_CHARS];
    uint32_t  numberB;
    uint32_t  faction;
    uint32_t  factionPoints;
    uint32_t  numberC;
    wchar_t   tag[GUILD_TAG_CHARS];
    uint32_t  flags;
    uint32_t  cape[GUILD_CAPE_VALUES];
    int32_t   region;
};

} // namespace GuildClient

using GuGuild = GuildClient::Guild;

struct GuMemberKey {
    const wchar_t * m_name = nullptr;
    uint32_t GetHash () const { return StrHash(m_name); }
    bool operator== (const GuMemberKey & key) const { return !StrCmp(m_name, key.m_name); }
};

struct GuMember : GuildMember, GuMemberKey {
    virtual ~GuMember () = default;
    THashLink hashLink;
};

enum : uint32_t {
    GUILD_UPDATE_CHARACTER = 0x1,
    GUILD_UPDATE_TEXT      = 0x2,
    GUILD_UPDATE_STATUS    = 0x4,
    GUILD_UPDATE_RANK      = 0x8,
};

struct GuPendingUpdate {
    uint32_t flags;
    wchar_t  characterName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  text[GUILD_TEXT_CHARS];
    uint32_t status;
    uint32_t rank;
    uint32_t detail;
};

struct GuildCliContext {
    GuildAllianceEntry *                       ownAlliance = nullptr;
    TList<GuildAllianceEntry>                  allianceList{ &GuildAllianceEntry::listLink };
    THash<GuildAllianceEntry, GuildGuidKey>    allianceHash{ &GuildAllianceEntry::hashLink };
    wchar_t                                    ownMemberName[GUILD_MEMBER_NAME_CHARS] = {};
    uint32_t                                   rosterReady = 0;
    uint32_t                                   ownGuildId  = 0;
    uint8_t                                    ownGuildGuid[16] = {};
    uint32_t                                   hallMissionId = GUILD_HALL_NONE;
    wchar_t                                    announcement[GUILD_ANNOUNCEMENT_CHARS] = {};
    wchar_t                                    author[GUILD_MEMBER_NAME_CHARS] = {};
    uint32_t                                   ownRank  = 0;
    uint32_t                                   maxValue = 0;

    TArray<GuildLocation>                      locations;
    uint32_t                                   sideCounts[2] = {};
    uint32_t                                   locationsComplete = 1;
    uint32_t                                   locationByte = 0;
    uint32_t                                   locationWord = 0;

    TArray<GuildEvent *>                       events;

    uint32_t                                   mapGuildId = 0;
    ObjectPool                                 pool;
    TArray<GuGuild *>                          guilds;
    THash<GuGuild, GuildGuidKey>               guildHash{ &GuGuild::hashLink };

    TArray<GuildInvitation *>                  invitations;
    uint32_t                                   kindCounts[GUILD_INVITATION_KINDS] = {};
    TArray<uint32_t>                           invitationFree;

    TArray<GuMember *>                         members;
    uint32_t                                   memberCount = 0;
    uint32_t                                   rankCounts[GUILD_RANKS] = {};
    TArray<uint32_t>                           memberFree;
    THash<GuMember, GuMemberKey>               memberHash{ &GuMember::hashLink };

    GuPendingUpdate *                          pending = nullptr;
};

GuildCliContext * GuildCliGetContext ();

void GuBroadcast (unsigned msgId, const void * payload);
void GuBroadcastWord (unsigned msgId, uint32_t word);
void GuBroadcastWords (unsigned msgId, uint32_t first, uint32_t second);
// A name or tag of message msgId copied as a literal parameter takes it:
// screened where the connection hands it over (TextScreenLiteral).
void GuCopyName (wchar_t dest[], const wchar_t name[], unsigned chars, const char what[], unsigned msgId);
// Sends a record laid out by its send description on the game connection.
void GuSend (const void * record, unsigned bytes);
template <class T> void GuSend (const T & record) { GuSend(&record, sizeof(record)); }

// The record of a guild id (0: the own guild); null when unknown.
GuGuild * GuGuildFind (unsigned guildId);
// The slot of guildId, with a fresh record when it was empty.
GuGuild * GuGuildTake (unsigned guildId);
void      GuGuildsEmpty (GuildCliContext * context);

// Frees every listed entry and, with own, the own entry too.
void GuAllianceFree (GuildCliContext * context, bool own);
// Re-attaches the alliance entry of the record's GUID.
void GuAllianceAttach (GuGuild * guild);
void GuAllianceReplaceOwn (GuildCliContext * context, const GuGuild * guild);
// Messages 277 and 278.
void GuAllianceAdd (unsigned guildId, const uint8_t guid[16], uint32_t rank, uint32_t value);
void GuAllianceRemove (const uint8_t guid[16]);

// The slot a new record takes: the last freed, else the next at the end.
// Slot 0 is never used.
unsigned GuSlotTake (TArray<uint32_t> * freeSlots, unsigned count);

// Grows the array to hold slot (new slots null) and stores the record there.
template <class T>
void GuSlotStore (TArray<T *> * slots, unsigned slot, T * record) {
    unsigned count = slots->Count();
    if (slot >= count) {
        slots->SetCount(slot + 1);
        slots->ZeroRange(count, slot + 1 - count);
    }
    (*slots)[slot] = record;
}

// The next record at or after *slot, *slot moved past it; null at the end.
template <class T>
T * GuSlotEnum (const TArray<T *> & slots, unsigned * slot) {
    while (*slot < slots.Count()) {
        T * record = slots[(*slot)++];
        if (record)
            return record;
    }
    return nullptr;
}

void GuMembersEmpty (GuildCliContext * context);
void GuMemberRemove (GuildCliContext * context, GuMember * member);
void GuPendingFree (GuildCliContext * context);

void GuInvitationsEmpty (GuildCliContext * context);
// Frees every invitation of the kind; with broadcast, each with its removal.
void GuInvitationsDrop (GuildCliContext * context, uint32_t kind, bool broadcast);

void GuEventsEmpty (GuildCliContext * context);
void GuLocationsEmpty (GuildCliContext * context);
// Messages 281 and 282.
void GuLocationAdd (const GuildLocation & location);
void GuLocationsComplete (uint32_t word, uint32_t byte);

// What messages 280 and 304 both clear.
void GuLeaveGuild (GuildCliContext * context);

// Handlers of the members, invitations, events and requests messages.
int GuOnRosterReady (const void * record, void * param);
int GuOnEvent (const void * record, void * param);
int GuOnInvitation (const void * record, void * param);
int GuOnInvitationRemoved (const void * record, void * param);
int GuOnMember (const void * record, void * param);
int GuOnMemberRemoved (const void * record, void * param);
int GuOnUpdateCharacter (const void * record, void * param);
int GuOnUpdateApply (const void * record, void * param);
int GuOnUpdateText (const void * record, void * param);
int GuOnUpdateStatus (const void * record, void * param);
int GuOnUpdateRank (const void * record, void * param);
int GuOnAnnouncement (const void * record, void * param);
int GuOnRequestDone (const void * record, void * param);
int GuOnMaxValue (const void * record, void * param);
