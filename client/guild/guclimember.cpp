// The own guild's roster: members by slot and by name, counts per rank, and
// the member update that messages 296, 298, 299 and 300 build and 297
// applies. Ranks from the server index the counts: one out of range drops
// its message.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"
#include "client/net/cli/gcapi.h"
#include "engine/text/text.h"

#include <new>

namespace {

struct GuMsgMember {
    uint32_t msgId;
    wchar_t  memberName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  characterName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  thirdName[GUILD_MEMBER_NAME_CHARS];
    wchar_t  text[GUILD_TEXT_CHARS];
    uint32_t unused;
    uint32_t status;
    uint32_t number;
    uint32_t detail;
    uint32_t rank;
};

struct GuMsgName {
    uint32_t msgId;
    wchar_t  name[GUILD_MEMBER_NAME_CHARS];
};

struct GuMsgText {
    uint32_t msgId;
    uint32_t unused;
    wchar_t  text[GUILD_TEXT_CHARS];
};

struct GuMsgPair {
    uint32_t msgId;
    uint32_t first;
    uint32_t second;
};

GuMember * GuMemberFind (const wchar_t name[]) {
    GuMemberKey key;
    key.m_name = name;
    return GuildCliGetContext()->memberHash.Find(key);
}

// A member named in a message, by its name as the roster keeps it.
GuMember * GuMemberFindNamed (const GuMsgName & msg) {
    wchar_t name[GUILD_MEMBER_NAME_CHARS];
    GuCopyName(name, msg.name, GUILD_MEMBER_NAME_CHARS, "Member name", msg.msgId);
    return GuMemberFind(name);
}

// A member's note is a coded text of the server's: one that does not decode
// is refused, the member or update kept without it.
void GuCopyNote (wchar_t dest[], const wchar_t text[], unsigned msgId) {
    StrCopy(dest, !*text || TextCheckCoded(text, "Member note", msgId) ? text : L"", GUILD_TEXT_CHARS);
}

GuPendingUpdate * GuPendingTake () {
    GuildCliContext * context = GuildCliGetContext();
    if (!context->pending)
        context->pending = new (MEM_ALLOC_ZERO(sizeof(GuPendingUpdate))) GuPendingUpdate();
    return context->pending;
}

} // namespace

void GuMemberRemove (GuildCliContext * context, GuMember * member) {
    uint32_t slot = member->slot;
    context->members[slot] = nullptr;
    context->memberFree.Add(slot);
    --context->memberCount;
    --context->rankCounts[member->rank];
    context->memberHash.Remove(member);
    member->~GuMember();
    MemFree(member);
    GuBroadcastWord(UI_MSG_GUILD_MEMBER_REMOVED, slot);
}

void GuMembersEmpty (GuildCliContext * context) {
    for (GuMember * member : context->members) {
        if (!member)
            continue;
        context->memberHash.Remove(member);
        member->~GuMember();
        MemFree(member);
    }
    context->members.SetCount(0);
    context->memberFree.SetCount(0);
    context->memberCount = 0;
    memset(context->rankCounts, 0, sizeof(context->rankCounts));
}

void GuPendingFree (GuildCliContext * context) {
    MemFree(context->pending);
    context->pending = nullptr;
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

int GuOnRosterReady (const void *, void *) {
    GuildCliContext * context = GuildCliGetContext();
    if (!context->rosterReady)
        GcApiEnsureAuthConnection();
    context->rosterReady = 1;
    GuBroadcast(UI_MSG_GUILD_ROSTER_READY, nullptr);
    return 1;
}

int GuOnMember (const void * record, void *) {
    const GuMsgMember & msg     = *(const GuMsgMember *) record;
    GuildCliContext *   context = GuildCliGetContext();
    if (msg.rank >= GUILD_RANKS) {
        LogPrintf(2, "Guild: member rank %u dropped", msg.rank);
        return 1;
    }
    wchar_t memberName[GUILD_MEMBER_NAME_CHARS];
    GuCopyName(memberName, msg.memberName, GUILD_MEMBER_NAME_CHARS, "Member name", msg.msgId);
    if (GuMember * old = GuMemberFind(memberName))
        GuMemberRemove(context, old);

    GuMember * member = new (MEM_ALLOC_ZERO(sizeof(GuMember))) GuMember();
    StrCopy(member->memberName, memberName, GUILD_MEMBER_NAME_CHARS);
    if (*msg.characterName)
        GuCopyName(member->characterName, msg.characterName, GUILD_MEMBER_NAME_CHARS, "Member's character",
                   msg.msgId);
    else
        StrCopy(member->characterName, memberName, GUILD_MEMBER_NAME_CHARS);
    GuCopyName(member->thirdName, msg.thirdName, GUILD_MEMBER_NAME_CHARS, "Member's third name", msg.msgId);
    GuCopyNote(member->text, msg.text, msg.msgId);
    member->status     = msg.status;
    member->statusTime = TimeGetMs();
    member->number     = msg.number;
    member->rank       = msg.rank;
    member->detail     = msg.detail;
    member->m_name     = member->memberName;

    member->slot = GuSlotTake(&context->memberFree, context->members.Count());
    GuSlotStore(&context->members, member->slot, member);
    ++context->memberCount;
    ++context->rankCounts[member->rank];
    context->memberHash.Add(member);
    GuBroadcast(UI_MSG_GUILD_MEMBER_ADDED, static_cast<const GuildMember *>(member));
    return 1;
}

int GuOnMemberRemoved (const void * record, void *) {
    if (GuMember * member = GuMemberFindNamed(*(const GuMsgName *) record))
        GuMemberRemove(GuildCliGetContext(), member);
    return 1;
}

int GuOnUpdateCharacter (const void * record, void *) {
    const GuMsgName & msg     = *(const GuMsgName *) record;
    GuPendingUpdate * pending = GuPendingTake();
    GuCopyName(pending->characterName, msg.name, GUILD_MEMBER_NAME_CHARS, "Member's character", msg.msgId);
    pending->flags |= GUILD_UPDATE_CHARACTER;
    return 1;
}

int GuOnUpdateText (const void * record, void *) {
    const GuMsgText & msg     = *(const GuMsgText *) record;
    GuPendingUpdate * pending = GuPendingTake();
    GuCopyNote(pending->text, msg.text, msg.msgId);
    pending->flags |= GUILD_UPDATE_TEXT;
    return 1;
}

int GuOnUpdateStatus (const void * record, void *) {
    const GuMsgPair & msg     = *(const GuMsgPair *) record;
    GuPendingUpdate * pending = GuPendingTake();
    pending->status = msg.first;
    pending->detail = msg.second;
    pending->flags |= GUILD_UPDATE_STATUS;
    return 1;
}

int GuOnUpdateRank (const void * record, void *) {
    uint32_t rank = ((const GuMsgPair *) record)->first;
    if (rank >= GUILD_RANKS) {
        LogPrintf(2, "Guild: member update rank %u dropped", rank);
        return 1;
    }
    GuPendingUpdate * pending = GuPendingTake();
    pending->rank = rank;
    pending->flags |= GUILD_UPDATE_RANK;
    return 1;
}

int GuOnUpdateApply (const void * record, void *) {
    GuildCliContext * context = GuildCliGetContext();
    GuPendingUpdate * pending = context->pending;
    if (!pending) {
        LogPrintf(2, "Guild: member update without its parts dropped");
        return 1;
    }
    GuMember * member = GuMemberFindNamed(*(const GuMsgName *) record);
    if (!member)
        return 1;
    UiMsgGuildMemberUpdated msg = { member, member->statusTime, member->detail };
    if (pending->flags & GUILD_UPDATE_CHARACTER)
        StrCopy(member->characterName, pending->characterName, GUILD_MEMBER_NAME_CHARS);
    if (pending->flags & GUILD_UPDATE_TEXT)
        StrCopy(member->text, pending->text, GUILD_TEXT_CHARS);
    if (pending->flags & GUILD_UPDATE_STATUS) {
        member->status     = pending->status;
        member->detail     = pending->detail;
        member->statusTime = TimeGetMs();
    }
    if (pending->flags & GUILD_UPDATE_RANK) {
        --context->rankCounts[member->rank];
        member->rank = pending->rank;
        ++context->rankCounts[member->rank];
    }
    GuBroadcast(UI_MSG_GUILD_MEMBER_UPDATED, &msg);
    GuPendingFree(context);
    return 1;
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

const GuildMember * GuildCliFindMember (const wchar_t memberName[]) {
    return memberName ? GuMemberFind(memberName) : nullptr;
}

const GuildMember * GuildCliEnumMembers (unsigned * slot) {
    return GuSlotEnum(GuildCliGetContext()->members, slot);
}

const GuildMember * GuildCliGetMember (unsigned slot) {
    const auto & members = GuildCliGetContext()->members;
    return slot < members.Count() ? members[slot] : nullptr;
}

unsigned GuildCliGetOfficerCount () {
    const uint32_t * counts = GuildCliGetContext()->rankCounts;
    return counts[3] + counts[GUILD_RANK_OFFICER] + counts[GUILD_RANK_LEADER];
}

bool GuildCliIsRosterReady () {
    return GuildCliGetContext()->rosterReady != 0;
}
