// The own guild's alliance: the own entry, the listed entries (the leader
// first) keyed by GUID, and their ties to the map's guild records.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

GuildAllianceEntry * GuAllianceCreate (unsigned guildId, uint32_t value, uint32_t rank, const uint8_t guid[16]) {
    GuildAllianceEntry * entry = new (MEM_ALLOC_ZERO(sizeof(GuildAllianceEntry))) GuildAllianceEntry();
    entry->guildId = guildId;
    entry->value   = value;
    entry->rank    = rank;
    memcpy(entry->guid, guid, sizeof(entry->guid));
    return entry;
}

void GuAllianceDelete (GuildCliContext * context, GuildAllianceEntry * entry) {
    context->allianceHash.Remove(entry);
    entry->listLink.Unlink();
    entry->~GuildAllianceEntry();
    MemFree(entry);
}

// The entry with the guild id: the listed ones first, then the own entry.
const GuildAllianceEntry * GuAllianceFindById (unsigned guildId) {
    GuildCliContext * context = GuildCliGetContext();
    for (GuildAllianceEntry * entry = context->allianceList.Head(); entry; entry = context->allianceList.Next(entry))
        if (entry->guildId == guildId)
            return entry;
    GuildAllianceEntry * own = context->ownAlliance;
    return own && own->guildId == guildId ? own : nullptr;
}

// A listed entry left: its guild id goes out, and when the leader left the
// own entry stands for the alliance.
void GuAllianceRemoveListed (GuildCliContext * context, GuildAllianceEntry * entry) {
    GuBroadcastWord(UI_MSG_GUILD_ALLIANCE_REMOVED, entry->guildId);
    if (entry->rank == GUILD_ALLIANCE_LEADER && context->ownAlliance)
        GuBroadcast(UI_MSG_GUILD_ALLIANCE_CHANGED, context->ownAlliance);
    GuAllianceDelete(context, entry);
}

} // namespace

void GuAllianceFree (GuildCliContext * context, bool own) {
    while (GuildAllianceEntry * entry = context->allianceList.Head())
        GuAllianceDelete(context, entry);
    if (own && context->ownAlliance) {
        GuAllianceDelete(context, context->ownAlliance);
        context->ownAlliance = nullptr;
    }
}

void GuAllianceAttach (GuGuild * guild) {
    GuildCliContext *    context = GuildCliGetContext();
    GuildAllianceEntry * entry   = context->allianceHash.Find(*guild);
    if (!entry && context->ownAlliance && *context->ownAlliance == *guild)
        entry = context->ownAlliance;
    if (!entry)
        return;
    entry->guildId = guild->guildId;
    guild->flags |= GUILD_FLAG_ALLIED;
}

void GuAllianceReplaceOwn (GuildCliContext * context, const GuGuild * guild) {
    if (context->ownAlliance) {
        GuAllianceDelete(context, context->ownAlliance);
        context->ownAlliance = nullptr;
    }
    if (guild->guildId)
        context->ownAlliance = GuAllianceCreate(guild->guildId, 0, GUILD_ALLIANCE_LEADER, guild->guid);
}

// ---------------------------------------------------------------------------
// Messages 277 and 278
// ---------------------------------------------------------------------------

void GuAllianceAdd (unsigned guildId, const uint8_t guid[16], uint32_t rank, uint32_t value) {
    GuildCliContext * context = GuildCliGetContext();
    GuGuild *         guild   = guildId ? GuGuildFind(guildId) : nullptr;
    if (!guild) {
        LogPrintf(2, "Guild: %d Rank: %d", (int) guildId, (int) rank);
        return;
    }
    if (rank == GUILD_ALLIANCE_COUNTED)
        GuInvitationsDrop(context, GUILD_INVITE_ALLIANCE, true);
    GuildGuidKey key;
    memcpy(key.guid, guid, sizeof(key.guid));
    if (GuildAllianceEntry * old = context->allianceHash.Find(key))
        GuAllianceRemoveListed(context, old);

    GuildAllianceEntry * entry = GuAllianceCreate(guildId, value, rank, guid);
    if (rank == GUILD_ALLIANCE_LEADER) {
        if (context->ownAlliance)
            GuBroadcastWord(UI_MSG_GUILD_ALLIANCE_REMOVED, context->ownAlliance->guildId);
        context->allianceList.LinkHead(entry);
    }
    else {
        context->allianceList.LinkTail(entry);
    }
    context->allianceHash.Add(entry);
    GuBroadcast(UI_MSG_GUILD_ALLIANCE_CHANGED, entry);
    guild->flags |= GUILD_FLAG_ALLIED;
}

void GuAllianceRemove (const uint8_t guid[16]) {
    GuildCliContext * context = GuildCliGetContext();
    GuildGuidKey      key;
    memcpy(key.guid, guid, sizeof(key.guid));
    if (GuGuild * guild = context->guildHash.Find(key))
        guild->flags &= ~GUILD_FLAG_ALLIED;
    GuildAllianceEntry * entry = context->allianceHash.Find(key);
    if (!entry && context->ownAlliance && *context->ownAlliance == key)
        entry = context->ownAlliance;
    if (!entry)
        return;
    if (entry->guildId == context->ownGuildId) {
        GuAllianceFree(context, false);
        GuBroadcast(UI_MSG_GUILD_ALLIANCE_CLEARED, nullptr);
        if (context->ownAlliance)
            GuBroadcast(UI_MSG_GUILD_ALLIANCE_CHANGED, context->ownAlliance);
        return;
    }
    GuAllianceRemoveListed(context, entry);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

unsigned GuildCliGetAllianceLeader () {
    GuildCliContext *    context = GuildCliGetContext();
    GuildAllianceEntry * first   = context->allianceList.Head();
    if (first && first->rank == GUILD_ALLIANCE_LEADER)
        return first->guildId;
    return context->ownAlliance ? context->ownAlliance->guildId : 0;
}

bool GuildCliIsAllianceLeader () {
    GuildCliContext * context = GuildCliGetContext();
    return context->ownGuildId && context->ownRank == GUILD_RANK_LEADER &&
           GuildCliGetAllianceLeader() == context->ownGuildId;
}

void GuildCliGetAllianceFaction (uint32_t * faction, uint32_t * points) {
    GuildCliContext * context = GuildCliGetContext();
    uint32_t          found   = GUILD_FACTION_NONE;
    uint32_t          sum     = 0;
    const GuildAllianceEntry * first = context->allianceList.Head();
    if (!first) {
        const GuGuild * guild = context->ownAlliance && context->ownAlliance->guildId
                                    ? GuGuildFind(context->ownAlliance->guildId) : nullptr;
        if (guild) {
            found = guild->faction;
            sum   = guild->factionPoints;
        }
    }
    else {
        const GuGuild * leader = first->guildId ? GuGuildFind(first->guildId) : nullptr;
        if (leader)
            found = leader->faction;
        for (const GuildAllianceEntry * entry = first; entry; entry = context->allianceList.Next(entry)) {
            const GuGuild * guild = entry->guildId ? GuGuildFind(entry->guildId) : nullptr;
            if (guild && entry->rank >= GUILD_ALLIANCE_COUNTED && guild->faction == found)
                sum += guild->factionPoints;
        }
    }
    if (faction)
        *faction = found;
    if (points)
        *points = sum;
}

const uint8_t * GuildCliGetAllianceGuildGuid (unsigned guildId) {
    const GuildAllianceEntry * entry = GuAllianceFindById(guildId);
    return entry ? entry->guid : nullptr;
}

unsigned GuildCliGetAllianceRank (unsigned guildId) {
    const GuildAllianceEntry * entry = GuAllianceFindById(guildId);
    return entry ? entry->rank : 0;
}

const GuildAllianceEntry * GuildCliEnumAlliance (const GuildAllianceEntry * entry) {
    GuildCliContext * context = GuildCliGetContext();
    if (entry)
        return entry == context->ownAlliance ? nullptr : context->allianceList.Next(entry);
    GuildAllianceEntry * first = context->allianceList.Head();
    return first ? first : context->ownAlliance;
}
