// The guild client's context in property slot 15, the guild records of the
// map, the own guild's getters and the resets the mission client calls.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"
#include "net/msg/msg.h"

#include <new>

namespace {

void * GuContextCreate () {
    GuildCliContext * context = new (MEM_ALLOC_ZERO(sizeof(GuildCliContext))) GuildCliContext();
    PoolInit(&context->pool);
    return context;
}

void GuildCliContextDestroy (void * value) {
    GuildCliContext * context = (GuildCliContext *) value;
    GuAllianceFree(context, true);
    GuEventsEmpty(context);
    GuGuildsEmpty(context);
    GuInvitationsEmpty(context);
    GuMembersEmpty(context);
    GuPendingFree(context);
    PoolDestroy(&context->pool);
    context->~GuildCliContext();
    MemFree(context);
}

struct CGuRegisterSlot {
    CGuRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_GUILD, GuContextCreate);
        PropRegisterDestroy(PROP_SLOT_GUILD, GuildCliContextDestroy);
    }
} s_guRegisterSlot;

} // namespace

GuildCliContext * GuildCliGetContext () {
    GuildCliContext * context = (GuildCliContext *) PropGet(PROP_SLOT_GUILD);
    ASSERT(context);
    return context;
}

void GuBroadcast (unsigned msgId, const void * payload) {
    FrameBroadcastMsg(msgId, const_cast<void *>(payload), nullptr);
}

void GuBroadcastWord (unsigned msgId, uint32_t word) {
    GuBroadcast(msgId, &word);
}

void GuBroadcastWords (unsigned msgId, uint32_t first, uint32_t second) {
    uint32_t payload[2] = { first, second };
    GuBroadcast(msgId, payload);
}

void GuCopyName (wchar_t dest[], const wchar_t name[], unsigned chars, const char what[], unsigned msgId) {
    StrCopy(dest, TextScreenLiteral(name, what, msgId), chars);
}

void GuSend (const void * record, unsigned bytes) {
    MsgConn * conn = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, bytes, record);
}

unsigned GuSlotTake (TArray<uint32_t> * freeSlots, unsigned count) {
    if (freeSlots->Count())
        return freeSlots->Pop();
    return count ? count : 1;
}

// ---------------------------------------------------------------------------
// Guild records
// ---------------------------------------------------------------------------

GuGuild * GuGuildFind (unsigned guildId) {
    GuildCliContext * context = GuildCliGetContext();
    if (!guildId)
        guildId = context->ownGuildId;
    return guildId < context->guilds.Count() ? context->guilds[guildId] : nullptr;
}

GuGuild * GuGuildTake (unsigned guildId) {
    GuildCliContext * context = GuildCliGetContext();
    if (GuGuild * guild = guildId < context->guilds.Count() ? context->guilds[guildId] : nullptr)
        return guild;
    GuGuild * guild = new (PoolAlloc(&context->pool, sizeof(GuGuild), "GuildClient::Guild")) GuGuild();
    guild->guildId  = guildId;
    guild->faction  = GUILD_FACTION_NONE;
    guild->region   = GUILD_REGION_UNKNOWN;
    GuSlotStore(&context->guilds, guildId, guild);
    return guild;
}

void GuGuildsEmpty (GuildCliContext * context) {
    for (GuGuild * guild : context->guilds) {
        if (!guild)
            continue;
        context->guildHash.Remove(guild);
        guild->~Guild();
        PoolFree(&context->pool, guild);
    }
    context->guilds.SetCount(0);
    context->mapGuildId = 0;
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

unsigned GuildCliGetOwnGuildId () {
    return GuildCliGetContext()->ownGuildId;
}

unsigned GuildCliGetOwnRank () {
    return GuildCliGetContext()->ownRank;
}

const wchar_t * GuildCliGetOwnMemberName () {
    const wchar_t * name = GuildCliGetContext()->ownMemberName;
    return *name ? name : nullptr;
}

const uint8_t * GuildCliGetOwnGuildGuid () {
    return GuildCliGetContext()->ownGuildGuid;
}

const uint8_t * GuildCliGetHallLocation () {
    return GuildCliGetOwnGuildGuid();
}

unsigned GuildCliGetHallMissionId () {
    const GuGuild * guild = GuGuildFind(0);
    return guild && guild->status >= GUILD_STATUS_HALL ? GuildCliGetContext()->hallMissionId : GUILD_HALL_NONE;
}

const wchar_t * GuildCliEnumGuilds (unsigned * slot) {
    const GuGuild * guild = GuSlotEnum(GuildCliGetContext()->guilds, slot);
    return guild ? guild->name : nullptr;
}

const wchar_t * GuildCliGetGuildName (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->name : nullptr;
}

const wchar_t * GuildCliGetGuildTag (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->tag : nullptr;
}

unsigned GuildCliGetGuildStatus (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->status : 0;
}

const uint32_t * GuildCliGetGuildCape (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild && guild->status >= GUILD_STATUS_CAPE ? guild->cape : nullptr;
}

void GuildCliGetGuildFaction (unsigned guildId, uint32_t * faction, uint32_t * points) {
    const GuGuild * guild = GuGuildFind(guildId);
    if (faction)
        *faction = guild ? guild->faction : GUILD_FACTION_NONE;
    if (points)
        *points = guild ? guild->factionPoints : 0;
}

int32_t GuildCliGetGuildRegion (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->region : GUILD_REGION_UNKNOWN;
}

uint32_t GuildCliGetGuildNumberA (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->numberA : 0;
}

uint32_t GuildCliGetGuildNumberB (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->numberB : 0;
}

uint32_t GuildCliGetGuildNumberC (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild ? guild->numberC : 0;
}

bool GuildCliIsGuildAllied (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild && (guild->flags & GUILD_FLAG_ALLIED);
}

bool GuildCliIsGuildFlag2 (unsigned guildId) {
    const GuGuild * guild = GuGuildFind(guildId);
    return guild && (guild->flags & GUILD_FLAG_2);
}

unsigned GuildCliGetMapGuildId () {
    return GuildCliGetContext()->mapGuildId;
}

const GuildClient::Guild * GuildCliFindGuildByGuid (const uint8_t guid[16]) {
    GuildGuidKey key;
    memcpy(key.guid, guid, sizeof(key.guid));
    return GuildCliGetContext()->guildHash.Find(key);
}

// ---------------------------------------------------------------------------
// Resets
// ---------------------------------------------------------------------------

void GuildCliResetMap () {
    GuildCliContext * context = GuildCliGetContext();
    context->ownGuildId = 0;
    context->ownRank    = 0;
    for (GuildAllianceEntry * entry = context->allianceList.Head(); entry; entry = context->allianceList.Next(entry))
        entry->guildId = 0;
    if (context->ownAlliance)
        context->ownAlliance->guildId = 0;
    GuGuildsEmpty(context);
}

void GuildCliClearOwnGuild () {
    GuildCliContext * context = GuildCliGetContext();
    context->ownGuildId = 0;
    context->ownRank    = 0;
}

void GuLeaveGuild (GuildCliContext * context) {
    memset(context->ownGuildGuid, 0, sizeof(context->ownGuildGuid));
    context->ownGuildId    = 0;
    context->hallMissionId = GUILD_HALL_NONE;
    context->announcement[0] = 0;
    context->author[0]       = 0;
    context->ownRank         = 0;
    GuAllianceFree(context, true);
    GuBroadcast(UI_MSG_GUILD_ALLIANCE_CLEARED, nullptr);
    GuEventsEmpty(context);
    GuMembersEmpty(context);
}

void GuildCliClear () {
    GuildCliContext * context = GuildCliGetContext();
    context->ownMemberName[0] = 0;
    context->rosterReady      = 0;
    GuLeaveGuild(context);
    context->maxValue = 0;
    GuGuildsEmpty(context);
    GuInvitationsEmpty(context);
    GuPendingFree(context);
    GuBroadcast(UI_MSG_GUILD_LEFT, nullptr);
}
