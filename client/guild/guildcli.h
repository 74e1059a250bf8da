#pragma once
// The guild client: the client's copy of what the game server tells it about
// guilds. It keeps the guild records of the current map (by the map's guild
// id), the own guild with its rank, alliance, hall and the world map's guild
// locations, and for the own guild its roster, event history and
// announcement, the invitations the player received and the player's
// requests. The state lives in property slot 15; the game server fills it
// through the guild channel, the windows read it here and hear of changes
// through the UI broadcasts below.
//
// A guild id argument of 0 names the own guild. Guild ids are valid in one
// map instance; the 16-byte GUID is permanent and keys the alliance and the
// invitations.

#include "base/rtl/hash.h"

#include <cstdint>
#include <cstring>

constexpr unsigned GUILD_RANKS            = 6;
constexpr unsigned GUILD_RANK_LEADER      = 5;
constexpr unsigned GUILD_RANK_OFFICER     = 4;
constexpr unsigned GUILD_ALLIANCE_LEADER  = 3;  // alliance rank of the leader and the own entry
constexpr unsigned GUILD_NAME_CHARS       = 32;
constexpr unsigned GUILD_TAG_CHARS        = 5;  // at most 4 characters
constexpr unsigned GUILD_MEMBER_NAME_CHARS = 20;
constexpr unsigned GUILD_TEXT_CHARS       = 64;
constexpr unsigned GUILD_ANNOUNCEMENT_CHARS = 256;
constexpr unsigned GUILD_CAPE_VALUES      = 7;  // the first is the emblem id
constexpr unsigned GUILD_INVITATION_KINDS = 3;
constexpr uint32_t GUILD_FACTION_NONE     = 4;
constexpr int32_t  GUILD_REGION_UNKNOWN   = 7;
constexpr uint32_t GUILD_HALL_NONE        = 877;  // mission id

// Invitation kinds.
enum : uint32_t {
    GUILD_INVITE_ALLIANCE   = 0,  // the own guild is invited into an alliance
    GUILD_INVITE_GUEST      = 1,  // the player may visit a guild's hall
    GUILD_INVITE_MEMBERSHIP = 2,  // the player is invited into a guild
};

// Result codes the client gives itself in UI_MSG_GUILD_REQUEST_DONE.
enum : uint32_t {
    GUILD_RESULT_NO_INVITATION = 17,
    GUILD_RESULT_RANK_TOO_LOW  = 25,
};

// Records keyed by their GUID in a hash table.
struct GuildGuidKey {
    uint8_t guid[16];
    uint32_t GetHash () const { return Hash32Compute(guid, sizeof(guid)); }
    bool operator== (const GuildGuidKey & key) const { return !memcmp(guid, key.guid, sizeof(guid)); }
};

struct GuildAllianceEntry : GuildGuidKey {
    uint32_t  guildId;  // 0 while the map holds no record of the guild
    uint32_t  value;
    uint32_t  rank;     // GUILD_ALLIANCE_LEADER for the leader and the own entry
    TLink     listLink;
    THashLink hashLink;
};

struct GuildMember {
    wchar_t  memberName[GUILD_MEMBER_NAME_CHARS];  // first: the member's data is its name's address
    wchar_t  characterName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  thirdName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  text[GUILD_TEXT_CHARS];
    uint32_t status;
    uint32_t statusTime;  // TimeGetMs when it arrived or its status last changed
    uint32_t number;
    uint32_t rank;
    uint32_t detail;
    uint32_t slot;
};

struct GuildInvitation {
    wchar_t  guildName[GUILD_NAME_CHARS];
    wchar_t  tag[GUILD_TAG_CHARS];
    wchar_t  characterName[GUILD_NAME_CHARS];
    uint32_t secondNumber;
    uint32_t arrivalTime;
    uint32_t firstNumber;
    uint32_t slot;
    uint32_t kind;
    uint8_t  guid[16];
};

struct GuildEvent {
    uint32_t value;
    wchar_t  text[GUILD_TEXT_CHARS];
    uint32_t sequence;  // its index
};

struct GuildLocation {
    uint32_t value;
    uint32_t side;  // 0 or 1
    uint32_t number;
    wchar_t  guildName[GUILD_NAME_CHARS];
    wchar_t  tag[GUILD_TAG_CHARS];
    uint32_t cape[GUILD_CAPE_VALUES];
    uint32_t key;  // the location's map id
};

namespace GuildClient {
struct Guild;
}

// ---------------------------------------------------------------------------
// UI broadcasts; payloads are records of 32-bit words, a lone record pointer
// is the payload itself.
// ---------------------------------------------------------------------------

enum : unsigned {
    UI_MSG_GUILD_ALLIANCE_CHANGED    = 0x100000c6,  // const GuildAllianceEntry *
    UI_MSG_GUILD_ALLIANCE_REMOVED    = 0x100000c7,  // {guild id}
    UI_MSG_GUILD_ALLIANCE_CLEARED    = 0x100000c8,  // no payload
    UI_MSG_GUILD_INFO_CHANGED        = 0x100000c9,  // UiMsgGuildInfo
    UI_MSG_GUILD_LEFT                = 0x100000ca,  // no payload
    UI_MSG_GUILD_HALL_CHANGED        = 0x100000cb,  // no payload: the location list is complete
    UI_MSG_GUILD_ROSTER_READY        = 0x100000cc,  // no payload
    UI_MSG_GUILD_OWN_RANK_CHANGED    = 0x100000cd,  // {rank}
    UI_MSG_GUILD_RECORD_CHANGED      = 0x100000ce,  // UiMsgGuildRecord
    UI_MSG_GUILD_RECORD_BRIEF_CHANGED = 0x100000cf, // UiMsgGuildRecord
    UI_MSG_GUILD_VALUE1_CHANGED      = 0x100000d0,  // {number C}
    UI_MSG_GUILD_EVENT_ADDED         = 0x100000d1,  // const GuildEvent *
    UI_MSG_GUILD_FACTION_CHANGED     = 0x100000d2,  // {faction, points}
    UI_MSG_GUILD_INVITATION_ADDED    = 0x100000d3,  // const GuildInvitation *
    UI_MSG_GUILD_INVITATION_REMOVED  = 0x100000d4,  // {slot}
    UI_MSG_GUILD_STATUS_CHANGED      = 0x100000d5,  // {guild id, status}
    UI_MSG_GUILD_MEMBER_ADDED        = 0x100000d6,  // const GuildMember *
    UI_MSG_GUILD_MEMBER_REMOVED      = 0x100000d7,  // {slot}
    UI_MSG_GUILD_MEMBER_UPDATED      = 0x100000d8,  // UiMsgGuildMemberUpdated
    UI_MSG_GUILD_MAP_VALUE_CHANGED   = 0x100000d9,  // {hall mission id}
    UI_MSG_GUILD_TEXT_CHANGED        = 0x100000da,  // UiMsgGuildText
    UI_MSG_GUILD_VALUE2_CHANGED      = 0x100000db,  // {number A}
    UI_MSG_GUILD_VALUE3_CHANGED      = 0x100000dc,  // {number B}
    UI_MSG_GUILD_REQUEST_DONE        = 0x100000dd,  // {serial, result code}
    UI_MSG_GUILD_RESET               = 0x100000de,  // no payload
};

struct UiMsgGuildInfo {
    const wchar_t * name;
    const wchar_t * tag;
    uint32_t        cape[GUILD_CAPE_VALUES];
};

struct UiMsgGuildRecord {
    uint32_t                    guildId;
    const GuildClient::Guild *  record;
};

struct UiMsgGuildMemberUpdated {
    const GuildMember * member;
    uint32_t            previousStatusTime;
    uint32_t            previousDetail;
};

struct UiMsgGuildText {
    const wchar_t * text;
    const wchar_t * author;  // empty when the text is
};

// ---------------------------------------------------------------------------
// Own guild and guild records
// ---------------------------------------------------------------------------

unsigned        GuildCliGetOwnGuildId ();
unsigned        GuildCliGetOwnRank ();
// Null when empty.
const wchar_t * GuildCliGetOwnMemberName ();
const uint8_t * GuildCliGetOwnGuildGuid ();
// The 16-byte record that names the own guild's hall as a travel and summary
// location: the own guild's GUID.
const uint8_t * GuildCliGetHallLocation ();
// GUILD_HALL_NONE unless the own guild's record has a hall.
unsigned        GuildCliGetHallMissionId ();

// The name of the next guild record of the current map at or after *slot
// (start at 0), *slot moved past it; null at the end. A name may be empty.
const wchar_t *  GuildCliEnumGuilds (unsigned * slot);
// Null, 0 or the stated defaults for an unknown guild.
const wchar_t *  GuildCliGetGuildName (unsigned guildId);
const wchar_t *  GuildCliGetGuildTag (unsigned guildId);
unsigned         GuildCliGetGuildStatus (unsigned guildId);
// Null unless the guild's status shows its cape.
const uint32_t * GuildCliGetGuildCape (unsigned guildId);
void             GuildCliGetGuildFaction (unsigned guildId, uint32_t * faction, uint32_t * points);
int32_t          GuildCliGetGuildRegion (unsigned guildId);
uint32_t         GuildCliGetGuildNumberA (unsigned guildId);
uint32_t         GuildCliGetGuildNumberB (unsigned guildId);
uint32_t         GuildCliGetGuildNumberC (unsigned guildId);
bool             GuildCliIsGuildAllied (unsigned guildId);
bool             GuildCliIsGuildFlag2 (unsigned guildId);
unsigned         GuildCliGetMapGuildId ();
const GuildClient::Guild * GuildCliFindGuildByGuid (const uint8_t guid[16]);

// ---------------------------------------------------------------------------
// Alliance
// ---------------------------------------------------------------------------

// 0 when neither a listed leader nor the own entry exists.
unsigned GuildCliGetAllianceLeader ();
bool     GuildCliIsAllianceLeader ();
void     GuildCliGetAllianceFaction (uint32_t * faction, uint32_t * points);
const uint8_t * GuildCliGetAllianceGuildGuid (unsigned guildId);
unsigned        GuildCliGetAllianceRank (unsigned guildId);
// Null starts the walk: the listed entries, or the own entry alone.
const GuildAllianceEntry * GuildCliEnumAlliance (const GuildAllianceEntry * entry);

// ---------------------------------------------------------------------------
// Locations of the world map
// ---------------------------------------------------------------------------

const GuildLocation * GuildCliFindLocation (uint32_t key);
uint32_t              GuildCliGetLocationValue ();

// ---------------------------------------------------------------------------
// Members, invitations, events, announcement
// ---------------------------------------------------------------------------

const GuildMember * GuildCliFindMember (const wchar_t memberName[]);
// The next member at or after *slot, *slot moved past it; null at the end.
const GuildMember * GuildCliEnumMembers (unsigned * slot);
// The member in that slot; null for an empty or unknown slot.
const GuildMember * GuildCliGetMember (unsigned slot);
unsigned            GuildCliGetOfficerCount ();
bool                GuildCliIsRosterReady ();
const GuildInvitation * GuildCliGetInvitation (unsigned slot);
const uint8_t *         GuildCliGetInvitationGuid (unsigned slot);
const GuildInvitation * GuildCliEnumInvitations (unsigned * slot);
unsigned                GuildCliGetInvitationCount (uint32_t kind);
const GuildEvent *      GuildCliGetEvent (unsigned n);
const wchar_t *         GuildCliGetAnnouncement ();
const wchar_t *         GuildCliGetAnnouncementAuthor ();
uint32_t                GuildCliGetMaxValue ();

// ---------------------------------------------------------------------------
// Requests. The serial comes back in UI_MSG_GUILD_REQUEST_DONE, from the
// server or from the client when it refuses the request itself (a rank too
// low, an empty invitation slot); nothing is sent then.
// ---------------------------------------------------------------------------

// kind < GUILD_INVITATION_KINDS.
void GuildCliInvite (const wchar_t name[], uint32_t kind, uint32_t serial);
void GuildCliAcceptInvitation (unsigned slot, uint32_t serial);
void GuildCliDeclineInvitation (unsigned slot, uint32_t serial);
void GuildCliLeave (uint32_t serial);
// Sent only when the own guild does not lead its alliance.
void GuildCliLeaveAlliance (uint32_t serial);
void GuildCliSetAnnouncement (const wchar_t text[], uint32_t serial);
// The operations on a member by character name, whose meaning lies with the
// server: messageId 177 or 178 (leader only), 182, 184 or 187 (officers).
void GuildCliRequestMember (unsigned messageId, const wchar_t characterName[], uint32_t serial);
// Message 183 (leader only): a 16-bit value.
void GuildCliRequestValue (uint32_t value, uint32_t serial);
// Message 189 (officers): kind 0 or 2 with a name.
void GuildCliRequestKindName (uint32_t kind, const wchar_t name[], uint32_t serial);

// ---------------------------------------------------------------------------
// Called by the mission client when the map instance changes
// ---------------------------------------------------------------------------

// Forgets the map's guilds; alliance entries stay, detached, until their
// guilds' records arrive again.
void GuildCliResetMap ();
void GuildCliClearOwnGuild ();
// Empties everything; UI_MSG_GUILD_LEFT.
void GuildCliClear ();
