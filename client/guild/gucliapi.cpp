// The player's guild requests: checked against the own rank (or answered
// locally for an empty invitation slot), then sent with the caller's serial.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

enum : uint32_t {
    GU_CMSG_INVITE          = 179,
    GU_CMSG_ACCEPT          = 180,
    GU_CMSG_DECLINE         = 181,
    GU_CMSG_VALUE           = 183,
    GU_CMSG_LEAVE           = 185,
    GU_CMSG_LEAVE_ALLIANCE  = 186,
    GU_CMSG_ANNOUNCEMENT    = 188,
    GU_CMSG_KIND_NAME       = 189,
};

constexpr unsigned GU_RANK_ANY = 0;

struct GuReqName {
    uint32_t msgId;
    uint32_t serial;
    wchar_t  name[GUILD_MEMBER_NAME_CHARS];
};

struct GuReqInvite {
    uint32_t msgId;
    uint32_t serial;
    wchar_t  name[GUILD_NAME_CHARS];
    uint32_t kind;
};

struct GuReqInvitation {
    uint32_t msgId;
    uint32_t serial;
    uint8_t  guid[16];
    uint32_t kind;
};

struct GuReqWord {
    uint32_t msgId;
    uint32_t serial;
    uint32_t value;
};

struct GuReqSerial {
    uint32_t msgId;
    uint32_t serial;
};

struct GuReqText {
    uint32_t msgId;
    uint32_t serial;
    wchar_t  text[GUILD_ANNOUNCEMENT_CHARS];
};

struct GuReqKindName {
    uint32_t msgId;
    uint32_t serial;
    uint32_t kind;
    wchar_t  name[GUILD_NAME_CHARS];
};

void GuRequestDone (uint32_t serial, uint32_t result) {
    GuBroadcastWords(UI_MSG_GUILD_REQUEST_DONE, serial, result);
}

// False, with the local refusal, when the own rank is below the one needed.
bool GuRankAllows (unsigned needed, uint32_t serial) {
    if (GuildCliGetContext()->ownRank >= needed)
        return true;
    GuRequestDone(serial, GUILD_RESULT_RANK_TOO_LOW);
    return false;
}

void GuSendInvitation (uint32_t msgId, unsigned slot, uint32_t serial) {
    const GuildInvitation * invitation = GuildCliGetInvitation(slot);
    if (!invitation) {
        GuRequestDone(serial, GUILD_RESULT_NO_INVITATION);
        return;
    }
    GuReqInvitation record = { msgId, serial, {}, invitation->kind };
    memcpy(record.guid, invitation->guid, sizeof(record.guid));
    GuSend(record);
}

} // namespace

void GuildCliInvite (const wchar_t name[], uint32_t kind, uint32_t serial) {
    ASSERT(name);
    ASSERT(kind < GUILD_INVITATION_KINDS);
    if (!GuRankAllows(kind == GUILD_INVITE_ALLIANCE ? GUILD_RANK_LEADER : GUILD_RANK_OFFICER, serial))
        return;
    GuReqInvite record = { GU_CMSG_INVITE, serial, {}, kind };
    StrCopy(record.name, name, GUILD_NAME_CHARS);
    GuSend(record);
}

void GuildCliAcceptInvitation (unsigned slot, uint32_t serial) {
    GuSendInvitation(GU_CMSG_ACCEPT, slot, serial);
}

void GuildCliDeclineInvitation (unsigned slot, uint32_t serial) {
    GuSendInvitation(GU_CMSG_DECLINE, slot, serial);
}

void GuildCliLeave (uint32_t serial) {
    GuSend(GuReqSerial{ GU_CMSG_LEAVE, serial });
}

void GuildCliLeaveAlliance (uint32_t serial) {
    if (GuildCliGetAllianceLeader() != GuildCliGetContext()->ownGuildId)
        GuSend(GuReqSerial{ GU_CMSG_LEAVE_ALLIANCE, serial });
}

void GuildCliSetAnnouncement (const wchar_t text[], uint32_t serial) {
    ASSERT(text);
    if (!GuRankAllows(GUILD_RANK_OFFICER, serial))
        return;
    GuReqText record = { GU_CMSG_ANNOUNCEMENT, serial, {} };
    StrCopy(record.text, text, GUILD_ANNOUNCEMENT_CHARS);
    GuSend(record);
}

void GuildCliRequestMember (unsigned messageId, const wchar_t characterName[], uint32_t serial) {
    ASSERT(characterName);
    unsigned needed = GU_RANK_ANY;
    switch (messageId) {
        case 177:
        case 178:
            needed = GUILD_RANK_LEADER;
            break;
        case 182:
        case 184:
        case 187:
            needed = GUILD_RANK_OFFICER;
            break;
        default:
            ASSERT_SWITCH(messageId);
    }
    if (!GuRankAllows(needed, serial))
        return;
    GuReqName record = { messageId, serial, {} };
    StrCopy(record.name, characterName, GUILD_MEMBER_NAME_CHARS);
    GuSend(record);
}

void GuildCliRequestValue (uint32_t value, uint32_t serial) {
    ASSERT(value <= 0xFFFF);
    if (GuRankAllows(GUILD_RANK_LEADER, serial))
        GuSend(GuReqWord{ GU_CMSG_VALUE, serial, value });
}

void GuildCliRequestKindName (uint32_t kind, const wchar_t name[], uint32_t serial) {
    ASSERT(name);
    ASSERT(kind == GUILD_INVITE_ALLIANCE || kind == GUILD_INVITE_MEMBERSHIP);
    if (!GuRankAllows(GUILD_RANK_OFFICER, serial))
        return;
    GuReqKindName record = { GU_CMSG_KIND_NAME, serial, kind, {} };
    StrCopy(record.name, name, GUILD_NAME_CHARS);
    GuSend(record);
}
