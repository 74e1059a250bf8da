// The guild client's descriptions of the game protocol (requests 177 to 189
// to the server; messages 277 to 307 from it) and the handlers of the guild
// records, the own guild, its alliance and the locations. A message that
// names a guild id without a record, or carries a rank or kind outside its
// table, is logged and dropped.

#include "client/guild/guclimsg.h"

#include "base/rtl/log.h"
#include "client/guild/gucli_local.h"
#include "client/mission/mscli.h"
#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_177[] = { 177, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_178[] = { 178, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_179[] = { 179, MsgFieldInt(4), MsgFieldStr(32), MsgFieldInt(1) };
constexpr MsgField CMSG_180[] = { 180, MsgFieldInt(4), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_181[] = { 181, MsgFieldInt(4), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_182[] = { 182, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_183[] = { 183, MsgFieldInt(4), MsgFieldInt(2) };
constexpr MsgField CMSG_184[] = { 184, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_185[] = { 185, MsgFieldInt(4) };
constexpr MsgField CMSG_186[] = { 186, MsgFieldInt(4) };
constexpr MsgField CMSG_187[] = { 187, MsgFieldInt(4), MsgFieldStr(20) };
constexpr MsgField CMSG_188[] = { 188, MsgFieldInt(4), MsgFieldStr(256) };
constexpr MsgField CMSG_189[] = { 189, MsgFieldInt(4), MsgFieldInt(1), MsgFieldStr(32) };

// Server to client.
constexpr MsgField SMSG_277[] = {
    277, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_278[] = { 278, MsgFieldBytes(16) };
constexpr MsgField SMSG_279[] = { 279, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField SMSG_280[] = { 280 };
constexpr MsgField SMSG_281[] = {
    281, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldStr(32),
    MsgFieldStr(6), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField SMSG_282[] = { 282, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_283[] = { 283 };
constexpr MsgField SMSG_284[] = { 284, MsgFieldInt(1) };
constexpr MsgField SMSG_285[] = { 285, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_286[] = { 286, MsgFieldInt(4), MsgFieldStr(64) };
constexpr MsgField SMSG_287[] = {
    287, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_288[] = {
    288, MsgFieldInt(2), MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_289[] = { 289, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_290[] = {
    290, MsgFieldBytes(16), MsgFieldStr(32), MsgFieldStr(6), MsgFieldStr(20), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_291[] = { 291, MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField SMSG_292[] = { 292, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_293[] = { 293, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_294[] = {
    294, MsgFieldStr(20), MsgFieldStr(20), MsgFieldStr(20), MsgFieldStr(64), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_295[] = { 295, MsgFieldStr(20) };
constexpr MsgField SMSG_296[] = { 296, MsgFieldStr(20) };
constexpr MsgField SMSG_297[] = { 297, MsgFieldStr(20) };
constexpr MsgField SMSG_298[] = { 298, MsgFieldInt(4), MsgFieldStr(64) };
constexpr MsgField SMSG_299[] = { 299, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_300[] = { 300, MsgFieldInt(1) };
constexpr MsgField SMSG_301[] = { 301, MsgFieldInt(2) };
constexpr MsgField SMSG_302[] = { 302, MsgFieldStr(256), MsgFieldStr(20) };
constexpr MsgField SMSG_303[] = { 303, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_304[] = { 304 };
constexpr MsgField SMSG_305[] = { 305, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_306[] = { 306, MsgFieldInt(4) };
constexpr MsgField SMSG_307[] = { 307 };

struct GuMsgAlliance {
    uint32_t msgId;
    uint32_t guildId;
    uint8_t  guid[16];
    uint32_t rank;
    uint32_t value;
};

struct GuMsgGuid {
    uint32_t msgId;
    uint8_t  guid[16];
};

struct GuMsgOwnGuild {
    uint32_t msgId;
    uint32_t guildId;
    uint8_t  guid[16];
    uint32_t rank;
};

struct GuMsgLocation {
    uint32_t msgId;
    uint32_t key;
    uint32_t value;
    uint32_t side;
    uint32_t number;
    wchar_t  name[GUILD_NAME_CHARS];
    wchar_t  tag[6];
    uint32_t cape[GUILD_CAPE_VALUES];
};

struct GuMsgGuildWord {
    uint32_t msgId;
    uint32_t guildId;
    uint32_t value;
};

struct GuMsgGuildWords {
    uint32_t msgId;
    uint32_t guildId;
    uint32_t first;
    uint32_t second;
};

struct GuMsgWords {
    uint32_t msgId;
    uint32_t first;
    uint32_t second;
};

// Fields common to both guild record messages.
struct GuRecordFields {
    uint32_t        guildId;
    const uint8_t * guid;
    const wchar_t * name;
    const wchar_t * tag;
    uint32_t        status;
    const uint32_t * cape;
    uint32_t        faction;
    uint32_t        points;
    uint32_t        flags;
};

struct GuMsgBrief {
    uint32_t msgId;
    uint32_t guildId;
    uint8_t  guid[16];
    wchar_t  name[GUILD_NAME_CHARS];
    wchar_t  tag[6];
    uint32_t status;
    uint32_t cape[GUILD_CAPE_VALUES];
    uint32_t faction;
    uint32_t points;
    uint32_t flags;
};

struct GuMsgFull {
    uint32_t msgId;
    uint32_t guildId;
    uint8_t  guid[16];
    wchar_t  name[GUILD_NAME_CHARS];
    wchar_t  tag[6];
    uint32_t status;
    uint32_t region;
    uint32_t cape[GUILD_CAPE_VALUES];
    uint32_t faction;
    uint32_t points;
    uint32_t numberC;
    uint32_t numberB;
    uint32_t numberA;
    uint32_t flags;
};

// The server sends a guild's record before any message that names the guild
// by id; one that does not is logged and dropped.
GuGuild * GuRequireGuild (uint32_t guildId, uint32_t msgId) {
    GuGuild * guild = guildId ? GuGuildFind(guildId) : nullptr;
    if (!guild)
        LogPrintf(2, "Guild: message %u for unknown guild %u dropped", msgId, guildId);
    return guild;
}

bool GuIsOwn (const GuGuild * guild) {
    return guild->guildId == GuildCliGetContext()->ownGuildId;
}

// Messages 285, 292 and 303: one number of a guild, reported for the own.
void GuSetNumber (const void * record, uint32_t GuGuild::* number, unsigned uiMsgId) {
    const GuMsgGuildWord & msg   = *(const GuMsgGuildWord *) record;
    GuGuild *              guild = GuRequireGuild(msg.guildId, msg.msgId);
    if (!guild)
        return;
    guild->*number = msg.value;
    if (GuIsOwn(guild))
        GuBroadcastWord(uiMsgId, msg.value);
}

GuGuild * GuStoreRecord (const GuRecordFields & fields, unsigned msgId) {
    GuildCliContext * context = GuildCliGetContext();
    GuGuild *         guild   = GuGuildTake(fields.guildId);
    context->guildHash.Remove(guild);
    memcpy(guild->guid, fields.guid, sizeof(guild->guid));
    guild->status        = fields.status;
    guild->faction       = fields.faction;
    guild->factionPoints = fields.points;
    memcpy(guild->cape, fields.cape, sizeof(guild->cape));
    GuCopyName(guild->name, fields.name, GUILD_NAME_CHARS, "Guild name", msgId);
    GuCopyName(guild->tag, fields.tag, GUILD_TAG_CHARS, "Guild tag", msgId);
    return guild;
}

void GuFinishRecord (GuGuild * guild, uint32_t flags, unsigned uiMsgId) {
    GuildCliContext * context = GuildCliGetContext();
    if (flags & 1)
        guild->flags |= GUILD_FLAG_2;
    if (flags & 2) {
        guild->flags |= GUILD_FLAG_MAP;
        context->mapGuildId = guild->guildId;
    }
    context->guildHash.Add(guild);
    GuAllianceAttach(guild);
    UiMsgGuildRecord payload = { guild->guildId, guild };
    GuBroadcast(uiMsgId, &payload);
}

int OnAlliance (const void * record, void *) {
    const GuMsgAlliance & msg = *(const GuMsgAlliance *) record;
    GuAllianceAdd(msg.guildId, msg.guid, msg.rank, msg.value);
    return 1;
}

int OnAllianceRemoved (const void * record, void *) {
    GuAllianceRemove(((const GuMsgGuid *) record)->guid);
    return 1;
}

int OnOwnGuild (const void * record, void *) {
    const GuMsgOwnGuild & msg   = *(const GuMsgOwnGuild *) record;
    GuGuild *             guild = GuRequireGuild(msg.guildId, msg.msgId);
    if (!guild)
        return 1;
    GuildCliContext * context = GuildCliGetContext();
    context->ownGuildId = msg.guildId;
    memcpy(context->ownGuildGuid, msg.guid, sizeof(context->ownGuildGuid));
    context->ownRank = msg.rank;
    GuInvitationsDrop(context, GUILD_INVITE_MEMBERSHIP, false);
    StrCopy(context->ownMemberName, MissionCliGetPlayerName(), GUILD_MEMBER_NAME_CHARS);
    GuAllianceReplaceOwn(context, guild);
    UiMsgGuildInfo payload = { guild->name, guild->tag, {} };
    memcpy(payload.cape, guild->cape, sizeof(payload.cape));
    GuBroadcast(UI_MSG_GUILD_INFO_CHANGED, &payload);
    return 1;
}

int OnLeft (const void *, void *) {
    GuildCliContext * context = GuildCliGetContext();
    GuLeaveGuild(context);
    StrCopy(context->ownMemberName, MissionCliGetPlayerName(), GUILD_MEMBER_NAME_CHARS);
    GuBroadcast(UI_MSG_GUILD_LEFT, nullptr);
    return 1;
}

int OnFullReset (const void *, void *) {
    GuildCliContext * context = GuildCliGetContext();
    GuLeaveGuild(context);
    context->maxValue = 0;
    GuInvitationsEmpty(context);
    GuBroadcast(UI_MSG_GUILD_LEFT, nullptr);
    return 1;
}

int OnLocation (const void * record, void *) {
    const GuMsgLocation & msg      = *(const GuMsgLocation *) record;
    GuildLocation         location = {};
    location.value  = msg.value;
    location.side   = msg.side;
    location.number = msg.number;
    GuCopyName(location.guildName, msg.name, GUILD_NAME_CHARS, "Guild name", msg.msgId);
    GuCopyName(location.tag, msg.tag, GUILD_TAG_CHARS, "Guild tag", msg.msgId);
    memcpy(location.cape, msg.cape, sizeof(location.cape));
    location.key = msg.key;
    GuLocationAdd(location);
    return 1;
}

int OnLocationsComplete (const void * record, void *) {
    const GuMsgWords & msg = *(const GuMsgWords *) record;
    GuLocationsComplete(msg.first, msg.second);
    return 1;
}

int OnOwnRank (const void * record, void *) {
    uint32_t rank = ((const GuMsgWords *) record)->first;
    GuildCliGetContext()->ownRank = rank;
    GuBroadcastWord(UI_MSG_GUILD_OWN_RANK_CHANGED, rank);
    return 1;
}

int OnNumberC (const void * record, void *) {
    GuSetNumber(record, &GuGuild::numberC, UI_MSG_GUILD_VALUE1_CHANGED);
    return 1;
}

int OnBrief (const void * record, void *) {
    const GuMsgBrief & msg   = *(const GuMsgBrief *) record;
    GuGuild *          slot  = GuGuildFind(msg.guildId);
    // The slot's guild changed: what only the full record carries is stale.
    if (msg.guildId && slot && memcmp(slot->guid, msg.guid, sizeof(msg.guid))) {
        slot->flags   = 0;
        slot->numberA = 0;
        slot->numberB = 0;
        slot->region  = GUILD_REGION_UNKNOWN;
    }
    GuGuild * guild = GuStoreRecord({ msg.guildId, msg.guid, msg.name, msg.tag, msg.status, msg.cape, msg.faction,
                                      msg.points, msg.flags }, msg.msgId);
    guild->numberC = 0;
    GuFinishRecord(guild, msg.flags, UI_MSG_GUILD_RECORD_BRIEF_CHANGED);
    return 1;
}

int OnFull (const void * record, void *) {
    const GuMsgFull & msg   = *(const GuMsgFull *) record;
    GuGuild *         guild = GuStoreRecord({ msg.guildId, msg.guid, msg.name, msg.tag, msg.status, msg.cape,
                                              msg.faction, msg.points, msg.flags }, msg.msgId);
    guild->numberA = msg.numberA;
    guild->numberB = msg.numberB;
    guild->numberC = msg.numberC;
    guild->region  = (int8_t) msg.region;
    guild->flags   = GUILD_FLAG_FULL;
    GuFinishRecord(guild, msg.flags, UI_MSG_GUILD_RECORD_CHANGED);
    return 1;
}

int OnFaction (const void * record, void *) {
    const GuMsgGuildWords & msg   = *(const GuMsgGuildWords *) record;
    GuGuild *               guild = GuRequireGuild(msg.guildId, msg.msgId);
    if (!guild)
        return 1;
    guild->faction       = msg.first;
    guild->factionPoints = msg.second;
    if (GuIsOwn(guild))
        GuBroadcastWords(UI_MSG_GUILD_FACTION_CHANGED, msg.first, msg.second);
    return 1;
}

int OnNumberA (const void * record, void *) {
    GuSetNumber(record, &GuGuild::numberA, UI_MSG_GUILD_VALUE2_CHANGED);
    return 1;
}

int OnStatus (const void * record, void *) {
    const GuMsgGuildWord & msg   = *(const GuMsgGuildWord *) record;
    GuGuild *              guild = GuRequireGuild(msg.guildId, msg.msgId);
    if (!guild)
        return 1;
    guild->status = msg.value;
    GuBroadcastWords(UI_MSG_GUILD_STATUS_CHANGED, msg.guildId, msg.value);
    return 1;
}

int OnHall (const void * record, void *) {
    uint32_t missionId = ((const GuMsgWords *) record)->first;
    GuildCliGetContext()->hallMissionId = missionId;
    GuBroadcastWord(UI_MSG_GUILD_MAP_VALUE_CHANGED, missionId);
    return 1;
}

int OnNumberB (const void * record, void *) {
    GuSetNumber(record, &GuGuild::numberB, UI_MSG_GUILD_VALUE3_CHANGED);
    return 1;
}

int OnReset (const void *, void *) {
    GuBroadcast(UI_MSG_GUILD_RESET, nullptr);
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_177),
    MSG_SEND_DEF(CMSG_178),
    MSG_SEND_DEF(CMSG_179),
    MSG_SEND_DEF(CMSG_180),
    MSG_SEND_DEF(CMSG_181),
    MSG_SEND_DEF(CMSG_182),
    MSG_SEND_DEF(CMSG_183),
    MSG_SEND_DEF(CMSG_184),
    MSG_SEND_DEF(CMSG_185),
    MSG_SEND_DEF(CMSG_186),
    MSG_SEND_DEF(CMSG_187),
    MSG_SEND_DEF(CMSG_188),
    MSG_SEND_DEF(CMSG_189),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_277, OnAlliance),
    MSG_RECV_DEF(SMSG_278, OnAllianceRemoved),
    MSG_RECV_DEF(SMSG_279, OnOwnGuild),
    MSG_RECV_DEF(SMSG_280, OnLeft),
    MSG_RECV_DEF(SMSG_281, OnLocation),
    MSG_RECV_DEF(SMSG_282, OnLocationsComplete),
    MSG_RECV_DEF(SMSG_283, GuOnRosterReady),
    MSG_RECV_DEF(SMSG_284, OnOwnRank),
    MSG_RECV_DEF(SMSG_285, OnNumberC),
    MSG_RECV_DEF(SMSG_286, GuOnEvent),
    MSG_RECV_DEF(SMSG_287, OnBrief),
    MSG_RECV_DEF(SMSG_288, OnFull),
    MSG_RECV_DEF(SMSG_289, OnFaction),
    MSG_RECV_DEF(SMSG_290, GuOnInvitation),
    MSG_RECV_DEF(SMSG_291, GuOnInvitationRemoved),
    MSG_RECV_DEF(SMSG_292, OnNumberA),
    MSG_RECV_DEF(SMSG_293, OnStatus),
    MSG_RECV_DEF(SMSG_294, GuOnMember),
    MSG_RECV_DEF(SMSG_295, GuOnMemberRemoved),
    MSG_RECV_DEF(SMSG_296, GuOnUpdateCharacter),
    MSG_RECV_DEF(SMSG_297, GuOnUpdateApply),
    MSG_RECV_DEF(SMSG_298, GuOnUpdateText),
    MSG_RECV_DEF(SMSG_299, GuOnUpdateStatus),
    MSG_RECV_DEF(SMSG_300, GuOnUpdateRank),
    MSG_RECV_DEF(SMSG_301, OnHall),
    MSG_RECV_DEF(SMSG_302, GuOnAnnouncement),
    MSG_RECV_DEF(SMSG_303, OnNumberB),
    MSG_RECV_DEF(SMSG_304, OnFullReset),
    MSG_RECV_DEF(SMSG_305, GuOnRequestDone),
    MSG_RECV_DEF(SMSG_306, GuOnMaxValue),
    MSG_RECV_DEF(SMSG_307, OnReset),
};

} // namespace

void GuildCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
