// Invitations the player or the own guild received, by slot, with counts per
// kind. Kinds from the server index the counts: one out of range drops its
// message.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"

namespace {

struct GuMsgInvitation {
    uint32_t msgId;
    uint8_t  guid[16];
    wchar_t  guildName[GUILD_NAME_CHARS];
    wchar_t  tag[6];
    wchar_t  characterName[GUILD_MEMBER_NAME_CHARS];
    uint32_t firstNumber;
    uint32_t secondNumber;
    uint32_t kind;
};

struct GuMsgInvitationRemoved {
    uint32_t msgId;
    uint8_t  guid[16];
    uint32_t kind;
};

void GuInvitationFree (GuildCliContext * context, unsigned slot) {
    GuildInvitation * invitation = context->invitations[slot];
    context->invitations[slot]   = nullptr;
    --context->kindCounts[invitation->kind];
    context->invitationFree.Add(slot);
    MemFree(invitation);
}

} // namespace

void GuInvitationsEmpty (GuildCliContext * context) {
    for (GuildInvitation * invitation : context->invitations)
        MemFree(invitation);
    context->invitations.SetCount(0);
    context->invitationFree.SetCount(0);
    memset(context->kindCounts, 0, sizeof(context->kindCounts));
}

void GuInvitationsDrop (GuildCliContext * context, uint32_t kind, bool broadcast) {
    for (unsigned slot = 0; slot < context->invitations.Count(); ++slot) {
        const GuildInvitation * invitation = context->invitations[slot];
        if (!invitation || invitation->kind != kind)
            continue;
        GuInvitationFree(context, slot);
        if (broadcast)
            GuBroadcastWord(UI_MSG_GUILD_INVITATION_REMOVED, slot);
    }
}

int GuOnInvitation (const void * record, void *) {
    const GuMsgInvitation & msg     = *(const GuMsgInvitation *) record;
    GuildCliContext *       context = GuildCliGetContext();
    if (msg.kind >= GUILD_INVITATION_KINDS) {
        LogPrintf(2, "Guild: invitation of kind %u dropped", msg.kind);
        return 1;
    }
    GuildInvitation * invitation = (GuildInvitation *) MEM_ALLOC_ZERO(sizeof(GuildInvitation));
    GuCopyName(invitation->guildName, msg.guildName, GUILD_NAME_CHARS, "Inviting guild's name", msg.msgId);
    GuCopyName(invitation->tag, msg.tag, GUILD_TAG_CHARS, "Inviting guild's tag", msg.msgId);
    GuCopyName(invitation->characterName, msg.characterName, GUILD_MEMBER_NAME_CHARS, "Inviting character",
               msg.msgId);
    invitation->secondNumber = msg.secondNumber;
    invitation->arrivalTime  = TimeGetMs();
    invitation->firstNumber  = msg.firstNumber;
    invitation->kind         = msg.kind;
    memcpy(invitation->guid, msg.guid, sizeof(invitation->guid));

    invitation->slot = GuSlotTake(&context->invitationFree, context->invitations.Count());
    GuSlotStore(&context->invitations, invitation->slot, invitation);
    ++context->kindCounts[invitation->kind];
    GuBroadcast(UI_MSG_GUILD_INVITATION_ADDED, invitation);
    return 1;
}

int GuOnInvitationRemoved (const void * record, void *) {
    const GuMsgInvitationRemoved & msg     = *(const GuMsgInvitationRemoved *) record;
    GuildCliContext *              context = GuildCliGetContext();
    for (unsigned slot = 0; slot < context->invitations.Count(); ++slot) {
        const GuildInvitation * invitation = context->invitations[slot];
        if (!invitation || invitation->kind != msg.kind || memcmp(invitation->guid, msg.guid, sizeof(msg.guid)))
            continue;
        GuInvitationFree(context, slot);
        GuBroadcastWord(UI_MSG_GUILD_INVITATION_REMOVED, slot);
        break;
    }
    return 1;
}

const GuildInvitation * GuildCliGetInvitation (unsigned slot) {
    GuildCliContext * context = GuildCliGetContext();
    return slot < context->invitations.Count() ? context->invitations[slot] : nullptr;
}

const uint8_t * GuildCliGetInvitationGuid (unsigned slot) {
    const GuildInvitation * invitation = GuildCliGetInvitation(slot);
    return invitation ? invitation->guid : nullptr;
}

const GuildInvitation * GuildCliEnumInvitations (unsigned * slot) {
    return GuSlotEnum(GuildCliGetContext()->invitations, slot);
}

unsigned GuildCliGetInvitationCount (uint32_t kind) {
    ASSERT(kind < GUILD_INVITATION_KINDS);
    return GuildCliGetContext()->kindCounts[kind];
}
